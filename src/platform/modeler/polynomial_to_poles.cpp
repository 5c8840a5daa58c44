// The newer modeler's pole converters of composite polynomial curves and grids of patches.
#include "platform/modeler/polynomial_to_poles.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>

#include "platform/math/boxes.h"
#include "platform/math/reexpress.h"

namespace {

// Highest degree the builders accept in a direction, which limits a piece to 21 poles.
constexpr int max_degree = 20;
// Multiplied by the diagonal of the box around all laid poles, so the allowed distance follows the
// size of the shape: a diagonal of 500 allows 5e-4.
constexpr double relative_tolerance = 1e-6;

// Rows of poles along one direction: row r, pole i, component e at (r x count + i) x dim + e.
struct Rows {
    int dim = 0;
    int rows = 0;
    int count = 0;
    std::vector<double> p;
    // With dim 3 and count 4, pole 1 of row 2 starts at (2 x 4 + 1) x 3 = 27. Since count enters
    // the offset, a change of count means laying p out anew, as remove_knot does.
    double* at(int r, int i) { return p.data() + (static_cast<std::size_t>(r) * count + i) * dim; }
};

// One direction's flat knots and its distinct knots with multiplicities.
struct KnotVector {
    // flat repeats each value as often as multiplicities says. remove_knot shortens flat and
    // leaves multiplicities to smooth, so the two differ by one copy between these steps.
    std::vector<double> flat;
    std::vector<double> values;
    std::vector<int> multiplicities;
};

// Reads n + 1 breaks for n pieces. The strict order keeps the knot differences that remove_knot
// divides by above zero.
bool increasing(const double* breaks, int n) {
    for (int k = 0; k <= n; ++k)
        if (!std::isfinite(breaks[k]) || (k > 0 && !(breaks[k] > breaks[k - 1])))
            return false;
    return true;
}

// Entry k belongs to the break between pieces k - 1 and k, so entry 0 is not read. Staying below
// degree leaves each inner knot at least one copy: degree 1 accepts just 0, degree 3 accepts 0 to
// 2.
bool valid_continuities(const int* continuities, int n, int degree) {
    for (int k = 1; k < n; ++k)
        if (continuities[k] < 0 || continuities[k] > 2 || continuities[k] >= degree)
            return false;
    return true;
}

// A reversed interval passes; equal ends do not, as they leave no width to map onto [0, 1].
bool valid_interval(const double* interval) {
    return std::isfinite(interval[0]) && std::isfinite(interval[1]) && interval[0] != interval[1];
}

// The Bezier form: every break at multiplicity degree, the ends at degree + 1.
KnotVector bezier_knots(const double* breaks, int pieces, int degree) {
    // Two pieces of degree 3 give 4 + 3 + 4 = 11 flat knots, which fits their 7 shared-end poles
    // plus degree + 1.
    KnotVector k;
    for (int b = 0; b <= pieces; ++b) {
        const int m = (b == 0 || b == pieces) ? degree + 1 : degree;
        k.values.push_back(breaks[b]);
        k.multiplicities.push_back(m);
        k.flat.insert(k.flat.end(), static_cast<std::size_t>(m), breaks[b]);
    }
    return k;
}

double distance(const double* a, const double* b, int dim) {
    double sum = 0.0;
    for (int e = 0; e < dim; ++e)
        sum += (a[e] - b[e]) * (a[e] - b[e]);
    return std::sqrt(sum);
}

// Poles laid by pieces: a place that two pieces share must get the same pole from both within
// the tolerance, and keeps their mean.
class Layout {
  public:
    Layout(int dim, std::size_t places)
        : dim_(dim), sum_(places * dim), first_(places * dim), count_(places, 0) {}
    void put(std::size_t place, const double* pole) {
        // The first pole at a place is kept apart from the sum, as the reference that finish
        // measures the others against.
        double* f = first_.data() + place * dim_;
        if (count_[place] == 0)
            std::copy_n(pole, dim_, f);
        for (int e = 0; e < dim_; ++e)
            sum_[place * dim_ + e] += pole[e];
        ++count_[place];
        // The fill values matter on the first call alone; later calls find the size already right
        // and keep the box gathered so far.
        box_low_.resize(dim_, std::numeric_limits<double>::max());
        box_high_.resize(dim_, -std::numeric_limits<double>::max());
        for (int e = 0; e < dim_; ++e) {
            box_low_[e] = std::min(box_low_[e], pole[e]);
            box_high_[e] = std::max(box_high_[e], pole[e]);
        }
        // Each pole is copied because the tolerance comes from extent, which is known once all
        // pieces are laid. The comparison therefore has to wait for finish.
        gaps_.push_back({place, std::vector<double>(pole, pole + dim_)});
    }
    double extent() const {
        double sum = 0.0;
        for (std::size_t e = 0; e < box_low_.size(); ++e)
            sum += (box_high_[e] - box_low_[e]) * (box_high_[e] - box_low_[e]);
        return std::sqrt(sum);
    }
    // The mean poles, or false when two pieces disagree beyond the tolerance.
    bool finish(double tolerance, std::vector<double>* poles) const {
        // Poles are compared with the first one at their place, not with the mean, and the output
        // is still untouched when one lies too far away.
        for (const auto& [place, pole] : gaps_)
            if (distance(pole.data(), first_.data() + place * dim_, dim_) > tolerance)
                return false;
        poles->resize(sum_.size());
        // Raising the count to 1 avoids 0 / 0 at a place that received no pole; it then comes out
        // as zero.
        for (std::size_t place = 0; place < count_.size(); ++place)
            for (int e = 0; e < dim_; ++e)
                (*poles)[place * dim_ + e] = sum_[place * dim_ + e] / std::max(count_[place], 1);
        return true;
    }

