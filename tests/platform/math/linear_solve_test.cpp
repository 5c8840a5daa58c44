// Dense solves and the symmetric eigen-decomposition against closed forms.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

#include "platform/database/messages.h"
#include "platform/math/linear_solve.h"

namespace {

::testing::AssertionResult near(double value, double expected, double tol) {
    // The tolerance is absolute. A NaN in value makes error NaN, the comparison below is then
    // false, and the check fails instead of passing silently.
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    // The message gives the miss in units of the tolerance, so 3 means three times too far off and
    // a large number points to a real error rather than rounding.
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

// Searches the whole message trace for a name and status pair. An entry left by an earlier call
// matches as well, so a test that must prove its own call reported has to clear the trace first.
bool reported(const char* name, int32_t status) {
    for (const auto& r : qrk::db::message_trace())
        if (r.name == name && r.status == status)
            return true;
    return false;
}

// Solves with every size equal to n; the result replaces b when in_place.
int32_t solve(int32_t n, int32_t nrhs, const std::vector<double>& a, std::vector<double>& b,
              double threshold, std::vector<double>& x) {
    // Room for an n by n matrix and nrhs columns of length n: for n = 3 and nrhs = 1 that is 12
    // doubles, the size the in-place call below allocates by hand.
    std::vector<double> work(static_cast<std::size_t>(n) * (n + nrhs));
    // No test expects -9, so a call that left the status unset would fail the comparison that
    // follows.
    int32_t status = -9;
    // Every entry of x starts at -7, which lets a caller tell a refused solve, where x keeps these
    // marks, from one that wrote a result.
    x.assign(b.size(), -7.0);
    mrslwd(&n, &n, &nrhs, a.data(), b.data(), &threshold, work.data(), x.data(), &status);
    return status;
}

// Builds b from a known solution, solves once into a separate x and once into b itself, and
// expects the same solution both times. The check that the inputs are unchanged has to come before
// the second solve, because that one overwrites b.
TEST(Mrslwd, ThreeByThreeNeedsPivotingAndLeavesInputs) {
    // A zero first pivot forces a row exchange.
    const std::vector<double> a = {0, 1, 2, 2, 1, -1, 1, 1, 3}; // by columns
    // With this solution the product formed below is b = (-1, 2, 13); the first entry is 0*1 +
    // 2*(-2) + 1*3 = -1.
    const double x0[3] = {1, -2, 3};
    std::vector<double> b(3, 0.0);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            b[i] += a[i + 3 * j] * x0[j];
    // Taken before the solve and compared exactly afterwards, so even a rounding-sized change to
    // the matrix or the right-hand side is caught.
    const std::vector<double> a_copy = a, b_copy = b;
    std::vector<double> x;
    ASSERT_EQ(solve(3, 1, a, b, 1e-18, x), 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(x[i], x0[i], 1e-14)) << i;
    EXPECT_EQ(a, a_copy);
    EXPECT_EQ(b, b_copy);
    // X may be B.
    const int32_t n = 3, one = 1;
    const double threshold = 1e-18;
    std::vector<double> work(12);
    int32_t status = -9;
    // b is passed both as the right-hand side and as the result. The routine therefore has to take
    // what it needs from b before it writes the solution there.
    mrslwd(&n, &n, &one, a.data(), b.data(), &threshold, work.data(), b.data(), &status);
    ASSERT_EQ(status, 0);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(near(b[i], x0[i], 1e-14)) << i;
}

// The same system is solved under two thresholds on either side of its smallest pivot, 1e-11.
// Under 1e-10 the pivot is refused with status 1, and under 1e-12 it is accepted and gives x[0] =
// 2e-11 / 1e-11 = 2.
TEST(Mrslwd, PivotThresholdIsAbsolute) {
    const std::vector<double> a = {1e-11, 0, 0, 0, 1, 0, 0, 0, 1};
    std::vector<double> b = {2e-11, 3, 4}, x;
    EXPECT_EQ(solve(3, 1, a, b, 1e-10, x), 1);
    // A refused solve has to leave the result alone, so all three marks set by the helper must
    // still be there.
    EXPECT_EQ(x, std::vector<double>(3, -7.0)); // not written
    EXPECT_TRUE(reported("MRSLWD", 1));
    ASSERT_EQ(solve(3, 1, a, b, 1e-12, x), 0);
    EXPECT_TRUE(near(x[0], 2.0, 1e-12));
    EXPECT_TRUE(near(x[1], 3.0, 1e-15));
    EXPECT_TRUE(near(x[2], 4.0, 1e-15));
}

TEST(Mrslwd, LargeTridiagonalWithTwoRightHandSidesAndLeadingSize) {
    // (-1, 2, -1) of order 30, held with leading size 33: no size cap, no fixed array.
    const int32_t n = 30, ld = 33, nrhs = 2;
    // Rows 30 to 32 of each column keep the value 99. A routine that stepped by n instead of ld,
    // or ran past row n, would pick these up and miss the solution.
    std::vector<double> a(static_cast<std::size_t>(ld) * n, 99.0);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            a[i + ld * j] = i == j ? 2.0 : (std::abs(i - j) == 1 ? -1.0 : 0.0);
    // Two unrelated columns, so that mixing up the right-hand sides shows. The second is 1 at i =
    // 0 and 2 at i = 10; dividing by 100.0 keeps the quotient from being an integer division.
    auto solution = [](int i, int k) { return k == 0 ? std::sin(0.3 * i) : 1.0 + i * i / 100.0; };
    // The right-hand sides use the same leading size as the matrix: column k starts at 33 * k, and
    // the result x is read back with that step too.
    std::vector<double> b(static_cast<std::size_t>(ld) * nrhs, 0.0);
    for (int k = 0; k < nrhs; ++k)
        for (int i = 0; i < n; ++i)
            for (int j = 0; j < n; ++j)
                b[i + ld * k] += a[i + ld * j] * solution(j, k);
    // The work array is sized by n and not by ld, here 30 * 32 = 960 doubles.
    std::vector<double> work(static_cast<std::size_t>(n) * (n + nrhs));
    std::vector<double> x(b.size(), 0.0);
    const double threshold = 1e-15;
    int32_t status = -9;
    mrslwd(&n, &ld, &nrhs, a.data(), b.data(), &threshold, work.data(), x.data(), &status);
    ASSERT_EQ(status, 0);
    // Condition number about 4 n^2 / pi^2: 1e-12 leaves room for it.
    for (int k = 0; k < nrhs; ++k)
        for (int i = 0; i < n; ++i)
            EXPECT_TRUE(near(x[i + ld * k], solution(i, k), 1e-12)) << i << "," << k;
}

// Each case breaks one argument and expects status 2 with x[0] still at 5. The arrays are sized
// for n = 2 and one right-hand side, which needs 2 * 3 = 6 of the 8 work entries.
TEST(Mrslwd, BadArgumentsGiveTwo) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int32_t n, ld, nrhs;
        double threshold, entry;
    };
    // In order: no unknowns, a leading size below n, no right-hand side, a negative threshold, a
    // NaN threshold and a NaN in the matrix. NaN needs its own cases because a plain test for a
    // negative value is false for it.
    const Case cases[] = {
        {0, 2, 1, 0.0, 1.0},  {2, 1, 1, 0.0, 1.0}, {2, 2, 0, 0.0, 1.0},
        {2, 2, 1, -1.0, 1.0}, {2, 2, 1, nan, 1.0}, {2, 2, 1, 0.0, nan},
    };
    for (const Case& c : cases) {
        const double a[4] = {c.entry, 0, 0, 1}, b[2] = {1, 1};
        double work[8], x[2] = {5, 5};
        int32_t status = -9;
        mrslwd(&c.n, &c.ld, &c.nrhs, a, b, &c.threshold, work, x, &status);
        EXPECT_EQ(status, 2) << c.n << " " << c.ld << " " << c.nrhs << " " << c.threshold;
        EXPECT_EQ(x[0], 5.0);
    }
}

