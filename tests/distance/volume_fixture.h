// Volumes for the point classification: a box with a cubic cavity, an L-shaped prism and a cube
// whose top face bulges, each planar (COD_GAUCH 1) or general (COD_GAUCH 2).
#pragma once

#include <vector>

#include "distance_fixture.h"

namespace qrk::test {

class VolumeTest : public DistanceTest {
  protected:
    // The local envelope of the box lo + [0, size]^3, the faces' normals outward (orientation 1)
    // or, for a cavity, into the box (orientation -1); top replaces the patch of the face z = top.
    int32_t box_envelope(const P3& lo, double size, int32_t orientation = 1, int32_t top = 0) {
        const auto at = [&](double x, double y, double z) {
            return P3{lo[0] + size * x, lo[1] + size * y, lo[2] + size * z};
        };
        const double s = size;
        std::vector<FacePlane> planes{
            plane(at(0, 0, 0), {0, s, 0}, {s, 0, 0}), plane(at(0, 0, 1), {s, 0, 0}, {0, s, 0}),
            plane(at(0, 0, 0), {s, 0, 0}, {0, 0, s}), plane(at(0, 1, 0), {0, 0, s}, {s, 0, 0}),
            plane(at(0, 0, 0), {0, 0, s}, {0, s, 0}), plane(at(1, 0, 0), {0, s, 0}, {0, 0, s})};
        if (top != 0)
            planes[1].eca = top;
        std::vector<int32_t> locals;
        for (const FacePlane& f : planes) {
            int32_t lf = 0;
            face(f, {loop(f, square(0, 1, 0, 1))}, orientation, &lf);
            locals.push_back(lf);
        }
        int32_t le = 0;
        envelope_of(locals, &le);
        return le;
    }
    // A volume of the local envelopes with the given COD_GAUCH.
    int32_t volume_of(int32_t code, const std::vector<int32_t>& envelopes) {
        const auto n = static_cast<int32_t>(envelopes.size());
        int32_t lv = 0, evl = 0, st = 0;
        vlwvol(&code, &n, envelopes.data(), &lv);
        EXPECT_NE(lv, 0);
        vwrevl(&lv, &evl, &st);
        EXPECT_EQ(st, 0);
        return evl;
    }
    // The unit cube with the cavity [0.4, 0.6]^3.
    int32_t holed_cube(int32_t code) {
        return volume_of(code,
                         {box_envelope({0, 0, 0}, 1.0), box_envelope({0.4, 0.4, 0.4}, 0.2, -1)});
    }
    // The prism of height 1 over [0, 2] x [0, 1] u [0, 1] x [1, 2], its top and bottom faces on
    // [0, 2]^2 of their supports, planar (COD_GAUCH 1) or general.
    int32_t l_prism(int32_t code = 1) {
        const std::vector<P2> l{{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
        std::vector<int32_t> locals;
        int32_t lf = 0;
        const FacePlane bottom = plane({0, 0, 0}, {0, 1, 0}, {1, 0, 0});
        std::vector<P2> swapped;
        for (auto it = l.rbegin(); it != l.rend(); ++it)
            swapped.push_back({(*it)[1], (*it)[0]});
        face(bottom, {loop(bottom, swapped)}, 1, &lf);
        locals.push_back(lf);
        const FacePlane top = plane({0, 0, 1}, {1, 0, 0}, {0, 1, 0});
        face(top, {loop(top, l)}, 1, &lf);
        locals.push_back(lf);
        for (std::size_t i = 0; i < l.size(); ++i) {
            const P2 a = l[i], b = l[(i + 1) % l.size()];
            const FacePlane side = plane({a[0], a[1], 0}, {b[0] - a[0], b[1] - a[1], 0}, {0, 0, 1});
            face(side, {loop(side, square(0, 1, 0, 1))}, 1, &lf);
            locals.push_back(lf);
        }
        int32_t le = 0;
        envelope_of(locals, &le);
        return volume_of(code, {le});
    }
    // The unit cube whose top is z = 1 + xy(1 - x)(1 - y), general.
    int32_t bulging_cube() {
        std::vector<double> c(27, 0.0);
        const auto put = [&](int i, int j, int e, double value) { c[3 * (i + 3 * j) + e] = value; };
        put(1, 0, 0, 1.0);
        put(0, 1, 1, 1.0);
        put(0, 0, 2, 1.0);
        put(1, 1, 2, 1.0);
        put(2, 1, 2, -1.0);
        put(1, 2, 2, -1.0);
        put(2, 2, 2, 1.0);
        const int32_t d = 3, nu = 3, nv = 3;
        int32_t eca = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        return volume_of(2, {box_envelope({0, 0, 0}, 1.0, 1, eca)});
    }
    int32_t point3(const P3& x) {
        const int32_t three = 3;
        int32_t ept = 0, st = 0;
        vwrept(&three, x.data(), &ept, &st);
        EXPECT_EQ(st, 0);
        return ept;
    }
};

} // namespace qrk::test