  private:
    struct Written {
        std::size_t place;
        std::vector<double> pole;
    };
    int dim_;
    std::vector<double> sum_, first_;
    std::vector<int> count_;
    std::vector<double> box_low_, box_high_;
    std::vector<Written> gaps_;
};

// Removes the knot at flat index r (the last of its s copies) once from every row, when every
// row's two one-sided solutions agree within the tolerance.
bool remove_knot(KnotVector& knots, int r, int s, int p, Rows& rows, double tolerance) {
    // r must be the last copy of an inner knot and s its exact multiplicity, at most p. Then for i
    // from first to last, knot(i) < u < knot(i + p + 1), so the ratios below lie strictly between
    // 0 and 1 and no division is by zero.
    const std::vector<double>& U = knots.flat;
    const double u = U[static_cast<std::size_t>(r)];
    const int first = r - p, last = r - s, off = first - 1, dim = rows.dim;
    const auto knot = [&](int i) { return U[static_cast<std::size_t>(i)]; };
    std::vector<std::vector<double>> solved(static_cast<std::size_t>(rows.rows));
    // All rows are solved into their own buffers before one is changed. The rows share a knot
    // vector, so a removal that fails in a single row must leave the knots and the other rows as
    // they were.
    for (int row = 0; row < rows.rows; ++row) {
        std::vector<double>& temp = solved[static_cast<std::size_t>(row)];
        temp.assign(static_cast<std::size_t>(last - off + 2) * dim, 0.0);
        const auto t = [&](int k) { return temp.data() + static_cast<std::size_t>(k) * dim; };
        // The poles just outside first..last do not change and start the two recurrences, one from
        // each end of the buffer.
        std::copy_n(rows.at(row, off), dim, t(0));
        std::copy_n(rows.at(row, last + 1), dim, t(last + 1 - off));
        int i = first, j = last, ii = 1, jj = last - off;
        // Each step undoes knot insertion: from the left for the new pole ii, from the right for
        // jj, each using the neighbour solved before it. The two sides move inward until they meet
        // or cross.
        while (j - i > 0) {
            const double ai = (u - knot(i)) / (knot(i + p + 1) - knot(i));
            const double aj = (u - knot(j)) / (knot(j + p + 1) - knot(j));
            for (int e = 0; e < dim; ++e) {
                t(ii)[e] = (rows.at(row, i)[e] - (1.0 - ai) * t(ii - 1)[e]) / ai;
                t(jj)[e] = (rows.at(row, j)[e] - aj * t(jj + 1)[e]) / (1.0 - aj);
            }
            ++i, ++ii, --j, --jj;
        }
        if (j - i < 0) {
            // With p - s odd the sides cross and both have solved the same new pole, so their
            // distance is the error of the removal. The mean goes into both slots, and it does not
            // matter which of the two is dropped later.
            if (distance(t(ii - 1), t(jj + 1), dim) > tolerance)
                return false;
            for (int e = 0; e < dim; ++e)
                t(ii - 1)[e] = t(jj + 1)[e] = 0.5 * (t(ii - 1)[e] + t(jj + 1)[e]);
        } else {
            // With p - s even one old pole is left in the middle and must be what insertion would
            // rebuild from its new neighbours. For p = s = 3 and breaks 0, 1, 2: r = 6, i = 3, ai
            // = (1 - 0) / (2 - 0) = 0.5, so pole 3 has to be the midpoint of poles 2 and 4.
            const double ai = (u - knot(i)) / (knot(i + p + 1) - knot(i));
            // Room for three components, so dim must not exceed 3; both builders keep to that.
            double rebuilt[3];
            for (int e = 0; e < dim; ++e)
                rebuilt[e] = ai * t(ii + 1)[e] + (1.0 - ai) * t(ii - 1)[e];
            if (distance(rows.at(row, i), rebuilt, dim) > tolerance)
                return false;
        }
    }
    // The middle of first..last, rounded down: for r = 6, s = 3, p = 3 it is (12 - 6) / 2 = 3, the
    // pole that was just rebuilt.
    const int removed = (2 * r - s - p) / 2;
    Rows out{dim, rows.rows, rows.count - 1, {}};
    out.p.resize(static_cast<std::size_t>(out.rows) * out.count * dim);
    for (int row = 0; row < rows.rows; ++row) {
        const std::vector<double>& temp = solved[static_cast<std::size_t>(row)];
        // The new poles go into the old layout first, and the copy below then closes the gap at
        // removed. A middle pole with i = j is skipped because it is the one dropped.
        for (int i = first, j = last; j - i > 0; ++i, --j) {
            std::copy_n(temp.data() + static_cast<std::size_t>(i - off) * dim, dim,
                        rows.at(row, i));
            std::copy_n(temp.data() + static_cast<std::size_t>(j - off) * dim, dim,
                        rows.at(row, j));
        }
        for (int i = 0, k = 0; i < rows.count; ++i)
            if (i != removed)
                std::copy_n(rows.at(row, i), dim, out.at(row, k++));
    }
    rows = std::move(out);
    // Erased last, because U refers to this vector and the solving above reads it.
    knots.flat.erase(knots.flat.begin() + r);
    return true;
}

// Lowers every inner break's multiplicity from degree to degree - continuity.
bool smooth(KnotVector& knots, const int* continuities, int degree, Rows& rows, double tolerance) {
    // On failure the removals already made stay in knots and rows, so a caller must discard both,
    // as the builders do.
    const int pieces = static_cast<int>(knots.values.size()) - 1;
    for (int b = 1; b < pieces; ++b)
        for (int c = 0; c < continuities[b]; ++c) {
            // r becomes the flat index of the break's last copy, counted again each time because a
            // removal shifts it. For two pieces of degree 3 it is 4 + 3 - 1 = 6 at first, then 5.
            int r = 0;
            for (int b2 = 0; b2 <= b; ++b2)
                r += knots.multiplicities[static_cast<std::size_t>(b2)];
            --r;
            int& s = knots.multiplicities[static_cast<std::size_t>(b)];
            if (!remove_knot(knots, r, s, degree, rows, tolerance))
                return false;
            // Brings multiplicities back in step with flat, which the next count of r relies on.
            --s;
        }
    return true;
}

// The piece's block of order coefficients over its local interval, rewritten over [0, 1] as
// order Bezier poles, the rest of the degree + 1 places raised from it.
bool piece_poles(int dim, int order, int degree, const double* coefficients, const double* interval,
                 double* poles) {
    // Coefficients above order stay zero, which leaves the polynomial unchanged but gives all
    // pieces degree + 1 poles. An order of 2 in degree 3 adds two zero terms. order must not
    // exceed degree + 1, or the copy overruns the block.
    std::vector<double> block(static_cast<std::size_t>(degree + 1) * dim, 0.0);
    std::copy_n(coefficients, static_cast<std::size_t>(order) * dim, block.data());
    const int n = degree + 1;
    int status = 0;
    // The change of interval must come before the change to poles, which is skipped when this step
    // reports an error.
    marc41(&dim, &dim, &n, block.data(), &interval[0], &interval[1], block.data(), &status);
    if (status == 0)
        cpolyg(&dim, &dim, &n, block.data(), poles, &status);
    return status == 0;
}

} // namespace

