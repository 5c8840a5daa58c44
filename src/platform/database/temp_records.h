// The database library's temporary record stores: numbered fixed-length records (from 1),
// grouped in blocks of a fixed number of records, held in memory under an integer handle.
//
// All arguments by address, status last (0 success); a key carries its length last.
//   qgmuop(record length (bytes), records per block, handle out, status): opens an empty store.
//       1 a length or block size below 1; 3 no memory.
//   qgmbws(handle, record, length, record number out, status): appends a record.
//   qgmbwd(handle, record, length, record number, status): writes record k, 1 <= k <= count + 1
//       (count + 1 appends).
//   qgmbre(handle, record number, length, record out, status): reads length bytes of record k,
//       1 <= k <= count.
//   qgmuin(handle, key, value out, status): "TOPDATA" and "NBDATA" the record count, "NBBLOCK"
//       the blocks in use (count divided by the block size, rounded up); another key: 2.
//   qgmuvs(handle, status): empties the store.
//   qgmucl(handle in/out, status): closes the store; the handle becomes 0.
// Statuses of the record routines: 1 no open store under the handle; 2 a record number outside
// its range, or a length outside 1 to the record length (a shorter record written is padded
// with zero bytes); 3 no memory.
#pragma once

#include <cstdint>

extern "C" {
void qgmuop(const int32_t* record_length, const int32_t* block_records, int32_t* handle,
            int32_t* status);
void qgmbws(const int32_t* handle, const void* record, const int32_t* length, int32_t* number,
            int32_t* status);
void qgmbwd(const int32_t* handle, const void* record, const int32_t* length, const int32_t* number,
            int32_t* status);
void qgmbre(const int32_t* handle, const int32_t* number, const int32_t* length, void* record,
            int32_t* status);
void qgmuin(const int32_t* handle, const char* key, int32_t* value, int32_t* status, int key_len);
void qgmuvs(const int32_t* handle, int32_t* status);
void qgmucl(int32_t* handle, int32_t* status);
}

namespace qrk::db {

// The owning handle of one open store: opened by the constructor, closed by close() or, on any
// other exit, by the destructor.
class TempRecordStore {
  public:
    TempRecordStore(int32_t record_length, int32_t block_records) {
        qgmuop(&record_length, &block_records, &handle_, &status_);
    }
    TempRecordStore(const TempRecordStore&) = delete;
    TempRecordStore& operator=(const TempRecordStore&) = delete;
    ~TempRecordStore() { close(); }

    // 0 when the store was opened, else qgmuop's status.
    int32_t status() const { return status_; }
    int32_t handle() const { return handle_; }
    // Closes the store (nothing when it is not open); qgmucl's status.
    int32_t close() {
        int32_t st = 0;
        if (handle_ != 0)
            qgmucl(&handle_, &st);
        return st;
    }

  private:
    int32_t handle_ = 0;
    int32_t status_ = 0;
};

} // namespace qrk::db
