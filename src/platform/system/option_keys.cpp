// Table contents. Each exported operator that checks its option set is listed below with the
// keys it reads, under its operator code rounded down to the hundred; the table that the check
// searches is built from these grants at compile time: one entry per key, sorted as 16-character
// blank-padded texts, each with its codes in ascending order.
#include "platform/system/option_keys.h"

#include <algorithm>
#include <array>

namespace qrk::sys {
namespace {

struct Grant {
    std::string_view key;
    int32_t code; // operator code rounded down to the hundred
};

constexpr Grant grants[] = {
    // washev (60100): shape evaluation of a curve or surface.
    {"SHAPE", 60100},

    // walccv (60300), its FOG form walccvf, and walcgs (60301): local characteristics of an
    // aggregate curve or patch. Both codes round to the same hundred, so they share one list.
    {"ACCES_WAY", 60300},
    {"ACCES_WAY_U", 60300},
    {"ACCES_WAY_V", 60300},
    {"CODE_ORDER", 60300},
    {"IMAGE", 60300},

    // waxssw (70201), waxcsw (70202), their FOG forms waxsswf and waxcswf (options copied by
    // strpar), and wa2xtgt / s2xtgt (70203): the X sweeps, without a guide. The first group is
    // read by shcprm, the second by shcprm2 for the sweep tangent to one or two surfaces.
    {"CONTACT_POINTS", 70200},
    {"REFERENCE_PROFIL", 70200},
    {"BOUNDARY_SWEEP", 70200},
    {"CUTTING_SURFACE", 70200},
    {"DIRECTION", 70200},
    {"LVL_SINGULARITY", 70200},
    {"CONTACT_PLANE", 70200},
    {"EXTRAPOLATION", 70200},
    {"PLANE", 70200},
    {"CHOICE_SUPPORT", 70200},
    {"HORI_CONTI_ORDER", 70200},
    {"VERT_CONTI_ORDER", 70200},
    {"HORI_LIMIT_POINT", 70200},
    {"CHOICE_SECTOR", 70200},
    {"CHOICE_SUPPORT_P", 70200},
    {"CVT_SMOOTH_TUNER", 70200},
    {"EXACT_PROF_BEGIN", 70200},
    {"EXACT_PROF_END", 70200},
    {"PERCENT_G0_DRIVE", 70200},
    {"EXTRA_DRIVE_SIDE", 70200},
    {"EXTRA_SURF1_SIDE", 70200},
    {"EXTRA_SURF2_SIDE", 70200},

    // wahssw (70301), wahcsw (70302), their FOG forms wahsswf and wahcswf, and the two-tangent
    // H sweep wah2tgv / sh2tgv (70302): the H sweeps, with a guide (read by shcprm and swhver).
    {"CONTACT_POINTS", 70300},
    {"REFERENCE_PROFIL", 70300},
    {"BOUNDARY_SWEEP", 70300},
    {"CUTTING_SURFACE", 70300},
    {"DIRECTION", 70300},
    {"LVL_SINGULARITY", 70300},
    {"CONTACT_PLANE", 70300},
    {"EXTRA_DRIVE_SIDE", 70300},
    {"EXTRA_GUIDE_SIDE", 70300},
    {"CHOICE_SUPPORT_D", 70300},
    {"CHOICE_SUPPORT_G", 70300},
    {"HORI_CONTI_ORDER", 70300},
    {"VERT_CONTI_ORDER", 70300},
    {"HORI_LIMIT_POINT", 70300},
    {"CHOICE_SECTOR", 70300},
    {"CHOICE_SUPPORT_P", 70300},
    {"CVT_SMOOTH_TUNER", 70300},
    {"EXACT_PROF_BEGIN", 70300},
    {"EXACT_PROF_END", 70300},
    {"PERCENT_G0_DRIVE", 70300},
    {"PERCENT_G0_GUIDE", 70300},
    {"FULL_SHELL", 70300},
    {"TGT_PROFIL_SIDE", 70300}, // read by swhver for the sweep cases 8 and 9 only

    // warqsp (70401), warqer (70402), warqcn (70404) and their FOG forms warqspf, warqerf,
    // warqcnf: the queries on the last sweep result.
    {"SIDE_SWEEPING", 70400},

    // wssfstrs (70700): the per-side tolerances of the fill.
    {"CHOICE_SIDE", 70700},
    {"TOLERANCE", 70700},

    // watrlw (90100) and its FOG form watrlwf: the trihedron law of a sweep.
    {"REF_PARAM", 90100},
    {"DIRECTION", 90100},
    {"COMPUTE_ANG", 90100},
    {"AUX_CONTR", 90100},
    {"TRD_LIST", 90100},

    // wiaggnub (130100): aggregate curve or patch to NURBS.
    {"CONTROL", 130100},
    {"EPS_PUNCTUAL", 130100},
};

constexpr std::size_t grant_count = std::size(grants);

// Order of two keys as 16-character blank-padded texts (a longer key cannot occur here: the
// grants are checked below).
constexpr bool padded_less(std::string_view a, std::string_view b) {
    for (std::size_t i = 0; i < option_key_width; ++i) {
        const unsigned char ca = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char cb = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (ca != cb)
            return ca < cb;
    }
    return false;
}

constexpr bool same_key(std::string_view a, std::string_view b) {
    return !padded_less(a, b) && !padded_less(b, a);
}

constexpr bool valid_key(std::string_view key) {
    if (key.empty() || key.size() > option_key_width)
        return false;
    for (char c : key) {
        const bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok)
            return false;
    }
    return true;
}

constexpr bool grants_valid() {
    for (const Grant& g : grants) {
        if (!valid_key(g.key) || g.code <= 0 || g.code % 100 != 0)
            return false;
    }
    return true;
}
static_assert(grants_valid(), "every key 1 to 16 of A-Z, 0-9, _; every code a positive hundred");

// The grants sorted by key, then by code, without repeated pairs.
struct SortedGrants {
    std::array<Grant, grant_count> items{};
    std::size_t size = 0;
};

constexpr SortedGrants sort_grants() {
    SortedGrants s;
    for (const Grant& g : grants) {
        std::size_t i = s.size;
        bool repeated = false;
        for (std::size_t k = 0; k < s.size; ++k) {
            if (same_key(s.items[k].key, g.key) && s.items[k].code == g.code)
                repeated = true;
        }
        if (repeated)
            continue;
        auto before = [](const Grant& x, const Grant& y) {
            if (padded_less(x.key, y.key))
                return true;
            if (padded_less(y.key, x.key))
                return false;
            return x.code < y.code;
        };
        while (i > 0 && before(g, s.items[i - 1])) {
            s.items[i] = s.items[i - 1];
            --i;
        }
        s.items[i] = g;
        ++s.size;
    }
    return s;
}

constexpr SortedGrants sorted = sort_grants();

constexpr std::size_t count_keys() {
    std::size_t n = 0;
    for (std::size_t i = 0; i < sorted.size; ++i) {
        if (i == 0 || !same_key(sorted.items[i - 1].key, sorted.items[i].key))
            ++n;
    }
    return n;
}

constexpr std::size_t key_count = count_keys();
static_assert(key_count <= option_key_capacity, "the system library knows at most 152 keys");

// All codes in table order: the run of each key is contiguous.
constexpr std::array<int32_t, grant_count> make_codes() {
    std::array<int32_t, grant_count> codes{};
    for (std::size_t i = 0; i < sorted.size; ++i)
        codes[i] = sorted.items[i].code;
    return codes;
}

constexpr std::array<int32_t, grant_count> all_codes = make_codes();

constexpr std::array<AllowedKey, key_count> make_table() {
    std::array<AllowedKey, key_count> table{};
    std::size_t k = 0;
    std::size_t i = 0;
    while (i < sorted.size) {
        std::size_t j = i + 1;
        while (j < sorted.size && same_key(sorted.items[i].key, sorted.items[j].key))
            ++j;
        table[k++] =
            AllowedKey{sorted.items[i].key, std::span<const int32_t>(all_codes.data() + i, j - i)};
        i = j;
    }
    return table;
}

constexpr std::array<AllowedKey, key_count> table = make_table();

// The table's keys as the bisection compares them, in the table's order.
constexpr std::array<PaddedOptionKey, key_count> make_padded_keys() {
    std::array<PaddedOptionKey, key_count> keys{};
    for (std::size_t k = 0; k < key_count; ++k)
        keys[k] = PaddedOptionKey(table[k].key);
    return keys;
}

constexpr std::array<PaddedOptionKey, key_count> padded_keys = make_padded_keys();

} // namespace

std::span<const AllowedKey> allowed_option_keys() {
    return table;
}

const AllowedKey* find_allowed_key(const PaddedOptionKey& key) {
    const auto it = std::lower_bound(padded_keys.begin(), padded_keys.end(), key);
    if (it == padded_keys.end() || !(*it == key))
        return nullptr;
    return &table[static_cast<std::size_t>(it - padded_keys.begin())];
}

} // namespace qrk::sys
