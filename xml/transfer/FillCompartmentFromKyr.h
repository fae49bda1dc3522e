#pragma once

// Filling one loaded plan compartment with the values of the forest map
// that the transfer options choose, and rebuilding the category and
// special-status tables of a generation-98 store from the map.

#include "forest/unit/NacteniZKyru.h"

#include <QString>

#include <functional>

namespace bde {
class Table;
}
namespace sql {
class SqliteConnection;
}

namespace pluvo {

class ForestModelLookup;
class TOddeleni;
class Tgis_ForestModel;
class TOznaceniPorSkupinyHlaskaChybyMN;

// Where the fill writes: the protocol memo (one line per call) and the
// one-line progress field (its text replaced and repainted at once). Either
// may be empty, and then nothing is shown. Neither may process pending
// window messages: the fill holds plan and map elements across them.
struct KyrFillOutput {
    std::function<void(const QString &)> memo;
    std::function<void(const QString &)> info;

    void line(const QString &text) const
    {
        if (memo)
            memo(text);
    }
    void progress(const QString &text) const
    {
        if (info)
            info(text);
    }
};

// What one run of the transfer reads beyond the plan: the chosen options,
// the organisation level chosen beside them (1 management, 2 district,
// 3 forest section; taken from the options dialog, which refuses a text
// without a leading digit before the run starts), and the forest map.
struct KyrFillSettings {
    TPozadovaneNacteniZKyru1 options;
    int orgUroven = 2;
    // The map compartments indexed once for the run; without one, the
    // compartment is matched against `forestModel` (nullptr: the object
    // model's "DATA"/"LHC"), indexed for this call.
    const ForestModelLookup *lookup = nullptr;
    Tgis_ForestModel *forestModel = nullptr;
};

class TFSPPolNactKYR;

// The settings of a run from the program-wide options and the closed
// options form: its organisation level and the two property names as
// the form shows them.
KyrFillSettings KyrFillSettingsFromForm(const TFSPPolNactKYR &form, const ForestModelLookup *lookup);

// Puts the chosen map values into the compartment in place. Plan rows that
// the map does not hold become rows of `errors` (code 1), notes longer than
// the stores keep are reported there too (code 2); the walk goes on.
void FillCompartmentFromKyr(TOddeleni &oddeleni, TOznaceniPorSkupinyHlaskaChybyMN &errors,
                            const KyrFillOutput &out, const KyrFillSettings &settings);

// Rebuilds PorKtg (forest categories, map property KATS) or PorZvl (special
// statuses, ZVL_STATUT) from the map: a code list shared by all stand groups
// of a map compartment is written once for the compartment, else once per
// sub-compartment whose groups share it, else per stand. With `emptyFirst`
// the table is emptied first; when that fails, the memo says so and nothing
// is written (false). False too when a row cannot be written.
bool FillPorKtgFromForestModel(bde::Table &table, bool emptyFirst, const KyrFillOutput &out,
                               Tgis_ForestModel *forestModel = nullptr);
bool FillPorZvlFromForestModel(bde::Table &table, bool emptyFirst, const KyrFillOutput &out,
                               Tgis_ForestModel *forestModel = nullptr);

// The same rows into PorKtg or PorZvl of an SQLite store's plan-level
// database (PHS.s3db): emptied and filled in one transaction, so that a
// failure (said in the memo, answered false) leaves the table as it was.
bool FillPorKtgIntoLite(sql::SqliteConnection &plan, const KyrFillOutput &out,
                        Tgis_ForestModel *forestModel = nullptr);
bool FillPorZvlIntoLite(sql::SqliteConnection &plan, const KyrFillOutput &out,
                        Tgis_ForestModel *forestModel = nullptr);

} // namespace pluvo
