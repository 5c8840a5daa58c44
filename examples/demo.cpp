// Demonstration of the main road built so far: the kernel starts, tolerances are read and one
// is overridden and restored, a name mark is pushed, a point and a curve are written as typed
// records and read back by attribute key, a composite curve and a grid surface are built with
// the typed writers and their attributes read back by key, the mark is released and the kernel
// ends. The composite curve and the grid surface are evaluated at a few parameters, a database
// aggregate curve is converted into the pile and back, and a composite curve is built from three
// segments, re-parametrised by arc length, extended and restricted; the exported operators of
// local characteristics, continuity and division run on the database curve. Points are classified
// against a face with a hole, an envelope of two faces is decomposed into pieces, two boxes are
// measured, three points are classified against a cube with a cavity by both paths, and the
// paraboloid-topped block is measured (shell area, solid volume, centre and inertia, the distance
// and closest points of two points to its shell); the pair
// routines give the closest points of a point and a cubic piece, two crossing pieces and two
// paraboloids, and the driver and the intersection meet the bowl along a curve lying on it and
// at one point of its tangent line; the shape operators tell a quarter circle, a line and a
// plane. The trimming loops
// of a square with a hole, given shuffled with some pieces reversed, are chained and oriented, and
// a 2D contour on a grid becomes the 3D aggregate curve it traces.
// Each status met is printed with its mnemonic. The kernel then starts again for the
// continuation tracer: the branch common to two cylinders is traced into pieces and solved at one
// parameter. Curves on a paraboloid grid are cut per patch, traced as 3D curves and brought
// back onto the grid. Last, the kernel starts once more for the FOG topology of one face on a
// 2 x 3 grid: its shell, boundary and oriented edge counts, orientations and parameter box.
// Then the square hole in a saddle is filled with tangent and with curvature contact, and the
// fill's continuity with the strips around the hole is measured side by side.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "qrkops.h"

namespace {

// Runs a chain of console demonstrations of a geometry kernel, each one writing small records,
// keeping the integer labels it gets back, passing those labels to operators and printing the
// answers, often beside a closed-form value. Two families of records occur: pile records, made by
// calls that report through a trailing status, and database objects, made by calls that return a
// label whose error wdnerr reads; calls such as wzltot, wlzall and wlzfac carry data between them.
// main opens and ends the kernel four times, and the demos it calls rely on the session then
// running. Small helpers build segments, patches, loops and boxes, so a demo is mostly a choice of
// numbers followed by operator calls. Scalars are passed by address, which is why constants appear
// as named locals.
int32_t write(int32_t kind, const void* data, int32_t length) {
    int32_t label = 0, status = 0;
    // The length counts bytes, for example 24 for three doubles. The raw record has to exist
    // before it can be tagged, because vwrtyp addresses it by the label that this call hands out.
    vlwrec(&length, data, &label);
    vwrtyp(&label, &kind, &status);
    // A refused type gives 0 in place of the label, though the bytes have already been written.
    // Later records embed the returned label as it is, so a 0 here would travel into whatever
    // record names it.
    return status == 0 ? label : 0;
}

// Packs the object bytes of the arguments one after another without padding between them, so the
// C++ type of each argument fixes the record layout. A label, int32_t{0}, three doubles and
// int32_t{0} give 4 + 4 + 24 + 4 = 36 bytes. Writing 0 for 0.0 would shrink a field from eight
// bytes to four and shift everything behind it; a struct argument would bring its own padding
// along.
template <typename... Parts> std::vector<unsigned char> bytes(const Parts&... parts) {
    std::vector<unsigned char> out;
    (..., [&] {
        // The comma fold runs the lambda once per argument from left to right, and that evaluation
        // order is what puts the fields in argument order. The reference to parts names the
        // current pack element, so sizeof is that element's own size.
        const auto* p = reinterpret_cast<const unsigned char*>(&parts);
        out.insert(out.end(), p, p + sizeof(parts));
    }());
    return out;
}

int32_t write_bytes(int32_t kind, const std::vector<unsigned char>& data) {
    return write(kind, data.data(), static_cast<int32_t>(data.size()));
}

// A status with its twelve-character mnemonic.
std::string said(int32_t status) {
    // The buffer has no room reserved for a terminator, and none is relied on: its length goes to
    // wqrker as 12, and the string below is built with an explicit count.
    char text[12];
    wqrker(text, &status, 12);
    // Shows the number and the first six of the twelve characters. Constructing the string from a
    // pointer and a count keeps it from running past the buffer in search of a zero byte.
    return std::to_string(status) + " " + std::string(text, 6);
}

// Reads one integer field by its key. The key length is fixed at 9, so a key must have exactly
// nine characters, as in "NBR_CONST" or "COD__BORD". The status is dropped and the value starts at
// 0, so a caller can't tell a stored 0 from a read that left the value alone. Calls can be nested
// when a field holds the label of another record.
int32_t int_of(int32_t label, const char* key) {
    int32_t value = 0, status = 0;
    vrdint(&label, key, &value, &status, 9);
    return value;
}

// The counterpart of int_of for real fields, with the same nine-character key and the same silent
// 0.0 when nothing is delivered.
double real_of(int32_t label, const char* key) {
    double value = 0.0;
    int32_t status = 0;
    vrddbl(&label, key, &value, &status, 9);
    return value;
}

// A straight segment from a to b on [0, length]: ECB, CBL and CRB.
int32_t segment(const double a[3], const double b[3], double length) {
    // The constant term comes first, then the slope, with the three coordinates adjacent. Dividing
    // by length makes P(0) = a and P(length) = b: from (0, 0, 0) to (3, 4, 0) with length 5 the
    // slope is (0.6, 0.8, 0). The speed is 1 only when length is the true distance; another
    // non-zero value is allowed and just rescales the parameter, and 0 would divide by zero.
    const double block[6] = {
        a[0], a[1], a[2], (b[0] - a[0]) / length, (b[1] - a[1]) / length, (b[2] - a[2]) / length};
    const int32_t dimension = 3, count = 2;
    const double lower = 0.0;
    int32_t ecb = 0, cbl = 0, crb = 0, status = 0;
    // The three records form a chain, equation, then limits on it, then the curve, and each writer
    // needs the label made by the one before, so the calls can't be reordered. The shared status
    // keeps the outcome of the last call.
    vwrecb(&dimension, &count, block, &ecb, &status);
    vwrcbl(&ecb, &lower, &length, &cbl, &status);
    vwrcrb(&cbl, &crb, &status);
    return crb;
}

// A bilinear patch of the plane z = 0 over [u0, u0 + 1] x [0, 1]: ECA, CAL and CAR.
int32_t plane_patch(double u0) {
    // Coefficients of (x, y, z), dimension fastest, then U, then V: x = u0 + u, y = v.
    const double block[12] = {u0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    // count serves for both directions, two coefficients in U and two in V. The patch's own
    // parameters run over [0, 1] in both directions whatever u0 is; u0 moves only the points, so
    // with u0 = 1 the parameters (0.5, 0) give (1.5, 0, 0). The grid that holds the patch supplies
    // the global parameters.
    const int32_t dimension = 3, count = 2;
    const double lower = 0.0, upper = 1.0;
    int32_t eca = 0, cal = 0, car = 0, status = 0;
    vwreca(&dimension, &count, &count, block, &eca, &status);
    vwrcal(&eca, &lower, &upper, &lower, &upper, &cal, &status);
    vwrcar(&cal, &car, &status);
    return car;
}

// A database oriented segment from a to b over [0, 1].
int32_t db_segment(const double a[3], const double b[3], int32_t orientation) {
    // The equation runs from a at 0 to b at 1 whichever orientation is given; the orientation is
    // recorded only in the oriented curve on top. With the reversed code the piece is therefore
    // travelled from b to a, and a caller who wants a reversed piece to go from P to Q passes Q
    // first and P second.
    const double block[6] = {a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const int32_t dimension = 3, count = 2;
    const double lower = 0.0, upper = 1.0;
    const int32_t equation = wdleq1(&dimension, &count, block);
    const int32_t limited = wdllcv(&lower, &upper, &equation);
    return wdlocv(&limited, &orientation);
}

// Database attributes are selected by a number, not by a text key, and the call has no status
// argument. The value is preset to 0, which is what the caller sees if nothing is written to it.
int32_t db_int(int32_t label, int32_t attribute) {
    int32_t value = 0;
    wriatt(&label, &attribute, &value);
    return value;
}

// The parameter list of a composite curve, as text.
std::string parameter_list(int32_t curve) {
    // Goes through two records: the curve names its parameter list, and the list knows its own
    // count. The count must be read first because it sizes the buffer that vrdpar fills. Positions
    // in pile lists start at 1, hence first = 1, and a count of 0 or less leaves the text as "()".
    int32_t lpr = 0, count = 0, status = 0;
    vrdint(&curve, "IDEN_LPRM", &lpr, &status, 9);
    vrdint(&lpr, "NBR_PARAM", &count, &status, 9);
    std::vector<double> values(static_cast<std::size_t>(count > 0 ? count : 0));
    const int32_t first = 1;
    if (count > 0)
        vrdpar(&lpr, &first, &count, values.data(), &status);
    std::string text = "(";
    for (std::size_t k = 0; k < values.size(); ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", k ? ", " : "", values[k]);
        text += number;
    }
    return text + ")";
}

// A real list as text.
std::string reals(const std::vector<double>& values) {
    // Formats with %g, so at most six significant digits appear and trailing zeros are dropped.
    // The separator is printed in front of every value but the first, which makes an empty vector
    // come out as "()".
    std::string text = "(";
    for (std::size_t k = 0; k < values.size(); ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", k ? ", " : "", values[k]);
        text += number;
    }
    return text + ")";
}

// Reals to six places, as text.
std::string six_places(const std::vector<double>& values) {
    // Uses a fixed number of decimals, so nearby values can be compared digit by digit. The
    // 32-byte buffer also holds the separator and the terminator, which leaves room for roughly 22
    // digits before the point; snprintf would cut off anything longer.
    std::string text = "(";
    for (std::size_t k = 0; k < values.size(); ++k) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%.6f", k ? ", " : "", values[k]);
        text += number;
    }
    return text + ")";
}

// The point of an aggregate curve at t, through its constituents' equations.
std::array<double, 3> aggregate_point(int32_t aggregate, double t) {
    // Evaluates an aggregate curve straight from its stored equations, without calling an
    // evaluation operator, so nurbs_demo can compare two curves by a path that doesn't depend on
    // the conversions it is checking. The curve must have at most three coordinates, the size of
    // the result.
    int32_t curves = 0, params = 0;
    wdracv(&aggregate, &curves, &params);
    const int32_t n = wdnsiz(&params);
    std::vector<double> p(static_cast<std::size_t>(n));
    const int32_t first = 1;
    wdrflt(&params, &first, &n, p.data());
    int32_t k = 0;
    // Finds the span holding t and stops at the last one. With breaks 0, 1, 3 the parameter t = 2
    // gives k = 1, while t = 1 stays at k = 0, since a break belongs to the span before it.
    // Parameters outside the range use the first or last span and extrapolate its polynomial.
    while (k + 2 < n && t > p[k + 1])
        ++k;
    const int32_t curve = wdnlisc(curves, k + 1);
    int32_t limited = 0, orientation = 0, equation = 0, dim = 0, ncoef = 0;
    double u0 = 0.0, u1 = 0.0;
    wdrocv(&curve, &limited, &orientation);
    wdrlcv(&limited, &u0, &u1, &equation);
    // Maps t to a fraction of its span, turns the fraction round for a reversed constituent, and
    // then spreads it over that constituent's own limits. On the span [1, 3], t = 2.5 gives 0.75,
    // or 0.25 when reversed. The flip has to come before the limits are applied, because 1 - s is
    // right only on the unit interval.
    double s = (t - p[k]) / (p[k + 1] - p[k]);
    if (orientation == qrk::db::W_CST_REVERS)
        s = 1.0 - s;
    s = u0 + s * (u1 - u0);
    std::array<double, 63> c{};
    wdreq1(&equation, &dim, &ncoef, c.data());
    std::array<double, 3> x{};
    // Horner's rule from the highest power down, with the coordinates of one coefficient stored
    // side by side. For the cubic of nurbs_demo, (1 + s, s^2, s^3), s = 0.5 gives (1.5, 0.25,
    // 0.125).
    for (int32_t i = ncoef - 1; i >= 0; --i)
        for (int32_t e = 0; e < dim; ++e)
            x[e] = x[e] * s + c[i * dim + e];
    return x;
}

// The segment-and-cubic aggregate to a NURBS and back, and through the pole converter.
void nurbs_demo() {
    // Builds a two-piece aggregate, turns it into a NURBS, turns that back into an aggregate and
    // compares the two aggregates by sampling. The same input is then given to the pole converter
    // class, so its knots and degree can be read beside those of the first conversion.
    const int32_t dim = 3, two = 2, four = 4, same = qrk::db::W_CST_SAME;
    const double u0 = 0.0, u1 = 1.0;
    // The line ends at (1, 0, 0), exactly where the cubic starts. Both have the local derivative
    // (1, 0, 0) there, but the breaks give the line a span of 1 and the cubic a span of 2, so the
    // speed falls from 1 to 0.5 at t = 1: the tangent direction is continuous and the first
    // derivative is not.
    const std::array<double, 6> line{0, 0, 0, 1, 0, 0};
    const std::array<double, 12> cubic{1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1};
    const int32_t e1 = wdleq1(&dim, &two, line.data()), e2 = wdleq1(&dim, &four, cubic.data());
    const int32_t l1 = wdllcv(&u0, &u1, &e1), l2 = wdllcv(&u0, &u1, &e2);
    const std::array<int32_t, 2> pieces{wdlocv(&l1, &same), wdlocv(&l2, &same)};
    const std::array<double, 3> breaks{0, 1, 3};
    const int32_t nb = 3;
    const int32_t list = wdllis(&two, pieces.data()), params = wdlflt(&nb, breaks.data());
    const int32_t acv = wdlacv(&list, &params);
    const int32_t none = 0;
    const int32_t nurbs = wiaggnub(&acv, &none);
    int32_t poles = 0, weights = 0, knots = 0, order = 0;
    std::array<double, 2> range{};
    wdrnbc(&nurbs, &poles, &weights, &knots, &order, range.data());
    const int32_t nk = wdnsiz(&knots), first = 1;
    // The count is clamped at 0 before it becomes a size. A negative count cast directly to
    // std::size_t would ask for an enormous vector.
    std::vector<double> knot_values(static_cast<std::size_t>(nk > 0 ? nk : 0));
    if (nk > 0)
        wdrflt(&knots, &first, &nk, knot_values.data());
    std::printf("wiaggnub: NURBS of order %d, knots %s, range [%g, %g]  [%s]\n", order,
                reals(knot_values).c_str(), range[0], range[1], said(wdnerr(&nurbs)).c_str());
    std::string pole_text;
    // List positions start at 1 and end at the size inclusive. The coordinates are preset to zero,
    // so a pole with fewer than three of them still prints as a full triple.
    for (int32_t k = 1; k <= wdnsiz(&poles); ++k) {
        int32_t pd = 0;
        std::array<double, 3> x{};
        wdrcooc(wdnlisc(poles, k), &pd, x.data());
        pole_text += reals({x[0], x[1], x[2]});
    }
    std::printf("  poles %s\n", pole_text.c_str());
    const int32_t back = winubagg(&nurbs, &none);
    int32_t curves = 0, back_params = 0;
    wdracv(&back, &curves, &back_params);
    const int32_t nbp = wdnsiz(&back_params);
    std::vector<double> back_values(static_cast<std::size_t>(nbp > 0 ? nbp : 0));
    if (nbp > 0)
        wdrflt(&back_params, &first, &nbp, back_values.data());
    // Samples t = 3k / 49 for k = 0 to 49, which includes both ends, 0 and 3. The joint t = 1
    // isn't among the samples, as 49 / 3 is no whole number, so what is measured there comes from
    // its neighbours on either side.
    double largest = 0.0;
    for (int k = 0; k < 50; ++k) {
        const double t = 3.0 * k / 49.0;
        const auto a = aggregate_point(acv, t), b = aggregate_point(back, t);
        largest = std::max(largest, std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]));
    }
    std::printf("winubagg: %d constituents on %s, largest difference over 50 samples %.3g  [%s]\n",
                wdnsiz(&curves), reals(back_values).c_str(), largest, said(wdnerr(&back)).c_str());
    VyxMathConvertQRK converter(acv);
    // The continuity codes are set before Run, and the results are fetched after it. GetResult
    // writes into arrays owned by the caller, which are sized for this input: three distinct
    // knots, and two cubic spans joined in position only, which need 2 * 3 + 1 = 7 poles of three
    // coordinates.
    const int codes[3] = {0, 0, 0};
    converter.SetCont(0, 3, codes);
    const int run = converter.Run();
    int degree = 0, count = 0, pole_count = 0;
    std::vector<double> values(3), pole_values(3 * 7);
    std::vector<int> multiplicities(3);
    converter.GetResult(degree, count, pole_count, values.data(), multiplicities.data(),
                        pole_values.data());
    std::printf("pole converter: Run %d, degree %d, knots %s with multiplicities (%d, %d, %d), %d "
                "poles\n",
                run, degree, reals(values).c_str(), multiplicities[0], multiplicities[1],
                multiplicities[2], pole_count);
}

// The bilinear patch equation through four corners (S(0,0), S(1,0), S(0,1), S(1,1)).
int32_t corner_patch(const double (&c)[4][3]) {
    // Turns corners into power coefficients: the constant, U, V and UV terms, three coordinates
    // each. At u = v = 1 the four terms add up to corner c[3], and the UV term vanishes when the
    // corners form a parallelogram. For (0, 1, 0), (1, 1, 0), (0, 1, 1), (1, 1, 1) the terms are
    // (0, 1, 0), (1, 0, 0), (0, 0, 1) and zero.
    double k[12];
    for (int i = 0; i < 3; ++i) {
        k[i] = c[0][i];
        k[3 + i] = c[1][i] - c[0][i];
        k[6 + i] = c[2][i] - c[0][i];
        k[9 + i] = c[3][i] - c[1][i] - c[2][i] + c[0][i];
    }
    const int32_t three = 3, two = 2;
    int32_t label = 0, st = 0;
    vwreca(&three, &two, &two, k, &label, &st);
    return label;
}

