/*
 * Checks how a species code turns into a model species, a species group or a model-table code, and
 * how management-set and forest complex codes turn into names. The source tables are pinned first,
 * by entry count and hash, then single codes go through the lookups. Two lookups from code to
 * species run side by side because they disagree on some codes. The first of them remembers its
 * answers, so one test asks it repeatedly, with many other codes in between.
 */
#include "MensurationTestSupport.h"

#include "forest/mensuration/ModelDreviny.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pluvo::forest;
using namespace pluvo::forest::test;
using D = drevina;

TEST(ModelSpecies, TablesAreTranscribedWhole)
{
    // The table is written out as one text in its own order and hashed, so a changed or swapped
    // entry alters the number. The hash can't tell which entry differs; the count at least shows
    // whether one was added or lost.
    std::size_t n = 0;
    const ModelTablePair *pairs = ModelTablePairs(n);
    QString text;
    for (std::size_t i = 0; i < n; ++i)
        text += QStringLiteral("%1=%2;").arg(QLatin1String(pairs[i].code), QLatin1String(pairs[i].modelCode));
    EXPECT_EQ(n, 129u);
    EXPECT_EQ(Fnv1a(text), 1387687745u);

    const SpeciesRecord *a = SpeciesTableA(n);
    // Cleared for each table, otherwise the hash would also cover the entries of the table before.
    text.clear();
    for (std::size_t i = 0; i < n; ++i)
        text += QStringLiteral("%1=%2/%3;").arg(QLatin1String(a[i].code), SpeciesName(a[i].species)).arg(a[i].group);
    EXPECT_EQ(n, 84u);
    EXPECT_EQ(Fnv1a(text), 2279035796u);

    text.clear();
    for (const SpeciesRecordB &r : SpeciesTableB())
        text += QStringLiteral("%1=%2;").arg(r.code, SpeciesName(r.species));
    EXPECT_EQ(SpeciesTableB().size(), 83u);
    EXPECT_EQ(Fnv1a(text), 2583181286u);

    text.clear();
    for (const TargetHsEntry &e : TargetHsTable())
        text += QStringLiteral("%1=%2;").arg(QLatin1String(e.code), QString::fromUtf8(e.name));
    EXPECT_EQ(TargetHsTable().size(), 52u);
    EXPECT_EQ(Fnv1a(text), 2127278369u);
}

TEST(ModelSpecies, CodesMapToModelSpeciesAndGroups)
{
    // ofCode belongs to ModelSpeciesOfCode, ofCodeText to ModelSpeciesOfCodeText. They part on
    // shrubs and on longer codes: KR is ker by the first and bk by the second, SMPX is sm by the
    // first and neni by the second.
    struct Case {
        const char *code;
        D ofCode, ofCodeText;
    };
    const Case cases[] = {
        {"sm", D::sm, D::sm},     {"SM", D::sm, D::sm},     {"S M", D::sm, D::sm},  {"SMPX", D::sm, D::neni},
        {"BOK", D::bo, D::bo},    {"VRC", D::tp, D::tp},    {"SOU", D::neni, D::neni}, {"", D::neni, D::neni},
        {"KR", D::ker, D::bk},    {"PL", D::bk, D::dbz},    {"JAL", D::ker, D::sm}, {"KOS", D::ker, D::bo},
        {"DBM", D::dbz, D::dbz},  {"JX", D::sm, D::sm},     {"CDA", D::sm, D::sm},  {"dg", D::dg, D::dg},
        {"XYZ", D::neni, D::neni}, {"SOL", D::dbz, D::dbz}, {"TS", D::ker, D::bo},  {"AK", D::ak, D::ak},
    };
    for (const Case &c : cases) {
        const QString code = QString::fromLatin1(c.code);
        // Compared as names, so that a failure prints the species and not an enum number.
        EXPECT_EQ(SpeciesName(ModelSpeciesOfCode(code)), SpeciesName(c.ofCode)) << c.code;
        EXPECT_EQ(SpeciesName(ModelSpeciesOfCodeText(code)), SpeciesName(c.ofCodeText)) << c.code;
    }
    EXPECT_EQ(ModelTableSpeciesCode(QStringLiteral("dbm")), QStringLiteral("DB")); // the later pair wins
    EXPECT_EQ(ModelTableSpeciesCode(QStringLiteral("b ok")), QStringLiteral("BOX"));
    EXPECT_EQ(ModelTableSpeciesCode(QStringLiteral("SOU")), QString());

    struct Group {
        const char *code;
        int group;
    };
    // A trailing blank is harmless but a leading one is not: "SM " is group 0, " SM" falls to 4
    // like the empty code.
    const Group groups[] = {{"DB", 3}, {"db", 3}, {"DBM", 4}, {"SOJ", 4}, {"SOU", 4}, {"SM ", 0}, {" SM", 4},
                            {"BO", 1}, {"BK", 2}, {"KR", 4},  {"", 4},    {"smp", 0}};
    for (const Group &g : groups)
        EXPECT_EQ(SpeciesGroupOfCode(QString::fromLatin1(g.code)), g.group) << g.code;

    // The way back from a group is no inverse: DBM has the model species dbz but group 4, and
    // group 4 leads to neni.
    EXPECT_EQ(ModelSpeciesOfSpeciesGroup(0), D::sm);
    EXPECT_EQ(ModelSpeciesOfSpeciesGroup(2), D::bk);
    EXPECT_EQ(ModelSpeciesOfSpeciesGroup(3), D::dbz);
    EXPECT_EQ(ModelSpeciesOfSpeciesGroup(4), D::neni);
    // Two-letter codes come back padded with a blank to three characters, so a comparison with
    // "DB" would fail.
    EXPECT_EQ(ModelSpeciesCode(D::dbz), QStringLiteral("DB "));
    EXPECT_EQ(ModelSpeciesCode(D::ker), QStringLiteral("KR "));
    EXPECT_EQ(ModelSpeciesCode(D::neni), QStringLiteral("XXX"));
}

