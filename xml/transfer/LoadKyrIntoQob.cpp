#include "xml/transfer/LoadKyrIntoQob.h"

#include "forest/codelists/TertopolLimits.h"
#include "forest/model/corrections/ProchazeniOddeleni.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/LitePlanLists.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/KyrTransferStores.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/Zdroje.h"
#include "gis/models/forest/lookup/ForestModelLookup.h"
#include "xml/transfer/KyrOrgLevels.h"

#include "platform/core/text/IniFile.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

bool &runningFlag()
{
    static bool running = false;
    return running;
}

// Marks a transfer as running for its lifetime; a second one is refused.
class RunGuard {
public:
    RunGuard() : m_owner(!runningFlag())
    {
        if (m_owner)
            runningFlag() = true;
        else
            port::showMessage(QStringLiteral("Přenos dat z mapy už probíhá; další lze spustit až po jeho skončení."));
    }
    ~RunGuard()
    {
        if (m_owner)
            runningFlag() = false;
    }
    RunGuard(const RunGuard &) = delete;
    RunGuard &operator=(const RunGuard &) = delete;
    bool owner() const { return m_owner; }

private:
    bool m_owner;
};

// The program-wide switches of the stores, put back when the run ends.
class SwitchesGuard {
public:
    ~SwitchesGuard()
    {
        PouzitDataNacist = m_dataNacist;
        BezDotazuNaZdroj = m_bezDotazu;
        SetGlobalTypDatLHP(m_kind);
        CestaZdrojeLite() = m_litePath;
    }

private:
    bool m_dataNacist = PouzitDataNacist;
    bool m_bezDotazu = BezDotazuNaZdroj;
    TTypDatLHP m_kind = GlobalTypDatLHP();
    QString m_litePath = CestaZdrojeLite();
};

// One run: refused while another runs; otherwise the error list is made
// and handed over at once, values travel with their colours, and the
// program-wide switches are put back at the end.
class TransferRun {
public:
    TransferRun(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors)
    {
        if (!m_guard.owner())
            return;
        errors = std::make_unique<TOznaceniPorSkupinyHlaskaChybyMN>();
        unit.VcetneBarev = VcetneBarvy1;
    }
    bool started() const { return m_guard.owner(); }

private:
    RunGuard m_guard;
    SwitchesGuard m_switches;
};

enum class FillKind { Map, OrgLevels };

void writeJoqKey(const QString &programFolder, const QString &key, const QString &value)
{
    IniFile joq(JoqIniPath(programFolder));
    joq.WriteString(QStringLiteral("DATABASE"), key, value);
    if (!joq.save())
        port::showError(QStringLiteral("Soubor ") + joq.path() + QStringLiteral(" nelze zapsat."));
}

// The target folder of the plain entries: the key DATA of joq.ini, asked
// for (and written back) unless MANAGER is "NE". The target store itself is
// not opened here, so that nothing touches it before its working copy is
// made.
bool chooseParadoxTarget(const QString &programFolder, QString &folder)
{
    IniFile joq(JoqIniPath(programFolder));
    const QString section = QStringLiteral("DATABASE");
    QString entry = joq.ReadString(section, QStringLiteral("DATA"), QString::fromLatin1(kDefaultDataEntry));
    const QString manager = joq.ReadString(section, QStringLiteral("MANAGER"), QStringLiteral("ANO"));
    if (manager != QLatin1String("NE")) {
        QString chosen = FolderOfEntry(entry);
        if (!VyberAdresarTabulek(QStringLiteral("Vyhledej adresář dat qobu."), chosen, true, true)) {
            port::showMessage(QStringLiteral("Neúspěšné otevření souboru s údaji."));
            return false;
        }
        entry = QStringLiteral("PATH=") + chosen;
        writeJoqKey(programFolder, QStringLiteral("DATA"), entry);
    }
    folder = FolderOfEntry(entry);
    return true;
}

void clearLinkIds(TOddeleni &odd)
{
    ProjdiDreviny(odd, [](TEtaz &, TDrevina &row) {
        row.FId_TV = 0;
        row.FId_TO = 0;
    });
}

// The bounds of the number ranges of non-stocked, other-land and other-area
// rows, from TERTOPOL.INI of the target's PHS folder.
void readNumberBounds(const KyrTarget &target, const KyrFillSettings &settings)
{
    if (!settings.options.ma(DoplnBezlJinOSTKdyzNeni) && !settings.options.ma(SmazADoplnBezlJinOST))
        return;
    const QString named = target.lite() ? QFileInfo(target.named()).absolutePath() : target.named();
    forest::SetTertopolFolder(AdresarPHSVedle(named));
    forest::ReadTertopolLimits();
}

