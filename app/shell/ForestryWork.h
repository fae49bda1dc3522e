#pragma once

#include "forest/model/levels/e_HierarchieMnoziny.h"

// The forestry work behind the main window's button row: the overlays of
// the stand map with other map layers listed in the listing field, the
// plan's nature-protection code tables filled from an overlay, and the
// error list of a transfer written into its table and shown in a window.
// The overlays themselves are built by the installation's scripts, which
// leave their pieces in the object model's collections "OVERLAY" and
// "OVERLAYPAR"; this code only reads them.

#include <QString>
#include <QStringList>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QWidget;

namespace pluvo {
class TEntity;
class TLesniCelek;
class TOverlayGeometryElement;
struct TPozadovaneNacteniZKyru1;
} // namespace pluvo

namespace vorem::shell {

// The controls of the main window the work writes to, and the way it runs
// a script (the main window's ScriptExec).
struct ForestryPanel {
    QPlainTextEdit *memo = nullptr;
    QLineEdit *edit = nullptr;
    QProgressBar *gauge = nullptr;
    std::function<void(const QString &)> runScript;
};

// The kinds of nature protection the choice form offers, in the order of
// its radio buttons; None when no button was selected.
enum class ProtectionKind : int {
    EVL = 0,
    PO = 1,
    CHKO = 2,
    USESNazev = 3,
    USESKOD_UPK = 4,
    USESKOD_UPKdoZvlSt = 5,
    Zchu = 6,
    None = 7,
};

// The start script of a kind's overlay (empty for None).
QString ProtectionStartScript(ProtectionKind kind);

// Which overlays a transfer runs before it moves the data, decided by the
// options: the felling overlay (full transfer only), the forest types and
// the parcels. The forest-type overlay also serves the further forest types
// of the stand group's note and the parcel overlay the forest managers by
// the first table, which read them.
struct TransferOverlays {
    bool felling = false;
    bool forestType = false;
    bool parcel = false;
};
TransferOverlays OverlaysForTransfer(const pluvo::TPozadovaneNacteniZKyru1 &options, bool fullTransfer);

// The scripts of the overlays, named against the program's folder.
namespace overlay_scripts {
inline const QString kForestTypeStart = QStringLiteral("KYR\\VOREM\\Prekryv_DET_TYP_Start.qex");
inline const QString kForestTypeFinish = QStringLiteral("KYR\\VOREM\\Prekryv_DET_TYP_Finish.qex");
inline const QString kOrgLevelStart = QStringLiteral("KYR\\VOREM\\Prekryv_DET_ORGUR_Start.qex");
inline const QString kOrgLevelTrialStart = QStringLiteral("KYR\\VOREM\\Prekryv_DET_OrgUr_Start.qex");
inline const QString kParcelStart = QStringLiteral("KYR\\VOREM\\Prekryv_DET_PAR_Start.qex");
inline const QString kParcelFinish = QStringLiteral("KYR\\VOREM\\Prekryv_DET_PAR_Finish.qex");
inline const QString kEvlStandStart = QStringLiteral("KYR\\VOREM\\Prekryv_ZAK_EVL_Start.qex");
inline const QString kFellingDetach = QStringLiteral("KYR\\Opravy\\Tez\\Odpojeni od DET.qex");
inline const QString kFellingBuild = QStringLiteral("KYR\\Tezba do skupin.qex");
inline const QString kLvsIntoMap = QStringLiteral("KYR\\Etc\\OPRL\\LVS\\LVS doplneni do DET.qex");
} // namespace overlay_scripts

// The key of a stand group (or, with an empty group name, a stand) in the
// nature-protection code tables.
struct ProtectionRowKey {
    int oddeleni = 0;
    QString dilec;
    QString porost;
    QString pskBzlJp;
};

// What happened to one overlay element in a code table.
enum class CodeRowResult { Inserted, Present, Failed, Skipped };

class ForestryWork {
public:
    explicit ForestryWork(ForestryPanel panel);

    // ---- the listing field
    void Clear();
    void Add(const QString &line);
    QStringList Lines() const;
    QLineEdit *Edit() const { return m_panel.edit; }

    // ---- overlay listings; false when the overlay collection is missing
    bool ProvedPrekryvDet_TYPOvelay(const QString &startScript = overlay_scripts::kForestTypeStart);
    bool ProvedPrekryvDet_OchrPrirOverlay(ProtectionKind kind, const QString &unitCode = QString());
    bool ProvedPrekryvDet_ORG_UROVENOverlay(const QString &startScript = overlay_scripts::kOrgLevelStart);
    bool ProvedPrekryvDet_PAROvelayPAR();
    void ProvedPrekryvTezbydoSkupin();
    void ProvedLVSdoDetu();
    // The finish of the forest-type and the parcel overlay.
    void UklidPrekryvDet_TYPOvelay();
    void UklidPrekryvDet_PAROvelayPAR();
    // The listing of the nature-protection overlay with codes, category,
    // name and the piece's area.
    void ProtectionCodeListing();

    // ---- code tables of a generation-98 Paradox store: the plan-level
    // tables in the folder PHS beside the store's data folder
    // Empties the kind's tables and fills them from "OVERLAY", one row per
    // stand group and distinct code. Kinds without tables fill nothing.
    // False when a table cannot be opened or emptied (told in the listing).
    bool FillProtectionCodeTables(ProtectionKind kind, const QString &dataFolder);
    // The EVL overlay of stands into PorEVL (the stand's key, no group).
    bool RefillEvlFromStandOverlay(const QString &dataFolder);
    // The plan-level folder of a store's data folder.
    static QString PlanTablesFolder(const QString &dataFolder);

    // The overlay collection of that name in the object model, or none.
    static pluvo::TEntity *OverlayCollection(const QString &name);

private:
    // Clears the listing, starts the overlay script and walks the full
    // elements of the collection; false when it is missing.
    bool overlayListing(const QString &collection, const QString &startScript, const QString &closing,
                        const std::function<QString(pluvo::TOverlayGeometryElement &)> &line);
    void runScript(const QString &script);

    ForestryPanel m_panel;
};

// The table of a transfer's stand-group errors: the source folder's
// "chyby\qob_Kyr.DBF".
QString TransferErrorTablePath(const QString &sourceFolder);

// Shows the rows of the error table in a modal window (not on the offscreen
// platform, where the window is only built); the window is returned through
// `shown` for tests, and freed when the call ends.
void ShowTransferErrors(const QString &tablePath, QWidget *parent,
                        const std::function<void(QWidget &)> &shown = {});

} // namespace vorem::shell

namespace pluvo {

// One row of the transfer's error table as the error window's grid shows
// it: the table's columns as properties of the same names.
class TRadekChybyNacteni : public TObecnyLesniPrvek {
    PLUVO_CLASS(TRadekChybyNacteni, TObecnyLesniPrvek)
public:
    int FODDELENI = 0;
    QString FDILEC;
    QString FPOROST;
    QString FSKUPINA;
    int FCislChyb = 0;
    QString FTextChyb;
};

class TRadkyChybNacteniMN : public TypedSet<TRadekChybyNacteni> {
    PLUVO_CLASS(TRadkyChybNacteniMN, TLesniMnozina)
public:
    TRadkyChybNacteniMN() : TypedSet("ChybaNact") {}
};

} // namespace pluvo
