// The direct-access scratch file: where and how it is created, records, and refusals.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/database/scratch_file.h"

namespace qrk::test {
namespace {

// Points TMPDIR at a directory of the test's own and restores it afterwards.
class ScratchFile : public ::testing::Test {
  protected:
    void SetUp() override {
        if (const char* old = std::getenv("TMPDIR"))
            saved_ = old;
        // Kept apart from the saved text, because a variable set to an empty string must be
        // restored and an absent one must be unset.
        had_ = std::getenv("TMPDIR") != nullptr;
        // Taken before TMPDIR is changed, so the test's directory lies inside the usual temporary
        // directory. mkdtemp replaces the six X characters in place, which is why the pattern is a
        // modifiable string.
        std::string pattern = (std::filesystem::temp_directory_path() / "scratchXXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        ::setenv("TMPDIR", dir_.c_str(), 1);
    }
    void TearDown() override {
        if (had_)
            ::setenv("TMPDIR", saved_.c_str(), 1);
        else
            ::unsetenv("TMPDIR");
        std::filesystem::remove_all(dir_);
    }

    int32_t open(int32_t* unit) {
        int32_t st = -1;
        // The trailing 1 and 3 are the lengths of the two texts. The status starts at -1 so that
        // an answer never written cannot pass for 0.
        qfduop("?", "NEW", unit, &st, 1, 3);
        return st;
    }
    int32_t close(int32_t unit) {
        int32_t st = -1;
        qfduclx("DEL", &unit, &st, 3);
        return st;
    }
    int32_t append(int32_t unit, const std::string& bytes, int32_t* record) {
        const auto n = static_cast<int32_t>(bytes.size());
        int32_t st = -1;
        qfduef(&unit, &n, bytes.data(), record, &st);
        return st;
    }
    int32_t read(int32_t unit, int32_t record, int32_t first, int32_t n, std::string* out) {
        // A negative n is raised to 0 for the buffer only, since converting it to an unsigned size
        // would ask for a huge string; the routine still receives the negative value.
        out->assign(static_cast<std::size_t>(std::max(n, 0)), '\0');
        int32_t st = -1;
        qfdulm(&unit, &record, &first, &n, out->data(), &st);
        return st;
    }

    std::string dir_, saved_;
    bool had_ = false;
};

// The name goes as soon as the file is made, so nothing stays in TMPDIR whatever the end of the
// process; the open file is private, regular and empty.
TEST_F(ScratchFile, CreatedPrivatelyAndLeavesNoNameBehind) {
    int32_t a = 0, b = 0;
    ASSERT_EQ(open(&a), 0);
    ASSERT_EQ(open(&b), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
    const int fa = db::scratch_file_descriptor(a), fb = db::scratch_file_descriptor(b);
    ASSERT_GE(fa, 0);
    EXPECT_NE(fa, fb);
    struct stat info {};
    ASSERT_EQ(::fstat(fa, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_EQ(info.st_size, 0);
    // No links left: the file lives only through its open descriptor.
    EXPECT_EQ(info.st_nlink, 0u);

    EXPECT_EQ(close(a), 0);
    EXPECT_EQ(db::scratch_file_descriptor(a), -1);
    // Status 3 means the unit is not open; reads and appends on a closed unit give it too.
    EXPECT_EQ(close(a), 3);
    EXPECT_EQ(close(b), 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));
}

TEST_F(ScratchFile, OnlyTheLibrarysOwnNewFileIsMade) {
    int32_t unit = -1, st = -1;
    // A name other than "?" is refused with 1, and the unit is set from -1 to 0.
    qfduop("ctx.dat", "NEW", &unit, &st, 7, 3);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(unit, 0);
    qfduop("?", "OLD", &unit, &st, 1, 3);
    EXPECT_EQ(st, 1);
    EXPECT_TRUE(std::filesystem::is_empty(dir_));

    ::setenv("TMPDIR", (dir_ + "/missing").c_str(), 1);
    // The directory does not exist, so creation itself fails, which has its own status, 2.
    EXPECT_EQ(open(&unit), 2);

    ::setenv("TMPDIR", dir_.c_str(), 1);
    ASSERT_EQ(open(&unit), 0);
    qfduclx("KEEP", &unit, &st, 4);
    EXPECT_EQ(st, 1);
    // The refused close leaves the file open, so it can still be closed with "DEL".
    EXPECT_GE(db::scratch_file_descriptor(unit), 0);
    EXPECT_EQ(close(unit), 0);
}

TEST_F(ScratchFile, RecordsAreReadBackByByteRanges) {
    int32_t unit = 0;
    ASSERT_EQ(open(&unit), 0);
    // The set includes an empty record and one of 5003 bytes, so record lengths vary widely.
    const std::vector<std::string> records = {"first record", "", std::string(5000, 'x') + "end",
                                              "last"};
    for (std::size_t k = 0; k < records.size(); ++k) {
        int32_t number = 0;
        ASSERT_EQ(append(unit, records[k], &number), 0);
        EXPECT_EQ(number, static_cast<int32_t>(k + 1));
    }
    std::string out;
    EXPECT_EQ(read(unit, 1, 1, 12, &out), 0);
    EXPECT_EQ(out, "first record");
    EXPECT_EQ(read(unit, 1, 7, 6, &out), 0);
    EXPECT_EQ(out, "record");
    // Bytes are numbered from 1: 5001 to 5003 are the three letters after the run of x.
    EXPECT_EQ(read(unit, 3, 5001, 3, &out), 0);
    EXPECT_EQ(out, "end");
    // Zero bytes from an empty record is a valid request, while one byte of it is refused below.
    EXPECT_EQ(read(unit, 2, 1, 0, &out), 0);
    EXPECT_EQ(read(unit, 4, 1, 4, &out), 0);
    EXPECT_EQ(out, "last");

    struct Bad {
        int32_t record, first, n, status;
    };
    // Records 0 and 5 lie outside 1 to 4 and give 4. Ranges past the record's end give 5: bytes 12
    // to 13 of a 12-byte record, for instance. A first byte of 0 or a negative length gives 1.
    const Bad bad[] = {
        {0, 1, 1, 4}, {5, 1, 1, 4}, {1, 1, 13, 5}, {1, 12, 2, 5},
        {2, 1, 1, 5}, {1, 0, 1, 1}, {1, 1, -1, 1},
    };
    for (const Bad& b : bad)
        EXPECT_EQ(read(unit, b.record, b.first, b.n, &out), b.status)
            << b.record << " " << b.first << " " << b.n;

    int32_t number = 0, st = 0;
    const int32_t negative = -1;
    qfduef(&unit, &negative, "x", &number, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(close(unit), 0);
    EXPECT_EQ(append(unit, "more", &number), 3);
    EXPECT_EQ(read(unit, 1, 1, 1, &out), 3);
}

} // namespace
} // namespace qrk::test
