// Direct-access scratch files over POSIX descriptors.
#include "platform/database/scratch_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/entry_barrier.h"
#include "platform/runtime/text.h"

namespace qrk::db {
namespace {

// Keeps append-only records in unnamed temporary files and reads byte ranges of them back. Opening
// creates a file and enters it under a fresh unit number in one table for the whole process;
// append, read and close look the unit up there, so a file must be opened first. An append writes
// at the end of the file and notes offset and size in memory, and a read turns a record number
// into a file position through those notes, which are not stored in the file itself.
struct Record {
    off_t offset;
    int32_t size;
};

// Repeats a transfer until all nbytes have passed; the system may move fewer at a time.
template <typename Transfer> int32_t whole(int32_t nbytes, Transfer transfer) {
    // The transfer is given the count already moved, so a short one resumes where it stopped: 10
    // bytes passing as 6 and then 4 call it with 0 and 6. With nbytes 0 it is not called and the
    // result is 0.
    for (int32_t done = 0; done < nbytes;) {
        const ssize_t n = transfer(done);
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as a failure too: pread returns it at end of file, and repeating the call
        // would loop forever.
        if (n <= 0)
            return 2;
        done += static_cast<int32_t>(n);
    }
    return 0;
}

class ScratchFile {
  public:
    explicit ScratchFile(int fd) : fd_(fd) {}
    // Each object owns its descriptor; a copy would close it a second time, perhaps after the
    // system had given the number to another file.
    ScratchFile(const ScratchFile&) = delete;
    ScratchFile& operator=(const ScratchFile&) = delete;
    ~ScratchFile() { ::close(fd_); }

    int descriptor() const { return fd_; }

    int32_t append(const void* bytes, int32_t nbytes, int32_t* record) {
        if (records_.size() >= static_cast<std::size_t>(INT32_MAX))
            return 2;
        const auto* p = static_cast<const char*>(bytes);
        const int32_t st = whole(nbytes, [&](int32_t done) {
            return ::pwrite(fd_, p + done, static_cast<std::size_t>(nbytes - done), end_ + done);
        });
        if (st != 0)
            return st;
        // end_ moves only once the record is noted, so a failed or partial write leaves it in
        // place and the next append overwrites those bytes.
        records_.push_back({end_, nbytes});
        end_ += nbytes;
        *record = static_cast<int32_t>(records_.size());
        return 0;
    }

    int32_t read(int32_t record, int32_t first, int32_t nbytes, void* target) const {
        if (record < 1 || static_cast<std::size_t>(record) > records_.size())
            return 4;
        const Record& r = records_[static_cast<std::size_t>(record) - 1];
        // Widened to 64 bits so that the sum cannot overflow. In a 10-byte record, first 8 with 3
        // bytes gives 10 and passes; with 4 bytes it gives 11 and status 5.
        if (static_cast<int64_t>(first) - 1 + nbytes > r.size)
            return 5;
        auto* p = static_cast<char*>(target);
        const off_t start = r.offset + first - 1;
        return whole(nbytes, [&](int32_t done) {
            return ::pread(fd_, p + done, static_cast<std::size_t>(nbytes - done), start + done);
        });
    }

  private:
    int fd_;
    off_t end_ = 0;
    std::vector<Record> records_;
};

struct Files {
    // Units of their own range, apart from the numbered output units.
    int32_t next_unit = 101;
    std::map<int32_t, std::unique_ptr<ScratchFile>> open;
    int64_t reads = 0;
};

Files& files() {
    static Files f;
    return f;
}

ScratchFile* file_on(int32_t unit) {
    auto it = files().open.find(unit);
    return it == files().open.end() ? nullptr : it->second.get();
}

std::string temporary_directory() {
    const char* dir = std::getenv("TMPDIR");
    if (dir != nullptr && *dir != '\0')
        return dir;
    return "/tmp";
}

// Creates the file exclusively, readable and writable by its owner only, and removes its name at
// once: the open descriptor keeps the file, and nothing is left behind however the process ends.
int32_t create(int32_t* unit) {
    std::string path = temporary_directory() + "/qrkctx-XXXXXX";
    // mkostemp replaces the X's in place, so path then holds the real name that unlink needs;
    // O_CLOEXEC keeps the descriptor out of programs started through exec.
    const int fd = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd < 0)
        return 2;
    const bool unlinked = ::unlink(path.c_str()) == 0;
    if (!unlinked || ::fchmod(fd, S_IRUSR | S_IWUSR) != 0) {
        ::close(fd);
        if (!unlinked)
            ::unlink(path.c_str());
        return 2;
    }
    // Units count upwards and a closed one is not handed out again, so a stale unit does not reach
    // a newer file.
    Files& f = files();
    *unit = f.next_unit++;
    f.open.emplace(*unit, std::make_unique<ScratchFile>(fd));
    return 0;
}

bool is(std::string_view given, std::string_view wanted) {
    return rt::trim_right(given) == wanted;
}

} // namespace

int scratch_file_descriptor(int32_t unit) {
    const ScratchFile* f = file_on(unit);
    return f == nullptr ? -1 : f->descriptor();
}

int64_t scratch_file_reads() {
    return files().reads;
}

} // namespace qrk::db

using namespace qrk;

extern "C" {

void qfduop(const char* name, const char* mode, int32_t* unit, int32_t* status, int name_len,
            int mode_len) {
    qrk::rt::guard_status("QFDUOP", status, 2, [&] {
        *unit = 0;
        // A name of the caller's would be a fixed, guessable path: only the library's own is made.
        if (!db::is(rt::arg_text(name, name_len), "?") ||
            !db::is(rt::arg_text(mode, mode_len), "NEW")) {
            *status = 1;
            return;
        }
        *status = db::create(unit);
    });
}

void qfduef(const int32_t* unit, const int32_t* nbytes, const void* bytes, int32_t* record,
            int32_t* status) {
    qrk::rt::guard_status("QFDUEF", status, 2, [&] {
        *record = 0;
        db::ScratchFile* f = db::file_on(*unit);
        if (f == nullptr) {
            *status = 3;
            return;
        }
        if (*nbytes < 0 || (bytes == nullptr && *nbytes > 0)) {
            *status = 1;
            return;
        }
        *status = f->append(bytes, *nbytes, record);
    });
}

void qfdulm(const int32_t* unit, const int32_t* record, const int32_t* first, const int32_t* nbytes,
            void* target, int32_t* status) {
    qrk::rt::guard_status("QFDULM", status, 2, [&] {
        const db::ScratchFile* f = db::file_on(*unit);
        if (f == nullptr) {
            *status = 3;
            return;
        }
        if (*first < 1 || *nbytes < 0 || (target == nullptr && *nbytes > 0)) {
            *status = 1;
            return;
        }
        *status = f->read(*record, *first, *nbytes, target);
        if (*status == 0)
            ++db::files().reads;
    });
}

void qfduclx(const char* mode, const int32_t* unit, int32_t* status, int mode_len) {
    // Erasing the entry destroys its ScratchFile, whose destructor closes the descriptor; with the
    // name already removed, that lets the system free the file. An unknown unit erases nothing and
    // gives 3.
    qrk::rt::guard_status("QFDUCLX", status, 2, [&] {
        // Keeping the file would leave it behind in the temporary directory: only deletion is done.
        if (!db::is(rt::arg_text(mode, mode_len), "DEL")) {
            *status = 1;
            return;
        }
        *status = db::files().open.erase(*unit) == 1 ? 0 : 3;
    });
}
}
