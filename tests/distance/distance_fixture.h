// Fixtures of the distance tests, built in the pile: flat patches, faces with holes and gaps
// in their loops, an envelope of two faces sharing an edge and closed boxes as volumes.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "eval/pile_access.h"
#include "pile/conversion_reads.h"
#include "pile/image_hierarchy.h"
#include "pile/local_topology.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/math/curve_blocks.h"

namespace qrk::test {

using P2 = std::array<double, 2>;
using P3 = std::array<double, 3>;

// Sets the debug level while alive, so that the debug lines are written.
class DebugLevel {
  public:
    explicit DebugLevel(int32_t level) {
        int32_t value = level;
        acinit(&option_, &value);
    }
    DebugLevel(const DebugLevel&) = delete;
    DebugLevel& operator=(const DebugLevel&) = delete;
    ~DebugLevel() {
        int32_t value = 0;
        acinit(&option_, &value);
    }

  private:
    const int32_t option_ = 2;
};

// A face under construction: its support, the map (u, v) -> space, and its loops.
struct FacePlane {
    int32_t eca = 0;
    P3 origin{};
    P3 du{};
    P3 dv{};
    P3 at(const P2& p) const {
        P3 x{};
        for (int e = 0; e < 3; ++e)
            x[e] = origin[e] + p[0] * du[e] + p[1] * dv[e];
        return x;
    }
};

class DistanceTest : public EvalTest {
  protected:
    // The plane patch origin + u du + v dv as an equation.
    int32_t plane_eca(const P3& origin, const P3& du, const P3& dv) {
        const int32_t d = 3, nu = 2, nv = 2;
        std::vector<double> c(origin.begin(), origin.end());
        c.insert(c.end(), du.begin(), du.end());
        c.insert(c.end(), dv.begin(), dv.end());
        c.insert(c.end(), {0.0, 0.0, 0.0});
        int32_t eca = 0, st = 0;
        vwreca(&d, &nu, &nv, c.data(), &eca, &st);
        EXPECT_EQ(st, 0);
        return eca;
    }
    // The CAR (u, v, h + s (u^2 + v^2)) over [-1, 1]^2.
    int32_t paraboloid(double h, double s) {
        std::vector<double> c(27, 0.0);
        const auto put = [&](int i, int j, int e, double v) { c[3 * (i + 3 * j) + e] = v; };
        put(0, 0, 2, h);
        put(1, 0, 0, 1.0);
        put(0, 1, 1, 1.0);
        put(2, 0, 2, s);
        put(0, 2, 2, s);
        return patch(3, 3, 3, c, {-1, 1, -1, 1});
    }
    FacePlane flat() { return plane({0, 0, 0}, {1, 0, 0}, {0, 1, 0}); }
    FacePlane plane(const P3& origin, const P3& du, const P3& dv) {
        return {plane_eca(origin, du, dv), origin, du, dv};
    }
    // The flat CAR S = (u, v, 0) over the box.
    int32_t flat_car(const std::vector<double>& box = {0.0, 1.0, 0.0, 1.0}) {
        return patch(3, 2, 2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0}, box);
    }
    template <std::size_t N>
    int32_t segment(const std::array<double, N>& p, const std::array<double, N>& q) {
        std::vector<double> c(p.begin(), p.end());
        for (std::size_t e = 0; e < N; ++e)
            c.push_back(q[e] - p[e]);
        return equation(static_cast<int32_t>(N), c);
    }
    // A loop through the corners of the face's plane, its edges shared with earlier loops that
    // run through the same two points of space. ends2d, when
    // given, replaces the 2D end of an edge (a gap in the parameter plane).
    int32_t loop(const FacePlane& f, const std::vector<P2>& corners,
                 const std::map<std::size_t, P2>& ends2d = {}) {
        std::vector<int32_t> elements;
        for (std::size_t i = 0; i < corners.size(); ++i) {
            const P2 p = corners[i];
            const P2 q = ends2d.count(i) ? ends2d.at(i) : corners[(i + 1) % corners.size()];
            const P3 a = f.at(p), b = f.at(corners[(i + 1) % corners.size()]);
            if (const auto same = edges_.find({a, b}); same != edges_.end()) {
                elements.insert(elements.end(), {1, same->second, segment<2>(p, q)});
                continue;
            }
            if (const auto shared = edges_.find({b, a}); shared != edges_.end()) {
                elements.insert(elements.end(), {-1, shared->second, segment<2>(q, p)});
                continue;
            }
            const int32_t eq = segment<3>(a, b), code = 11;
            const double lo = 0.0, hi = 1.0;
            int32_t are = 0;
            vlware(&code, &eq, &lo, &hi, &are);
            EXPECT_NE(are, 0);
            edges_[{a, b}] = are;
            elements.insert(elements.end(), {1, are, segment<2>(p, q)});
        }
        const auto n = static_cast<int32_t>(corners.size());
        int32_t frn = 0;
        vlwdom(&n, elements.data(), &frn);
        EXPECT_NE(frn, 0);
        return frn;
    }
    // A face (FAC) of the loops; its local face record in *local.
    int32_t face(const FacePlane& f, const std::vector<int32_t>& loops, int32_t orientation = 1,
                 int32_t* local = nullptr) {
        const int32_t skew = 2, n = static_cast<int32_t>(loops.size());
        int32_t lf = 0, fac = 0, st = 0;
        vlwfac(&skew, &orientation, &f.eca, &n, loops.data(), &lf);
        EXPECT_NE(lf, 0);
        vwrfac(&lf, &fac, &st);
        EXPECT_EQ(st, 0);
        if (local != nullptr)
            *local = lf;
        return fac;
    }
    static std::vector<P2> square(double a, double b, double c, double d) {
        return {{a, c}, {b, c}, {b, d}, {a, d}};
    }
    // The face on the flat patch with the outer square [0, 1]^2 (CCW) and the hole
    // [0.4, 0.6]^2 (CW).
    int32_t holed_face() {
        const FacePlane f = flat();
        const int32_t outer = loop(f, square(0, 1, 0, 1));
        const int32_t hole = loop(f, {{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
        return face(f, {outer, hole});
    }
    // The unit square face whose bottom edge's 2D curve ends at (end, 0).
    int32_t gapped_face(double end) {
        const FacePlane f = flat();
        return face(f, {loop(f, square(0, 1, 0, 1), {{0, P2{end, 0.0}}})});
    }
    int32_t envelope_of(const std::vector<int32_t>& locals, int32_t* local = nullptr) {
        const auto n = static_cast<int32_t>(locals.size());
        int32_t le = 0, env = 0, st = 0;
        vlwenv(&n, locals.data(), &le);
        EXPECT_NE(le, 0);
        vwrenv(&le, &env, &st);
        EXPECT_EQ(st, 0);
        if (local != nullptr)
            *local = le;
        return env;
    }
    // Two faces on [0, 1] x [0, 1] and [1, 2] x [0, 1] sharing the edge x = 1: the ENV, and
    // the two faces' local records in locals.
    int32_t two_face_envelope(std::vector<int32_t>* locals = nullptr, int32_t* shared = nullptr) {
        const FacePlane f = flat();
        std::array<int32_t, 2> lf{};
        std::array<int32_t, 2> fac{};
        fac[0] = face(f, {loop(f, square(0, 1, 0, 1))}, 1, &lf[0]);
        fac[1] = face(f, {loop(f, square(1, 2, 0, 1))}, 1, &lf[1]);
        if (locals != nullptr)
            *locals = {lf[0], lf[1]};
        if (shared != nullptr)
            *shared = edges_.at({P3{1, 0, 0}, P3{1, 1, 0}});
        faces_ = {fac[0], fac[1]};
        return envelope_of({lf[0], lf[1]});
    }
    // The local envelope of the closed box [x0, x0 + 1] x [0, 1]^2, faces outward.
    int32_t cube_envelope(double x0 = 0.0) {
        const P3 o{x0, 0, 0};
        const auto shift = [&](P3 p) { return P3{p[0] + x0, p[1], p[2]}; };
        const std::vector<FacePlane> planes{
            plane(o, {0, 1, 0}, {1, 0, 0}), plane(shift({0, 0, 1}), {1, 0, 0}, {0, 1, 0}),
            plane(o, {1, 0, 0}, {0, 0, 1}), plane(shift({0, 1, 0}), {0, 0, 1}, {1, 0, 0}),
            plane(o, {0, 0, 1}, {0, 1, 0}), plane(shift({1, 0, 0}), {0, 1, 0}, {0, 0, 1})};
        std::vector<int32_t> locals;
        for (const FacePlane& f : planes) {
            int32_t lf = 0;
            face(f, {loop(f, square(0, 1, 0, 1))}, 1, &lf);
            locals.push_back(lf);
        }
        int32_t le = 0;
        envelope_of(locals, &le);
        return le;
    }
    // A solid volume of the local envelopes.
    int32_t volume(const std::vector<int32_t>& envelopes) {
        const int32_t code = 1, n = static_cast<int32_t>(envelopes.size());
        int32_t lv = 0, evl = 0, st = 0;
        vlwvol(&code, &n, envelopes.data(), &lv);
        EXPECT_NE(lv, 0);
        vwrevl(&lv, &evl, &st);
        EXPECT_EQ(st, 0);
        return evl;
    }
    int32_t list(const std::vector<int32_t>& labels) {
        const auto n = static_cast<int32_t>(labels.size());
        int32_t label = 0, st = 0;
        vwrlst(&n, labels.data(), &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    std::vector<int32_t> members(int32_t list_label) {
        int32_t n = 0;
        EXPECT_EQ(pile::read_int(list_label, "NBR_CONST", &n), 0);
        std::vector<int32_t> out(static_cast<std::size_t>(n));
        if (n > 0) {
            EXPECT_EQ(pile::read_constituents(list_label, 1, n, out.data()), 0);
        }
        return out;
    }
    int32_t int_of(int32_t label, const char* key) {
        int32_t value = 0;
        EXPECT_EQ(pile::read_int(label, key, &value), 0) << key;
        return value;
    }
    std::vector<double> point_of(int32_t label) {
        int32_t d = 0, st = 0;
        std::array<double, 3> x{};
        vrdept(&label, &d, x.data(), &st);
        EXPECT_EQ(st, 0);
        return {x.begin(), x.begin() + d};
    }

    // The point of a curve's equation at t.
    std::vector<double> curve_at(int32_t crb, double t) {
        int32_t d = 0, n = 0;
        std::vector<double> block;
        EXPECT_EQ(pile::read_curve_equation(crb, &d, &n, &block), 0);
        std::vector<double> p(static_cast<std::size_t>(d));
        mpocrb(&d, &n, block.data(), &d, &t, p.data());
        return p;
    }
    // The root and ranks of an image's hierarchy.
    std::pair<int32_t, std::vector<int32_t>> hierarchy_of(int32_t image) {
        pile::ImageHierarchy h;
        EXPECT_EQ(pile::read_hierarchy(image, h), pile::HierarchyRead::ok);
        return {h.root, {h.ranks.begin(), h.ranks.begin() + h.levels}};
    }
    static bool same_point(const std::vector<double>& a, const std::vector<double>& b, double tol) {
        if (a.size() != b.size())
            return false;
        for (std::size_t e = 0; e < a.size(); ++e)
            if (!near(a[e], b[e], tol))
                return false;
        return true;
    }

    std::string output() const { return out_.str(); }

    std::map<std::pair<P3, P3>, int32_t> edges_;
    std::array<int32_t, 2> faces_{};
};

} // namespace qrk::test
