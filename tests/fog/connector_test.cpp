// The FOG connector: opening and closing, the correspondence table, the lists and the token.
#include "fog/fog_test_support.h"

#include <vector>

#include "pile/marks.h"
#include "pile/store.h"

namespace qrk::fog::test {
namespace {

// A pile record, to see the close release what was written while open.
int32_t pile_record() {
    // The sizes 3 by 2 by 2 account for the 12 coefficients in c, so a change to one of them needs
    // the vector resized with it.
    const int32_t dim = 3, nu = 2, nv = 2;
    const std::vector<double> c(12, 1.0);
    int32_t label = 0, st = 0;
    vwreca(&dim, &nu, &nv, c.data(), &label, &st);
    EXPECT_EQ(st, 0);
    return label;
}

// The comparison is exact and the name is filled with spaces to 16 characters, so without the
// three trailing spaces the mark would never be found.
bool connector_marked() {
    for (const std::string& name : pile::stacked_marks())
        if (name == "CONNECTOR_FOG   ")
            return true;
    return false;
}

const std::string init_refused =
    "%QRK-E-CONNECTOR/InitFog: The architecture of your program is not correct\n\n";
const std::string end_refused =
    "%QRK-E-CONNECTOR/EndFog2: The architecture of your program is not correct\n\n";

// Runs one full cycle and reads the same state while open and again after the close, so each thing
// the opening creates is also seen to go.
TEST_F(FogTest, OpeningAndClosing) {
    DumpSetting dump("BUG_MESSAGES");
    // Taken before the opening, because the close has to bring the pile back to this very level.
    const int32_t top = pile::top();
    EXPECT_EQ(InitFog(), 0);
    EXPECT_EQ(opening_count(), 1);
    EXPECT_TRUE(connector_marked());
    ASSERT_NE(table(), nullptr);
    EXPECT_NE(transferred_inputs(), nullptr);
    EXPECT_NE(transferred_outputs(), nullptr);
    EXPECT_GT(parameter_tolerance(), 0.0);
    // Raises the top of the pile above its starting level; without it the equality after the close
    // would say nothing about records written while open.
    pile_record();
    EXPECT_GT(pile::top(), top);
    EXPECT_EQ(EndFog(), 0);
    EXPECT_EQ(pile::top(), top);
    EXPECT_EQ(opening_count(), 0);
    EXPECT_FALSE(connector_marked());
    EXPECT_EQ(table(), nullptr);
    // With BUG_MESSAGES on, an empty trace shows that a normal opening and closing print nothing.
    EXPECT_EQ(trace_, "");
}

// The refusal gives 15000 and leaves the state alone under each dump setting; only the message
// depends on BUG_MESSAGES.
TEST_F(FogTest, SecondOpeningRefusedAndOneCloseCloses) {
    struct Case {
        const char* dump;
        bool message;
    };
    for (const Case c :
         {Case{"BUG_MESSAGES", true}, Case{"TEST_MESSAGES", false}, Case{nullptr, false}}) {
        DumpSetting dump(c.dump);
        trace_.clear();
        EXPECT_EQ(wainifog(), 0);
        // Kept to compare addresses afterwards: a refused opening must not replace the table that
        // is already in use.
        TableFogNofog* open = table();
        EXPECT_EQ(InitFog(), 15000);
        EXPECT_EQ(opening_count(), 1);
        EXPECT_EQ(table(), open);
        EXPECT_EQ(trace_, c.message ? init_refused : "");
        // The refused opening was not counted, so the count is 1 rather than 2 and a single close
        // brings it to 0.
        EXPECT_EQ(waendfog(), 0);
        EXPECT_EQ(opening_count(), 0);
        EXPECT_FALSE(connector_marked());
    }
}

// Closing with nothing open is refused through both entry points, with the same status and text,
// and the count stays at 0 instead of going negative.
TEST_F(FogTest, CloseWhenClosed) {
    DumpSetting dump("BUG_MESSAGES");
    EXPECT_EQ(EndFog(), 15000);
    EXPECT_EQ(opening_count(), 0);
    EXPECT_EQ(trace_, end_refused);
    trace_.clear();
    EXPECT_EQ(waendfog2(), 15000);
    EXPECT_EQ(opening_count(), 0);
    EXPECT_EQ(trace_, end_refused);
}

// Growth comes with the write that fills the last row, not with the one after it. 499 writes leave
// Index at 499 and the capacity at 500; the 500th fills row 499 and doubles the capacity to 1000.
TEST_F(FogTest, TableGrowsAfterItsLastRow) {
    ASSERT_EQ(InitFog(), 0);
    TableFogNofog& t = *table();
    EXPECT_EQ(t.Capacity(), 500);
    for (int32_t i = 0; i < 499; ++i)
        t.WriteRow(i + 1, 1000 + i, 0, 0.0, 1.0, 0.0, 1.0);
    EXPECT_EQ(t.Capacity(), 500);
    EXPECT_EQ(t.Index(), 499);
    t.WriteRow(7, 8, 9, 0.25, 0.5, 0.75, 1.0);
    EXPECT_EQ(status_word(), 0);
    EXPECT_EQ(t.Capacity(), 1000);
    EXPECT_EQ(t.Index(), 500);
    EXPECT_EQ(t.ClassicalLabel(499), 7);
    EXPECT_EQ(t.ShellLabel(499), 9);
    // Rows count from 0 but the four values of a row count from 1, so value 3 is 0.75.
    EXPECT_EQ(t.Value(499, 3), 0.75);
    // Rows 498 and 0 were written before the growth, so they show that the old contents were
    // carried over.
    EXPECT_EQ(t.ClassicalLabel(498), 499);
    EXPECT_EQ(t.FogLabel(0), 1000);
}

// Two rows are written, so row 1 is the last. Row 2, the next one to be written, still reads as
// zeros with status 0; rows 3 and -1 give status 2, with 0 for a label and -9999.0 for a value.
TEST_F(FogTest, TableGettersInAndOutOfRange) {
    ASSERT_EQ(InitFog(), 0);
    TableFogNofog& t = *table();
    t.WriteRow(11, 21, 31, 1.0, 2.0, 3.0, 4.0);
    t.WriteRow(12, 22, 32, 5.0, 6.0, 7.0, 8.0);
    struct Case {
        int32_t i;
        int32_t classical, fog, shell;
        double value;
        int32_t status;
    };
    for (const Case c : {Case{1, 12, 22, 32, 8.0, 0}, Case{2, 0, 0, 0, 0.0, 0},
                         Case{3, 0, 0, 0, -9999.0, 2}, Case{-1, 0, 0, 0, -9999.0, 2}}) {
        EXPECT_EQ(t.ClassicalLabel(c.i), c.classical) << c.i;
        EXPECT_EQ(status_word(), c.status) << c.i;
        EXPECT_EQ(t.FogLabel(c.i), c.fog) << c.i;
        EXPECT_EQ(t.ShellLabel(c.i), c.shell) << c.i;
        EXPECT_EQ(t.Value(c.i, 4), c.value) << c.i;
        EXPECT_EQ(status_word(), c.status) << c.i;
    }
    t.SetShellLabel(3, 99);
    EXPECT_EQ(status_word(), 2);
    // An accepted call puts the status word back to 0, so a 2 left by an earlier refusal does not
    // stick.
    t.SetShellLabel(0, 99);
    EXPECT_EQ(status_word(), 0);
    EXPECT_EQ(t.ShellLabel(0), 99);
    // Row 0 is valid here; it is the value number 5, beyond the four of a row, that is refused.
    EXPECT_EQ(t.Value(0, 5), -9999.0);
    EXPECT_EQ(status_word(), 2);
}

TEST_F(FogTest, TableFindsAndCollects) {
    ASSERT_EQ(InitFog(), 0);
    TableFogNofog& t = *table();
    // Label 0 is not found even though an unwritten row reads as 0, so the search stops at the
    // written rows.
    EXPECT_EQ(t.FindClassical(0), -1);
    EXPECT_EQ(t.FindFog(0), -1);
    // Rows 0, 2 and 3 get fog label 50 and row 1 gets 60; classical label 5 is repeated so that
    // the search must choose the first of its rows.
    for (const auto& [classical, fog] : {std::pair{5, 50}, {6, 60}, {5, 50}, {7, 50}})
        t.WriteRow(classical, fog, 0, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(t.FindClassical(5), 0);
    EXPECT_EQ(t.FindClassical(7), 3);
    EXPECT_EQ(t.FindFog(60), 1);
    EXPECT_EQ(t.FindClassical(0), -1);
    Liste_1_Arg found;
    t.CollectFog(50, &found);
    // A null list is accepted, and the comparison below shows that the call adds nothing to the
    // list collected before it.
    t.CollectFog(50, nullptr);
    std::vector<int32_t> read;
    // The status word ends the walk: Rewind and Next leave it non-zero when there is no current
    // element, and it is tested again after the read so that a failed read is not stored.
    for (found.Rewind(); status_word() == 0; found.Next()) {
        const int32_t value = found.ReadCurrent();
        if (status_word() == 0)
            read.push_back(value);
    }
    // The row numbers come back highest first, the reverse of the order in which the rows were
    // written.
    EXPECT_EQ(read, (std::vector<int32_t>{3, 2, 0}));
}

// The objects are built directly, without InitFog. The status word is set to 0 between calls so
// that a 2 comes from the call just made and not from the one before.
TEST_F(FogTest, OperationsWhileClosedGiveStatusTwo) {
    TableFogNofog t;
    ListeLabels labels;
    set_status_word(0);
    t.WriteRow(1, 2, 3, 0.0, 0.0, 0.0, 0.0);
    EXPECT_EQ(status_word(), 2);
    set_status_word(0);
    EXPECT_EQ(t.ClassicalLabel(0), 0);
    EXPECT_EQ(status_word(), 2);
    set_status_word(0);
    EXPECT_EQ(t.Value(0, 1), -9999.0);
    EXPECT_EQ(status_word(), 2);
    EXPECT_EQ(t.FindFog(0), -1);
    labels.Append(4);
    EXPECT_EQ(status_word(), 2);
    EXPECT_EQ(labels.Count(), 0);
    EXPECT_EQ(labels.Element(0), 0);
}

TEST_F(FogTest, LabelListAppendsAndFinds) {
    ASSERT_EQ(InitFog(), 0);
    ListeLabels& inputs = *transferred_inputs();
    // The repeated 4 is kept, which makes the count 3: the list does not remove duplicates.
    for (const int32_t label : {4, 9, 4})
        inputs.Append(label);
    EXPECT_EQ(inputs.Count(), 3);
    EXPECT_EQ(inputs.Element(1), 9);
    EXPECT_EQ(inputs.Contains(9), 1);
    EXPECT_EQ(inputs.Contains(5), 0);
    // Positions start at 0, so 3 is one past the end. Unlike the table, which accepts the row
    // after its last, the list gives status 2 here.
    EXPECT_EQ(inputs.Element(3), 0);
    EXPECT_EQ(status_word(), 2);
}

TEST_F(FogTest, SingleListReadsAndClears) {
    DumpSetting dump("BUG_MESSAGES");
    Liste_1_Arg list;
    EXPECT_EQ(list.IsEmpty(), 1);
    list.PushFront(1);
    list.PushFront(2);
    EXPECT_EQ(list.Size_Liste_1_Arg(), 2);
    list.Rewind();
    EXPECT_EQ(list.ReadCurrent(), 2);
    // From 2 the first step reaches 1, the second leaves the list and the third steps on from
    // beyond the end, which must do no harm; the read then gives -9999.
    list.Next();
    list.Next();
    list.Next();
    EXPECT_EQ(list.ReadCurrent(), -9999);
    EXPECT_EQ(status_word(), 2);
    list.Clear();
    EXPECT_EQ(list.IsEmpty(), 1);
    EXPECT_EQ(trace_, "");
    // Asking an empty list for its size prints a message, while IsEmpty prints nothing, hence the
    // empty trace just before.
    EXPECT_EQ(list.Size_Liste_1_Arg(), 0);
    EXPECT_EQ(trace_, "Size_Liste_2_Arg() : _nb_elem=0\n\n");
}

std::vector<std::pair<int32_t, int32_t>> pairs_of(const Liste_2_Arg& list) {
    std::vector<std::pair<int32_t, int32_t>> out;
    // modif_Arg_2 hands out a writable pointer, so the pairs are read from a copy and the caller's
    // const list stays untouched.
    Liste_2_Arg copy(list);
    // Testing for empty first avoids the message that the size call prints on an empty list;
    // positions then run from 1 to n.
    const int32_t n = copy.IsEmpty() ? 0 : copy.Size_Liste_2_Arg();
    for (int32_t k = 1; k <= n; ++k)
        out.emplace_back(copy.Read_Arg_1(k), *copy.modif_Arg_2(k));
    return out;
}

Liste_2_Arg pair_list(std::initializer_list<std::pair<int32_t, int32_t>> pairs) {
    Liste_2_Arg list;
    for (const auto& [a, b] : pairs)
        list.Append(a, b);
    return list;
}

TEST_F(FogTest, PairListUnion) {
    using Pairs = std::vector<std::pair<int32_t, int32_t>>;
    Liste_2_Arg first = pair_list({{1, 10}, {2, 20}});
    const Liste_2_Arg second = pair_list({{2, 99}, {3, 30}});
    // The pair {2, 99} is dropped because 2 is already an Arg_1 of the first list, whose 20 is
    // kept. The union also extends the first list itself, as the second comparison shows.
    const Liste_2_Arg both = Liste_2_Arg::Union(first, second);
    EXPECT_EQ(pairs_of(both), (Pairs{{1, 10}, {2, 20}, {3, 30}}));
    EXPECT_EQ(pairs_of(first), (Pairs{{1, 10}, {2, 20}, {3, 30}}));
    Liste_2_Arg empty;
    const Liste_2_Arg only = Liste_2_Arg::Union(empty, pair_list({{5, 50}}));
    EXPECT_EQ(pairs_of(only), (Pairs{{5, 50}}));
    // With an empty first list the result holds the second list's pairs, but the first list stays
    // empty, unlike the case above.
    EXPECT_EQ(empty.IsEmpty(), 1);
    Liste_2_Arg kept = pair_list({{4, 40}});
    EXPECT_EQ(pairs_of(Liste_2_Arg::Union(kept, empty)), (Pairs{{4, 40}}));
    EXPECT_EQ(kept.Find(4), 40);
    EXPECT_EQ(kept.Find(5), -1);
    kept = both;
    EXPECT_EQ(pairs_of(kept), (Pairs{{1, 10}, {2, 20}, {3, 30}}));
    kept.Clear();
    EXPECT_EQ(kept.IsEmpty(), 1);
}

// 30 occurs twice and the earlier pair answers. The edits made through modif_Arg_2 turn its value
// from 1 to 5 and the value of 20 from 0 to 4, and Find has to return the edited values both in
// the list and in its copy.
TEST_F(FogTest, PairListFindsTheFirstPairOfEachArg1) {
    Liste_2_Arg list = pair_list({{30, 1}, {10, 2}, {30, 3}, {20, 0}});
    *list.modif_Arg_2(4) = 4;
    *list.modif_Arg_2(1) = 5;
    const Liste_2_Arg copy(list);
    for (const Liste_2_Arg* l : {static_cast<const Liste_2_Arg*>(&list), &copy}) {
        EXPECT_EQ(l->Find(30), 5);
        EXPECT_EQ(l->Find(10), 2);
        EXPECT_EQ(l->Find(20), 4);
        EXPECT_EQ(l->Find(15), -1);
    }
    list.Clear();
    EXPECT_EQ(list.Find(30), -1);
    // The copy has its own pairs, so clearing the original does not affect it.
    EXPECT_EQ(copy.Find(30), 5);
}

TEST_F(FogTest, PairListPrintsAndRefusesOutOfRange) {
    DumpSetting dump("BUG_MESSAGES");
    Liste_2_Arg list = pair_list({{7, 12}, {9, 15}});
    list.Print();
    // Each pair opens a brace and all of them are closed after the last pair, so two pairs end
    // with two closing lines.
    EXPECT_EQ(trace_, " { 7 , 12 \n { 9 , 15 \n}\n}\n");
    trace_.clear();
    // Positions run from 1 to 2 here, so 0 and 3 are the nearest refused ones. Read_Arg_1 then
    // returns 0 and modif_Arg_2 a null pointer, which a caller has to test before writing.
    EXPECT_EQ(list.Read_Arg_1(0), 0);
    EXPECT_EQ(trace_, " Read_Arg_1 : composante <1\n\n");
    trace_.clear();
    EXPECT_EQ(list.Read_Arg_1(3), 0);
    EXPECT_EQ(trace_, " Read_Arg_1 : composante > size maxi\n\n");
    trace_.clear();
    EXPECT_EQ(list.modif_Arg_2(3), nullptr);
    EXPECT_EQ(trace_, "modif_Arg_2 : composante > _nb_elem maxi\n\n");
    trace_.clear();
    EXPECT_EQ(list.modif_Arg_2(0), nullptr);
    EXPECT_EQ(trace_, "modif_Arg_2 : composante <=0\n\n");
    *list.modif_Arg_2(2) = 16;
    EXPECT_EQ(list.Find(9), 16);
    EXPECT_EQ(list.Find(7), 12);
    trace_.clear();
    Liste_2_Arg().Print();
    EXPECT_EQ(Liste_2_Arg().Size_Liste_2_Arg(), 0);
    // The whole trace is the size message, so printing the empty list added nothing.
    EXPECT_EQ(trace_, "Size_Liste_2_Arg() : size=0\n\n");
}

// The inner session is refused, so its destructor must not close a connector it did not open. The
// row, the label and the pile level are compared after it ends to show that the outer one is
// intact.
TEST_F(FogTest, RefusedSessionLeavesTheOuterConnector) {
    const int32_t top = pile::top();
    {
        FogSession outer;
        ASSERT_EQ(outer.status(), 0);
        table()->WriteRow(1, 2, 0, 0.0, 1.0, 0.0, 1.0);
        transferred_inputs()->Append(5);
        pile_record();
        const int32_t open_top = pile::top();
        {
            FogSession inner;
            EXPECT_EQ(inner.status(), 15000);
        }
        EXPECT_EQ(opening_count(), 1);
        ASSERT_NE(table(), nullptr);
        EXPECT_EQ(table()->ClassicalLabel(0), 1);
        EXPECT_EQ(transferred_inputs()->Contains(5), 1);
        EXPECT_TRUE(connector_marked());
        EXPECT_EQ(pile::top(), open_top);
        EXPECT_EQ(outer.close(), 0);
        // Closing a session twice gives 0 both times, whereas a second EndFog would return 15000.
        EXPECT_EQ(outer.close(), 0);
        EXPECT_EQ(opening_count(), 0);
        EXPECT_EQ(table(), nullptr);
        EXPECT_FALSE(connector_marked());
        EXPECT_EQ(pile::top(), top);
    }
    // The outer session's destructor has run after the explicit close and has not taken the count
    // below 0.
    EXPECT_EQ(opening_count(), 0);
    {
        // No explicit close here: the destructor alone has to bring the count back to 0.
        FogSession lighter(true);
        EXPECT_EQ(lighter.status(), 0);
    }
    EXPECT_EQ(opening_count(), 0);
}

} // namespace
} // namespace qrk::fog::test