// Grid topology of the folded grid, the edge coding's measure of its folds, and the closed
// volume of a 2 x 2 grid surface.
void grid_topology_demo() {
    // The first row of patches is the floor z = 0 over [0, 2] x [0, 1], the second a wall standing
    // on its edge y = 1. U runs fastest in the list. Neighbouring corners coincide exactly, and
    // the floor normal (0, 0, 1) meets the wall normal (0, -1, 0) along y = 1, a fold of a right
    // angle.
    const int32_t folded[4] = {corner_patch({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}}),
                               corner_patch({{1, 0, 0}, {2, 0, 0}, {1, 1, 0}, {2, 1, 0}}),
                               corner_patch({{0, 1, 0}, {1, 1, 0}, {0, 1, 1}, {1, 1, 1}}),
                               corner_patch({{1, 1, 0}, {2, 1, 0}, {1, 1, 1}, {2, 1, 1}})};
    const double tolerance = 1e-6;
    const int32_t plus = 1, two = 2;
    int32_t envelope = 0, detail = 0, status = 0;
    vgrill(&tolerance, &plus, &two, &two, folded, &envelope, &detail, &status);
    std::printf("vgrill on the folded 2 x 2 grid: envelope %d, status %d\n", envelope, status);
    std::vector<int32_t> seen;
    const int32_t first = 1, one = 1;
    for (int32_t f = 1; f <= 4; ++f) {
        // Goes down one level at a time: the f-th face of the envelope, the face's first frontier,
        // the frontier's k-th element, and the edge that element uses. Printing the edge label
        // beside its code lets a reader spot an edge used by two faces, because the same label
        // then turns up in both lines.
        int32_t face = 0, frontier = 0, count = 0, st = 0;
        vrdcns(&envelope, &f, &one, &face, &st);
        vlrfa3(&face, &first, &frontier);
        vlrdo1(&frontier, &count);
        std::string codes;
        for (int32_t k = 1; k <= count; ++k) {
            int32_t sign = 0, edge = 0, line = 0, code = 0, equation = 0;
            double lo = 0, hi = 0;
            vlrdo2(&frontier, &k, &sign, &edge, &line);
            vlrar1(&edge, &code, &equation, &lo, &hi);
            codes.append(" ").append(std::to_string(edge)).append(":").append(std::to_string(code));
        }
        std::printf("  face %d edges (label:code)%s\n", f, codes.c_str());
    }
    const double angle = 0.1;
    const int32_t samples = 33, measure = 1, test_only = 0;
    int32_t crease = 0, result = 0;
    double largest = 0, point[3] = {}, n1[3] = {}, n2[3] = {};
    vrfctg(&envelope, &angle, &samples, &measure, &test_only, &crease, &largest, point, n1, n2,
           &result, &status);
    std::printf("vrfctg: largest angle %g, crease %d at (%g, %g, %g), normals (%g, %g, %g) and "
                "(%g, %g, %g), status %d\n",
                largest, crease, point[0], point[1], point[2], n1[0], n1[1], n1[2], n2[0], n2[1],
                n2[2], status);

    // The same four equations are wrapped again as limited and typed patches, because a grid
    // surface is assembled from those records and not from bare equations. The breaks 0, 1, 2
    // serve both directions, so one parameter list is passed for U and for V.
    int32_t cars[4] = {}, st = 0;
    for (int32_t k = 0; k < 4; ++k) {
        const double lo = 0.0, hi = 1.0;
        int32_t cal = 0;
        vwrcal(&folded[k], &lo, &hi, &lo, &hi, &cal, &st);
        vwrcar(&cal, &cars[k], &st);
    }
    const double breaks[3] = {0, 1, 2};
    const int32_t four = 4, three = 3;
    int32_t lca = 0, lpr = 0, sca = 0, volume = 0;
    vwrlca(&four, cars, &lca, &st);
    vwrlpr(&three, breaks, &lpr, &st);
    vwrsca(&lpr, &lpr, &lca, &sca, &st);
    vscacq(&sca, &volume, &status);
    // Two fields are merged into one printed number: the units digit is COD_GAUCH and the tens
    // digit is COD__BORD plus one. The values 2 and 0 would print as 12.
    int32_t skew = 0, border = 0;
    vrdint(&volume, "COD_GAUCH", &skew, &st, 9);
    vrdint(&volume, "COD__BORD", &border, &st, 9);
    std::printf("vscacq on a 2 x 2 grid surface: volume code %d, status %d\n",
                skew + 10 * (border + 1), status);
}

// A loop piece of cell (i, j) from a to b in the cell's unit square, its 3D curve the segment
// (i - 1 + u, j - 1 + v, 0); reversed, both curves run from b to a.
std::array<int32_t, 5> loop_piece(int32_t i, int32_t j, std::array<double, 2> a,
                                  std::array<double, 2> b, bool reversed) {
    // The swap happens before either equation is built, so the plane curve and the space curve
    // turn round together and keep matching point for point at equal parameters. The sense stored
    // in the row stays 1, since the reversal is already in the coefficients.
    if (reversed)
        std::swap(a, b);
    const double plane[4] = {a[0], a[1], b[0] - a[0], b[1] - a[1]};
    // A cell-local point (u, v) of cell (i, j) lies at (i - 1 + u, j - 1 + v, 0). For cell (2, 1)
    // the local start (0, 0.5) becomes (1, 0.5, 0), which is where a piece of cell (1, 1) ending
    // at (1, 0.5) stops.
    const double space[6] = {i - 1 + a[0], j - 1 + a[1], 0.0, b[0] - a[0], b[1] - a[1], 0.0};
    const int32_t two = 2, three = 3;
    int32_t ecb2 = 0, ecb3 = 0, st = 0;
    vwrecb(&two, &two, plane, &ecb2, &st);
    vwrecb(&three, &two, space, &ecb3, &st);
    // One row of the piece table: the 3D equation, the 2D equation, the cell's two indices and the
    // sense. Callers append rows to a flat array, and trimmed_face_demo finds piece m at offset 5
    // * m, so the width of five must stay the same on both sides.
    return {ecb3, ecb2, i, j, 1};
}

// The trimming loops of the square [0.5, 1.5]^2 with the hole [0.8, 1.2]^2 on a 2 x 2 grid,
// given shuffled with some pieces reversed, oriented with the outer loop counter-clockwise.
void loop_orientation_demo() {
    struct Side {
        int32_t i, j;
        std::array<double, 2> a, b;
    };
    // Points are in the unit square of the named cell, so the end of one side and the start of the
    // next look different across a cell border: (1, 0.5) in cell (1, 1) and (0, 0.5) in cell (2,
    // 1) are the same point. Both this loop and the hole are listed counter-clockwise before the
    // shuffle.
    const std::vector<Side> outer{{1, 1, {0.5, 0.5}, {1, 0.5}}, {2, 1, {0, 0.5}, {0.5, 0.5}},
                                  {2, 1, {0.5, 0.5}, {0.5, 1}}, {2, 2, {0.5, 0}, {0.5, 0.5}},
                                  {2, 2, {0.5, 0.5}, {0, 0.5}}, {1, 2, {1, 0.5}, {0.5, 0.5}},
                                  {1, 2, {0.5, 0.5}, {0.5, 0}}, {1, 1, {0.5, 1}, {0.5, 0.5}}};
    const std::vector<Side> hole{{1, 1, {0.8, 0.8}, {1, 0.8}}, {2, 1, {0, 0.8}, {0.2, 0.8}},
                                 {2, 1, {0.2, 0.8}, {0.2, 1}}, {2, 2, {0.2, 0}, {0.2, 0.2}},
                                 {2, 2, {0.2, 0.2}, {0, 0.2}}, {1, 2, {1, 0.2}, {0.8, 0.2}},
                                 {1, 2, {0.8, 0.2}, {0.8, 0}}, {1, 1, {0.8, 1}, {0.8, 0.8}}};
    // A permutation of 0 to 7 applied to both loops. Positions 1, 4 and 7 of the shuffled order
    // are also reversed, which are the sides 0, 7 and 5 of each table. The numbers that vorien
    // returns refer to the shuffled positions, not to the order of the tables.
    const std::array<int, 8> shuffle{3, 0, 6, 1, 7, 4, 2, 5};
    std::vector<int32_t> pieces;
    std::vector<std::array<double, 2>> starts;
    for (const auto* loop : {&outer, &hole})
        for (std::size_t k = 0; k < shuffle.size(); ++k) {
            const Side& s = (*loop)[static_cast<std::size_t>(shuffle[k])];
            const bool reversed = k % 3 == 1;
            const auto p = loop_piece(s.i, s.j, s.a, s.b, reversed);
            pieces.insert(pieces.end(), p.begin(), p.end());
            // Keeps two grid points per piece, its start at an even index and its end at the
            // following odd one, as the piece was handed over after any reversal. They let the
            // area below be computed without reading a curve back.
            const auto& at = reversed ? s.b : s.a;
            starts.push_back({s.i - 1 + at[0], s.j - 1 + at[1]});
            starts.push_back(
                {s.i - 1 + (reversed ? s.a : s.b)[0], s.j - 1 + (reversed ? s.a : s.b)[1]});
        }
    const int32_t sense = 1, two = 2, loops = 2;
    const int32_t counts[2] = {8, 8}, patches[4] = {};
    double space = 0.0, parameter = 0.0;
    int32_t orders[16] = {}, detail = 0, status = 0;
    vorien(&sense, &two, &two, patches, &loops, counts, pieces.data(), &space, &parameter, orders,
           &detail, &status);
    std::printf("vorien on the square with its hole, shuffled, some pieces reversed: status %s, "
                "space gap %g, parameter gap %g\n",
                said(status).c_str(), space, parameter);
    for (int32_t l = 0; l < 2; ++l) {
        std::string order;
        double area = 0.0;
        for (int32_t k = 0; k < 8; ++k) {
            // An entry is a piece number counted from 1 within its loop, negative when the piece
            // is to be travelled backwards. The index of f wraps at 8, so the last piece is
            // followed by the first and the polygon closes.
            const int32_t e = orders[8 * l + k], f = orders[8 * l + (k + 1) % 8];
            order.append(" ").append(std::to_string(e));
            // Picks the point where the oriented piece begins: its stored start for a positive
            // entry, its stored end for a negative one. In the hole (l = 1) the entry -3 gives 2 *
            // (8 + 3 - 1) + 1 = 21, the end of the hole's third piece.
            const auto& p =
                starts[static_cast<std::size_t>(2 * (8 * l + std::abs(e) - 1) + (e < 0))];
            const auto& q =
                starts[static_cast<std::size_t>(2 * (8 * l + std::abs(f) - 1) + (f < 0))];
            // The shoelace sum over successive starting points, positive for a counter-clockwise
            // loop. Corners in the middle of a straight side add nothing false. The outer square
            // has area 1 and the hole 0.4 * 0.4 = 0.16, so both the size and the sign of the
            // printed figure can be checked.
            area += (p[0] * q[1] - q[0] * p[1]) / 2.0;
        }
        std::printf("  loop %d order%s: %s (signed area %g)\n", l + 1, order.c_str(),
                    area > 0 ? "counter-clockwise" : "clockwise", area);
    }
}

// The main road of a trimmed face: the 3 x 3 planar grid's topology, the square [0.5, 2.5]^2
// with the hole [1.2, 1.8]^2 oriented from shuffled pieces, then the trimmed topology with the
// gaps the orientation measured.
void trimmed_face_demo() {
    // Cells are stored with i running fastest, so cell (i, j) sits at index (i - 1) + 3 * (j - 1).
    // The order matters twice: the grid routines receive only this flat array with its two counts,
    // and the search below turns an index back into a cell number.
    std::vector<int32_t> patches;
    for (int32_t j = 1; j <= 3; ++j)
        for (int32_t i = 1; i <= 3; ++i) {
            const double k[12] = {i - 1.0, j - 1.0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
            const int32_t three = 3, two = 2;
            int32_t eca = 0, st = 0;
            vwreca(&three, &two, &two, k, &eca, &st);
            patches.push_back(eca);
        }
    const double grid_tolerance = 1e-6;
    const int32_t plus = 1, n3 = 3;
    int32_t envelope = 0, detail = 0, status = 0;
    vgrill(&grid_tolerance, &plus, &n3, &n3, patches.data(), &envelope, &detail, &status);
    std::printf("vgrill on a 3 x 3 planar grid: status %s\n", said(status).c_str());

    struct Side {
        int32_t i, j;
        std::array<double, 2> a, b;
    };
    // Twelve pieces run round the eight border cells, and the middle cell (2, 2) is touched by the
    // hole alone. The sides of corner cells cover half a cell, while those of the edge cells
    // between them cross from 0 to 1.
    const std::vector<Side> outer{
        {1, 1, {0.5, 0.5}, {1, 0.5}}, {2, 1, {0, 0.5}, {1, 0.5}}, {3, 1, {0, 0.5}, {0.5, 0.5}},
        {3, 1, {0.5, 0.5}, {0.5, 1}}, {3, 2, {0.5, 0}, {0.5, 1}}, {3, 3, {0.5, 0}, {0.5, 0.5}},
        {3, 3, {0.5, 0.5}, {0, 0.5}}, {2, 3, {1, 0.5}, {0, 0.5}}, {1, 3, {1, 0.5}, {0.5, 0.5}},
        {1, 3, {0.5, 0.5}, {0.5, 0}}, {1, 2, {0.5, 1}, {0.5, 0}}, {1, 1, {0.5, 1}, {0.5, 0.5}}};
    const std::vector<Side> hole{{2, 2, {0.2, 0.2}, {0.8, 0.2}},
                                 {2, 2, {0.8, 0.2}, {0.8, 0.8}},
                                 {2, 2, {0.8, 0.8}, {0.2, 0.8}},
                                 {2, 2, {0.2, 0.8}, {0.2, 0.2}}};
    // One permutation per loop, 12 and 4 entries long. These lengths have to agree with the counts
    // handed to vorien, and their sum with the 16 places of orders. As in the previous demo, every
    // third piece starting with the second is reversed.
    const std::vector<std::vector<int>> shuffles{{7, 2, 10, 0, 5, 11, 3, 8, 1, 6, 9, 4},
                                                 {2, 0, 3, 1}};
    std::vector<int32_t> pieces;
    const std::vector<const std::vector<Side>*> loops{&outer, &hole};
    for (std::size_t l = 0; l < loops.size(); ++l)
        for (std::size_t k = 0; k < shuffles[l].size(); ++k) {
            const Side& s = (*loops[l])[static_cast<std::size_t>(shuffles[l][k])];
            const auto p = loop_piece(s.i, s.j, s.a, s.b, k % 3 == 1);
            pieces.insert(pieces.end(), p.begin(), p.end());
        }
    const int32_t sense = 1, nl = 2;
    const int32_t counts[2] = {12, 4};
    // Both gaps are results of vorien and then serve as the two tolerances of vcompl, so the
    // orientation must run before the trimmed topology.
    double space = 0.0, parameter = 0.0;
    std::vector<int32_t> orders(16);
    vorien(&sense, &n3, &n3, patches.data(), &nl, counts, pieces.data(), &space, &parameter,
           orders.data(), &detail, &status);
    std::printf("vorien on the square with its hole, shuffled: status %s, gaps %g and %g\n",
                said(status).c_str(), space, parameter);
    // The pieces in loop order with the signs the orientation found.
    std::vector<int32_t> oriented;
    // first is the number of pieces in the loops already handled, 0 for the outer loop and 12 for
    // the hole, because vorien numbers pieces within a loop while the table is continuous. Entry
    // -2 of the hole reads its row at 5 * (12 + 2 - 1) = 65.
    for (int32_t l = 0, first = 0; l < nl; first += counts[l], ++l)
        for (int32_t k = 0; k < counts[l]; ++k) {
            const int32_t e = orders[static_cast<std::size_t>(first + k)];
            const int32_t* p = &pieces[static_cast<std::size_t>(5 * (first + std::abs(e) - 1))];
            // Four columns are copied and the fifth, which was 1, becomes the sign found by
            // vorien. The curves themselves aren't rebuilt: a piece used backwards keeps its
            // equations and carries -1.
            oriented.insert(oriented.end(), {p[0], p[1], p[2], p[3], e > 0 ? 1 : -1});
        }
    std::vector<int32_t> marks(9, 0);
    int32_t result = 0;
    vcompl(&space, &parameter, &plus, &n3, &n3, patches.data(), &envelope, &nl, counts,
           oriented.data(), marks.data(), &result, &detail, &status);
    std::printf("vcompl: status %s, %d faces\n", said(status).c_str(), int_of(result, "NBR_CONST"));
    // A tally indexed directly by the edge code, so codes have to stay between 0 and 99. It counts
    // uses and not edges: an edge met in the frontiers of two faces adds 2.
    std::array<int32_t, 100> codes{};
    for (int32_t f = 1; f <= int_of(result, "NBR_CONST"); ++f) {
        int32_t face = 0, support = 0, st = 0, one = 1;
        vrdcns(&result, &f, &one, &face, &st);
        vrdint(&face, "IDEN_EQUA", &support, &st, 9);
        // Identifies the cell by the surface equation that the face refers to, which is one of the
        // labels made at the start. The middle cell (2, 2) has index 4 and prints as 5. A support
        // that isn't in the list would print as 10, one past the last cell.
        const auto cell = std::find(patches.begin(), patches.end(), support) - patches.begin() + 1;
        std::string sizes;
        for (int32_t r = 1; r <= int_of(face, "NBR_CONST"); ++r) {
            int32_t frontier = 0, n = 0;
            vrdcns(&face, &r, &one, &frontier, &st);
            vlrdo1(&frontier, &n);
            sizes.append(" ").append(std::to_string(n));
            for (int32_t k = 1; k <= n; ++k) {
                int32_t sign = 0, edge = 0, line = 0, code = 0, equation = 0;
                double lo = 0, hi = 0;
                vlrdo2(&frontier, &k, &sign, &edge, &line);
                vlrar1(&edge, &code, &equation, &lo, &hi);
                ++codes[static_cast<std::size_t>(code)];
            }
        }
        std::printf("  cell %ld: face with frontiers of%s elements\n", static_cast<long>(cell),
                    sizes.c_str());
    }
    std::printf("  element uses: %d on edges 22, %d on edges 23\n", codes[22], codes[23]);
}

// An edge of the flat patch (u, v, 0) from p to q in the parameter plane: ARE on the 3D segment
// and the 2D segment, the element (sense, edge, 2D curve) of a frontier.
std::vector<int32_t> flat_edge(const double p[2], const double q[2]) {
    // The 3D and the 2D segment use the same coefficients, with z = 0 added in space, so at equal
    // parameters one is the image of the other on the flat patch. The edge lies on the 3D equation
    // over [0, 1].
    const double space[6] = {p[0], p[1], 0.0, q[0] - p[0], q[1] - p[1], 0.0};
    const double plane[4] = {p[0], p[1], q[0] - p[0], q[1] - p[1]};
    const int32_t three = 3, two = 2, code = 11;
    const double lower = 0.0, upper = 1.0;
    int32_t ecb3 = 0, ecb2 = 0, are = 0, status = 0;
    vwrecb(&three, &two, space, &ecb3, &status);
    vwrecb(&two, &two, plane, &ecb2, &status);
    vlware(&code, &ecb3, &lower, &upper, &are);
    // Three integers make one frontier element: sense, edge, plane curve. Callers join such
    // triples into one array, and distance_demo changes the first entry to reuse the edge in the
    // other direction.
    return {1, are, ecb2};
}

// A frontier through the corners (u, v) of the flat patch; shared, when given, is taken as the
// edge from corner 1 to corner 2, travelled backwards.
int32_t flat_loop(const std::vector<std::array<double, 2>>& corners,
                  const std::vector<int32_t>& shared = {}) {
    // Makes one element per corner, from that corner to the next, with the index wrapping so that
    // the last side returns to corner 0. The number of elements therefore equals the number of
    // corners.
    std::vector<int32_t> elements;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const auto& p = corners[i];
        const auto& q = corners[(i + 1) % corners.size()];
        std::vector<int32_t> e = flat_edge(p.data(), q.data());
        // Putting the given triple in place of side 1 makes two loops name the same edge label,
        // which is what turns two faces into neighbours. The direction is set by the triple and
        // not by this function: distance_demo passes sense 1 where corner 1 to corner 2 follows
        // the edge and -1 where it runs against it.
        if (i == 1 && !shared.empty())
            e = shared;
        elements.insert(elements.end(), e.begin(), e.end());
    }
    const auto n = static_cast<int32_t>(corners.size());
    int32_t frontier = 0;
    vlwdom(&n, elements.data(), &frontier);
    return frontier;
}

// The local face of the frontiers on the flat patch, and its FAC record.
int32_t flat_face(int32_t eca, const std::vector<int32_t>& frontiers, int32_t* local) {
    // Gives two labels for one face: the local face through the pointer and the FAC record as the
    // return value. Envelopes are assembled from the local one, while viepf1 takes the FAC. The
    // local face has to be written first, since vwrfac starts from it.
    const int32_t skew = 2, orientation = 1, n = static_cast<int32_t>(frontiers.size());
    int32_t fac = 0, status = 0;
    vlwfac(&skew, &orientation, &eca, &n, frontiers.data(), local);
    vwrfac(local, &fac, &status);
    return fac;
}