// The category and special-status tables of the target, filled from the
// map before the first compartment. A table that cannot be filled ends the
// run, and the target stays as it was: an SQLite target's table is filled
// in one transaction of its working copy (of a numbered copy: inside the
// transaction that holds the shared plan-level database until the end), a
// Paradox target's in its working copy, or, for a numbered folder that
// shares the source's PHS folder, with the table's files kept to be put
// back.
void fillCategoryTables(KyrSource &source, KyrTarget &target, const KyrTransferOutput &out,
                        const KyrFillSettings &settings)
{
    const bool categories = settings.options.ma(KATSdoTB_PorKtg);
    const bool statuses = settings.options.ma(ZVL_STATUTdoTB_PorZvl);
    if (!categories && !statuses)
        return;
    if (target.lite()) {
        sql::SqliteConnection &plan = target.vcl()->FDConPHS();
        if (categories && !FillPorKtgIntoLite(plan, out.fill, settings.forestModel))
            throw std::runtime_error("tabulku PorKtg nelze naplnit");
        if (statuses && !FillPorZvlIntoLite(plan, out.fill, settings.forestModel))
            throw std::runtime_error("tabulku PorZvl nelze naplnit");
        return;
    }
    QString failure;
    if (!target.keepSharedPhsTables({QStringLiteral("PorKtg"), QStringLiteral("PorZvl")}, failure))
        throw std::runtime_error(failure.toStdString());
    // In a shared PHS folder the source holds the same table open, and the
    // table can only be emptied while nobody else holds it: the source lets
    // go of it for the fill and reads it again afterwards.
    auto fill = [&](bde::Table TOvr98::*table, bool (*filler)(bde::Table &, bool, const KyrFillOutput &,
                                                               Tgis_ForestModel *),
                    const char *name) {
        bool filled = false;
        auto work = [&] { filled = filler(target.ovr()->*table, true, out.fill, settings.forestModel); };
        if (target.numbered())
            source.withTableReleased(table, work);
        else
            work();
        if (!filled)
            throw std::runtime_error(std::string("tabulku ") + name + " nelze naplnit");
    };
    if (categories)
        fill(&TOvr98::TB_PorKtg, &FillPorKtgFromForestModel, "PorKtg");
    if (statuses)
        fill(&TOvr98::Tb_PorZvl, &FillPorZvlFromForestModel, "PorZvl");
}

// Reads every compartment of the source, fills it and writes it into the
// target. False (with `failure`) at the first compartment the target
// refuses.
bool copyCompartments(TLesniCelek &unit, KyrSource &source, KyrTarget &target,
                      TOznaceniPorSkupinyHlaskaChybyMN &errors, const KyrTransferOutput &out,
                      const KyrFillSettings &settings, FillKind fill, KyrTransferResult &result)
{
    // The map compartments are indexed once for the whole run.
    std::unique_ptr<ForestModelLookup> lookup;
    if (fill == FillKind::OrgLevels)
        lookup = settings.forestModel ? std::make_unique<ForestModelLookup>(settings.forestModel)
                                      : std::make_unique<ForestModelLookup>();
    QSet<int> taken = source.numbers();
    const TTypDatLHP sourceKind = source.lite() ? DBlite : qob98;
    const TTypDatLHP targetKind = target.lite() ? DBlite : qob98;
    for (;;) {
        SetGlobalTypDatLHP(sourceKind);
        std::unique_ptr<TOddeleni> read = source.next();
        if (!read)
            return true;
        const int number = read->ODD();
        // The unit's compartment set keeps one compartment: adding this one
        // frees the one before.
        unit.LHC()->OddeleniMN()->AddElement(read.release());
        out.progress(QStringLiteral("Z qobu 98 načteno oddělení ") + QString::number(number));
        auto held = [&unit]() -> TOddeleni & {
            TOddeleni *odd = unit.LHC()->Oddeleni();
            if (!odd)
                throw std::runtime_error("načtené oddělení zmizelo z paměti");
            return *odd;
        };
        if (fill == FillKind::Map) {
            clearLinkIds(held());
            FillCompartmentFromKyr(held(), errors, out.fill, settings);
        } else
            LoadOrgLevelsForOddeleni(held(), *lookup, out);

        // A number the target holds already (the source has it twice) takes
        // the first number that neither store uses.
        if (target.holds(number)) {
            int free = number + 1;
            while (taken.contains(free) || target.holds(free))
                ++free;
            out.line(QStringLiteral("V datech už jedno oddělení ") + QString::number(number) +
                     QStringLiteral(" existuje. Toto bude uloženo jako oddělení ") + QString::number(free));
            taken.insert(free);
            held().SetODD(free);
        }
        SetGlobalTypDatLHP(targetKind);
        out.progress(QStringLiteral("Ukládám oddělení ") + QString::number(held().ODD()));
        if (!target.write(held(), result.failure))
            return false;
        ++result.compartments;
    }
}

