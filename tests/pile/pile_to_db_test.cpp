// Pile to database conversion: topology both ways, grids, hierarchies and image equations.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "conversion_fixture.h"
#include "pile/db_to_pile.h"
#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/pile_to_db.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/writers.h"
#include "vocabulary_builders.h"

namespace {

using namespace qrk::db;
using namespace qrk::test;
namespace pile = qrk::pile;

TEST_F(ConversionTest, ShellAndSolidBothWays) {
    // The edge is G2 in the database: the pile keeps G1 and G2 together, so it returns as G1.
    int32_t shell = db_shell({db_face(W_CST_G2), db_face(W_CST_G0)}, W_CST_NULL);
    // The shell goes to the pile through wlzall and comes back through wzltot, so what is checked
    // below has passed through both conversions.
    const int32_t evl = wlzall(&shell);
    ASSERT_EQ(pile::record_kind(evl), pile::EVL);
    const int32_t back = wzltot(&evl);
    ASSERT_EQ(wdntypc(back), KTCSHL);
    EXPECT_EQ(db_int(back, W_COD_WARPIN), W_CST_NULL);
    const std::vector<int32_t> faces = db_labels(back);
    ASSERT_EQ(faces.size(), 2u);
    // The way down to an edge is face, boundary, side, then the edge the side refers to. Following
    // first entries is enough to reach the edge whose continuity db_face was given.
    const int32_t boundary = db_labels(faces[0]).at(0);
    const int32_t side = db_labels(boundary).at(0);
    const int32_t edge = db_int(side, W_PTR_RELDAT);
    EXPECT_EQ(db_int(edge, W_COD_GEOCON), W_CST_G1);
    // The second face went in with G0 and must keep it, which shows that the change from G2 to G1
    // on the first face is not applied to every edge.
    EXPECT_EQ(db_int(db_int(db_labels(db_labels(faces[1])[0])[0], W_PTR_RELDAT), W_COD_GEOCON),
              W_CST_G0);

    // The solid is built from the inside out: the envelope is opened, given its one face and
    // closed before the solid lists it.
    int32_t envelope = 0, solid = 0;
    const int32_t one = 1, face = db_face(), full = W_CST_FULL;
    wdoenv(&envelope);
    wdwlis(&envelope, &one, &face);
    wdxenv(&envelope);
    wdosld(&solid);
    wdwlis(&solid, &one, &envelope);
    wdxsld(&solid, &full);
    wzclos();
    const int32_t volume = wlzall(&solid);
    int32_t dimension = 0;
    EXPECT_EQ(pile::read_int(volume, "DIM_PARAM", &dimension), 0);
    EXPECT_EQ(dimension, 3);
    const int32_t solid_back = wzltot(&volume);
    ASSERT_EQ(wdntypc(solid_back), KTCSOL);
    EXPECT_EQ(db_int(solid_back, W_COD_WARPIN), W_CST_FULL);
    // One step down from the solid is its envelope, and the envelope's own list must still hold
    // the single face written above.
    EXPECT_EQ(db_labels(db_labels(solid_back).at(0)).size(), 1u);
}

// A grid surface record over U and V parameter lists with count CARs.
int32_t grid_surface(int32_t nu, int32_t nv, int32_t count) {
    // Twelve values are 3 coordinates for each of 2 by 2 coefficients. They are all zero because
    // the callers check only the patch count and the grid's structure, never the shape.
    const std::vector<double> c(12, 0.0);
    const int32_t dim = 3, two = 2;
    const double lo = 0.0, hi = 1.0;
    int32_t eca = 0, cal = 0, st = 0;
    vwreca(&dim, &two, &two, c.data(), &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    std::vector<int32_t> cars(static_cast<std::size_t>(count));
    // Each CAR is a record of its own, but all of them are written over the same CAL, so count can
    // be varied freely without building more geometry.
    for (int32_t& car : cars)
        vwrcar(&cal, &car, &st);
    // The parameters are simply 0, 1, 2 and so on. A list of n parameters bounds n - 1 intervals,
    // which is what ties nu and nv to the number of patches a full grid needs.
    std::vector<double> u(static_cast<std::size_t>(nu)), v(static_cast<std::size_t>(nv));
    for (std::size_t k = 0; k < u.size(); ++k)
        u[k] = static_cast<double>(k);
    for (std::size_t k = 0; k < v.size(); ++k)
        v[k] = static_cast<double>(k);
    int32_t lca = 0, lu = 0, lv = 0, sca = 0;
    vwrlca(&count, cars.data(), &lca, &st);
    vwrlpr(&nu, u.data(), &lu, &st);
    vwrlpr(&nv, v.data(), &lv, &st);
    vwrsca(&lu, &lv, &lca, &sca, &st);
    EXPECT_EQ(st, 0);
    return sca;
}

TEST_F(ConversionTest, GridPatchCountMustMatchItsParameters) {
    // With 3 parameters in U and 4 in V there are 2 by 3 intervals, so 6 patches fill the grid;
    // the 2 rows expected below are the U intervals.
    const int32_t good = grid_surface(3, 4, 6);
    const int32_t apa = wzltot(&good);
    ASSERT_EQ(wdntypc(apa), KTDAPA);
    EXPECT_EQ(db_int(apa, W_NBR_ROWS), 2);
    EXPECT_EQ(wdnsizc(apa), 6);
    // Five patches cannot fill the same 2 by 3 grid, and the conversion answers with error 101
    // instead of a partial surface.
    const int32_t bad = grid_surface(3, 4, 5);
    EXPECT_EQ(wdnerrc(wzltot(&bad)), 101);
}

TEST_F(ConversionTest, ShellRootLosesTheEnvelopeLevel) {
    int32_t shell = db_shell({db_face(), db_face(), db_face()});
    const int32_t evl = wlzall(&shell);
    // The first rank picks the shell within the envelope. As the converted root is already the
    // shell, that level is dropped and {1, 3, 2} leaves the branches {3, 2}.
    const std::vector<int32_t> ranks{1, 3, 2};
    const int32_t n = 3;
    int32_t hnl = 0, st = 0;
    vwrhnl(&evl, &n, ranks.data(), &hnl, &st);
    ASSERT_EQ(st, 0);
    int32_t support = 0, second = 0, case_code = 0;
    const int32_t hpr = wzlhnl(&hnl, &support, &second, &case_code);
    ASSERT_EQ(wdntypc(hpr), KTDHPR);
    EXPECT_EQ(case_code, 1);
    EXPECT_EQ(db_int(hpr, W_LBL_TREROO), wzltot(&evl));
    std::vector<int32_t> back(2);
    const int32_t one = 1, two = 2, branch = W_ARR_BRANCH;
    wriaat(&hpr, &branch, &one, &two, back.data());
    EXPECT_EQ(back, (std::vector<int32_t>{3, 2}));
    // Six levels below the envelope: two hierarchies of three.
    const std::vector<int32_t> six{1, 1, 1, 1, 2, 1, 1};
    // The first of the seven ranks goes with the envelope, leaving 1, 1, 1, 2, 1, 1. The first
    // hierarchy takes three of them and the second starts at the fourth, so its first branch is 2.
    const int32_t seven = 7;
    vwrhnl(&evl, &seven, six.data(), &hnl, &st);
    wzlhnl(&hnl, &support, &second, &case_code);
    EXPECT_EQ(case_code, 4);
    EXPECT_EQ(wdnsizc(support), 0);
    EXPECT_EQ(db_int(support, W_NBR_BRANCH), 3);
    EXPECT_EQ(db_int(second, W_ARR_BRANCH), 2);
}

TEST_F(ConversionTest, PointImageEquationOfMoreThanThreeCoordinates) {
    const std::vector<double> x{1, 2, 3, 4};
    const int32_t four = 4, three = 3;
    int32_t ept = 0, st = 0;
    vwrept(&four, x.data(), &ept, &st);
    const double limits[2] = {0.0, 1.0};
    // Called directly on an equation of four coordinates, wzlequ reports error 2, whereas
    // convert_point in the next test reports 1 for a point record with as many.
    EXPECT_EQ(wdnerrc(wzlequ(&ept, limits)), 2);
    vwrept(&three, x.data(), &ept, &st);
    const int32_t point = wzlequ(&ept, limits);
    ASSERT_EQ(wdntypc(point), KTDXYZ);
    EXPECT_EQ(db_coordinates(point), (std::vector<double>{1, 2, 3}));
    // A patch image equation becomes an oriented patch over the unit square.
    const std::vector<double> c(8, 0.5);
    const int32_t two = 2;
    int32_t eca = 0;
    vwreca(&two, &two, &two, c.data(), &eca, &st);
    EXPECT_EQ(wdntypc(wzlequ(&eca, limits)), KTDOPA);
}

// A point record converts to its coordinates and number whatever its dimension; one of more than
// three coordinates is refused as the database refuses it (write failure), one whose equation is
// no point equation as unreadable.
TEST_F(ConversionTest, PointRecordsOfEachDimensionAndTheirRefusals) {
    struct Case {
        const char* name;
        std::vector<double> x;
        int32_t number;
        bool curve_equation;
        int32_t error;
    };
    // The last case carries six values because its equation is written as a curve of 2
    // coefficients with 3 coordinates each; its x is not a point of six coordinates.
    const Case cases[] = {
        {"one coordinate", {-2.5}, 0, false, 0},
        {"two, numbered", {1e-3, 7.25}, 41, false, 0},
        {"three, numbered", {-1.0, 0.5, 3.0e4}, 7, false, 0},
        {"four", {1, 2, 3, 4}, 0, false, 1},
        {"a curve equation", {1, 2, 3, 4, 5, 6}, 0, true, 2},
    };
    for (const Case& c : cases) {
        const auto n = static_cast<int32_t>(c.x.size());
        const int32_t three = 3, two = 2;
        int32_t equation = 0, pnt = 0, st = 0;
        if (c.curve_equation)
            vwrecb(&three, &two, c.x.data(), &equation, &st);
        else
            vwrept(&n, c.x.data(), &equation, &st);
        vwrpnt(&equation, &pnt, &st);
        ASSERT_EQ(st, 0) << c.name;
        // Number 0 stands for a point without a number: the attribute is then not written, and
        // after conversion an empty number array is read as 0.
        if (c.number != 0)
            ASSERT_EQ(pile::write_int(pnt, "APL_NUMEN", c.number), 0) << c.name;
        // The null last argument means that no image has been read beforehand. The composite curve
        // test further down passes one instead.
        const int32_t point = pile::convert_point(pnt, -1, nullptr);
        EXPECT_EQ(wdnerrc(point), c.error) << c.name;
        if (c.error != 0)
            continue;
        ASSERT_EQ(wdntypc(point), KTDXYZ) << c.name;
        EXPECT_EQ(db_coordinates(point), c.x) << c.name;
        const auto numbers = Store::find(point)->ints(W_ARR_APLNUM);
        EXPECT_EQ(numbers.empty() ? 0 : numbers.front(), c.number) << c.name;
    }
}

TEST_F(ConversionTest, KindsNotTaken) {
    const std::vector<double> v{1.0, 2.0};
    const int32_t two = 2;
    int32_t evc = 0, st = 0;
    vwrevc(&two, v.data(), &evc, &st);
    // An existing record of a kind that wzltot does not take gives 101, while a label with no
    // record behind it gives 2.
    EXPECT_EQ(wdnerrc(wzltot(&evc)), 101);
    const int32_t nothing = 999999;
    EXPECT_EQ(wdnerrc(wzltot(&nothing)), 2);
    // Both calls pass the same unsuitable records, so only the sense differs: 2 gives 101, while 1
    // gets further and gives 102.
    const int32_t sense = 2;
    EXPECT_EQ(wdnerrc(wzlarc(&sense, &evc, &evc)), 101);
    const int32_t plus = 1;
    EXPECT_EQ(wdnerrc(wzlarc(&plus, &evc, &evc)), 102);
}

} // namespace

namespace image_on_composite {

// A pile point at x whose one image lies at local parameter t on constituent rank of the pile
// composite curve scr.
int32_t point_on(int32_t scr, int32_t rank, double t, const std::vector<double>& x) {
    // The records are written in order of dependence, since each needs the label of the one
    // before: the equation and its point, then the hierarchy, the local parameter, the image on
    // both, and the list holding that image. The list is attached to the point last, through
    // IDEN_IMAG.
    const int32_t one = 1, three = 3;
    int32_t ept = 0, pnt = 0, hnl = 0, local = 0, img = 0, lim = 0, st = 0;
    vwrept(&three, x.data(), &ept, &st);
    vwrpnt(&ept, &pnt, &st);
    vwrhnl(&scr, &one, &rank, &hnl, &st);
    vwrept(&one, &t, &local, &st);
    vwrimg(&hnl, &local, &img, &st);
    vwrlim(&one, &img, &lim, &st);
    EXPECT_EQ(st, 0);
    EXPECT_EQ(pile::write_int(pnt, "IDEN_IMAG", lim), 0);
    return pnt;
}

int32_t image_of(int32_t pnt) {
    // The list was stored under IDEN_IMAG, but what is read here is the label of the image inside
    // it, the form that read_hierarchy and KnownImage take.
    int32_t image = 0;
    EXPECT_EQ(pile::read_int(pnt, "IDEN_IMA1", &image), 0);
    return image;
}

} // namespace image_on_composite

// The composite's second constituent is reversed and its breaks are 0, 2, 5: local parameter
// 0.25 lies at 5 - 0.25 * 3 = 4.25. Converted with its image list and hierarchy read or given,
// the point gets the same image and connection; a hierarchy given for another image is not taken.
TEST_F(ConversionTest, PointOnACompositeConvertsAlikeWithItsHierarchyGiven) {
    using namespace image_on_composite;
    const int32_t first = db_segment({0, 0, 0}, {1, 1, 0});
    const int32_t second = db_segment({1, 1, 0}, {1, 2, 2}, 0.0, 1.0, W_CST_REVERS);
    int32_t acv = db_aggregate_curve({first, second}, {0.0, 2.0, 5.0});
    const int32_t scr = wlzall(&acv);
    ASSERT_EQ(pile::record_kind(scr), pile::SCR);
    ASSERT_EQ(wzchng(), 1);
    // This is the place that local parameter 0.25 designates: on the reversed segment it counts
    // from the (1, 2, 2) end, and a quarter of the way back to (1, 1, 0) is (1, 1.75, 1.5).
    const std::vector<double> x{1.0, 1.75, 1.5};
    // The image of this other point lies on the first constituent. Its label differs from that of
    // every point converted below, so its hierarchy must be ignored when offered for them.
    const int32_t elsewhere = point_on(scr, 1, 0.5, {0.5, 0.5, 0.0});
    pile::KnownImage wrong;
    wrong.image = image_of(elsewhere);
    ASSERT_EQ(pile::read_hierarchy(wrong.image, wrong.hierarchy), pile::HierarchyRead::ok);
    struct Case {
        const char* name;
        bool given, other, listed;
    };
    const double tol = 1e-12;
    for (const Case& c :
         {Case{"read", false, false, false}, Case{"given", true, false, false},
          Case{"another image's", false, true, false}, Case{"listed", true, false, true}}) {
        // Every case converts a newly written point, so no result can come from the conversion of
        // an earlier case.
        const int32_t pnt = point_on(scr, 2, 0.25, x);
        pile::KnownImage known;
        known.image = image_of(pnt);
        ASSERT_EQ(pile::read_hierarchy(known.image, known.hierarchy), pile::HierarchyRead::ok);
        // The listed form also hands over the image list: two entries, the second of them 0. The
        // zero entry must add nothing, as one image and one connection are still expected.
        if (c.listed) {
            known.count = 2;
            known.listed = {known.image, 0, 0, 0};
        }
        const int32_t point = pile::convert_point(pnt, -1,
                                                  c.given   ? &known
                                                  : c.other ? &wrong
                                                            : nullptr);
        ASSERT_EQ(wdntypc(point), KTDXYZ) << c.name;
        EXPECT_EQ(db_coordinates(point), x) << c.name;
        const auto* p = LabelHandling::GiveObjectAs<Coordinates>(point);
        ASSERT_NE(p, nullptr);
        ASSERT_EQ(p->Read_W_NBR_IMAGES(), 1) << c.name;
        ASSERT_EQ(p->Read_W_NBR_CONNEC(), 1) << c.name;
        const auto* image = LabelHandling::GiveObjectAs<ParametricImage>(p->Read_W_ARR_IMAGES(0));
        const auto* connection = LabelHandling::GiveObjectAs<ConnectionGS>(p->Read_W_ARR_CONNEC(0));
        ASSERT_NE(image, nullptr);
        ASSERT_NE(connection, nullptr);
        // The image and the connection describe the same place on different supports: the image
        // keeps 0.25 on the constituent itself, while the connection gives 4.25 on the whole
        // composite. Each must also refer to the other.
        EXPECT_EQ(image->Support(), second) << c.name;
        EXPECT_EQ(image->Connection(), p->Read_W_ARR_CONNEC(0)) << c.name;
        EXPECT_NEAR(db_coordinates(image->Geometry()).at(0), 0.25, tol) << c.name;
        EXPECT_EQ(connection->Support(), acv) << c.name;
        EXPECT_NEAR(db_coordinates(connection->ImagePoint()).at(0), 4.25, tol) << c.name;
        EXPECT_EQ(connection->Read_W_ARR_IMAGES(0), p->Read_W_ARR_IMAGES(0)) << c.name;
    }
}

// A record's header gives UNIT_MULT, DIM_PARAM and a list's NBR_CONST as read_int reads them; an
// attribute reached through another record is not the header's. The quick reader answers as
// read_int on all of them.
TEST_F(ConversionTest, HeaderIntegersReadAsTheirReaderGivesThem) {
    const int32_t pnt = qrk::test::point(), crb = qrk::test::curve(), car = qrk::test::patch();
    const int32_t lst = qrk::test::lst({pnt, crb, car});
    const int32_t composite = qrk::test::scr({crb, qrk::test::curve()});
    // The middle entry is an empty place, yet it counts: NBR_CONST is checked to be 3 further
    // down.
    const int32_t images[3] = {pnt, 0, crb};
    const int32_t three = 3;
    int32_t lim = 0, st = 0;
    vwrlim(&three, images, &lim, &st);
    ASSERT_EQ(st, 0);
    for (const int32_t label : {pnt, crb, car, lst, composite, lim}) {
        for (const char* key :
             {"UNIT_MULT", "DIM_PARAM", "DIM_ESPAC", "NBR_CONST", "APL_NUMEN", "IDEN_EQUA"}) {
            // The two starting values differ, so a value left unwritten by either reader cannot
            // pass for agreement between them.
            int32_t fixed = -7, kind = 0, read = -9;
            const bool given = pile::header_int(label, pile::attribute_number(key), &fixed, &kind);
            EXPECT_EQ(kind, pile::record_kind(label));
            if (given) {
                ASSERT_EQ(pile::read_int(label, key, &read), 0) << label << key;
                EXPECT_EQ(fixed, read) << label << key;
            } else {
                // A refusal must leave the caller's value as it was, although the kind is still
                // filled in, as checked before the branch.
                EXPECT_EQ(fixed, -7) << label << key;
            }
        }
    }
    int32_t value = -7, kind = -1;
    EXPECT_TRUE(pile::header_int(lim, pile::attribute_number("NBR_CONST"), &value, &kind));
    EXPECT_EQ(value, 3);
    EXPECT_FALSE(pile::header_int(pnt, pile::attribute_number("DIM_ESPAC"), &value, &kind));
    EXPECT_TRUE(pile::header_int(pnt, pile::attribute_number("DIM_PARAM"), &value, &kind));
    EXPECT_EQ(value, 0);
    // With no record under the label the answer is false and the kind is set to 0, replacing the
    // point's kind left by the previous call.
    EXPECT_FALSE(pile::header_int(99999, pile::attribute_number("DIM_PARAM"), &value, &kind));
    EXPECT_EQ(kind, 0);
}

// read_hierarchy on images whose hierarchies hold no, three, seven and sixteen levels (too
// deep), and on an image whose hierarchy label names a point.
TEST_F(ConversionTest, ImageHierarchiesReadWithTheirLevelsOrTheirRefusal) {
    const int32_t root = qrk::test::scr({qrk::test::curve(), qrk::test::curve()});
    const int32_t one = 1;
    const double t = 0.5;
    int32_t local = 0, st = 0;
    vwrept(&one, &t, &local, &st);
    std::vector<int32_t> images;
    for (const std::vector<int32_t>& ranks :
         {std::vector<int32_t>{}, {2, 1, 3}, {1, 1, 1, 1, 2, 1, 1}, std::vector<int32_t>(16, 1)}) {
        const auto n = static_cast<int32_t>(ranks.size());
        int32_t hnl = 0, img = 0;
        // A hierarchy without levels is written with a count of 0 and no rank array; its image
        // then lies directly on the root.
        vwrhnl(&root, &n, ranks.empty() ? nullptr : ranks.data(), &hnl, &st);
        vwrimg(&hnl, &local, &img, &st);
        ASSERT_EQ(st, 0);
        images.push_back(img);
    }
    int32_t odd = 0;
    vwrimg(&local, &local, &odd, &st);
    ASSERT_EQ(st, 0);
    images.push_back(odd);
    // The results follow the order in which the images were pushed: the four rank lists first,
    // then the odd image.
    const pile::HierarchyRead expected[] = {pile::HierarchyRead::ok, pile::HierarchyRead::ok,
                                            pile::HierarchyRead::ok, pile::HierarchyRead::too_deep,
                                            pile::HierarchyRead::no_root};
    // Only the three readable hierarchies have an entry here. The continue below keeps the two
    // refused images, at indices 3 and 4, from indexing past the end, so new readable cases must
    // come before the refused ones.
    const std::vector<int32_t> levels[] = {{}, {2, 1, 3}, {1, 1, 1, 1, 2, 1, 1}};
    for (std::size_t k = 0; k < images.size(); ++k) {
        pile::ImageHierarchy a;
        const pile::HierarchyRead ra = pile::read_hierarchy(images[k], a);
        EXPECT_EQ(ra, expected[k]) << k;
        if (ra != pile::HierarchyRead::ok)
            continue;
        EXPECT_EQ(a.root, root);
        ASSERT_EQ(a.levels, static_cast<int32_t>(levels[k].size()));
        EXPECT_TRUE(std::equal(levels[k].begin(), levels[k].end(), a.ranks.begin()));
    }
}