// Fills a converter; the creators catch what it throws.
struct ConverterBuilder {
    // A failed allocation gives null instead of an exception, and the creators pass that null on.
    template <typename Converter> static Converter* make() { return new (std::nothrow) Converter; }
    template <typename Converter> static void fail(Converter& converter) {
        converter.done_ = false;
    }
    static void curve(VyxCompPolynomialToPoles& converter, int dim, int segments, int degree,
                      const int* continuities, const int* orders, const double* coefficients,
                      const double* intervals, const double* breaks);
    static void grid(VyxGridPolynomialToPoles& converter, int patches_u, int patches_v,
                     int degree_u, int degree_v, const int* continuities_u,
                     const int* continuities_v, const int* orders, const double* coefficients,
                     const double* interval_u, const double* interval_v, const double* breaks_u,
                     const double* breaks_v);
};

// Copies the distinct knots, not the repeated ones; the caller's array must have room for all of
// them, as no size is checked here.
void VyxCompPolynomialToPoles::Knots(double* values) const {
    std::copy(knots_.begin(), knots_.end(), values);
}
void VyxCompPolynomialToPoles::Multiplicities(int* values) const {
    std::copy(multiplicities_.begin(), multiplicities_.end(), values);
}
void VyxCompPolynomialToPoles::Poles(double* values) const {
    std::copy(poles_.begin(), poles_.end(), values);
}
// Matches the new in ConverterBuilder::make. The pointer must not be used after this call.
void VyxCompPolynomialToPoles::Remove() {
    delete this;
}

