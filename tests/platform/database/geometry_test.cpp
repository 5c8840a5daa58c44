// Geometric and topological objects: made, read back, and refused.
#include <array>
#include <cmath>

#include "platform/database/attributes.h"
#include "platform/database/db_fixture.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/topology.h"

namespace qrk::db::test {
namespace {

using Geometry = Database;

// Reads an aggregate curve back as a caller does: its list, its curves, its parameters.
void expect_two_segments(int32_t acv, const std::array<int32_t, 2>& curves) {
    // Shared by the curve made in one call and the one filled in stages, so both have to read back
    // alike.
    int32_t list = 0;
    int32_t parameters = 0;
    wdracv(&acv, &list, &parameters);
    ASSERT_EQ(wdnerr(&acv), 0);
    EXPECT_EQ(wdntyp(&list), KTDLIS);
    const int32_t n = wdnsiz(&list);
    // back has room for two labels, so another count has to stop here before wdrlis writes n of
    // them.
    ASSERT_EQ(n, 2);
    std::array<int32_t, 2> back{};
    const int32_t one = 1;
    wdrlis(&list, &one, &n, back.data());
    EXPECT_EQ(back, curves);
    std::array<double, 3> values{};
    // Two pieces have three bounds, so the parameter list is one longer than the curve list.
    const int32_t three = 3;
    wdrflt(&parameters, &one, &three, values.data());
    EXPECT_EQ(values, (std::array<double, 3>{0.0, 1.0, 3.0}));
    EXPECT_EQ(wdnsizc(acv), 2);
    EXPECT_EQ(wdndimc(acv), 3);
    EXPECT_EQ(wdnord(&acv), 2);
    int32_t u_para = 0;
    wriattc(acv, W_LBL_U_PARA, &u_para);
    EXPECT_EQ(u_para, parameters);
    // The second constituent's equation: from (1,0,0) along (0,2,0).
    int32_t dim = 0;
    int32_t ncoef = 0;
    std::array<double, 6> c{};
    // The reader is given the oriented curve and reaches the equation beneath it. The constant
    // term comes first, then the direction.
    wdreq1(&back[1], &dim, &ncoef, c.data());
    // Packs two values into one check: 3 x 10 + 2 = 32 means dimension 3 and 2 coefficients.
    EXPECT_EQ(dim * 10 + ncoef, 32);
    EXPECT_EQ(c, (std::array<double, 6>{1, 0, 0, 0, 2, 0}));
    int32_t lcv = 0;
    int32_t orientation = 0;
    wdrocv(&back[1], &lcv, &orientation);
    EXPECT_EQ(orientation, W_CST_SAME);
    // Starts at -1 so that the 0.0 expected below has to come from the reader.
    double umin = -1.0;
    double umax = -1.0;
    int32_t equation = 0;
    wdrlcv(&lcv, &umin, &umax, &equation);
    EXPECT_EQ(umin, 0.0);
    EXPECT_EQ(umax, 1.0);
    EXPECT_EQ(wdntyp(&equation), KTDEQ1);
}

TEST_F(Geometry, AggregateCurveFromOrientedCurvesAndFloatList) {
    const std::array<int32_t, 2> curves{segment({0, 0, 0}, {1, 0, 0}),
                                        segment({1, 0, 0}, {1, 2, 0})};
    const int32_t list = label_list({curves[0], curves[1]});
    // The second piece spans 1 to 3 on the aggregate although its own range stays [0, 1]; the two
    // parametrisations are separate.
    const int32_t parameters = float_list({0.0, 1.0, 3.0});
    const int32_t acv = wdlacv(&list, &parameters);
    EXPECT_EQ(wdntyp(&acv), KTDACV);
    expect_two_segments(acv, curves);
}

TEST_F(Geometry, AggregateCurveOpenedFilledAndClosed) {
    const std::array<int32_t, 2> curves{segment({0, 0, 0}, {1, 0, 0}),
                                        segment({1, 0, 0}, {1, 2, 0})};
    int32_t acv = 0;
    // Builds the same curve in stages: open, append with wdwlis, close with wdxacv. The mistakes
    // made on the way must leave no trace in the final check.
    wdoacv(&acv);
    const int32_t one = 1;
    wdwlis(&acv, &one, &curves[0]);
    const int32_t p = point({0.0});
    wdwlis(&acv, &one, &p); // not an oriented curve
    EXPECT_EQ(wdnerr(&acv), 1);
    // Clears the refusal so that the next status read belongs to a later call. The point was not
    // added, since the size is still 2 at the end.
    wdwerrc(acv, 0);
    wdwlis(&acv, &one, &curves[1]);
    const int32_t short_list = float_list({0.0, 1.0});
    // Two values are one short for two curves. The refused close leaves the curve open, which is
    // why the right list can still close it below.
    wdxacv(&acv, &short_list);
    EXPECT_EQ(wdnerr(&acv), 1);
    wdwerrc(acv, 0);
    const int32_t parameters = float_list({0.0, 1.0, 3.0});
    wdxacv(&acv, &parameters);
    expect_two_segments(acv, curves);
}

TEST_F(Geometry, FailedCreationsReturnLabelsCarryingTheCode) {
    const int32_t ocv = segment({0, 0, 0}, {1, 0, 0});
    const int32_t p = point({1.0, 2.0, 3.0});
    const int32_t three_values = float_list({0.0, 1.0, 2.0});
    const int32_t two_values = float_list({0.0, 1.0});
    // A list of the wrong kind of object; curves, next, is of the right kind but holds one curve,
    // so it needs two parameters, not three.
    const int32_t points = label_list({p});
    const int32_t curves = label_list({ocv});
    const int32_t four = 4;
    const int32_t zero = 0;
    const int32_t two = 2;
    const double u0 = 0.0;
    const int32_t bad_orientation = 1012;
    const int32_t same = W_CST_SAME;
    const std::array<double, 3> xyz{1, 2, 3};
    struct Case {
        int32_t label;
        int32_t code;
    };
    // The code names the refused argument by position: dimension 4 comes first in wdleq0, giving
    // 101, and three parameters for one curve come second in wdlacv, giving 102. In the wdllcv
    // case the two limits are equal, yet the point given as equation is what is reported, 103.
    for (const Case& c : {
             Case{wdleq0(&four, xyz.data()), 101},
             Case{wdleq1(&two, &zero, xyz.data()), 102},
             Case{wdleq2c(3, 2, 0, xyz.data()), 103},
             Case{wdlcoo(&zero, xyz.data()), 101},
             Case{wdllcv(&u0, &u0, &p), 103},
             Case{wdlocv(&p, &same), 101},
             Case{wdlocv(&ocv, &same), 101},
             Case{wdlopa(&ocv, &same), 101},
             Case{wdlacv(&points, &two_values), 101},
             Case{wdlacv(&curves, &three_values), 102},
             Case{wdlacv(&p, &two_values), 101},
             Case{wdlhprc(p + 100, 0, nullptr), 101},
             Case{wdlhprc(ocv, -1, nullptr), 102},
             Case{wdllcc(&ocv), 101},
             Case{wdlvec(&four, xyz.data()), 101},
         }) {
        // A refused creation still returns a label, of type KTDERR, so a caller has to look at the
        // type or status before using it.
        EXPECT_EQ(wdntyp(&c.label), KTDERR);
        EXPECT_EQ(wdnerr(&c.label), c.code);
    }
    int32_t lcv = 0;
    int32_t orientation = 0;
    // wdlocv refuses a curve that is already oriented, so the limited curve is taken out first;
    // the orientation is then the one bad argument, hence 102.
    wdrocv(&ocv, &lcv, &orientation);
    const int32_t refused = wdlocv(&lcv, &bad_orientation);
    EXPECT_EQ(wdnerr(&refused), 102);
}

// A NaN or infinity among coefficients, limits or parameters is refused at creation with the
// argument's position, so no later range test meets it.
TEST_F(Geometry, CreatorsRefuseNonFiniteReals) {
    const double nan = std::nan(""), inf = HUGE_VAL, zero = 0.0, one = 1.0;
    const int32_t three = 3, two = 2;
    const std::array<double, 6> nan_line{0, 0, 0, 1, nan, 0}, good_line{0, 0, 0, 1, 0, 0};
    std::array<double, 12> patch{};
    const int32_t eq1 = wdleq1(&three, &two, good_line.data());
    const int32_t eq2 = wdleq2c(3, 2, 2, patch.data());
    // eq2 was made while the coefficients were still finite. The infinity goes into the last of
    // the 3 x 2 x 2 = 12 values, so a check that stopped short would miss it.
    patch[11] = inf;
    // The bad value is the upper limit, so testing the lower one alone would not be enough.
    const std::array<double, 2> unit{0.0, 1.0}, bad{0.0, nan};
    const int32_t curves =
        label_list({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {1, 0, 0})});
    // Ordering tests alone could miss these: comparisons with NaN are false, so a search for a
    // decrease finds none, and 0, 1, infinity is truly increasing.
    const int32_t nan_list = float_list({0.0, nan, 2.0}), inf_list = float_list({0.0, 1.0, inf});
    const int32_t good_list = float_list({0.0, 1.0, 2.0});
    struct Case {
        int32_t label;
        int32_t code;
    };
    for (const Case& c : {
             Case{wdleq1(&three, &two, nan_line.data()), 103},
             Case{wdleq2c(3, 2, 2, patch.data()), 104},
             Case{wdllcv(&nan, &one, &eq1), 101},
             Case{wdllcv(&zero, &inf, &eq1), 102},
             Case{wdllpa(bad.data(), unit.data(), &eq2), 101},
             Case{wdllpa(unit.data(), bad.data(), &eq2), 102},
             Case{wdlacv(&curves, &nan_list), 102},
             Case{wdlacv(&curves, &inf_list), 102},
         }) {
        EXPECT_EQ(wdntyp(&c.label), KTDERR);
        EXPECT_EQ(wdnerr(&c.label), c.code);
    }
    // The same curves with finite parameters are accepted, so the refusals above came from the
    // values.
    EXPECT_EQ(wdntypc(wdlacv(&curves, &good_list)), KTDACV);
}

TEST_F(Geometry, AggregatePatchOnAGridOfOrientedPatches) {
    std::array<int32_t, 6> patches{};
    // Each patch is made from its own index, so a coefficient read back later tells which patch
    // was found.
    for (std::size_t k = 0; k < patches.size(); ++k)
        patches[k] = unit_patch(static_cast<double>(k));
    const int32_t rows = 3;
    const int32_t columns = 2;
    const int32_t grid = wdlmxl(&rows, &columns, patches.data());
    const int32_t u = float_list({0, 1, 2, 3});
    const int32_t v = float_list({0, 1, 2});
    // Swapped lists do not fit: three rows need four u values, and v has three. The grid stays
    // usable for the next call.
    EXPECT_EQ(wdnerrc(wdlapa(&grid, &v, &u)), 102);
    const int32_t apa = wdlapa(&grid, &u, &v);
    ASSERT_EQ(wdntyp(&apa), KTDAPA);
    int32_t g = 0;
    int32_t uu = 0;
    int32_t vv = 0;
    wdrapa(&apa, &g, &uu, &vv);
    EXPECT_EQ(g, grid);
    EXPECT_EQ(uu, u);
    EXPECT_EQ(vv, v);
    EXPECT_EQ(wdnsiz(&apa), 6);
    int32_t nu = 0;
    int32_t nv = 0;
    wdrordc(apa, &nu, &nv);
    // Both orders are 2, packed as 2 x 10 + 2.
    EXPECT_EQ(nu * 10 + nv, 22);
    // The constituent at U span 2, V span 2: rank (2 - 1) x 3 + 2 = 5.
    int32_t fifth = 0;
    // Takes one label at row 2, column 2; rows run along u and vary fastest.
    wdrmxlc(grid, 2, 2, 1, &fifth);
    EXPECT_EQ(fifth, patches[4]);
    std::array<double, 2> ur{};
    std::array<double, 2> vr{};
    int32_t lpa = 0;
    int32_t orientation = 0;
    wdropa(&fifth, &lpa, &orientation);
    int32_t equation = 0;
    wdrlpa(&lpa, ur.data(), vr.data(), &equation);
    EXPECT_EQ(vr, (std::array<double, 2>{0.0, 1.0}));
    int32_t dim = 0;
    std::array<double, 12> c{};
    // The oriented patch is passed directly, without unpacking it to its equation first.
    wdreq2c(fifth, &dim, &nu, &nv, c.data());
    // The patch of rank 5 was made from index 4.
    EXPECT_EQ(c[0], 4.0);
    std::array<double, 4> box{};
    // The attribute holds four reals, each range as its low then its high bound.
    wrdaatc(fifth, W_ARR_UV_BOX, 1, 4, box.data());
    EXPECT_EQ(box, (std::array<double, 4>{0, 1, 0, 1}));
}

TEST_F(Geometry, HierarchyRanksNeverOverrunTheCallersArray) {
    const int32_t acv = two_segment_curve();
    const std::array<int32_t, 8> ranks{1, 2, 3, 4, 5, 6, 7, 8};
    const int32_t eight = 8;
    const int32_t hpr = wdlhpr(&acv, &eight, ranks.data());
    std::array<int32_t, 8> out{};
    // Filled with -1 so that even a partial write would show.
    out.fill(-1);
    int32_t root = 0;
    int32_t count = 0;
    const int32_t seven = 7;
    // With room for 7 of the 8 ranks, the root and the count are still delivered but no rank is. A
    // caller can thus learn the size needed and call again, as done below with eight.
    wdrhpr(&hpr, &root, &count, out.data(), &seven);
    EXPECT_EQ(wdnerr(&hpr), 2);
    EXPECT_EQ(root, acv);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(out[0], -1);
    wdwerrc(hpr, 0);
    wdrhpr(&hpr, &root, &count, out.data(), &eight);
    EXPECT_EQ(wdnerr(&hpr), 0);
    EXPECT_EQ(out, ranks);
    int32_t first = 0;
    // Reads the first rank from the attribute itself, without going through wdrhpr.
    wriattc(hpr, W_ARR_BRANCH, &first);
    EXPECT_EQ(first, 1);
}

TEST_F(Geometry, PointsBoxesAndLocalCharacteristics) {
    const int32_t two = 2;
    const double x = 0.25;
    const double y = 0.75;
    // A third coordinate has to be passed even in dimension 2; x merely fills the place.
    const int32_t p = wdlxyz(&two, &x, &y, &x);
    std::array<double, 3> xyz{};
    int32_t dim = 0;
    wdrcooc(p, &dim, xyz.data());
    EXPECT_EQ(dim, 2);
    EXPECT_EQ(xyz[1], 0.75);
    int32_t equation = 0;
    // The point does not stand alone: this attribute leads to its equation.
    wriattc(p, W_PTR_HERDAT, &equation);
    EXPECT_EQ(wdntyp(&equation), KTDEQ0);
    const std::array<double, 1> a{3.0};
    const std::array<double, 1> b{1.0};
    const int32_t one = 1;
    const int32_t global = W_CST_GLOBAL;
    const int32_t box = wdlcbx(&one, a.data(), b.data(), &global);
    std::array<double, 3> lo{};
    std::array<double, 3> hi{};
    wdrcbx(&box, &dim, lo.data(), hi.data());
    // The corners come back as given, without sorting: 1 x 100 + 3 x 10 + 1 = 131, so the first
    // corner is 3 and the second 1.
    EXPECT_EQ(dim * 100 + lo[0] * 10 + hi[0], 131);

    const int32_t q = point({1.0, 2.0, 3.0});
    const int32_t lcc = wdllcc(&q);
    const std::array<double, 3> t{1.0, 0.0, 0.0};
    const int32_t three = 3;
    const int32_t tangent = wdlvec(&three, t.data());
    wdwcc1(&lcc, &tangent);
    const int32_t curvature = float_list({0.5});
    wdwcc2(&lcc, &curvature, &curvature); // the normal must be a vector
    EXPECT_EQ(wdnerr(&lcc), 1);
    wdwerrc(lcc, 0);
    // The vector made for the tangent serves as the normal too, since just its type matters here.
    // The earlier refusal does not prevent this second attempt.
    wdwcc2(&lcc, &tangent, &curvature);
    int32_t centre = 0;
    wdrcc0(&lcc, &centre);
    EXPECT_EQ(centre, q);
    int32_t read = 0;
    wriattc(lcc, W_LBL_CURVAT, &read);
    EXPECT_EQ(read, curvature);
    EXPECT_EQ(wdnerr(&lcc), 0);
}

TEST_F(Geometry, TopologyBuiltFromEdgesUp) {
    const int32_t dim = 3;
    const int32_t ncoef = 2;
    const std::array<double, 6> c{0, 0, 0, 1, 0, 0};
    const int32_t curve = wdleq1(&dim, &ncoef, c.data());
    const std::array<double, 2> range{0.0, 1.0};
    const int32_t null = W_CST_NULL;
    const int32_t g1 = W_CST_G1;
    const int32_t edge = wdledg(&null, &g1, range.data(), &curve);
    const int32_t reversed = W_CST_REVERS;
    // The edge's own equation is reused as the curve of the side.
    const int32_t side = wdlsar(&edge, &curve, &reversed);
    int32_t e = 0;
    int32_t eq = 0;
    int32_t o = 0;
    wdrsar(&side, &e, &eq, &o);
    EXPECT_EQ(e, edge);
    EXPECT_EQ(o, W_CST_REVERS);
    int32_t boundary = 0;
    // Each level is closed before it enters the next: sides into the boundary, the boundary into
    // the face, the face into the shell.
    wdobnd(&boundary);
    const int32_t one = 1;
    wdwlis(&boundary, &one, &edge); // a boundary takes sides
    EXPECT_EQ(wdnerr(&boundary), 1);
    // Cleared because the boundary's status is expected to be 0 at the end.
    wdwerrc(boundary, 0);
    wdwlis(&boundary, &one, &side);
    wdxbnd(&boundary);
    int32_t face = 0;
    wdofac(&face);
    wdwlis(&face, &one, &boundary);
    const int32_t nu = 2;
    const std::array<double, 12> pc{};
    const int32_t patch = wdleq2(&dim, &nu, &nu, pc.data());
    const int32_t same = W_CST_SAME;
    wdxfac(&face, &same, &null, &patch);
    int32_t shell = 0;
    wdoshl(&shell);
    wdwlis(&shell, &one, &face);
    wdxshl(&shell, &null);
    wdxshl(&shell, &null);
    EXPECT_EQ(wdnerr(&shell), 1); // closed twice
    // The shell is left out, as it still carries the 1 of its second close.
    for (const int32_t label : {edge, side, boundary, face})
        EXPECT_EQ(wdnerr(&label), 0) << label;
    EXPECT_EQ(wdnsiz(&shell), 1);
    // The inner call gives the shell's first face, the outer one that face's first boundary.
    EXPECT_EQ(wdnlisc(wdnlisc(shell, 1), 1), boundary);
    int32_t warping = 0;
    int32_t adjacency = 0;
    std::array<double, 2> r{};
    wdredg(&edge, &warping, &adjacency, r.data(), &eq);
    // Packs the two codes given to wdledg, 1025 and 1002, into one comparison.
    EXPECT_EQ(warping * 10000 + adjacency, 1025 * 10000 + 1002);
    // The two variables are reused here for the orders in u and v, both 2 for this patch.
    wdrord(&face, &warping, &adjacency);
    EXPECT_EQ(warping * 10 + adjacency, 22);
}

} // namespace
} // namespace qrk::db::test