// Result of one 3 by 3 decomposition. Vector k lies in vectors[3 * k] to vectors[3 * k + 2] and
// belongs to values[k].
struct Eigen3 {
    double values[3];
    double vectors[9];
    int32_t status;
};

// The matrix is taken by value because vpvpsy receives a writable pointer to it; the caller's case
// data stays as it was whatever happens to the copy.
Eigen3 eigen3(std::vector<double> a) {
    Eigen3 r{};
    const int32_t n = 3;
    const double tol = 1e-9;
    double w1[3], w2[3];
    vpvpsy(a.data(), &n, &n, &tol, r.values, r.vectors, w1, w2, &r.status);
    return r;
}

// Compares values in decreasing order and vectors component by component, sign included. In every
// expected vector the first nonzero component is positive, for example (h, -h, 0) and not (-h, h,
// 0).
TEST(Vpvpsy, ClosedFormsWithTheSignRule) {
    const double h = std::sqrt(0.5);
    struct Case {
        std::vector<double> a; // only the lower triangle is meaningful
        double values[3];
        double vectors[9];
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {
        // Upper triangle NaN: it must not be read.
        {{2, 1, 0, nan, 2, 0, nan, nan, 5}, {5, 3, 1}, {0, 0, 1, h, h, 0, h, -h, 0}},
        {{2, 0, -2, 0, 2, 0, -2, 0, 2}, {4, 2, 0}, {h, 0, -h, 0, 1, 0, h, 0, h}},
    };
    for (const Case& c : cases) {
        const Eigen3 r = eigen3(c.a);
        ASSERT_EQ(r.status, 0);
        for (int k = 0; k < 3; ++k) {
            // The values are held to 1e-13 but the vectors only to 1e-9, the tolerance eigen3
            // passes on. For a symmetric matrix the error of an eigenvalue is of second order in
            // the error of its vector, so it is far smaller.
            EXPECT_TRUE(near(r.values[k], c.values[k], 1e-13)) << k;
            for (int i = 0; i < 3; ++i)
                EXPECT_TRUE(near(r.vectors[i + 3 * k], c.vectors[i + 3 * k], 1e-9))
                    << "vector " << k << " component " << i;
        }
    }
}

// The first part takes a diagonal matrix in a larger leading size and wants exact results. The
// second has no closed form, so it checks the properties that define a decomposition.
TEST(Vpvpsy, DiagonalComesBackSortedAndGeneralMatrixIsDecomposed) {
    {
        const int32_t n = 4, ld = 5;
        std::vector<double> a(20, 0.0);
        const double diagonal[4] = {1, 4, -2, 3};
        for (int i = 0; i < 4; ++i)
            a[i + ld * i] = diagonal[i];
        const double tol = 1e-9;
        double values[4], vectors[20], w1[4], w2[4];
        int32_t status = -9;
        vpvpsy(a.data(), &n, &ld, &tol, values, vectors, w1, w2, &status);
        ASSERT_EQ(status, 0);
        const double expected[4] = {4, 3, 1, -2};
        // axis[k] is the place of expected[k] on the diagonal: 4 stands at index 1, 3 at 3, 1 at 0
        // and -2 at 2. The order goes by signed value, so -2 comes after 1 despite its larger
        // size.
        const int axis[4] = {1, 3, 0, 2};
        for (int k = 0; k < 4; ++k) {
            // Exact comparison is fair here because the off-diagonal entries are zero: nothing has
            // to be rotated, and the values and unit vectors only change places.
            EXPECT_EQ(values[k], expected[k]);
            for (int i = 0; i < 4; ++i)
                EXPECT_EQ(vectors[i + ld * k], i == axis[k] ? 1.0 : 0.0) << k << "," << i;
        }
    }
    // A full 7 x 7 matrix: A v = lambda v, orthonormal columns, decreasing values.
    const int32_t n = 7;
    // The residual below needs the original matrix, and a goes to vpvpsy through a writable
    // pointer, so a second copy is filled alongside. The formula gives the same entry for (i, j)
    // and (j, i), which makes the matrix symmetric.
    std::vector<double> a(49), copy(49);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i)
            copy[i + n * j] = a[i + n * j] =
                std::cos(1.0 + i + j + 0.37 * i * j) + (i == j ? i : 0);
    const double tol = 1e-12;
    std::vector<double> values(n), vectors(49), w1(n), w2(n);
    int32_t status = -9;
    vpvpsy(a.data(), &n, &n, &tol, values.data(), vectors.data(), w1.data(), w2.data(), &status);
    ASSERT_EQ(status, 0);
    for (int k = 0; k < n; ++k) {
        if (k > 0) {
            EXPECT_GE(values[k - 1], values[k]);
        }
        for (int i = 0; i < n; ++i) {
            double av = 0.0;
            for (int j = 0; j < n; ++j)
                av += copy[i + n * j] * vectors[j + n * k];
            EXPECT_TRUE(near(av, values[k] * vectors[i + n * k], 1e-11)) << k << "," << i;
        }
        // The dot product is symmetric, so l up to k covers each pair of columns once; l equal to
        // k checks the unit length.
        for (int l = 0; l <= k; ++l) {
            double dot = 0.0;
            for (int i = 0; i < n; ++i)
                dot += vectors[i + n * k] * vectors[i + n * l];
            EXPECT_TRUE(near(dot, k == l ? 1.0 : 0.0, 1e-13)) << k << "," << l;
        }
    }
}

