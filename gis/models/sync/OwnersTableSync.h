#pragma once

// The walk that fills the owners list from a dBASE or Paradox table: each
// row names an owner by number and gives its kind, code, names, address
// and comment. Owners the list lacks are created when asked, otherwise
// listed; owners no row named are listed too. Nothing is deleted.

#include <QString>

#include <functional>

namespace bde {
class Table;
}

namespace pluvo {

class Tgis_Majitele;

struct OwnersSyncSettings {
    // Column names; empty means not used. The number column is required.
    QString cislo;
    QString majDruh;
    QString majKod;
    QString jmeno;
    QString prijmeni;
    QString adresa;
    QString comment;
    bool fixMaj = true;         // every handled owner's FixMaj
    bool createMissing = false; // create owners the list lacks
    bool protocol = false;
    // The engine's transliteration of the name, address and comment
    // columns (the program option BDETransLiterate).
    bool transliterate = true;
    QString tableText; // the table-file field, for the opening line
};

struct OwnersSyncCheck {
    bool ok = true;
    QString message;
};

struct OwnersSyncResult {
    int missing = 0;
    int created = 0;
    // Rows left alone: a blank number, or a number another row gives too.
    int rowsLeftAlone = 0;
    QString errorLabel;
};

class OwnersTableSync {
public:
    using LineSink = std::function<void(const QString &)>;

    // The table open, the number column chosen and present in the table.
    static OwnersSyncCheck Check(const bde::Table *table, const OwnersSyncSettings &settings);
    static OwnersSyncResult Run(bde::Table &table, Tgis_Majitele &owners, const OwnersSyncSettings &settings,
                                const LineSink &sink);
};

} // namespace pluvo