// The local envelope of the box lo + [0, size]^3: six plane faces, each over the unit square of
// its patch, normals outward (orientation 1) or into the box for a cavity (orientation -1).
int32_t box_envelope(const double lo[3], double size, int32_t orientation) {
    const double s = size;
    // Each row is an offset from the low corner, then the U and V directions. The order of the two
    // directions is chosen so that U x V leaves the box: the face at z = 0 has (0, s, 0) x (s, 0,
    // 0) = (0, 0, -s^2), the one at z = s has (0, 0, s^2). Swapping two entries in a row would
    // turn that face inside out.
    const double frames[6][3][3] = {
        {{0, 0, 0}, {0, s, 0}, {s, 0, 0}}, {{0, 0, s}, {s, 0, 0}, {0, s, 0}},
        {{0, 0, 0}, {s, 0, 0}, {0, 0, s}}, {{0, s, 0}, {0, 0, s}, {s, 0, 0}},
        {{0, 0, 0}, {0, 0, s}, {0, s, 0}}, {{s, 0, 0}, {0, s, 0}, {0, 0, s}}};
    const int32_t three = 3, two = 2, four = 4, skew = 2, one = 1;
    std::vector<int32_t> faces;
    for (const auto& f : frames) {
        const double o[3] = {lo[0] + f[0][0], lo[1] + f[0][1], lo[2] + f[0][2]};
        const double c[12] = {o[0],    o[1],    o[2],    f[1][0], f[1][1], f[1][2],
                              f[2][0], f[2][1], f[2][2], 0,       0,       0};
        int32_t eca = 0, status = 0;
        vwreca(&three, &two, &two, c, &eca, &status);
        // Corners of the patch's unit square in counter-clockwise order. All six faces use the
        // same plane loop, and only the frame decides where it lies in space.
        const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        std::vector<int32_t> elements;
        for (int i = 0; i < 4; ++i) {
            const double* p = corners[i];
            const double* q = corners[(i + 1) % 4];
            double a[3], b[3];
            for (int e = 0; e < 3; ++e) {
                // Carries a plane corner into space as o + u * U + v * V. For the cavity's top
                // face o = (0.4, 0.4, 0.6), and the corner (1, 1) lands on (0.6, 0.6, 0.6). Both
                // ends are computed from the same frame as the patch, so the edge lies on it.
                a[e] = o[e] + p[0] * f[1][e] + p[1] * f[2][e];
                b[e] = o[e] + q[0] * f[1][e] + q[1] * f[2][e];
            }
            const double space[6] = {a[0], a[1], a[2], b[0] - a[0], b[1] - a[1], b[2] - a[2]};
            const double plane[4] = {p[0], p[1], q[0] - p[0], q[1] - p[1]};
            const int32_t code = 11;
            const double lower = 0.0, upper = 1.0;
            int32_t ecb3 = 0, ecb2 = 0, are = 0;
            // Edges are written anew for every face, 24 for the whole box. Neighbouring faces thus
            // have edges that coincide in space but carry different labels.
            vwrecb(&three, &two, space, &ecb3, &status);
            vwrecb(&two, &two, plane, &ecb2, &status);
            vlware(&code, &ecb3, &lower, &upper, &are);
            elements.insert(elements.end(), {1, are, ecb2});
        }
        int32_t frontier = 0, local = 0;
        vlwdom(&four, elements.data(), &frontier);
        vlwfac(&skew, &orientation, &eca, &one, &frontier, &local);
        faces.push_back(local);
    }
    const auto n = static_cast<int32_t>(faces.size());
    int32_t envelope = 0;
    vlwenv(&n, faces.data(), &envelope);
    return envelope;
}

// Classifies three points against the unit cube with the cavity [0.4, 0.6]^3, by the planar
// path and by ray casting.
void volume_demo() {
    // Builds the whole body twice, since the code passed to vlwvol is stored with the volume and
    // decides between the two paths. Results for the two codes can then be compared line by line
    // for the same three points.
    const double origin[3] = {0, 0, 0}, inner[3] = {0.4, 0.4, 0.4};
    const double points[3][3] = {{0.2, 0.2, 0.2}, {0.5, 0.5, 0.5}, {0.5, 0.5, 1.0}};
    for (const int32_t code : {1, 2}) {
        // The cavity's envelope is made of faces with orientation -1, so its normals point into
        // the hole, away from the material. The points tried are one in the material, one in the
        // middle of the cavity and one on the top face z = 1.
        const int32_t envelopes[2] = {box_envelope(origin, 1.0, 1), box_envelope(inner, 0.2, -1)};
        const int32_t two = 2, three = 3;
        int32_t local = 0, volume = 0, status = 0;
        vlwvol(&code, &two, envelopes, &local);
        vwrevl(&local, &volume, &status);
        std::printf("viepv1, cube with a cavity, %s:", code == 1 ? "planar path" : "ray casting");
        for (const auto& p : points) {
            // POS and IENV start at 9, so an output that viepv1 doesn't set can be recognised in
            // the printed line.
            int32_t pt = 0, pos = 9, ienv = 9;
            vwrept(&three, p, &pt, &status);
            double tol = 1e-3;
            viepv1(&pt, &volume, &tol, &pos, &ienv, &status);
            std::printf(" (%g, %g, %g) POS %d IENV %d [%s];", p[0], p[1], p[2], pos, ienv,
                        said(status).c_str());
        }
        std::printf("\n");
    }
}

// Classifies points against a face with a hole, decomposes an envelope of two faces sharing
// an edge, and measures the distance between two boxes.
void distance_demo() {
    const double flat[12] = {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t three = 3, two = 2;
    int32_t eca = 0, status = 0, local = 0;
    vwreca(&three, &two, &two, flat, &eca, &status);
    // The outer corners run counter-clockwise and the hole's corners clockwise, so the material
    // lies to the left of both loops. In flat_face the outer frontier is listed first.
    const int32_t outer = flat_loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    const int32_t hole = flat_loop({{0.4, 0.4}, {0.4, 0.6}, {0.6, 0.6}, {0.6, 0.4}});
    const int32_t holed = flat_face(eca, {outer, hole}, &local);
    // Four pairs (u, v): inside the material, on the lower border, in the middle of the hole, and
    // outside the outer loop. The answers start at 9, which shows any point left without an
    // answer.
    const double uv[8] = {0.2, 0.2, 0.5, 0.0, 0.5, 0.5, 1.5, 0.5};
    const int32_t npt = 4;
    int32_t pos[4] = {9, 9, 9, 9};
    viepf1(&holed, &npt, uv, pos, &status);
    std::printf("viepf1 on the face with a hole: (0.2, 0.2) %d, (0.5, 0) %d, (0.5, 0.5) %d, "
                "(1.5, 0.5) %d  [%s]\n",
                pos[0], pos[1], pos[2], pos[3], said(status).c_str());

    // The common side runs from (1, 0) to (1, 1) and is made once. The left square meets it
    // upwards as its side 1 with sense 1; the right square lists its corners so that its own side
    // 1 goes from (1, 1) down to (1, 0), and needs -1.
    const double a[2] = {1, 0}, b[2] = {1, 1};
    std::vector<int32_t> shared = flat_edge(a, b);
    int32_t left = 0, right = 0;
    flat_face(eca, {flat_loop({{0, 0}, {1, 0}, {1, 1}, {0, 1}}, shared)}, &left);
    // The sense is changed in place only after the left face has been written, because flat_loop
    // copies the triple as it finds it. Entry 1, the edge label, stays unchanged and is used again
    // below to find this edge.
    shared[0] = -1;
    flat_face(eca, {flat_loop({{2, 1}, {1, 1}, {1, 0}, {2, 0}}, shared)}, &right);
    const int32_t faces[2] = {left, right};
    int32_t envelope_local = 0, envelope = 0;
    vlwenv(&two, faces, &envelope_local);
    vwrenv(&envelope_local, &envelope, &status);
    const int32_t m = 1;
    int32_t points = 0, curves = 0, surfaces = 0;
    // Two unit squares with one side in common have 2 faces, 4 + 4 - 1 = 7 sides and 6 corners,
    // which gives the counts to compare the printed figures with.
    vrddec(&envelope, &m, &points, &curves, &surfaces, &status);
    std::printf("vrddec of two faces sharing an edge: %d surfaces, %d curves, %d points  [%s]\n",
                int_of(surfaces, "NBR_CONST"), int_of(curves, "NBR_CONST"),
                int_of(points, "NBR_CONST"), said(status).c_str());
    const int32_t edges = int_of(curves, "NBR_CONST");
    std::vector<int32_t> edge_labels(static_cast<std::size_t>(edges));
    const int32_t first = 1;
    vrdcns(&curves, &first, &edges, edge_labels.data(), &status);
    for (const int32_t edge : edge_labels) {
        // IDEN_ASSO leads from a curve of the decomposition to the edge it came from. Comparing it
        // with the shared edge's label picks out the one curve of interest and skips the borders
        // used by a single face.
        if (int_of(edge, "IDEN_ASSO") != shared[1])
            continue;
        // The two image fields describe the two uses of the edge. Each leads to a hierarchy record
        // whose root is the face and whose two ranks are the frontier and the element within it.
        // The face prints as 2 for any root that isn't the left face.
        for (const char* key : {"IDEN_IMA1", "IDEN_IMA2"}) {
            const int32_t image = int_of(edge, key);
            const int32_t hierarchy = int_of(image, "IDEN_HNOL");
            int32_t ranks[2] = {0, 0};
            vrdint(&hierarchy, "TBI_NIVEA", ranks, &status, 9);
            std::printf("  shared edge %s: face %s, frontier %d, element %d\n", key,
                        int_of(hierarchy, "IDEN_RACN") == left ? "1" : "2", ranks[0], ranks[1]);
        }
    }

    const auto corner = [&](double x, double y, double z) {
        const double c[3] = {x, y, z};
        int32_t ept = 0;
        vwrept(&three, c, &ept, &status);
        return ept;
    };
    // A box is a list of two opposite corners, lowest first. In z both boxes cover [0, 1], so that
    // direction adds nothing; the gaps 3 - 1 = 2 in x and 4 - 1 = 3 in y give sqrt(4 + 9).
    const int32_t box_a[2] = {corner(0, 0, 0), corner(1, 1, 1)};
    const int32_t box_b[2] = {corner(3, 4, 0), corner(5, 6, 1)};
    int32_t la = 0, lb = 0;
    vwrlst(&two, box_a, &la, &status);
    vwrlst(&two, box_b, &lb, &status);
    double distance = 0.0;
    vdsbb0(&la, &lb, &distance, &status);
    std::printf("vdsbb0 of boxes 2 apart in x and 3 in y: %.15g (sqrt 13 = %.15g)  [%s]\n",
                distance, std::sqrt(13.0), said(status).c_str());
}

// The members of a list (none for label 0).
std::vector<int32_t> members_of(int32_t list) {
    // Label 0 is treated as an empty list and isn't read, which lets callers pass the output of an
    // operator that made no list. Positions start at 1.
    const int32_t n = list == 0 ? 0 : int_of(list, "NBR_CONST"), from = 1;
    std::vector<int32_t> labels(static_cast<std::size_t>(n));
    int32_t st = 0;
    if (n > 0)
        vrdcns(&list, &from, &n, labels.data(), &st);
    return labels;
}

// Prints the distance, the codes and the parameters of the images of a pair routine's result.
void print_pairs(const char* what, double distance, int32_t l1, int32_t l2, int32_t lc,
                 int32_t status) {
    std::printf("%s: D %.12g  [%s]\n", what, distance, said(status).c_str());
    if (lc == 0)
        return;
    // The count is taken from the code list and used for both point lists, so the three must be
    // parallel: entry k of each describes the same pair. Without a code list only the distance
    // line is printed.
    const int32_t n = int_of(lc, "NBR_CONST"), first = 1;
    std::vector<int32_t> codes(static_cast<std::size_t>(n)), p1(codes), p2(codes);
    int32_t st = 0;
    vrdcns(&lc, &first, &n, codes.data(), &st);
    vrdcns(&l1, &first, &n, p1.data(), &st);
    vrdcns(&l2, &first, &n, p2.data(), &st);
    // A result point doesn't hold its parameter itself: its first image names an equation record,
    // and that record's coordinates are the parameters on the support. The number of coordinates,
    // d, tells a curve parameter (one value) from a surface pair (two values).
    const auto params = [&](int32_t point) {
        const int32_t equation = int_of(int_of(point, "IDEN_IMA1"), "IDEN_EQUA");
        double x[3] = {0, 0, 0};
        int32_t d = 0;
        vrdept(&equation, &d, x, &st);
        std::string text;
        for (int32_t e = 0; e < d; ++e) {
            char number[32];
            std::snprintf(number, sizeof number, "%s%.9g", e == 0 ? "" : ", ", x[e]);
            text += number;
        }
        return text;
    };
    for (int32_t k = 0; k < n; ++k)
        std::printf("  code %d: (%s) on P1, (%s) on P2\n", codes[static_cast<std::size_t>(k)],
                    params(p1[static_cast<std::size_t>(k)]).c_str(),
                    params(p2[static_cast<std::size_t>(k)]).c_str());
}

// The elementary pair routines: a point and a cubic piece, two crossing pieces, the bowl under
// the dome.
void pair_demo() {
    const int32_t three = 3, four = 4, two = 2, iopt = 0, mode = 2;
    const double tol[2] = {1e-6, 1e-3}, bound = 1e30;
    int32_t status = 0, l1 = 0, l2 = 0, lc = 0;
    double distance = 0.0;
    const auto curve = [&](int32_t n, const double* c, double a, double b) {
        int32_t ecb = 0, cbl = 0, crb = 0;
        vwrecb(&three, &n, c, &ecb, &status);
        vwrcbl(&ecb, &a, &b, &cbl, &status);
        vwrcrb(&cbl, &crb, &status);
        return crb;
    };
    // C(t) = (t, t^3, 0) on [-1, 1] and the point (0, 1, 0).
    const double cubic[12] = {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0};
    // The squared distance t^2 + (t^3 - 1)^2 has a local minimum at t = 0 with distance 1. Its
    // other minimum solves 3t^4 - 3t + 1 = 0 near t = 0.846 and gives a distance near 0.9335, so
    // the point at t = 0, though tempting, isn't the closest.
    const int32_t piece = curve(four, cubic, -1.0, 1.0);
    const double at[3] = {0, 1, 0};
    int32_t ept = 0, point = 0;
    vwrept(&three, at, &ept, &status);
    vwrpnt(&ept, &point, &status);
    vdsu01(&point, &piece, tol, &bound, &iopt, &mode, &distance, &l1, &l2, &lc, &status);
    print_pairs("vdsu01, (0, 1, 0) against (t, t^3, 0) on [-1, 1]", distance, l1, l2, lc, status);

    const double across[6] = {0.25, -1, 0.5, 0, 2, 0};
    const double along[6] = {0, 0, 0, 1, 0, 0};
    // The second segment passes over the first at its own middle: at t = 0.5 it is at (0.25, 0,
    // 0.5), above x = 0.25. The expected distance is thus 0.5, with parameters 0.25 and 0.5.
    const int32_t a = curve(two, along, 0.0, 1.0), b = curve(two, across, 0.0, 1.0);
    vds111(&a, &b, tol, &bound, &iopt, &mode, &distance, &l1, &l2, &lc, &status);
    print_pairs("vds111, the x axis on [0, 1] under (0.25, 2t - 1, 0.5)", distance, l1, l2, lc,
                status);

    // Gives (u, v, z0 + k(u^2 + v^2)) on [-1, 1]^2. The 27 numbers hold three coordinates for each
    // of nine terms, U powers fastest, so k stands at index 8 for u^2 and at index 20 for v^2.
    const auto paraboloid = [&](double z0, double k) {
        const double c[27] = {0, 0, z0, 1, 0, 0, 0, 0, k, 0, 1, 0, 0, 0,
                              0, 0, 0,  0, 0, 0, k, 0, 0, 0, 0, 0, 0};
        const double lo = -1.0, hi = 1.0;
        int32_t eca = 0, cal = 0, car = 0;
        vwreca(&three, &three, &three, c, &eca, &status);
        vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &status);
        vwrcar(&cal, &car, &status);
        return car;
    };
    // One surface opens upwards from z = 1 and the other downwards from z = 0, so the gap is 1 +
    // 2(u^2 + v^2) over equal parameters and is smallest at (0, 0), where it is 1.
    const int32_t dome = paraboloid(1.0, 1.0), bowl = paraboloid(0.0, -1.0);
    vdsu22(&dome, &bowl, tol, &bound, &iopt, &mode, &distance, &l1, &l2, &lc, &status);
    print_pairs("vdsu22, the dome 1 + u^2 + v^2 over the bowl -u^2 - v^2", distance, l1, l2, lc,
                status);
}

// The driver on the composite curve of the main road, (0,0,0) to (3,4,0) on [0, 5] and up to
// (3,4,12) on [5, 17]: against a point and a second composite curve, with the closest-point
// parameters; its intersection with a crossing curve, and that curve cut by a tilted plane.
void driver_demo(int32_t scr) {
    // Needs the composite curve that main built, so it must run before the mark DEMO is released.
    // The tests go from distance to intersection and reuse the same curve, whose vertical
    // constituent, from (3, 4, 0) to (3, 4, 12), takes part in the first three results.
    const int32_t three = 3, two = 2, iopt = 0, mode = 2;
    const double tol[2] = {1e-6, 1e-6}, unbounded = -1.0;
    int32_t status = 0, lpt1 = 0, lpt2 = 0, lcod = 0;
    double dmin = 0.0;
    const auto pile_point = [&](const double* x) {
        int32_t ept = 0, pnt = 0;
        vwrept(&three, x, &ept, &status);
        vwrpnt(&ept, &pnt, &status);
        return pnt;
    };
    // Joins exactly two curves on three breaks. The curve list and the parameter list are separate
    // records, and both have to exist before the composite that names them.
    const auto composite_of = [&](const int32_t* curves, const double* breaks) {
        int32_t lcb = 0, lpr = 0, composite = 0;
        vwrlcb(&two, curves, &lcb, &status);
        vwrlpr(&three, breaks, &lpr, &status);
        vwrscr(&lpr, &lcb, &composite, &status);
        return composite;
    };
    const double beside[3] = {6, 8, 3};
    const int32_t point = pile_point(beside);
    // The nearest place is on the vertical constituent at height 3, with offsets of 3 in x and 4
    // in y and hence a distance of 5. The parameter that print_pairs shows belongs to the
    // constituent and not to the whole curve, so it is 3 and not 8.
    vdsmg1(&point, &scr, tol, &unbounded, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &status);
    print_pairs("vdsmg1, (6, 8, 3) against the composite curve", dmin, lpt1, lpt2, lcod, status);
    std::printf("  beside D 5 at (3, 4, 3), 3 along the second constituent\n");

    // (0,5,1) to (6,5,3), then up to (6,5,11), by length: the line y = 5 runs 1 from the
    // vertical constituent, the closest points (3, 4, 2) and (3, 5, 2).
    const double b0[3] = {0, 5, 1}, b1[3] = {6, 5, 3}, b2[3] = {6, 5, 11};
    // The first piece spans (6, 0, 2), whose length is sqrt(40). Using true lengths in both
    // segments gives unit speed, so the breaks are cumulative lengths and a parameter on this
    // curve is a distance along it.
    const double first_length = std::sqrt(40.0);
    const int32_t tilted_pieces[2] = {segment(b0, b1, first_length), segment(b1, b2, 8.0)};
    const double tilted_breaks[3] = {0.0, first_length, first_length + 8.0};
    const int32_t tilted = composite_of(tilted_pieces, tilted_breaks);
    vdsmg1(&scr, &tilted, tol, &unbounded, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &status);
    print_pairs("vdsmg1, the composite curve against (0,5,1)-(6,5,3)-(6,5,11)", dmin, lpt1, lpt2,
                lcod, status);
    std::printf("  beside D 1, 2 along the second constituent, sqrt 10 = %.9g along the first\n",
                std::sqrt(10.0));
    double t1 = 0.0, t2 = 0.0;
    // This call answers in the parameters of the whole curves: the point 2 up the second
    // constituent is T1 = 5 + 2 = 7. On the other curve (3, 5, 2) is the middle of the first
    // piece, so T2 is half of sqrt(40), that is sqrt(10).
    vdstx1(&scr, &tilted, tol, &iopt, &dmin, &t1, &t2, &lcod, &status);
    const std::vector<int32_t> codes = members_of(lcod);
    std::printf("vdstx1 of the same pair: D %.12g, T1 %.12g, T2 %.12g, %zu code(s), first %d  "
                "[%s]\n",
                dmin, t1, t2, codes.size(), codes.empty() ? 0 : codes[0], said(status).c_str());
    std::printf("  beside D 1, T1 7, T2 sqrt 10 = %.12g\n", std::sqrt(10.0));

    // (1,2,4) to (5,6,8), then to (7,2,6), each on [0, 1]: it crosses the vertical constituent at
    // (3, 4, 6), the middle of its first constituent.
    const double c0[3] = {1, 2, 4}, c1[3] = {5, 6, 8}, c2[3] = {7, 2, 6};
    // These segments are parametrised on [0, 1] although they are longer than 1, so here
    // parameters are fractions and not lengths. The meeting point (3, 4, 6) is at 0.5 on this
    // curve and at 5 + 6 = 11 on the composite curve of main.
    const int32_t crossing_pieces[2] = {segment(c0, c1, 1.0), segment(c1, c2, 1.0)};
    const double crossing_breaks[3] = {0.0, 1.0, 2.0};
    const int32_t crossing = composite_of(crossing_pieces, crossing_breaks);
    const double meeting = 1e-6;
    int32_t lpt = 0;
    vintmg(&scr, &crossing, &meeting, &mode, &lpt, &lcod, &status);
    std::printf("vintmg of the composite curve and (1,2,4)-(5,6,8)-(7,2,6)  [%s]\n",
                said(status).c_str());
    // The points and codes are read as parallel lists, entry k of one belonging to entry k of the
    // other. Here a point leads to its coordinates through IDEN_EQUA, whereas print_pairs follows
    // the image to get parameters.
    const std::vector<int32_t> met = members_of(lpt), met_codes = members_of(lcod);
    for (std::size_t k = 0; k < met.size(); ++k) {
        const int32_t equation = int_of(met[k], "IDEN_EQUA");
        double x[3] = {};
        int32_t d = 0, st = 0;
        vrdept(&equation, &d, x, &st);
        std::printf("  code %d at (%.9g, %.9g, %.9g) beside (3, 4, 6)\n", met_codes[k], x[0], x[1],
                    x[2]);
    }

    // The plane y + z / 2 = 9 meets the first constituent at s = 5/6, the second at s = 0.2.
    const double on_plane[3] = {0, 9, 0}, normal[3] = {0, 1, 0.5};
    // The plane is given by a point and a normal, each needing its own coordinate record first. On
    // the first piece y = 2 + 4s and z = 4 + 4s, so y + z / 2 = 4 + 6s = 9 at s = 5/6; on the
    // second 10 - 5s = 9 at s = 0.2, which the breaks turn into 1.2.
    int32_t evc = 0, vec = 0, plane = 0, code = 0, lpr = 0;
    vwrevc(&three, normal, &evc, &status);
    vwrvec(&evc, &vec, &status);
    const int32_t plane_point = pile_point(on_plane);
    vwrpln(&plane_point, &vec, &plane, &status);
    iplscr(&plane, &crossing, &code, &lpr, &status);
    // Without a parameter list the vector stays empty and nothing is read. The reader reports into
    // a status of its own, so that the line below still prints the one returned by iplscr.
    std::vector<double> cuts(static_cast<std::size_t>(lpr == 0 ? 0 : int_of(lpr, "NBR_PARAM")));
    const int32_t first = 1, cut_count = static_cast<int32_t>(cuts.size());
    int32_t read_status = 0;
    if (cut_count > 0)
        vrdpar(&lpr, &first, &cut_count, cuts.data(), &read_status);
    std::printf("iplscr of that curve by the plane y + z / 2 = 9: CODE %d, LPR %s  [%s]\n", code,
                six_places(cuts).c_str(), said(status).c_str());
    std::printf("  beside CODE 10, LPR (5/6 = %.6f, 1.2)\n", 5.0 / 6.0);
}