// Ends a run that failed: the target stays as it was.
KyrTransferResult &failRun(KyrTransferResult &result, KyrTarget &target, const QString &failure)
{
    target.abandon();
    result.failure = failure;
    port::showError(QStringLiteral("Přenos dat z mapy se nepodařil, cíl zůstal beze změny: ") + failure);
    return result;
}

// Puts the written data in place: the working copy swapped in, or after a
// numbered copy the back-up question.
void finishRun(TLesniCelek &unit, KyrSource &source, KyrTarget &target, KyrTransferResult &result)
{
    // Both stores are closed before any folder moves: a database still open
    // in a folder that is renamed would tidy its side files up by their old
    // names, which then belong to the other folder.
    source.close();
    QString failure;
    if (!target.commit(failure)) {
        failRun(result, target, failure);
        return;
    }
    result.done = true;
    result.target = target.named();
    if (target.numbered()) {
        // The transferred data end up in the source's folder, which DATA
        // names; the former data go where the answer says.
        const QString folder = RunBackupStep(target.namedFolder(), target.numberedFolder());
        result.target = target.lite() ? folder + QLatin1Char('/') + target.liteFile() : folder;
        writeJoqKey(unit.ProgramovyAdresar(), QStringLiteral("DATA"), QStringLiteral("PATH=") + folder);
        writeJoqKey(unit.ProgramovyAdresar(), QStringLiteral("MANAGER"), QStringLiteral("ANO"));
    }
}

KyrTransferResult runParadoxTransfer(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                     const KyrTransferOutput &out, const KyrFillSettings &settings, FillKind fill)
{
    KyrTransferResult result;
    const TransferRun run(unit, errors);
    if (!run.started())
        return result;
    SetGlobalTypDatLHP(qob98);

    KyrSource source;
    PouzitDataNacist = true;
    BezDotazuNaZdroj = false;
    try {
        if (!source.openParadox(unit))
            return result;
    } catch (const std::exception &e) {
        result.failure = KyrErrorText(e);
        port::showError(QStringLiteral("Zdroj přenosu nelze otevřít: ") + result.failure);
        return result;
    }
    PouzitDataNacist = false;
    QString named;
    if (!chooseParadoxTarget(unit.ProgramovyAdresar(), named))
        return result;

    KyrTarget target;
    if (!target.prepare(qob98, named, source.path(), unit.ProgramovyAdresar()))
        return result;
    try {
        if (fill == FillKind::Map)
            readNumberBounds(target, settings);
        UlozLHC_DB98(unit.LHC(), target.ovr());
        if (fill == FillKind::Map)
            fillCategoryTables(source, target, out, settings);
        if (!copyCompartments(unit, source, target, *errors, out, settings, fill, result))
            return failRun(result, target, result.failure);
    } catch (const std::exception &e) {
        return failRun(result, target, KyrErrorText(e));
    }
    finishRun(unit, source, target, result);
    return result;
}

// The store of a folder picked by the source chooser: its kind, its data
// folder and, for SQLite, the database file. False after the message when
// the folder holds no plan data the transfer handles.
struct PickedStore {
    TTypDatLHP kind = NeniLHP;
    QString folder;
    QString path; // data folder, or the SQLite database file
};

bool pickStore(TLesniCelek &unit, bool forReading, PickedStore &picked)
{
    // The chooser is shown here, so that a folder without plan data can be
    // named in the message.
    const JoqSettings joq = JoqSettings::read(unit.ProgramovyAdresar());
    QString folder = forReading ? FolderOfEntry(joq.DataNacist) : joq.DATA_OBECNE;
    const QString caption = forReading ? QStringLiteral("Najdi adresář dat, ze kterých budeš načítat")
                                       : QStringLiteral("Obecné hledání");
    if (!port::host().chooseFolder(caption, folder))
        return false;
    unit.NajdiTypDatLHP(true, folder, false, false, true, forReading);
    picked.kind = unit.GetTypDatLHP();
    picked.folder = picked.kind == NeniLHP ? folder : unit.FAdresarObecnychDatLHP;
    if (picked.kind == NeniLHP) {
        port::showMessage(QStringLiteral("V adresáři \"") + picked.folder + QStringLiteral("\" nejsou data LHP"));
        return false;
    }
    if (picked.kind != qob98 && picked.kind != DBlite) {
        port::showMessage(QStringLiteral("V adresáři \"") + picked.folder + QStringLiteral("\" jsou data typu ") +
                          unit.TypDatLHP_nazev() +
                          QStringLiteral("; přenos z mapy pracuje jen s daty Paradox (qob98) a SQLite."));
        return false;
    }
    picked.path = picked.kind == DBlite ? QDir(picked.folder).filePath(unit.FjmenoLite) : picked.folder;
    return true;
}

} // namespace

