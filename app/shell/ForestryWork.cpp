/*
 * Runs overlay scripts over the stand map, lists the resulting pieces in the panel's memo and
 * turns them into rows of the nature-protection code tables; it also works out which overlays a
 * transfer needs and shows a transfer's error table in a window. Methods pass results on through
 * the world: a script leaves a collection named OVERLAY or OVERLAYPAR in the object model, and the
 * listing and table methods look it up by name. ProtectionCodeListing and FillProtectionCodeTables
 * start no script, so an overlay run has to come before them. In a piece, A1 is the stand side and
 * gives the row key, while A2 is the laid-over side and gives the codes. Memo, gauge and script
 * callback may be absent; the work then goes on without them.
 */
#include "app/shell/ForestryWork.h"

#include "app/shell/DataEntryWindow.h"

#include "forest/unit/NacteniZKyru.h"
#include "forest/views/StringGridMuj.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_OverlayGeometryElement.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDialog>
#include <QDir>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QVBoxLayout>

namespace vorem::shell {

using pluvo::TOverlayGeometryElement;

namespace {

const QChar kQuote = QLatin1Char('"');

// Reads a property of the piece's stand side by prefixing the name, so a1(e, "Dilec") asks for
// A1_Dilec.
QString a1(const TOverlayGeometryElement &e, const char *name)
{
    return e.GetPropertyStringByName(QStringLiteral("A1_") + QLatin1String(name));
}

// The same for the laid-over side: a2(e, "N_KOD") asks for A2_N_KOD.
QString a2(const TOverlayGeometryElement &e, const char *name)
{
    return e.GetPropertyStringByName(QStringLiteral("A2_") + QLatin1String(name));
}

// The stand group (or stand) covering a piece: compartment, sub-compartment
// letter, stand letter and its own name.
ProtectionRowKey keyOf(const TOverlayGeometryElement &e)
{
    ProtectionRowKey key;
    // Text that is not a whole number gives compartment 0, because toInt reports failure only
    // through its unused flag.
    key.oddeleni = a1(e, "Oddeleni").toInt();
    key.dilec = a1(e, "Dilec").trimmed();
    key.porost = a1(e, "Porost").trimmed();
    // The name comes from the element itself, not from an A1_ property; a piece without an A1
    // element gets an empty name.
    key.pskBzlJp = e.A1() ? e.A1()->GetName() : QString();
    return key;
}

// Leaves out the stand letter, unlike standLine, which gives all four parts of the key.
QString compartmentAndName(const TOverlayGeometryElement &e)
{
    const ProtectionRowKey key = keyOf(e);
    return QString::number(key.oddeleni) + QLatin1Char(' ') + key.dilec + QLatin1Char(' ') + key.pskBzlJp;
}

QString standLine(const TOverlayGeometryElement &e)
{
    const ProtectionRowKey key = keyOf(e);
    return QStringList{QString::number(key.oddeleni), key.dilec, key.porost, key.pskBzlJp}.join(QLatin1Char(' '));
}

// A listing line of a piece with its codes, category, name and area.
QString codeListingLine(const TOverlayGeometryElement &e)
{
    // The area is padded to ten characters with two decimals, so 1234.5 is written as "
    // 1234.50"; the padding is what sets it apart from the name before it.
    return standLine(e) + QStringLiteral("  ") + a2(e, "N_KOD") + QStringLiteral(" ") + kQuote + a2(e, "N_KOD1") +
           kQuote + QStringLiteral(" ") + a2(e, "N_KAT") + QStringLiteral(" ") + a2(e, "N_NAZEV") +
           QStringLiteral("%1").arg(e.Area(), 10, 'f', 2);
}

// The tables of a kind and their code fields; for the specially protected
// areas the category picks the table.
struct CodeTable {
    const char *table;
    const char *codeField;
    const char *category; // the A2_N_KAT that selects it, or none
};

QList<CodeTable> codeTablesOf(ProtectionKind kind)
{
    // Kinds without a table of their own get an empty list, which FillProtectionCodeTables takes
    // as nothing to do. Only the Zchu entries carry a category, since only there does one kind
    // spread over several tables.
    switch (kind) {
    case ProtectionKind::PO:
        return {{"PorPO.DB", "PO_KOD", nullptr}};
    case ProtectionKind::EVL:
        return {{"PorEVL.DB", "EVL_KOD", nullptr}};
    case ProtectionKind::CHKO:
        return {{"PorCHKO.DB", "CHKO_KOD", nullptr}};
    case ProtectionKind::Zchu:
        return {{"PorPR.DB", "PR_KOD", "PR"},
                {"PorPP.DB", "PP_KOD", "PP"},
                {"PorNPR.DB", "NPR_KOD", "NPR"},
                {"PorNPP.DB", "NPP_KOD", "NPP"}};
    default:
        return {};
    }
}

// The zone number of a protected landscape area's zone in Roman numerals;
// empty for any other zone.
QString chkoZone(const QString &roman)
{
    static const QStringList zones{QStringLiteral("I"), QStringLiteral("II"), QStringLiteral("III"),
                                   QStringLiteral("IV")};
    // The match is exact after trimming: " III " is found at index 2 and gives "3", while "iii" or
    // "V" gives an empty string and so no zone value in the row.
    const int i = zones.indexOf(roman.trimmed());
    return i < 0 ? QString() : QString::number(i + 1);
}

// Compares a stored code with a piece's code, first as trimmed text and then as numbers. A null
// field matches nothing, not even an empty code.
bool sameCode(const QVariant &stored, const QString &code)
{
    if (stored.isNull())
        return false;
    const QString text = stored.toString().trimmed();
    if (text == code.trimmed())
        return true;
    // Numeric code fields give back "12" for "12.0" or " 12".
    bool a = false, b = false;
    // Both texts must parse completely before the numbers count: "12" equals "12.0", but "12a"
    // equals only "12a".
    const double x = text.toDouble(&a), y = code.trimmed().toDouble(&b);
    return a && b && x == y;
}

// Adds one code row for a stand group unless it has that code: the rows
// of the key are walked for the highest ID and the code.
CodeRowResult addCodeRow(bde::Table &table, const char *codeField, const ProtectionRowKey &key,
                         const QString &code, const QString &name, const QString *zone)
{
    try {
        const QString field = QLatin1String(codeField);
        // Both bounds fix the same four key values and let only ID run, from -1 to 99, so the walk
        // below sees the rows of this one stand group.
        table.setRange({key.oddeleni, key.dilec, key.porost, key.pskBzlJp, -1},
                       {key.oddeleni, key.dilec, key.porost, key.pskBzlJp, 99});
        // Starting at -1 gives the first row of a group ID 0; a group holding IDs 0 and 1 gets 2
        // next.
        int highest = -1;
        bool present = false;
        // The walk goes on after the code is found; the highest ID is then simply not used.
        for (table.first(); !table.eof(); table.next()) {
            highest = std::max(highest, table.value(QStringLiteral("ID")).toInt());
            if (sameCode(table.value(field), code))
                present = true;
        }
        // The range is lifted before the append, so that the new row and the next call work on the
        // whole table again.
        table.cancelRange();
        if (present)
            return CodeRowResult::Present;
        table.append();
        table.setValue(QStringLiteral("ODDELENI"), key.oddeleni);
        table.setValue(QStringLiteral("DILEC"), key.dilec);
        table.setValue(QStringLiteral("POROST"), key.porost);
        table.setValue(QStringLiteral("PSKBzlJP"), key.pskBzlJp);
        table.setValue(QStringLiteral("ID"), highest + 1);
        table.setValue(field, code);
        table.setValue(QStringLiteral("NAZEV"), name);
        // An empty zone leaves CHKO_Z_KOD unset instead of writing 0, which toInt would make of
        // it.
        if (zone && !zone->isEmpty())
            table.setValue(QStringLiteral("CHKO_Z_KOD"), zone->toInt());
        table.post();
        return CodeRowResult::Inserted;
    } catch (const std::exception &) {
        // A half-filled row is discarded first and the range lifted after it, so the table can
        // take the next piece; one failed row does not end the fill.
        if (table.state() == bde::DataSetState::Insert || table.state() == bde::DataSetState::Edit)
            table.cancel();
        if (table.active() && table.hasRange())
            table.cancelRange();
        // The reason of the failure is dropped here; the caller only reports that the row could
        // not be inserted.
        return CodeRowResult::Failed;
    }
}

// Opens and empties a code table of the store; false, after a listing
// line, when that fails (nothing is written then).
bool openEmptied(bde::Table &table, const QString &folder, const char *name, ForestryWork &work)
{
    try {
        table.setTableName(QDir(folder).filePath(QLatin1String(name)));
        // A missing table is told apart from one that cannot be emptied, so the listing names the
        // actual cause.
        if (!table.exists()) {
            work.Add(QStringLiteral("Tabulka %1 neexistuje.").arg(table.filePath()));
            return false;
        }
        table.emptyTable();
        table.open();
        return true;
    } catch (const std::exception &e) {
        work.Add(QStringLiteral("Tabulku %1 nelze vyprázdnit: %2").arg(table.filePath(), QString::fromUtf8(e.what())));
        return false;
    }
}

// Present gets no line: several pieces of one stand group often carry the same code, and only the
// first of them adds a row.
void reportRow(ForestryWork &work, CodeRowResult result)
{
    if (result == CodeRowResult::Inserted)
        work.Add(QStringLiteral("vloženo"));
    else if (result == CodeRowResult::Failed)
        work.Add(QStringLiteral("nešlo vložit"));
}

} // namespace

// Gives the script that builds the overlay of a kind; None gives an empty string, and
// ProvedPrekryvDet_OchrPrirOverlay turns that kind away before asking.
QString ProtectionStartScript(ProtectionKind kind)
{
    switch (kind) {
    case ProtectionKind::EVL:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_EVL_Start.qex");
    case ProtectionKind::PO:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_PtaciOblasti_Start.qex");
    case ProtectionKind::CHKO:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_CHKO_Start.qex");
    case ProtectionKind::USESNazev:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_USES_Start.qex");
    case ProtectionKind::USESKOD_UPK:
    case ProtectionKind::USESKOD_UPKdoZvlSt:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_USES_Start_KOD_UPK.qex");
    case ProtectionKind::Zchu:
        return QStringLiteral("KYR\\VOREM\\Prekryv_DET_ZCHU_Start.qex");
    case ProtectionKind::None:
        break;
    }
    return {};
}

TransferOverlays OverlaysForTransfer(const pluvo::TPozadovaneNacteniZKyru1 &options, bool fullTransfer)
{
    using O = pluvo::SPozadovaneNacteniZKyru;
    // True as soon as one option of the list is set; a single set option is enough to need the
    // whole overlay.
    auto any = [&](std::initializer_list<O> list) {
        for (O o : list)
            if (options.ma(o))
                return true;
        return false;
    };
    TransferOverlays overlays;
    // Felling depends on the kind of transfer as well as on its option, whereas the other two
    // overlays follow from the options alone.
    overlays.felling = fullTransfer && options.ma(O::PocetCastitezbyDoPSK_TEXT);
    // The sub-region of the growth region and the land use of the other
    // areas are read from the same pieces as their neighbours, so they run
    // the overlays too.
    overlays.forestType = any({O::LTdoLTPSK, O::LTdoLTBzl, O::LTdoLTJP, O::LTdoLTOst, O::SLTDoSLTPsk, O::SLTDoSLTBzl,
                               O::SLTDoSLTJP, O::SLTDoSLTOst, O::LES_OBLDoLES_OBL, O::DalsiLTdoPSK_TEXT,
                               O::LO_CASTDoLES_PODOBL});
    overlays.parcel = any({O::KULTURAdoDRUH_POZJP, O::KULTURAdoDRUH_POZOST, O::OLH_IDDoOLH,
                           O::PARCISPARPODdoPRIDPOZNpor, O::OLH_IDaOLH_PR_TITDoOLHdleTab1});
    return overlays;
}

ForestryWork::ForestryWork(ForestryPanel panel) : m_panel(std::move(panel)) {}

void ForestryWork::Clear()
{
    if (m_panel.memo)
        m_panel.memo->clear();
}

void ForestryWork::Add(const QString &line)
{
    if (m_panel.memo)
        m_panel.memo->appendPlainText(line);
}

QStringList ForestryWork::Lines() const
{
    // Splitting the text of an empty memo would give a list with one empty line, so the empty
    // document is answered separately.
    if (!m_panel.memo || m_panel.memo->document()->isEmpty())
        return {};
    return m_panel.memo->toPlainText().split(QLatin1Char('\n'));
}

void ForestryWork::runScript(const QString &script)
{
    if (m_panel.runScript)
        m_panel.runScript(script);
}

// Looks the collection up anew on each call, as a script may have replaced it since. Callers take
// null as "no overlay"; it is also the answer while there is no world or no object model.
pluvo::TEntity *ForestryWork::OverlayCollection(const QString &name)
{
    pluvo::TWorld *world = pluvo::World();
    if (!world || !world->ObjectModel())
        return nullptr;
    return pluvo::ElementAs<pluvo::TEntity>(world->ObjectModel()->FindElementName(name));
}

// The common course of the listings: clear the memo, run the script, find the collection, write
// one line for each full piece, then the closing line. True means that the collection was found,
// even if no piece was listed; the closing line is missing when it was not.
bool ForestryWork::overlayListing(const QString &collection, const QString &startScript, const QString &closing,
                                  const std::function<QString(TOverlayGeometryElement &)> &line)
{
    Clear();
    Add(QStringLiteral(" - Tvorba překryvu "));
    runScript(startScript);
    // Must come after the script, which is what builds the collection.
    pluvo::TEntity *overlay = OverlayCollection(collection);
    if (!overlay) {
        Add(QStringLiteral(" ! Překryv nebyl vytvořen !"));
        return false;
    }
    const int last = overlay->GetLastIndex();
    // With no pieces the last index can be below zero; a negative maximum would pull the progress
    // bar's minimum down with it.
    if (m_panel.gauge)
        m_panel.gauge->setMaximum(std::max(last, 0));
    for (int i = 0; i <= last; ++i) {
        if (m_panel.gauge)
            m_panel.gauge->setValue(i);
        auto *piece = pluvo::ElementAs<TOverlayGeometryElement>(overlay->Get(i));
        // Pieces that are missing, of another type or not full are passed over, so `line` can rely
        // on a valid reference.
        if (piece && piece->IsFull())
            Add(line(*piece));
    }
    Add(closing);
    return true;
}

bool ForestryWork::ProvedPrekryvDet_TYPOvelay(const QString &startScript)
{
    return overlayListing(QStringLiteral("OVERLAY"), startScript, QStringLiteral(" prekryv hotov "),
                          [](TOverlayGeometryElement &e) {
                              return compartmentAndName(e) + QStringLiteral(" LT: ") + a2(e, "LT");
                          });
}

bool ForestryWork::ProvedPrekryvDet_OchrPrirOverlay(ProtectionKind kind, const QString &unitCode)
{
    // Returns before the listing is cleared or a script started, so an unconfirmed choice leaves
    // the memo as it was.
    if (kind == ProtectionKind::None)
        return false;
    // Shared by reference between the calls of the line function. The message therefore comes with
    // the first full piece, and not at all when no piece is full.
    bool told = false;
    return overlayListing(QStringLiteral("OVERLAY"), ProtectionStartScript(kind), QStringLiteral(" prekryv ochr hotov "),
                          [&](TOverlayGeometryElement &e) {
                              if (!told) {
                                  // The number of pieces, once before the lines.
                                  told = true;
                                  if (pluvo::TEntity *overlay = OverlayCollection(QStringLiteral("OVERLAY")))
                                      port::showMessage(QString::number(overlay->GetLastIndex()));
                              }
                              return QStringLiteral(" LHC=") + unitCode + QStringLiteral(" odd=") +
                                     compartmentAndName(e) + QStringLiteral(" hodnota: ") + a2(e, "N_KOD") + kQuote +
                                     a2(e, "N_KOD1") + kQuote;
                          });
}

bool ForestryWork::ProvedPrekryvDet_ORG_UROVENOverlay(const QString &startScript)
{
    return overlayListing(QStringLiteral("OVERLAY"), startScript, QStringLiteral(" prekryv ochr hotov "),
                          [](TOverlayGeometryElement &e) {
                              return compartmentAndName(e) + QStringLiteral(" org1=") + a2(e, "N_KOD") +
                                     QStringLiteral(" org2=") + a2(e, "N_KOD1") + QStringLiteral(" org3=") +
                                     a2(e, "N_KOD2");
                          });
}

bool ForestryWork::ProvedPrekryvDet_PAROvelayPAR()
{
    return overlayListing(
        QStringLiteral("OVERLAYPAR"), overlay_scripts::kParcelStart, QStringLiteral(" prekryv hotov "),
        [](TOverlayGeometryElement &e) {
            // The part and its parcel as the cadastre writes them
            // ("st. 45.2", "st. 45").
            QString partName = a2(e, "Name");
            // Stays empty when the A2 element is not a parcel part; the line then shows the part
            // name from A2_Name and no parcel.
            QString parcelName;
            QString landUse;
            if (auto *part = pluvo::ElementAs<pluvo::Tgis_ParcelaCast>(e.A2())) {
                partName = part->NameKN();
                if (pluvo::Tgis_Parcela *parcel = part->Parcela()) {
                    parcelName = parcel->Designation();
                    landUse = parcel->GetPropertyStringByName(QStringLiteral("KULTURA"));
                }
            }
            // The parcel's own land use goes first; the copy carried by the piece is used when
            // there is no parcel or its KULTURA is empty.
            if (landUse.isEmpty())
                landUse = a2(e, "KULTURA");
            return compartmentAndName(e) + QStringLiteral(" PAROE.A2: ") + partName + QStringLiteral(" PAR: ") +
                   parcelName + QStringLiteral(" LVC: ") + a2(e, "LVC") + QStringLiteral(" Kultura: ") + landUse +
                   QStringLiteral(" OLH: ") + kQuote + a2(e, "OLH") + kQuote + QStringLiteral(" OLH_ID: ") + kQuote +
                   a2(e, "OLH_ID") + kQuote + QStringLiteral(" OLH_PR_TIT: ") + kQuote + a2(e, "OLH_PR_TIT") + kQuote;
        });
}

// The old assignment of fellings to groups is detached before the new one is built; the two
// scripts have to keep this order.
void ForestryWork::ProvedPrekryvTezbydoSkupin()
{
    Clear();
    Add(QStringLiteral(" - mazání překryvu Tezba do skupin "));
    runScript(overlay_scripts::kFellingDetach);
    Add(QStringLiteral(" - Tvorba překryvu Tezba do skupin "));
    runScript(overlay_scripts::kFellingBuild);
}

void ForestryWork::ProvedLVSdoDetu()
{
    Clear();
    Add(QStringLiteral(" - ProvedLVSdoDetu;"));
    runScript(overlay_scripts::kLvsIntoMap);
    Add(QStringLiteral(" prekryv hotov "));
}

// Does not clear the memo, so the closing lines are added under the listing of the run it
// finishes.
void ForestryWork::UklidPrekryvDet_TYPOvelay()
{
    Add(QStringLiteral(" - Ukončování ... "));
    runScript(overlay_scripts::kForestTypeFinish);
    Add(QStringLiteral(" - KONEC"));
}

void ForestryWork::UklidPrekryvDet_PAROvelayPAR()
{
    Add(QStringLiteral(" - Ukončování ... "));
    runScript(overlay_scripts::kParcelFinish);
    Add(QStringLiteral(" - KONEC"));
}

// Adds the lines to what the memo already holds, and does nothing without an overlay. It only
// reads the overlay and writes no table.
void ForestryWork::ProtectionCodeListing()
{
    pluvo::TEntity *overlay = OverlayCollection(QStringLiteral("OVERLAY"));
    if (!overlay)
        return;
    for (int i = 0; i <= overlay->GetLastIndex(); ++i) {
        auto *e = pluvo::ElementAs<TOverlayGeometryElement>(overlay->Get(i));
        if (!e || !e->IsFull())
            continue;
        Add(codeListingLine(*e));
    }
}

// Refills the code tables of a kind from the overlay already in the object model. A kind without
// tables counts as done and gives true; a missing overlay or a table that cannot be opened gives
// false.
bool ForestryWork::FillProtectionCodeTables(ProtectionKind kind, const QString &dataFolder)
{
    const QList<CodeTable> targets = codeTablesOf(kind);
    if (targets.isEmpty())
        return true;
    // Looked up before the tables are touched: without an overlay the old rows stay.
    pluvo::TEntity *overlay = OverlayCollection(QStringLiteral("OVERLAY"));
    if (!overlay)
        return false;
    // Runs parallel to `targets`: the table at an index belongs to the target at the same index,
    // which the choice of `which` below relies on.
    std::vector<std::unique_ptr<bde::Table>> tables;
    for (const CodeTable &target : targets) {
        tables.push_back(std::make_unique<bde::Table>());
        // All tables of the kind have to be open before the first row is written. When one fails,
        // those before it in the list have already been emptied.
        if (!openEmptied(*tables.back(), PlanTablesFolder(dataFolder), target.table, *this))
            return false;
    }
    // From the last piece to the first, as the collection was built.
    for (int i = overlay->GetLastIndex(); i >= 0; --i) {
        auto *e = pluvo::ElementAs<TOverlayGeometryElement>(overlay->Get(i));
        if (!e || !e->IsFull())
            continue;
        const QString code = a2(*e, "N_KOD");
        const QString category = a2(*e, "N_KAT");
        const QString name = a2(*e, "N_NAZEV");
        // The piece's line goes out before the insert is tried, so that the result line from
        // reportRow stands directly under it.
        switch (kind) {
        case ProtectionKind::CHKO:
            Add(codeListingLine(*e));
            break;
        case ProtectionKind::Zchu:
            Add(standLine(*e) + QStringLiteral("  ") +
                QStringList{code, a2(*e, "N_KOD1"), category, name}.join(QLatin1Char(' ')));
            break;
        default:
            Add(standLine(*e) + QLatin1Char(' ') + QStringList{code, category, name}.join(QLatin1Char(' ')));
            break;
        }
        // Kinds with a single table use index 0. For Zchu the category picks it: "NPR" gives 2 and
        // so PorNPR.DB.
        int which = 0;
        if (kind == ProtectionKind::Zchu) {
            which = -1;
            for (int t = 0; t < targets.size(); ++t)
                if (category.trimmed() == QLatin1String(targets[t].category))
                    which = t;
            // A piece whose category has no table stays in the listing but adds no row.
            if (which < 0)
                continue;
        }
        // For CHKO the second code holds the zone in Roman numerals, so "II" is stored as 2.
        const QString zone = kind == ProtectionKind::CHKO ? chkoZone(a2(*e, "N_KOD1")) : QString();
        // Only CHKO passes a zone; the null pointer keeps addCodeRow from writing CHKO_Z_KOD into
        // the other tables.
        reportRow(*this, addCodeRow(*tables[which], targets[which].codeField, keyOf(*e), code, name,
                                    kind == ProtectionKind::CHKO ? &zone : nullptr));
    }
    return true;
}

// Builds the EVL overlay of stands and refills PorEVL.DB from it. The result tells only whether
// the overlay exists: a table that cannot be emptied leaves its line in the memo, and the answer
// is still true.
bool ForestryWork::RefillEvlFromStandOverlay(const QString &dataFolder)
{
    Clear();
    Add(QStringLiteral(" - Tvorba překryvu  ZAKu"));
    runScript(overlay_scripts::kEvlStandStart);
    pluvo::TEntity *overlay = OverlayCollection(QStringLiteral("OVERLAY"));
    if (overlay) {
        auto line = [](const TOverlayGeometryElement &e) {
            const ProtectionRowKey key = keyOf(e);
            return QString::number(key.oddeleni) + QLatin1Char(' ') + key.dilec + QLatin1Char(' ') + key.pskBzlJp +
                   QStringLiteral(" LT: ") + a2(e, "N_KOD") + QLatin1Char(' ') + a2(e, "N_KAT") + QLatin1Char(' ') +
                   a2(e, "N_NAZEV");
        };
        // The first pass lists the pieces in collection order; the second, from the last to the
        // first, lists each again with the result of its insert.
        for (int i = 0; i <= overlay->GetLastIndex(); ++i)
            if (auto *e = pluvo::ElementAs<TOverlayGeometryElement>(overlay->Get(i)); e && e->IsFull())
                Add(line(*e));
        bde::Table table;
        if (openEmptied(table, PlanTablesFolder(dataFolder), "PorEVL.DB", *this)) {
            for (int i = overlay->GetLastIndex(); i >= 0; --i) {
                auto *e = pluvo::ElementAs<TOverlayGeometryElement>(overlay->Get(i));
                if (!e || !e->IsFull())
                    continue;
                Add(line(*e));
                // A stand: its own name is the stand letter, no group.
                ProtectionRowKey key = keyOf(*e);
                // Here the A1 element is a stand, so its name moves into the stand field: a name
                // "b" gives porost "b" and an empty group. The name has to be copied before it is
                // cleared.
                key.porost = key.pskBzlJp;
                key.pskBzlJp.clear();
                reportRow(*this, addCodeRow(table, "EVL_KOD", key, a2(*e, "N_KOD"), a2(*e, "N_NAZEV"), nullptr));
            }
        }
    } else {
        Add(QStringLiteral(" ! Překryv nebyl vytvořen !"));
    }
    Add(QStringLiteral(" - Ukončování ... "));
    Add(QStringLiteral(" - KONEC"));
    return overlay != nullptr;
}

// Gives the PHS folder beside the data folder: "D:/plan/data/" loses its trailing slash, is cut
// after "D:/plan/" and becomes "D:/plan/PHS". Without the trimming the result would be
// "D:/plan/data/PHS". A name with no slash gives the relative "PHS".
QString ForestryWork::PlanTablesFolder(const QString &dataFolder)
{
    QString folder = QDir::fromNativeSeparators(dataFolder);
    // The size test keeps a lone "/" from being cut down to nothing.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder.left(folder.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("PHS");
}

QString TransferErrorTablePath(const QString &sourceFolder)
{
    return QDir(QDir::fromNativeSeparators(sourceFolder)).filePath(QStringLiteral("chyby/qob_Kyr.DBF"));
}

namespace {

// The columns of the error window: the error table's columns.
const std::vector<pluvo::SloupecZadani> &errorWindowColumns()
{
    // The names repeat the properties declared for TRadekChybyNacteni at the end of the file; a
    // column renamed in one place has to be renamed in the other.
    static const std::vector<pluvo::SloupecZadani> columns{
        {"ODDELENI", "ODDELENI", 70, 'I', 0, 0, pluvo::naPravo},
        {"DILEC", "DILEC", 50, 'A', 0, 0, pluvo::uprostred},
        {"POROST", "POROST", 60, ' ', 0, 0, pluvo::uprostred},
        {"SKUPINA", "SKUPINA", 110, ' ', 0, 0, pluvo::naLevo},
        {"CislChyb", "CislChyb", 70, 'I', 0, 0, pluvo::naPravo},
        {"TextChyb", "TextChyb", 420, ' ', 0, 0, pluvo::naLevo},
    };
    return columns;
}

// The rows of the error table.
void readErrorTable(const QString &tablePath, pluvo::TRadkyChybNacteniMN &rows)
{
    bde::Table table;
    table.setTableName(tablePath);
    table.setReadOnly(true);
    // A missing table is no error here: the rows stay empty and the window opens with an empty
    // grid.
    if (!table.exists())
        return;
    table.open();
    // A column the table lacks reads as empty text, so an error table with fewer columns can still
    // be shown.
    const auto text = [&table](const char *field) {
        const int i = table.fieldIndex(QString::fromLatin1(field));
        return i < 0 ? QString() : table.field(i).value().toString().trimmed();
    };
    for (table.first(); !table.eof(); table.next()) {
        auto *row = new pluvo::TRadekChybyNacteni;
        // Going through double also accepts a number stored as "12.0"; empty or non-numeric text
        // gives 0.
        row->FODDELENI = int(text("ODDELENI").toDouble());
        row->FDILEC = text("DILEC");
        row->FPOROST = text("POROST");
        row->FSKUPINA = text("SKUPINA");
        row->FCislChyb = int(text("CislChyb").toDouble());
        row->FTextChyb = text("TextChyb");
        rows.AddElement(row);
    }
}

} // namespace

// Reads the error table into rows, puts them into a read-only grid and shows it in a dialog. With
// `shown` set, the dialog is handed to that function and not run modally.
void ShowTransferErrors(const QString &tablePath, QWidget *parent, const std::function<void(QWidget &)> &shown)
{
    // The rows live as long as the window showing them.
    pluvo::TRadkyChybNacteniMN errors;
    // A read failure is reported but does not stop the window, which then shows the rows read up
    // to that point.
    try {
        readErrorTable(tablePath, errors);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Seznam chyb nelze přečíst z tabulky ") + tablePath + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
    // Declared after the rows and before the window: locals go in reverse order, so the grid
    // outlives the dialog and the rows outlive the grid.
    pluvo::TStringGridMuj grid;
    pluvo::NastavGridFormulare(grid, QStringLiteral("DBGrid1"), &errors, errorWindowColumns());
    grid.SetPouzeCteni(true);

    QDialog window(parent);
    window.setObjectName(QStringLiteral("ChybyNacteniZKyru"));
    window.setWindowTitle(QStringLiteral("Chyby načtení z kyru"));
    auto *layout = new QVBoxLayout(&window);
    auto *view = new GridView(grid, &window);
    view->setObjectName(QStringLiteral("DBGrid1"));
    layout->addWidget(view);
    window.resize(840, 360);
    // On the offscreen platform nobody could close a modal dialog and exec would never return, so
    // the window is built there but not run.
    if (shown)
        shown(window);
    else if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        window.exec();
    // The view goes before the grid it paints.
    delete view;
}

} // namespace vorem::shell

namespace pluvo {

// One row of the error table. Its fields are published under the table's column names, which are
// also the names errorWindowColumns uses.
PLUVO_DEFINE_CLASS(TRadekChybyNacteni, TObecnyLesniPrvek, "ForestryWork")

void TRadekChybyNacteni::declareProperties(PropertyTable<TRadekChybyNacteni> &t)
{
    t.field("ODDELENI", &Self::FODDELENI);
    t.field("DILEC", &Self::FDILEC);
    t.field("POROST", &Self::FPOROST);
    t.field("SKUPINA", &Self::FSKUPINA);
    t.field("CislChyb", &Self::FCislChyb);
    t.field("TextChyb", &Self::FTextChyb);
}

// The collection holding these rows for the grid; it declares no properties of its own.
PLUVO_DEFINE_CLASS(TRadkyChybNacteniMN, TLesniMnozina, "ForestryWork")

void TRadkyChybNacteniMN::declareProperties(PropertyTable<TRadkyChybNacteniMN> &) {}

} // namespace pluvo
