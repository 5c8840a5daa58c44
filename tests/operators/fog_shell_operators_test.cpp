// The G shell to classical shell operator: fixture P's shell, labels of other kinds and in error,
// and a call made while a connector is already open.
#include "fog/fog_test_support.h"

#include "fog/fixture_p.h"
#include "fog/shell_fixture.h"
#include "heap_fault_new.h"

namespace qrk::fog::test {
namespace {

TEST_F(FogTest, ShellConvertedInAConnectorOfItsOwn) {
    const auto p = fixture_p();
    const int32_t shell = washgshl(&p.shell);
    ASSERT_EQ(wdntypc(shell), db::KTCSHL) << wdnerrc(shell);
    EXPECT_EQ(labels(shell).size(), 6u);
    EXPECT_EQ(opening_count(), 0);
    EXPECT_EQ(table(), nullptr);

    // With no connector open the conversion entries refuse.
    EXPECT_EQ(wdnerrc(FogNofogExp(p.shell)), 15000);
    EXPECT_EQ(washgshl(&p.face), 0);
    EXPECT_EQ(opening_count(), 0);
    const int32_t error = wdlwerc(1501);
    EXPECT_EQ(wdnerrc(washgshl(&error)), 1501);
    EXPECT_EQ(opening_count(), 0);
}

TEST_F(FogTest, OpenConnectorIsLeftAsItIs) {
    const auto p = fixture_p();
    ASSERT_EQ(InitFog(), 0);
    table()->WriteRow(7, 8, 0, 0.0, 1.0, 0.0, 0.0);
    const TableFogNofog* outer = table();
    const int32_t refused = washgshl(&p.shell);
    EXPECT_EQ(wdntypc(refused), db::KTDERR);
    EXPECT_EQ(wdnerrc(refused), 15000);
    EXPECT_EQ(opening_count(), 1);
    ASSERT_EQ(table(), outer);
    EXPECT_EQ(table()->Index(), 1);
    EXPECT_EQ(table()->ClassicalLabel(0), 7);
    EXPECT_EQ(EndFog(), 0);
}

TEST_F(FogTest, RefusedShellGivesTheCheckVerdict) {
    G2Spec apart;
    apart.shared_in_b = db::W_CST_SAME;
    const G2 g = fixture_g2(apart);
    const int32_t refused = washgshl(&g.shell);
    EXPECT_EQ(wdntypc(refused), db::KTDERR);
    EXPECT_EQ(wdnerrc(refused), 101);
    EXPECT_EQ(opening_count(), 0);
}

// One allocation refused at points spread over the conversion: an error label of the conversion,
// or the whole shell when the refusal was absorbed, and the connector closed every time.
TEST_F(FogTest, RefusedAllocationGivesAnErrorLabelAndClosesTheConnector) {
    const auto p = fixture_p();
    for (long n = 0;; n += 1 + n / 4) {
        int32_t result = 0;
        bool fired = false;
        {
            const qrk::test::HeapFault fault(n);
            result = washgshl(&p.shell);
            fired = qrk::test::HeapFault::fired();
        }
        EXPECT_EQ(opening_count(), 0) << n;
        if (wdntypc(result) == db::KTCSHL) {
            EXPECT_EQ(labels(result).size(), 6u) << n;
            if (!fired)
                break;
            continue;
        }
        ASSERT_TRUE(fired) << n;
        ASSERT_EQ(wdntypc(result), db::KTDERR) << n;
        EXPECT_TRUE(wdnerrc(result) == 101 || wdnerrc(result) == 15000)
            << n << " " << wdnerrc(result);
        EXPECT_LE(wdnerrc(p.shell), 0) << n;
    }
}

} // namespace
} // namespace qrk::fog::test