bool KyrTransferRunning()
{
    return runningFlag();
}

KyrTransferResult LoadKyrIntoQob(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                 const KyrTransferOutput &out, const KyrFillSettings &settings)
{
    return runParadoxTransfer(unit, errors, out, settings, FillKind::Map);
}

KyrTransferResult LoadKyrOrgLevelsIntoQob(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                          const KyrTransferOutput &out, const KyrFillSettings &settings)
{
    return runParadoxTransfer(unit, errors, out, settings, FillKind::OrgLevels);
}

KyrTransferResult LoadKyrIntoQobLite(TLesniCelek &unit, std::unique_ptr<TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                                     const KyrTransferOutput &out, const KyrFillSettings &settings)
{
    KyrTransferResult result;
    const TransferRun run(unit, errors);
    if (!run.started())
        return result;
    PouzitDataNacist = true;
    BezDotazuNaZdroj = false;
    const QString program = unit.ProgramovyAdresar();

    PickedStore from;
    if (!pickStore(unit, true, from))
        return result;
    writeJoqKey(program, QStringLiteral("DataNacist"), QStringLiteral("PATH=") + from.folder);

    KyrSource source;
    try {
        SetGlobalTypDatLHP(from.kind);
        if (from.kind == DBlite)
            source.openLite(unit, from.path);
        else
            source.openParadox(unit, from.path);
    } catch (const std::exception &e) {
        result.failure = KyrErrorText(e);
        port::showError(QStringLiteral("Zdroj přenosu nelze otevřít: ") + result.failure);
        return result;
    }

    PouzitDataNacist = false;
    const int lhcKod = unit.LHC()->FLHC_KOD;
    PickedStore to;
    const bool picked = pickStore(unit, false, to);
    unit.LHC()->FLHC_KOD = lhcKod;
    if (!picked)
        return result;

    KyrTarget target;
    SetGlobalTypDatLHP(to.kind);
    if (!target.prepare(to.kind, to.path, source.path(), program))
        return result;
    try {
        readNumberBounds(target, settings);
        TCiselPluvo &pluvo = *unit.CiselPluvo();
        if (target.lite()) {
            UlozLHC_DBVCL(*unit.LHC(), *target.vcl());
            if (!source.lite()) {
                UlozPhsIniParadox(*source.ovr(), target.phsFolder());
                PrevedPHSzParadoxuDoLite(*source.ovr(), *target.vcl(), pluvo);
            }
        } else {
            UlozLHC_DB98(unit.LHC(), target.ovr());
            target.ovr()->PridejStareOzn();
            target.ovr()->PridejCIL_HS();
            if (source.lite()) {
                PrevedPHSzLiteDoParadoxu(*target.ovr(), *source.vcl(), pluvo, target.phsFolder());
                UlozPhsIniLite(*source.vcl(), target.phsFolder());
            }
        }
        // After the PHS tables were copied from the source, which would
        // otherwise put the source's rows back over the map's.
        fillCategoryTables(source, target, out, settings);
        if (!copyCompartments(unit, source, target, *errors, out, settings, FillKind::Map, result))
            return failRun(result, target, result.failure);
    } catch (const std::exception &e) {
        return failRun(result, target, KyrErrorText(e));
    }
    SetGlobalTypDatLHP(from.kind);
    unit.SetTypDatLHP(from.kind);
    finishRun(unit, source, target, result);
    return result;
}

bool OpenQobSourceForEvlOverlay(TLesniCelek &unit, const KyrTransferOutput &out)
{
    SwitchesGuard switches;
    unit.VcetneBarev = VcetneBarvy1;
    PouzitDataNacist = true;
    BezDotazuNaZdroj = false;
    KyrSource source;
    try {
        if (!source.openParadox(unit))
            return false;
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Zdroj nelze otevřít: ") + KyrErrorText(e));
        return false;
    }
    unit.FJakBylNacten = QStringLiteral("Qob98-Paradox");
    unit.SetLOvr98(source.releaseOvr().release());
    out.line(QStringLiteral("Zdroj pro překryv EVL: ") + source.path());
    return true;
}

} // namespace pluvo