VyxCompPolynomialToPoles* CreateCompPolynomialToPoles(int dim, int segments, int degree,
                                                      const int* continuities, const int* orders,
                                                      const double* coefficients,
                                                      const double* intervals,
                                                      const double* breaks) {
    // Null means that the converter itself could not be allocated. Refused input still returns an
    // object, so a caller has to ask it whether the conversion succeeded and release it with
    // Remove in either case.
    auto* c = ConverterBuilder::make<VyxCompPolynomialToPoles>();
    if (c == nullptr)
        return nullptr;
    // Memory exhausted on the way leaves a converter that did not succeed.
    try {
        ConverterBuilder::curve(*c, dim, segments, degree, continuities, orders, coefficients,
                                intervals, breaks);
    } catch (...) {
        ConverterBuilder::fail(*c);
    }
    return c;
}

void ConverterBuilder::curve(VyxCompPolynomialToPoles& converter, int dim, int segments, int degree,
                             const int* continuities, const int* orders, const double* coefficients,
                             const double* intervals, const double* breaks) {
    VyxCompPolynomialToPoles* c = &converter;
    if (dim < 1 || dim > 3 || segments < 1 || degree < 1 || degree > max_degree ||
        !increasing(breaks, segments) || !valid_continuities(continuities, segments, degree))
        return;
    // Neighbouring pieces share an end pole, hence segments x p + 1 places: two cubic pieces fill
    // places 0 to 3 and 3 to 6, seven in all.
    const int p = degree;
    Layout layout(dim, static_cast<std::size_t>(segments) * p + 1);
    std::vector<double> poles(static_cast<std::size_t>(p + 1) * dim);
    for (int k = 0; k < segments; ++k) {
        const int order = orders[k];
        const double* interval = intervals + 2 * k;
        // The order is tested before piece_poles copies that many coefficients. Pieces lie (p + 1)
        // x dim values apart whatever their order, so a lower order leaves unused values between
        // them.
        if (order < 1 || order > p + 1 || !valid_interval(interval) ||
            !piece_poles(dim, order, p, coefficients + static_cast<std::size_t>(k) * (p + 1) * dim,
                         interval, poles.data()))
            return;
        for (int i = 0; i <= p; ++i)
            layout.put(static_cast<std::size_t>(k) * p + i,
                       poles.data() + static_cast<std::size_t>(i) * dim);
    }
    // One tolerance serves both the shared ends and the knot removals, so it is taken after the
    // last piece is laid.
    const double tolerance = relative_tolerance * layout.extent();
    Rows rows{dim, 1, segments * p + 1, {}};
    if (!layout.finish(tolerance, &rows.p))
        return;
    KnotVector knots = bezier_knots(breaks, segments, p);
    // The curve is a single row here. Asking for more continuity than the pieces have within the
    // tolerance makes the conversion fail rather than bend the curve.
    if (!smooth(knots, continuities, p, rows, tolerance))
        return;
    // Results are stored after the last check, so the early returns above leave the converter's
    // members as they were.
    c->dim_ = dim;
    c->degree_ = p;
    c->knots_ = knots.values;
    c->multiplicities_ = knots.multiplicities;
    c->poles_ = std::move(rows.p);
    c->done_ = true;
}

