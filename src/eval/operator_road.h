// The road every exported operator follows: its name mark and the flush of the evaluation
// memos at its start, the checks of its option set, and at its end the release of the mark, the
// flush again (which frees the conversion memo) and the report of an error result's mnemonic at
// a non-zero debug level. The operators that work on database objects only skip the pile; those
// documented without a mark, an entry flush or an end report leave those steps out.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace qrk::eval {

// What an operator's road does. An empty name leaves its step out.
struct RoadSteps {
    std::string_view mark{};    // name mark pushed at the start, released at the end
    bool flush_on_entry = true; // flush the memos before the first check
    bool flush_on_exit = true;  // flush the memos (and free the conversion memo) at the end
    std::string_view report{};  // name under which an error result is reported (aerqrk)
};

// The road of one call: the start runs on construction, the end on destruction, so that every
// exit of the operator releases what it took. Pass the label the operator returns through
// finish() so that the end reports its code.
class OperatorRoad {
  public:
    explicit OperatorRoad(const RoadSteps& steps);
    OperatorRoad(const OperatorRoad&) = delete;
    OperatorRoad& operator=(const OperatorRoad&) = delete;
    ~OperatorRoad();

    // Records the returned label for the end report and gives it back.
    int32_t finish(int32_t label);
    // Whether the start pushed the mark (false for no mark, and for a push the full stack refused).
    bool marked() const { return marked_; }

  private:
    RoadSteps steps_;
    bool marked_ = false;
    int32_t result_ = 0;
};

// True when the label names an object of one of the types.
bool has_one_of_types(int32_t label, std::initializer_list<int32_t> types);

// True when the object carries an error (a positive status word; a label naming nothing too).
bool carries_error(int32_t label);

// 0 when no option set is given (label 0) or the set is an option set (300000) whose keys the
// operator accepts; 1500 otherwise.
int32_t check_option_set(int32_t set, int32_t operator_code);

// An integer option of a set: found (true) and its value, or false when the set is 0 or does
// not hold the key. The key is passed as the operator passes it (its own length).
bool read_integer_option(int32_t set, std::string_view key, int32_t* value);

// The labels a listing answered (the connection listings wdncnxel, wdncnxsu, wdncnxeq) appended
// to out; true also for "none" (status 2 on the answer), false on another failure.
bool listed_labels(int32_t answer, std::vector<int32_t>* out);
// As listed_labels, each label once (where it first appears): a listing names an end once per
// link, and an element linked twice on one support is carried once per link all the same.
bool listed_distinct_labels(int32_t answer, std::vector<int32_t>* out);

// The first and last values of the float list an aggregate holds under list_attr (W_LBL_U_PARA,
// W_LBL_V_PARA); false when it cannot be read.
bool parameter_range(int32_t aggregate, int32_t list_attr, double* first, double* last);

// A new error label carrying the code.
int32_t error_result(int32_t code);

} // namespace qrk::eval