// The bowl (u, v, u^2 + v^2) on [-1, 1]^2 against the curve (t, 0, t^2) lying on it and against
// its tangent line at (0.3, -0.2, 0.13), through the driver and the intersection.
void contact_demo() {
    const int32_t three = 3, iopt = 0, mode = 2;
    const double tol[2] = {1e-6, 1e-6}, unbounded = -1.0, meeting = 1e-6;
    int32_t status = 0, lpt1 = 0, lpt2 = 0, lcod = 0, lpt = 0;
    double dmin = 0.0;
    const double c[27] = {0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0,
                          0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    const double lo = -1.0, hi = 1.0;
    int32_t eca = 0, cal = 0, bowl = 0;
    vwreca(&three, &three, &three, c, &eca, &status);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &status);
    vwrcar(&cal, &bowl, &status);
    const auto curve = [&](int32_t n, const double* block, double a, double b) {
        int32_t ecb = 0, cbl = 0, crb = 0;
        vwrecb(&three, &n, block, &ecb, &status);
        vwrcbl(&ecb, &a, &b, &cbl, &status);
        vwrcrb(&cbl, &crb, &status);
        return crb;
    };
    const auto codes_of = [](int32_t list) {
        std::string text;
        for (const int32_t v : members_of(list)) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(v);
        }
        return text;
    };
    // The curve (t, 0, t^2) has the bowl's own equation with u = t and v = 0, so the two touch
    // along a whole interval and not at separate points. The distance and the intersection are
    // both asked about it to see how each reports the overlap.
    const double on_bowl[9] = {0, 0, 0, 1, 0, 0, 0, 0, 1};
    const int32_t lying = curve(3, on_bowl, -0.5, 0.5);
    vdsmg1(&bowl, &lying, tol, &unbounded, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &status);
    std::printf("vdsmg1, the bowl against (t, 0, t^2) on [-0.5, 0.5]: DMIN %.3g, codes %s  [%s]\n",
                dmin, codes_of(lcod).c_str(), said(status).c_str());
    vintmg(&bowl, &lying, &meeting, &mode, &lpt, &lcod, &status);
    std::printf("vintmg of the same pair: codes %s  [%s]\n", codes_of(lcod).c_str(),
                said(status).c_str());
    std::printf("  beside DMIN 0, the whole curve on the bowl: one overlap, code 2\n");

    // The line starts half a direction vector before the contact: (0.3, -0.2, 0.13) - 0.5 * (1,
    // 0.5, 0.4) = (-0.2, -0.45, -0.07), so the contact is at t = 0.5, inside the piece. The slope
    // 0.4 is the bowl's own there, 2 * 0.3 * 1 + 2 * (-0.2) * 0.5.
    const double tangent[6] = {-0.2, -0.45, -0.07, 1, 0.5, 0.4};
    const int32_t line = curve(2, tangent, 0.0, 1.0);
    vdsmg1(&bowl, &line, tol, &unbounded, &iopt, &mode, &dmin, &lpt1, &lpt2, &lcod, &status);
    double x[3] = {};
    // The label is tested before the list is opened, and the count before the first entry is read.
    // If the driver gives no point, the coordinates stay at zero and the line still prints.
    if (lpt1 != 0 && int_of(lpt1, "NBR_CONST") > 0) {
        const int32_t first = 1;
        int32_t p = 0, d = 0, st = 0;
        vrdcns(&lpt1, &first, &first, &p, &st);
        vrdept(&p, &d, x, &st);
    }
    std::printf("vdsmg1, the bowl against its tangent line along (1, 0.5, 0.4): DMIN %.3g, codes "
                "%s, at (%.9g, %.9g, %.9g)  [%s]\n",
                dmin, codes_of(lcod).c_str(), x[0], x[1], x[2], said(status).c_str());
    vintmg(&bowl, &line, &meeting, &mode, &lpt, &lcod, &status);
    std::printf("vintmg of the same pair: codes %s  [%s]\n", codes_of(lcod).c_str(),
                said(status).c_str());
    std::printf("  beside DMIN 0, one contact, code 1, at (0.3, -0.2, 0.13)\n");
}

// A database face over a whole patch given packed c(3, nu, nv): four iso edges and the sides of
// the unit parameter square, counter-clockwise.
int32_t whole_patch_face(int32_t nu, int32_t nv, const std::vector<double>& c) {
    namespace db = qrk::db;
    // Assembles the face from the inside out: four edges with their plane lines go into a
    // boundary, the boundary into a face, and closing the face ties it to the surface. c must hold
    // 3 * nu * nv reals, with the coordinate fastest, then U, then V.
    const int32_t dim = 3, two = 2, free = db::W_CST_FREE, full = db::W_CST_FULL;
    const int32_t same = db::W_CST_SAME, reversed = db::W_CST_REVERS, one = 1;
    const int32_t surface = wdleq2(&dim, &nu, &nv, c.data());
    struct Side {
        int32_t direction;
        double value;
        double line[4];
        int32_t orientation;
    };
    // Direction 2 holds v at the given value, direction 1 holds u. Each plane line runs with the
    // growing free parameter, as the iso curve does, so the sides v = 1 and u = 0 need the
    // reversed code to close the loop (0, 0), (1, 0), (1, 1), (0, 1).
    const Side sides[4] = {{2, 0.0, {0, 0, 1, 0}, same},
                           {1, 1.0, {1, 0, 0, 1}, same},
                           {2, 1.0, {0, 1, 1, 0}, reversed},
                           {1, 0.0, {0, 0, 0, 1}, reversed}};
    int32_t boundary = 0, face = 0;
    // Lists of this kind are opened, filled one entry at a time and closed. The boundary has to be
    // closed before it is put into the face, and the face is closed last with its surface.
    wdobnd(&boundary);
    for (const auto& s : sides) {
        double iso[63] = {};
        int32_t n = 0;
        // Extracts the border directly from the patch's coefficients, so the 3D edge lies exactly
        // on the surface. n comes back as the number of coefficients along the border, which is
        // then the count of the curve equation; 63 reals hold 21 coefficients in space.
        mexis1(&dim, &nu, &nv, c.data(), &dim, &nu, &nv, &s.direction, &s.value, iso, &n);
        const int32_t curve = wdleq1(&dim, &n, iso);
        const double range[2] = {0.0, 1.0};
        const int32_t edge = wdledg(&full, &free, range, &curve);
        const int32_t line = wdleq1(&two, &two, s.line);
        const int32_t side = wdlsar(&edge, &line, &s.orientation);
        wdwlis(&boundary, &one, &side);
    }
    wdxbnd(&boundary);
    wdofac(&face);
    wdwlis(&face, &one, &boundary);
    wdxfac(&face, &same, &full, &surface);
    return face;
}

// The one value of a float list, or the error code it carries.
std::string value_of(int32_t list) {
    // Any non-zero error code replaces the value here, a negative one included, while shape_answer
    // below reports only positive codes. Sixteen significant digits are printed so that the result
    // can be held against a closed form.
    if (wdnerr(&list) != 0)
        return "error " + said(wdnerr(&list));
    double v = 0.0;
    const int32_t first = 1;
    wdrflt(&list, &first, &first, &v);
    char text[40];
    std::snprintf(text, sizeof text, "%.16g", v);
    return text;
}

// A shape result, [code, value], or the error it carries.
std::string shape_answer(int32_t result) {
    if (wdnerr(&result) > 0)
        return "error " + said(wdnerr(&result));
    // The result is a list of two lists: integers first, reals second. One value is taken from the
    // front of each, and the position and the count are both 1, so the same constant serves for
    // both arguments.
    const int32_t codes = wdnlisc(result, 1), values = wdnlisc(result, 2), first = 1;
    int32_t code = 0;
    double value = 0.0;
    wdrint(&codes, &first, &first, &code);
    wdrflt(&values, &first, &first, &value);
    char text[64];
    std::snprintf(text, sizeof text, "[%d, %.6g]", code, value);
    return text;
}

// x^2 + z^2 - 1 and y^2 + z^2 - 4 on (x; y, z): two cylinders of radii 1 and 2 whose common
// branch is y = sqrt(3 + x^2), z = sqrt(1 - x^2).
extern "C" void cylinders(const int32_t*, const double* z, const int32_t*, const int32_t* mode,
                          double* fv, double* jx, double* ft, double*, int32_t* st) {
    *st = 0;
    // The residuals come out at every mode, in the order of the two cylinders. z[0] is the branch
    // parameter x, z[1] and z[2] are the unknowns y and z.
    fv[0] = z[0] * z[0] + z[2] * z[2] - 1.0;
    fv[1] = z[1] * z[1] + z[2] * z[2] - 4.0;
    if (*mode >= 1) {
        // The Jacobian is taken with respect to the unknowns alone and stored by columns: both
        // residuals by y, then both by z. The first cylinder doesn't contain y, hence the 0.
        // Storing it by rows would swap jx[1] and jx[2].
        jx[0] = 0.0;
        jx[1] = 2.0 * z[1];
        jx[2] = 2.0 * z[2];
        jx[3] = 2.0 * z[2];
    }
    if (*mode == 2) {
        // At mode 2 the derivatives by the branch parameter are added. The second residual has no
        // x in it, so its entry is 0 but still has to be written.
        ft[0] = 2.0 * z[0];
        ft[1] = 0.0;
    }
}

} // namespace

// The paraboloid z = (x^2 + y^2) / 4 over [0, 2]^2 as a 2 x 2 grid of biquadratic patches, each
// on its cell's unit square.
int32_t paraboloid_grid() {
    int32_t cars[4] = {}, st = 0;
    for (int32_t j = 0; j < 2; ++j)
        for (int32_t i = 0; i < 2; ++i) {
            double c[27] = {};
            const double x0 = i, y0 = j;
            // Addresses the coefficient of u^a v^b in coordinate e within the packed order,
            // coordinate fastest, then U, then V. Returning a reference lets the lines below read
            // like the formula.
            const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
            at(0, 0, 0) = x0;
            at(0, 0, 1) = y0;
            // Expands ((x0 + u)^2 + (y0 + v)^2) / 4 about the cell's corner, giving x0^2 / 4, x0 /
            // 2 and 1 / 4 in u and likewise in v. For the cell at (1, 0), u = 1 gives 1/4 + 1/2 +
            // 1/4 = 1, the height at x = 2.
            at(0, 0, 2) = (x0 * x0 + y0 * y0) / 4;
            at(1, 0, 0) = 1;
            at(1, 0, 2) = x0 / 2;
            at(2, 0, 2) = 0.25;
            at(0, 1, 1) = 1;
            at(0, 1, 2) = y0 / 2;
            at(0, 2, 2) = 0.25;
            const int32_t three = 3;
            const double lo = 0.0, hi = 1.0;
            int32_t eca = 0, cal = 0;
            vwreca(&three, &three, &three, c, &eca, &st);
            vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
            vwrcar(&cal, &cars[2 * j + i], &st);
        }
    // Breaks at 0, 1, 2 in both directions make the grid's parameters equal to x and y, although
    // each patch runs over its own unit square. One parameter list is enough for U and V.
    const double breaks[3] = {0, 1, 2};
    const int32_t four = 4, three = 3;
    int32_t lca = 0, lpr = 0, sca = 0;
    vwrlca(&four, cars, &lca, &st);
    vwrlpr(&three, breaks, &lpr, &st);
    vwrsca(&lpr, &lpr, &lca, &sca, &st);
    return sca;
}

