// Raw record access and headers, with the bounds that keep reads inside their records.
#include <gtest/gtest.h>

#include "pile/layout.h"
#include "pile/records.h"
#include "pile_fixture.h"

namespace qrk::test {
namespace {

// Checks appending, reading, rewriting and typing of records through the raw entry points. A label
// is the 1-based position of a record's four-byte header; the data follow it, and the top is the
// first position past the last record. An append yields the label that the later calls take.
// Refusals show up as a zero length, count or label, or as a nonzero status, so outputs are often
// preset to values a refusal must overwrite or leave alone.
class RecordsTest : public PileTest {};

// Matched at offset 0 of the output below, so the leading space and the newline count.
const char* const vforma_line = " **** ATTENTION APPEL AU FAUX VFORMA **** \n";

TEST_F(RecordsTest, AppendAndReadBack) {
    const Data d = Data().i(3).i(2).r(1.0).r(2.0);
    int32_t n = d.size(), label = 0;
    vlwrec(&n, d.data(), &label);
    EXPECT_EQ(label, 1);
    // Two integers and two reals take 4 + 4 + 8 + 8 = 24 bytes; after the header at 1..4 the top
    // is 29.
    EXPECT_EQ(pile::top(), 1 + 4 + 24);
    EXPECT_EQ(pile::record_kind(label), 0);
    unsigned char back[24] = {};
    int32_t len = 0;
    vlrrec(&label, &len, back);
    EXPECT_EQ(len, 24);
    EXPECT_EQ(std::memcmp(back, d.data(), 24), 0);
}

TEST_F(RecordsTest, PartialReadFromTheHeaderGivesTheLengthWithoutKind) {
    const int32_t label = put(pile::ECB, Data().i(3).i(1).r(0.0).r(0.0).r(0.0));
    int32_t words[2] = {}, count = 8;
    // Position 1 is the header itself, so eight bytes cover it and the first data integer. The
    // first word is the bare length, 4 + 4 + 3 * 8 = 32, although the record has a kind.
    const int32_t position = 1;
    vlrre2(&label, &count, &position, words);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(words[0], 32);
    EXPECT_EQ(words[1], 3);
}

TEST_F(RecordsTest, ReadsStayInsideTheRecord) {
    const int32_t first = put(pile::LPR, Data().r(1.0).r(2.0));
    put(pile::LPR, Data().r(3.0));
    struct Case {
        int32_t label, count, position;
    };
    const Case bad[] = {
        {first, 8, 17},          // runs past the end of the record (data 5..20)
        {first, 0, 5},           // nothing asked
        {first, 4, 0},           // no position 0
        {0, 4, 5},               // bad label
        {pile::top() - 4, 4, 1}, // a header position too close to the top
    };
    for (const Case& c : bad) {
        double out[4] = {-7.0, -7.0, -7.0, -7.0};
        int32_t count = c.count;
        vlrre2(&c.label, &count, &c.position, out);
        EXPECT_EQ(count, 0) << c.label << "/" << c.position;
        EXPECT_EQ(out[1], -7.0);
    }
    double x = 0.0;
    int32_t count = 8;
    // The second real fills positions 13..20, ending exactly on the record's last byte, so this
    // read is still allowed.
    const int32_t position = 13;
    vlrre2(&first, &count, &position, &x);
    EXPECT_EQ(count, 8);
    EXPECT_EQ(x, 2.0);
}

TEST_F(RecordsTest, WholeReadOfABadLabelPrintsTheFormatterLine) {
    put(pile::LPR, Data().r(1.0));
    // The top is where the next record's header would go, so it is the first positive label with
    // no record.
    const int32_t labels[] = {0, -3, pile::top(), pile::top() + 100};
    for (int32_t label : labels) {
        int32_t len = 99;
        double x = 0.0;
        vlrrec(&label, &len, &x);
        EXPECT_EQ(len, 0);
    }
    EXPECT_EQ(output().find(vforma_line), 0u);
}

TEST_F(RecordsTest, RecordWhoseLengthRunsPastTheTopIsNotRead) {
    // A word in the middle of a record is not a header: its "length" runs past the top.
    const int32_t label = put(pile::LST, Data().i(5000).i(0).i(0));
    const int32_t inside = label + 4;
    int32_t len = 99, buffer[8] = {};
    vlrrec(&inside, &len, buffer);
    EXPECT_EQ(len, 0);
    // On status 1 the kind is not written, so the preset 99 survives.
    int32_t kind = 99, st = 0;
    vrdtps(&inside, &kind, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(kind, 99);
}

TEST_F(RecordsTest, RewriteNeedsTheRecordsOwnLength) {
    const int32_t label = put(pile::LPR, Data().r(1.0).r(2.0));
    const double fresh[2] = {5.0, 6.0};
    // The record holds 16 bytes, so 8 is refused even though it would fit. Refusal zeroes the
    // label argument, hence the copy, which is set again before the second try.
    int32_t l = label, n = 8;
    vlmrec(&l, &n, fresh);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(db::message_trace().back().name, "VLMREC");
    EXPECT_EQ(db::message_trace().back().status, 4);
    double back[2] = {};
    int32_t len = 0;
    vlrrec(&label, &len, back);
    EXPECT_EQ(back[0], 1.0);
    l = label;
    n = 16;
    vlmrec(&l, &n, fresh);
    EXPECT_EQ(l, label);
    vlrrec(&label, &len, back);
    EXPECT_EQ(back[1], 6.0);
}

TEST_F(RecordsTest, KindIsSetOnce) {
    int32_t n = 8, label = 0, st = 0, kind = pile::LPR;
    const double x = 1.0;
    vlwrec(&n, &x, &label);
    vwrtyp(&label, &kind, &st);
    EXPECT_EQ(st, 0);
    // The append left kind 0, which the first call could replace; now that it is LPR, another kind
    // gets status 2 and changes nothing.
    kind = pile::EPT;
    vwrtyp(&label, &kind, &st);
    EXPECT_EQ(st, 2);
    char tag[3];
    vrdtyp(&label, tag, &st, 3);
    EXPECT_EQ(st, 0);
    // The tag is three characters with no terminator, so the length is given.
    EXPECT_EQ(std::string(tag, 3), "LPR");
    int32_t read_kind = 0;
    vrdtps(&label, &read_kind, &st);
    EXPECT_EQ(read_kind, pile::LPR);
}

TEST_F(RecordsTest, KindStatuses) {
    int32_t n = 8, label = 0, st = 0;
    const double x = 1.0;
    vlwrec(&n, &x, &label);
    char tag[3] = {'?', '?', '?'};
    vrdtyp(&label, tag, &st, 3); // kind 0: outside 1 to 33
    EXPECT_EQ(st, 1);
    const int32_t zero = 0;
    vrdtyp(&zero, tag, &st, 3);
    EXPECT_EQ(st, 1);
    // A label past the top gives status 2, unlike label 0, and the tag stays as it was.
    const int32_t far = 100000;
    vrdtyp(&far, tag, &st, 3);
    EXPECT_EQ(st, 2);
    EXPECT_EQ(tag[0], '?');
    for (int32_t kind : {0, -1, 128}) {
        vwrtyp(&label, &kind, &st);
        EXPECT_EQ(st, 1) << kind;
    }
    EXPECT_EQ(pile::record_kind(label), 0);
}

TEST_F(RecordsTest, ReservedRecordIsFilledByItsCaller) {
    int32_t n = 8, label = 0, st = 0;
    vlwre2(&n, &label, &st);
    EXPECT_EQ(st, 0);
    // The length is already in the header although no data have been supplied.
    EXPECT_EQ(pile::record_length(label), 8);
    n = 0;
    vlwre2(&n, &label, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(label, 0);
}

TEST_F(RecordsTest, LengthsBeyondTheHeadersTwentyFourBitsAreRefused) {
    const int32_t top = pile::top();
    int32_t n = pile::max_data_length + 1, label = -1, st = 0;
    // Only eight bytes stand behind this pointer, so the length must be refused before any copy.
    const double x = 0.0;
    vlwrec(&n, &x, &label);
    EXPECT_EQ(label, 0);
    vlwre2(&n, &label, &st);
    EXPECT_EQ(st, 1);
    EXPECT_EQ(label, 0);
    EXPECT_EQ(pile::top(), top);
}

} // namespace
} // namespace qrk::test
