#pragma once

// The walk that writes up to five free properties from a table into the
// stand groups of the forest map model, or compares them. A row addresses
// a stand group, a stand or a sub-compartment by its plan designation;
// the values go to the addressed stand groups, or to every stand group
// below an addressed stand or sub-compartment.

#include <QString>

#include <array>
#include <functional>

namespace bde {
class Table;
}

namespace pluvo {

class Tgis_ForestModel;

struct ForestSyncSettings {
    QString lhc;      // optional: the model's first LHC otherwise
    QString oddeleni; // required
    QString dilec;    // required
    QString porost;
    QString skupina; // used only with the stand column
    struct Pair {
        QString property;
        QString column;
    };
    std::array<Pair, 5> values;
    bool compareOnly = false; // "Jen kontrolovat "
    // "Vynechat PSK nad hodnotu": stand groups numbered above the value
    // are left out at the stand-group level.
    bool skipAbove = false;
    int skipAboveValue = 100;
    bool protocol = false;
    QString tableText;
};

struct ForestSyncCheck {
    bool ok = true;
    QString message;
};

struct ForestSyncResult {
    // A message shown instead of a run ("Model LHC žádné LHC neobsahuje!!!").
    QString stopMessage;
    int missing = 0;
    int notSolved = 0;
    // Rows left alone: a blank or unreadable address, or an address another
    // row gives too.
    int rowsLeftAlone = 0;
    QString errorLabel;
};

class ForestTableSync {
public:
    using LineSink = std::function<void(const QString &)>;

    // The table open, the compartment and sub-compartment columns chosen,
    // and every chosen address column present in the table.
    static ForestSyncCheck Check(const bde::Table *table, const ForestSyncSettings &settings);
    static ForestSyncResult Run(bde::Table &table, Tgis_ForestModel &model,
                                const ForestSyncSettings &settings, const LineSink &sink);
    // The number at the start of a stand-group designation: leading
    // non-digits skipped, 0 without digits.
    static int LeadingNumber(const QString &text);
};

} // namespace pluvo
