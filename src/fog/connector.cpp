// The FOG connector's state, its opening and closing, and the containers it keeps while open.
#include "fog/connector.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <new>

#include "eval/flush.h"
#include "fog/messages.h"
#include "pile/context_read.h"
#include "pile/marks.h"
#include "platform/database/codes.h"
#include "platform/database/errors.h"
#include "platform/database/images.h"
#include "platform/database/queries.h"
#include "platform/modeler/trace_stream.h"

namespace {

// Serves both as the initial capacity and as the amount added at each growth, so capacity runs
// 500, 1000, 1500.
constexpr int32_t table_step = 500;
constexpr int32_t failure = 15000;
constexpr char mark_name[] = "CONNECTOR_FOG";
// The characters of the mark name without the closing null; it must change together with the name,
// since opening and closing both pass it.
constexpr int mark_length = 13;

// The one connector: what lives while it is open, and what keeps its value between openings.
struct Connector {
    int32_t count = 0;
    int32_t status = 0;
    // Closing does not reset it, so the last value read can still be obtained while no connector
    // is open.
    double parameter_tolerance = 0.0;
    std::unique_ptr<TableFogNofog> table;
    std::unique_ptr<ListeLabels> inputs;
    std::unique_ptr<ListeLabels> outputs;
};

// The state is built at the first call, so code running before main can reach it whatever the
// initialisation order.
Connector& connector() {
    static Connector state;
    return state;
}

void set_status(int32_t status) {
    connector().status = status;
}

// Table and label-list operations start here: the status word cleared, or 2 while closed.
bool open_for_use() {
    // This overwrites the status of the previous operation: a caller that needs it must read it
    // before the next table or label-list call.
    set_status(connector().count > 0 ? 0 : 2);
    return connector().count > 0;
}

template <typename Made> std::unique_ptr<Made> make_empty() {
    return std::unique_ptr<Made>(new (std::nothrow) Made());
}

// Removes what the conversions attached to each transferred point and aggregate curve.
void remove_images(const ListeLabels* list, const char* read_problem, const char* remove_problem) {
    // The list is null when the opening failed before creating it, or when nothing is open.
    if (list == nullptr)
        return;
    for (int32_t i = 0; i < list->Count(); ++i) {
        const int32_t label = list->Element(i);
        const int32_t type = wdntyp(&label);
        if (wdnerr(&label) > 0)
            PrintBugMessage(read_problem);
        if (type != qrk::db::KTDXYZ && type != qrk::db::KTDACV)
            continue;
        wddcnima(&label);
        if (wdnerr(&label) > 0) {
            PrintBugMessage(remove_problem);
            const int32_t none = 0;
            // The error is reset to 0 on the label itself, so that a failed removal does not leave
            // it marked in error after the connector closes.
            wdwerr(&label, &none);
        }
    }
}

} // namespace

TableFogNofog::~TableFogNofog() = default;

void TableFogNofog::Create() {
    set_status(0);
    try {
        rows_.assign(table_step, Row{});
    } catch (const std::bad_alloc&) {
        rows_.clear();
        capacity_ = 0;
        index_ = 0;
        set_status(1);
        return;
    }
    capacity_ = table_step;
    index_ = 0;
}

void TableFogNofog::Free() {
    rows_.clear();
    rows_.shrink_to_fit();
    capacity_ = 0;
    index_ = 0;
}

void TableFogNofog::Advance() {
    if (!open_for_use())
        return;
    // The index stops at the last row, so the row it designates exists whenever rows are held;
    // with capacity 0 the test fails too.
    if (index_ < capacity_ - 1)
        ++index_;
    else
        set_status(2);
}

void TableFogNofog::Grow() {
    if (!open_for_use())
        return;
    try {
        // The larger array is filled aside and swapped in last, so a failed allocation leaves the
        // old rows and capacity as they were.
        std::vector<Row> grown(static_cast<std::size_t>(capacity_) + table_step, Row{});
        std::copy(rows_.begin(), rows_.end(), grown.begin());
        rows_.swap(grown);
    } catch (const std::bad_alloc&) {
        set_status(1);
        return;
    }
    capacity_ += table_step;
}

