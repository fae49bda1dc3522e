/*
 * Copies the forest plan's header between the current record of TB_LHC and a TLHC, and lets the
 * person pick the folder of navrat.DBF. Required columns are moved directly, so a missing one
 * throws; most others run inside guardedGroup, where the first BdeError ends the group. Reading
 * and writing keep separate column lists, so a new column has to be added to both. A save opens
 * the table if needed, may restructure it to add LHO, brings it into insert or edit state, sets
 * the values and posts last. The folder choice doesn't touch the table and is kept in joq.ini.
 */
#include "forest/stores/paradox/Gen98Header.h"

#include "forest/codelists/ForestNumbers.h"
#include "forest/codelists/ForestTexts.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

#include <QDate>

#include <functional>
#include <initializer_list>

namespace pluvo {

using bde::BdeError;
using bde::Table;

namespace {

using Step = std::function<void()>;

// Runs the steps in order; the first that fails (a column an old table
// lacks) ends the group, the rest keep their values. A text the table
// `written` was told not to cut or change is the caller's failure.
void guardedGroup(std::initializer_list<Step> steps, const Table *written = nullptr)
{
    try {
        for (const Step &s : steps)
            s();
    } catch (const BdeError &e) {
        // Without `written`, as on reading, each BdeError is swallowed here. With it, an
        // InvalidValue goes up when the table refuses cut or unencodable texts; other kinds still
        // just end the group.
        if (written && e.kind() == BdeError::Kind::InvalidValue &&
            (written->refuseCutTexts() || written->refuseUnencodableTexts()))
            throw;
    }
}

QString text(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asString();
}

int integer(Table &t, const char *column)
{
    return t.fieldByName(QString::fromLatin1(column)).asInteger();
}

// KU_DATUM is a date column that the header keeps as "d.M.yyyy" text.
QString dateText(Table &t)
{
    const bde::Field f = t.fieldByName(QStringLiteral("KU_DATUM"));
    if (f.isNull())
        return {};
    const QVariant v = f.value();
    // A real date loses its leading zeros: 5 April 2003 becomes "5.4.2003". A column of another
    // type hands over its text unchanged.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().toString(QStringLiteral("d.M.yyyy"));
    return f.asString();
}

QVariant dateValue(const QString &s)
{
    if (s.trimmed().isEmpty())
        return {};
    // Both "5.4.2003" and "2003-04-05" give the same date. Blank text has already returned an
    // invalid QVariant, and text fitting neither format throws InvalidValue, which guardedGroup
    // then judges by the table's refusal settings.
    for (const char *format : {"d.M.yyyy", "yyyy-MM-dd"}) {
        const QDate d = QDate::fromString(s.trimmed(), QString::fromLatin1(format));
        if (d.isValid())
            return d;
    }
    throw BdeError(BdeError::Kind::InvalidValue, QStringLiteral("Chybné datum %1 v kolonce KU_DATUM.").arg(s));
}

} // namespace

void NactiLHC_DB98(TLHC &lhc, TOvr98 &ovr)
{
    Table &t = ovr.TB_LHC;
    lhc.SetRId(integer(t, "ID"));
    lhc.FLHC_KOD = integer(t, "LHC_KOD");
    lhc.FLHC_NAZ = text(t, "LHC_NAZ");
    lhc.FLHP_OD = text(t, "LHP_OD");
    lhc.FLHP_DO = text(t, "LHP_DO");
    // The order matters: if ETAT_TVYB is missing, the three ETAT fields before it are filled,
    // while LHP_Z_OD and all later steps keep what the element held before.
    guardedGroup({
        [&] { lhc.FETAT_TO = integer(t, "ETAT_TO"); },
        [&] { lhc.FETAT_TV = integer(t, "ETAT_TV"); },
        [&] { lhc.FETAT = integer(t, "ETAT"); },
        [&] { lhc.FETAT_TVYB = integer(t, "ETAT_TVYB"); },
        [&] { lhc.FLHP_Z_OD = text(t, "LHP_Z_OD"); },
        [&] { lhc.FLHP_Z_DO = text(t, "LHP_Z_DO"); },
        [&] { lhc.FLHP_Z_TAX = text(t, "LHP_Z_TAX"); },
        [&] { lhc.FLHP_TAX = text(t, "LHP_TAX"); },
        [&] { lhc.FTEZ_PROC = integer(t, "TEZ_PROC"); },
        [&] { lhc.FNOR_PAS = integer(t, "NOR_PAS"); },
        [&] { lhc.FLHC_PN_PRO = integer(t, "LHC_PN_PRO"); },
        [&] { lhc.FLHC_IND = integer(t, "LHC_IND"); },
        [&] { lhc.FLHC_MAX = integer(t, "LHC_MAX"); },
    });
    lhc.FLHO = QStringLiteral("N");
    // Asking for the field index first keeps each of these columns independent of the others.
    // Without LHO the header says "N"; the others leave their field as it was.
    if (t.fieldIndex(QStringLiteral("LHO")) >= 0)
        lhc.FLHO = text(t, "LHO");
    if (t.fieldIndex(QStringLiteral("LHP_LIC")) >= 0)
        lhc.FLHP_LIC = text(t, "LHP_LIC");
    if (t.fieldIndex(QStringLiteral("LHP_Z_LIC")) >= 0)
        lhc.FLHP_Z_LIC = text(t, "LHP_Z_LIC");
    if (t.fieldIndex(QStringLiteral("MVYCH_DO40")) >= 0)
        lhc.FMVYCH_DO40 = forest::RoundTo6Decimals(t.fieldByName(QStringLiteral("MVYCH_DO40")).asFloat());
    // An empty or "0" origin becomes "QOB 98", and since the save writes this field back, the
    // replacement ends up in the table too.
    const QString puvod = text(t, "Puv_Dat");
    lhc.FPUVOD_DAT = (puvod.isEmpty() || puvod == QLatin1String("0")) ? QStringLiteral("QOB 98") : puvod;
    // One group per column, so a table lacking LHC_IND_TV can still supply LHC_IND_TO and
    // KU_DATUM.
    guardedGroup({[&] { lhc.FLHC_IND_TV = integer(t, "LHC_IND_TV"); }});
    guardedGroup({[&] { lhc.FLHC_IND_TO = integer(t, "LHC_IND_TO"); }});
    guardedGroup({[&] { lhc.FKU_DATUM = dateText(t); }});
}

void UlozLHC_DB98(TLHC *lhc, TOvr98 *ovr)
{
    if (!ovr) {
        port::showMessage(QStringLiteral("OvrV:TOvr98 je nil a nemá být"));
        return;
    }
    Table &t = ovr->TB_LHC;
    if (!t.active())
        t.open();
    // The restructuring comes before the insert or edit below, while no values are pending. If it
    // fails, the person is told, the table is reopened if it was left closed, and the save goes on
    // without the column.
    if (t.fieldIndex(QStringLiteral("LHO")) < 0) {
        try {
            ovr->upgradeTable(t, TOvr98::UpgradeMethod::WorkingCopy, {QStringLiteral("ADD LHO CHAR(1)")});
        } catch (const BdeError &) {
            port::showMessage(QStringLiteral("Nejde přidat LHO do tabulky LHC"));
            if (!t.active())
                t.open();
        }
    }
    // A caller that has already started an insert keeps its new row; otherwise the current row is
    // edited, or a first one is inserted into an empty table.
    if (t.state() != bde::DataSetState::Insert) {
        if (t.isEmpty())
            t.insert();
        else
            t.edit();
    }
    auto set = [&](const char *column, const QVariant &v) { t.setValue(QString::fromLatin1(column), v); };
    // A refused ID doesn't stop the save; the row is then posted with the ID it already has.
    try {
        set("ID", lhc->RId());
    } catch (const BdeError &) {
    }
    set("LHC_KOD", lhc->FLHC_KOD);
    set("LHC_NAZ", lhc->FLHC_NAZ);
    set("LHP_OD", lhc->FLHP_OD);
    set("LHP_DO", lhc->FLHP_DO);
    set("Puv_Dat", lhc->FPUVOD_DAT);
    // Values set before a missing column stay in the record and are posted. A text refusal passed
    // on by the group skips the post, leaving the table in edit or insert state for the caller to
    // deal with.
    guardedGroup({
        [&] { set("ETAT_TO", lhc->FETAT_TO); },
        [&] { set("ETAT_TV", lhc->FETAT_TV); },
        [&] { set("ETAT", lhc->FETAT); },
        [&] { set("ETAT_TVYB", lhc->FETAT_TVYB); },
        [&] { set("LHP_Z_OD", lhc->FLHP_Z_OD); },
        [&] { set("LHP_Z_DO", lhc->FLHP_Z_DO); },
        [&] { set("LHP_Z_TAX", lhc->FLHP_Z_TAX); },
        [&] { set("LHP_TAX", lhc->FLHP_TAX); },
        [&] { set("TEZ_PROC", lhc->FTEZ_PROC); },
        [&] { set("NOR_PAS", lhc->FNOR_PAS); },
        [&] { set("LHC_PN_PRO", lhc->FLHC_PN_PRO); },
        [&] { set("LHC_IND", lhc->FLHC_IND); },
        [&] { set("LHC_MAX", lhc->FLHC_MAX); },
        [&] { set("LHP_LIC", lhc->FLHP_LIC); },
        [&] { set("LHP_Z_LIC", lhc->FLHP_Z_LIC); },
        [&] { set("LHP_NEZDAR", lhc->FLHP_NEZDAR); },
        [&] { set("LHC_MAX", lhc->FLHC_MAX); },
        [&] { set("MVYCH_DO40", lhc->FMVYCH_DO40); },
        [&] { set("KU_DATUM", dateValue(lhc->FKU_DATUM)); },
        [&] { set("LHC_IND_TO", lhc->FLHC_IND_TO); },
        [&] { set("LHC_IND_TV", lhc->FLHC_IND_TV); },
        [&] { set("LHC_IND", lhc->FLHC_IND); },
        [&] { set("LHC_KOD_ID", lhc->FLHC_KOD_ID); },
        [&] { set("LHO", lhc->FLHO); },
    }, &t);
    t.post();
}

QString VyhledejNavratDBF(const QString &programFolder)
{
    IniFile joq(JoqIniPath(programFolder));
    const QString section = QStringLiteral("DATABASE");
    const QString remembered = joq.ReadString(section, QStringLiteral("NAVRAT"), QStringLiteral("C:\\"));
    QString folder = remembered;
    // Either separator may end the folder: "D:\data\navrat.DBF" gives "D:\data". With no separator
    // the text is tried as a folder itself, and anything that isn't an existing folder falls back
    // to C:\.
    const qsizetype cut = std::max(folder.lastIndexOf(QLatin1Char('\\')), folder.lastIndexOf(QLatin1Char('/')));
    if (cut >= 0)
        folder = folder.left(cut);
    if (!QFileInfo(bde::normalizeSeparators(folder)).isDir())
        folder = QStringLiteral("C:\\");
    QString chosen;
    if (!port::host().chooseFile(QStringLiteral("Vyhledej databázi návraty ."), folder, QStringLiteral("Navrat.DBF"),
                                 false, chosen))
        return {};
    // Only the folder of the choice counts; the file name is fixed.
    const QString result = QFileInfo(chosen).absolutePath() + QStringLiteral("/navrat.DBF");
    joq.WriteString(section, QStringLiteral("NAVRAT"), result);
    // A failed save of joq.ini is reported but the path is still returned, so the choice holds for
    // this call though it isn't remembered.
    if (!joq.save())
        port::showError(QStringLiteral("Soubor %1 nelze zapsat.").arg(joq.path()));
    return result;
}

} // namespace pluvo
