// Parameters of the images of a point on curves, composite curves and grid surfaces.
#include "distance/image_parameters.h"

#include <gtest/gtest.h>

#include "solutions_fixture.h"

namespace qrk::test {
namespace {

// The tests build points that carry images on a curve, composite or grid, and check the parameters
// that the image routines derive from them. An image names a piece by its rank and holds a
// parameter local to that piece; the expected global parameter is the piece's lower break plus the
// local one, as the pieces here have unit length. Images that reach the same global parameter
// count once, while a closed curve keeps both of its ends.
class ImageParametersTest : public SolutionsTest {
  protected:
    // The presets -99 and -1 differ from the statuses and counts the tests expect, so outputs left
    // unwritten show up.
    struct Found {
        int32_t status = -99;
        int32_t count = -1;
        std::vector<double> t;
        std::vector<int32_t> aux;
    };
    // The arrays always hold 4 entries whatever maxn says, so maxn must not exceed 4.
    static Found on_curve(int32_t e, int32_t p, int32_t maxn = 4, int32_t which = 1) {
        Found f;
        f.t.assign(4, -9.0);
        f.aux.assign(4, -9);
        vexsp1(&e, &p, &which, &maxn, &f.count, f.t.data(), f.aux.data(), &f.status);
        // Trimming to the returned count lets a test compare whole vectors; a negative count
        // leaves the presets in place.
        if (f.count >= 0) {
            f.t.resize(static_cast<std::size_t>(f.count));
            f.aux.resize(static_cast<std::size_t>(f.count));
        }
        return f;
    }
    // Two segments along x from 0 to 2 (open) or out and back (closed), over [0, 1, 2].
    int32_t two_segments(bool closed) {
        const int32_t c1 = line({0, 0, 0}, {1, 0, 0});
        const int32_t c2 = closed ? line({1, 0, 0}, {-1, 0, 0}) : line({1, 0, 0}, {1, 0, 0});
        return composite({0, 1, 2}, {c1, c2});
    }
};

TEST_F(ImageParametersTest, DistinctParametersOfTheImagesOnACurve) {
    const int32_t open = two_segments(false), closed = two_segments(true);
    const int32_t crb = line({0, 0, 0}, {0, 1, 0});
    // On breaks {0, 1, 2}, the joint is 0 + 1.0 from piece 1 and 1 + 0.0 from piece 2, one
    // parameter. The closed start gives 0 + 0.0 and 1 + 1.0, two parameters. With room for one,
    // the first is still returned, under status -1.
    const struct {
        const char* name;
        int32_t e;
        std::vector<std::pair<std::vector<int32_t>, double>> images;
        int32_t maxn, status;
        std::vector<double> t;
        std::vector<int32_t> aux;
    } cases[] = {
        {"single image on a curve", crb, {{{}, 0.3}}, 4, 0, {0.3}, {1}},
        {"joint of an open curve", open, {{{1}, 1.0}, {{2}, 0.0}}, 4, 0, {1.0}, {1}},
        {"start of a closed curve", closed, {{{1}, 0.0}, {{2}, 1.0}}, 4, 0, {0.0, 2.0}, {1, 2}},
        {"more images than room", closed, {{{1}, 0.0}, {{2}, 1.0}, {{1}, 0.5}}, 1, -1, {0.0}, {1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<int32_t> images;
        for (const auto& [levels, t] : c.images)
            images.push_back(img(c.e, levels, {t}));
        const int32_t image = images.size() == 1 ? images[0] : list(images);
        // The point sits at the origin in every case, even for the joint at x = 1, so the expected
        // parameters follow from the images and not from the coordinates.
        const Found f = on_curve(c.e, pnt_on({0, 0, 0}, image), c.maxn);
        EXPECT_EQ(f.status, c.status);
        // The loop below indexes both vectors, so a difference in size has to stop the test here.
        ASSERT_EQ(f.t.size(), c.t.size());
        for (std::size_t i = 0; i < c.t.size(); ++i)
            EXPECT_TRUE(near(f.t[i], c.t[i], 1e-12));
        EXPECT_EQ(f.aux, c.aux);
    }
}

TEST_F(ImageParametersTest, SecondOperandRewritesOnlyItsOwnImage) {
    const int32_t scr = two_segments(false);
    const int32_t first = img(scr, {1}, {0.25});
    const int32_t p = pnt_on({1, 0, 0}, first);
    // Both images stand for the joint at parameter 1, so the second operand's list has one
    // distinct parameter.
    const int32_t a = img(scr, {1}, {1.0}), b = img(scr, {2}, {0.0});
    ASSERT_EQ(pile::write_int(p, "IDEN_IMA2", list({a, b})), 0);
    const Found f = on_curve(scr, p, 4, 2);
    ASSERT_EQ(f.status, 0);
    EXPECT_EQ(f.count, 1);
    EXPECT_EQ(first_image(p), first);
    // The list is replaced by a single image, the second of the pair, while the first operand's
    // image above keeps its label.
    EXPECT_EQ(int_of(p, "IDEN_IMA2"), b);
}

TEST_F(ImageParametersTest, FirstImageParameterOnACompositeAndOnACurve) {
    const int32_t scr = two_segments(false);
    // The first image in the list gives 1 + 0.5 = 1.5; the second would give 0.2, so the result
    // shows which one was read.
    const int32_t p = pnt_on({1.5, 0, 0}, list({img(scr, {2}, {0.5}), img(scr, {1}, {0.2})}));
    const int32_t which = 1;
    double t = 0.0;
    int32_t aux = 0, st = -1;
    vexspr(&scr, &p, &which, &t, &aux, &st);
    ASSERT_EQ(st, 0);
    EXPECT_TRUE(near(t, 1.5, 1e-12));
    EXPECT_EQ(aux, 2);
    const int32_t crb = line({0, 0, 0}, {0, 1, 0});
    const int32_t q = pnt_on({0, 0.7, 0}, img(crb, {}, {0.7}));
    vexspr(&crb, &q, &which, &t, &aux, &st);
    ASSERT_EQ(st, 0);
    EXPECT_EQ(t, 0.7);
    EXPECT_EQ(aux, 1);
    const int32_t car = flat_car();
    // A surface is refused with status 1, although the point does carry an image on a curve.
    vexspr(&car, &q, &which, &t, &aux, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ImageParametersTest, EdgeSharedByTwoPatchesGivesOnePair) {
    const int32_t car1 = flat_car();
    const int32_t car2 = patch(3, 2, 2, {1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {car1, car2});
    const int32_t p =
        pnt_on({1, 0.4, 0}, list({img(sca, {1}, {1.0, 0.4}), img(sca, {2}, {0.0, 0.4})}));
    const int32_t which = 1, maxn = 2;
    int32_t count = 0, st = -1;
    // Two pairs of room, although one is expected, so a duplicate would be counted rather than cut
    // off. Both images give (1, 0.4): 0 + 1.0 from the first patch and 1 + 0.0 from the second.
    std::array<double, 4> uv{};
    std::array<int32_t, 2> aux{};
    vexsp2(&sca, &p, &which, &maxn, &count, uv.data(), aux.data(), &st);
    ASSERT_EQ(st, 0);
    ASSERT_EQ(count, 1);
    EXPECT_TRUE(near(uv[0], 1.0, 1e-12));
    EXPECT_TRUE(near(uv[1], 0.4, 1e-12));
    EXPECT_EQ(aux[0], 1);
    const int32_t scr = two_segments(false);
    vexsp2(&scr, &p, &which, &maxn, &count, uv.data(), aux.data(), &st);
    EXPECT_EQ(st, 1);
}

} // namespace
} // namespace qrk::test