// A 2D composite curve of segments between the points, over the given breaks.
int32_t plane_polyline(const std::vector<std::array<double, 2>>& p, const std::vector<double>& t) {
    // Needs as many breaks as points, strictly increasing, because each span's length is a
    // divisor. Consecutive pieces share a break and a point, so the curve is continuous by
    // construction.
    std::vector<int32_t> curves;
    int32_t st = 0;
    for (std::size_t k = 0; k + 1 < p.size(); ++k) {
        const double dt = t[k + 1] - t[k];
        const double du = (p[k + 1][0] - p[k][0]) / dt, dv = (p[k + 1][1] - p[k][1]) / dt;
        // The coefficients are in the global parameter, not in one that restarts at 0: the
        // constant term is moved back by t[k] times the slope, and the piece is limited to [t[k],
        // t[k + 1]]. For (0.2, 0.5) to (1, 0.5) on [0.2, 1] the slope is 1 and the constant 0.2 -
        // 0.2 = 0, so u = t.
        const double c[4] = {p[k][0] - du * t[k], p[k][1] - dv * t[k], du, dv};
        const int32_t two = 2;
        int32_t ecb = 0, cbl = 0, crb = 0;
        vwrecb(&two, &two, c, &ecb, &st);
        vwrcbl(&ecb, &t[k], &t[k + 1], &cbl, &st);
        vwrcrb(&cbl, &crb, &st);
        curves.push_back(crb);
    }
    const int32_t n = static_cast<int32_t>(curves.size()), m = n + 1;
    int32_t lcb = 0, lpr = 0, scr = 0;
    vwrlcb(&n, curves.data(), &lcb, &st);
    vwrlpr(&m, t.data(), &lpr, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

// Curves on the paraboloid grid: a unit-square segment cut per patch, the 3D curve of a contour
// on the grid as a database object, and the 2D curve on the grid of that result.
void surface_curves_demo() {
    const int32_t grid = paraboloid_grid();
    // Given in the unit square and reported in the grid's own [0, 2]^2, so (0.1, 0.1) becomes
    // (0.2, 0.2). The diagonal passes through the grid's inner corner (1, 1), where it goes
    // straight from the first patch to the last one.
    const int32_t segment = plane_polyline({{0.1, 0.1}, {0.9, 0.9}}, {0, 1});
    const int32_t options[2] = {0, 0}, max_curves = 20, total = 0, count = 6;
    const double tolerance = 1e-4;
    int32_t list = 0, status = 0, st = 0, one = 1;
    mretopg(&segment, &grid, options, &max_curves, &total, &count, &tolerance, &list, &status);
    // The operator returns a list of results. The first entry is a composite curve, its IDEN_ASSO
    // is the list of constituents, and that list's count is the number of pieces.
    int32_t cut = 0, lcb = 0, n = 0;
    vrdcns(&list, &one, &one, &cut, &st);
    vrdint(&cut, "IDEN_ASSO", &lcb, &st, 9);
    vrdint(&lcb, "NBR_CONST", &n, &st, 9);
    std::printf("mretopg mode 0 on the paraboloid grid, (0.1, 0.1) -> (0.9, 0.9) in the unit "
                "square: %d pieces (status %s)\n",
                n, said(status).c_str());
    for (int32_t k = 1; k <= n; ++k) {
        // A piece is evaluated at its own two limits, order 0 asking for the point. Its patch
        // number isn't in the curve: it is found through the image and the image's hierarchy.
        int32_t crb = 0, image = 0, hierarchy = 0, rank = 0, order = 0, d = 0;
        double lo = 0, hi = 0, a[18] = {}, b[18] = {};
        vrdcns(&lcb, &k, &one, &crb, &st);
        vrddbl(&crb, "DEB_PARAU", &lo, &st, 9);
        vrddbl(&crb, "FIN_PARAU", &hi, &st, 9);
        vrdint(&crb, "IDEN_IMA1", &image, &st, 9);
        vrdint(&image, "IDEN_HNOL", &hierarchy, &st, 9);
        vrdint(&hierarchy, "TBI_NIVEA", &rank, &st, 9);
        mpomc2(&crb, &lo, &order, &d, a, &st);
        mpomc2(&crb, &hi, &order, &d, b, &st);
        std::printf("  piece %d: (%g, %g) -> (%g, %g) in the grid's parameters, on patch %d\n", k,
                    a[0], a[1], b[0], b[1], rank);
    }

    // The grid is carried into the database because the next two operators work on database
    // labels. The same conversion is applied to the contour.
    const int32_t db_grid = wzltot(&grid);
    const int32_t pile_contour =
        plane_polyline({{0.2, 0.5}, {1.0, 0.5}, {1.8, 0.5}}, {0.2, 1.0, 1.8});
    const int32_t contour = wzltot(&pile_contour), none = 0;
    const int32_t space = wa3drepo(&contour, &db_grid, &none);
    std::printf("wa3drepo of the contour (t, 0.5), t from 0.2 to 1.8, on the grid: %d "
                "constituents (status %s)\n",
                wdnsiz(&space), said(wdnerr(&space)).c_str());
    const int32_t mode = 2;
    // The conversion back to the pile gets a writable copy of the label, while space itself stays
    // unchanged for wacv2dgr further down.
    int32_t space_label = space;
    const int32_t pile_space = wlzacv(&space_label, &mode);
    // The contour's breaks equal its u values, so t is x along the curve and the height must be
    // (t^2 + 0.25) / 4; at t = 1, the joint between two patches, that is 0.3125.
    for (const double t : {0.2, 0.6, 1.0, 1.4, 1.8}) {
        double p[18] = {};
        const double side = 1e-9;
        sposcr(&pile_space, &t, &side, p, &st);
        std::printf("  t = %.1f: (%.9f, %.9f, %.9f) beside S(t, 0.5) = (%.9f, 0.5, %.9f)\n", t,
                    p[0], p[1], p[2], t, (t * t + 0.25) / 4);
    }
    const int32_t plane = wacv2dgr(&space, &none);
    int32_t parameters = 0;
    // Attribute 41 is read as the label of the curve's parameter list, whose size fixes the
    // buffer. A size of 0 or less gives an empty vector and no read.
    wriattc(plane, 41, &parameters);
    const int32_t values = wdnsiz(&parameters), first = 1;
    std::vector<double> v(static_cast<std::size_t>(values > 0 ? values : 0));
    if (values > 0)
        wdrflt(&parameters, &first, &values, v.data());
    std::string text;
    for (const double x : v)
        text.append(" ").append(std::to_string(x));
    std::printf("wacv2dgr of that result: a 2D curve of %d elements, parameters%s (status %s)\n",
                wdnsiz(&plane), text.c_str(), said(wdnerr(&plane)).c_str());
}

// The road of a FOG operator: the connector opened, the G shell (with the plane's shape code on
// its support, fixture P) converted to a classical shell and that shell converted back, then the
// connector closed: the way back gives the G shell itself and makes no row.
void fog_round_trip_demo(int32_t g_shell) {
    // Reaches the support through the shell's first face and writes the shape code on it before
    // the conversion starts. The label g_shell must belong to a FOG shell of the session that is
    // running.
    const int32_t first = 1, shape = 74, plane = 1035;
    int32_t face = 0, support = 0, orientation = 0;
    wdr1fshg(&g_shell, &first, &face);
    wdrspfog(&face, &support, &orientation);
    wuiatt(&support, &shape, &plane);
    // The connector has to be open while both conversions run, since the way back relies on what
    // the way out recorded.
    const int32_t opened = wainifog();
    const int32_t classical = waefgnfg(&g_shell);
    // The table is reached through a pointer that may be null, and this counts as 0 rows. The
    // index is taken before and after the way back, so equal numbers show that the second
    // conversion reused a row. Both readings come before waendfog.
    const int32_t rows = qrk::fog::table() != nullptr ? qrk::fog::table()->Index() : 0;
    const int32_t back = waenfgfg(&classical);
    const int32_t rows_after = qrk::fog::table() != nullptr ? qrk::fog::table()->Index() : 0;
    const int32_t closed = waendfog();
    std::printf("FOG road: G shell %d to classical shell %d (%d faces) and back to G shell %d "
                "(%s); table rows %d, then %d\n",
                g_shell, classical, wdnsizc(classical), back,
                back == g_shell ? "the same" : "another", rows, rows_after);
    std::printf("  connector opened: code %d, closed: code %d\n", opened, closed);
}

// The FOG topology of one face: a 2 x 3 grid of flat patches over u (0, 1, 2) and v (0, 1, 2,
// 3), bounded by its four borders, each a G edge on a 3D curve of the border's pieces with its
// 2D image; the shell, face and boundary counts and each oriented edge's orientation are read
// back through the FOG readers.
int32_t fog_polyline(int32_t dim, const std::vector<std::array<double, 3>>& corners) {
    // Strings straight pieces through the given corners into one aggregate curve. Only the first
    // dim coordinates are used, so on the flat grids of these demos the same corners give both the
    // space curve (dim 3) and its plane image (dim 2), with equal parameters at equal points.
    int32_t list = 0, parameters = 0;
    const int32_t lists = 130001;
    wdolis(&lists, &list);
    wdoflt(&parameters);
    const int32_t one = 1, two = 2, same = 1010;
    const double zero = 0.0, unit = 1.0;
    wdwflt(&parameters, &one, &zero);
    for (std::size_t k = 1; k < corners.size(); ++k) {
        // Stores the starting corner and then the difference to the next one. From (2, 1) to (2,
        // 2) in the plane this gives 2, 1, 0, 1, a curve over [0, 1].
        std::vector<double> c;
        for (int32_t d = 0; d < dim; ++d)
            c.push_back(corners[k - 1][static_cast<std::size_t>(d)]);
        for (int32_t d = 0; d < dim; ++d)
            c.push_back(corners[k][static_cast<std::size_t>(d)] -
                        corners[k - 1][static_cast<std::size_t>(d)]);
        const int32_t equation = wdleq1(&dim, &two, c.data());
        const int32_t lcv = wdllcv(&zero, &unit, &equation);
        const int32_t ocv = wdlocv(&lcv, &same);
        wdwlis(&list, &one, &ocv);
        // The breaks are the corner numbers 0, 1, 2 and so on, not lengths. Pieces and breaks grow
        // in step, one break more than pieces, and both lists have to be closed before the
        // aggregate is made from them.
        const double t = static_cast<double>(k);
        wdwflt(&parameters, &one, &t);
    }
    wdxlis(&list);
    wdxflt(&parameters);
    return wdlacv(&list, &parameters);
}

// The face cut at the join v = 1, each part on its own sub-grid: the parts' supports and the
// orientations with which they use the new iso edge they share.
void fog_cut_demo(int32_t shell) {
    // Cuts the grid of 2 x 3 patches into one part across U and two along V, one row and then two
    // rows of patches. The cut lists hold integers, and on this grid a break's position and its
    // value are the same number, so 1 means the same line either way.
    const int32_t two = 2, three = 3, one = 1, flag = 1;
    const int32_t u_cuts[2] = {0, 2}, v_cuts[3] = {0, 1, 3};
    const int32_t u_list = wdlint(&two, u_cuts), v_list = wdlint(&three, v_cuts);
    int32_t supports = 0, result = 0;
    whcdfg(&shell, &u_list, &v_list, &flag, &supports, &result);
    int32_t faces = 0;
    wdrnfshg(&result, &faces);
    std::printf("FOG cut at v = 1: %d faces (status %s)\n", faces, said(wdnerr(&result)).c_str());
    std::vector<std::pair<int32_t, int32_t>> uses;
    for (int32_t k = 1; k <= faces; ++k) {
        int32_t face = 0, support = 0, orientation = 0, grid = 0, ul = 0, vl = 0, edges = 0;
        wdr1fshg(&result, &k, &face);
        wdrspfog(&face, &support, &orientation);
        wdrapa(&support, &grid, &ul, &vl);
        double v[3] = {};
        // The buffer has three places, so the count is limited to three. That is just enough for
        // the larger part, whose breaks are 1, 2 and 3. The last entry read serves as the upper
        // end in the printed range.
        const int32_t nv = std::min(wdnsizc(vl), 3);
        wdrflt(&vl, &one, &nv, v);
        std::printf("  face %d: support %s, %d x %d patches over v (%g, %g)\n", k,
                    support == wdnlisc(supports, k) ? "its cell's" : "another", wdnsizc(ul) - 1,
                    nv - 1, v[0], v[nv - 1]);
        wdrnebng(&face, &one, &edges);
        for (int32_t j = 1; j <= edges; ++j) {
            int32_t edge = 0, curve = 0, used = 0, curve3d = 0, code = 0;
            wdr1ebng(&face, &one, &j, &edge, &curve, &used);
            wdrspeog(&edge, &curve3d, &code);
            // Keeps the uses of edges with code 1001 from all faces, each with the orientation of
            // that use. In a consistent shell the two faces beside a common edge use it in
            // opposite directions.
            if (code == 1001)
                uses.emplace_back(edge, used);
        }
    }
    // Compares every kept edge with the first one, so the same label in both faces is reported as
    // one edge. With no kept use the loop body isn't entered and front isn't touched.
    for (const auto& [edge, used] : uses)
        std::printf("  shared iso edge %s used with %d\n",
                    edge == uses.front().first ? "(one edge)" : "(another edge)", used);
}

// The C2 cut: the flat shell needs no cut and comes back marked C2; an aggregate curve of two
// cubics joined with a jump in their second derivative at t = 1 is divided there.
void fog_c2_demo(int32_t shell) {
    // Gets the shell that fog_topology_demo has built. The support is looked up after the call,
    // because the mark read from attribute 121 is put there by whcdc2.
    const int32_t same = whcdc2(&shell);
    int32_t face = 0, support = 0, orientation = 0, code = 0;
    const int32_t one = 1;
    wdr1fshg(&shell, &one, &face);
    wdrspfog(&face, &support, &orientation);
    wriattc(support, 121, &code);
    std::printf("FOG cut at C2 discontinuities of the flat shell: %s, support marked %d\n",
                same == shell ? "the shell itself" : "another shell", code);
    const int32_t dim = 2, four = 4, two = 2;
    // y = t^3 on [0, 1], then y = 1 + 3 s + s^2 + s^3 for s = t - 1 on [0, 1].
    const double first[8] = {0, 0, 1, 0, 0, 0, 0, 1}, second[8] = {1, 1, 1, 3, 0, 1, 0, 1};
    // At the joint both cubics give the value 1 and the slope 3. The second derivative is 6 from
    // the left (6t at t = 1) and 2 from the right, so the curve is C1 there and not C2, which
    // makes t = 1 the one place to divide.
    const double zero = 0.0, unit = 1.0, parameters[3] = {0.0, 1.0, 2.0};
    const int32_t list_type = 130001, co = 1010, three = 3;
    int32_t list = 0;
    wdolis(&list_type, &list);
    for (const double* c : {first, second}) {
        const int32_t equation = wdleq1(&dim, &four, c);
        const int32_t lcv = wdllcv(&zero, &unit, &equation);
        const int32_t ocv = wdlocv(&lcv, &co);
        wdwlis(&list, &one, &ocv);
    }
    wdxlis(&list);
    const int32_t values = wdlflt(&three, parameters);
    const int32_t curve = wdlacv(&list, &values);
    const int32_t pieces = whcdc2cv(&curve);
    int32_t mark = 0;
    // The mark is read from the second of the returned pieces, so the answer must hold at least
    // two.
    wriattc(wdnlisc(pieces, two), 121, &mark);
    std::printf("  a curve of two cubics joined C1: %d pieces, the second marked %d (status %s)\n",
                wdnsizc(pieces), mark, said(wdnerr(&pieces)).c_str());
}

// Builds from the bottom up, support, curves, edges, oriented edges, boundary, face and shell,
// since each object names the labels below it. The finished shell is then handed to three further
// demos; the round trip comes last and is the one that writes a shape attribute on the shared
// support.
void fog_topology_demo() {
    const int32_t dim = 3, two = 2, three = 3, one = 1, same = 1010, free = 1000;
    int32_t support = 0;
    // Opens the support with its size, 2 by 3, then appends the patches with U running fastest,
    // and closes it with the two break lists. The number and the order of the patches must fit the
    // size given at the opening.
    wdoapa(&two, &three, &support);
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i) {
            const double c[12] = {
                static_cast<double>(i), static_cast<double>(j), 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
            const int32_t equation = wdleq2(&dim, &two, &two, c);
            const double range[2] = {0.0, 1.0};
            const int32_t lpa = wdllpa(range, range, &equation);
            const int32_t opa = wdlopa(&lpa, &same);
            wdwmxl(&support, &one, &opa);
        }
    const double u[3] = {0, 1, 2}, v[4] = {0, 1, 2, 3};
    const int32_t u_list = wdlflt(&three, u);
    const int32_t four = 4;
    const int32_t v_list = wdlflt(&four, v);
    wdxapa(&support, &u_list, &v_list);
    // Borders in the order v = 0, u = 2, v = 3, u = 0, each running with its growing parameter.
    // Every grid break appears as a corner, so no piece of a border spans two patches.
    const std::array<std::vector<std::array<double, 3>>, 4> borders{{
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}},
        {{0, 3, 0}, {1, 3, 0}, {2, 3, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
    }};
    // The first two borders already run counter-clockwise, the last two run against it and are
    // used reversed (1011). Together they go round (0, 0), (2, 0), (2, 3), (0, 3).
    const int32_t orientations[4] = {1010, 1010, 1011, 1011};
    std::array<int32_t, 4> oriented{};
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t curve3d = fog_polyline(3, borders[k]);
        const int32_t curve2d = fog_polyline(2, borders[k]);
        const int32_t edge = wdleog(&free, &curve3d);
        oriented[k] = wdloeg(&edge, &curve2d, &orientations[k]);
    }
    const int32_t boundary = wdlbng(&four, oriented.data());
    const int32_t face = wdlfog(&support, &one, &boundary, &same);
    const int32_t shell = wdlshg(&one, &face);
    int32_t faces = 0, boundaries = 0, edges = 0;
    wdrnfshg(&shell, &faces);
    wdrnbfog(&face, &boundaries);
    wdrnebng(&face, &one, &edges);
    std::printf("FOG face on a 2 x 3 grid: %d face in the shell, %d boundary, %d oriented edges "
                "(status %s)\n",
                faces, boundaries, edges, said(wdnerr(&face)).c_str());
    std::string codes;
    for (int32_t j = 1; j <= edges; ++j) {
        int32_t edge = 0, curve = 0, orientation = 0;
        wdr1ebng(&face, &one, &j, &edge, &curve, &orientation);
        codes.append(" ").append(std::to_string(orientation));
    }
    std::printf("  orientations of the oriented edges:%s\n", codes.c_str());
    const int32_t box = wdrpbfog(&face);
    int32_t box_dim = 0;
    double low[3] = {}, high[3] = {};
    wdrcbx(&box, &box_dim, low, high);
    std::printf("  parameter box of the face: (%g, %g) to (%g, %g)\n", low[0], low[1], high[0],
                high[1]);
    fog_cut_demo(shell);
    fog_c2_demo(shell);
    fog_round_trip_demo(shell);
}

// A one-patch aggregate patch of the plane z = 0 over [u0, u0 + 1] x [0, 1].
int32_t fog_strip(double u0) {
    // Makes a support of a single patch whose break list starts at u0, so the support's parameters
    // equal x and y even though the patch itself is limited to [0, 1]. Thanks to that, curves on
    // the strip can use the space coordinates directly as their plane image.
    const int32_t dim = 3, one = 1, two = 2, same = 1010;
    int32_t support = 0;
    wdoapa(&one, &one, &support);
    const double c[12] = {u0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
    const int32_t equation = wdleq2(&dim, &two, &two, c);
    const double range[2] = {0.0, 1.0};
    const int32_t lpa = wdllpa(range, range, &equation);
    const int32_t opa = wdlopa(&lpa, &same);
    wdwmxl(&support, &one, &opa);
    const double u[2] = {u0, u0 + 1.0}, v[2] = {0.0, 1.0};
    const int32_t u_list = wdlflt(&two, u), v_list = wdlflt(&two, v);
    wdxapa(&support, &u_list, &v_list);
    return support;
}

// The FOG connector opened and closed, then the check of a G shell of two FOG faces side by side
// on the plane z = 0, over [0, 1] x [0, 1] and [1, 2] x [0, 1], sharing the G edge along x = 1
// (code 1001), used in one sense by the first face and in the other by the second.
void fog_connector_demo() {
    // The pile's top is recorded before, during and after the open connector. The last value is
    // read in the print call itself, after waendfog has run, and shows what the pair of calls
    // leaves behind.
    const int32_t top_before = qrk::pile::top();
    const int32_t opened = wainifog();
    const int32_t top_open = qrk::pile::top();
    const int32_t closed = waendfog();
    std::printf("FOG connector opened: code %d, closed: code %d; pile top %d before, %d open, "
                "%d after\n",
                opened, closed, top_before, top_open, qrk::pile::top());

    using Corners = std::vector<std::array<double, 3>>;
    const int32_t free = 1000, g0 = 1001, same = 1010, reversed = 1011, four = 4, one = 1, two = 2;
    const std::array<int32_t, 2> supports{fog_strip(0.0), fog_strip(1.0)};
    // For sides that belong to one face alone: it makes the space curve, the plane image and a
    // free edge, used in its own direction. The corners therefore have to be given in the
    // direction in which the face's loop travels.
    auto oriented = [&](const Corners& c) {
        const int32_t curve3d = fog_polyline(3, c), curve2d = fog_polyline(2, c);
        const int32_t edge = wdleog(&free, &curve3d);
        return wdloeg(&edge, &curve2d, &same);
    };
    const Corners shared{{1, 0, 0}, {1, 1, 0}};
    const int32_t shared3d = fog_polyline(3, shared);
    const int32_t shared_edge = wdleog(&g0, &shared3d);
    // The edge and its space curve exist once, but each face gets its own plane curve, because an
    // image belongs to the support it lies on. The first face goes up along x = 1 and the second
    // comes down, hence the two opposite orientations.
    const int32_t in_a2d = fog_polyline(2, shared), in_b2d = fog_polyline(2, shared);
    const int32_t in_a = wdloeg(&shared_edge, &in_a2d, &same);
    const int32_t in_b = wdloeg(&shared_edge, &in_b2d, &reversed);
    // Bottom, shared side, top, left: a closed counter-clockwise loop. In the second face the
    // shared side comes last and, used reversed, leads from (1, 1) back to (1, 0), where that loop
    // began.
    const std::array<int32_t, 4> a_edges{oriented({{0, 0, 0}, {1, 0, 0}}), in_a,
                                         oriented({{1, 1, 0}, {0, 1, 0}}),
                                         oriented({{0, 1, 0}, {0, 0, 0}})};
    const std::array<int32_t, 4> b_edges{oriented({{1, 0, 0}, {2, 0, 0}}),
                                         oriented({{2, 0, 0}, {2, 1, 0}}),
                                         oriented({{2, 1, 0}, {1, 1, 0}}), in_b};
    const int32_t boundary_a = wdlbng(&four, a_edges.data());
    const int32_t boundary_b = wdlbng(&four, b_edges.data());
    const std::array<int32_t, 2> faces{wdlfog(&supports[0], &one, &boundary_a, &same),
                                       wdlfog(&supports[1], &one, &boundary_b, &same)};
    const int32_t shell = wdlshg(&two, faces.data());
    int32_t options = 0;
    wdopar(&options);
    const int32_t print = 1;
    wdwpai(&options, "PRINT", &print, 5);
    wdxpar(&options);
    std::printf("wactrlshg of the two faces sharing an edge, PRINT = 1:\n");
    // Flushes the heading before the checker runs, so that it can't be left in the stdio buffer
    // and appear after output that the operator writes by another route.
    std::fflush(stdout);
    const int32_t code = wactrlshg(&shell, &options);
    std::printf("  wactrlshg: code %d (0: a valid FOG shell)\n", code);
}

// Fixture P's G shell (a 2 x 3 grid of the plane z = 0 bounded by its four borders) converted
// into a classical shell by washgshl: the face count and, for each face, the row the connector
// recorded for it (classical face, FOG face, shell, and its grid patch's u and v ranges).
void fog_conversion_demo() {
    const int32_t dim = 3, two = 2, three = 3, four = 4, one = 1, same = 1010, free = 1000;
    // The labels of the surface equations are kept in grid order, because they are the key by
    // which each classical face is traced back to its cell after the conversion.
    std::vector<int32_t> patches, equations;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i) {
            const double c[12] = {
                static_cast<double>(i), static_cast<double>(j), 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
            const double range[2] = {0.0, 1.0};
            equations.push_back(wdleq2(&dim, &two, &two, c));
            const int32_t lpa = wdllpa(range, range, &equations.back());
            patches.push_back(wdlopa(&lpa, &same));
        }
    const int32_t grid = wdlmxl(&two, &three, patches.data());
    const double u[3] = {0, 1, 2}, v[4] = {0, 1, 2, 3};
    const int32_t u_list = wdlflt(&three, u), v_list = wdlflt(&four, v);
    const int32_t support = wdlapa(&grid, &u_list, &v_list);
    const int32_t shape = 74, plane = 1035;
    wuiatt(&support, &shape, &plane);
    const std::array<std::vector<std::array<double, 3>>, 4> sides{{
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{2, 0, 0}, {2, 1, 0}, {2, 2, 0}, {2, 3, 0}},
        {{0, 3, 0}, {1, 3, 0}, {2, 3, 0}},
        {{0, 0, 0}, {0, 1, 0}, {0, 2, 0}, {0, 3, 0}},
    }};
    const std::array<int32_t, 4> senses{1010, 1010, 1011, 1011};
    std::array<int32_t, 4> uses{};
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t on_grid = fog_polyline(2, sides[k]), in_space = fog_polyline(3, sides[k]);
        const int32_t g_edge = wdleog(&free, &in_space);
        uses[k] = wdloeg(&g_edge, &on_grid, &senses[k]);
    }
    const int32_t g_boundary = wdlbng(&four, uses.data());
    const int32_t fog_face = wdlfog(&support, &one, &g_boundary, &same);
    const int32_t g_shell = wdlshg(&one, &fog_face);
    const int32_t shell = washgshl(&g_shell);
    // count goes in as the capacity of faces and comes out as the number of faces. The loop below
    // checks it against 6 as well, so it stays inside the array.
    int32_t warping = 0, count = 6;
    std::array<int32_t, 6> faces{};
    wdrshl(&shell, &warping, &count, faces.data());
    std::printf("washgshl of the FOG shell on the 2 x 3 grid: a shell of %d faces (status %s)\n",
                wdnsizc(shell), said(wdnerr(&shell)).c_str());
    for (int32_t k = 0; k < count && k < 6; ++k) {
        int32_t equation = 0;
        const int32_t reldat = 36;
        // Reads which surface equation the classical face lies on and looks it up among those
        // written here; a face on another equation is skipped. What is printed comes from the
        // demo's own labels and breaks, and the connector's table isn't read.
        wriatt(&faces[static_cast<std::size_t>(k)], &reldat, &equation);
        const auto at = std::find(equations.begin(), equations.end(), equation);
        if (at == equations.end())
            continue;
        // Undoes the U-fastest order: the remainder by 2 is the column and the quotient the row.
        // Position 3 means column 1 and row 1, hence u from 1 to 2 and v from 1 to 2.
        const auto p = static_cast<int32_t>(at - equations.begin());
        std::printf("  face %d: row (face %d, FOG face %d, shell %d, u %g to %g, v %g to %g)\n",
                    k + 1, faces[static_cast<std::size_t>(k)], fog_face, shell, u[p % 2],
                    u[p % 2 + 1], v[p / 2], v[p / 2 + 1]);
    }
}

