// Typed record writers: creation values read back by key, argument refusals, the grid counts of a
// grid surface, and the in-place updaters.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "pile/layout.h"
#include "pile/local_topology.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "pile_fixture.h"
#include "vocabulary_builders.h"

namespace qrk::test {
namespace {

using namespace pile;

// Builds records bottom up with the typed writers, each taking the labels of records written
// before it, then reads attributes back by key to see what was stored. Arguments go by pointer and
// results come back through a label and, for the public writers, a status, so a test must have a
// label before it can write the record that refers to it. Refusals are judged by the status, the
// zeroed label and an unmoved top of the store. The last tests change records in place and compare
// whole record data byte by byte.
class WritersTest : public PileTest {
  protected:
    // Returns the label of the bare equation, which point() keeps to itself; tests need it to
    // compare with IDEN_EQUA or to build other records on the same equation. The status is
    // dropped, so callers learn of a failure only from the writer that uses the label.
    static int32_t ept() {
        const double xyz[3] = {1, 2, 3};
        const int32_t n = 3;
        int32_t label = 0, st = 0;
        vwrept(&n, xyz, &label, &st);
        return label;
    }
};

TEST_F(WritersTest, CreationValuesReadBackByKey) {
    int32_t st = 0, pnt = 0, c = curve(), p = patch();
    const int32_t point_eq = ept();
    vwrpnt(&point_eq, &pnt, &st);
    ASSERT_EQ(st, 0);
    const int32_t two = 2, curves[2] = {c, curve()}, patches[1] = {p};
    int32_t lcb = 0, lca = 0, scr = 0;
    vwrlcb(&two, curves, &lcb, &st);
    const int32_t one = 1;
    vwrlca(&one, patches, &lca, &st);
    // Three parameters bound two curves: a composite curve takes one parameter more than it has
    // curves.
    const int32_t params = lpr({0, 1, 2});
    vwrscr(&params, &lcb, &scr, &st);
    const int32_t root = 5, ranks[2] = {1, 3};
    int32_t hnl = 0, img = 0, evc = 0, vec = 0, pln = 0, loi = 0;
    vwrhnl(&root, &two, ranks, &hnl, &st);
    vwrimg(&hnl, &point_eq, &img, &st);
    const double normal[3] = {0, 0, 1};
    const int32_t three = 3, law = 7;
    vwrevc(&three, normal, &evc, &st);
    vwrvec(&evc, &vec, &st);
    vwrpln(&pnt, &vec, &pln, &st);
    vwrloi(&scr, &law, &loi, &st);
    ASSERT_EQ(st, 0);

    struct Case {
        int32_t label;
        const char* key;
        int32_t value;
    };
    // Some keys are answered from a record further down: c is a CRB, yet its NBR_COEFU of 2 is the
    // count given to vwrecb two records below. GRILLE__U is 0 here because no grid surface has
    // been written on lca yet.
    const Case cases[] = {
        {pnt, "RANG_PREF", 1},      {pnt, "APL_NUMEN", 0},        {pnt, "DIM_ESPAC", 3},
        {pnt, "IDEN_IMA1", 0},      {pnt, "IDEN_EQUA", point_eq}, {c, "COD_ORIEN", 1},
        {c, "RANG_PREF", 1},        {c, "NBR_COEFU", 2},          {c, "COD_GAUCH", 0},
        {c, "IDEN_IMA2", 0},        {p, "COD_ORIEN", 1},          {p, "NBR_COEFV", 2},
        {lcb, "COD_CONTI", -2},     {lcb, "NBR_CONST", 2},        {lcb, "COD_FERME", 0},
        {lca, "COD_CONTI", -2},     {lca, "GRILLE__U", 0},        {lca, "NBR_CONST", 1},
        {scr, "COD_PARAM", 1},      {scr, "COD_REPAR", 0},        {scr, "NBR_CONST", 2},
        {scr, "IDEN_LPRM", params}, {hnl, "IDEN_RACN", 5},        {hnl, "NBR_NIVEA", 2},
        {img, "IDEN_HNOL", hnl},    {img, "DIM_ESPAC", 3},        {vec, "DIM_ESPAC", 3},
        {pln, "IDEN_INIT", pnt},    {pln, "IDEN_ASSO", vec},      {loi, "IDEN_TRAJ", scr},
        {loi, "TYPE__LOI", 7},      {loi, "IDEN__REP", 0},
    };
    for (const Case& k : cases)
        EXPECT_EQ(int_of(k.label, k.key, &st), k.value) << k.label << " " << k.key;
    // The writers do not compute lengths or areas: this curve runs along (3, 4, 0) for t from 0 to
    // 1, so it is 5 long, yet it reads -1 until an updater stores a length.
    EXPECT_EQ(real_of(c, "DBL__LONG"), -1.0);
    EXPECT_EQ(real_of(c, "FIN_PARAU"), 1.0);
    EXPECT_EQ(real_of(p, "DBL__AIRE"), -1.0);
    EXPECT_EQ(real_of(vec, "DBL__LONG"), -1.0);
    EXPECT_EQ(real_of(pln, "DBL__LONG"), -1.0);
    // TBI_NIVEA yields one value per level, so it needs an array of two; int_of has room for a
    // single value and would be overrun. The trailing 9 is the length of the key.
    int32_t ranks_back[2] = {};
    vrdint(&hnl, "TBI_NIVEA", ranks_back, &st, 9);
    EXPECT_EQ(ranks_back[1], 3);
}

// Each local record must exist before its public one, and each public label goes into the next
// local record: face, then envelope, then volume.
TEST_F(WritersTest, PublicTopologyRecordsStandOnTheirLocalOnes) {
    const int32_t face_code = 2, orient = -1, eq = 9, none = 0;
    int32_t local_face = 0, local_env = 0, local_vol = 0, fac = 0, env = 0, evl = 0, st = 0;
    vlwfac(&face_code, &orient, &eq, &none, nullptr, &local_face);
    vwrfac(&local_face, &fac, &st);
    const int32_t faces[1] = {fac}, one = 1, vol_code = 12;
    vlwenv(&one, faces, &local_env);
    vwrenv(&local_env, &env, &st);
    const int32_t envs[1] = {env};
    vlwvol(&vol_code, &one, envs, &local_vol);
    vwrevl(&local_vol, &evl, &st);
    ASSERT_EQ(st, 0);
    // The -1 was handed to vlwfac alone and vwrfac received only the local label, so the
    // orientation can come only from the local face.
    EXPECT_EQ(int_of(fac, "COD_ORIEN"), -1);
    EXPECT_EQ(int_of(fac, "IDEN_ASSO"), local_face);
    EXPECT_EQ(int_of(env, "NBR_CONST"), 1);
    EXPECT_EQ(int_of(evl, "COD__BORD"), 0); // stored in the public record
    EXPECT_EQ(int_of(evl, "COD_GAUCH"),
              2); // decoded from the local volume's word
}

TEST_F(WritersTest, ArgumentChecksWriteNothing) {
    const int32_t c = curve(), p = patch(), params = lpr({0, 1});
    int32_t cbl = 0, st = 0;
    // Steps from the curve down to its CBL, a readable record of the wrong kind for a curve list.
    vrdint(&c, "IDEN_ASSO", &cbl, &st, 9);
    const double lo = 1.0, hi = 0.0, nan = std::numeric_limits<double>::quiet_NaN();
    // 21 coefficients in one direction are the most an equation accepts, so 22 is the first
    // refused count.
    const int32_t neg = -1, zero = 0, one = 1, two = 2, d3 = 3, big = 22, n21 = 21;
    // The bad element comes second in both mixed and ranks, so a check that looked only at the
    // first element would let them through.
    const int32_t mixed[2] = {c, cbl}, points[1] = {c}, ranks[2] = {1, 0};
    // Sized for the largest shape passed with positive counts, 3 components by 2 by 22
    // coefficients, or 132 reals, so a writer that failed to refuse it would still read within the
    // array.
    double block[3 * 22 * 2] = {};
    struct Case {
        const char* what;
        // The lambdas bind each writer's own arguments and leave only the label and status open,
        // so one loop can drive writers of different signatures.
        std::function<void(int32_t*, int32_t*)> call;
        int32_t status;
    };
    // Every ordered comparison with NaN is false, so a test for lower above upper alone would
    // accept the NaN limit. Where limits are at fault, the equation label is simply 2, a positive
    // number, so the refusal must come from the limits.
    const Case cases[] = {
        {"LCB with a CBL", [&](int32_t* l, int32_t* s) { vwrlcb(&two, mixed, l, s); }, 1},
        {"LPT with a CRB", [&](int32_t* l, int32_t* s) { vwrlpt(&one, points, l, s); }, 1},
        {"LCA with a CRB", [&](int32_t* l, int32_t* s) { vwrlca(&one, points, l, s); }, 1},
        {"LST negative", [&](int32_t* l, int32_t* s) { vwrlst(&neg, points, l, s); }, 1},
        {"LPR negative", [&](int32_t* l, int32_t* s) { vwrlpr(&neg, block, l, s); }, 1},
        {"LIM negative", [&](int32_t* l, int32_t* s) { vwrlim(&neg, points, l, s); }, 1},
        {"ECB 22 coefficients", [&](int32_t* l, int32_t* s) { vwrecb(&d3, &big, block, l, s); }, 1},
        {"ECB negative dim", [&](int32_t* l, int32_t* s) { vwrecb(&neg, &two, block, l, s); }, 1},
        {"ECA 22 in V", [&](int32_t* l, int32_t* s) { vwreca(&d3, &two, &big, block, l, s); }, 1},
        {"ECA negative U", [&](int32_t* l, int32_t* s) { vwreca(&d3, &neg, &n21, block, l, s); },
         1},
        {"CBL reversed limits", [&](int32_t* l, int32_t* s) { vwrcbl(&two, &lo, &hi, l, s); }, 1},
        {"CBL NaN limit", [&](int32_t* l, int32_t* s) { vwrcbl(&two, &nan, &hi, l, s); }, 1},
        {"CAL reversed V", [&](int32_t* l, int32_t* s) { vwrcal(&two, &hi, &lo, &lo, &hi, l, s); },
         1},
        {"PNT without equation", [&](int32_t* l, int32_t* s) { vwrpnt(&zero, l, s); }, 1},
        {"HNL rank 0", [&](int32_t* l, int32_t* s) { vwrhnl(&two, &two, ranks, l, s); }, 1},
        {"IMG negative equation", [&](int32_t* l, int32_t* s) { vwrimg(&two, &neg, l, s); }, 1},
        {"SCR on a CRB", [&](int32_t* l, int32_t* s) { vwrscr(&params, &c, l, s); }, 1},
        {"SCA on a CAR", [&](int32_t* l, int32_t* s) { vwrsca(&params, &params, &p, l, s); }, 1},
        {"PLN without vector", [&](int32_t* l, int32_t* s) { vwrpln(&zero, &zero, l, s); }, 1},
        {"LOI negative", [&](int32_t* l, int32_t* s) { vwrloi(&neg, &two, l, s); }, 1},
        {"EVL without volume", [&](int32_t* l, int32_t* s) { vwrevl(&zero, l, s); }, 1},
    };
    for (const Case& k : cases) {
        const int32_t before = top();
        // Neither -7 is an expected result, so the checks below also prove that the writer sets
        // both outputs when it refuses.
        int32_t label = -7, status = -7;
        k.call(&label, &status);
        EXPECT_EQ(status, k.status) << k.what;
        EXPECT_EQ(label, 0) << k.what;
        // An unmoved top shows that no record was appended before the refusal.
        EXPECT_EQ(top(), before) << k.what;
    }
    // A tag that cannot be read: the label lies beyond the top.
    const int32_t beyond[1] = {top() + 100};
    int32_t label = 0;
    // An element that cannot be read gives status 2, unlike the 1 for an element of the wrong
    // kind.
    vwrlcb(&one, beyond, &label, &st);
    EXPECT_EQ(st, 2);
    const auto trace = db::message_trace();
    ASSERT_FALSE(trace.empty());
    EXPECT_EQ(trace.back().name, "VWRLCB");
    bool volume_reported = false;
    // The lower-level report comes before the writer's own, which is last, but its exact place is
    // not fixed here, so the whole trace is searched.
    for (const auto& r : trace)
        volume_reported = volume_reported || r.name == "VWRVOL";
    EXPECT_TRUE(volume_reported);
}

TEST_F(WritersTest, EmptyRecordsAndEquationLimits) {
    const int32_t zero = 0, three = 3, eighteen = 18, n21 = 21;
    int32_t lcb = 0, lst = 0, lpr0 = 0, eca = 0, ecb = 0, ecb21 = 0, st = 0;
    // With a count of zero the list pointer may be null.
    vwrlcb(&zero, nullptr, &lcb, &st);
    EXPECT_EQ(record_length(lcb), 28);
    EXPECT_EQ(int_of(lcb, "NBR_CONST"), 0);
    vwrlst(&zero, nullptr, &lst, &st);
    // An empty LST still has one byte of data, so its length alone does not say that it is empty;
    // the count does, and reads 0.
    EXPECT_EQ(record_length(lst), 1);
    EXPECT_EQ(int_of(lst, "NBR_CONST"), 0);
    vwrlpr(&zero, nullptr, &lpr0, &st);
    EXPECT_EQ(int_of(lpr0, "NBR_PARAM"), 0);
    // A patch equation without coefficients has no dimension (and no division by zero).
    vwreca(&three, &zero, &three, nullptr, &eca, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(record_length(eca), 8);
    // The dimension of 3 that was passed in does not survive: with no coefficients it reads back
    // as 0.
    EXPECT_EQ(int_of(eca, "DIM_ESPAC"), 0);
    // The dimension is not capped: later code writes equations of 18 components.
    std::vector<double> block(18 * 3, 0.5);
    vwrecb(&eighteen, &three, block.data(), &ecb, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(int_of(ecb, "DIM_ESPAC"), 18);
    std::vector<double> full(21, 1.0);
    const int32_t one = 1;
    vwrecb(&one, &n21, full.data(), &ecb21, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(int_of(ecb21, "NBR_COEFU"), 21);
}

// Missing images are filled with 0 up to two, so one image 41 gives the pair 41, 0 and a count of
// 2. Longer lists keep their own count, as the three images show.
TEST_F(WritersTest, ImageListsAlwaysHoldTwoImages) {
    struct Case {
        std::vector<int32_t> images;
        int32_t count, first, second;
    };
    const Case cases[] = {{{}, 2, 0, 0}, {{41}, 2, 41, 0}, {{41, 42, 43}, 3, 41, 42}};
    for (const Case& k : cases) {
        const auto n = static_cast<int32_t>(k.images.size());
        int32_t lim = 0, st = 0;
        vwrlim(&n, k.images.data(), &lim, &st);
        ASSERT_EQ(st, 0);
        EXPECT_EQ(int_of(lim, "NBR_CONST"), k.count);
        EXPECT_EQ(int_of(lim, "IDEN_IMA1"), k.first);
        EXPECT_EQ(int_of(lim, "IDEN_IMA2"), k.second);
    }
}

TEST_F(WritersTest, GridSurfaceSetsThePatchCounts) {
    // Five parameters in u bound 4 intervals and three in v bound 2, which makes the 4 x 2 = 8
    // patches created below.
    const int32_t u = lpr({0, 1, 2, 3, 4}), v = lpr({0, 1, 2});
    std::vector<int32_t> patches(8);
    for (auto& p : patches)
        p = patch();
    const int32_t n = 8;
    int32_t lca = 0, sca = 0, st = 0;
    vwrlca(&n, patches.data(), &lca, &st);
    vwrsca(&u, &v, &lca, &sca, &st);
    ASSERT_EQ(st, 0);
    // Read from the list itself: vwrsca changes the lca written before it, replacing the 0 that
    // vwrlca leaves there.
    EXPECT_EQ(int_of(lca, "GRILLE__U"), 4);
    EXPECT_EQ(int_of(sca, "GRILLE__V"), 2);
    EXPECT_EQ(int_of(sca, "IDEN_LPRV"), v);
    EXPECT_EQ(int_of(sca, "COD_REPAU"), 0);
}

TEST_F(WritersTest, RecordDataPastItsInlineRoomKeepsEveryValueInOrder) {
    // 50 words and 20 reals: the gathering passes from its inline room to the heap midway.
    RecordData data;
    std::vector<int32_t> words(50);
    for (int32_t k = 0; k < 50; ++k)
        words[static_cast<std::size_t>(k)] = 1000 + k;
    data.words(words);
    // Multiples of one half are exact in binary, so the values read back can be compared with ==.
    for (int32_t k = 0; k < 20; ++k)
        data.real(0.5 * k - 3.0);
    data.word(-7);
    // LST only tags the record here; the data is a mix of words and reals, not a list of labels.
    const int32_t label = data.append(LST);
    ASSERT_NE(label, 0);
    std::vector<unsigned char> bytes(50 * 4 + 20 * 8 + 4);
    int32_t len = 0;
    vlrrec(&label, &len, bytes.data());
    // Must stop the test on a mismatch, since the loops below read at fixed offsets: words from 0,
    // reals from 50 * 4 = 200, the last word from 200 + 20 * 8 = 360.
    ASSERT_EQ(len, static_cast<int32_t>(bytes.size()));
    for (int32_t k = 0; k < 50; ++k) {
        int32_t w = 0;
        std::memcpy(&w, bytes.data() + 4 * k, 4);
        EXPECT_EQ(w, 1000 + k) << "word " << k;
    }
    for (int32_t k = 0; k < 20; ++k) {
        double r = 0.0;
        std::memcpy(&r, bytes.data() + 200 + 8 * k, 8);
        EXPECT_EQ(r, 0.5 * k - 3.0) << "real " << k;
    }
    int32_t last = 0;
    std::memcpy(&last, bytes.data() + 360, 4);
    EXPECT_EQ(last, -7);
}

TEST_F(WritersTest, Updaters) {
    const int32_t c = curve(), point_eq = ept();
    int32_t pnt = 0, st = 0, edge = 0;
    vwrpnt(&point_eq, &pnt, &st);
    const int32_t code = 21, nine = 9;
    const double zero = 0.0, one = 1.0, length = 5.0;
    vlware(&code, &point_eq, &zero, &one, &edge);

    // IDEN_IMA2 of a point is written into its image list.
    vwrint(&pnt, "IDEN_IMA2", &nine, &st, 9);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(int_of(pnt, "IDEN_IMA2"), 9);
    int32_t lim = 0;
    // Fetches the image list itself, to show that the updater followed the point's label and
    // changed that record.
    vrdint(&pnt, "IDEN_IMAG", &lim, &st, 9);
    EXPECT_EQ(int_of(lim, "IDEN_IMA2"), 9);
    // The length lives in the CBL, not in the curve.
    int32_t cbl = 0;
    vrdint(&c, "IDEN_ASSO", &cbl, &st, 9);
    // The update goes to the CBL directly, because the same key on the curve is refused with
    // status 4; reading through the curve still finds the new value.
    vwrdbl(&cbl, "DBL__LONG", &length, &st, 9);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(real_of(c, "DBL__LONG"), 5.0);

    struct Case {
        int32_t label;
        const char* key;
        bool real;
        int32_t status;
    };
    // The statuses tell the refusals apart: 1 for label 0, 2 for a label beyond the top, 3 for an
    // unknown key, 4 for a key the record does not hold itself, 5 for a local record.
    const Case cases[] = {
        {edge, "COD_GAUCH", false, 5}, {edge, "DEB_PARAU", true, 5},
        {c, "DBL__LONG", true, 4},     {c, "COD_GAUCH", false, 4}, // both live in the CBL
        {c, "NBR_COEFU", false, 4},    {c, "COD_ORIEX", false, 3}, // ninth character X
        {0, "COD_ORIEN", false, 1},    {top() + 40, "COD_ORIEN", false, 2},
        {c, "DIM_PARAM", false, 4},    {pnt, "IDEN_IMA1", true, 4}, // vwrdbl follows no label
    };
    for (const Case& k : cases) {
        const int32_t before = int_of(c, "COD_ORIEN");
        if (k.real)
            vwrdbl(&k.label, k.key, &length, &st, 9);
        else
            vwrint(&k.label, k.key, &nine, &st, 9);
        EXPECT_EQ(st, k.status) << k.label << " " << k.key;
        EXPECT_EQ(int_of(c, "COD_ORIEN"), before);
    }
    EXPECT_EQ(int_of(edge, "COD_GAUCH"), 2);
    // Depends on the order of the table: its last case goes through vwrdbl, so a new last case
    // that uses vwrint would change the expected name.
    EXPECT_EQ(db::message_trace().back().name, "VWRDBL");
}

// The whole-record writers the conversion uses must leave the bytes the plain writer followed by
// its updaters leaves.
TEST_F(WritersTest, WholeRecordWritersMatchTheWriterAndItsUpdaters) {
    // Returns the data that starts four bytes past the label. The kind is not compared this way,
    // hence the separate record_kind checks. EXPECT is used because a gtest ASSERT cannot appear
    // in a function that returns a value.
    const auto data_of = [](int32_t label) {
        std::vector<std::byte> bytes(static_cast<std::size_t>(record_length(label)));
        EXPECT_TRUE(read_bytes(label + 4, static_cast<int32_t>(bytes.size()), bytes.data()));
        return bytes;
    };
    const int32_t crb = curve(), cbl = int_of(crb, "IDEN_ASSO"), ecb = int_of(cbl, "IDEN_EQUA");
    int32_t st = 0, plain = 0, whole = 0;

    const double lower = 0.25, upper = 2.5;
    vwrcbl(&ecb, &lower, &upper, &plain, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(write_int(plain, "COD_GAUCH", 2), 0);
    ASSERT_EQ(write_real(plain, "DBL__LONG", 7.75), 0);
    ASSERT_EQ(write_limited_curve(ecb, lower, upper, 2, 7.75, &whole), 0);
    EXPECT_EQ(record_kind(whole), CBL);
    EXPECT_EQ(data_of(whole), data_of(plain));

    vwrcrb(&cbl, &plain, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(write_int(plain, "APL_NUMEN", 9), 0);
    ASSERT_EQ(write_int(plain, "COD_ORIEN", -1), 0);
    ASSERT_EQ(write_oriented_curve(cbl, 9, -1, &whole), 0);
    EXPECT_EQ(record_kind(whole), CRB);
    // Each has an empty image list of its own.
    for (const std::string key : {"APL_NUMEN", "IDEN_ASSO", "IDEN_INIT", "RANG_PREF", "COD_ORIEN"})
        EXPECT_EQ(int_of(whole, key), int_of(plain, key)) << key;
    // The lists must be distinct records, since updating IDEN_IMA2 writes into the image list and
    // a shared one would change both curves. Their labels therefore differ, which is why the CRB
    // is compared key by key and not as bytes.
    EXPECT_NE(int_of(whole, "IDEN_IMAG"), int_of(plain, "IDEN_IMAG"));
    EXPECT_EQ(data_of(int_of(whole, "IDEN_IMAG")), data_of(int_of(plain, "IDEN_IMAG")));

    const int32_t two = 2, curves[2] = {crb, curve()};
    vwrlcb(&two, curves, &plain, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(write_int(plain, "APL_NUMEN", 4), 0);
    ASSERT_EQ(write_int(plain, "COD_FERME", 2), 0);
    ASSERT_EQ(write_int(plain, "COD_ORDLS", 1), 0);
    ASSERT_EQ(write_int(plain, "COD_CONTI", 0), 0);
    // Each field matches one updater above: number is APL_NUMEN, closure COD_FERME, order
    // COD_ORDLS and continuity COD_CONTI, where 0 replaces the -2 that vwrlcb leaves.
    CurveListCodes codes;
    codes.number = 4;
    codes.closure = 2;
    codes.order = 1;
    codes.continuity = 0;
    ASSERT_EQ(write_curve_list(curves, codes, &whole), 0);
    EXPECT_EQ(record_kind(whole), LCB);
    EXPECT_EQ(data_of(whole), data_of(plain));

    // Keeps the label of the curve list before plain is overwritten by the next writer. Both
    // composite curves then refer to the same two records, so their bytes can match.
    const int32_t params = lpr({0, 1, 2}), curve_list = plain;
    vwrscr(&params, &curve_list, &plain, &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(write_int(plain, "COD_PARAM", 2), 0);
    ASSERT_EQ(write_int(plain, "COD_REPAR", 3), 0);
    ASSERT_EQ(write_curve_set(params, curve_list, 2, 3, &whole), 0);
    EXPECT_EQ(record_kind(whole), SCR);
    EXPECT_EQ(data_of(whole), data_of(plain));

    // The refusals stay the plain writers': a list element of another kind.
    EXPECT_EQ(write_curve_list(std::vector<int32_t>{crb, params}, codes, &whole), 1);
    // whole still held the label of the SCR, so 0 shows that a refusal clears it.
    EXPECT_EQ(whole, 0);
    // Here the first argument is of the wrong kind, a curve list where a parameter list belongs.
    EXPECT_EQ(write_curve_set(curve_list, curve_list, 1, 0, &whole), 1);
}

} // namespace
} // namespace qrk::test
