// The newer modeler's vectors.
#include "platform/modeler/math_vector.h"

#include <cmath>

// |a x b| = |a| |b| sin, so the test bounds the sine of the angle: opposite directions pass as
// well, and a zero vector passes as 0 <= 0.
bool VyxMathVector::IsParallel(const VyxMathVector& other) const {
    const double cx = y_ * other.z_ - z_ * other.y_;
    const double cy = z_ * other.x_ - x_ * other.z_;
    const double cz = x_ * other.y_ - y_ * other.x_;
    const double cross = std::sqrt(cx * cx + cy * cy + cz * cz);
    const double a = std::sqrt(x_ * x_ + y_ * y_ + z_ * z_);
    const double b = std::sqrt(other.x_ * other.x_ + other.y_ * other.y_ + other.z_ * other.z_);
    return cross <= parallel_tolerance * a * b;
}