// The fill of the square hole H = [0.25, 0.75]^2 in the saddle B = (u, v, u^2 - v^2 + uv): each
// side lies on the border of H with its image on the strip of B beyond it.
double saddle(double u, double v) {
    return u * u - v * v + u * v;
}

// B over [u0, u0 + du] x [v0, v0 + dv], as a patch on the unit square.
int32_t saddle_patch(double u0, double du, double v0, double dv) {
    double c[27] = {};
    // The terms below come from putting u = u0 + a du and v = v0 + b dv into u^2 - v^2 + uv. For
    // u0 = 0.25, du = 0.5, v0 = 0, dv = 0.25 the height terms are 0.0625, 0.25 a, 0.25 a^2, 0.0625
    // b, -0.0625 b^2 and 0.125 ab; at a = b = 1 they add up to 0.6875, the saddle at (0.75, 0.25).
    const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
    at(0, 0, 0) = u0;
    at(1, 0, 0) = du;
    at(0, 0, 1) = v0;
    at(0, 1, 1) = dv;
    at(0, 0, 2) = saddle(u0, v0);
    at(1, 0, 2) = 2 * u0 * du + du * v0;
    at(2, 0, 2) = du * du;
    at(0, 1, 2) = -2 * v0 * dv + u0 * dv;
    at(0, 2, 2) = -dv * dv;
    at(1, 1, 2) = du * dv;
    const int32_t three = 3;
    const double lo = 0.0, hi = 1.0;
    int32_t eca = 0, cal = 0, car = 0, st = 0;
    vwreca(&three, &three, &three, c, &eca, &st);
    vwrcal(&eca, &lo, &hi, &lo, &hi, &cal, &st);
    vwrcar(&cal, &car, &st);
    return car;
}

// The strip of B beyond side s of H: [u0, du, v0, dv]; side 1 is its u-max border, side 2 its
// u-min, side 3 its v-max, side 4 its v-min.
constexpr double hole_strips[4][4] = {
    {0, 0.25, 0.25, 0.5}, {0.75, 0.25, 0.25, 0.5}, {0.25, 0.5, 0, 0.25}, {0.25, 0.5, 0.75, 0.25}};

// Side s of H as one constituent on [0, 1] with its image on its strip: sides 1 and 2 run with
// v, sides 3 and 4 with u.
int32_t hole_border(int32_t side) {
    // Makes one side of the hole complete with its support: the exact space curve, the strip of
    // the surface beyond it, and the curve's place on that strip. The side must be 1 to 4, as it
    // indexes the tables from 1.
    const double* box = hole_strips[side - 1];
    // Odd sides lie at 0.25 and even ones at 0.75; for sides 1 and 2 this is the value of u, for
    // sides 3 and 4 that of v.
    const double fixed = side % 2 == 1 ? 0.25 : 0.75;
    const bool along_v = side <= 2;
    // The saddle along the side, with the running coordinate 0.25 + 0.5 t. On side 2, u = 0.75 and
    // the height is 0.6875 + 0.125 t - 0.25 t^2, which gives 0.5625 at t = 1, the saddle's value
    // at (0.75, 0.75).
    const double space[9] = {along_v ? fixed : 0.25,
                             along_v ? 0.25 : fixed,
                             saddle(along_v ? fixed : 0.25, along_v ? 0.25 : fixed),
                             along_v ? 0.0 : 0.5,
                             along_v ? 0.5 : 0.0,
                             along_v ? 0.5 * fixed - 0.25 : 0.25 + 0.5 * fixed,
                             0,
                             0,
                             along_v ? -0.25 : 0.25};
    // The border of the strip that touches the hole, in the strip's unit square: u = 1 and u = 0
    // for the first two sides, v = 1 and v = 0 for the others. Each runs over the full width in
    // the direction of the space curve, so both agree at equal t.
    const double image[4][4] = {{1, 0, 0, 1}, {0, 0, 0, 1}, {0, 1, 1, 0}, {0, 0, 1, 0}};
    const int32_t three = 3, two = 2, none = 0;
    const double lo = 0.0, hi = 1.0;
    int32_t ecb = 0, cbl = 0, crb = 0, plane = 0, hnl = 0, img = 0, st = 0;
    vwrecb(&three, &three, space, &ecb, &st);
    vwrcbl(&ecb, &lo, &hi, &cbl, &st);
    vwrcrb(&cbl, &crb, &st);
    const int32_t strip = saddle_patch(box[0], box[1], box[2], box[3]);
    vwrecb(&two, &two, image[side - 1], &plane, &st);
    // The image is built in order: a hierarchy rooted at the strip with no levels, then the image
    // joining it to the plane curve. Writing the image into the curve comes last and is what lets
    // the fill find the neighbouring surface.
    vwrhnl(&strip, &none, nullptr, &hnl, &st);
    vwrimg(&hnl, &plane, &img, &st);
    vwrint(&crb, "IDEN_IMA1", &img, &st, 9);
    const int32_t one = 1, ends = 2;
    const double range[2] = {0.0, 1.0};
    int32_t lcb = 0, lpr = 0, scr = 0;
    vwrlcb(&one, &crb, &lcb, &st);
    vwrlpr(&ends, range, &lpr, &st);
    vwrscr(&lpr, &lcb, &scr, &st);
    return scr;
}

// Returns all values of a parameter list. hole_fill_demo uses it for the breaks of the grid and
// also for the list of error bounds, which is read in the same way.
std::vector<double> parameter_values(int32_t lpr) {
    const int32_t n = int_of(lpr, "NBR_PARAM"), first = 1;
    std::vector<double> values(static_cast<std::size_t>(n));
    int32_t st = 0;
    if (n > 0)
        vrdpar(&lpr, &first, &n, values.data(), &st);
    return values;
}

// The strip of side s cut at the fill's breaks along the side, as a grid surface, so that its
// border iso line has the fill's spans.
int32_t cut_strip(int32_t side, const std::vector<double>& breaks) {
    // Cuts the strip across at the given breaks, which run from 0 to 1 along the side. Both
    // resulting surfaces then have the same spans on their common border.
    const double* box = hole_strips[side - 1];
    std::vector<int32_t> patches;
    for (std::size_t k = 0; k + 1 < breaks.size(); ++k) {
        // A break is a fraction of the side and is scaled by the strip's extent. For side 1 with
        // breaks 0, 0.5, 1 the second patch begins at v = 0.25 + 0.5 * 0.5 = 0.5 and is 0.25 wide.
        // The direction across the strip isn't cut.
        const double a = breaks[k], w = breaks[k + 1] - breaks[k];
        patches.push_back(side <= 2
                              ? saddle_patch(box[0], box[1], box[2] + box[3] * a, box[3] * w)
                              : saddle_patch(box[0] + box[1] * a, box[1] * w, box[2], box[3]));
    }
    const std::vector<double> whole{0.0, 1.0};
    // The break list goes to the direction along the side and the trivial list 0, 1 to the other.
    // Both choices are named vectors, so the references bind to them without a copy and stay valid
    // to the end of the function.
    const std::vector<double>& u = side <= 2 ? whole : breaks;
    const std::vector<double>& v = side <= 2 ? breaks : whole;
    const int32_t n = static_cast<int32_t>(patches.size()), nu = static_cast<int32_t>(u.size()),
                  nv = static_cast<int32_t>(v.size());
    int32_t lca = 0, lu = 0, lv = 0, sca = 0, st = 0;
    vwrlca(&n, patches.data(), &lca, &st);
    vwrlpr(&nu, u.data(), &lu, &st);
    vwrlpr(&nv, v.data(), &lv, &st);
    vwrsca(&lu, &lv, &lca, &sca, &st);
    return sca;
}

// sssfil on H's four sides of one order, then the continuity (wabcty, mode 1086) of the fill
// and each strip along their common side: 1002 tangent plane, 1003 curvature.
void hole_fill_demo(int32_t order) {
    // Asks for the same contact order on all four sides, fills the hole, and then checks the
    // result from outside by comparing the fill with each neighbouring strip. The strips compared
    // are built anew from the surface's formula and aren't read from the fill.
    const int32_t labels[4] = {hole_border(1), hole_border(2), hole_border(3), hole_border(4)};
    const int32_t orders[4] = {order, order, order, order}, mode = 0, options[2] = {1, 1};
    int32_t grid = 0, bounds = 0, status = 0;
    sssfil(labels, orders, &mode, "SCA", options, &grid, &bounds, &status, 3);
    std::printf("sssfil on H in B, four sides of order %d: status %s\n", order,
                said(status).c_str());
    // Nothing is read from the grid after a positive status; a status of 0 or below lets the check
    // go on.
    if (status > 0)
        return;
    // A grid of n pieces has n + 1 breaks, hence the subtraction in the print. The largest bound
    // is taken only when the list has entries, as max_element on an empty list points at no value.
    const std::vector<double> u = parameter_values(int_of(grid, "IDEN_LPRU")),
                              v = parameter_values(int_of(grid, "IDEN_LPRV")),
                              errors = parameter_values(bounds);
    std::printf("  %zu x %zu pieces, largest patch error bound %.3g\n", u.size() - 1, v.size() - 1,
                errors.empty() ? 0.0 : *std::max_element(errors.begin(), errors.end()));
    const int32_t fill = wzlsca(&grid);
    // The first code of a pair names the side of the fill, the second the side of the strip, and
    // the two are opposite: the strip of side 1 touches the hole with its u-max border while the
    // fill meets it at u-min. A wrong pair would compare two borders that don't meet.
    const int32_t places[4][2] = {{1088, 1089}, {1089, 1088}, {1090, 1091}, {1091, 1090}};
    const int32_t kind = 1086, no_options = 0, first = 1;
    for (int32_t side = 1; side <= 4; ++side) {
        // Sides 1 and 2 run along v and so take the fill's v breaks, sides 3 and 4 take its u
        // breaks.
        const int32_t strip_grid = cut_strip(side, side <= 2 ? v : u);
        const int32_t strip = wzlsca(&strip_grid);
        const int32_t result =
            wabcty(&fill, &strip, &places[side - 1][0], &places[side - 1][1], &kind, &no_options);
        // Stays 0 when the operator reports any error, so a printed 0 is to be read together with
        // the status beside it.
        int32_t code = 0;
        if (wdnerr(&result) == 0)
            wdrint(&result, &first, &first, &code);
        std::printf("  side %d: wabcty %d/%d gives %d  [%s]\n", side, places[side - 1][0],
                    places[side - 1][1], code, said(wdnerr(&result)).c_str());
    }
}

// Two independent fills: each call writes its own borders and strips, so the second takes nothing
// from the first.
void fill_demo() {
    hole_fill_demo(1);
    hole_fill_demo(2);
}

// The FOG shell over the 2 x 3 grid of the surface z = (x^2 + y^2) / 10, bounded by the grid's
// own borders.
void fog_grid_shell_demo() {
    const int32_t dim = 3, two = 2, three = 3, four = 4, same = 1010;
    std::vector<int32_t> patches;
    for (int32_t j = 0; j < 3; ++j)
        for (int32_t i = 0; i < 2; ++i) {
            // Each patch is the surface expanded about its cell's corner: (i + u)^2 / 10 gives i^2
            // / 10, i / 5 and 1 / 10. For i = 1 and j = 0, u = 1 adds up to 0.1 + 0.2 + 0.1 = 0.4,
            // the height at x = 2.
            double c[27] = {};
            const auto at = [&](int a, int b, int e) -> double& { return c[e + 3 * (a + 3 * b)]; };
            at(0, 0, 0) = i;
            at(0, 0, 1) = j;
            at(0, 0, 2) = (i * i + j * j) / 10.0;
            at(1, 0, 0) = 1;
            at(1, 0, 2) = i / 5.0;
            at(2, 0, 2) = 0.1;
            at(0, 1, 1) = 1;
            at(0, 1, 2) = j / 5.0;
            at(0, 2, 2) = 0.1;
            const int32_t equation = wdleq2(&dim, &three, &three, c);
            const double range[2] = {0.0, 1.0};
            const int32_t lpa = wdllpa(range, range, &equation);
            patches.push_back(wdlopa(&lpa, &same));
        }
    const int32_t grid = wdlmxl(&two, &three, patches.data());
    const double u[3] = {0, 1, 2}, v[4] = {0, 1, 2, 3};
    const int32_t u_list = wdlflt(&three, u), v_list = wdlflt(&four, v);
    const int32_t patch = wdlapa(&grid, &u_list, &v_list);
    const int32_t none = 0;
    // Only the grid is supplied, and the two remaining arguments are zero. The boundary that the
    // loop below reads is therefore made by the operator, unlike in the other FOG demos, which
    // build their edges by hand.
    const int32_t shell = washgrd(&patch, &none, &none);
    std::printf("washgrd of the 2 x 3 grid on z = (x^2 + y^2) / 10: status %s\n",
                said(wdnerr(&shell)).c_str());
    int32_t faces = 0;
    wdrnfshg(&shell, &faces);
    // Reading goes on only for exactly one face, the case the loop over a single boundary is
    // written for.
    if (faces != 1)
        return;
    const int32_t one = 1;
    int32_t face = 0, edges = 0;
    wdr1fshg(&shell, &one, &face);
    wdrnebng(&face, &one, &edges);
    for (int32_t k = 1; k <= edges; ++k) {
        int32_t edge = 0, curve2d = 0, orientation = 0, curve3d = 0, code = 0;
        wdr1ebng(&face, &one, &k, &edge, &curve2d, &orientation);
        wdrspeog(&edge, &curve3d, &code);
        std::printf("  oriented edge %d: orientation %d, G edge code %d\n", k, orientation, code);
    }
}

// The ends of an oriented curve of two coefficients a side, in its own direction.
std::array<std::array<double, 3>, 2> oriented_ends(int32_t ocv) {
    int32_t lcv = 0, orientation = 0, equation = 0, dim = 0, ncoef = 0;
    double lo = 0.0, hi = 0.0;
    wdrocv(&ocv, &lcv, &orientation);
    wdrlcv(&lcv, &lo, &hi, &equation);
    // Room for two coefficients of three coordinates, so the curves passed in must be straight, as
    // those of fog_operators_demo are. Plane curves fill only two of the three result coordinates,
    // and the third stays 0.
    double c[6] = {};
    wdreq1(&equation, &dim, &ncoef, c);
    std::array<std::array<double, 3>, 2> ends{};
    for (int32_t e = 0; e < dim && e < 3 && ncoef == 2; ++e) {
        // Evaluates c0 + c1 * s at the curve's own limits and not at 0 and 1, so a piece that uses
        // part of its line gives the right ends. The swap for the code 1011 comes afterwards.
        ends[0][static_cast<std::size_t>(e)] = c[e] + lo * c[dim + e];
        ends[1][static_cast<std::size_t>(e)] = c[e] + hi * c[dim + e];
    }
    if (orientation == 1011)
        std::swap(ends[0], ends[1]);
    return ends;
}

// One FOG face over the 2 x 1 grid of the plane z = 0 with u list (0, 1, 2), bounded by its
// borders: the segment (0.5, 0.5, 0)-(1.5, 0.5, 0), given as two pieces split at u = 1, put onto
// it by wacv3dfa (each piece's parameters and its image on the face's support), then wadsvlf of
// the face's G shell and the point (0.5, 0.5, 2).
void fog_operators_demo() {
    // Repeats the build of a FOG face on a smaller grid and then applies two operators to it: one
    // that lays a space curve onto the face and one that measures the distance from a point to the
    // shell.
    const int32_t dim = 3, one = 1, two = 2, four = 4, same = 1010, free = 1000;
    std::array<int32_t, 2> patches{};
    for (int32_t i = 0; i < 2; ++i) {
        const double c[12] = {static_cast<double>(i), 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0};
        const double range[2] = {0.0, 1.0};
        const int32_t equation = wdleq2(&dim, &two, &two, c);
        const int32_t lpa = wdllpa(range, range, &equation);
        patches[static_cast<std::size_t>(i)] = wdlopa(&lpa, &same);
    }
    const int32_t grid = wdlmxl(&two, &one, patches.data());
    const int32_t three = 3;
    const double u[3] = {0, 1, 2}, v[2] = {0, 1};
    const int32_t u_list = wdlflt(&three, u), v_list = wdlflt(&two, v);
    const int32_t support = wdlapa(&grid, &u_list, &v_list);
    const std::array<std::vector<std::array<double, 3>>, 4> sides{{
        {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}},
        {{2, 0, 0}, {2, 1, 0}},
        {{0, 1, 0}, {1, 1, 0}, {2, 1, 0}},
        {{0, 0, 0}, {0, 1, 0}},
    }};
    const std::array<int32_t, 4> senses{1010, 1010, 1011, 1011};
    std::array<int32_t, 4> uses{};
    for (std::size_t k = 0; k < 4; ++k) {
        const int32_t on_grid = fog_polyline(2, sides[k]), in_space = fog_polyline(3, sides[k]);
        const int32_t g_edge = wdleog(&free, &in_space);
        uses[k] = wdloeg(&g_edge, &on_grid, &senses[k]);
    }
    const int32_t boundary = wdlbng(&four, uses.data());
    const int32_t face = wdlfog(&support, &one, &boundary, &same);
    const int32_t g_shell = wdlshg(&one, &face);

    // The middle corner is on the joint u = 1 of the two patches, so each piece lies on a single
    // patch. The plane curve uses the same corners, because on this support the parameters equal x
    // and y.
    const std::vector<std::array<double, 3>> segment{{0.5, 0.5, 0}, {1, 0.5, 0}, {1.5, 0.5, 0}};
    const int32_t curve3d = fog_polyline(3, segment), curve2d = fog_polyline(2, segment);
    const int32_t none = 0;
    const int32_t put = wacv3dfa(&face, &curve3d, &curve2d, &none);
    std::printf("wacv3dfa of the segment (0.5, 0.5, 0)-(1.5, 0.5, 0) on the FOG face of the 2 x 1 "
                "grid: %d aggregate curve(s) (status %s)\n",
                wdnsizc(put), said(wdnerr(&put)).c_str());
    for (int32_t k = 1; k <= wdnsizc(put); ++k) {
        int32_t curve = wdnlisc(put, k), pieces = 0, params = 0;
        wdracv(&curve, &pieces, &params);
        // Asks for the curve's counterpart on the face and accepts it only when exactly one comes
        // back. Otherwise image stays 0 and the printed plane ends are all zero.
        const int32_t answer = wdncnxeq(&curve, &face);
        int32_t image = wdnsizc(answer) == 1 ? wdnlisc(answer, 1) : 0, images = 0, iparams = 0;
        if (image != 0)
            wdracv(&image, &images, &iparams);
        for (int32_t j = 1; j <= wdnsizc(pieces); ++j) {
            double t[2] = {};
            // Reads two neighbouring breaks starting at position j, the ends of piece j. The same
            // j selects the image piece, so the curve and its image must have their pieces in the
            // same order.
            wdrfltc(params, j, 2, t);
            const auto x = oriented_ends(wdnlisc(pieces, j));
            const auto q = image != 0 ? oriented_ends(wdnlisc(images, j))
                                      : std::array<std::array<double, 3>, 2>{};
            std::printf("  piece %d over [%g, %g]: (%g, %g, %g)-(%g, %g, %g), imaged on the "
                        "support at (%g, %g)-(%g, %g)\n",
                        j, t[0], t[1], x[0][0], x[0][1], x[0][2], x[1][0], x[1][1], x[1][2],
                        q[0][0], q[0][1], q[1][0], q[1][1]);
        }
    }
    // The point is 2 above the plane, and its foot (0.5, 0.5, 0) is inside the face, so the
    // distance to compare with is 2.
    const double above[3] = {0.5, 0.5, 2.0};
    const int32_t point = wdlcooc(3, above);
    const int32_t value = wadsvlf(&g_shell, &point, &none);
    double distance = 0.0;
    if (wdnsizc(value) == 1)
        wdrfltc(value, 1, 1, &distance);
    std::printf("wadsvlf of the FOG shell and the point (0.5, 0.5, 2): %.12f (status %s)\n",
                distance, said(wdnerr(&value)).c_str());
}

