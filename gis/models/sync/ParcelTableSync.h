#pragma once

// The walk that carries a cadastral table (dBASE or Paradox) into the
// parcel model: each row addresses a parcel by cadastral area, number and
// subdivision, and within it optionally parts by their land-register
// numbers and part number; the row's values are written to what it
// addresses or, compare-only, every difference becomes a protocol line.
// After the walk the parcels and parts no row addressed are listed.
//
// The form gathers the column choices and switches into ParcelSyncSettings;
// the walk itself needs no window, so it runs the same from a test.

#include <QString>

#include <array>
#include <functional>

namespace bde {
class Table;
}

namespace pluvo {

class TEntity;
class Tgis_Katastr;
class Tgis_Majitele;
class Tgis_ParcelModel;

// Column names chosen for the run; an empty name means the column is not
// used.
struct ParcelSyncColumns {
    QString katastr;   // KU_KOD
    QString parcis;    // PARCIS
    QString parpod;    // PARPOD
    QString druh;      // PAR_SKU_KN
    QString puvodniKu; // KATUZE_KOD_PUV
    QString pkcis;     // PKCIS
    QString pkpod;     // PKPOD
    QString pkDil;     // PK_DIL
    QString vymera;
    QString lvc;
    QString lv;
    QString katparKod;
    QString kultura;
    QString pupfl;
    QString vlastnik;
    QString aid; // the aID mode's key
    // Free properties: the property name and the column carrying its text.
    struct FreeProperty {
        QString property;
        QString column;
    };
    std::array<FreeProperty, 3> free;
};

// What one row addresses: a parcel (and its parts), a cadastral area
// ("Katastry") or a parcel group ("Skupiny Parcel-Vlastnik"). In the area
// mode the parcel-number column carries the area's name, the subdivision
// column its new number, the land-register pair its ORP number and ORP
// name and the former-area column its note. In the group mode the
// parcel-number column carries the group number and the kind column the
// group's owner number. In the aID mode ("Podle aID:") a row addresses
// every part carrying its aID; the address columns are then values that
// may move the part to another parcel.
enum class ParcelSyncMode { Parcels, Areas, Groups, ById };

struct ParcelSyncSettings {
    ParcelSyncMode mode = ParcelSyncMode::Parcels;
    ParcelSyncColumns columns;
    bool protocol = false;
    bool compareOnly = false;
    // Leave out the lines on rows whose parcel or part the model lacks.
    bool skipMissingInModel = false;
    bool partsWithZeroPk = true; // "Plnit i části s PKCIS=0"
    bool sumPartAreas = true;    // "U řešených parcel sčítat výměry částí"
    bool pupflToParts = false;   // "PUPFLc"
    bool logicalAsText = true;   // "Logické položky jako text (ANO, NE)"
    // The parts addressed go into this layer, emptied first ("Zasažené
    // parcely do vrstvy výběru"); none: no selection.
    TEntity *selectionLayer = nullptr;
    // Only the rows of this area; none for every area (and in the aID mode).
    Tgis_Katastr *oneArea = nullptr;
    QString oneAreaText; // the chosen item's text, for the opening line
    QString tableText;   // the table-file field, for the opening line
};

// Which control a failed check points at.
enum class ParcelSyncControl { None, Table, OneArea, Katastr, Parcis, Parpod, Pk, Aid, Column };

struct ParcelSyncCheck {
    bool ok = true;
    QString message;
    ParcelSyncControl focus = ParcelSyncControl::None;
    QString column; // the missing column with ParcelSyncControl::Column
};

struct ParcelSyncResult {
    int missingParcels = 0;
    int missingParts = 0;
    // Rows left alone: blank or unreadable address cells, an address two
    // rows give, an area number two areas would share.
    int rowsLeftAlone = 0;
    // Free-property values a part could not hold.
    int valuesNotStored = 0;
    QString errorLabel; // the last text of the form's error label
};

class ParcelTableSync {
public:
    using LineSink = std::function<void(const QString &)>;

    // The table must be open, the address columns chosen, and every chosen
    // address column present in the table: a column the table lacks would
    // otherwise end the walk half way.
    static ParcelSyncCheck Check(const bde::Table *table, const ParcelSyncSettings &settings);

    // Walks the table from its first row. `owners` receives owners created
    // by number for the owner column (none: the column is not written).
    // The model's FullTest is on for the run. Protocol lines go to `sink`.
    static ParcelSyncResult Run(bde::Table &table, Tgis_ParcelModel &model, Tgis_Majitele *owners,
                                const ParcelSyncSettings &settings, const LineSink &sink);
};

} // namespace pluvo