namespace qrk::db::test {
namespace {

// The creators write a new object's attributes straight to the end of its table: a patch
// equation (whose v order comes after its coefficients in number) and a local characteristics
// object of seven items (past the attributes held inside the object) keep their table in
// number order, so that every value reads back, and a later write between two of them lands
// in place without hiding the others.
TEST_F(Geometry, NewObjectsKeepTheirAttributesInNumberOrder) {
    const std::array<double, 12> c{0, 0, 0, 1, 0, 0, 0, 1, 0, 1, 1, 0.5};
    const int32_t equation = wdleq2c(3, 2, 2, c.data());
    ASSERT_EQ(wdnerr(&equation), 0);
    const int32_t between = 40, marker = 77, one = 1, three = 3;
    // Written after creation, this attribute has to be inserted among those already in the table;
    // 77 makes it easy to recognise.
    wuiaat(&equation, &between, &one, &marker);
    // The point takes the last three of the twelve values, (1, 1, 0.5).
    const int32_t point = wdlcooc(3, c.data() + 9);
    const int32_t lcc = wdllcc(&point);
    std::array<int32_t, 6> items{};
    // The first two items are vectors because the tangent and the normal must be; the others are
    // lists of one real.
    for (int32_t k = 0; k < 6; ++k)
        items[static_cast<std::size_t>(k)] =
            k < 2 ? wdlvec(&three, c.data() + 3 * k) : wdlflt(&one, c.data() + k);
    wdwcc1(&lcc, &items[0]);
    wdwcc2(&lcc, &items[1], &items[2]);
    wdwcc3(&lcc, &items[3], &items[4]);
    // The same insertion on the second object, once its items have been attached.
    wuiaat(&lcc, &between, &one, &marker);
    ASSERT_EQ(wdnerr(&lcc), 0);
    struct Case {
        int32_t label;
        int32_t attr;
        int32_t value;
    };
    // Attributes on both sides of the marker are read, since a misplaced insertion could hide
    // those after it while the earlier ones still read well.
    const Case cases[] = {
        {equation, W_INT_PARDIM, 2},   {equation, W_INT_SPADIM, 3},   {equation, W_INT_UORDER, 2},
        {equation, between, marker},   {equation, W_INT_VORDER, 2},   {lcc, W_INT_SPADIM, 3},
        {lcc, between, marker},        {lcc, W_LBL_COOR, point},      {lcc, W_LBL_TANGNT, items[0]},
        {lcc, W_LBL_NORMAL, items[1]}, {lcc, W_LBL_CURVAT, items[2]}, {lcc, W_LBL_TORSIO, items[3]},
        {lcc, W_LBL_DCURVA, items[4]}};
    for (const Case& k : cases) {
        // Starts at -99 on each pass, so an attribute not found cannot pass with the value of the
        // one before.
        int32_t value = -99;
        wriaatc(k.label, k.attr, 1, 1, &value);
        EXPECT_EQ(value, k.value) << k.label << " " << k.attr;
    }
    // The whole coefficient array is compared too, because the single-value cases above would not
    // show damage inside it.
    std::array<double, 12> back{};
    wrdaatc(equation, W_EQU_PARAME, 1, 12, back.data());
    EXPECT_EQ(back, c);
    EXPECT_EQ(wdnerr(&equation), 0);
    EXPECT_EQ(wdnerr(&lcc), 0);
}

} // namespace
} // namespace qrk::db::test
