// Trimmed grid topologies of planar grids (i - 1 + u, j - 1 + v, 0) with loops given oriented,
// and readers of the faces, frontiers and edge codes of the result.
#pragma once

#include <cmath>
#include <map>
#include <vector>

#include "loop_fixture.h"
#include "pile/store.h"

namespace qrk::test {

class TrimmedTest : public LoopTest {
  protected:
    struct Trim {
        int32_t envelope = 0, result = 0, detail = -1, status = -1;
        int32_t top = 0; // the pile's top just before the trimmed topology ran
        std::vector<int32_t> patches, marks;
    };

    static std::vector<int32_t> squares(int32_t nu, int32_t nv) {
        std::vector<int32_t> out;
        for (int32_t j = 1; j <= nv; ++j)
            for (int32_t i = 1; i <= nu; ++i)
                out.push_back(square(i, j));
        return out;
    }

    // vcompl on the untrimmed envelope of the given patches, with marks 7, 8, 9 ..., the grid
    // topology and the trimmed one made with the same orientation flag.
    static Trim trim(int32_t nu, int32_t nv, const std::vector<std::vector<Piece>>& loops,
                     double tolerance = 1e-6, double space = 1e-8,
                     std::vector<int32_t> patches = {}, int32_t orientation = 1) {
        Trim t;
        t.patches = patches.empty() ? squares(nu, nv) : patches;
        const Built b = grid(nu, nv, t.patches, orientation);
        EXPECT_EQ(b.status, 0);
        t.envelope = b.envelope;
        std::vector<int32_t> counts, pieces;
        for (const auto& loop : loops) {
            counts.push_back(static_cast<int32_t>(loop.size()));
            const std::vector<int32_t> rows = table(loop);
            pieces.insert(pieces.end(), rows.begin(), rows.end());
        }
        for (int32_t k = 0; k < nu * nv; ++k)
            t.marks.push_back(7 + k);
        const int32_t nl = static_cast<int32_t>(loops.size());
        t.top = pile::top();
        vcompl(&space, &tolerance, &orientation, &nu, &nv, t.patches.data(), &t.envelope, &nl,
               counts.data(), pieces.data(), t.marks.data(), &t.result, &t.detail, &t.status);
        return t;
    }

