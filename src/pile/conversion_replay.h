// Conversions kept for replay: an operator called again and again on one database object
// converts it to the same pile records at the same positions each time (its name mark gives the
// pile back between calls), so the records it wrote and the memo entries it left are kept and
// written again, instead of reading the database anew.
//
// A kept conversion is replayed only when it is known to give what converting again would: the
// database objects it read have taken no change since (each object's count of changes), the
// pile's top and record count are those it started from, the memo holds no entry of a source it
// looked up or saved (it met none of those the memo held when it ran, and the entries it added
// are added again), no debug level or memory cap is set, and it read nothing of the pile under
// its start, nor the context, changed no object, made no object, no report and no output line,
// and left the registry's current error alone. Anything else converts, and records afresh.
#pragma once

#include <cstdint>

namespace qrk::pile {

// The outermost conversion of a database object, for its lifetime: replays a kept record of it,
// or records the conversion the caller then makes. Conversions inside it are neither replayed
// nor recorded.
class ConversionRecording {
  public:
    explicit ConversionRecording(int32_t source);
    ConversionRecording(const ConversionRecording&) = delete;
    ConversionRecording& operator=(const ConversionRecording&) = delete;
    ~ConversionRecording();

    // The pile label the replay answered, 0 when the caller is to convert.
    int32_t replayed() const { return replayed_; }
    // Keeps the conversion just made (label: the caller's variable after it; result: the pile
    // label it gave) when it can be replayed.
    void keep(int32_t label, int32_t result) noexcept;

  private:
    int32_t source_;
    int32_t replayed_ = 0;
    bool recording_ = false;
    int32_t top_ = 0;
    int32_t records_ = 0;
    int32_t memo_direction_ = 0;
    int32_t memo_count_ = 0;
    int32_t next_label_ = 0;
    uint64_t generation_ = 0;
    uint64_t reports_ = 0;
    uint64_t context_reads_ = 0;
    uint64_t lines_ = 0;
    uint64_t error_settings_ = 0;
};

// Drops every kept conversion and gives its storage back.
void forget_conversion_replays();

// Conversions replayed since the start (for the tests).
uint64_t conversions_replayed();

} // namespace qrk::pile
