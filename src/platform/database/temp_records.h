// The database library's temporary record stores: numbered fixed-length records (from 1),
// grouped in blocks of a fixed number of records, held in memory under an integer handle.
//
// Statuses of the record routines (the record statuses): 0; 1 no open store under the handle;
// 2 a record number outside its range, or a length outside 1 to the record length (a shorter
// record written is padded with zero bytes); 3 no memory (also an exception stopped at the entry).
#pragma once

#include <cstdint>

extern "C" {
// Opens an empty store.
// Arguments: record length in (bytes); records per block in; handle out; status out.
// Status: 0; 1 a length or block size below 1; 3 no memory.
void qgmuop(const int32_t* record_length, const int32_t* block_records, int32_t* handle,
            int32_t* status);

// Appends a record.
// Arguments: handle in; record in [length bytes]; length in; record number out; status out.
// Status: the record statuses.
void qgmbws(const int32_t* handle, const void* record, const int32_t* length, int32_t* number,
            int32_t* status);

// Writes record k, 1 <= k <= count + 1 (count + 1 appends).
// Arguments: handle in; record in [length bytes]; length in; record number k in; status out.
// Status: the record statuses.
void qgmbwd(const int32_t* handle, const void* record, const int32_t* length, const int32_t* number,
            int32_t* status);

// Reads length bytes of record k, 1 <= k <= count.
// Arguments: handle in; record number k in; length in; record out [length bytes]; status out.
// Status: the record statuses.
void qgmbre(const int32_t* handle, const int32_t* number, const int32_t* length, void* record,
            int32_t* status);

// A store's figure: "TOPDATA" and "NBDATA" the record count, "NBBLOCK" the blocks in use (count
// divided by the block size, rounded up).
// Arguments: handle in; key in; value out; status out; key length in.
// Status: 0; 1 no open store under the handle; 2 another key; 3 no memory.
void qgmuin(const int32_t* handle, const char* key, int32_t* value, int32_t* status, int key_len);

// Empties the store.
// Arguments: handle in; status out.
// Status: the record statuses.
void qgmuvs(const int32_t* handle, int32_t* status);

// Closes the store; the handle becomes 0.
// Arguments: handle in/out; status out.
// Status: the record statuses.
void qgmucl(int32_t* handle, int32_t* status);
}

namespace qrk::db {

// A temporary record store owned by one scope: opened by the constructor or by open(), closed
// by close() or, at the latest, when the owner goes out of scope, so that no exit leaves it open.
class TempRecordStore {
  public:
    TempRecordStore() = default;
    TempRecordStore(int32_t record_length, int32_t block_records) {
        status_ = open(record_length, block_records);
    }
    TempRecordStore(const TempRecordStore&) = delete;
    TempRecordStore& operator=(const TempRecordStore&) = delete;
    ~TempRecordStore() { close(); }

    // qgmuop's status (the store closed first when one is open).
    int32_t open(int32_t record_length, int32_t block_records);
    // qgmucl's status; 0 when nothing is open.
    int32_t close();
    // The status of the constructor's opening (0 when it opened, or for a default-made store).
    int32_t status() const { return status_; }
    // The handle the record routines take (0 when nothing is open).
    const int32_t* handle() const { return &handle_; }

  private:
    int32_t handle_ = 0;
    int32_t status_ = 0;
};

} // namespace qrk::db
