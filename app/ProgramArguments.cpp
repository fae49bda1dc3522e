/*
 * Turns the vorem command line into a ProgramArguments value and holds the two texts that --help
 * and --version print. ParseProgramArguments walks the parameters once, filling the result and
 * noting the first fault of each kind; a chain of tests after the walk then decides the action, so
 * a --help typed last still outranks an unknown option typed first. Nothing is printed here: main
 * writes the text or the error and picks the exit code. No state outlives a call, so parsing needs
 * nothing started beforehand.
 */
#include "app/ProgramArguments.h"

#include <utility>

namespace vorem {

// The action stays Start unless a test after the loop changes it, and error is filled only
// together with Action::Error. Fields read before a fault keep their values, so a caller must look
// at action before using the others. An empty list gives a plain Start with the defaults. A plain
// parameter that does not end in .qex, such as a project file, matches no branch and leaves no
// trace in the result; neither does a second script.
ProgramArguments ParseProgramArguments(const QStringList &parameters)
{
    ProgramArguments result;
    // Requests and faults are only noted during the walk; acting on them at once would let an
    // early unknown option hide a later --help.
    bool help = false;
    bool version = false;
    QString unknown;
    QString missing;
    QString invalid;
    for (qsizetype i = 0; i < parameters.size(); ++i) {
        // The reference stays on the option's own element while i moves on to its values, so the
        // messages below can still name the option.
        const QString &parameter = parameters[i];
        if (parameter == QLatin1String("--flat-view")) {
            // The folder and the stand follow.
            if (i + 2 < parameters.size()) {
                // With the three parameters --flat-view plan 1A1, i is 0 and 0 + 2 < 3 holds: plan
                // becomes the folder, 1A1 the stand, and i moves to 2, so the loop's own step ends
                // the walk. Values are taken as they stand, even when they begin with a dash.
                result.flatViewFolder = parameters[i + 1];
                result.flatViewStand = parameters[i + 2];
                i += 2;
            } else {
                // Too few parameters remain, so the walk ends here; going on would read the
                // option's lone value as a parameter of its own.
                missing = parameter;
                break;
            }
        } else if (parameter == QLatin1String("--map")) {
            // The layer script follows.
            if (i + 1 < parameters.size()) {
                // The increment comes first, so the value is read and stepped over in one go. A
                // repeated --map replaces the script named before.
                result.mapScript = parameters[++i];
            } else {
                missing = parameter;
                break;
            }
        } else if (parameter == QLatin1String("--statistics") || parameter == QLatin1String("--sets")) {
            // The folder, or the slot names separated by commas, follow.
            if (i + 1 >= parameters.size()) {
                missing = parameter;
                break;
            }
            // A second --statistics replaces the folder, while a second --sets adds to the names.
            // The list is cut at commas, empty pieces are dropped and outer blanks removed, so "A,
            // B,,C" gives A, B and C.
            if (parameter == QLatin1String("--statistics"))
                result.statisticsFolder = parameters[i + 1];
            else
                for (const QString &set : parameters[i + 1].split(QLatin1Char(','), Qt::SkipEmptyParts))
                    result.statisticsSets << set.trimmed();
            // The value is stepped over only now, because both assignments above read it at i + 1.
            ++i;
        } else if (parameter == QLatin1String("--regulation") || parameter == QLatin1String("--parcels") ||
                   parameter == QLatin1String("--seed-stands") || parameter == QLatin1String("--region") ||
                   parameter == QLatin1String("--species")) {
            // The direct reports' parameters: each takes the value after it.
            if (i + 1 >= parameters.size()) {
                missing = parameter;
                break;
            }
            const QString value = parameters[++i];
            // Stays true for the options that take text. Only toInt clears it, for a value that is
            // no whole number or does not fit an int: "12.5" gives 0 and false.
            bool number = true;
            if (parameter == QLatin1String("--regulation"))
                result.regulationAge = value.toInt(&number);
            else if (parameter == QLatin1String("--parcels"))
                result.parcelTable = value;
            else if (parameter == QLatin1String("--seed-stands"))
                result.seedStands = value.toUpper();
            else if (parameter == QLatin1String("--region"))
                result.seedRegion = value.toInt(&number);
            else
                result.seedSpecies = value;
            // The message is built here because the rejected text is not kept in the result. The
            // walk goes on, so a later --help still counts.
            if (!number && invalid.isEmpty())
                invalid = QStringLiteral("option '%1' needs a whole number, not '%2'").arg(parameter, value);
        } else if (parameter == QLatin1String("--care-plans"))
            result.carePlans = true;
        else if (parameter == QLatin1String("--help") || parameter == QLatin1String("-h"))
            help = true;
        else if (parameter == QLatin1String("--version") || parameter == QLatin1String("-V"))
            version = true;
        else if (parameter == QLatin1String("--classes"))
            result.listClasses = true;
        else if (parameter == QLatin1String("--headless"))
            result.headless = true;
        else if (parameter == QLatin1String("--workbooks"))
            result.statisticsWorkbooks = true;
        else if (parameter.startsWith(QLatin1Char('-')) && parameter.size() > 1) {
            // Later unknown options are passed over, since one message names one option.
            if (unknown.isEmpty())
                unknown = parameter;
        } else if (result.script.isEmpty() && parameter.endsWith(QLatin1String(".qex"), Qt::CaseInsensitive))
            result.script = parameter;
    }
    // The order of these tests is the order of precedence: help, version, unknown option, missing
    // value, bad number, then the rules between options. "--foo --region x" therefore complains
    // about --foo. The rules between options come last because they look at values that mean
    // something only once the reading went well.
    if (help)
        result.action = ProgramArguments::Action::Help;
    else if (version)
        result.action = ProgramArguments::Action::Version;
    else if (!unknown.isEmpty()) {
        result.action = ProgramArguments::Action::Error;
        result.error = QStringLiteral("unknown option '%1'").arg(unknown);
    } else if (!missing.isEmpty()) {
        result.action = ProgramArguments::Action::Error;
        // The last text serves --regulation, --parcels, --seed-stands, --region and --species,
        // which share one branch in the loop. A new option needs a case here only when "a value"
        // says too little.
        result.error = missing == QLatin1String("--flat-view")
                           ? QStringLiteral("option '%1' needs a folder and a stand").arg(missing)
                       : missing == QLatin1String("--map")
                           ? QStringLiteral("option '%1' needs a layer script").arg(missing)
                       : missing == QLatin1String("--sets")
                           ? QStringLiteral("option '%1' needs the names of the statistics").arg(missing)
                       : missing == QLatin1String("--statistics")
                           ? QStringLiteral("option '%1' needs a folder").arg(missing)
                           : QStringLiteral("option '%1' needs a value").arg(missing);
    } else if (!invalid.isEmpty()) {
        result.action = ProgramArguments::Action::Error;
        result.error = invalid;
    } else if (!result.seedStands.isEmpty() && result.seedStands != QLatin1String("AB") &&
               result.seedStands != QLatin1String("C")) {
        result.action = ProgramArguments::Action::Error;
        // The value was put into upper case on reading, so "ab" and "c" pass. main relies on this
        // test, since it only asks whether the value is AB and takes the other one as C.
        result.error = QStringLiteral("option '--seed-stands' needs AB or C");
    } else if (!result.statisticsSets.isEmpty() && result.statisticsFolder.isEmpty()) {
        result.action = ProgramArguments::Action::Error;
        result.error = QStringLiteral("option '--sets' needs '--statistics FOLDER'");
    } else if (result.statisticsWorkbooks && result.statisticsFolder.isEmpty()) {
        result.action = ProgramArguments::Action::Error;
        result.error = QStringLiteral("option '--workbooks' needs '--statistics FOLDER'");
    } else if (result.statisticsFolder.isEmpty()) {
        // The direct reports read the plan the statistics open.
        const std::pair<bool, const char *> direct[] = {
            {result.regulationAge.has_value(), "--regulation"}, {!result.parcelTable.isEmpty(), "--parcels"},
            {result.carePlans, "--care-plans"},                 {!result.seedStands.isEmpty(), "--seed-stands"},
            {result.seedRegion != 0, "--region"},               {!result.seedSpecies.isEmpty(), "--species"}};
        // The first given entry in table order is named, so "--species X --parcels F" names
        // --parcels. A region of 0 counts as not given, while an age of 0 counts as given, because
        // regulationAge is an optional.
        for (const auto &[given, option] : direct)
            if (given) {
                result.action = ProgramArguments::Action::Error;
                result.error = QStringLiteral("option '%1' needs '--statistics FOLDER'").arg(QLatin1String(option));
                break;
            }
    }
    return result;
}

// Nothing ties this text to the parser: an option added to ParseProgramArguments has to be written
// in here by hand, both in the usage lines at the top and in the list of options.
QString UsageText()
{
    // The pieces are joined into one literal at compile time. main prints it as it is, so the line
    // ends, the last one included, belong to the text, and a doubled backslash prints as one.
    return QStringLiteral(
        "Usage: vorem [--headless] [--map LAYERSCRIPT] [SCRIPT.qex] [PROJECT.ZPR]\n"
        "       vorem --classes\n"
        "       vorem --flat-view FOLDER STAND\n"
        "       vorem --statistics FOLDER [--sets NAME,...] [--workbooks]\n"
        "             [--regulation AGE [--parcels FILE]] [--care-plans]\n"
        "             [--seed-stands AB|C [--region N] [--species CODE]]\n"
        "\n"
        "VOREM, forest management planning.\n"
        "\n"
        "Without parameters the desktop starts: the start-up (settings, start\n"
        "scripts, plug-ins) runs and the main window opens. Without a display, or\n"
        "with --headless, the start-up runs off screen, its protocol lines are\n"
        "printed and the program ends. Given a project file (a name ending in\n"
        ".ZPR), the desktop opens that project and its map.\n"
        "Given a script file (a name ending in .qex), the script runs against a\n"
        "fresh world: its protocol lines go to standard output, its errors to\n"
        "standard error as file:line: ERROR n: text, and the exit code is 0 when\n"
        "it ran to its end without an error, 1 otherwise. A script whose first\n"
        "line begins with PROGRAM is compiled as a whole and then run.\n"
        "\n"
        "Options:\n"
        "  --classes        list the class registry (name, number, ancestor,\n"
        "                   number of published properties) and stop\n"
        "  --flat-view FOLDER STAND\n"
        "                   open the plan of FOLDER, put it on the stand STAND\n"
        "                   (for example 1A1), print every column of its flat\n"
        "                   view with kind and value, then the default query\n"
        "                   columns, and stop\n"
        "  --headless       start without windows (the default without a display)\n"
        "  --map LAYERSCRIPT\n"
        "                   open the map project of the layer script (lines\n"
        "                   KEYWORD=SOURCE such as LIN=MAPA\\LINIE.BLK) in a map\n"
        "                   window; without a display it is drawn to a PNG\n"
        "                   beside the script\n"
        "  --statistics FOLDER\n"
        "                   run the statistics of the plan of FOLDER over all its\n"
        "                   compartments, write their tables into FOLDER's\n"
        "                   \"vypocty\", print the files written and stop (exit\n"
        "                   code 1 after an error)\n"
        "  --sets NAME,...  with --statistics: only these statistics (the unit's\n"
        "                   slot names, for example PlochyVEK_STMN)\n"
        "  --workbooks      with --statistics: after the tables, fill the summary\n"
        "                   workbooks of those statistics from the templates in\n"
        "                   \"sablony\" beside the program and save them as .xlsx\n"
        "                   into FOLDER's \"vypocty\"\n"
        "  --regulation AGE with --statistics: then write the government-regulation\n"
        "                   lists (Zachov_HS, MZD_Tarvonix1 to 4, MZD_TarvonixVse),\n"
        "                   AGE years added to every storey's age\n"
        "  --parcels FILE   with --regulation: the dBASE table of land parcels\n"
        "                   (ODDELENI, DILEC, POROST, SKUPINA, PARCIS, PARPOD)\n"
        "  --care-plans     with --statistics: then write the four care plans\n"
        "                   (PlanPece, PlanPeceVyhl, PlanPeceVyh11)\n"
        "  --seed-stands AB|C\n"
        "                   with --statistics: then list the recognised seed\n"
        "                   stands (AB: classes A and B and selected stands; C:\n"
        "                   class C) and write their nine forms\n"
        "  --region N       with --seed-stands: only the rows of region N\n"
        "  --species CODE   with --seed-stands: only the rows of that species\n"
        "  -h, --help       print this text and stop\n"
        "  -V, --version    print the version and stop\n");
}

// VOREM_VERSION has to be a string literal, because it is joined with its neighbours at compile
// time; a bare number would not compile.
QString VersionText()
{
    return QStringLiteral("vorem " VOREM_VERSION "\n");
}

} // namespace vorem