// Growing happens before advancing, so there is always a blank row to advance to: writing row 499
// of 500 raises the capacity to 1000, then the index becomes 500. If growing fails, the index
// stays at 499, the searches do not see the row just written and the next write fills it again.
void TableFogNofog::WriteRow(int32_t classical, int32_t fog, int32_t shell, double v1, double v2,
                             double v3, double v4) {
    if (!open_for_use() || rows_.empty()) {
        set_status(2);
        return;
    }
    rows_[index_] = Row{classical, fog, shell, {v1, v2, v3, v4}};
    if (index_ == capacity_ - 1) {
        Grow();
        if (connector().status != 0)
            return;
    }
    Advance();
}

const TableFogNofog::Row* TableFogNofog::row(int32_t i) const {
    if (!open_for_use())
        return nullptr;
    // The row at the index itself is accepted although it is still blank. The test on the size
    // covers a table without rows, where i = 0 equals the index but nothing can be read. The
    // pointer returned is valid only until the table grows.
    if (i < 0 || i > index_ || i >= static_cast<int32_t>(rows_.size())) {
        set_status(2);
        return nullptr;
    }
    return &rows_[i];
}

int32_t TableFogNofog::ClassicalLabel(int32_t i) const {
    const Row* r = row(i);
    return r != nullptr ? r->classical : 0;
}

int32_t TableFogNofog::FogLabel(int32_t i) const {
    const Row* r = row(i);
    return r != nullptr ? r->fog : 0;
}

int32_t TableFogNofog::ShellLabel(int32_t i) const {
    const Row* r = row(i);
    return r != nullptr ? r->shell : 0;
}

double TableFogNofog::Value(int32_t i, int32_t k) const {
    const Row* r = row(i);
    if (r == nullptr)
        return -9999.0;
    if (k < 1 || k > 4) {
        set_status(2);
        return -9999.0;
    }
    return r->values[k - 1];
}

void TableFogNofog::SetShellLabel(int32_t i, int32_t label) {
    // The call serves only as the range check, and sets the status; the write goes through the
    // array because the row it returns is read-only.
    if (row(i) != nullptr)
        rows_[i].shell = label;
}

int32_t TableFogNofog::find_by(int32_t Row::*field, int32_t label) const {
    if (!open_for_use())
        return -1;
    // The scan stops before the index, so a search for label 0 cannot match the blank row waiting
    // there.
    for (int32_t i = 0; i < index_; ++i)
        if (rows_[i].*field == label)
            return i;
    return -1;
}

int32_t TableFogNofog::FindClassical(int32_t label) const {
    return find_by(&Row::classical, label);
}

int32_t TableFogNofog::FindFog(int32_t label) const {
    return find_by(&Row::fog, label);
}

void TableFogNofog::CollectFog(int32_t label, Liste_1_Arg* list) const {
    if (!open_for_use() || list == nullptr)
        return;
    for (int32_t i = 0; i < index_; ++i)
        if (rows_[i].fog == label) {
            list->PushFront(i);
            // Each push resets the status word, so it has to be tested after every one; on failure
            // the list keeps the indices already pushed.
            if (connector().status != 0)
                return;
        }
}

ListeLabels::~ListeLabels() = default;

void ListeLabels::Append(int32_t label) {
    if (!open_for_use())
        return;
    try {
        std::vector<int32_t> longer(labels_.size() + 1);
        std::copy(labels_.begin(), labels_.end(), longer.begin());
        longer.back() = label;
        labels_.swap(longer);
    } catch (const std::bad_alloc&) {
        set_status(1);
    }
}

int32_t ListeLabels::Element(int32_t i) const {
    if (!open_for_use())
        return 0;
    if (i < 0 || i >= Count()) {
        set_status(2);
        return 0;
    }
    return labels_[i];
}

// The result 0 means either absent or no connector open; only the status word (0 or 2) tells them
// apart.
int32_t ListeLabels::Contains(int32_t label) const {
    if (!open_for_use())
        return 0;
    return std::find(labels_.begin(), labels_.end(), label) != labels_.end() ? 1 : 0;
}

Liste_1_Arg::~Liste_1_Arg() = default;

// The cursor does not move: on a new list it stays past the end until Rewind is called, even after
// several pushes.
void Liste_1_Arg::PushFront(int32_t value) {
    set_status(0);
    try {
        nodes_.push_front(value);
    } catch (const std::bad_alloc&) {
        set_status(1);
        return;
    }
    ++count_;
}

void Liste_1_Arg::Rewind() {
    cursor_ = nodes_.begin();
}

void Liste_1_Arg::Next() {
    if (cursor_ != nodes_.end())
        ++cursor_;
}

// Since -9999 could also be a stored value, the status word is what marks the end of the list.
int32_t Liste_1_Arg::ReadCurrent() {
    set_status(0);
    if (cursor_ == nodes_.end()) {
        set_status(2);
        return -9999;
    }
    return *cursor_;
}

