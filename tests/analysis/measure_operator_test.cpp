// The length, area and volume operator on database curves, patches, shells and solids against
// their closed forms, with its stored values and its error labels.
#include <array>
#include <cmath>
#include <vector>

#include "analysis/db_faces_fixture.h"
#include "analysis/measure_operator.h"
#include "eval/operator_road_fixture.h"
#include "pile/store.h"
#include "platform/database/errors.h"

namespace qrk::test {
namespace {

// Measures go in as a database label and come back as one: a KTDFLT holding the value, or a label
// whose error code says why there is none. The helpers split these two outcomes.
class MeasureOperator : public OperatorTest {
  protected:
    // The one value of the result, or NaN with the error code in *code.
    static double measured(int32_t label, int32_t* code = nullptr, int32_t options = 0) {
        const int32_t result = wsglav(&label, &options);
        if (code != nullptr)
            *code = wdnerr(&result);
        // NaN equals no expected value, so a failed measure cannot pass an equality check as a
        // plausible number such as 0. A result with more or fewer than one value is treated the
        // same way.
        if (wdntyp(&result) != db::KTDFLT)
            return std::nan("");
        const auto values = read_floats(result);
        return values.size() == 1 ? values[0] : std::nan("");
    }
    static int32_t error_of(int32_t label, int32_t options = 0) {
        int32_t code = 0;
        measured(label, &code, options);
        return code;
    }
};

TEST_F(MeasureOperator, StoredValuesAreReturnedWithoutComputing) {
    const int32_t curve = aggregate({segment({0, 0, 0}, {3, 4, 0})}, {0.0, 1.0});
    const int32_t attr = db::W_FLT_LENGTH;
    const double stored = 12.5;
    // The stored 12.5 differs on purpose from the segment's true length of 5, so getting it back
    // shows that the attribute was read.
    wudatt(&curve, &attr, &stored);
    const int32_t top = pile::top();
    EXPECT_EQ(measured(curve), 12.5);
    // Taken after the curve is built, the pile top must not move: the call leaves nothing behind.
    EXPECT_EQ(pile::top(), top);
}

TEST_F(MeasureOperator, LengthsAndAreasAgainstClosedForms) {
    struct Case {
        const char* name;
        int32_t label;
        double value;
        double tol;
    };
    // (2u, v, 0) limited to (0, 0.5) x (0, 1): the unit square once, not its whole equation.
    const int32_t dim = 3, nu = 2, nv = 2, same = db::W_CST_SAME, one = 1;
    const std::array<double, 12> doubled{0, 0, 0, 2, 0, 0, 0, 1, 0, 0, 0, 0};
    // The equation is wrapped step by step: limits, orientation, a one by one grid, then the
    // aggregate. The limits halve the u range, so the area is 2 * 0.5 * 1 = 1, while the full
    // range would give 2.
    const int32_t eq = wdleq2(&dim, &nu, &nv, doubled.data());
    const std::array<double, 2> half{0.0, 0.5}, whole{0.0, 1.0};
    const int32_t lpa = wdllpa(half.data(), whole.data(), &eq);
    const int32_t opa = wdlopa(&lpa, &same);
    const int32_t grid = wdlmxl(&one, &one, &opa);
    const int32_t lu = floats({0.0, 1.0}), lv = floats({0.0, 1.0});
    const int32_t limited = wdlapa(&grid, &lu, &lv);
    const auto paraboloid = block_faces[0].block();
    // Flat cases are held to 1e-12, those with shells, solids or the paraboloid to about 1e-5, and
    // the empty shell to exactly 0. The cavity's inward faces subtract: 1 - 0.5^3 = 0.875.
    const Case cases[] = {
        {"segment (0,0,0)-(3,4,0)", aggregate({segment({0, 0, 0}, {3, 4, 0})}, {0.0, 1.0}), 5.0,
         1e-12},
        {"unit square patch", one_patch(2, 2, plane_patch.block()), 1.0, 1e-12},
        {"paraboloid patch", one_patch(3, 3, paraboloid), paraboloid_area, 1e-5 * paraboloid_area},
        {"half of (2u, v, 0)", limited, 1.0, 1e-12},
        {"block shell", db_shell_of(block_faces), 8.0 / 3 + paraboloid_area, 1e-5},
        {"block solid", db_solid_of({db_envelope_of(block_faces)}), block_volume, 1e-5},
        {"empty shell", db_shell_of(std::vector<int32_t>{}), 0.0, 0.0},
        {"cube with an inward cavity",
         db_solid_of({db_envelope_of(cube_faces), db_envelope_of(scaled_cube(0.5, 0.25, true))}),
         0.875, 1e-5},
    };
    for (const auto& c : cases) {
        const double v = measured(c.label);
        std::printf("%s: %.17g, error %.3g\n", c.name, v, std::abs(v - c.value));
        EXPECT_TRUE(near(v, c.value, c.tol)) << c.name;
    }
}

TEST_F(MeasureOperator, FacesReachingNegativeParametersAreMeasuredWhole) {
    // z = 0.3 u + 0.4 v over [-0.5, 1] x [0, 1], and the plane face over [-0.5, 0.5]^2.
    const Patch tilted{2, 2, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 1, 0, 0.3}, {2, 0, 1, 0.4}}};
    // The tilted plane stretches areas by sqrt(1 + 0.3^2 + 0.4^2) = sqrt(1.25). Over 1.5 x 1 that
    // is about 1.677; cutting u at 0 would give only 1.118, and the centred face would drop from 1
    // to 0.25.
    const int32_t left = db_patch_face(tilted, {-0.5, 1, 0, 1});
    const int32_t centred = db_patch_face(plane_patch, {-0.5, 0.5, -0.5, 0.5});
    EXPECT_TRUE(near(measured(db_shell_of({left})), 1.5 * std::sqrt(1.25), 1e-9));
    EXPECT_TRUE(near(measured(db_shell_of({centred})), 1.0, 1e-9));
    EXPECT_TRUE(near(measured(db_shell_of({left, centred})), 1.5 * std::sqrt(1.25) + 1.0, 1e-9));
}

