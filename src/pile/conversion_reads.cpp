// Equation blocks read into arrays sized from their records; the conversions' nesting guard.
#include "pile/conversion_reads.h"

#include <algorithm>
#include <array>

#include "pile/layout.h"
#include "pile/readers.h"
#include "pile/records.h"

namespace qrk::pile {
namespace {

// Room for every real from the data start of a record of that length to its end: the readers
// copy that much.
std::size_t room_of(int32_t length) {
    return length > 0 ? static_cast<std::size_t>(length) / 8 + 1 : 0;
}

// In reals, so that no product of claimed counts can overflow.
bool fits(double needed, std::size_t room) {
    return needed >= 0.0 && needed <= static_cast<double>(room);
}

int conversion_depth = 0;

// equation_record, with the equation's data length, each header read once.
// record_header, the usual record through the view in line.
bool header_of(int32_t label, int32_t* kind, int32_t* length) {
    int32_t word = 0;
    if (!record_view().header_word(label, &word)) [[unlikely]]
        return record_header(label, kind, length);
    *kind = word >> 24;
    *length = word & length_mask;
    return true;
}

int32_t equation_of(int32_t label, int32_t kind, int32_t* length) {
    int32_t k = 0;
    if (header_of(label, &k, length) && k == kind)
        return label;
    int32_t equation = 0;
    if (read_int(label, "IDEN_EQUA", &equation) != 0)
        return 0;
    return header_of(equation, &k, length) && k == kind ? equation : 0;
}

} // namespace

ConversionDepth::ConversionDepth() {
    ++conversion_depth;
}

ConversionDepth::~ConversionDepth() {
    --conversion_depth;
}

bool ConversionDepth::too_deep() const {
    return conversion_depth > max_conversion_depth;
}

int32_t equation_record(int32_t label, int32_t kind) {
    int32_t length = 0;
    return equation_of(label, kind, &length);
}

int32_t read_curve_equation(int32_t label, int32_t* dimension, int32_t* count,
                            std::vector<double>* coefficients) {
    int32_t length = 0;
    int32_t equation = equation_of(label, ECB, &length);
    if (equation == 0)
        return 1;
    std::vector<double> block(room_of(length));
    int32_t d = 0, n = 0, status = 0;
    vrdecb(&equation, &d, &n, block.data(), &status);
    if (status != 0 || d < 0 || n < 0 || !fits(double(d) * n, block.size()))
        return 1;
    block.resize(static_cast<std::size_t>(d) * static_cast<std::size_t>(n));
    *dimension = d;
    *count = n;
    *coefficients = std::move(block);
    return 0;
}

int32_t read_patch_equation(int32_t label, int32_t* dimension, int32_t* count_u, int32_t* count_v,
                            std::vector<double>* coefficients) {
    int32_t length = 0;
    int32_t equation = equation_of(label, ECA, &length);
    if (equation == 0)
        return 1;
    std::vector<double> block(room_of(length));
    int32_t d = 0, nu = 0, nv = 0, status = 0;
    vrdeca(&equation, &d, &nu, &nv, block.data(), &status);
    if (status != 0 || d < 0 || nu < 0 || nv < 0 || !fits(double(d) * nu * nv, block.size()))
        return 1;
    block.resize(static_cast<std::size_t>(d) * static_cast<std::size_t>(nu) *
                 static_cast<std::size_t>(nv));
    *dimension = d;
    *count_u = nu;
    *count_v = nv;
    *coefficients = std::move(block);
    return 0;
}

namespace {

// vrdept's read of the point equation record of that data length, into a block sized from it.
int32_t read_point_block(int32_t equation, int32_t length, std::vector<double>* block) {
    block->assign(room_of(length), 0.0);
    int32_t d = 0, status = 0;
    vrdept(&equation, &d, block->data(), &status);
    if (status != 0 || !fits(d, block->size()))
        return 1;
    block->resize(static_cast<std::size_t>(d));
    return 0;
}

} // namespace

// The usual small point is read in one quick pass (as vrdept reads it, its dimension then
// fitting the record's length); any other through vrdept, for its status and report.
int32_t read_point_equation(int32_t label, std::span<double> room, int32_t* dimension) {
    int32_t length = 0;
    const int32_t equation = equation_of(label, EPT, &length);
    if (equation == 0)
        return 1;
    const auto n = static_cast<int32_t>(std::min<std::size_t>(room.size(), INT32_MAX));
    if (const int32_t st = read_own_point(equation, n, dimension, room.data()); st != 1) [[likely]]
        return st;
    std::vector<double> block;
    if (read_point_block(equation, length, &block) != 0)
        return 1;
    *dimension = static_cast<int32_t>(block.size());
    if (block.size() > room.size())
        return 2;
    std::copy(block.begin(), block.end(), room.begin());
    return 0;
}

int32_t read_point_and_int(int32_t label, int32_t number, std::span<double> room,
                           int32_t* dimension, int32_t* value) {
    static constexpr int32_t equation_number = attribute_number("IDEN_EQUA");
    // Nothing is written between the reads: the block is looked up once for all.
    const BlockReader pile;
    const RecordView view = pile.records();
    int32_t word = 0, ints[2] = {0, 0};
    if (!view.header_word(label, &word) || word >> 24 == EPT ||
        !read_own_ints_with(pile, label, {equation_number, number}, ints) ||
        !view.header_word(ints[0], &word) || word >> 24 != EPT)
        return 1;
    const auto n = static_cast<int32_t>(std::min<std::size_t>(room.size(), INT32_MAX));
    if (read_own_point(ints[0], n, dimension, room.data()) != 0)
        return 1;
    *value = ints[1];
    return 0;
}

int32_t read_point_equation(int32_t label, std::vector<double>* coordinates) {
    int32_t length = 0;
    const int32_t equation = equation_of(label, EPT, &length);
    if (equation == 0)
        return 1;
    std::array<double, 4> small{};
    int32_t d = 0;
    if (read_own_point(equation, static_cast<int32_t>(small.size()), &d, small.data()) == 0)
        [[likely]] {
        coordinates->assign(small.data(), small.data() + d);
        return 0;
    }
    std::vector<double> block;
    if (read_point_block(equation, length, &block) != 0)
        return 1;
    *coordinates = std::move(block);
    return 0;
}

} // namespace qrk::pile