int32_t Liste_1_Arg::IsEmpty() const {
    return nodes_.empty() ? 1 : 0;
}

void Liste_1_Arg::Clear() {
    nodes_.clear();
    // Clearing the nodes invalidates the cursor, so it must be set again before any read.
    cursor_ = nodes_.end();
    count_ = 0;
}

int32_t Liste_1_Arg::Size_Liste_1_Arg() const {
    if (count_ == 0)
        PrintBugMessage("Size_Liste_2_Arg() : _nb_elem=0\n");
    return count_;
}

Liste_2_Arg::Liste_2_Arg(const Liste_2_Arg& other) {
    try {
        pairs_ = other.pairs_;
        first_ = other.first_;
        count_ = other.count_;
    } catch (const std::bad_alloc&) {
        // The pairs may have been copied before the index failed; emptying everything keeps pairs,
        // index and count in agreement, so a copy is either complete or empty.
        pairs_.clear();
        first_.clear();
        count_ = 0;
    }
}

Liste_2_Arg& Liste_2_Arg::operator=(const Liste_2_Arg& other) {
    if (this != &other) {
        // The copy is made before the swap, so when memory runs out this list becomes empty and
        // does not keep its former pairs.
        Liste_2_Arg copy(other);
        pairs_.swap(copy.pairs_);
        first_.swap(copy.first_);
        count_ = copy.count_;
    }
    return *this;
}

Liste_2_Arg::~Liste_2_Arg() = default;

void Liste_2_Arg::Clear() {
    pairs_.clear();
    first_.clear();
    count_ = 0;
}

std::vector<std::pair<int32_t, std::size_t>>::const_iterator
Liste_2_Arg::first_of(int32_t a) const {
    // Gives the first entry whose key is not below a, which may be the end or a larger key;
    // callers must test both before using it.
    return std::lower_bound(first_.begin(), first_.end(), a,
                            [](const auto& entry, int32_t key) { return entry.first < key; });
}

void Liste_2_Arg::Append(int32_t a, int32_t b) {
    try {
        // Room for the pair is reserved before the index is touched, so the later append cannot
        // fail and leave an index entry pointing at a pair that does not exist.
        pairs_.reserve(pairs_.size() + 1);
        const auto at = first_of(a);
        // Only the first pair of a key is indexed, at the position the new pair is about to take.
        // After (7, 20), (5, 30), (7, 40) the index holds (5, 1), (7, 0), and Find(7) gives 20.
        if (at == first_.end() || at->first != a)
            first_.emplace(at, a, pairs_.size());
        pairs_.emplace_back(a, b);
    } catch (const std::bad_alloc&) {
        return;
    }
    ++count_;
}

int32_t Liste_2_Arg::Find(int32_t a) const {
    const auto at = first_of(a);
    return at == first_.end() || at->first != a ? -1 : pairs_[at->second].second;
}

Liste_2_Arg Liste_2_Arg::Union(Liste_2_Arg& first, const Liste_2_Arg& second) {
    if (first.IsEmpty() == 1)
        return second;
    if (second.IsEmpty() == 0)
        for (const auto& [a, b] : second.pairs_)
            if (first.Find(a) == -1)
                first.Append(a, b);
    return first;
}

int32_t Liste_2_Arg::IsEmpty() const {
    return pairs_.empty() ? 1 : 0;
}

void Liste_2_Arg::Print() const {
    try {
        VyxQLMOutput& out = VyxQLMOutput::GetOut();
        for (const auto& [a, b] : pairs_)
            out << " { " << a << " , " << b << " "
                << "\n";
        for (std::size_t k = 0; k < pairs_.size(); ++k)
            out << "}"
                << "\n";
    } catch (const std::bad_alloc&) {
        return;
    }
}

int32_t Liste_2_Arg::Size_Liste_2_Arg() const {
    if (count_ == 0)
        PrintBugMessage("Size_Liste_2_Arg() : size=0\n");
    return count_;
}

int32_t Liste_2_Arg::Read_Arg_1(int32_t k) const {
    if (k < 1) {
        PrintBugMessage(" Read_Arg_1 : composante <1\n");
        return 0;
    }
    if (k > count_) {
        PrintBugMessage(" Read_Arg_1 : composante > size maxi\n");
        return 0;
    }
    return pairs_[static_cast<std::size_t>(k - 1)].first;
}

