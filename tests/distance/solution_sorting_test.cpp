// Sorting and merging of the solutions of the minimum-distance search.
#include "distance/solution_sorting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "solutions_fixture.h"

namespace qrk::test {
namespace {

class SortingTest : public SolutionsTest {
  protected:
    // Runs vdstri on the store; the three result lists' members.
    int32_t sort(int32_t mode) {
        const std::array<double, 2> tol{1e-3, 1e-3};
        int32_t st = -1;
        lists_ = {};
        vdstri(store_.handle(), tol.data(), &mode, &lists_[0], &lists_[1], &lists_[2], &st);
        if (st == 0)
            for (int l = 0; l < 3; ++l)
                result_[l] = members(lists_[l]);
        return st;
    }
    std::array<int32_t, 3> lists_{};
    std::array<std::vector<int32_t>, 3> result_;
};

TEST_F(SortingTest, EmptyStoreGivesThreeEmptyLists) {
    ASSERT_EQ(store_.open(32, 2000), 0);
    for (const int32_t mode : {0, 2}) {
        ASSERT_EQ(sort(mode), 0);
        for (int l = 0; l < 3; ++l) {
            EXPECT_NE(lists_[l], 0);
            EXPECT_TRUE(result_[l].empty());
        }
    }
}

TEST_F(SortingTest, RepeatedPairsKeepTheLargerCode) {
    // The same records twice, then points within TOL(1) of them on both operands.
    const int32_t a = pnt({0.3, -1.2, 2.0}), b = pnt({1.0, 1.0, 1.0});
    offer({a}, {b}, {1}, 0.5);
    offer({a}, {b}, {3}, 0.5);
    offer({pnt({0.3004, -1.2003, 2.0})}, {pnt({1.0, 1.0006, 1.0})}, {2}, 0.5);
    ASSERT_EQ(sort(1), 0);
    ASSERT_EQ(result_[0].size(), 1u);
    EXPECT_EQ(result_[2][0], 3);
    EXPECT_TRUE(same_point(point_of(result_[0][0]), {0.3, -1.2, 2.0}, 5e-4));
}

TEST_F(SortingTest, ChainOfPointsWithinToleranceIsOnePoint) {
    // Three points of operand 1 along a tilted line, 0.6 TOL(1) apart (the ends 1.2 TOL(1)),
    // against three far apart points of operand 2, offered out of order.
    const double step = 0.6e-3 / std::sqrt(3.0);
    std::vector<int32_t> on1, on2;
    for (int i = 0; i < 3; ++i) {
        on1.push_back(pnt({1 + i * step, 2 + i * step, -1 + i * step}));
        on2.push_back(pnt({5.0 * i, 0.0, 0.0}));
    }
    offer({on1[2], on1[0]}, {on2[2], on2[0]}, {1, 1}, 0.7);
    offer({on1[1]}, {on2[1]}, {2}, 0.7);
    ASSERT_EQ(sort(1), 0);
    ASSERT_EQ(result_[0].size(), 3u);
    for (const int32_t p : result_[0])
        EXPECT_EQ(p, result_[0][0]);
    std::vector<int32_t> seconds = result_[1];
    std::sort(seconds.begin(), seconds.end());
    std::sort(on2.begin(), on2.end());
    EXPECT_EQ(seconds, on2);
}

TEST_F(SortingTest, APointWithinToleranceOfAnEarlierOneOfItsChainJoinsIt) {
    // B = (0, 0, 0) is the least point; A 0.9 TOL(1) along x is nearest to it, C 0.906 TOL(1)
    // from B but farther than TOL(1) from A: the three are one point.
    const double t = 1e-3, cy = std::sqrt(0.906 * 0.906 - 0.05 * 0.05);
    const int32_t b = pnt({0, 0, 0}), a = pnt({0.9 * t, 0, 0}), c = pnt({0.05 * t, cy * t, 0});
    offer({c, a, b}, {pnt({5, 0, 0}), pnt({10, 0, 0}), pnt({15, 0, 0})}, {1, 1, 1}, 0.5);
    ASSERT_EQ(sort(1), 0);
    ASSERT_EQ(result_[0].size(), 3u);
    for (const int32_t p : result_[0])
        EXPECT_EQ(p, result_[0][0]);
}

TEST_F(SortingTest, ImageModeKeepsTheLowestSupportAndMergesImagesOfEqualOnes) {
    const int32_t edge = line({0, 0, 0}, {1, 0, 0});
    const int32_t car1 = flat_car(), car2 = flat_car({1.0, 2.0, 0.0, 1.0});
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {car1, car2});
    const int32_t q = pnt_on({0.5, 3.0, 0.0}, img(pnt({0.5, 3.0, 0.0}), {}, {0.5, 3.0, 0.0}));
    // Found on the face's patch first, then on its edge curve: the curve's point stays.
    const int32_t on_patch = pnt_on({1.0, 0.0, 0.0}, img(car1, {}, {1.0, 0.0}));
    const int32_t on_edge = pnt_on({1.0, 0.0002, 0.0}, img(edge, {}, {1.0}));
    offer({on_patch}, {q}, {1}, 3.0);
    offer({on_edge}, {q}, {1}, 3.0);
    ASSERT_EQ(sort(2), 0);
    ASSERT_EQ(result_[0].size(), 1u);
    EXPECT_EQ(result_[0][0], on_edge);

