// Warnings carried onto results: from another object and from a code list.
#include <gtest/gtest.h>

#include <vector>

#include "pile/code_lists.h"
#include "pile/error_transfer.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/queries.h"

namespace qrk::test {
namespace {

// Checks how warnings reach a result object by two routes: scpler takes them from a source object,
// supler from a code list. The helpers build the objects and lists and read the listed warnings
// back, so that each test can compare both the status word and the list. wdkini runs before each
// test, ahead of the first label made.
class ErrorTransfer : public ::testing::Test {
  protected:
    void SetUp() override {
        int32_t st = 0;
        wdkini(&st);
    }
    static int32_t object() {
        const int32_t dim = 3;
        const double c[3] = {0, 0, 0};
        return wdlcoo(&dim, c);
    }
    static std::vector<int32_t> warnings(int32_t label) {
        std::vector<int32_t> out;
        // Ranks count from 1, and a code of 0 marks the end of the list.
        for (int32_t k = 1;; ++k) {
            const int32_t w = wdnler(&label, &k);
            if (w == 0)
                return out;
            out.push_back(w);
        }
    }
    // The caller owns the returned list and has to release it with DeleteCodeList.
    static int32_t code_list(const std::vector<int32_t>& codes) {
        int32_t h = 0, st = 0;
        CreateCodeList(h, st);
        for (int32_t c : codes)
            AddCodeToList(h, c, st);
        return h;
    }
};

TEST_F(ErrorTransfer, WarningAndListedWarningsCopied) {
    const int32_t source = object(), result = object();
    const int32_t w = -11115, w1 = -12001, w2 = -12002;
    wdwerr(&source, &w);
    wdwler(&source, &w1);
    wdwler(&source, &w2);
    int32_t st = -1;
    scpler(&source, &result, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(wdnerr(&result), -11115);
    EXPECT_EQ(warnings(result), (std::vector<int32_t>{-12001, -12002}));
}

TEST_F(ErrorTransfer, SourceInErrorIsRefused) {
    const int32_t source = object(), result = object();
    // A positive status word is an error, unlike the negative warnings above: the transfer stops
    // with 15000 and the result keeps status 0.
    const int32_t e = 1022;
    wdwerr(&source, &e);
    int32_t st = 0;
    scpler(&source, &result, &st);
    EXPECT_EQ(st, 15000);
    EXPECT_EQ(wdnerr(&result), 0);
}

TEST_F(ErrorTransfer, CodeLists) {
    struct Case {
        std::vector<int32_t> codes;
        int32_t prior_warning; // listed on the result before, 0 for none
        int32_t status_word;
        std::vector<int32_t> listed;
    };
    // A single code goes into the status word and nothing is listed. Two codes are both listed,
    // and the status word becomes -10001. An empty list still gives -10001 when the result already
    // lists a warning such as -12003, and otherwise leaves 0.
    const Case cases[] = {
        {{-11104}, 0, -11104, {}},
        {{-11104, -11105}, 0, -10001, {-11104, -11105}},
        {{}, -12003, -10001, {-12003}},
        {{}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        const int32_t result = object();
        if (c.prior_warning != 0)
            wdwler(&result, &c.prior_warning);
        const int32_t h = code_list(c.codes);
        int32_t st = -1;
        supler(&result, &h, &st);
        EXPECT_EQ(st, 0);
        EXPECT_EQ(wdnerr(&result), c.status_word);
        EXPECT_EQ(warnings(result), c.listed);
        DeleteCodeList(h, st);
    }
}

TEST_F(ErrorTransfer, CodeListRefusals) {
    const int32_t result = object();
    const int32_t warned = -11104;
    wdwerr(&result, &warned);
    const int32_t h = code_list({-11105});
    int32_t st = 0;
    supler(&result, &h, &st); // the result already carries a status
    EXPECT_EQ(st, 1);
    const int32_t clean = object(), nowhere = 424242;
    supler(&clean, &nowhere, &st);
    EXPECT_EQ(st, 1);
    DeleteCodeList(h, st);
}

} // namespace
} // namespace qrk::test
