// Entity queries on single and composite pile entities.
#include "pile/queries.h"

#include <string>
#include <string_view>
#include <vector>

#include "pile/image_hierarchy.h"
#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"
#include "pile/store.h"
#include "pile/writers.h"
#include "platform/database/messages.h"
#include "platform/runtime/entry_barrier.h"

namespace qrk::pile {
namespace {

// Lists (tags beginning with L) and composites (SCR, SCA).
bool is_multiple(const std::string& tag) {
    return !tag.empty() && (tag[0] == 'L' || tag[0] == 'S');
}

// All constituents of a list or composite; false when a read failed.
bool constituents(int32_t label, std::vector<int32_t>* out) {
    int32_t n = 0;
    if (read_int(label, "NBR_CONST", &n) != 0 || n < 0)
        return false;
    out->assign(static_cast<std::size_t>(n), 0);
    return n == 0 || read_constituents(label, 1, n, out->data()) == 0;
}

// First and last parameter of a parameter list; false when a read failed.
bool extremes(int32_t list, double* first, double* last) {
    int32_t n = 0;
    return read_int(list, "NBR_PARAM", &n) == 0 && read_parameters(list, 1, 1, first) == 0 &&
           read_parameters(list, n, 1, last) == 0;
}

int32_t parameter_extremes(int32_t label, double* first, double* last) {
    std::string tag;
    if (read_tag(label, &tag) != 0)
        return 2;
    int32_t list = label;
    if (tag == "LPR" || tag == "SCR") {
        if (tag == "SCR" && read_int(label, "IDEN_LPRM", &list) != 0)
            return 2;
        return extremes(list, first, last) ? 0 : 2;
    }
    if (tag != "SCA")
        return 1;
    int32_t list_v = 0;
    if (read_int(label, "IDEN_LPRU", &list) != 0 || !extremes(list, &first[0], &last[0]) ||
        read_int(label, "IDEN_LPRV", &list_v) != 0 || !extremes(list_v, &first[1], &last[1]))
        return 2;
    return 0;
}

// The integer attribute shared by an entity's members (lists when multiple() says so), a member
// that is a list itself giving its own members' (an empty one gives none).
template <typename Multiple>
int32_t common_attribute(int32_t label, std::string_view key, Multiple multiple,
                         int32_t* dimension) {
    *dimension = -1;
    if (label < 1)
        return 1;
    // A record that lists none, the usual case, is read without a list of pending ones.
    std::string tag;
    if (read_tag(label, &tag) != 0)
        return 500;
    if (!multiple(tag)) {
        int32_t d = 0;
        if (read_int(label, key, &d) != 0)
            return 500;
        *dimension = d;
        return 0;
    }
    std::vector<int32_t> pending{label}, members;
    bool first = true;
    // Each step reads another record: more steps than records means the lists loop.
    for (int64_t step = 0; !pending.empty(); ++step) {
        if (step > record_count())
            return 500;
        const int32_t current = pending.back();
        pending.pop_back();
        if (read_tag(current, &tag) != 0)
            return 500;
        if (multiple(tag)) {
            if (!constituents(current, &members))
                return 500;
            pending.insert(pending.end(), members.rbegin(), members.rend());
            continue;
        }
        int32_t d = 0;
        if (read_int(current, key, &d) != 0)
            return 500;
        if (first)
            *dimension = d;
        else if (d != *dimension)
            return 3;
        first = false;
    }
    return 0;
}

// A solid volume is one entity to the depth: its envelopes bound it, they do not list it.
bool solid_volume(int32_t label) {
    const int32_t kind = record_kind(label);
    int32_t d = 0;
    return (kind == EVL || kind == EVL_LOCAL) && read_int(label, "DIM_PARAM", &d) == 0 && d == 3;
}

int32_t nesting_depth(int32_t label, int32_t* depth) {
    *depth = -1;
    if (label < 1)
        return 1;
    int32_t current = label;
    // Each step goes to another record: a chain longer than the pile's records loops.
    for (int64_t step = 0; step <= record_count(); ++step) {
        *depth += 1;
        int32_t unit = 0;
        if (read_int(current, "UNIT_MULT", &unit) != 0)
            return 100;
        if (unit != 2 || solid_volume(current))
            return 0;
        if (read_constituents(current, 1, 1, &current) != 0)
            return 500;
    }
    return 500;
}

// Root support of the preferred image of a single entity: 0, 3 no image at the preferred rank, 500
// a read failed.
int32_t root_support(int32_t entity, int32_t* support) {
    int32_t rank = 0, images = 0, count = 0;
    if (read_int(entity, "RANG_PREF", &rank) != 0 || read_int(entity, "IDEN_IMAG", &images) != 0 ||
        read_int(images, "NBR_CONST", &count) != 0)
        return 500;
    int32_t image = 0;
    if (rank >= 1 && rank <= count && read_constituents(images, rank, 1, &image) != 0)
        return 500;
    if (image == 0)
        return 3;
    return hierarchy_root(image, support) ? 0 : 500;
}

// A one-constituent list as support stands for its constituent: 0, or 500 a read failed.
int32_t reduce_support(int32_t* support) {
    std::string tag;
    if (read_tag(*support, &tag) != 0)
        return 500;
    if (tag.empty() || tag[0] != 'L')
        return 0;
    int32_t n = 0;
    if (read_int(*support, "NBR_CONST", &n) != 0)
        return 500;
    if (n == 1 && read_constituents(*support, 1, 1, support) != 0)
        return 500;
    return 0;
}

int32_t common_support(int32_t label, int32_t* support) {
    *support = -1;
    if (label < 1)
        return 1;
    std::string tag;
    if (read_tag(label, &tag) != 0)
        return 500;
    if (!is_multiple(tag)) {
        int32_t s = 0;
        if (int32_t st = root_support(label, &s); st != 0)
            return st;
        *support = s;
        return reduce_support(support);
    }
    std::vector<int32_t> members;
    if (!constituents(label, &members))
        return 500;
    bool reduced = false;
    for (std::size_t i = 0; i < members.size(); ++i) {
        int32_t s = 0;
        if (int32_t st = root_support(members[i], &s); st != 0)
            return st;
        const int32_t raw = s;
        if (i == 0 || reduced)
            if (int32_t st = reduce_support(&s); st != 0)
                return st;
        if (i == 0) {
            reduced = s != raw;
            *support = s;
            continue;
        }
        if (s == *support)
            continue;
        // Two supports are the same entity when they carry the same entity number.
        int32_t number_a = 0, number_b = 0;
        if (read_int(*support, "APL_NUMEN", &number_a) != 0 ||
            read_int(s, "APL_NUMEN", &number_b) != 0)
            return 500;
        if (number_a == 0 || number_a != number_b)
            return 2;
    }
    return 0;
}

} // namespace
} // namespace qrk::pile

