#pragma once

// The command line of the vorem program: what it was asked to do, read
// before anything starts, so that --help and --version answer at once
// without starting the platform.

#include <QString>
#include <QStringList>

#include <optional>

namespace vorem {

struct ProgramArguments {
    enum class Action {
        Start,   // start the platform (and run the script, when one is given)
        Help,    // print the usage and stop
        Version, // print the version and stop
        Error,   // a parameter was not understood: say so and stop
    };
    Action action = Action::Start;
    bool listClasses = false; // --classes
    bool headless = false;    // --headless: the desktop starts off screen
    QString script;           // the first parameter ending in ".qex"
    QString flatViewFolder;   // --flat-view FOLDER STAND: the plan's source folder
    QString flatViewStand;    // ... and the stand's designation
    QString mapScript;        // --map LAYERSCRIPT: the map project of a layer script
    QString statisticsFolder; // --statistics FOLDER: the plan's source folder
    QStringList statisticsSets; // --sets A,B: the statistic slots (all when none)
    bool statisticsWorkbooks = false; // --workbooks: their summary workbooks too
    // The reports that read the plan data themselves, after the statistics:
    std::optional<int> regulationAge; // --regulation AGE: the government-regulation lists
    QString parcelTable;              // --parcels FILE: their parcel table
    bool carePlans = false;           // --care-plans: the four care plans
    QString seedStands;               // --seed-stands AB|C: the seed-stand forms
    int seedRegion = 0;               // --region N: their rows of that region
    QString seedSpecies;              // --species CODE: their rows of that species
    QString error;            // for Action::Error: the message, without program name
};

// Reads the parameters (without the program's name). --help and -h win
// over everything else, then --version and -V; an unknown option (a
// parameter beginning with "-" that is none of the known ones) is an
// error; other parameters are taken as the shell takes its start
// parameters: the first one ending in ".qex" names the script.
ProgramArguments ParseProgramArguments(const QStringList &parameters);

// The text --help prints.
QString UsageText();

// The text --version prints: the program's name and version.
QString VersionText();

} // namespace vorem