void VyxGridPolynomialToPoles::UKnots(double* values) const {
    std::copy(knots_[0].begin(), knots_[0].end(), values);
}
void VyxGridPolynomialToPoles::VKnots(double* values) const {
    std::copy(knots_[1].begin(), knots_[1].end(), values);
}
void VyxGridPolynomialToPoles::UMultiplicities(int* values) const {
    std::copy(multiplicities_[0].begin(), multiplicities_[0].end(), values);
}
void VyxGridPolynomialToPoles::VMultiplicities(int* values) const {
    std::copy(multiplicities_[1].begin(), multiplicities_[1].end(), values);
}
void VyxGridPolynomialToPoles::Poles(double* values) const {
    std::copy(poles_.begin(), poles_.end(), values);
}
void VyxGridPolynomialToPoles::Remove() {
    delete this;
}

namespace {

// Rows along V from a grid stored U fastest, and back.
Rows transpose(const Rows& grid) {
    // rows and count change places, so applying this twice restores the layout. It lets smooth and
    // remove_knot, which work along a row, serve both directions.
    Rows t{grid.dim, grid.count, grid.rows, std::vector<double>(grid.p.size())};
    for (int j = 0; j < grid.rows; ++j)
        for (int i = 0; i < grid.count; ++i)
            std::copy_n(grid.p.data() + (static_cast<std::size_t>(j) * grid.count + i) * grid.dim,
                        grid.dim, t.at(i, j));
    return t;
}

// The Bezier poles (3, nu, nv) of one patch, its coefficients given U index slowest.
bool patch_poles(int order_u, int order_v, int degree_u, int degree_v, const double* coefficients,
                 const double* interval_u, const double* interval_v, std::vector<double>* poles) {
    const int nu = degree_u + 1, nv = degree_v + 1;
    std::vector<double> block(static_cast<std::size_t>(3) * nu * nv, 0.0);
    // The source steps by the full nv even when order_v is smaller. With nu = 4 and nv = 3,
    // coefficient a = 1, b = 2 moves from (1 x 3 + 2) x 3 = 15 to (2 x 4 + 1) x 3 = 27.
    for (int a = 0; a < order_u; ++a)
        for (int b = 0; b < order_v; ++b)
            for (int e = 0; e < 3; ++e)
                block[(static_cast<std::size_t>(b) * nu + a) * 3 + e] =
                    coefficients[(static_cast<std::size_t>(a) * nv + b) * 3 + e];
    const int three = 3;
    const double box[4] = {interval_u[0], interval_u[1], interval_v[0], interval_v[1]};
    const double unit[4] = {0.0, 1.0, 0.0, 1.0};
    int status = 0;
    // Both parameters are brought to [0, 1] in place before either direction is turned into poles.
    mfmca3(&three, &nu, &nv, block.data(), box, block.data(), unit, &status);
    // Lines along U are contiguous and are converted in place; an error stops this loop and keeps
    // the next from starting.
    for (int b = 0; b < nv && status == 0; ++b) {
        double* line = block.data() + static_cast<std::size_t>(3) * nu * b;
        cpolyg(&three, &three, &nu, line, line, &status);
    }
    // Along V, consecutive terms lie a whole U line apart, so the leading size is 3 x nu and each
    // line starts at its own U index.
    const int lead = 3 * nu;
    for (int a = 0; a < nu && status == 0; ++a) {
        double* line = block.data() + static_cast<std::size_t>(3) * a;
        cpolyg(&three, &lead, &nv, line, line, &status);
    }
    *poles = std::move(block);
    return status == 0;
}

} // namespace