// Goes through four kernel sessions. Labels belong to the session that made them, so the later
// ones build their input anew. The first two sessions end the program early if wkxend reports a
// non-zero status, and the exit code is the status of the last wkxend reached.
int main() {
    int32_t status = 0;
    const int32_t start_argument = 0;
    wkxini(&start_argument, &status);
    std::printf("kernel started: status %s, pile of %d bytes, growth step %d\n",
                said(status).c_str(), qrk::pile::allocated_size(), qrk::pile::growth_increment());

    double space = 0.0, parameter = 0.0;
    int32_t order = 0;
    scxrdd("DDSPANUL", &space, &status, 8);
    scxrdd("DDPARNUL", &parameter, &status, 8);
    scxrdi("ACORDMAX", &order, &status, 8);
    std::printf("tolerances: DDSPANUL %g, DDPARNUL %g, ACORDMAX %d (status %s)\n", space, parameter,
                order, said(status).c_str());
    const int32_t space_accuracy = 13;
    const double coarser = 1e-6;
    // Overriding, reading, undoing and reading again must stay in this order: the value is fetched
    // with the same key each time, so the two printed lines show the override and its removal. The
    // later code uses space as it stands after walast.
    const int32_t refused = wacndb(&space_accuracy, &coarser);
    scxrdd("DDSPANUL", &space, &status, 8);
    std::printf("DDSPANUL overridden (refused %d): %g\n", refused, space);
    walast();
    scxrdd("DDSPANUL", &space, &status, 8);
    std::printf("DDSPANUL restored: %g\n", space);
    double unknown = 0.0;
    // Asked on purpose with a key that isn't known, to show the status such a read returns.
    scxrdd("NOSUCHKY", &unknown, &status, 8);
    std::printf("an unknown key: status %s\n", said(status).c_str());

    // Everything written to the pile from here on belongs to the mark, until vlbbak names the same
    // mark near the end of the session. The text length 4 is passed beside the name.
    vlbmem("DEMO", &status, 4);
    std::printf("mark DEMO pushed at top %d\n", qrk::pile::top());

    // A point: its coordinates (EPT) and the point record (PNT) naming them.
    const double xyz[3] = {1.0, 2.0, 3.0};
    const int32_t ept = write(qrk::pile::EPT, xyz, sizeof xyz);
    // The point record is four integers, 16 bytes, with the coordinates' label in second place. It
    // holds no coordinates itself, so the EPT record must be written first and must outlive it.
    const int32_t pnt = write_bytes(qrk::pile::PNT, bytes(int32_t{7}, ept, int32_t{0}, int32_t{1}));

    // A straight segment P(t) = (0,0,0) + (3,4,0) t on [0, 1]: equation, limited curve, curve.
    const auto ecb =
        write_bytes(qrk::pile::ECB, bytes(int32_t{3}, int32_t{2}, 0.0, 0.0, 0.0, 3.0, 4.0, 0.0));
    const auto cbl =
        write_bytes(qrk::pile::CBL, bytes(ecb, int32_t{0}, -1.0, 0.0, 1.0, int32_t{0}));
    const auto crb = write_bytes(
        qrk::pile::CRB, bytes(int32_t{0}, cbl, int32_t{0}, int32_t{0}, int32_t{1}, int32_t{1}));
    std::printf("records written: EPT %d, PNT %d, ECB %d, CBL %d, CRB %d (%d records)\n", ept, pnt,
                ecb, cbl, crb, qrk::pile::record_count());

    // Exactly three characters without a terminator, which is why it is printed with %.3s.
    char tag[3];
    vrdtyp(&pnt, tag, &status, 3);
    int32_t dim = 0;
    double coords[3] = {};
    vrdint(&pnt, "DIM_ESPAC", &dim, &status, 9);
    // The record written above contains no coordinates, so this read has to reach them through the
    // EPT label. The curve further down behaves in the same way, its coefficients being held two
    // records away.
    vrddbl(&pnt, "TBD_COEFF", coords, &status, 9);
    std::printf("%.3s %d: DIM_ESPAC %d, TBD_COEFF (%g, %g, %g)\n", tag, pnt, dim, coords[0],
                coords[1], coords[2]);

    int32_t ncoef = 0, orient = 0;
    double t0 = 0.0, t1 = 0.0, length = 0.0, coef[6] = {};
    vrdtyp(&crb, tag, &status, 3);
    vrdint(&crb, "NBR_COEFU", &ncoef, &status, 9);
    vrdint(&crb, "COD_ORIEN", &orient, &status, 9);
    vrddbl(&crb, "DEB_PARAU", &t0, &status, 9);
    vrddbl(&crb, "FIN_PARAU", &t1, &status, 9);
    vrddbl(&crb, "DBL__LONG", &length, &status, 9);
    vrddbl(&crb, "TBD_COEFF", coef, &status, 9);
    std::printf("%.3s %d: NBR_COEFU %d through CBL and ECB, COD_ORIEN %d, [%g, %g], "
                "DBL__LONG %g, direction (%g, %g, %g)\n",
                tag, crb, ncoef, orient, t0, t1, length, coef[3], coef[4], coef[5]);

    // A composite curve of two segments parametrised by cumulative length: (0,0,0) to (3,4,0)
    // on [0, 5], then up to (3,4,12) on [5, 17].
    const double p0[3] = {0, 0, 0}, p1[3] = {3, 4, 0}, p2[3] = {3, 4, 12};
    // The lengths passed are the true ones, |(3, 4, 0)| = 5 and 12, so both segments have unit
    // speed and the breaks 0, 5, 17 are cumulative lengths. The length checks and driver_demo
    // depend on that.
    const int32_t pieces[2] = {segment(p0, p1, 5.0), segment(p1, p2, 12.0)}, two = 2, three = 3;
    const double breaks[3] = {0.0, 5.0, 17.0};
    int32_t lcb = 0, lpr = 0, scr = 0, depth = 0;
    vwrlcb(&two, pieces, &lcb, &status);
    vwrlpr(&three, breaks, &lpr, &status);
    vwrscr(&lpr, &lcb, &scr, &status);
    const int32_t lengths = 2;
    // The attribute is set by hand once the composite exists, and the caller answers for its
    // truth: it fits here because the breaks are cumulative lengths.
    vwrint(&scr, "COD_REPAR", &lengths, &status, 9);
    // Two places each, because the same arrays serve for the surface later, which fills U and V.
    // For the curve only the first place is used.
    double first[2] = {}, last[2] = {};
    vrdcex(&scr, first, last, &status);
    vrddmg(&scr, &dim, &status);
    vrddmh(&scr, &depth, &status);
    std::printf("SCR %d on LCB %d and LPR %d: NBR_CONST %d, COD_PARAM %d, COD_REPAR %d, "
                "COD_CONTI %d, parameters [%g, %g], DIM_ESPAC %d, DIM_PARAM %d, depth %d\n",
                scr, lcb, lpr, int_of(scr, "NBR_CONST"), int_of(scr, "COD_PARAM"),
                int_of(scr, "COD_REPAR"), int_of(scr, "COD_CONTI"), first[0], last[0], dim,
                int_of(scr, "DIM_PARAM"), depth);
    for (int k = 0; k < 2; ++k)
        std::printf("  curve %d: CRB %d, COD_ORIEN %d, [%g, %g], DBL__LONG %g\n", k + 1, pieces[k],
                    int_of(pieces[k], "COD_ORIEN"), real_of(pieces[k], "DEB_PARAU"),
                    real_of(pieces[k], "FIN_PARAU"), real_of(pieces[k], "DBL__LONG"));

    // A grid surface of 2 x 1 patches of the plane z = 0 over [0, 2] x [0, 1].
    const int32_t patches[2] = {plane_patch(0.0), plane_patch(1.0)};
    const double u_breaks[3] = {0.0, 1.0, 2.0}, v_breaks[2] = {0.0, 1.0};
    int32_t lca = 0, lpru = 0, lprv = 0, sca = 0;
    vwrlca(&two, patches, &lca, &status);
    vwrlpr(&three, u_breaks, &lpru, &status);
    vwrlpr(&two, v_breaks, &lprv, &status);
    vwrsca(&lpru, &lprv, &lca, &sca, &status);
    vrdcex(&sca, first, last, &status);
    vrddmg(&sca, &dim, &status);
    std::printf("SCA %d on LCA %d: GRILLE__U %d, GRILLE__V %d, NBR_CONST %d, "
                "COD_CONTI %d, U [%g, %g], V [%g, %g], DIM_ESPAC %d, DIM_PARAM %d\n",
                sca, lca, int_of(sca, "GRILLE__U"), int_of(sca, "GRILLE__V"),
                int_of(sca, "NBR_CONST"), int_of(sca, "COD_CONTI"), first[0], last[0], first[1],
                last[1], dim, int_of(sca, "DIM_PARAM"));
    for (int k = 0; k < 2; ++k)
        std::printf("  patch %d: CAR %d, NBR_COEFU %d, NBR_COEFV %d, U [%g, %g], DBL__AIRE %g\n",
                    k + 1, patches[k], int_of(patches[k], "NBR_COEFU"),
                    int_of(patches[k], "NBR_COEFV"), real_of(patches[k], "DEB_PARAU"),
                    real_of(patches[k], "FIN_PARAU"), real_of(patches[k], "DBL__AIRE"));

    // Evaluation of the composite curve: points, first derivatives, length, and the parameter
    // at half its length; then points and first partials of the grid surface, and an iso-curve.
    for (double t : {0.0, 2.5, 5.0, 11.0, 17.0}) {
        double point[3] = {}, derivative[3] = {};
        int32_t point_status = 0, derivative_status = 0;
        // The parameters cover both ends, the joint and a point inside each constituent. By hand,
        // C(2.5) = (1.5, 2, 0) with derivative (0.6, 0.8, 0), and C(11) = (3, 4, 6) with
        // derivative (0, 0, 1). At t = 5 the two sides have different derivatives, and the one
        // printed is the operator's choice.
        sposcr(&scr, &t, &parameter, point, &point_status);
        sdrscr(&scr, &t, &parameter, derivative, &derivative_status);
        std::printf("  C(%g) = (%g, %g, %g), C'(%g) = (%g, %g, %g)  [%s, %s]\n", t, point[0],
                    point[1], point[2], t, derivative[0], derivative[1], derivative[2],
                    said(point_status).c_str(), said(derivative_status).c_str());
    }
    double curve_length = 0.0, length_error = 0.0, half = 0.5, at_half = 0.0;
    int32_t length_flag = 0, position = 0;
    const double tolerances[2] = {space, parameter};
    // The total is 5 + 12 = 17. Half of it, 8.5, lies on the second constituent, and as the curve
    // is parametrised by length the parameter sought below is also 8.5.
    vlnmg0(&scr, &space, &curve_length, &length_error, &length_flag, &status);
    std::printf("  length %g (status %s), stored on the constituents: %g and %g\n", curve_length,
                said(status).c_str(), real_of(pieces[0], "DBL__LONG"),
                real_of(pieces[1], "DBL__LONG"));
    mpossw(&scr, &half, tolerances, &at_half, &position, &status);
    std::printf("  half its length is reached at t = %g (status %s)\n", at_half,
                said(status).c_str());
    // The pair of orders selects the derivative in U and in V: (0, 0) is the point itself and (1,
    // 0) the first U partial. On this flat grid S(1.5, 0.25) = (1.5, 0.25, 0) and the partial is
    // (1, 0, 0).
    const int32_t point_orders[2] = {0, 0}, u_orders[2] = {1, 0}, space_dimension = 3;
    const double grid_tolerances[2] = {parameter, parameter};
    for (const auto& uv : {std::pair{0.5, 0.5}, std::pair{1.5, 0.25}}) {
        double point[3] = {}, su[3] = {};
        int32_t point_status = 0, su_status = 0;
        spomg2(&sca, &uv.first, &uv.second, grid_tolerances, point_orders, &space_dimension, point,
               &point_status);
        spomg2(&sca, &uv.first, &uv.second, grid_tolerances, u_orders, &space_dimension, su,
               &su_status);
        std::printf("  S(%g, %g) = (%g, %g, %g), Su = (%g, %g, %g)  [%s, %s]\n", uv.first,
                    uv.second, point[0], point[1], point[2], su[0], su[1], su[2],
                    said(point_status).c_str(), said(su_status).c_str());
    }
    const int32_t along_u = 2;
    const double v_half = 0.5;
    int32_t iso = 0;
    vexis1(&sca, &along_u, &v_half, &iso, &status);
    std::printf("  iso-curve v = 0.5: %d constituents (status %s)\n", int_of(iso, "NBR_CONST"),
                said(status).c_str());

    // A database aggregate curve of two segments on breaks 0, 1, 3, the second reversed:
    // converted into the pile, then back into a new aggregate curve, then, once the memo is
    // reversed, back onto its own label.
    const double q0[3] = {0, 0, 0}, q1[3] = {1, 0, 0}, q2[3] = {1, 2, 0};
    // The second segment's equation runs from (1, 2, 0) to (1, 0, 0) and is used reversed, so it
    // is travelled from (1, 0, 0), where the first one ends. The curve is therefore continuous at
    // t = 1 even though the stored equations meet end to end.
    const int32_t segments[2] = {db_segment(q0, q1, qrk::db::W_CST_SAME),
                                 db_segment(q2, q1, qrk::db::W_CST_REVERS)};
    const double aggregate_breaks[3] = {0.0, 1.0, 3.0};
    const int32_t db_curves = wdllis(&two, segments), db_breaks = wdlflt(&three, aggregate_breaks);
    const int32_t acv = wdlacv(&db_curves, &db_breaks);
    int32_t input = acv;
    const int32_t converted = wlzall(&input);
    int32_t first_piece = 0, second_piece = 0;
    const int32_t one = 1;
    vrdcns(&converted, &one, &one, &first_piece, &status);
    vrdcns(&converted, &two, &one, &second_piece, &status);
    double ends[2] = {}, ends_last[2] = {};
    vrdcex(&converted, ends, ends_last, &status);
    std::printf("database curve %d (status %d) -> pile SCR %d: NBR_CONST %d, COD_PARAM %d, "
                "COD_CONTI %d, orientations %d %d, parameters [%g, %g]\n",
                acv, wdnerr(&input), converted, int_of(converted, "NBR_CONST"),
                int_of(converted, "COD_PARAM"), int_of(converted, "COD_CONTI"),
                int_of(first_piece, "COD_ORIEN"), int_of(second_piece, "COD_ORIEN"), ends[0],
                ends_last[0]);
    const int32_t copy = wzltot(&converted);
    std::printf("pile SCR %d -> new database curve %d (status %d): %d constituents, "
                "W_COD_GEOCON %d, W_COD_CLOSTR %d, W_COD_PARAME %d, W_COD_REPART %d\n",
                converted, copy, wdnerr(&copy), wdnsiz(&copy), db_int(copy, qrk::db::W_COD_GEOCON),
                db_int(copy, qrk::db::W_COD_CLOSTR), db_int(copy, qrk::db::W_COD_PARAME),
                db_int(copy, qrk::db::W_COD_REPART));
    // The first round trip is closed before the curve is converted again. This time wzchng comes
    // between the two conversions, and that call is what makes wzltot give the input's label
    // instead of a new one.
    wzclos();
    input = acv;
    const int32_t again = wlzall(&input);
    const int32_t reversed = wzchng();
    const int32_t own = wzltot(&again);
    wzclos();
    std::printf("after the memo's reversal (%d), pile SCR %d -> database curve %d, the input's own "
                "label\n",
                reversed, again, own);

    // Three segments of lengths 1, 2 and 3 built into a composite curve with parameters by
    // cumulative length, re-parametrised by arc length, the first extended by 0.5 at both ends,
    // and the composite curve restricted to [0.5, 2.5].
    const double r0[3] = {0, 0, 0}, r1[3] = {1, 0, 0}, r2[3] = {1, 2, 0}, r3[3] = {4, 2, 0};
    // Each length passed equals the distance between its corners, so the segments have unit speed
    // and the cumulative breaks are 0, 1, 3, 6.
    const int32_t three_pieces[3] = {segment(r0, r1, 1.0), segment(r1, r2, 2.0),
                                     segment(r2, r3, 3.0)};
    int32_t three_list = 0, built = 0, by_length = 0, restricted = 0;
    vwrlcb(&three, three_pieces, &three_list, &status);
    const int32_t cumulative = 2, natural = 1;
    slcbsc(&three_list, &cumulative, &natural, &built, &status);
    std::printf("three segments built into SCR %d (status %s): parameters %s\n", built,
                said(status).c_str(), parameter_list(built).c_str());
    const int32_t no_images = 0, pieces_per_constituent = 4, whole = 0;
    const double approximation[1] = {1e-6};
    sscpcl(&built, &no_images, &pieces_per_constituent, approximation, &space, &whole, &by_length,
           &status);
    std::printf("re-parametrised by arc length: SCR %d (status %s), parameters %s\n", by_length,
                said(status).c_str(), parameter_list(by_length).c_str());
    const double extension = 0.5, bound = 1e6, extension_tolerances[2] = {space, parameter};
    const int32_t both_ends = 3;
    double limits[2] = {};
    int32_t extension_code = 0;
    // The segment has unit speed on [0, 1], so 0.5 at each end means the same in length and in
    // parameter, and the new limits to compare with are -0.5 and 1.5.
    vexcb0(&three_pieces[0], &extension, &both_ends, extension_tolerances, &bound, limits,
           &extension_code, &status);
    std::printf(
        "first segment extended by 0.5 at both ends: limits (%g, %g), code %d (status %s)\n",
        limits[0], limits[1], extension_code, said(status).c_str());
    // The window begins inside the first segment and ends inside the second, with the joint at 1
    // between. The third segment, from 3 to 6, lies wholly outside.
    const double window[2] = {0.5, 2.5};
    slmscb(&built, window, &parameter, &order, &cumulative, &restricted, &status);
    std::printf("restricted to [0.5, 2.5]: SCR %d (status %s), parameters %s\n", restricted,
                said(status).c_str(), parameter_list(restricted).c_str());

    // Exported operators on the database aggregate curve (0,0,0)-(1,0,0)-(1,2,0) over (0, 1, 3):
    // its point and tangent at t = 2, its continuity over the joints, and its piece in [2, 0.5].
    namespace db = qrk::db;
    const int32_t point_dimension = 1;
    const double at_two = 2.0;
    // The parameter is handed over as a point with one coordinate. On the span [1, 3], t = 2 is
    // halfway, so the point is (1, 1, 0) and the tangent points along +y, although the stored
    // equation runs downwards.
    const int32_t parameter_point = wdlcoo(&point_dimension, &at_two);
    int32_t tangent_options = 0;
    wdopar(&tangent_options);
    const int32_t with_tangent = db::W_CST_G1;
    wdwpai(&tangent_options, "CODE_ORDER", &with_tangent, 10);
    wdxpar(&tangent_options);
    const int32_t characteristics = walccv(&acv, &parameter_point, &tangent_options);
    double where[3] = {}, tangent[3] = {};
    int32_t where_dimension = 0;
    wdrcooc(db_int(characteristics, db::W_LBL_COOR), &where_dimension, where);
    const int32_t tangent_vector = db_int(characteristics, db::W_LBL_TANGNT);
    const int32_t first_real = 1, three_reals = 3, vector_attribute = db::W_EQU_VECTOR;
    wrdaat(&tangent_vector, &vector_attribute, &first_real, &three_reals, tangent);
    std::printf("walccv at t = 2: point (%g, %g, %g), tangent (%g, %g, %g)  [%s]\n", where[0],
                where[1], where[2], tangent[0], tangent[1], tangent[2],
                said(wdnerr(&characteristics)).c_str());
    const int32_t geometric = db::W_CST_G_CTY, no_options = 0;
    // The joint at (1, 0, 0) is a right angle, from +x to +y, so only the position is continuous
    // there.
    const int32_t continuity = waccty(&acv, &geometric, &no_options);
    int32_t code = 0;
    wdrint(&continuity, &first_real, &first_real, &code);
    std::printf("waccty: continuity code %d over the joints  [%s]\n", code,
                said(wdnerr(&continuity)).c_str());
    const double corner_a = 2.0, corner_b = 0.5;
    const int32_t global = db::W_CST_GLOBAL;
    // The interval is given as a one-dimensional box with its corners in descending order, 2 and
    // then 0.5. It contains the joint t = 1, so both constituents contribute to the piece.
    const int32_t parameter_box = wdlcbx(&point_dimension, &corner_a, &corner_b, &global);
    const int32_t piece = wapdiv(&acv, &parameter_box, &no_options);
    int32_t piece_curves = 0, piece_parameters = 0;
    wdracv(&piece, &piece_curves, &piece_parameters);
    const int32_t piece_count = wdnsiz(&piece_parameters);
    std::vector<double> piece_values(static_cast<std::size_t>(piece_count > 0 ? piece_count : 0));
    if (piece_count > 0)
        wdrflt(&piece_parameters, &first_real, &piece_count, piece_values.data());
    std::string piece_text;
    for (double v : piece_values) {
        char number[32];
        std::snprintf(number, sizeof number, "%s%g", piece_text.empty() ? "" : ", ", v);
        piece_text += number;
    }
    std::printf("wapdiv by the box [2, 0.5]: a curve of %d constituents on (%s)  [%s]\n",
                wdnsiz(&piece_curves), piece_text.c_str(), said(wdnerr(&piece)).c_str());
    // Both corners are 2, an interval of no length, which is the case meant to be turned down.
    const int32_t bad_box = wdlcbx(&point_dimension, &corner_a, &corner_a, &global);
    const int32_t thin = wapdiv(&acv, &bad_box, &no_options);
    std::printf("wapdiv by the box [2, 2]: refused  [%s]\n", said(wdnerr(&thin)).c_str());

    nurbs_demo();
    grid_topology_demo();
    loop_orientation_demo();
    trimmed_face_demo();
    distance_demo();
    pair_demo();
    volume_demo();
    surface_curves_demo();
    // Mass properties of the paraboloid-topped block over the unit square: six faces with
    // S_u x S_v outward, one shell, one solid.
    struct Term {
        int r, i, j;
        double value;
    };
    // A face is described by its coefficient counts and its non-zero terms: coordinate r, power i
    // of u, power j of v, and the value. The dense array is filled with zeros first, so terms not
    // listed vanish.
    struct BlockFace {
        int32_t nu, nv;
        std::vector<Term> terms;
    };
    // The top is (u, v, (u^2 + v^2) / 2), with the normal (-u, -v, 1). The bottom is (v, u, 0),
    // with the two parameters exchanged so that its normal points down. The walls scale a unit
    // height to the top's border: on x = 1 the height at y = u is (1 + u^2) / 2.
    const BlockFace block[6] = {
        {3, 3, {{0, 1, 0, 1}, {1, 0, 1, 1}, {2, 2, 0, 0.5}, {2, 0, 2, 0.5}}}, // top
        {2, 2, {{0, 0, 1, 1}, {1, 1, 0, 1}}},                                 // bottom
        {2, 3, {{1, 0, 1, 1}, {2, 1, 2, 0.5}}},                               // x = 0
        {3, 2, {{0, 0, 0, 1}, {1, 1, 0, 1}, {2, 0, 1, 0.5}, {2, 2, 1, 0.5}}}, // x = 1
        {3, 2, {{0, 1, 0, 1}, {2, 2, 1, 0.5}}},                               // y = 0
        {2, 3, {{0, 0, 1, 1}, {1, 0, 0, 1}, {2, 1, 0, 0.5}, {2, 1, 2, 0.5}}}, // y = 1
    };
    std::vector<int32_t> block_faces;
    for (const auto& f : block) {
        std::vector<double> c(static_cast<std::size_t>(3 * f.nu * f.nv), 0.0);
        for (const auto& t : f.terms)
            c[static_cast<std::size_t>(t.r + 3 * (t.i + f.nu * t.j))] = t.value;
        block_faces.push_back(whole_patch_face(f.nu, f.nv, c));
    }
    const int32_t six = 6, full_warp = db::W_CST_FULL;
    int32_t shell = 0, envelope = 0, solid = 0;
    // The shell and the envelope are built from the same six face labels, so the area and the
    // volume refer to identical geometry. The envelope has to be closed before the solid can list
    // it.
    wdoshl(&shell);
    wdwlis(&shell, &six, block_faces.data());
    wdxshl(&shell, &full_warp);
    wdoenv(&envelope);
    wdwlis(&envelope, &six, block_faces.data());
    wdxenv(&envelope);
    wdosld(&solid);
    const int32_t one_part = 1;
    wdwlis(&solid, &one_part, &envelope);
    wdxsld(&solid, &full_warp);
    std::printf("wsglav: block shell area %s (8/3 + the paraboloid's 1.2807892752734039 = "
                "3.9474559419400705)\n",
                value_of(wsglav(&shell, &no_options)).c_str());
    std::printf("wsglav: block solid volume %s (1/3)\n",
                value_of(wsglav(&solid, &no_options)).c_str());
    double volume = 0.0, moment[3] = {}, tensor[9] = {};
    const int32_t level_four = 4, integrated = 2, local_level = 1;
    const double origin[3] = {0, 0, 0};
    // Each face adds its own share of the volume, moments and tensor, and only the sum over the
    // closed surface has a meaning. The shares cancel correctly because all six normals point
    // outward; one turned face would spoil the total without an error.
    for (int32_t f : block_faces) {
        const int32_t local = wlzfac(&f, &local_level);
        double v = 0.0, m[3], t[9];
        scgvf0(&level_four, &local, &integrated, origin, &v, m, t, &status);
        volume += v;
        for (int k = 0; k < 3; ++k)
            moment[k] += m[k];
        for (int k = 0; k < 9; ++k)
            tensor[k] += t[k];
    }
    wzclos();
    // Dividing the first moments by the volume gives the centre. In x it is (5/24) / (1/3) = 0.625
    // and in z (7/90) / (1/3) = 7/30.
    const double centre[3] = {moment[0] / volume, moment[1] / volume, moment[2] / volume};
    std::printf("centre (%.12g, %.12g, %.12g)  (0.625, 0.625, 0.2333...)\n", centre[0], centre[1],
                centre[2]);
    // The tensor about the centre: second moments shifted by the parallel-axis rule.
    double second[9], central[9];
    // The inertia tensor is tr(M) E - M for the matrix M of second moments, so its trace is twice
    // that of M, and half of it recovers tr(M). The loop turns the tensor back into M and
    // subtracts volume * c_i * c_j to move it to the centre.
    const double half_trace = 0.5 * (tensor[0] + tensor[4] + tensor[8]);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            second[3 * i + j] =
                (i == j ? half_trace : 0.0) - tensor[3 * i + j] - volume * centre[i] * centre[j];
    // Builds the inertia tensor again from the shifted second moments. k % 4 == 0 picks the
    // entries 0, 4 and 8, the diagonal. The entries off the diagonal are the negative products:
    // for xy the shifted moment is 1/8 - 0.625^2 / 3 = -1/192, so the entry is +1/192.
    for (int k = 0; k < 9; ++k)
        central[k] = (k % 4 == 0 ? second[0] + second[4] + second[8] : 0.0) - second[k];
    std::printf("inertia about the centre: diagonal (%.12g, %.12g, %.12g)  (10817/302400 = %.12g, "
                "73/1440 = %.12g)\n",
                central[0], central[4], central[8], 10817.0 / 302400, 73.0 / 1440);
    std::printf("  xy %.12g (1/192 = %.12g), xz %.12g, yz %.12g (-1/180 = %.12g)\n", central[1],
                1.0 / 192, central[2], central[5], -1.0 / 180);
    // Two points against the block's shell: below the bottom face, and beside the face x = 0,
    // where the top's edge (0, v, v^2 / 2) also comes within the band ACSPACRB, its foot at
    // v^3 / 2 + 0.9 v = 0.5.
    struct Foot {
        double x[3];
        const char* closed;
    };
    struct Probe {
        double from[3];
        const char* distance;
        std::vector<Foot> feet;
    };
    // The first point lies 2 below the bottom face. The second is 1 in front of the face x = 0,
    // whose height at y = 0.5 is 0.125, so the foot at z = 0.1 still falls on the face. The top's
    // edge passes close by, which gives a second foot only slightly farther away.
    const Probe probes[2] = {{{0.5, 0.5, -2}, "2", {{{0.5, 0.5, 0}, "(0.5, 0.5, 0) at 2"}}},
                             {{-1, 0.5, 0.1},
                              "1",
                              {{{0, 0.5, 0.1}, "(0, 0.5, 0.1) at 1"},
                               {{0, 0.490139258, 0.120118246},
                                "the top's edge, (0, 0.490139258, 0.120118246) at "
                                "1.000250958"}}}};
    const auto apart = [](const double* a, const double* b) {
        return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) +
                         (a[2] - b[2]) * (a[2] - b[2]));
    };
    for (const auto& probe : probes) {
        const int32_t space = 3;
        const int32_t from = wdlcoo(&space, probe.from);
        std::printf("wadsvl: (%g, %g, %g) to the block shell %s  (%s)\n", probe.from[0],
                    probe.from[1], probe.from[2],
                    value_of(wadsvl(&from, &shell, &no_options)).c_str(), probe.distance);
        const int32_t grid = wadspt(&from, &shell, &no_options);
        if (wdnerr(&grid) > 0) {
            std::printf("wadspt: error %s\n", said(wdnerr(&grid)).c_str());
            continue;
        }
        // The result is a grid with two rows, so half its size is the number of columns. Row 2
        // holds the points on the shell, one for each answer.
        for (int32_t column = 1; column <= wdnsiz(&grid) / 2; ++column) {
            const int32_t row = 2, one = 1;
            int32_t on_shell = 0, dim = 0;
            double x[3] = {};
            wdrmxl(&grid, &row, &column, &one, &on_shell);
            wdrcoo(&on_shell, &dim, x);
            // Pairs each returned point with the closest of the expected feet, so the comparison
            // doesn't depend on the order in which the operator lists its answers.
            const Foot* nearest = &probe.feet.front();
            for (const auto& foot : probe.feet)
                if (apart(foot.x, x) < apart(nearest->x, x))
                    nearest = &foot;
            std::printf("wadspt:   (%.9f, %.9f, %.9f) at %.9f, warning %d  (%s)\n", x[0], x[1],
                        x[2], apart(x, probe.from), wdnerr(&on_shell), nearest->closed);
        }
    }

    // Shapes: the quarter circle of radius 10 (Bezier poles (10, 0), (10, 10k), (10k, 10),
    // (0, 10), k = 4 (sqrt 2 - 1) / 3) as an aggregate, a straight aggregate, two patches.
    const double kq = 4.0 * (std::sqrt(2.0) - 1.0) / 3.0;
    // The Bezier poles converted to powers: c1 = 3(P1 - P0), c2 = 3(P0 - 2 P1 + P2), c3 = P3 - 3
    // P2 + 3 P1 - P0. For x this gives 0, 30k - 30 and 20 - 30k. Such a cubic only approximates a
    // circle closely, so its recognition depends on the operator's tolerance.
    const double quarter[12] = {
        10, 0, 0, 0, 30 * kq, 0, 30 * kq - 30, 30 - 60 * kq, 0, 20 - 30 * kq, 30 * kq - 20, 0};
    const int32_t shape_dim = 3, shape_count = 4, shape_same = db::W_CST_SAME;
    const double shape_u0 = 0.0, shape_u1 = 1.0;
    const int32_t q_eq = wdleq1(&shape_dim, &shape_count, quarter);
    const int32_t q_lcv = wdllcv(&shape_u0, &shape_u1, &q_eq);
    const int32_t q_ocv = wdlocv(&q_lcv, &shape_same);
    const int32_t one_piece = 1, two_breaks = 2;
    const double unit_breaks[2] = {0.0, 1.0};
    const int32_t q_list = wdllis(&one_piece, &q_ocv);
    const int32_t q_params = wdlflt(&two_breaks, unit_breaks);
    const int32_t q_acv = wdlacv(&q_list, &q_params);
    std::printf("washev: quarter circle %s\n", shape_answer(washev(&q_acv, &no_options)).c_str());
    int32_t q_circle = 0;
    const int32_t shape_attr = db::W_LBL_SHAPE, radius_attr = db::W_FLT_RADIUS,
                  angle_attr = db::W_FLT_ANGLE;
    // The circle's label is found on the curve after washev has run, since the recognition is what
    // records it there. Radius and angle are then read from that shape object and not from the
    // curve.
    wriatt(&q_acv, &shape_attr, &q_circle);
    double q_radius = 0.0, q_angle = 0.0;
    wrdatt(&q_circle, &radius_attr, &q_radius);
    wrdatt(&q_circle, &angle_attr, &q_angle);
    std::printf("  recorded circle: radius %.12g (10), angle %.12g degrees (90 in magnitude, about "
                "the plane normal)\n",
                q_radius, q_angle);
    // The three points are collinear and equally spaced, each step being (1, 2, 2) of length 3, so
    // the two pieces form one straight line.
    const double s0[3] = {0, 0, 0}, s1[3] = {1, 2, 2}, s2[3] = {2, 4, 4};
    const int32_t straight_pieces[2] = {db_segment(s0, s1, shape_same),
                                        db_segment(s1, s2, shape_same)};
    const int32_t three_breaks = 3;
    const double straight_breaks[3] = {0.0, 1.0, 2.0};
    const int32_t straight_list = wdllis(&two_breaks, straight_pieces);
    const int32_t straight_params = wdlflt(&three_breaks, straight_breaks);
    const int32_t straight = wdlacv(&straight_list, &straight_params);
    std::printf("washev: straight aggregate %s\n",
                shape_answer(washev(&straight, &no_options)).c_str());
    // Wraps a patch of n x n coefficients as a 1 x 1 aggregate patch over the unit square; c must
    // hold 3 * n * n reals. The list (0, 1) serves both for the patch's limits and for the grid's
    // breaks.
    const auto aggregate_patch = [&](int32_t n, const std::vector<double>& c) {
        const int32_t eq = wdleq2(&shape_dim, &n, &n, c.data());
        const int32_t lpa = wdllpa(unit_breaks, unit_breaks, &eq);
        const int32_t opa = wdlopa(&lpa, &shape_same);
        const int32_t grid = wdlmxl(&one_piece, &one_piece, &opa);
        const int32_t u = wdlflt(&two_breaks, unit_breaks), v = wdlflt(&two_breaks, unit_breaks);
        return wdlapa(&grid, &u, &v);
    };
    const int32_t unit_square = aggregate_patch(2, {0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 0});
    std::vector<double> bowl(27, 0.0);
    // Sets x = u at index 3 and y = v at index 3 * 3 + 1 = 10, then z = (u^2 + v^2) / 2 at indices
    // 3 * 2 + 2 = 8 and 3 * 6 + 2 = 20. The other entries stay 0.
    bowl[3] = bowl[10] = 1.0;
    bowl[8] = bowl[20] = 0.5;
    const int32_t paraboloid = aggregate_patch(3, bowl);
    const std::string flat_square = shape_answer(w1flat(&unit_square, &no_options));
    const std::string flat_bowl = shape_answer(w1flat(&paraboloid, &no_options));
    std::printf("w1flat: unit square %s, paraboloid %s\n", flat_square.c_str(), flat_bowl.c_str());

    driver_demo(scr);
    contact_demo();

    // Gives back what was written since the mark was set, so labels such as scr must not be used
    // afterwards. driver_demo, which needs scr, is called above for this reason.
    vlbbak("DEMO", &status, 4);
    std::printf("mark DEMO released: status %d, top %d, %d records, %d bytes held\n", status,
                qrk::pile::top(), qrk::pile::record_count(), qrk::pile::allocated_size());
    wkxend(&status);
    std::printf("kernel ended: status %s\n", said(status).c_str());
    if (status != 0)
        return status;

    // The kernel again, for the continuation tracer: the branch common to two cylinders traced
    // through the cells of x [-0.9, -0.3, 0.9], y [1.5, 2.5], z [0.3, 0.7, 1.1] from
    // (0.2, 1.8, 0.98), its pieces listed, and the branch solved at x = 0.5 on its piece.
    wkxini(&start_argument, &status);
    std::printf("kernel started again: status %s\n", said(status).c_str());
    const double x_cells[3] = {-0.9, -0.3, 0.9}, y_cells[2] = {1.5, 2.5},
                 z_cells[3] = {0.3, 0.7, 1.1};
    int32_t cell_lists[3] = {};
    vwrlpr(&three, x_cells, &cell_lists[0], &status);
    vwrlpr(&two, y_cells, &cell_lists[1], &status);
    vwrlpr(&three, z_cells, &cell_lists[2], &status);
    const int32_t unknowns = 2;
    // The starting point lies near the branch and not on it: at x = 0.2 the exact values are y =
    // sqrt(3.04), about 1.7436, and z = sqrt(0.96), about 0.9798.
    double start[3] = {0.2, 1.8, 0.98};
    const double tracer_tolerances[4] = {1e-9, 1e-10, 1e-12, -1};
    int32_t monotone[2] = {0, 0}, branch_breaks = 0, branch_cells = 0, branch_pieces = 0,
            end_code = 0, end_marks[6] = {};
    mppbg2(&unknowns, cell_lists, cylinders, start, tracer_tolerances, monotone, &branch_breaks,
           &branch_cells, &branch_pieces, &end_code, end_marks, &status);
    // A failed trace counts as 0 breaks, so the buffer is empty, the list isn't read and the loop
    // over the pieces doesn't run.
    const int32_t break_count = status == 0 ? int_of(branch_breaks, "NBR_PARAM") : 0;
    std::printf("mppbg2 on the two cylinders: %d pieces, end code %d (status %s)\n",
                break_count > 0 ? break_count - 1 : 0, end_code, said(status).c_str());
    std::vector<double> branch_ends(static_cast<std::size_t>(break_count));
    if (break_count > 0)
        vrdpar(&branch_breaks, &one, &break_count, branch_ends.data(), &status);
    std::printf("  breaks %s beside -0.9, -sqrt 0.51 = %.6f, -0.3, sqrt 0.51 = %.6f, 0.9\n",
                six_places(branch_ends).c_str(), -std::sqrt(0.51), std::sqrt(0.51));
    int32_t solved_piece = 0, solved_cells = 0;
    for (int32_t k = 1; k < break_count; ++k) {
        int32_t piece_label = 0, cells_label = 0;
        vrdcns(&branch_pieces, &k, &one, &piece_label, &status);
        vrdcns(&branch_cells, &k, &one, &cells_label, &status);
        // The cell indices of a piece are stored as the coordinates of a point record, hence the
        // doubles and the read through vrdept. There is one index for x and one for each unknown.
        double indices[3] = {};
        int32_t index_count = 3;
        vrdept(&cells_label, &index_count, indices, &status);
        std::printf("  piece %d on [%.6f, %.6f]: cells (%g, %g, %g)\n", k,
                    branch_ends[static_cast<std::size_t>(k - 1)],
                    branch_ends[static_cast<std::size_t>(k)], indices[0], indices[1], indices[2]);
        // Takes the first piece whose interval contains 0.5, ends included; the test for 0 keeps a
        // later piece from replacing it if 0.5 were a common break. Here it is the piece on [-0.3,
        // 0.714143]. mppob0 needs the cells label that belongs to the same piece, so both are
        // stored together.
        if (branch_ends[static_cast<std::size_t>(k - 1)] <= 0.5 &&
            0.5 <= branch_ends[static_cast<std::size_t>(k)] && solved_piece == 0) {
            solved_piece = piece_label;
            solved_cells = cells_label;
        }
    }
    const double at_x = 0.5;
    double yz[2] = {}, dyz[2] = {};
    const int32_t not_read = 0;
    mppob0(&unknowns, cell_lists, cylinders, &at_x, &solved_piece, &solved_cells, tracer_tolerances,
           &not_read, yz, dyz, &status);
    std::printf("mppob0 at x = 0.5: (y, z) = (%.12f, %.12f) beside (sqrt 3.25, sqrt 0.75) = "
                "(%.12f, %.12f) (status %s)\n",
                yz[0], yz[1], std::sqrt(3.25), std::sqrt(0.75), said(status).c_str());
    wkxend(&status);
    std::printf("kernel ended: status %s\n", said(status).c_str());
    if (status != 0)
        return status;

    // The kernel again, for the FOG topology of one face.
    wkxini(&start_argument, &status);
    fog_topology_demo();
    fog_connector_demo();
    fog_conversion_demo();
    fog_grid_shell_demo();
    fog_operators_demo();
    wkxend(&status);
    std::printf("kernel ended: status %s\n", said(status).c_str());

    // The kernel again, for the fill.
    wkxini(&start_argument, &status);
    fill_demo();
    wkxend(&status);
    std::printf("kernel ended: status %s\n", said(status).c_str());
    return status;
}