using namespace qrk::pile;

extern "C" {

void vrdcex(const int32_t* label, double* first, double* last, int32_t* status) {
    qrk::rt::guard_status("VRDCEX", status, 2, [&] {
        *status = reported("VRDCEX", parameter_extremes(*label, first, last));
    });
}

void vrddmg(const int32_t* label, int32_t* dimension, int32_t* status) {
    qrk::rt::guard_status("VRDDMG", status, 500, [&] {
        *status = reported("VRDDMG", common_attribute(*label, "DIM_ESPAC", is_multiple, dimension));
    });
}

void vrddmp(const int32_t* label, int32_t* dimension, int32_t* status) {
    qrk::rt::guard_status("VRDDMP", status, 500, [&] {
        const auto is_lst = [](const std::string& tag) { return tag == "LST"; };
        *status = reported("VRDDMP", common_attribute(*label, "DIM_PARAM", is_lst, dimension));
    });
}

void vrddmh(const int32_t* label, int32_t* depth, int32_t* status) {
    qrk::rt::guard_status("VRDDMH", status, 500,
                          [&] { *status = reported("VRDDMH", nesting_depth(*label, depth)); });
}

void vrdsup(const int32_t* label, int32_t* support, int32_t* status) {
    qrk::rt::guard_status("VRDSUP", status, 500,
                          [&] { *status = reported("VRDSUP", common_support(*label, support)); });
}
}
