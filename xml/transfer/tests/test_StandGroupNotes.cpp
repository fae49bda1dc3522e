// The phrases the transfer writes into a stand group's note: old counts
// taken out exactly when digits stand in front of them, the new count put
// in front of the note markers, the further forest types replaced, and a
// note beyond the limit kept whole and reported in words that say so.

#include "KyrFillFixture.h"
#include "xml/transfer/StandGroupNotes.h"

#include <gtest/gtest.h>

using namespace pluvo;

namespace {

QString u8(const char *text)
{
    return QString::fromUtf8(text);
}

} // namespace

TEST(StandGroupNotes, PartCountReplacesOnlyCountsWithDigitsInFront)
{
    const struct {
        const char *note;
        int parts;
        const char *expected;
    } cases[] = {
        // The old count and its ";" go, the new one lands before "NMD:".
        {"Holina; 3 části. NMD: x", 2, "Holina  2 části.NMD: x"},
        // One part has no count text: only the blank is inserted.
        {"Holina; 3 části. NMD: x", 1, "Holina  NMD: x"},
        // A phrase at the very start has nothing in front: it stays.
        {" části. Holina", 3, " části. Holina 3 části."},
        // Words without digits in front stay where they are.
        {"každá část. DTO: y", 5, "každá část.  5 částí.DTO: y"},
        // The later phrase of the list is taken first; the text in front of
        // it is kept without being searched again.
        {"X 2 části. Y 3 část; Z", 1, "X 2 části. Y Z "},
        // A second transfer with the same count leaves the note as it was.
        {"Holina 3 části.", 3, "Holina 3 části."},
        {"", 4, " 4 části."},
    };
    for (const auto &c : cases) {
        const UpravaPoznamky edit = PoznamkaSPoctemCasti(u8(c.note), c.parts);
        EXPECT_EQ(edit.note, u8(c.expected)) << c.note << " / " << c.parts;
        EXPECT_TRUE(edit.error.isEmpty()) << c.note;
    }
}

TEST(StandGroupNotes, FellingCountAndLeadingPartCount)
{
    const struct {
        bool leading; // the count in front of the note, else the felling count
        const char *note;
        int count;
        const char *expected;
    } cases[] = {
        {false, "Těžba 2 těžební plochy. NMD: a", 5, "Těžba  5 těžebních ploch.NMD: a"},
        {false, "Těžba 1 těžební plocha;", 0, "Těžba "},
        {false, "Holina 3 části.", 1, "Holina 3 části. 1 těžební plocha."},
        // One pass only: the count and its digits disappear, the new count
        // goes first.
        {true, "3 části. Holina", 2, "2 části.  Holina"},
        {true, "Holina", 1, "1 část. Holina"},
        // A count of 0 leaves a leading blank.
        {true, "Holina", 0, " Holina"},
        // Without digits in front the phrase stays.
        {true, "každá část. Y", 1, "1 část. každá část. Y"},
    };
    for (const auto &c : cases) {
        const UpravaPoznamky edit = c.leading ? PoznamkaSPoctemCastiNaZacatku(u8(c.note), c.count)
                                              : PoznamkaSPoctemTezebnichPloch(u8(c.note), c.count);
        EXPECT_EQ(edit.note, u8(c.expected)) << c.note << " / " << c.count;
    }
}

TEST(StandGroupNotes, FurtherForestTypes)
{
    const std::vector<HodnotaPrekryvu> values{
        {QStringLiteral("3B1"), 2.0},                                   // the group's own type
        {QStringLiteral("3B"), 0.5},                                    // tested as 3B0, listed as 3B
        {QStringLiteral("AB1"), 0.4},                                   // no forest-type code
        {QStringLiteral("5S1"), 0.3},  {QStringLiteral("4K1"), 0.0051}, // too small
        {QStringLiteral("6K1e"), 0.2}, {QStringLiteral("12345"), 0.2},  // too long
    };
    EXPECT_EQ(SeznamDalsichLT(values, QStringLiteral("3B1")), QStringLiteral("3B,5S1,6K1e"));

    const struct {
        const char *note;
        std::vector<HodnotaPrekryvu> values;
        const char *expected;
    } cases[] = {
        {"Holina Další LT: 1A1,2B2. NMD: x", values, "Holina   Další LT: 3B,5S1,6K1e.NMD: x"},
        // Only small areas: the old phrase goes, none is added.
        {"Holina Další LT: 1A1.", {{QStringLiteral("4K1"), 0.005}}, "Holina "},
        // A phrase without its full stop is cut to the end.
        {"Holina Další LT: 1A1", {{QStringLiteral("4K1"), 0.005}}, "Holina "},
        // No overlay values at all: the note is not touched.
        {"Holina Další LT: 1A1.", {}, "Holina Další LT: 1A1."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PoznamkaSDalsimiLT(u8(c.note), c.values, QStringLiteral("3B1")).note, u8(c.expected))
            << c.note;
}

TEST(StandGroupNotes, LongNoteIsKeptWholeAndReportedAsKept)
{
    const QString note = QString(1020, QLatin1Char('x'));
    const UpravaPoznamky types = PoznamkaSDalsimiLT(note, {{QStringLiteral("5S1"), 1.0}}, QString());
    EXPECT_EQ(types.note, note + QStringLiteral(" Další LT: 5S1."));
    ASSERT_FALSE(types.error.isEmpty());
    // The report names the part beyond the limit and does not claim it was
    // dropped: the note is stored whole.
    EXPECT_TRUE(types.error.contains(QStringLiteral("Uloženo celé"))) << types.error.toStdString();
    EXPECT_FALSE(types.error.contains(QStringLiteral("Neuloženo")));
    EXPECT_TRUE(types.error.endsWith(QLatin1Char('"') + types.note.mid(1023) + QLatin1Char('"')));

    const UpravaPoznamky parts = PoznamkaSPoctemCasti(note, 12);
    EXPECT_EQ(parts.note.size(), 1030);
    EXPECT_EQ(parts.error, QStringLiteral("PSK_TEXT je delší než 1023 znaků. Přidávalo se \"12 částí.\"."));
    // At the limit itself nothing is reported.
    EXPECT_TRUE(PoznamkaSPoctemCasti(QString(1014, QLatin1Char('x')), 5).error.isEmpty());
}

TEST(StandGroupNotes, DigitsInFrontOfAPhrase)
{
    const struct {
        const char *front;
        bool cut;
        const char *rest;
    } cases[] = {
        {"Holina; 3", true, "Holina"}, {"A 12", true, "A"}, {"A;; 7", true, "A;"},
        {"A 7x", false, ""},           {"", false, ""},     {"42", true, ""},
    };
    for (const auto &c : cases) {
        const auto result = OdstranCisloPredFrazi(u8(c.front));
        ASSERT_EQ(result.has_value(), c.cut) << c.front;
        if (c.cut) {
            EXPECT_EQ(*result, u8(c.rest)) << c.front;
        }
    }
}