VyxGridPolynomialToPoles*
CreateGridPolynomialToPoles(int patches_u, int patches_v, int degree_u, int degree_v,
                            const int* continuities_u, const int* continuities_v, const int* orders,
                            const double* coefficients, const double* interval_u,
                            const double* interval_v, const double* breaks_u,
                            const double* breaks_v) {
    // Same contract as the curve creator: null for a failed allocation, otherwise an object that
    // may not have succeeded.
    auto* g = ConverterBuilder::make<VyxGridPolynomialToPoles>();
    if (g == nullptr)
        return nullptr;
    // Memory exhausted on the way leaves a converter that did not succeed.
    try {
        ConverterBuilder::grid(*g, patches_u, patches_v, degree_u, degree_v, continuities_u,
                               continuities_v, orders, coefficients, interval_u, interval_v,
                               breaks_u, breaks_v);
    } catch (...) {
        ConverterBuilder::fail(*g);
    }
    return g;
}

void ConverterBuilder::grid(VyxGridPolynomialToPoles& converter, int patches_u, int patches_v,
                            int degree_u, int degree_v, const int* continuities_u,
                            const int* continuities_v, const int* orders,
                            const double* coefficients, const double* interval_u,
                            const double* interval_v, const double* breaks_u,
                            const double* breaks_v) {
    VyxGridPolynomialToPoles* g = &converter;
    const auto valid_degree = [](int d) { return d >= 1 && d <= max_degree; };
    if (patches_u < 1 || patches_v < 1 || !valid_degree(degree_u) || !valid_degree(degree_v) ||
        !increasing(breaks_u, patches_u) || !increasing(breaks_v, patches_v) ||
        !valid_continuities(continuities_u, patches_u, degree_u) ||
        !valid_continuities(continuities_v, patches_v, degree_v) || !valid_interval(interval_u) ||
        !valid_interval(interval_v))
        return;
    const int nu = patches_u * degree_u + 1, nv = patches_v * degree_v + 1;
    // Patches are stored at full size, 3 x (degree_u + 1) x (degree_v + 1) values each, so a patch
    // is found from its index without adding up orders.
    const std::size_t patch_reals = static_cast<std::size_t>(3) * (degree_u + 1) * (degree_v + 1);
    Layout layout(3, static_cast<std::size_t>(nu) * nv);
    std::vector<double> poles;
    for (int pj = 0; pj < patches_v; ++pj)
        for (int pi = 0; pi < patches_u; ++pi) {
            // Patches run U first, with a pair of orders for each. Unlike the curve's pieces, they
            // all share one interval per direction.
            const int index = pj * patches_u + pi;
            const int ou = orders[2 * index], ov = orders[2 * index + 1];
            if (ou < 1 || ou > degree_u + 1 || ov < 1 || ov > degree_v + 1 ||
                !patch_poles(ou, ov, degree_u, degree_v, coefficients + index * patch_reals,
                             interval_u, interval_v, &poles))
                return;
            for (int b = 0; b <= degree_v; ++b)
                for (int a = 0; a <= degree_u; ++a) {
                    const std::size_t place =
                        static_cast<std::size_t>(pj * degree_v + b) * nu + pi * degree_u + a;
                    layout.put(place, poles.data() +
                                          (static_cast<std::size_t>(b) * (degree_u + 1) + a) * 3);
                }
        }
    const double tolerance = relative_tolerance * layout.extent();
    // nv rows of nu poles, the order in which the places were numbered.
    Rows along_u{3, nv, nu, {}};
    if (!layout.finish(tolerance, &along_u.p))
        return;
    KnotVector ku = bezier_knots(breaks_u, patches_u, degree_u);
    KnotVector kv = bezier_knots(breaks_v, patches_v, degree_v);
    // Each removal must hold in all nv rows at once, since the surface has one U knot vector.
    if (!smooth(ku, continuities_u, degree_u, along_u, tolerance))
        return;
    // U is finished first, so the V pass has fewer rows to treat: one per remaining U pole.
    Rows along_v = transpose(along_u);
    if (!smooth(kv, continuities_v, degree_v, along_v, tolerance))
        return;
    // Back to U fastest; count and rows are now the pole numbers left along U and V after the
    // removals.
    const Rows grid = transpose(along_v);
    g->degree_[0] = degree_u;
    g->degree_[1] = degree_v;
    g->count_[0] = grid.count;
    g->count_[1] = grid.rows;
    g->knots_[0] = ku.values;
    g->knots_[1] = kv.values;
    g->multiplicities_[0] = ku.multiplicities;
    g->multiplicities_[1] = kv.multiplicities;
    g->poles_ = grid.p;
    g->done_ = true;
}
