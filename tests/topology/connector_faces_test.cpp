// Loop tolerances measured over all loops, and the trimmed topology of a connector face on a
// grid surface.
#include "topology/connector_faces.h"

#include <gtest/gtest.h>

#include "trimmed_fixture.h"

namespace qrk::test {
namespace {

class ConnectorFacesTest : public TrimmedTest {
  protected:
    static std::vector<Piece> rectangle() {
        return polygon({{0.5, 0.25},
                        {1, 0.25},
                        {2, 0.25},
                        {2.5, 0.25},
                        {2.5, 0.75},
                        {2, 0.75},
                        {1, 0.75},
                        {0.5, 0.75}});
    }
    // The 3 x 1 planar grid surface and its patches.
    struct Surface {
        int32_t sca = 0, lca = 0;
    };
    static Surface surface(int32_t nu) {
        std::vector<int32_t> cars;
        for (int32_t i = 1; i <= nu; ++i) {
            const int32_t eca = square(i, 1);
            const double lo = 0.0, hi = 1.0;
            int32_t cal = 0, car = 0, st = 0;
            vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
            vwrcar(&cal, &car, &st);
            cars.push_back(car);
        }
        std::vector<double> us, vs{0.0, 1.0};
        for (int32_t i = 0; i <= nu; ++i)
            us.push_back(i);
        Surface s;
        int32_t lu = 0, lv = 0, st = 0;
        const int32_t nus = nu + 1, two = 2;
        vwrlpr(&nus, us.data(), &lu, &st);
        vwrlpr(&two, vs.data(), &lv, &st);
        vwrlca(&nu, cars.data(), &s.lca, &st);
        vwrsca(&lu, &lv, &s.lca, &s.sca, &st);
        EXPECT_EQ(st, 0);
        return s;
    }
    // A pile face on support whose frontier curves stand on local edges with one-level images
    // of rank (row - 1) nu + column, or of the rank given.
    static int32_t face(int32_t support, const std::vector<Piece>& pieces, int32_t nu,
                        int32_t forced_rank = 0) {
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
        const int32_t n = static_cast<int32_t>(pieces.size()), skew = 2, orientation = 1, one = 1;
        int32_t frontier = 0, local = 0, label = 0, st = 0;
        vlwdom(&n, elements.data(), &frontier);
        vlwfac(&skew, &orientation, &support, &one, &frontier, &local);
        vwrfac(&local, &label, &st);
        EXPECT_EQ(st, 0);
        return label;
    }
    struct Result {
        double space, parameter;
        int32_t envelope = 0, status = -1;
    };
    static Result convert(int32_t f, double parameter = 1e-6) {
        Result r{1e-3, parameter};
        vfogf0(&f, &r.space, &r.parameter, &r.envelope, &r.status);
        return r;
    }
};

TEST_F(ConnectorFacesTest, GapsOverAllLoops) {
    const auto outer = polygon({{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}});
    auto hole = polygon({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
    hole[1] = line(1, 1, {0.4, 0.6 + 1e-4}, {0.6, 0.6}); // a gap of 1e-4 after the first side
    struct Case {
        std::vector<std::vector<Piece>> loops;
        double space, parameter;
    };
    const Case cases[] = {{{outer}, 1e-8, 1e-8}, {{outer, hole}, 1e-4, 1e-4}};
    for (const Case& c : cases) {
        std::vector<int32_t> counts, pieces;
        for (const auto& l : c.loops) {
            counts.push_back(static_cast<int32_t>(l.size()));
            const auto rows = table(l);
            pieces.insert(pieces.end(), rows.begin(), rows.end());
        }
        const int32_t nl = static_cast<int32_t>(c.loops.size());
        double space = 0.0, parameter = 0.0;
        int32_t st = -1;
        vcotol(&nl, counts.data(), pieces.data(), &space, &parameter, &st);
        ASSERT_EQ(st, 0);
        EXPECT_NEAR(space, c.space, 1e-15);
        EXPECT_NEAR(parameter, c.parameter, 1e-15);
    }
    const int32_t none = 0;
    double space = 0.0, parameter = 0.0;
    int32_t st = 0;
    vcotol(&none, nullptr, nullptr, &space, &parameter, &st);
    EXPECT_EQ(st, 1);
}

TEST_F(ConnectorFacesTest, ConnectorFaceGivesTheFacesOfTheDirectCall) {
    const auto loop = rectangle();
    const Surface s = surface(3);
    const Result r = convert(face(s.sca, loop, 3));
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.space, 1e-8);
    EXPECT_EQ(r.parameter, 1e-6);
    const Trim direct = trim(3, 1, {rectangle()});
    ASSERT_EQ(direct.status, 0);
    const auto faces = constituents(r.envelope);
    ASSERT_EQ(faces.size(), constituents(direct.result).size());
    for (std::size_t k = 0; k < faces.size(); ++k) {
        const auto f = frontiers(faces[k]);
        ASSERT_EQ(f.size(), 1u);
        EXPECT_EQ(f[0].size(), frontiers(constituents(direct.result)[k])[0].size());
        expect_closed(f[0]);
    }
    // A larger given parameter tolerance is kept.
    EXPECT_EQ(convert(face(s.sca, loop, 3), 2e-3).parameter, 2e-3);
}

TEST_F(ConnectorFacesTest, IncompatibleInputsGiveTwo) {
    const auto loop = rectangle();
    {
        const int32_t eca = square(1, 1);
        EXPECT_EQ(convert(face(eca, loop, 3)).status, 2) << "support not a grid surface";
    }
    {
        const Surface s = surface(3);
        const int32_t f = face(s.sca, loop, 3);
        const int32_t two = 2;
        int32_t st = 0;
        vwrint(&s.lca, "GRILLE__U", &two, &st, 9);
        ASSERT_EQ(st, 0);
        set_debug(1);
        out_.str("");
        const int32_t top = pile::top();
        EXPECT_EQ(convert(f).status, 2) << "patch count";
        EXPECT_EQ(pile::top(), top);
        EXPECT_NE(out_.str().find("VFOGF0 : donnees incompatibles"), std::string::npos);
        set_debug(0);
    }
    {
        const Surface s = surface(3);
        EXPECT_EQ(convert(face(s.sca, loop, 3, 4)).status, 2) << "rank 4 on 3 x 1";
    }
}

} // namespace
} // namespace qrk::test