    // Two patches of the grid: one point carrying the list of both images.
    store_.close();
    const int32_t left = img(sca, {1}, {1.0, 0.5});
    const int32_t right = img(sca, {2}, {0.0, 0.5});
    const int32_t p = pnt_on({1.0, 0.5, 0.0}, left);
    const int32_t r = pnt_on({1.0003, 0.5, 0.0}, right);
    offer({p}, {q}, {1}, 2.5);
    offer({r}, {q}, {1}, 2.5);
    ASSERT_EQ(sort(2), 0);
    ASSERT_EQ(result_[0].size(), 1u);
    const int32_t kept = result_[0][0];
    const std::vector<int32_t> images = members(first_image(kept));
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(hierarchy_of(images[0]).second[0] + hierarchy_of(images[1]).second[0], 3);

    // The same rank chain twice: the single image is left as it was.
    store_.close();
    const int32_t again = img(sca, {1}, {1.0, 0.5001});
    const int32_t s = pnt_on({0.5, 0.5, 0.0}, left), t = pnt_on({0.5001, 0.5, 0.0}, again);
    offer({s}, {q}, {1}, 2.5);
    offer({t}, {q}, {1}, 2.5);
    ASSERT_EQ(sort(2), 0);
    ASSERT_EQ(result_[0].size(), 1u);
    const int32_t single = first_image(result_[0][0]);
    EXPECT_TRUE(single == left || single == again);
}

TEST_F(SortingTest, ImagesOnPointsMergeByTheirRootsAndTheListsAreHandedBack) {
    // Images on points (no levels): on one root they are one image, on two roots a list of
    // both; one image record carried by both points is one image. Each case offers two
    // solutions whose points on operand 1 lie 0.4 TOL(1) apart along a tilted line.
    const int32_t a = pnt({2.0, -1.0, 0.5}), b = pnt({2.0, -1.0, 0.5004});
    const int32_t shared = img(a, {}, {2.0, -1.0, 0.5});
    struct Case {
        int32_t first, second;
        std::size_t images;
    };
    const Case cases[] = {
        {img(a, {}, {2.0, -1.0, 0.5}), img(a, {}, {2.0, -1.0, 0.5}), 1},
        {img(a, {}, {2.0, -1.0, 0.5}), img(b, {}, {2.0, -1.0, 0.5004}), 2},
        {shared, shared, 1},
    };
    const double d = 0.4e-3 / 3;
    for (std::size_t c = 0; c < 3; ++c) {
        store_.close();
        ASSERT_EQ(store_.open(32, 2000), 0);
        const int32_t far1 = pnt({-3.0, 4.0, 1.0}), far2 = pnt({-3.0, 4.0, 1.0 + 1e-4});
        const int32_t p = pnt_on({2.0, -1.0, 0.5}, cases[c].first);
        const int32_t r = pnt_on({2.0 + 2 * d, -1.0 + d, 0.5 - 2 * d}, cases[c].second);
        offer({r}, {pnt_on({-3.0, 4.0, 1.0}, img(far1, {}, {-3.0, 4.0, 1.0}))}, {1}, 5.0);
        offer({p}, {pnt_on({-3.0, 4.0, 1.0 + 1e-4}, img(far2, {}, {-3.0, 4.0, 1.0}))}, {1}, 5.0);
        const std::array<double, 2> tol{1e-3, 1e-3};
        std::array<int32_t, 3> lists{};
        distance::SortedPoints written;
        ASSERT_EQ(distance::sort_solutions(*store_.handle(), tol.data(), 2, tol[0], {}, &lists[0],
                                           &lists[1], &lists[2], {}, &written),
                  0);
        const std::vector<int32_t> first = members(lists[0]), second = members(lists[1]);
        ASSERT_EQ(first.size(), 1u) << c;
        // The least point of operand 1 represents its group.
        EXPECT_EQ(first[0], p) << c;
        const int32_t image = first_image(p);
        const std::size_t kept = image == cases[c].first ? 1 : members(image).size();
        EXPECT_EQ(kept, cases[c].images) << c;
        for (std::size_t k = 0; k < 2; ++k)
            EXPECT_EQ(std::vector<int32_t>(written.points[k].begin(), written.points[k].end()),
                      k == 0 ? first : second);
    }
}

// The writer's lists stand for the records they were written for, whichever of them it notes:
// the lists, and the points' images, are those read from the pile. Three records on a tilted
// line: a point on a curve and one within TOL(1) of it on a point (which represents both, its
// support of lower dimension), the second record holding two solutions, and a point far off.
TEST_F(SortingTest, TheWritersListsStandForTheRecordsTheyWereWrittenFor) {
    const int32_t edge = line({0, 0, 0}, {1, 1, 1});
    const double step = 0.4e-3 / std::sqrt(3.0);
    const std::vector<std::array<double, 3>> x{
        {0.5, 0.5, 0.5}, {0.5 + step, 0.5 + step, 0.5 + step}, {3, -2, 1}, {-1, 4, 2}};
    const auto vec = [](const std::array<double, 3>& a) {
        return std::vector<double>(a.begin(), a.end());
    };
    const int32_t q = pnt_on({2, 2, -1}, img(pnt({2, 2, -1}), {}, {2, 2, -1}));
    const std::vector<int32_t> on1{pnt_on(vec(x[0]), img(edge, {}, {0.5})),
                                   pnt_on(vec(x[1]), img(pnt(vec(x[1])), {}, vec(x[1]))),
                                   pnt_on(vec(x[2]), img(edge, {}, {3.0})),
                                   pnt_on(vec(x[3]), img(edge, {}, {-1.0}))};
    const std::array<double, 3> at_q{2, 2, -1};
    struct Record {
        std::vector<std::size_t> members;
        std::vector<int32_t> codes;
    };
    const std::vector<Record> records{{{0}, {1}}, {{1, 3}, {2, 1}}, {{2}, {1}}};
    // Which records the writer notes, in the order it notes them.
    const std::vector<std::vector<std::size_t>> notes{{}, {0, 1, 2}, {1, 2}, {0, 2}, {2, 0}};
    std::vector<std::array<std::vector<int32_t>, 3>> answers;
    std::vector<std::size_t> groups;
    for (const auto& noted : notes) {
        store_.close();
        std::vector<int32_t> firsts;
        for (const Record& r : records) {
            std::vector<int32_t> points, others;
            for (const std::size_t m : r.members) {
                points.push_back(on1[m]);
                others.push_back(q);
            }
            firsts.push_back(0);
            offer(points, others, r.codes, 1.0, &firsts.back());
        }
        distance::WrittenLists lists;
        for (const std::size_t n : noted) {
            std::vector<distance::WrittenSolution> solutions;
            for (std::size_t k = 0; k < records[n].members.size(); ++k)
                solutions.push_back({{on1[records[n].members[k]], q},
                                     records[n].codes[k],
                                     3,
                                     {x[records[n].members[k]], at_q}});
            lists.note(firsts[n], solutions);
        }
        const std::array<double, 2> tol{1e-3, 1e-3};
        std::array<int32_t, 3> out{};
        ASSERT_EQ(distance::sort_solutions(*store_.handle(), tol.data(), 2, tol[0], {}, &out[0],
                                           &out[1], &out[2], {}, nullptr, &lists),
                  0);
        answers.push_back({members(out[0]), members(out[1]), members(out[2])});
    }
    // The point on a point represents the one on the curve, with the larger code.
    const auto& first = answers.front();
    ASSERT_EQ(first[0].size(), 3u);
    EXPECT_EQ(std::count(first[0].begin(), first[0].end(), on1[1]), 1);
    EXPECT_EQ(std::count(first[0].begin(), first[0].end(), on1[0]), 0);
    for (std::size_t k = 0; k < first[0].size(); ++k)
        if (first[0][k] == on1[1])
            EXPECT_EQ(first[2][k], 2);
    for (std::size_t a = 1; a < answers.size(); ++a)
        for (std::size_t l = 0; l < 3; ++l)
            EXPECT_EQ(answers[a][l], first[l]) << "notes " << a << " list " << l;
}

TEST_F(SortingTest, ImageOverflowAndMissingStore) {
    // More than 100 images gathered for one group.
    const int32_t sca = grid({0, 1, 2}, {0, 1}, {flat_car(), flat_car({1.0, 2.0, 0.0, 1.0})});
    std::vector<int32_t> many;
    for (int i = 0; i < 101; ++i)
        many.push_back(img(sca, {1}, {0.1, 0.1}));
    const int32_t q = pnt_on({0.0, 0.0, 5.0}, img(pnt({0.0, 0.0, 5.0}), {}, {0.0, 0.0, 5.0}));
    offer({pnt_on({0.1, 0.1, 0.0}, list(many))}, {q}, {1}, 5.0);
    offer({pnt_on({0.1, 0.1, 0.0}, img(sca, {2}, {0.1, 0.1}))}, {q}, {1}, 5.0);
    EXPECT_EQ(sort(2), 1);
    EXPECT_TRUE(trace_holds("VDSTRI", 1));
    store_.close();
    EXPECT_EQ(sort(1), 10);
}

} // namespace
} // namespace qrk::test
