// The newer modeler's vectors, as far as the pole converter tests parallel directions.
#pragma once

class VyxMathVector {
  public:
    // Relative tolerance of IsParallel: |a x b| <= parallel_tolerance |a| |b|.
    static constexpr double parallel_tolerance = 1e-10;

    VyxMathVector(double x, double y, double z) : x_(x), y_(y), z_(z) {}
    // A zero vector is parallel to every vector.
    bool IsParallel(const VyxMathVector& other) const;

  private:
    double x_, y_, z_;
};
