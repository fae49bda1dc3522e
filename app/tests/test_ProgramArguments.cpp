/*
 * Checks how a list of command-line parameters becomes a ProgramArguments, without starting the
 * program. The first test walks a table of parameter lists and compares action, script, class
 * listing and error text for each row. The next three cover options that take values, and the last
 * looks at the usage and version texts. Each test parses its own lists, so the tests share no
 * state and can run in any order.
 */
#include "app/ProgramArguments.h"

#include <gtest/gtest.h>

using vorem::ParseProgramArguments;
using vorem::ProgramArguments;
using Action = ProgramArguments::Action;

namespace {

// One row of the table: the parameters and the four results expected from them. A field left as {}
// is still compared, so it demands an empty result.
struct Case {
    const char *name;
    // The parameters alone, without the program's own name in front.
    QStringList parameters;
    Action action;
    // Expected whatever the action is: the script is still recorded when help is asked for or an
    // option is refused.
    QString script;
    bool classes;
    QString error;
};

} // namespace

// What the program is asked to do, for the parameters a user types: help
// and version answer whatever else is given, an unknown option stops with
// its name, and the first script file is the one run.
TEST(ProgramArguments, ActionScriptAndErrorForEachCommandLine)
{
    // The rows fix the order in which the outcomes win: help, then version, then an unknown
    // option. {"a.qex", "--bogus", "--help"} gives Help with the script "a.qex" and an empty
    // error. Values belong to their option: after "--flat-view", both "a.qex" and "1A1" are taken,
    // so no script remains. The error texts are compared whole, so a changed wording must be
    // changed here too.
    const Case cases[] = {
        {"nothing", {}, Action::Start, {}, false, {}},
        {"help", {"--help"}, Action::Help, {}, false, {}},
        {"short help", {"-h"}, Action::Help, {}, false, {}},
        {"help wins over a script and an unknown option",
         {"a.qex", "--bogus", "--help"},
         Action::Help,
         "a.qex",
         false,
         {}},
        {"version", {"--version"}, Action::Version, {}, false, {}},
        {"short version", {"-V"}, Action::Version, {}, false, {}},
        {"help wins over version", {"--version", "--help"}, Action::Help, {}, false, {}},
        {"version wins over an unknown option", {"--bogus", "--version"}, Action::Version, {}, false, {}},
        {"classes", {"--classes"}, Action::Start, {}, true, {}},
        {"script in any case", {"--headless", "Porosty.QEX"}, Action::Start, "Porosty.QEX", false, {}},
        {"first script only", {"a.qex", "b.qex"}, Action::Start, "a.qex", false, {}},
        {"other parameters pass", {"data.txt", "a.qex"}, Action::Start, "a.qex", false, {}},
        {"unknown option", {"--helpp", "a.qex"}, Action::Error, "a.qex", false, "unknown option '--helpp'"},
        {"first unknown option named", {"-x", "--y"}, Action::Error, {}, false, "unknown option '-x'"},
        {"a lone dash is no option", {"-"}, Action::Start, {}, false, {}},
        {"flat view without its stand", {"--flat-view", "vzor/LHP"}, Action::Error, {}, false,
         "option '--flat-view' needs a folder and a stand"},
        {"flat view's folder is not a script", {"--flat-view", "a.qex", "1A1"}, Action::Start, {}, false, {}},
        {"statistics without a folder", {"--statistics"}, Action::Error, {}, false,
         "option '--statistics' needs a folder"},
        {"sets without their names", {"--statistics", "vzor/LHP", "--sets"}, Action::Error, {}, false,
         "option '--sets' needs the names of the statistics"},
        {"sets without statistics", {"--sets", "PlochyVEK_STMN"}, Action::Error, {}, false,
         "option '--sets' needs '--statistics FOLDER'"},
        {"workbooks without statistics", {"--workbooks"}, Action::Error, {}, false,
         "option '--workbooks' needs '--statistics FOLDER'"},
        {"care plans without statistics", {"--care-plans"}, Action::Error, {}, false,
         "option '--care-plans' needs '--statistics FOLDER'"},
        {"region without statistics", {"--region", "7"}, Action::Error, {}, false,
         "option '--region' needs '--statistics FOLDER'"},
        {"regulation without its age", {"--statistics", "x", "--regulation"}, Action::Error, {}, false,
         "option '--regulation' needs a value"},
        {"regulation age no number", {"--statistics", "x", "--regulation", "deset"}, Action::Error, {}, false,
         "option '--regulation' needs a whole number, not 'deset'"},
        {"seed stands of no mode", {"--statistics", "x", "--seed-stands", "B"}, Action::Error, {}, false,
         "option '--seed-stands' needs AB or C"},
    };
    for (const Case &c : cases) {
        const ProgramArguments a = ParseProgramArguments(c.parameters);
        // EXPECT lets the loop go on after a mismatch, and the row's name tells which command line
        // failed.
        EXPECT_EQ(a.action, c.action) << c.name;
        EXPECT_EQ(a.script, c.script) << c.name;
        EXPECT_EQ(a.listClasses, c.classes) << c.name;
        EXPECT_EQ(a.error, c.error) << c.name;
    }
}