// The answers are remembered per code: codes that fall on one memo slot
// ("SM " and "AO "), and a memo filled past its size with codes no table
// knows, still answer each its own species, asked in turns and again.
TEST(ModelSpecies, RememberedAnswersStayTheCodesOwn)
{
    struct Case {
        QString code;
        D species;
    };
    const std::vector<Case> known = {{QStringLiteral("SM "), D::sm},  {QStringLiteral("AO "), D::neni},
                                     {QStringLiteral("BK "), D::bk},  {QStringLiteral("sm"), D::sm},
                                     {QStringLiteral("DBM"), D::dbz}, {QStringLiteral("KR"), D::ker},
                                     {QStringLiteral("SMPX"), D::sm}, {QStringLiteral("dg"), D::dg}};
    std::vector<QString> fillers;
    for (int i = 0; i < 1200; ++i) {
        // i / 40 runs from 0 to 29 and i % 40 from 0 to 39, so the 1200 codes are all different.
        const QChar chars[] = {QChar(char16_t(0x0410 + i / 40)), QChar(char16_t(0x0410 + i % 40)), QChar(u'Q')};
        fillers.push_back(QString(chars, 3));
    }
    // From the second round on, the known codes are asked after 1200 others have passed through
    // the memo; asking twice in a row also covers an answer just stored.
    for (int round = 0; round < 3; ++round) {
        for (const Case &c : known)
            for (int twice = 0; twice < 2; ++twice)
                EXPECT_EQ(SpeciesName(ModelSpeciesOfCode(c.code)), SpeciesName(c.species)) << c.code.toStdString();
        for (const QString &code : fillers)
            ASSERT_EQ(ModelSpeciesOfCode(code), D::neni) << round;
    }
}

TEST(ModelSpecies, ManagementSetNamesAndSeries)
{
    // The last digit is dropped: 245 gives 24. The 1245 below is first cut to 245, where plain
    // division by ten would give 124.
    EXPECT_EQ(CodeTensNumber(QStringLiteral("245")), 24);
    EXPECT_EQ(CodeTensNumber(QStringLiteral("1A5")), 1);
    EXPECT_EQ(CodeTensNumber(QString()), 0);
    EXPECT_EQ(CodeTensNumber(QStringLiteral(" 1245 ")), 24); // modulo 1000 first

    EXPECT_EQ(TargetHsName(0), QStringLiteral("cilový HS nevyplněn"));
    // A number without an entry gives an empty text, unlike 0, which has a text of its own.
    EXPECT_EQ(TargetHsName(11), QString());
    EXPECT_EQ(TargetHsName(42), QStringLiteral("Kyselá stanoviště středních poloh, les zvláštního určení"));
    EXPECT_EQ(TargetHsName(44), QStringLiteral("Živná stanoviště středních poloh, les zvláštního určení"));
    EXPECT_EQ(TargetHsName(26),
              QStringLiteral("Oglejená chudá stanoviště nižších a středních poloh, les zvl. urč."));

    // The second character picks the series, so 5U and 3U4 agree. It must be upper case, and a
    // code of one character has no series.
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("5U")), QStringLiteral("LUŽNÍ"));
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("3U4")), QStringLiteral("LUŽNÍ"));
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("5S")), QStringLiteral("ŽIVNÁ"));
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("5s")), QString());
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("5")), QString());
    EXPECT_EQ(SeriesOfComplexCode(QStringLiteral("0R")), QStringLiteral("RAŠELINNÁ"));
}
