// The decoding of the tty's parity marks, read by read: a pseudo-terminal
// cannot make parity errors, so the byte streams a real line gives are
// written out here, cut between reads where a sequence can be cut.

#include "platform/port/serial/ParityMarks.h"

#include <gtest/gtest.h>

#include <vector>

using pluvo::serial::ParityMarkDecoder;

namespace {

QByteArray bytesOf(const char *text, int size)
{
    return QByteArray(text, size);
}

struct ReadCase {
    const char *name;
    std::vector<QByteArray> reads;     // what each read of the line gave
    std::vector<QByteArray> delivered; // what the port delivers for each
};

} // namespace

TEST(ParityMarks, ReadsBecomeWhatThePortDelivers)
{
    const ReadCase cases[] = {
        {"plain bytes pass", {"ABC"}, {"ABC"}},
        {"empty read", {""}, {""}},
        {"marked byte", {bytesOf("A\xFF\0xB", 5)}, {"A?B"}},
        {"marked NUL (break or framing error)", {bytesOf("\xFF\0\0", 3)}, {"?"}},
        {"marked 0xFF", {bytesOf("\xFF\0\xFF", 3)}, {"?"}},
        {"doubled 0xFF is one byte", {bytesOf("A\xFF\xFFZ", 4)}, {bytesOf("A\xFFZ", 3)}},
        {"two doubled 0xFF in a row", {bytesOf("\xFF\xFF\xFF\xFF", 4)}, {bytesOf("\xFF\xFF", 2)}},
        {"marks back to back", {bytesOf("\xFF\0a\xFF\0b", 6)}, {"??"}},
        {"cut after the mark", {bytesOf("A\xFF", 2), bytesOf("\0xB", 3)}, {"A", "?B"}},
        {"cut after the zero", {bytesOf("A\xFF\0", 3), bytesOf("xB", 2)}, {"A", "?B"}},
        {"doubled 0xFF cut", {bytesOf("A\xFF", 2), bytesOf("\xFF", 1)}, {"A", bytesOf("\xFF", 1)}},
        {"cut sequence over an empty read", {bytesOf("\xFF", 1), "", bytesOf("\0x", 2)}, {"", "", "?"}},
        {"0xFF before another byte is no mark", {bytesOf("\xFF" "A", 2)}, {bytesOf("\xFF" "A", 2)}},
        {"no mark, cut", {bytesOf("\xFF", 1), "A"}, {"", bytesOf("\xFF" "A", 2)}},
        {"bytes after a finished read pass untouched", {bytesOf("\xFF\0x", 3), "plain"}, {"?", "plain"}},
    };
    for (const ReadCase &c : cases) {
        ParityMarkDecoder decoder('?');
        ASSERT_EQ(c.reads.size(), c.delivered.size()) << c.name;
        for (size_t i = 0; i < c.reads.size(); ++i)
            EXPECT_EQ(decoder.Decode(c.reads[i]), c.delivered[i]) << c.name << ", read " << i;
        EXPECT_FALSE(decoder.HasPending()) << c.name;
    }
}

TEST(ParityMarks, EveryCutOfAStreamGivesTheSameBytes)
{
    // Real bytes 0xFF and NUL among marked ones, cut at every place.
    const QByteArray stream = bytesOf("a\xFF\xFF" "b\xFF\0c\0\xFF\0\0\xFF\xFF\xFF\0\xFF" "d", 17);
    const QByteArray expected = bytesOf("a\xFF" "b#\0#\xFF#d", 9);
    for (int cut = 0; cut <= stream.size(); ++cut) {
        ParityMarkDecoder decoder('#');
        QByteArray out = decoder.Decode(stream.left(cut));
        out += decoder.Decode(stream.mid(cut));
        EXPECT_EQ(out, expected) << "cut at " << cut;
    }
}

TEST(ParityMarks, KeptBackBytesAreGivenUpAsReceived)
{
    // A line that stops being marked gets the start of a cut sequence back
    // as it came; the decoder then starts afresh.
    struct Case {
        QByteArray read, pending;
    } cases[] = {
        {bytesOf("A\xFF", 2), bytesOf("\xFF", 1)},
        {bytesOf("A\xFF\0", 3), bytesOf("\xFF\0", 2)},
        {bytesOf("A\xFF\xFF", 3), QByteArray()},
    };
    for (const Case &c : cases) {
        ParityMarkDecoder decoder('?');
        decoder.Decode(c.read);
        EXPECT_EQ(decoder.TakePending(), c.pending);
        EXPECT_FALSE(decoder.HasPending());
        EXPECT_EQ(decoder.Decode("xy"), "xy");
    }
}