// Every step of the rotations scales with the matrix, so a power of two far beyond the range of
// the squares gives the same vectors and the values scaled, for sizes 3 (the unrolled path) and 5.
TEST(Vpvpsy, APowerOfTwoScalesTheValuesAndKeepsTheVectorsBitForBit) {
    // A fixed seed makes the draws repeat from run to run, so a failing trial can be reproduced.
    std::mt19937 engine(11);
    std::uniform_real_distribution<double> draw(-1.0, 1.0);
    for (const int32_t n : {3, 5})
        for (int trial = 0; trial < 20; ++trial) {
            std::vector<double> a(static_cast<std::size_t>(n * n));
            for (int j = 0; j < n; ++j)
                for (int i = j; i < n; ++i)
                    a[static_cast<std::size_t>(i + n * j)] =
                        a[static_cast<std::size_t>(j + n * i)] = draw(engine);
            // Decomposes the matrix times 2^power and scales the values back by 2^-power. Such
            // scaling changes only the exponent while numbers stay in the normal range, so a
            // difference in the results comes from the decomposition and not from the scaling.
            const auto decompose = [&](int power) {
                std::vector<double> m(a.size()), values(static_cast<std::size_t>(n)),
                    vectors(a.size()), w1(values.size()), w2(values.size());
                for (std::size_t k = 0; k < a.size(); ++k)
                    m[k] = std::ldexp(a[k], power);
                const double tol = 1e-9;
                int32_t status = -9;
                vpvpsy(m.data(), &n, &n, &tol, values.data(), vectors.data(), w1.data(), w2.data(),
                       &status);
                // EXPECT and not ASSERT, because a fatal assertion returns without a value and
                // cannot be used in a lambda that returns one.
                EXPECT_EQ(status, 0);
                for (double& v : values)
                    v = std::ldexp(v, -power);
                return std::pair{values, vectors};
            };
            const auto unit = decompose(0);
            // For entries near 1 the squares reach about 2^960 at power 480, still within the
            // range of a double, but 2^1800 at 900, far past its limit near 2^1024. The negative
            // powers press on the small end in the same way.
            for (const int power : {-900, -480, 480, 900}) {
                const auto scaled = decompose(power);
                EXPECT_EQ(scaled.first, unit.first) << n << " " << power;
                EXPECT_EQ(scaled.second, unit.second) << n << " " << power;
            }
        }
}

