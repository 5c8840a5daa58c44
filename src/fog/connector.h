// The FOG connector: its opening and closing, the correspondence table between classical and
// FOG objects, the lists of transferred labels and the small lists the conversions use.
//
// One connector can be open at a time. Opening raises the opening counter to 1, pushes the
// mark "CONNECTOR_FOG", creates the table and the two label lists and reads DDPARNUL; closing
// frees them, releases the pile to the mark, clears the evaluation caches and the conversion
// memo, and lowers the counter.
//
// The connector's status word holds the internal status of its last operation: 0 success, 1 an
// allocation failed (or a bad input to a conversion), 2 an index out of range, a read past the
// end of a list, a label not found, or an operation on the table or the label lists while no
// connector is open, 3 a FOG face that cannot be made into classical faces, 4 a failed
// database-pile conversion, 5 a failed database read or creation, 6 inconsistent data. The
// operations of TableFogNofog, ListeLabels and Liste_1_Arg clear it first where stated.
#pragma once

#include <cstdint>
#include <forward_list>
#include <utility>
#include <vector>

class Liste_1_Arg;

namespace qrk::fog {

// A row of the correspondence table: the classical object, the FOG object it corresponds to,
// the classical shell holding it (0 when not recorded) and its parameter box on the FOG object
// (u start, u end, v start, v end; t start, t end, 0, 0 for an edge or a curve piece).
struct TableRow {
    int32_t classical = 0;
    int32_t fog = 0;
    int32_t shell = 0;
    double values[4] = {0.0, 0.0, 0.0, 0.0};
};

} // namespace qrk::fog

// The correspondence table: rows 0 to Index() - 1 are filled, the row at Index() is the next
// one to fill and holds zeros. An index i is in range when 0 <= i <= Index(). Every operation
// but Free clears the status word first; while no connector is open each gives status 2 and
// the out-of-range result.
class TableFogNofog {
  public:
    using Row = qrk::fog::TableRow;

    TableFogNofog() = default;
    virtual ~TableFogNofog();

    // Capacity 500, index 0, 500 zero rows; status 1 (and nothing held) when they cannot be
    // allocated.
    void Create();
    // Releases the rows.
    void Free();
    // The index + 1 when it is below capacity - 1; otherwise status 2 and nothing changes.
    void Advance();
    // 500 more zero rows after the old ones; status 1 and nothing changed when they cannot be
    // allocated.
    void Grow();
    // Fills the row at the index, grows when the index is then capacity - 1 (a status other
    // than 0 ends the write), then advances.
    void WriteRow(int32_t classical, int32_t fog, int32_t shell, double v1, double v2, double v3,
                  double v4);

    // Fields of row i: 0 (labels) or -9999.0 (values, k from 1 to 4) and status 2 when i or k
    // is out of range.
    int32_t ClassicalLabel(int32_t i) const;
    int32_t FogLabel(int32_t i) const;
    int32_t ShellLabel(int32_t i) const;
    double Value(int32_t i, int32_t k) const;
    // Writes the shell label of row i; status 2 and nothing written when i is out of range.
    void SetShellLabel(int32_t i, int32_t label);

    // The first filled row whose classical (FOG) label is label, -1 when none.
    int32_t FindClassical(int32_t label) const;
    int32_t FindFog(int32_t label) const;
    // Pushes at the front of list the index of every filled row whose FOG label is label, in
    // increasing order, so that the list reads them from the highest down; nothing for null.
    void CollectFog(int32_t label, Liste_1_Arg* list) const;

    int32_t Capacity() const { return capacity_; }
    int32_t Index() const { return index_; }

  private:
    const Row* row(int32_t i) const;
    int32_t find_by(int32_t Row::*field, int32_t label) const;

    std::vector<Row> rows_;
    int32_t capacity_ = 0;
    int32_t index_ = 0;
};

// A list of labels grown by one at each append, by copying. Each operation clears the status
// word first; while no connector is open each gives status 2 and 0.
class ListeLabels {
  public:
    ListeLabels() = default;
    virtual ~ListeLabels();

    // The label after the others; status 1 and nothing changed when the array cannot be made.
    void Append(int32_t label);
    // The label at i (from 0); 0 and status 2 outside 0 to Count() - 1.
    int32_t Element(int32_t i) const;
    // 1 when one of the labels is label, else 0.
    int32_t Contains(int32_t label) const;
    int32_t Count() const { return static_cast<int32_t>(labels_.size()); }

  private:
    std::vector<int32_t> labels_;
};

// A singly linked list of integers with a read cursor.
class Liste_1_Arg {
  public:
    Liste_1_Arg() = default;
    Liste_1_Arg(const Liste_1_Arg&) = delete;
    Liste_1_Arg& operator=(const Liste_1_Arg&) = delete;
    virtual ~Liste_1_Arg();

