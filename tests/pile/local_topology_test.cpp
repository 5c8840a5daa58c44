// Local topology records: packed words read by key, positional readers, and readers given an index
// or a record they cannot serve.
#include <gtest/gtest.h>

#include <string>

#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "vocabulary_builders.h"

namespace qrk::test {
namespace {

using namespace pile;

// Writes local topology records (edges, volumes, frontiers, faces and envelopes) and reads them
// back in two ways: by attribute key, which unpacks values from a packed code, and by the
// positional readers, which take a label and an index counted from 1. The labels stored inside
// these records are plain numbers such as 7 or 30, because the tests read them back without
// following them. The element readers have no status argument, so a refusal shows in outputs left
// unchanged and in the message trace.
class LocalTopologyTest : public PileTest {};

TEST_F(LocalTopologyTest, PackedWordsOfEdgesAndVolumes) {
    struct Edge {
        int32_t code, skew, adjacency;
    };
    // The tens digit of an edge's code is read as COD_GAUCH and the units digit as COD_ADJAC,
    // except that a units digit of 3 reads as -1. So 14 gives 1 and 4, and 23 gives 2 and -1,
    // while vlrar1 returns the code whole.
    const Edge edges[] = {{21, 2, 0}, {22, 2, 1}, {23, 2, -1}, {14, 1, 4}};
    const int32_t eq = 7;
    const double lo = 0.25, hi = 0.75;
    for (const Edge& e : edges) {
        int32_t edge = 0;
        vlware(&e.code, &eq, &lo, &hi, &edge);
        ASSERT_NE(edge, 0);
        // Two 4-byte integers and two 8-byte reals: 8 + 16 = 24.
        EXPECT_EQ(record_length(edge), 24);
        EXPECT_EQ(int_of(edge, "COD_GAUCH"), e.skew) << e.code;
        EXPECT_EQ(int_of(edge, "COD_ADJAC"), e.adjacency) << e.code;
        int32_t code = 0, equation = 0;
        double lower = 0.0, upper = 0.0;
        vlrar1(&edge, &code, &equation, &lower, &upper);
        EXPECT_EQ(code, e.code);
        EXPECT_EQ(equation, 7);
        EXPECT_EQ(lower, 0.25);
        EXPECT_EQ(upper, 0.75);
    }
    // A volume's code splits the other way from an edge's: COD_GAUCH is the units digit, 12 % 10 =
    // 2, and DIM_PARAM comes from the tens digit, 3 - 12 / 10 = 2. The count of 3 comes from the
    // envelopes.
    const int32_t code = 12, three = 3, envelopes[3] = {4, 5, 6};
    int32_t volume = 0;
    vlwvol(&code, &three, envelopes, &volume);
    EXPECT_EQ(int_of(volume, "COD__BORD"), 0);
    EXPECT_EQ(int_of(volume, "DIM_PARAM"), 2);
    EXPECT_EQ(int_of(volume, "UNIT_MULT"), 2);
    EXPECT_EQ(int_of(volume, "COD_GAUCH"), 2);
    EXPECT_EQ(int_of(volume, "NBR_CONST"), 3);
}

TEST_F(LocalTopologyTest, FrontiersFacesAndEnvelopesReadBack) {
    // A frontier element is three integers, so two elements need six, and the second starts at
    // position 3 of the flat array. Element 2 therefore reads -1, 31, 8, and all[3] is its first
    // value.
    const int32_t two = 2, elements[6] = {1, 30, 7, -1, 31, 8};
    int32_t frontier = 0;
    vlwdom(&two, elements, &frontier);
    int32_t n = 0, a = 0, b = 0, c = 0;
    vlrdo1(&frontier, &n);
    EXPECT_EQ(n, 2);
    const int32_t second = 2;
    vlrdo2(&frontier, &second, &a, &b, &c);
    EXPECT_EQ(a, -1);
    EXPECT_EQ(b, 31);
    EXPECT_EQ(c, 8);
    int32_t all[6] = {}, st = -1;
    vlrdom(&frontier, &two, all, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(all[3], -1);
    EXPECT_EQ(int_of(frontier, "NBR_CONST"), 2);

    const int32_t skew = 1, orient = -1, eq = 77, four = 4, frontiers[4] = {11, 12, 13, 14};
    int32_t face = 0;
    vlwfac(&skew, &orient, &eq, &four, frontiers, &face);
    vlrfa2(&face, &n);
    EXPECT_EQ(n, 4);
    int32_t last = 0;
    vlrfa3(&face, &four, &last);
    EXPECT_EQ(last, 14);
    vlrfa1(&face, &a, &b, &c);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, -1);
    EXPECT_EQ(c, 77);

    int32_t envelope = 0, f = 0;
    // The first two numbers of the frontiers array are reused as face labels, hence 12 for the
    // second face.
    vlwenv(&two, frontiers, &envelope);
    vlren1(&envelope, &n);
    EXPECT_EQ(n, 2);
    vlren2(&envelope, &two, &f);
    EXPECT_EQ(f, 12);

    // The updaters refuse local records.
    const int32_t nine = 9;
    for (const int32_t label : {frontier, face, envelope}) {
        vwrint(&label, "COD_GAUCH", &nine, &st, 9);
        EXPECT_EQ(st, 5);
    }
}

TEST_F(LocalTopologyTest, EmptyAndNegativeCounts) {
    // An empty array may be a null pointer: the placeholder byte is the writer's own.
    const int32_t zero = 0, neg = -1, code = 11;
    int32_t frontier = 0, envelope = 0, volume = 0, n = -1;
    vlwdom(&zero, nullptr, &frontier);
    vlwenv(&zero, nullptr, &envelope);
    vlwvol(&code, &zero, nullptr, &volume);
    ASSERT_NE(frontier, 0);
    ASSERT_NE(envelope, 0);
    EXPECT_EQ(record_length(frontier), 1);
    vlrdo1(&frontier, &n);
    EXPECT_EQ(n, 0);
    vlren1(&envelope, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(int_of(volume, "NBR_CONST"), 0);

    // A negative count must give label 0 and append nothing, so the top of the pile is compared
    // before and after the three refused writes.
    const int32_t before = top();
    int32_t label = -1;
    vlwdom(&neg, nullptr, &label);
    EXPECT_EQ(label, 0);
    vlwenv(&neg, nullptr, &label);
    EXPECT_EQ(label, 0);
    vlwfac(&code, &code, &code, &neg, nullptr, &label);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(top(), before);
}

TEST_F(LocalTopologyTest, ElementReadersCheckTheIndexAndTheKind) {
    const int32_t one = 1, elements[3] = {1, 30, 7}, faces[1] = {40}, eq = 5, code = 21;
    const double lo = 0.0, hi = 1.0;
    int32_t frontier = 0, envelope = 0, face = 0, edge = 0;
    vlwdom(&one, elements, &frontier);
    vlwenv(&one, faces, &envelope);
    vlwfac(&one, &one, &eq, &one, faces, &face);
    vlware(&code, &eq, &lo, &hi, &edge);

    struct Case {
        const char* name;
        int32_t label, index;
    };
    // The records hold one element each, so index 1 is the sole valid one; 0, 2 and -5 fall
    // outside. Other rows give a reader a record of another kind. VLRAR1 takes no index, so its 0
    // is a filler, and top() + 8 is a label beyond the last record.
    const Case cases[] = {
        {"VLRDO2", frontier, 0}, {"VLRDO2", frontier, 2},  {"VLRDO2", envelope, 1},
        {"VLREN2", envelope, 2}, {"VLREN2", envelope, -5}, {"VLREN2", face, 1},
        {"VLRFA3", face, 2},     {"VLRFA3", face, 0},      {"VLRFA3", frontier, 1},
        {"VLRAR1", frontier, 0}, {"VLRAR1", top() + 8, 0},
    };
    for (const Case& k : cases) {
        // Trace and output are emptied on each round, so that the single message expected below
        // can come from this call alone.
        db::clear_message_trace();
        out_.str("");
        int32_t a = -3, b = -3, c = -3;
        double x = -3.0, y = -3.0;
        const std::string name = k.name;
        if (name == "VLRDO2")
            vlrdo2(&k.label, &k.index, &a, &b, &c);
        else if (name == "VLREN2")
            vlren2(&k.label, &k.index, &a);
        else if (name == "VLRFA3")
            vlrfa3(&k.label, &k.index, &a);
        else
            vlrar1(&k.label, &a, &b, &x, &y);
        // A refused reader writes none of its outputs, so a caller that does not preset them
        // cannot notice the failure from the values.
        EXPECT_EQ(a, -3) << name << " " << k.index;
        EXPECT_EQ(b, -3);
        EXPECT_EQ(x, -3.0);
        const auto trace = db::message_trace();
        ASSERT_EQ(trace.size(), 1u) << name;
        EXPECT_EQ(trace[0].name, name);
        EXPECT_NE(output().find("VFORMA"), std::string::npos) << name;
    }
}

TEST_F(LocalTopologyTest, PatchEquationsByDimension) {
    // Two by two points of three coordinates fill 12 reals, and of one coordinate 4, so checking
    // the last real of each shows that the whole block came back.
    const double block3[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 1};
    const double block1[4] = {1, 2, 3, 4};
    const int32_t d3 = 3, d1 = 1, two = 2;
    int32_t eca3 = 0, eca1 = 0, st = 0;
    vwreca(&d3, &two, &two, block3, &eca3, &st);
    vwreca(&d1, &two, &two, block1, &eca1, &st);
    int32_t nu = 0, nv = 0;
    double out[12] = {};
    vlrcar(&eca3, &nu, &nv, out);
    EXPECT_EQ(nu, 2);
    EXPECT_EQ(nv, 2);
    EXPECT_EQ(out[11], 1.0);
    double out1[4] = {};
    vlrcnd(&eca1, &nu, &nv, out1);
    EXPECT_EQ(out1[3], 4.0);
    // A one-dimensional equation read as a 3-dimensional one runs past its record: refused.
    nu = nv = -1;
    vlrcar(&eca1, &nu, &nv, out);
    EXPECT_EQ(nu, -1);
}

} // namespace
} // namespace qrk::test
