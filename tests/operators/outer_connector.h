// A connector opened by the test around a call of an operator that opens its own: one row
// written in its table, and what must be intact after the refused call.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fog/connector.h"
#include "pile/marks.h"
#include "pile/store.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/queries.h"

namespace qrk::fog::test {

class OuterConnector {
  public:
    OuterConnector() {
        EXPECT_EQ(InitFog(), 0);
        table()->WriteRow(7, 8, 0, 0.0, 1.0, 0.0, 0.0);
        table_ = table();
        marks_ = pile::stacked_marks();
        top_ = pile::top();
    }
    ~OuterConnector() { EXPECT_EQ(EndFog(), 0); }
    OuterConnector(const OuterConnector&) = delete;
    OuterConnector& operator=(const OuterConnector&) = delete;

    // The result is the error label 15000 and the connector is as it was opened; and, for an
    // operator that writes nothing before it opens, the pile top where it was.
    void expect_refused(int32_t result, bool same_top = true) const {
        EXPECT_EQ(wdntypc(result), db::KTDERR);
        EXPECT_EQ(wdnerrc(result), 15000);
        EXPECT_EQ(opening_count(), 1);
        ASSERT_EQ(table(), table_);
        EXPECT_EQ(table()->Index(), 1);
        EXPECT_EQ(table()->ClassicalLabel(0), 7);
        EXPECT_EQ(pile::stacked_marks(), marks_);
        if (same_top) {
            EXPECT_EQ(pile::top(), top_);
        }
    }

  private:
    const TableFogNofog* table_ = nullptr;
    std::vector<std::string> marks_;
    int32_t top_ = 0;
};

} // namespace qrk::fog::test
