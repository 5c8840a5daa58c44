// Comparison with a closed form that prints the ratio of error to tolerance on failure.
#pragma once

#include <gtest/gtest.h>

#include <cmath>

namespace qrk::test {

inline ::testing::AssertionResult close_to(double value, double expected, double tol) {
    const double error = std::fabs(value - expected);
    if (error <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << value << " vs " << expected << ": error/tolerance = " << error / tol;
}

} // namespace qrk::test