    // The nu x nv grid surface of the planar squares, or of the patch equations given (U
    // fastest).
    struct Surface {
        int32_t sca = 0, lca = 0;
    };
    static Surface surface(int32_t nu, const std::vector<int32_t>& equations = {}, int32_t nv = 1) {
        std::vector<int32_t> cars;
        const std::vector<int32_t> ecas = equations.empty() ? squares(nu, nv) : equations;
        for (const int32_t eca : ecas) {
            const double lo = 0.0, hi = 1.0;
            int32_t cal = 0, car = 0, st = 0;
            vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
            vwrcar(&cal, &car, &st);
            cars.push_back(car);
        }
        std::vector<double> us, vs;
        for (int32_t i = 0; i <= nu; ++i)
            us.push_back(i);
        for (int32_t j = 0; j <= nv; ++j)
            vs.push_back(j);
        Surface s;
        int32_t lu = 0, lv = 0, st = 0;
        const int32_t nus = nu + 1, nvs = nv + 1, n = nu * nv;
        vwrlpr(&nus, us.data(), &lu, &st);
        vwrlpr(&nvs, vs.data(), &lv, &st);
        vwrlca(&n, cars.data(), &s.lca, &st);
        vwrsca(&lu, &lv, &s.lca, &s.sca, &st);
        EXPECT_EQ(st, 0);
        return s;
    }
    // A pile face on support whose frontier curves stand on local edges with one-level images
    // of rank (row - 1) nu + column, or of the rank given.
    static int32_t face(int32_t support, const std::vector<Piece>& pieces, int32_t nu,
                        int32_t forced_rank = 0, int32_t orientation = 1) {
        std::vector<int32_t> elements;
        for (const Piece& p : pieces) {
            const int32_t code = 23, one = 1;
            const double lo = 0.0, hi = 1.0;
            int32_t edge = 0, cbl = 0, crb = 0, hnl = 0, img = 0, st = 0;
            vlware(&code, &p.space, &lo, &hi, &edge);
            vwrcbl(&p.space, &lo, &hi, &cbl, &st);
            vwrcrb(&cbl, &crb, &st);
            vwrint(&crb, "IDEN_ASSO", &edge, &st, 9);
            EXPECT_EQ(st, 0);
            const int32_t rank = forced_rank > 0 ? forced_rank : (p.row - 1) * nu + p.column;
            vwrhnl(&support, &one, &rank, &hnl, &st);
            vwrimg(&hnl, &p.plane, &img, &st);
            vwrint(&crb, "IDEN_IMA1", &img, &st, 9);
            EXPECT_EQ(st, 0);
            elements.insert(elements.end(), {p.sign, crb, p.plane});
        }
        const int32_t n = static_cast<int32_t>(pieces.size()), skew = 2, one = 1;
        int32_t frontier = 0, local = 0, label = 0, st = 0;
        vlwdom(&n, elements.data(), &frontier);
        vlwfac(&skew, &orientation, &support, &one, &frontier, &local);
        vwrfac(&local, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    // The frontiers of a face, each as its elements.
    static std::vector<std::vector<Element>> frontiers(int32_t face) {
        std::vector<std::vector<Element>> out;
        for (const int32_t frontier : constituents(face)) {
            std::vector<Element> elements;
            int32_t n = 0;
            vlrdo1(&frontier, &n);
            for (int32_t k = 1; k <= n; ++k) {
                Element e{};
                vlrdo2(&frontier, &k, &e.sign, &e.edge, &e.line);
                elements.push_back(e);
            }
            out.push_back(elements);
        }
        return out;
    }

    // The cell (1-based, grid order) of each face of an envelope, by its support.
    static std::vector<int32_t> face_cells(const Trim& t) {
        std::vector<int32_t> out;
        for (const int32_t face : constituents(t.result)) {
            int32_t support = 0, st = 0;
            vrdint(&face, "IDEN_EQUA", &support, &st, 9);
            for (std::size_t k = 0; k < t.patches.size(); ++k)
                if (t.patches[k] == support)
                    out.push_back(static_cast<int32_t>(k) + 1);
        }
        return out;
    }

    // How many frontier elements of an envelope use each edge.
    static std::map<int32_t, int32_t> edge_uses(int32_t envelope) {
        std::map<int32_t, int32_t> out;
        for (const int32_t face : constituents(envelope))
            for (const auto& frontier : frontiers(face))
                for (const Element& e : frontier)
                    ++out[e.edge];
        return out;
    }

    // The point of an element's 2D curve at a fraction of its edge's interval.
    static Vec2 element_point(const Element& e, double f) {
        int32_t c = 0, equation = 0, d = 0, n = 0, st = 0;
        double lo = 0, hi = 0;
        vlrar1(&e.edge, &c, &equation, &lo, &hi);
        std::vector<double> k(42);
        vrdecb(&e.line, &d, &n, k.data(), &st);
        const double s = lo + (hi - lo) * f;
        Vec2 p{0, 0};
        double power = 1.0;
        for (int32_t i = 0; i < n; ++i, power *= s) {
            p[0] += k[2 * i] * power;
            p[1] += k[2 * i + 1] * power;
        }
        return p;
    }
    // Start and end of an element in loop order.
    static Vec2 element_start(const Element& e) { return element_point(e, e.sign == 1 ? 0 : 1); }
    static Vec2 element_end(const Element& e) { return element_point(e, e.sign == 1 ? 1 : 0); }

    // Parameter distance accepted on the cells' unit squares.
    static constexpr double tol2d = 1e-9;

    static bool near(const Vec2& a, const Vec2& b) {
        return std::fabs(a[0] - b[0]) <= tol2d && std::fabs(a[1] - b[1]) <= tol2d;
    }

    // Each frontier closes: every element ends where the next starts.
    static void expect_closed(const std::vector<Element>& frontier) {
        for (std::size_t k = 0; k < frontier.size(); ++k) {
            const Vec2 e = element_end(frontier[k]);
            const Vec2 s = element_start(frontier[(k + 1) % frontier.size()]);
            EXPECT_TRUE(near(e, s)) << "element " << k << " ends at (" << e[0] << ", " << e[1]
                                    << "), next starts at (" << s[0] << ", " << s[1] << ")";
        }
    }

    // Signed area of a frontier from its elements' points (4 samples each).
    static double area(const std::vector<Element>& frontier) {
        double a = 0.0;
        for (const Element& e : frontier)
            for (int32_t s = 0; s < 4; ++s) {
                const double f0 = e.sign == 1 ? s / 4.0 : 1.0 - s / 4.0;
                const double f1 = e.sign == 1 ? (s + 1) / 4.0 : 1.0 - (s + 1) / 4.0;
                const Vec2 p = element_point(e, f0), q = element_point(e, f1);
                a += p[0] * q[1] - q[0] * p[1];
            }
        return a / 2.0;
    }
};

} // namespace qrk::test