int32_t* Liste_2_Arg::modif_Arg_2(int32_t k) {
    if (k <= 0) {
        PrintBugMessage("modif_Arg_2 : composante <=0\n");
        return nullptr;
    }
    if (k > count_) {
        PrintBugMessage("modif_Arg_2 : composante > _nb_elem maxi\n");
        return nullptr;
    }
    // The index stores keys and positions, not second values, so writing through this pointer
    // needs no index update and Find sees the new value at once.
    return &pairs_[static_cast<std::size_t>(k - 1)].second;
}

int32_t InitFog() {
    Connector& c = connector();
    // The counter goes up before any creation step and stays at 1 if one fails; FogSession relies
    // on this to know that it must close a partial opening.
    if (++c.count > 1) {
        PrintBugMessage(
            "%QRK-E-CONNECTOR/InitFog: The architecture of your program is not correct\n");
        c.count = 1;
        return failure;
    }
    int32_t status = 0;
    // The mark is set ahead of the creation steps, so that EndFog2 has it to release to whichever
    // of them fails.
    vlbmem(mark_name, &status, mark_length);
    c.table = make_empty<TableFogNofog>();
    if (c.table == nullptr)
        return failure;
    c.table->Create();
    if (c.status != 0)
        return failure;
    c.inputs = make_empty<ListeLabels>();
    if (c.inputs == nullptr)
        return failure;
    c.outputs = make_empty<ListeLabels>();
    if (c.outputs == nullptr)
        return failure;
    double tolerance = 0.0;
    scxrdd("DDPARNUL", &tolerance, &status, 8);
    if (status != 0)
        return failure;
    // Stored only after a successful read, so a failed one leaves the previous opening's value in
    // place.
    c.parameter_tolerance = tolerance;
    return 0;
}

// The images must go before EndFog2 runs: it destroys both lists, and their elements can be read
// only while the counter is above 0.
int32_t EndFog() {
    const Connector& c = connector();
    remove_images(c.inputs.get(), "%QRK-E-CONNECTOR/EndFog: Problem read TransferedInputs\n",
                  "%QRK-E-CONNECTOR/EndFog: Problem remove image Input\n");
    remove_images(c.outputs.get(), "%QRK-E-CONNECTOR/EndFog: Problem read TransferedOutputs\n",
                  "%QRK-E-CONNECTOR/EndFog: Problem remove image Output\n");
    return EndFog2();
}

int32_t EndFog2() {
    Connector& c = connector();
    if (c.table != nullptr)
        c.table->Free();
    c.table.reset();
    c.inputs.reset();
    c.outputs.reset();
    int32_t status = 0;
    vlbbak(mark_name, &status, mark_length);
    sidini(&status);
    // Tested after the release steps, which therefore also run on an unmatched close; the counter
    // then reaches -1 and is put back to 0.
    if (--c.count < 0) {
        PrintBugMessage(
            "%QRK-E-CONNECTOR/EndFog2: The architecture of your program is not correct\n");
        c.count = 0;
        return failure;
    }
    return 0;
}

extern "C" int32_t wainifog() {
    return InitFog();
}
extern "C" int32_t waendfog() {
    return EndFog();
}
extern "C" int32_t waendfog2() {
    return EndFog2();
}

namespace qrk::fog {

int32_t status_word() {
    return connector().status;
}
void set_status_word(int32_t status) {
    set_status(status);
}
int32_t opening_count() {
    return connector().count;
}
double parameter_tolerance() {
    return connector().parameter_tolerance;
}
TableFogNofog* table() {
    return connector().table.get();
}
ListeLabels* transferred_inputs() {
    return connector().inputs.get();
}
ListeLabels* transferred_outputs() {
    return connector().outputs.get();
}

FogSession::FogSession(bool lighter) : lighter_(lighter) {
    // Read before InitFog, which changes the counter. Afterwards a count of 1 alone would not tell
    // an opening made here from a refused one, where an outer connector is already open.
    const bool closed = opening_count() == 0;
    status_ = InitFog();
    owns_ = closed && opening_count() == 1;
}

FogSession::~FogSession() {
    // The result of the close is lost here; a caller that needs it calls close() itself first.
    close();
}

int32_t FogSession::close() {
    if (!owns_)
        return 0;
    // Cleared before closing, so that the destructor after an explicit close does nothing and
    // cannot close a connector opened since by someone else.
    owns_ = false;
    return lighter_ ? EndFog2() : EndFog();
}

} // namespace qrk::fog
