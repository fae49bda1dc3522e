/*
 * Checks the lookup of species codes and the proposed tending percentage against tables of inputs
 * and expected results. Both tests keep a scripted host alive while they run, and the first reads
 * the calls recorded there to see which codes raise the error message. After its table, that test
 * goes through every position in the species table to its code and back, so lookup and table are
 * held to each other.
 */
#include "forest/mensuration/TabulkaDrevin.h"

#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

using namespace pluvo::forest;

namespace {

// Counts only calls that match in both kind and text, so another message from the host would not
// be mistaken for the species error.
int messages(const port::ScriptedHost &host)
{
    int n = 0;
    for (const auto &call : host.calls)
        n += call.kind == QLatin1String("message") && call.text == QStringLiteral("Chybné zadání dřeviny");
    return n;
}

} // namespace

TEST(SpeciesTable, CodesPositionsAndGroups)
{
    port::ScriptedHost host;
    struct Case {
        const char *code;
        int position, group, messages;
    };
    // An unknown code gives position 83 and group 14. Only texts shorter than two characters also
    // raise the message: "s" does, "s " does not. One trailing blank is accepted ("HB "), but a
    // second one, a leading blank or a tab makes the code unknown.
    const Case cases[] = {
        {"sm", 1, 0, 0},   {"SOU", 82, 0, 0},   {"DG", 14, 12, 0},   {"kos", 22, 13, 0}, {"HB ", 38, 10, 0},
        {"AK", 50, 11, 0}, {"XYZ", 83, 14, 0},  {"s", 83, 14, 1},    {"", 83, 14, 1},    {"SMXX", 83, 14, 0},
        {"Sm ", 1, 0, 0},  {"jD", 8, 3, 0},     {"SM  ", 83, 14, 0}, {"s ", 83, 14, 0},  {" SM", 83, 14, 0},
        {"šm", 83, 14, 0}, {"SM\t", 83, 14, 0},
    };
    for (const Case &c : cases) {
        // Without this the calls of earlier cases would be counted again.
        host.clear();
        EXPECT_EQ(PoradiDreviny(QString::fromUtf8(c.code)), c.position) << c.code;
        EXPECT_EQ(SkupinaDreviny(QString::fromUtf8(c.code)), c.group) << c.code;
        // The position and the group lookup each raise the message once, hence twice the count of
        // the case.
        EXPECT_EQ(messages(host), 2 * c.messages) << c.code;
    }
    // Every position answers its own code, and every code is three long.
    for (int i = 1; i <= kSpeciesTableSize; ++i) {
        EXPECT_EQ(KodDrevinyNaPozici(i).size(), 3);
        EXPECT_EQ(PoradiDreviny(KodDrevinyNaPozici(i)), i);
    }
    QString code = QStringLiteral("bo");
    UpravZkratkuDreviny(code);
    EXPECT_EQ(code, QStringLiteral("BO "));
    EXPECT_EQ(VelkaPismenaAZ(QStringLiteral("db_qb98č")), QStringLiteral("DB_QB98č"));
}

TEST(SpeciesTable, ProposedTendingPercentage)
{
    port::ScriptedHost host;
    struct Case {
        const char *code;
        int zakm, vek, zast, bonA;
        char lt;
        bool keep;
        int expected;
    };
    // The percentage is rounded before it is doubled: 10.5 becomes 10 and then 20, where doubling
    // first would give 21. With keep set, DB at zast 20 gives 13 instead of 26, while at zast 25
    // it gives 26 again.
    const Case cases[] = {
        {"SM", 10, 25, 100, 24, 'K', false, 36}, // (47*5 + 24*5)/10 = 35.5 -> 36
        {"SM", 10, 15, 100, 24, 'K', false, 47}, // first decade alone
        {"SM", 10, 100, 100, 24, 'K', false, 6}, // ninth decade alone
        {"SM", 10, 130, 100, 24, 'K', false, 6},
        {"SM", 12, 25, 100, 24, 'K', false, 36}, // stocking above 10 counts as 10
        {"SM", 6, 25, 10, 24, 'K', true, 0},     // no percentage: the share rule does not apply
        {"SM", 10, 25, 100, 23, 'K', false, 7},  // category 1: (0*5 + 14*5)/10
        {"SM", 10, 25, 100, 0, 'S', false, 36},  // category 2 from the forest type
        {"SM", 10, 25, 100, 0, 's', false, 7},   // a small letter is category 1
        {"SM", 10, 25, 100, 0, ' ', false, 7},
        {"KOS", 10, 40, 100, 0, 'K', false, 99},
        {"XYZ", 10, 40, 10, 0, 'K', false, 99},
        {"JX", 10, 40, 10, 0, 'K', true, 33},
        {"BR", 10, 25, 20, 0, 'K', false, 20}, // category 4: 10.5 -> 10, doubled
        {"DB", 10, 30, 20, 0, 'K', false, 26},
        {"DB", 10, 30, 20, 0, 'K', true, 13},
        {"DB", 10, 30, 25, 0, 'K', true, 26},
        {"BR", 10, 30, 25, 0, 'K', false, 21},
    };
    for (const Case &c : cases) {
        const int got = SpoctiN_ProcentoTV(QString::fromUtf8(c.code), c.zakm, c.vek, c.zast, c.bonA,
                                           QLatin1Char(c.lt), c.keep);
        EXPECT_EQ(got, c.expected) << c.code << " zakm " << c.zakm << " vek " << c.vek << " zast " << c.zast;
    }
}