TEST(Vpvpsy, BadArgumentsGiveOne) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        int32_t n, ld;
        double tol, entry;
    };
    // In order: size 0, size 22, a leading size below n, a negative tolerance, a NaN tolerance and
    // a NaN entry. The buffers below are large enough for size 22, so that case stays within them.
    const Case cases[] = {{0, 1, 1e-9, 1}, {22, 22, 1e-9, 1}, {2, 1, 1e-9, 1},
                          {2, 2, -1, 1},   {2, 2, nan, 1},    {2, 2, 1e-9, nan}};
    for (const Case& c : cases) {
        std::vector<double> a(22 * 22, 0.0);
        // a[1] is row 1 of column 0, in the lower triangle, so it belongs to the part of the
        // matrix that counts.
        a[1] = c.entry;
        std::vector<double> values(22), vectors(22 * 22), w1(22), w2(22);
        int32_t status = -9;
        vpvpsy(a.data(), &c.n, &c.ld, &c.tol, values.data(), vectors.data(), w1.data(), w2.data(),
               &status);
        EXPECT_EQ(status, 1) << c.n << " " << c.ld << " " << c.tol;
    }
    EXPECT_TRUE(reported("VPVPSY", 1));
}

// The 3 x 3 path of the searches against vpvpsy itself, bit for bit: random matrices over many
// scales, normal matrices of nearly dependent columns (a contact of rank 2), and repeated
// eigenvalues turned by a rotation.
TEST(SymmetricEigen3, GivesVpvpsysBitsOnRandomNearlySingularAndRepeatedMatrices) {
    std::mt19937 engine(7);
    std::uniform_real_distribution<double> draw(-1.0, 1.0);
    using M = std::array<double, 9>;
    // Draws the lower triangle and mirrors it, so both halves hold identical numbers.
    const auto symmetric = [&](double scale) {
        M a{};
        for (int j = 0; j < 3; ++j)
            for (int i = j; i < 3; ++i)
                a[i + 3 * j] = a[j + 3 * i] = scale * draw(engine);
        return a;
    };
    // J^T J of the columns a, b and a + eps b + eps c.
    const auto nearly_singular = [&](double eps) {
        // j[k] holds column k of J, so each entry of the product is the dot product of two of
        // these rows. With eps = 0 the third column equals the first and the rank is 2 at most.
        double j[3][3];
        for (int e = 0; e < 3; ++e) {
            j[0][e] = draw(engine);
            j[1][e] = draw(engine);
        }
        for (int e = 0; e < 3; ++e)
            j[2][e] = j[0][e] + eps * j[1][e] + eps * draw(engine);
        M a{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int e = 0; e < 3; ++e)
                    a[r + 3 * c] += j[r][e] * j[c][e];
        return a;
    };
    // Q diag(d) Q^T for a rotation Q by the angles x, y about two axes.
    const auto turned = [](std::array<double, 3> d, double x, double y) {
        const double cx = std::cos(x), sx = std::sin(x), cy = std::cos(y), sy = std::sin(y);
        // Stored by columns: (cy, sx sy, -cx sy), (0, cx, sx) and (sy, -sx cy, cx cy), each of
        // unit length and at right angles to the others. Column k is the eigenvector of d[k].
        const double q[9] = {cy, sx * sy, -cx * sy, 0, cx, sx, sy, -sx * cy, cx * cy};
        M a{};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c)
                for (int k = 0; k < 3; ++k)
                    a[r + 3 * c] += q[r + 3 * k] * d[static_cast<std::size_t>(k)] * q[c + 3 * k];
        return a;
    };
    // Three exact matrices come first: all zero, twice the identity, and a diagonal with a zero
    // and a negative value.
    std::vector<M> cases{M{}, M{2, 0, 0, 0, 2, 0, 0, 0, 2}, M{1, 0, 0, 0, 0, 0, 0, 0, -3}};
    // k % 17 - 8 runs from -8 to 8, so the scales go from 1e-8 to 1e8 and each is drawn at least
    // eleven times in 200 matrices.
    for (int k = 0; k < 200; ++k)
        cases.push_back(symmetric(std::pow(10.0, k % 17 - 8)));
    for (const double eps : {1e-3, 1e-8, 1e-12, 1e-16, 0.0})
        for (int k = 0; k < 20; ++k)
            cases.push_back(nearly_singular(eps));
    for (const auto& d : {std::array<double, 3>{1, 1, 2},
                          {2, 1, 1},
                          {5, 5, 5},
                          {1, 1, 0},
                          {0, 0, 1},
                          {1, 1 + 1e-12, 3},
                          {-1, -1, 4}})
        for (const double x : {0.0, 0.3, 1.1, 2.9})
            cases.push_back(turned(d, x, 0.7 * x + 0.2));
    for (const M& a : cases) {
        M copy = a, vectors{}, fast_vectors{};
        std::array<double, 3> values{}, fast_values{}, w1{}, w2{};
        const int32_t n = 3;
        const double tol = 1e-9;
        int32_t status = -9;
        vpvpsy(copy.data(), &n, &n, &tol, values.data(), vectors.data(), w1.data(), w2.data(),
               &status);
        // The fast path must agree with vpvpsy on the status as well; the next line then requires
        // that shared status to be 0 before the numbers are compared.
        ASSERT_EQ(qrk::math::symmetric_eigen3(a, tol, &fast_values, &fast_vectors), status);
        ASSERT_EQ(status, 0);
        EXPECT_EQ(fast_values, values);
        EXPECT_EQ(fast_vectors, vectors);
    }
    // Other calls in the same process may have left a VPVPSY entry with status 1. Clearing the
    // trace ensures the match below comes from the call to symmetric_eigen3, which reports under
    // the name of vpvpsy.
    qrk::db::clear_message_trace();
    std::array<double, 3> values{};
    M vectors{};
    const M bad{1, 0, std::numeric_limits<double>::infinity(), 0, 1, 0, 0, 0, 1};
    EXPECT_EQ(qrk::math::symmetric_eigen3(bad, 1e-9, &values, &vectors), 1);
    EXPECT_TRUE(reported("VPVPSY", 1));
}

} // namespace
