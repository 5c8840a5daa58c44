// The reversal operator on database aggregate curves, called as a caller would.
#include "eval/reversal_operator.h"

#include "eval/operator_road_fixture.h"
#include "platform/database/fog_connections.h"

namespace qrk::test {
namespace {

// Tests call wacvorien on curve_ and examine the new label through its type, error number,
// parameters, constituents and connections. The intervals have unequal lengths 1 and 2, so a
// mirrored list (0, 2, 3) cannot be mistaken for the original (0, 1, 3).
class Reversal : public OperatorTest {
  protected:
    // (0,0,0)-(1,0,0) over [0, 1] then (1,0,0)-(1,2,0) over [1, 3].
    void SetUp() override {
        OperatorTest::SetUp();
        first_ = segment({0, 0, 0}, {1, 0, 0});
        // Stored reversed while first_ takes the default, so the curve holds both orientations and
        // both ways of switching are exercised.
        second_ = segment({1, 0, 0}, {1, 2, 0}, db::W_CST_REVERS);
        curve_ = aggregate({first_, second_}, {0.0, 1.0, 3.0});
    }
    // An equal first member means that two oriented curves share the same limited curve, not just
    // equal geometry.
    static std::pair<int32_t, int32_t> limited_and_orientation(int32_t ocv) {
        int32_t lcv = 0, orientation = 0;
        wdrocv(&ocv, &lcv, &orientation);
        return {lcv, orientation};
    }
    int32_t first_ = 0, second_ = 0, curve_ = 0;
};

TEST_F(Reversal, MirrorsParametersAndReversesConstituents) {
    const int32_t zero = 0;
    // Zero passes no option set.
    const int32_t reversed = wacvorien(&curve_, &zero);
    ASSERT_EQ(wdntypc(reversed), db::KTDACV);
    EXPECT_EQ(wdnerrc(reversed), 0);
    // A parameter t goes to 0 + 3 - t, so 0, 1, 3 become 3, 2, 0 and are listed in rising order.
    EXPECT_EQ(parameters(reversed), (std::vector<double>{0.0, 2.0, 3.0}));
    const auto parts = constituents(reversed);
    ASSERT_EQ(parts.size(), 2u);
    // The second constituent comes first, on the same limited curve, orientation switched.
    EXPECT_EQ(limited_and_orientation(parts[0]).first, limited_and_orientation(second_).first);
    EXPECT_EQ(limited_and_orientation(parts[0]).second, db::W_CST_SAME);
    EXPECT_EQ(limited_and_orientation(parts[1]).first, limited_and_orientation(first_).first);
    // first_ had the default orientation, so its counterpart, now last, must be the reversed one.
    EXPECT_EQ(limited_and_orientation(parts[1]).second, db::W_CST_REVERS);
    // The input is unchanged.
    EXPECT_EQ(parameters(curve_), (std::vector<double>{0.0, 1.0, 3.0}));
    // Labels are compared, so replacing a constituent of the input by an equal copy would also
    // fail.
    EXPECT_EQ(constituents(curve_), (std::vector<int32_t>{first_, second_}));
}

TEST_F(Reversal, TwiceGivesTheInputsParametersAndOrientations) {
    const int32_t zero = 0;
    const int32_t once = wacvorien(&curve_, &zero);
    const int32_t twice = wacvorien(&once, &zero);
    ASSERT_EQ(wdntypc(twice), db::KTDACV);
    // The second reversal must build a new curve and not hand back the first input.
    EXPECT_NE(twice, curve_);
    EXPECT_EQ(parameters(twice), parameters(curve_));
    const auto parts = constituents(twice);
    ASSERT_EQ(parts.size(), 2u);
    // The oriented curves are new objects too; what they share with the input is the limited curve
    // and the orientation, checked next.
    EXPECT_NE(parts[0], first_);
    EXPECT_EQ(limited_and_orientation(parts[0]), limited_and_orientation(first_));
    EXPECT_EQ(limited_and_orientation(parts[1]), limited_and_orientation(second_));
}

TEST_F(Reversal, CarriesAConnectedPointToTheMirroredParameter) {
    // A point connected to the curve at parameter 1 of (0, 3).
    const int32_t element = point({1.0, 0.0, 0.0});
    // A point with one coordinate is a parameter value on the curve that supports it.
    const int32_t image = point({1.0});
    const int32_t connection = wdwparco(&element, &image, &curve_);
    ASSERT_EQ(wdntypc(connection), db::KTDCNX);
    const int32_t zero = 0;
    const int32_t reversed = wacvorien(&curve_, &zero);
    ASSERT_EQ(wdnerrc(reversed), 0);
    // The old connection stands in the element's place and the reversed curve in the support's.
    const int32_t images = wdncnxeq(&connection, &reversed);
    ASSERT_EQ(wdnsizc(images), 1);
    // 0 + 3 - 1 = 2.
    EXPECT_EQ(coordinates(wdnlisc(images, 1)), (std::vector<double>{2.0}));
}

// Here the curve is the element, so its image has to be reversed with it while the support stays
// as it is.
TEST_F(Reversal, CarriesAConnectionOfTheCurveAsElement) {
    // The curve lies on a support through an image curve over (0, 1, 3).
    const int32_t support = aggregate({segment({0, 0, 0}, {0, 0, 1})}, {0.0, 3.0});
    const int32_t image =
        aggregate({segment({0, 0, 0}, {1, 0, 0}), segment({1, 0, 0}, {3, 0, 0})}, {0.0, 1.0, 3.0});
    const int32_t connection = wdwparco(&curve_, &image, &support);
    ASSERT_EQ(wdntypc(connection), db::KTDCNX);
    const int32_t zero = 0;
    const int32_t reversed = wacvorien(&curve_, &zero);
    ASSERT_EQ(wdnerrc(reversed), 0);
    const int32_t images = wdncnxeq(&reversed, &connection);
    ASSERT_EQ(wdnsizc(images), 1);
    EXPECT_EQ(parameters(wdnlisc(images, 1)), (std::vector<double>{0.0, 2.0, 3.0}));
}

// Two connections join the same point and curve. Both images must be carried over without repeats
// and in their order: 3 - 1 = 2 and 3 - 2.5 = 0.5.
TEST_F(Reversal, CarriesEveryImageOfAPointLinkedTwiceOnce) {
    const int32_t element = point({1.0, 0.0, 0.0});
    const std::array<int32_t, 2> at{point({1.0}), point({2.5})};
    for (const int32_t image : at)
        ASSERT_EQ(wdntypc(wdwparco(&element, &image, &curve_)), db::KTDCNX);
    const int32_t zero = 0;
    const int32_t reversed = wacvorien(&curve_, &zero);
    ASSERT_EQ(wdnerrc(reversed), 0);
    const int32_t images = wdncnxeq(&element, &reversed);
    ASSERT_EQ(wdnsizc(images), 2);
    EXPECT_EQ(coordinates(wdnlisc(images, 1)), (std::vector<double>{2.0}));
    EXPECT_EQ(coordinates(wdnlisc(images, 2)), (std::vector<double>{0.5}));
}

TEST_F(Reversal, CopiesCodesAndWarnsOfShapeDataLeftBehind) {
    const int32_t closed = db::W_CST_OPENED;
    int32_t attr = db::W_COD_CLOSTR;
    wuiatt(&curve_, &attr, &closed);
    const double length = 3.0;
    attr = db::W_FLT_LENGTH;
    wudatt(&curve_, &attr, &length);
    const int32_t zero = 0;
    int32_t reversed = wacvorien(&curve_, &zero);
    int32_t value = 0;
    wriattc(reversed, db::W_COD_CLOSTR, &value);
    EXPECT_EQ(value, db::W_CST_OPENED);
    double read = 0.0;
    wrdattc(reversed, db::W_FLT_LENGTH, &read);
    // Reversal leaves the length alone, so the value is carried over unchanged.
    EXPECT_EQ(read, 3.0);
    EXPECT_EQ(wdnerrc(reversed), 0);

    const int32_t shape = db::W_CST_LINE;
    attr = db::W_COD_SHAPE;
    wuiatt(&curve_, &attr, &shape);
    // Reversed again because the shape attribute was added after the first call.
    reversed = wacvorien(&curve_, &zero);
    ASSERT_EQ(wdntypc(reversed), db::KTDACV);
    // A negative number comes with a usable curve, as a warning; the refusals in the next test
    // give positive numbers.
    EXPECT_EQ(wdnerrc(reversed), -12022);
}

TEST_F(Reversal, RefusesWrongArguments) {
    const int32_t zero = 0;
    // A single oriented curve, not an aggregate.
    const int32_t segment_label = first_;
    EXPECT_EQ(wdnerrc(wacvorien(&segment_label, &zero)), 101);
    const int32_t set = options({{"IMAGE", 1}});
    EXPECT_EQ(wdnerrc(wacvorien(&curve_, &set)), 1500);
}

} // namespace
} // namespace qrk::test
