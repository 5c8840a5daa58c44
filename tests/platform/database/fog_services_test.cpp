// The database services the FOG connector and its callers use beside the FOG topology: parameter
// boxes, aggregate patches built patch by patch, the classical readers, the connections of
// points listed from either end, the element a hierarchy designates and option sets from a text.
#include <string_view>

#include "pile/images.h"
#include "platform/database/connection_lists.h"
#include "platform/database/fog_fixture.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/option_sets.h"
#include "platform/database/parameter_boxes.h"
#include "platform/database/topology.h"

namespace qrk::db::test {
namespace {

using FogServices = Database;

// Checks each service by building a small object, reading it back and then provoking a refusal.
// Readers such as wdrshl deliver through pointers and leave their outcome as a status on the
// object read, while creators return a label that carries the code when refused. The helpers hide
// the longer call sequences, from fetching box corners to assembling a classical face. In that
// assembly order matters: a container is opened, filled and closed before it goes into the next
// one.
struct Corners {
    int32_t dim = 0;
    std::array<double, 3> low{}, high{};
};

// Passes room for three coordinates whatever the dimension; callers compare just the first dim
// entries.
Corners corners(int32_t box) {
    Corners c;
    wdrcbx(&box, &c.dim, c.low.data(), c.high.data());
    return c;
}

TEST_F(FogServices, ParameterBoxesOfAFaceAndACurve) {
    const FixtureF f = fixture_f();
    // The boundary follows the borders of the 2 x 3 grid, so the box runs from (0, 0) to (2, 3).
    const int32_t face_box = wdrpbfog(&f.face);
    ASSERT_EQ(wdntypc(face_box), KTDCBX);
    EXPECT_EQ(wnattr(face_box, W_COD_CONBOX), W_CST_GLOBAL);
    const Corners c = corners(face_box);
    EXPECT_EQ(c.dim, 2);
    EXPECT_EQ((std::array<double, 2>{c.low[0], c.low[1]}), (std::array<double, 2>{0.0, 0.0}));
    EXPECT_EQ((std::array<double, 2>{c.high[0], c.high[1]}), (std::array<double, 2>{2.0, 3.0}));
    // This border has three corners, hence two pieces over the parameters 0, 1, 2 and a
    // one-dimensional box from 0 to 2.
    const Corners b = corners(wdrpbacv(&f.curves3d[0]));
    EXPECT_EQ(b.dim, 1);
    EXPECT_EQ(b.low[0], 0.0);
    EXPECT_EQ(b.high[0], 2.0);
    EXPECT_EQ(wdnerrc(wdrpbfog(&f.edges[0])), 101);
    EXPECT_EQ(wdnerrc(wdrpbacv(&f.face)), 101);
    int32_t open = 0;
    // Opened but not closed, the curve is of the right type but has no parameters yet: status 2,
    // where a wrong type gives 101.
    wdoacv(&open);
    EXPECT_EQ(wdnerrc(wdrpbacv(&open)), 2);
}

TEST_F(FogServices, AggregatePatchBuiltPatchByPatch) {
    const std::array<int32_t, 3> patches{plane_patch(0, 0), plane_patch(1, 0), plane_patch(2, 0)};
    const int32_t three = 3, one = 1;
    int32_t apa = 0;
    // Announces 3 patches along u and 1 along v; wdwmxl then appends them one at a time and wdxapa
    // closes the patch with its breaks.
    wdoapa(&three, &one, &apa);
    ASSERT_EQ(wdntypc(apa), KTDAPA);
    for (const int32_t p : patches)
        wdwmxl(&apa, &one, &p);
    // Each direction needs one break more than it has patches: four values for 3, two for 1.
    const int32_t u = float_list({0.0, 1.0, 2.0, 3.0});
    const int32_t v = float_list({0.0, 1.0});
    wdxapa(&apa, &u, &v);
    ASSERT_EQ(wdnerrc(apa), 0);
    int32_t grid = 0, u_read = 0, v_read = 0;
    wdrapa(&apa, &grid, &u_read, &v_read);
    EXPECT_EQ(u_read, u);
    EXPECT_EQ(v_read, v);
    std::array<int32_t, 3> read{};
    const int32_t row = 1;
    // Starts at row 1 and column 1, both passed through the same variable, and takes three labels.
    wdrmxl(&grid, &row, &row, &three, read.data());
    EXPECT_EQ(read, patches);
    EXPECT_EQ(wnattr(apa, W_NBR_ROWS), 3);
    EXPECT_EQ(wnattr(apa, W_NBR_COLUMN), 1);

    // Closed after two, or on lists that do not fit or do not increase: status 1, still open.
    const int32_t flat_u = float_list({0.0, 1.0, 1.0, 3.0});
    const int32_t short_v = float_list({0.0});
    for (const auto& [count, u_list, v_list] :
         {std::array<int32_t, 3>{2, u, v}, std::array<int32_t, 3>{3, flat_u, v},
          std::array<int32_t, 3>{3, u, short_v}}) {
        int32_t partial = 0;
        wdoapa(&three, &one, &partial);
        for (int32_t k = 0; k < count; ++k)
            wdwmxl(&partial, &one, &patches[static_cast<std::size_t>(k)]);
        wdxapa(&partial, &u_list, &v_list);
        EXPECT_EQ(wdnerrc(partial), 1) << count;
    }
    // A fourth patch, or a curve, is refused.
    const int32_t fourth = plane_patch(3, 0);
    // The 3 x 1 grid is already full and closed.
    wdwmxl(&apa, &one, &fourth);
    EXPECT_EQ(wdnerrc(apa), 1);
    int32_t other = 0;
    // A new object is opened because apa already carries status 1, which would hide the outcome of
    // the next call.
    wdoapa(&three, &one, &other);
    // A list of reals is refused by its type, although all three places are still free.
    wdwmxl(&other, &one, &u);
    EXPECT_EQ(wdnerrc(other), 1);
}

// A classical face of one boundary of four sides on straight edges, its patch the plane patch.
int32_t classical_face(double i, int32_t orientation) {
    const int32_t dim = 3, two = 2, free = W_CST_FREE, full = W_CST_FULL;
    int32_t boundary = 0, face = 0;
    wdobnd(&boundary);
    // The four sides share one geometry, the line from (i, 0, 0) to (i + 1, 0, 0); the callers
    // compare labels, types and counts, not shape.
    for (int32_t k = 0; k < 4; ++k) {
        const std::array<double, 6> c{i, 0, 0, 1, 0, 0};
        const int32_t curve = wdleq1(&dim, &two, c.data());
        const std::array<double, 2> range{0.0, 1.0};
        const int32_t edge = wdledg(&full, &free, range.data(), &curve);
        const std::array<double, 4> line{0, 0, 1, 0};
        const int32_t side_curve = wdleq1(&two, &two, line.data());
        const int32_t same = W_CST_SAME;
        const int32_t side = wdlsar(&edge, &side_curve, &same);
        const int32_t one = 1;
        wdwlis(&boundary, &one, &side);
    }
    wdxbnd(&boundary);
    wdofac(&face);
    const int32_t one = 1;
    wdwlis(&face, &one, &boundary);
    int32_t lpa = 0, patch_orientation = 0;
    // wdxfac takes a patch equation, so the oriented patch is unpacked in two steps: wdropa gives
    // the limited patch, wdrlpa its ranges and equation.
    const int32_t opa = plane_patch(i, 0);
    wdropa(&opa, &lpa, &patch_orientation);
    double u[2], v[2];
    int32_t equation = 0;
    wdrlpa(&lpa, u, v, &equation);
    wdxfac(&face, &orientation, &full, &equation);
    return face;
}

TEST_F(FogServices, ClassicalReadersWithTheCallersCapacity) {
    const std::array<int32_t, 2> faces{classical_face(0, W_CST_SAME),
                                       classical_face(1, W_CST_REVERS)};
    const int32_t warping = -1, two = 2;
    const int32_t shell = wdlshl(&warping, &two, faces.data());
    ASSERT_EQ(wdntypc(shell), KTCSHL);
    int32_t code = 0, count = 2;
    // The value -5 marks slots the reader has not written.
    std::array<int32_t, 2> read{-5, -5};
    wdrshl(&shell, &code, &count, read.data());
    EXPECT_EQ(code, -1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(read, faces);
    // The count goes in as the capacity and comes out as the number read. With room for 1 of the 2
    // faces nothing is delivered, not even the code: count stays 1, code stays 7 and both slots
    // stay -5.
    count = 1;
    read = {-5, -5};
    code = 7;
    wdrshl(&shell, &code, &count, read.data());
    EXPECT_EQ(wdnerrc(shell), 2);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(code, 7);
    EXPECT_EQ(read, (std::array<int32_t, 2>{-5, -5}));

    // other starts at -5 so that the 0 expected below shows a real write.
    int32_t orientation = 0, other = -5, boundary = 0, equation = 0;
    count = 1;
    wdrfac(&faces[1], &orientation, &other, &count, &boundary, &equation);
    EXPECT_EQ(orientation, W_CST_REVERS);
    EXPECT_EQ(other, 0);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(wdntypc(boundary), KTCBND);
    EXPECT_EQ(wdntypc(equation), KTDEQ2);
    std::array<int32_t, 4> sides{};
    count = 4;
    wdrbnd(&boundary, &count, sides.data());
    EXPECT_EQ(count, 4);
    EXPECT_EQ(wdntypc(sides[3]), KTCSAR);
    int32_t envelope = 0;
    wdoenv(&envelope);
    wdwlis(&envelope, &two, faces.data());
    wdxenv(&envelope);
    count = 2;
    read = {};
    wdrenv(&envelope, &count, read.data());
    EXPECT_EQ(read, faces);

    const int32_t one = 1;
    const int32_t fog_face = fixture_f().face;
    // The faces are the third argument, so a G face among them gives 103; the negative count,
    // second, gives 102.
    EXPECT_EQ(wdnerrc(wdlshl(&warping, &one, &fog_face)), 103);
    const int32_t minus = -1;
    EXPECT_EQ(wdnerrc(wdlshl(&warping, &minus, faces.data())), 102);
    // The element of rank 2 of the shell's faces.
    EXPECT_EQ(wdrelh(&shell, &one, &two), faces[1]);
    // The shell has two faces, so rank 3 designates nothing.
    const int32_t three = 3;
    EXPECT_EQ(wdnerrc(wdrelh(&shell, &one, &three)), 2);
}

TEST_F(FogServices, PointConnectionsListedFromEitherEnd) {
    const int32_t curve = two_segment_curve();
    const int32_t p = point({1.0, 1.0, 0.0});
    const int32_t at = point({2.0});
    wdwpcn(&p, &at, &curve);
    // The outcome of wdwpcn is read on the point, its first argument.
    ASSERT_EQ(wdnerrc(p), 0);
    const int32_t points = label_list({p});
    const int32_t supports = label_list({curve});
    // wdncns goes from points to their supports, wdncne from supports to the points on them.
    const int32_t on = wdncns(&points);
    ASSERT_EQ(wdnsizc(on), 1);
    EXPECT_EQ(wdnlisc(on, 1), curve);
    const int32_t connected = wdncne(&supports);
    ASSERT_EQ(wdnsizc(connected), 1);
    EXPECT_EQ(wdnlisc(connected, 1), p);

    const int32_t alone = point({0.0, 0.0, 0.0});
    const int32_t other = two_segment_curve();
    const int32_t none_on = label_list({alone});
    const int32_t none_connected = label_list({other});
    // The two directions report an empty result differently: 2 from the points, -11117 from the
    // supports.
    EXPECT_EQ(wdnerrc(wdncns(&none_on)), 2);
    EXPECT_EQ(wdnerrc(wdncne(&none_connected)), -11117);
    EXPECT_EQ(wdnerrc(wdncns(&supports)), 101);
    // Mixing a connected and an unconnected point gives 101, not the 2 that the unconnected point
    // gives alone.
    const int32_t both = label_list({p, alone});
    EXPECT_EQ(wdnerrc(wdncns(&both)), 101);
}

int32_t option_value(int32_t set, std::string_view key, int32_t* found) {
    int32_t value = 0;
    // The length goes along because a string_view need not end in a null character; value stays 0
    // if nothing is written, so found is needed to tell that from a stored 0.
    wdrpai(&set, key.data(), found, &value, static_cast<int>(key.size()));
    return value;
}

TEST_F(FogServices, OptionSetFromAText) {
    const int32_t patch = unit_patch(0.0);
    // The last argument is the length of the text, 19 characters here.
    const int32_t set = wdlpar("CHOICE_SUPPORT = %1", &patch, 19);
    ASSERT_EQ(wdntypc(set), KTPPPP);
    int32_t found = 0;
    EXPECT_EQ(option_value(set, "CHOICE_SUPPORT", &found), patch);
    EXPECT_EQ(found, 1);
    const std::array<int32_t, 2> values{5, 7};
    // The digit picks the value, not the place in the text: SHAPE comes first but takes %2, which
    // is 7. Blanks around keys and commas do not matter.
    const int32_t two = wdlpar(" SHAPE=%2 ,CHOICE_SUPPORT = %1", values.data(), 30);
    EXPECT_EQ(option_value(two, "SHAPE", &found), 7);
    EXPECT_EQ(option_value(two, "CHOICE_SUPPORT", &found), 5);
    // The text is parsed, never used as a format.
    for (const std::string_view bad :
         {"CHOICE_SUPPORT = %2", "CHOICE_SUPPORT = %d", "CHOICE_SUPPORT %1", "= %1",
          "CHOICE_SUPPORT = %1,", "A = %1 %s", "CHOICE_SUPPORT = %0"})
        EXPECT_EQ(wdnerrc(wdlpar(bad.data(), &patch, static_cast<int>(bad.size()))), 101) << bad;
}

} // namespace
} // namespace qrk::db::test
