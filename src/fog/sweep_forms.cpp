// The sweep's option sets and result shells in FOG form, and the smooth runs of curves.
#include "fog/sweep_forms.h"

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/continuity_operators.h"
#include "eval/operator_road.h"
#include "fog/classical_to_fog.h"
#include "fog/connector.h"
#include "fog/database_reads.h"
#include "fog/fog_to_classical.h"
#include "fog/grid_shell.h"
#include "pile/images.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/geometry_readers.h"
#include "platform/database/geometry_writers.h"
#include "platform/database/lists.h"
#include "platform/database/objects.h"
#include "platform/database/option_sets.h"
#include "platform/database/queries.h"
#include "platform/database/scratch.h"
#include "platform/database/topology.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::fog {
namespace {

using namespace qrk::db;

constexpr int32_t loop_left_out = -12021;
constexpr int key_length = static_cast<int>(option_key_length);

bool is_support_key(std::string_view key) {
    for (const std::string_view support :
         {"CHOICE_SUPPORT  ", "CHOICE_SUPPORT_P", "CHOICE_SUPPORT_D", "CHOICE_SUPPORT_G"})
        if (key == support)
            return true;
    return false;
}

// Copies one item of from into the open set to, with its own kind.
bool copy_item(int32_t from, int32_t to, const char* key) {
    const auto* set = Store::find(from)->as_option_set();
    const OptionItem* item =
        set != nullptr ? set->find(std::string_view(key, option_key_length)) : nullptr;
    if (item == nullptr)
        return false;
    int32_t found = 0;
    switch (item->kind) {
    case OptionItem::Kind::integer: {
        int32_t value = 0;
        if (!read_on(from, [&] { wdrpai(&from, key, &found, &value, key_length); }) || found != 1)
            return false;
        if (is_support_key(std::string_view(key, option_key_length))) {
            value = waifgnfg(&value);
            if (wdnerrc(value) > 0)
                return false;
        }
        wdwpai(&to, key, &value, key_length);
        break;
    }
    case OptionItem::Kind::real: {
        double value = 0.0;
        if (!read_on(from, [&] { wdrpad(&from, key, &found, &value, key_length); }) || found != 1)
            return false;
        wdwpad(&to, key, &value, key_length);
        break;
    }
    case OptionItem::Kind::text: {
        std::string value(std::max<std::size_t>(item->text.size(), 1), ' ');
        const int length = static_cast<int>(value.size());
        if (!read_on(from, [&] { wdrpac(&from, key, &found, value.data(), key_length, length); }) ||
            found != 1)
            return false;
        wdwpac(&to, key, value.data(), key_length, length);
        break;
    }
    }
    return wdnerrc(to) <= 0;
}

int32_t copy_options(int32_t options, int32_t code) {
    if (options == 0)
        return 0;
    if (eval::check_option_set(options, code) != 0)
        return eval::error_result(1500);
    int32_t count = 0;
    std::vector<char> keys(max_option_items * option_key_length);
    if (!read_on(options, [&] { wdrpar(&options, &count, keys.data(), key_length); }))
        return eval::error_result(15000);
    int32_t copy = 0;
    wdopar(&copy);
    if (!created(copy))
        return eval::error_result(15000);
    for (int32_t k = 0; k < count; ++k)
        if (!copy_item(options, copy, &keys[static_cast<std::size_t>(k) * option_key_length]))
            return eval::error_result(15000);
    wdxpar(&copy);
    return wdnerrc(copy) > 0 ? eval::error_result(15000) : copy;
}

// The continuity code from the end of a to the start of b; false when it cannot be had.
bool joint_code(int32_t a, int32_t b, int32_t* code) {
    const int32_t end = W_CST_END, start = W_CST_START, kind = W_CST_G_CTY, none = 0, one = 1;
    const int32_t codes = wabcty(&a, &b, &end, &start, &kind, &none);
    return created(codes) && read_on(codes, [&] { wdrint(&codes, &one, &one, code); });
}

bool smooth(int32_t code) {
    return code == W_CST_G1 || code == W_CST_G2;
}

// The aggregate curve of the first oriented curve of each member, over 0, 1, ..., m.
int32_t run_curve(std::span<const int32_t> members, std::span<double> parameters) {
    std::vector<int32_t> oriented;
    for (const int32_t member : members) {
        int32_t first = 0;
        if (!read_on(member, [&] { first = wdnlisc(member, 1); }) || first == 0)
            return 0;
        oriented.push_back(first);
    }
    const auto m = static_cast<int32_t>(members.size());
    for (int32_t k = 0; k <= m; ++k)
        parameters[static_cast<std::size_t>(k)] = k;
    const int32_t list = wdllisc(m, oriented.data());
    const int32_t count = m + 1;
    const int32_t values = created(list) ? wdlflt(&count, parameters.data()) : 0;
    if (!created(values))
        return 0;
    const int32_t curve = wdlacv(&list, &values);
    return created(curve) ? curve : 0;
}

int32_t group_runs(const int32_t* given, int32_t n) {
    if (n < 1)
        return eval::error_result(15000);
    WorkArray<int32_t> curves(n), run(n), runs(n);
    WorkArray<double> parameters(n + 1);
    if (curves.status() != 0 || run.status() != 0 || runs.status() != 0 || parameters.status() != 0)
        return eval::error_result(15000);
    for (int32_t k = 0; k < n; ++k)
        curves[static_cast<std::size_t>(k)] = given[k];
    // A code that cannot be had reads as 0, neither smooth nor G0, and fails the grouping at the
    // end of the scan that asked for it.
    bool failed = false;
    const auto code_of = [&](int32_t a, int32_t b) {
        int32_t code = 0;
        if (!joint_code(a, b, &code)) {
            failed = true;
            code = 0;
        }
        return code;
    };
    const auto at = [](int32_t k) { return static_cast<std::size_t>(k); };
    // The first run opens at the first curve no other curve continues smoothly.
    int32_t opening = 0;
    for (int32_t i = 0; i < n; ++i) {
        bool continued = false;
        for (int32_t j = 0; j < n && !continued; ++j)
            continued = j != i && smooth(code_of(given[j], given[i]));
        if (!continued) {
            opening = i;
            break;
        }
    }
    if (failed)
        return eval::error_result(15000);
    // A taken curve's entry in curves becomes 0.
    int32_t count = 0;
    while (true) {
        int32_t m = 0;
        run[at(m++)] = curves[at(opening)];
        curves[at(opening)] = 0;
        for (bool grown = true; grown;) {
            grown = false;
            for (int32_t k = 0; k < n && !grown; ++k)
                if (curves[at(k)] != 0 && smooth(code_of(run[at(m - 1)], curves[at(k)]))) {
                    run[at(m++)] = curves[at(k)];
                    curves[at(k)] = 0;
                    grown = true;
                }
        }
        const int32_t curve = failed ? 0 : run_curve(run.span().first(at(m)), parameters.span());
        if (curve == 0)
            return eval::error_result(15000);
        runs[at(count++)] = curve;
        opening = -1;
        for (int32_t k = 0; k < n && opening < 0; ++k)
            if (curves[at(k)] != 0 && code_of(curve, curves[at(k)]) == W_CST_G0)
                opening = k;
        if (failed)
            return eval::error_result(15000);
        if (opening < 0)
            break;
    }
    const int32_t closing = code_of(runs[at(count - 1)], runs[0]);
    if (failed)
        return eval::error_result(15000);
    if (closing == W_CST_NO_G0)
        return eval::error_result(1200);
    const int32_t list = wdllisc(count, runs.data());
    if (!created(list))
        return eval::error_result(15000);
    for (int32_t k = 0; k < n; ++k)
        if (curves[at(k)] != 0) {
            wdwerrc(list, loop_left_out);
            break;
        }
    return list;
}

// The patch equations of a grid surface's patches, patch (a, b) at a + nu (b - 1) from 1 (0 left
// unused); false when the grid cannot be read or has no patch row.
bool patch_equations(int32_t surface, int32_t* nu, std::vector<int32_t>* equations) {
    int32_t grid = 0, u = 0, v = 0, nv = 0;
    if (wdntypc(surface) != KTDAPA || !read_on(surface, [&] { wdrapa(&surface, &grid, &u, &v); }) ||
        !int_attr(grid, W_NBR_ROWS, nu) || !int_attr(grid, W_NBR_COLUMN, &nv) || *nu < 1)
        return false;
    equations->assign(static_cast<std::size_t>(*nu * nv + 1), 0);
    for (int32_t a = 1; a <= *nu; ++a)
        for (int32_t b = 1; b <= nv; ++b) {
            int32_t patch = 0, limited = 0, equation = 0;
            if (!read_on(grid, [&] { wdrmxlc(grid, a, b, 1, &patch); }) ||
                !int_attr(patch, W_PTR_RELDAT, &limited) ||
                !int_attr(limited, W_PTR_HERDAT, &equation))
                return false;
            (*equations)[static_cast<std::size_t>(a + *nu * (b - 1))] = equation;
        }
    return true;
}

// The grid patch index of a face: the last patch, b inner and a outer, whose equation carries the
// face; 0 for none.
int32_t patch_index(int32_t face, int32_t nu, const std::vector<int32_t>& equations) {
    int32_t carrier = 0;
    if (!int_attr(face, W_PTR_RELDAT, &carrier))
        return 0;
    int32_t index = 0;
    const auto nv = static_cast<int32_t>(equations.size() - 1) / nu;
    for (int32_t a = 1; a <= nu; ++a)
        for (int32_t b = 1; b <= nv; ++b)
            if (equations[static_cast<std::size_t>(a + nu * (b - 1))] == carrier)
                index = a + nu * (b - 1);
    return index;
}

// The parts a reader of a counted object (shell, face, boundary) gives.
template <class Read> bool parts_of(int32_t holder, std::vector<int32_t>* parts, Read read) {
    int32_t count = 0;
    if (!int_attr(holder, W_NBR_ELEMEN, &count) || count < 0)
        return false;
    parts->assign(static_cast<std::size_t>(count), 0);
    return read_on(holder, [&] { read(&count, parts->data()); }) &&
           count == static_cast<int32_t>(parts->size());
}

// A free side: the aggregate curve of its edge's curve over the edge's interval, oriented as the
// side, imaged on the patch of its face by the side's 2D curve over the same interval.
int32_t free_side_curve(int32_t surface, int32_t index, int32_t equation3d, int32_t equation2d,
                        const double* range, int32_t orientation) {
    const int32_t limited3d = wdllcv(&range[0], &range[1], &equation3d);
    const int32_t limited2d = wdllcv(&range[0], &range[1], &equation2d);
    if (!created(limited3d) || !created(limited2d))
        return 0;
    const int32_t oriented3d = wdlocv(&limited3d, &orientation);
    const int32_t oriented2d = wdlocv(&limited2d, &orientation);
    if (!created(oriented3d) || !created(oriented2d))
        return 0;
    const int32_t one = 1, two = 2;
    const std::array<double, 2> unit{0.0, 1.0};
    const int32_t pieces = wdllisc(1, &oriented3d);
    const int32_t parameters = wdlflt(&two, unit.data());
    if (!created(pieces) || !created(parameters))
        return 0;
    const int32_t curve = wdlacv(&pieces, &parameters);
    if (!created(curve))
        return 0;
    wdwimhc(oriented3d, oriented2d, surface, one, &index);
    return wdnerrc(oriented3d) > 0 ? 0 : curve;
}

// The aggregate curves of the free sides of a classical shell whose faces lie on the surface's
// patches, in the order of faces, boundaries and sides; false on any failure.
bool free_side_curves(int32_t shell, int32_t surface, std::vector<int32_t>* curves) {
    int32_t nu = 0;
    std::vector<int32_t> equations, faces;
    if (wdntypc(shell) != KTCSHL || !patch_equations(surface, &nu, &equations) ||
        !parts_of(shell, &faces, [&](int32_t* count, int32_t* out) {
            int32_t warping = 0;
            wdrshl(&shell, &warping, count, out);
        }))
        return false;
    // The boundaries, then the sides, each with its face's patch index.
    std::vector<std::pair<int32_t, int32_t>> boundaries, sides;
    for (const int32_t face : faces) {
        const int32_t index = patch_index(face, nu, equations);
        std::vector<int32_t> parts;
        if (index == 0 || !parts_of(face, &parts, [&](int32_t* count, int32_t* out) {
                int32_t orientation = 0, other = 0, equation = 0;
                wdrfac(&face, &orientation, &other, count, out, &equation);
            }))
            return false;
        for (const int32_t b : parts)
            boundaries.emplace_back(b, index);
    }
    for (const auto& entry : boundaries) {
        const int32_t boundary = entry.first, index = entry.second;
        std::vector<int32_t> parts;
        if (!parts_of(boundary, &parts,
                      [&](int32_t* count, int32_t* out) { wdrbnd(&boundary, count, out); }))
            return false;
        for (const int32_t side : parts)
            sides.emplace_back(side, index);
    }
    for (const auto& entry : sides) {
        const int32_t side = entry.first, index = entry.second;
        int32_t edge = 0, equation2d = 0, orientation = 0, warping = 0, code = 0, equation3d = 0;
        std::array<double, 2> range{};
        if (!read_on(side, [&] { wdrsar(&side, &edge, &equation2d, &orientation); }) ||
            !read_on(edge, [&] { wdredg(&edge, &warping, &code, range.data(), &equation3d); }))
            return false;
        if (code != W_CST_FREE)
            continue;
        const int32_t curve =
            free_side_curve(surface, index, equation3d, equation2d, range.data(), orientation);
        if (curve == 0)
            return false;
        curves->push_back(curve);
    }
    return true;
}

// The G shell over the surface bounded by the runs of the shell's free sides, carrying -12021
// when the runs leave curves out.
int32_t shell_on_surface(int32_t shell, int32_t surface) {
    std::vector<int32_t> curves;
    if (!free_side_curves(shell, surface, &curves))
        return 0;
    const auto n = static_cast<int32_t>(curves.size());
    const int32_t runs = strcon(curves.data(), &n);
    const int32_t status = wdnerrc(runs);
    if (status > 0)
        return 0;
    // washgrd counts any status on its list as a failed read.
    if (status != 0)
        wdwerrc(runs, 0);
    int32_t options = 0;
    wdopar(&options);
    if (!created(options))
        return 0;
    wdwpac(&options, "SHAPE", "UNKNOWN", 5, 7);
    wdxpar(&options);
    if (wdnerrc(options) > 0)
        return 0;
    const int32_t g_shell = washgrd(&surface, &runs, &options);
    if (!created(g_shell))
        return 0;
    if (status == loop_left_out)
        wdwerrc(g_shell, loop_left_out);
    return g_shell;
}

int32_t fog_result(int32_t result, int32_t surface) {
    const bool pair = wdntypc(result) == KTDLIS && wdnsizc(result) == 2;
    // Its own connector is the only one: an open one is refused before anything is made.
    if (pair && opening_count() > 0)
        return eval::error_result(15000);
    int32_t shell = result, first = 0;
    if (pair && !read_on(result, [&] {
            first = wdnlisc(result, 1);
            shell = wdnlisc(result, 2);
        }))
        return eval::error_result(15000);
    const int32_t g_shell = shell_on_surface(shell, surface);
    if (g_shell == 0)
        return eval::error_result(15000);
    if (!pair)
        return g_shell;
    FogSession session;
    if (session.status() != 0)
        return eval::error_result(15000);
    const int32_t converted = waenfgfg(&first);
    if (session.close() != 0 || wdnerrc(converted) > 0)
        return eval::error_result(15000);
    const std::array<int32_t, 2> parts{converted, g_shell};
    const int32_t list = wdllisc(2, parts.data());
    return created(list) ? list : eval::error_result(15000);
}

} // namespace
} // namespace qrk::fog

extern "C" int32_t strpar(const int32_t* options, const int32_t* code) {
    return qrk::rt::guard_label(
        "STRPAR", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            qrk::eval::OperatorRoad road(
                {.flush_on_entry = false, .flush_on_exit = false, .report = "STRPAR"});
            return road.finish(qrk::fog::copy_options(*options, *code));
        });
}

extern "C" int32_t stransnf(const int32_t* result, const int32_t* surface) {
    return qrk::rt::guard_label(
        "STRANSNF", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            qrk::eval::OperatorRoad road(
                {.flush_on_entry = false, .flush_on_exit = false, .report = "STRANSNF"});
            return road.finish(qrk::fog::fog_result(*result, *surface));
        });
}

extern "C" int32_t strcon(const int32_t* curves, const int32_t* n) {
    return qrk::rt::guard_label(
        "STRCON", 15000, [] { return qrk::eval::error_result(15000); },
        [&] {
            qrk::eval::OperatorRoad road(
                {.flush_on_entry = false, .flush_on_exit = false, .report = "STRCON"});
            return road.finish(qrk::fog::group_runs(curves, *n));
        });
}