    // Clears the status word; the value before the head; status 1 and nothing changed when the
    // node cannot be made.
    void PushFront(int32_t value);
    // The cursor to the head.
    void Rewind();
    // The cursor to its next node; nothing when it is past the end.
    void Next();
    // Clears the status word; the value at the cursor, or -9999 and status 2 past the end.
    int32_t ReadCurrent();
    // 1 when the list holds no node, else 0.
    int32_t IsEmpty() const;
    // Releases every node; the count is 0 and the cursor past the end.
    void Clear();
    // The count; 0 with a message when it is 0.
    int32_t Size_Liste_1_Arg() const;

  private:
    std::forward_list<int32_t> nodes_;
    std::forward_list<int32_t>::iterator cursor_ = nodes_.end();
    int32_t count_ = 0;
};

// A list of pairs (Arg_1, Arg_2), in order; the conversions pair a classical edge with a G edge.
// The first pair of each Arg_1 is indexed, so that a find stays of logarithmic cost and a copy of
// two blocks however long the list grows. No operation touches the status word.
class Liste_2_Arg {
  public:
    Liste_2_Arg() = default;
    Liste_2_Arg(const Liste_2_Arg& other);
    Liste_2_Arg& operator=(const Liste_2_Arg& other);
    virtual ~Liste_2_Arg();

    // Releases every pair; the count is 0.
    void Clear();
    // The pair (a, b) after the last one; nothing when memory is exhausted.
    void Append(int32_t a, int32_t b);
    // Arg_2 of the first pair whose Arg_1 is a, -1 when none.
    int32_t Find(int32_t a) const;
    // With first empty, a copy of second (first unchanged); with second empty, a copy of first;
    // otherwise each pair of second, in order, whose Arg_1 first does not hold is appended to
    // first, and the result is a copy of first.
    static Liste_2_Arg Union(Liste_2_Arg& first, const Liste_2_Arg& second);
    // 1 when the list holds no pair, else 0.
    int32_t IsEmpty() const;
    // Writes " { a , b " and a line end per pair, then "}" and a line end per pair, to the trace
    // stream.
    void Print() const;
    // The count; 0 with a message when it is 0.
    int32_t Size_Liste_2_Arg() const;
    // Arg_1 of the k-th pair (k from 1); 0 with a message outside 1 to the count.
    int32_t Read_Arg_1(int32_t k) const;
    // Arg_2 of the k-th pair (k from 1) for writing, valid until the next append; null with a
    // message outside 1 to the count.
    int32_t* modif_Arg_2(int32_t k);

  private:
    std::vector<std::pair<int32_t, int32_t>> pairs_;
    // (Arg_1, the position of its first pair), sorted by Arg_1: a copy of the list is two blocks.
    std::vector<std::pair<int32_t, std::size_t>> first_;
    std::vector<std::pair<int32_t, std::size_t>>::const_iterator first_of(int32_t a) const;
    int32_t count_ = 0;
};

// Opens the connector.
// Returns: 0; 15000 when a connector is already open (message under "BUG_MESSAGES", the open
// one unchanged), or when the table or a list cannot be created or DDPARNUL cannot be read (the
// connector is then open: the caller closes it).
int32_t InitFog();

// Closes the connector after removing the connections and images the conversions attached to
// each transferred point and aggregate curve (a trouble is a message under "BUG_MESSAGES" and
// does not change the result).
// Returns: that of EndFog2.
int32_t EndFog();

// Closes the connector: frees the table and the lists, releases the pile to "CONNECTOR_FOG",
// clears the evaluation caches and the conversion memo.
// Returns: 0; 15000 when no connector was open (message under "BUG_MESSAGES", counter 0).
int32_t EndFog2();

extern "C" {
// InitFog, EndFog, EndFog2 for callers that pass arguments by address.
int32_t wainifog();
int32_t waendfog();
int32_t waendfog2();
}

namespace qrk::fog {

// The connector's status word.
int32_t status_word();
void set_status_word(int32_t status);

// The opening counter: 0 closed, 1 open.
int32_t opening_count();
// The parameter tolerance read at the last opening.
double parameter_tolerance();

// The open connector's table and label lists; null while closed or when not created.
TableFogNofog* table();
ListeLabels* transferred_inputs();
ListeLabels* transferred_outputs();

// The opening token of our own operators: opens with InitFog and closes, once, on every exit,
// only the connector this opening raised from closed to open (also when its creation steps
// failed). A refused opening leaves the outer connector as it is.
class FogSession {
  public:
    // lighter: close with EndFog2 (no removal of the transferred labels' images).
    explicit FogSession(bool lighter = false);
    ~FogSession();
    FogSession(const FogSession&) = delete;
    FogSession& operator=(const FogSession&) = delete;

    // What InitFog returned.
    int32_t status() const { return status_; }
    // Closes now when this session opened; then what the close returned, else 0.
    int32_t close();

  private:
    int32_t status_ = 0;
    bool owns_ = false;
    bool lighter_ = false;
};

} // namespace qrk::fog