TEST(ProgramArguments, FlatViewTakesTheFolderAndTheStand)
{
    const ProgramArguments a = ParseProgramArguments({"--headless", "--flat-view", "vzor/LHP", "1A1"});
    EXPECT_EQ(a.action, Action::Start);
    EXPECT_EQ(a.flatViewFolder, QStringLiteral("vzor/LHP"));
    EXPECT_EQ(a.flatViewStand, QStringLiteral("1A1"));
    EXPECT_TRUE(a.headless);
}

TEST(ProgramArguments, StatisticsTakeTheFolderAndTheSets)
{
    // The rows show how the set names are gathered. "PlochyVEK_STMN, KubikySousiMN" is split at
    // the comma and loses the space; "A" followed by a second "--sets" with "B,,C" gives A, B, C,
    // so repeats append and an empty name is dropped. "--sets" and "--workbooks" may come before
    // "--statistics", so whether the folder is missing can be judged only after the whole list is
    // read.
    const struct {
        QStringList parameters;
        QString folder;
        QStringList sets;
        bool workbooks;
    } cases[] = {
        {{"--statistics", "vzor/LHP"}, "vzor/LHP", {}, false},
        {{"--sets", "PlochyVEK_STMN, KubikySousiMN", "--statistics", "a.qex"}, "a.qex",
         {"PlochyVEK_STMN", "KubikySousiMN"}, false},
        {{"--statistics", "x", "--sets", "A", "--sets", "B,,C"}, "x", {"A", "B", "C"}, false},
        {{"--workbooks", "--statistics", "vzor/LHP", "--sets", "PlochyVEK_STMN"}, "vzor/LHP", {"PlochyVEK_STMN"}, true},
    };
    for (const auto &c : cases) {
        const ProgramArguments a = ParseProgramArguments(c.parameters);
        EXPECT_EQ(a.action, Action::Start) << a.error.toStdString();
        EXPECT_EQ(a.statisticsFolder, c.folder);
        EXPECT_EQ(a.statisticsSets, c.sets);
        EXPECT_EQ(a.statisticsWorkbooks, c.workbooks);
        // The row with the folder "a.qex" gives this check its weight, since that name would
        // otherwise count as a script.
        EXPECT_TRUE(a.script.isEmpty()) << "the folder is no script";
    }
}

TEST(ProgramArguments, DirectReportsTakeTheirParameters)
{
    const ProgramArguments a = ParseProgramArguments({"--statistics", "vzor/LHP", "--regulation", "10", "--parcels",
                                                      "P0333.dbf", "--care-plans", "--seed-stands", "ab", "--region",
                                                      "7", "--species", "SM"});
    EXPECT_EQ(a.action, Action::Start) << a.error.toStdString();
    EXPECT_EQ(a.regulationAge, 10);
    EXPECT_EQ(a.parcelTable, QStringLiteral("P0333.dbf"));
    EXPECT_TRUE(a.carePlans);
    // Given as "ab" and stored in capitals.
    EXPECT_EQ(a.seedStands, QStringLiteral("AB"));
    EXPECT_EQ(a.seedRegion, 7);
    EXPECT_EQ(a.seedSpecies, QStringLiteral("SM"));
    // The same folder without the report options: an age not given must stay distinguishable from
    // any number, zero included.
    const ProgramArguments none = ParseProgramArguments({"--statistics", "vzor/LHP"});
    EXPECT_FALSE(none.regulationAge.has_value());
    EXPECT_FALSE(none.carePlans);
    EXPECT_TRUE(none.seedStands.isEmpty());
}

TEST(ProgramArguments, UsageNamesEveryOptionAndVersionNamesTheProgram)
{
    const QString usage = vorem::UsageText();
    // A hand-kept list: a new option is checked only once it is added here. The match is a plain
    // substring search, so a mention anywhere in the text is enough.
    for (const char *option : {"--classes", "--flat-view", "--statistics", "--sets", "--workbooks", "--regulation", "--parcels", "--care-plans", "--seed-stands", "--region", "--species", "--headless", "--help", "--version", ".qex"})
        EXPECT_TRUE(usage.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(vorem::VersionText().startsWith(QLatin1String("vorem ")));
    // The text brings its own line end, so printing it needs no further one.
    EXPECT_TRUE(vorem::VersionText().endsWith(QLatin1Char('\n')));
}