TEST_F(MeasureOperator, NullAreaFacesAddNothing) {
    const Patch line{2, 2, {{0, 1, 0, 1}}};
    std::vector<int32_t> faces{db_patch_face(line)};
    // The degenerate face (u, 0, 0) stands in for face 0, the paraboloid, so the loop starts at 1
    // and the expected area is the block shell's without paraboloid_area.
    for (std::size_t k = 1; k < 6; ++k)
        faces.push_back(db_patch_face(block_faces[k]));
    EXPECT_TRUE(near(measured(db_shell_of(faces)), 8.0 / 3, 1e-5));
}

TEST_F(MeasureOperator, ErrorLabels) {
    const int32_t curve = aggregate({segment({0, 0, 0}, {3, 4, 0})}, {0.0, 1.0});
    EXPECT_EQ(error_of(point({1, 2, 3})), 101);
    EXPECT_EQ(error_of(curve, options({{"CHOICE_SUPPORT", 1}})), 1500);
    const int32_t broken = aggregate({segment({0, 0, 0}, {1, 0, 0})}, {0.0, 1.0});
    const int32_t two = 2;
    // An error already on the input is passed on with 10000 added: 2 comes back as 10002.
    wdwerr(&broken, &two);
    EXPECT_EQ(error_of(broken), 10002);
}

TEST_F(MeasureOperator, AWarningIsNoError) {
    const int32_t curve = aggregate({segment({0, 0, 0}, {3, 4, 0})}, {0.0, 1.0});
    const int32_t warning = -11115;
    wdwerr(&curve, &warning);
    // Starting at -1 shows whether the code is really written; 0 means the curve's warning is not
    // carried to the result.
    int32_t code = -1;
    EXPECT_EQ(measured(curve, &code), 5.0);
    EXPECT_EQ(code, 0);
    const int32_t patch = one_patch(2, 2, plane_patch.block());
    wdwerr(&patch, &warning);
    EXPECT_TRUE(near(measured(patch), 1.0, 1e-12));
}

TEST_F(MeasureOperator, NonFiniteMeasuresAndNullArgumentsAreRefused) {
    // Coefficients of 1e300: the measure overflows.
    const std::vector<double> huge{0, 0, 0, 1e300, 0, 0, 0, 1e300, 0, 0, 0, 0};
    const int32_t zero = 0;
    struct Case {
        const char* name;
        int32_t label;
    };
    // The coefficients themselves are finite, but squaring 1e300 already exceeds the range of a
    // double, and the patch's area of 1e600 could not be held at all.
    const Case cases[] = {
        {"curve", aggregate({segment({0, 0, 0}, {1e300, 1e300, 1e300})}, {0.0, 1.0})},
        {"patch", one_patch(2, 2, huge)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(error_of(c.label), 15000) << c.name;
    const int32_t curve = aggregate({segment({0, 0, 0}, {3, 4, 0})}, {0.0, 1.0});
    // A null pointer in either place is answered with an error label of code 101. The other
    // argument is valid each time, so the null alone causes it.
    EXPECT_EQ(wdnerrc(wsglav(nullptr, &zero)), 101);
    EXPECT_EQ(wdnerrc(wsglav(&curve, nullptr)), 101);
}

} // namespace
} // namespace qrk::test
