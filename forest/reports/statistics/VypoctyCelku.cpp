/*
 * Counts the statistics of one forest unit from its plan store and writes them as tables into the
 * store's "vypocty" folder. A run binds the unit to its store, takes a lock file, empties the
 * sets, then reads the compartments one at a time and lets each set add its share before the
 * compartment is freed. Saving is a separate call that takes the sums from the sets kept in the
 * unit, so it is meant to follow a successful calculation. Two constant tables steer the work: one
 * lists the counting steps, the other the files. Errors reach the person as Czech texts, shown by
 * the public functions.
 */
#include "forest/reports/statistics/VypoctyCelku.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/sets/ForestText.h"
#include "forest/reports/statistics/e_CiloveHS.h"
#include "forest/reports/statistics/e_StatistickaMnozina.h"
#include "forest/reports/statistics/e_VekoveStupne.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/sqlite/LiteCompartment.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/LesniCelekStatSlots.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/bde/Session.h"
#include "platform/port/ui/Host.h"
#include "platform/port/ui/ProgressLine.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryFile>

#include <functional>
#include <optional>

namespace pluvo {

namespace {

// One step of the run: the slot and the suffix of its info line (none: no
// info line); `cilHS` counts the compartment the second way.
struct KrokVypoctu {
    // Looked up by name in the unit's slot table, ignoring case; a name not found there makes the
    // step a skipped one, not an error.
    const char *slot;
    // Appended to the progress text, so compartment 12 gives "Zpracovávám oddělení 12 do tabulky
    // OddOrgUr.db". It is display text only: the file really written is decided by the `soubor`
    // column of kTabulky.
    const char *pripona;
    // Selects PripoctiOddeleniCIL_HS() instead of PripoctiOddeleni(). The default lets the other
    // rows leave it out; only PlochyLesnichTypuCil_HSMN sets it.
    bool cilHS = false;
};

// The position of a row is its identity during a run: the vectors of sets and times in
// ProvedVypocty are indexed alike. The order is also that of counting, of the time lines and of
// SlotyVypoctu(). Three steps, VybLHPZurnakDrevinyMN, PlochyVEK_VyskaMN and LUkolyZalesneni, have
// no row in kTabulky, so they are counted but not saved by UlozVypocty.
constexpr KrokVypoctu kKroky[] = {
    {"OddeleniPoOrgUrovnichMN", " do tabulky OddOrgUr.db"},
    {"PlochyLesnichTypu1MN", " do tabulky CHS_LT.db"},
    {"PlochyLesnichTypuCil_HSMN", " do tabulky CHS_LT.db", true},
    {"VybLHPZurnakMN", " do tabulky VybLHPZrk.db"},
    {"VybLHPZurnakDrevinyMN", " do tabulky VybLHPZrkDr.db"},
    {"PlochyDR_LoupaniMN", " do tabulky ttt1.db"},
    {"PlochyOLHMN", " do tabulky PlochyOLH.db"},
    {"PlochyDR_ImiseMN", " do tabulky ttt2.db"},
    {"PlochyORP_FenKlasMN", " do tabulky ttt3.db"},
    {"PlochyORP_KatParKodMN", " do tabulky ttt4.db"},
    {"PlochyORP_SK_BzlJpOstMN", " do tabulky ttt5.db"},
    {"PlochyVychZasahMN", " do tabulky ttt6.db"},
    {"PlochyAPocetJPRLMN", " do tabulky ttt7.db"},
    {"PlochyVEK_STMN", " do tabulky ttt8.db"},
    {"PlochyVEK_VyskaMN", " do  PlochyVEK_Vyska "},
    {"KubikyVEK_STdrevMN", " do tabulky ttt8a.db"},
    {"PlochyObmytObnDobaMN", " do tabulky ttt8.db"},
    {"PlochyZAl_DRUHMN", " do tabulky ttt9.db"},
    {"PlochyTrofickychRadMN", " do tabulky TROF.db"},
    {"PlochyLesnichTypuDobrevanMN", " do tabulky LT.db"},
    {"KubikySousiMN", " do tabulky LT.db"},
    {"PlochyCilHSzLTMN", " do tabulky CilHS.db"},
    {"PlochyCilHSzHSMN", nullptr},
    {"PlochyCilHSDrevMN", " do tabulky CilHSDr.db"},
    {"PlochyLvsMN", " do tabulky LVS.db"},
    {"PlochyPloMN", " do tabulky PLO.db"},
    {"LEtazStup1MN", " do tabulky LEtazStup1.db"},
    {"LEtazStup1DrevMN", " do tabulky EtSt1Dr.db"},
    {"LViceEtazStup1aMN", " do tabulky LViceEtazStup1.db"},
    {"LViceEtazStup2aMN", nullptr},
    {"LViceEtazStup3aMN", nullptr},
    {"LViceEtazStup4aMN", nullptr},
    {"LViceEtazStupVseMN", nullptr},
    {"LSeznDrevinHmotnMN", " do tabulky LSeznDrevinHmotn.db"},
    {"LZpusobZjZasobMN", " do tabulky LZpusobZjZasob.db"},
    {"LHoliny_vxyzMN", " do tabulky LHoliny_vxyz.db"},
    {"LMytEtZakm6MN", " do tabulky LMytEtZakm6.db"},
    {"LVelkeTezbyMN", " do tabulky LVelkeTezby.db"},
    {"LDuvodyTezbyVsechnyMN", " do tabulky LDuvTezVse.db"},
    {"LDuvodyTezbyPod80letMN", " do tabulky LDuvTezPod80.db"},
    {"LDuvodyTezbyVetsi1HaMN", " do tabulky LDuvTez1Ha.db"},
    {"LEtazeDleKtgHSMN", " do tabulky LEtazeDleKtgHS.db"},
    {"LEtazeDleReviruHSMN", " do tabulky LEtazeDleReviruHS.db"},
    {"LPlanovaneProrezavky", " do tabulky PlanovaneProrezavky"},
    {"LPlanovaneProrezavkyNal1", " do tabulky PlanovaneProrezavkyNal1 "},
    {"LProbirkaDo40", " do tabulky ProbirkaDo40"},
    {"LProbirkaDo40Nal1", " do tabulky ProbirkaDo40Nal1"},
    {"LProbirkaNad40", " do tabulky ProbirkaNad40"},
    {"LProbirkaNad40Nal1", " do tabulky ProbirkaNad40Nal1"},
    {"LUkolyTezby", " do tabulky UkolyTezby"},
    {"LUkolyTV", " do tabulky UkolyTV "},
    {"LUkolyTVDo40", " do tabulky UkolyTVDo40"},
    {"LUkolyTVNad40", " do tabulky UkolyTVNad40"},
    {"LUkolyProrez", " do tabulky UkolyProrez"},
    {"LUkolyZalesneni", " do tabulky UkolyZalesneni"},
    {"LKubikyTezbyDleDrevin", " do tabulky KubTezDr"},
    {"PorostyPoKategoriichMN", " do tabulky PorPoKtg.db"},
    {"PorostyPoKategoriichBzlJpMN", " do tabulky PorPoKtgBzlJp.db"},
    {"KategPorMN", " do tabulky KategPor.db"},
    {"PrirustyPoHS_ZvlSt_KtgMN", " do tabulky Prirusty.db"},
    {"PlochyOchrPrirMN", " do tabulky PlOchrPrir.db"},
    {"SkupinyOchrPrirMN", " do tabulky SkOchrPrir.db"},
};
// Stops the build when a row is added or lost without this number being changed too; the array
// takes its size from its rows and would accept either.
static_assert(std::size(kKroky) == 62);

// One summary table: its file without extension, whether a generation-97
// source gives it, its set, whether the set's second writer writes it, and
// the info lines around it.
struct TabulkaVypoctu {
    // Joined with the results folder and the extension of the store type: EtSt1 becomes
    // "vypocty/EtSt1.db", or "vypocty/EtSt1.dbf" for a DBlite source.
    const char *soubor;
    // False makes a generation-97 source skip the row and name its file in the closing protocol
    // line; for the other source types the field has no effect.
    bool gen97;
    const char *slot;
    // Picks DoTabulkyJenHS() over DoTabulky(), which lets one set fill two files.
    bool jenHS;
    // Progress texts only: `pred` follows "Ukládám" before the writing and `po` follows "Ruším"
    // after it. They may differ from the file name without changing what is written.
    const char *pred;
    const char *po;
};

// Rows are written from top to bottom. LEtazeDleKtgHSMN stands here twice, as EtKtgHS with the
// ordinary writer and as KtgHS with the second one, so 60 files come from 59 sets. A generation-97
// source leaves out the 23 rows from CHS_LT to PLO and can give at most 37 files.
constexpr TabulkaVypoctu kTabulky[] = {
    {"EtSt1", true, "LEtazStup1MN", false, "TbEtazStup1", "TbEtazStup1"},
    {"EtSt1Dr", true, "LEtazStup1DrevMN", false, "TbEtazStup1drev", "TbEtazStup1drev"},
    {"VicEtSt1a", true, "LViceEtazStup1aMN", false, "TbViceEtazStup1a", "TbViceEtazStup1a"},
    {"VicEtSt2a", true, "LViceEtazStup2aMN", false, "TbViceEtazStup2a", "TbViceEtazStup2a"},
    {"VicEtSt3a", true, "LViceEtazStup3aMN", false, "TbViceEtazStup3a", "TbViceEtazStup3a"},
    {"VicEtSt4a", true, "LViceEtazStup4aMN", false, "TbViceEtazStup4a", "TbViceEtazStup4a"},
    {"VicEtStVse", true, "LViceEtazStupVseMN", false, "TbViceEtazStupVse", "TbViceEtazStupVse"},
    {"DrevHmot", true, "LSeznDrevinHmotnMN", false, "TbSeznDrevinHmotn", "TbSeznDrevinHmotn"},
    {"ZpZZasob", true, "LZpusobZjZasobMN", false, "TbZpusobZjZasob", "TbZpusobZjZasob"},
    {"Hol_vxyz", true, "LHoliny_vxyzMN", false, "TbHoliny_vxyz", "TbHoliny_vxyz"},
    {"MytZakm6", true, "LMytEtZakm6MN", false, "TbMytEtZakm6", "TbMytEtZakm6"},
    {"VEL_TEZB", true, "LVelkeTezbyMN", false, "TbVelkeTezby", "TbVelkeTezby"},
    {"DUV_TEZBVse", true, "LDuvodyTezbyVsechnyMN", false, "TbDuvodyTezbyVse", "TbDuvodyTezbyVse"},
    {"DUV_TEZBPod80", true, "LDuvodyTezbyPod80letMN", false, "TbDuvodyTezbyPod80", "TbDuvodyTezbyPod80"},
    {"DUV_TEZB1ha", true, "LDuvodyTezbyVetsi1HaMN", false, "TbDuvodyTezby1ha", "TbDuvodyTezby1ha"},
    {"EtKtgHS", true, "LEtazeDleKtgHSMN", false, "TbEtazeDleKtgHS", "TbEtazeDleKtgHS"},
    {"KtgHS", true, "LEtazeDleKtgHSMN", true, "TbDleKtgHS", "TbDleKtgHS"},
    {"EtRevirHS", true, "LEtazeDleReviruHSMN", false, "TbEtazeDleReviruHS", "TbEtazeDleReviruHS"},
    {"Pror", true, "LPlanovaneProrezavky", false, "TbPlanovaneProrezavky", "TbPlanovaneProrezavky"},
    {"ProrNal", true, "LPlanovaneProrezavkyNal1", false, "TbPlanovaneProrezavkyNal1", "TbPlanovaneProrezavkyNal1"},
    {"Do40", true, "LProbirkaDo40", false, "TbProbirkaDo40", "TbProbirkaDo40"},
    {"Do40Nal", true, "LProbirkaDo40Nal1", false, "TbProbirkaDo40Nal1", "TbProbirkaDo40Nal1"},
    {"Nad40", true, "LProbirkaNad40", false, "TbProbirkaNad40", "TbProbirkaNad40"},
    {"Nad40Nal", true, "LProbirkaNad40Nal1", false, "TbProbirkaNad40Nal1", "TbProbirkaNad40Nal1"},
    {"UkolyTez", true, "LUkolyTezby", false, "TbUkolyTezby", "TbUkolyTezby"},
    {"UkTV", true, "LUkolyTV", false, "TbUkolyTV", "TbUkolyTV"},
    {"UkDo40", true, "LUkolyTVDo40", false, "TbUkolyTVDo40", "TbUkolyTVDo40"},
    {"UkNad40", true, "LUkolyTVNad40", false, "TbUkolyTVNad40", "TbUkolyTVNad40"},
    {"UkPror", true, "LUkolyProrez", false, "TbUkolyProrez", "TbUkolyProrez"},
    {"KubTezDr", true, "LKubikyTezbyDleDrevin", false, "TBKubikyTezbyDleDrevin", "TBKubikyTezbyDleDrevin"},
    {"CHS_LT", false, "PlochyLesnichTypu1MN", false, "CHS_LT", "TbPlochyLesnichTypu1"},
    {"Cil_HS_LT", false, "PlochyLesnichTypuCil_HSMN", false, "CilHS_LT", "TbPlochyLesnichTypuCIL_HS"},
    {"Loupani", false, "PlochyDR_LoupaniMN", false, "101010.db", "TbPlochyDR_Loupani"},
    {"PlochyOLH", false, "PlochyOLHMN", false, "PlochOLH.db", "TbPlochyOLH"},
    {"VybLHPZrk", false, "VybLHPZurnakMN", false, "VybLHPZrk.db", "TbVybLHPZurnak"},
    {"PlDrImise", false, "PlochyDR_ImiseMN", false, "9999.db", "TbPlochyDR_Imise"},
    {"ORPFenKl", false, "PlochyORP_FenKlasMN", false, "8888.db", "TbPlochyORP_FenKlas"},
    {"KatParKod", false, "PlochyORP_KatParKodMN", false, "7777.db", "TbPlochyORP_KatParKod"},
    {"SkBzlJpOst", false, "PlochyORP_SK_BzlJpOstMN", false, "6666.db", "TbPlochyORP_SK_BzlJpOst"},
    {"PlVychZas", false, "PlochyVychZasahMN", false, "5555.db", "TbPlochyVychZasah"},
    {"PocJPRL", false, "PlochyAPocetJPRLMN", false, "4444.db", "TbPlochyAPocetJPRL"},
    {"plVek", false, "PlochyVEK_STMN", false, "3333.db", "TbPlochyVEK_ST"},
    {"KubVekDr", false, "KubikyVEK_STdrevMN", false, " KubikyVEK_STdrev.db", "TbKubikyVEK_STdrev"},
    {"KubSOUSI", false, "KubikySousiMN", false, " KubikySousi.db", "TbKubikySousi"},
    {"ObmObnD", false, "PlochyObmytObnDobaMN", false, "3333.db", "TbPlochyObmObnD"},
    {"plZAl_DR", false, "PlochyZAl_DRUHMN", false, "2222.db", "TbPlochyZAl_DRUH"},
    {"LT_LT", false, "PlochyLesnichTypuDobrevanMN", false, "LT_LT.db", "TbPlochyLesnichTypuDobrevan"},
    {"TROF", false, "PlochyTrofickychRadMN", false, "TROF.db", "TbPlochyTrofickychRad"},
    {"CilHSzLT", false, "PlochyCilHSzLTMN", false, "CilHSzLT.db", "TbPlochyCilHSzLT"},
    {"CilHSzHS", false, "PlochyCilHSzHSMN", false, "CilHSzHS.db", "TbPlochyCilHSzHS"},
    {"CilHSDr", false, "PlochyCilHSDrevMN", false, "CilHSDrev.db", "TbPlochyCilHSDrev"},
    {"Lvs", false, "PlochyLvsMN", false, "Lvs.db", "TbPlochyLVS"},
    {"PLO", false, "PlochyPloMN", false, "PLO.db", "TbPlochyPLO"},
    {"OddOrgUr", true, "OddeleniPoOrgUrovnichMN", false, "OddOrgUr.db", "TbOddeleniPoOrgUrovnich"},
    {"PorKtgBzJ", true, "PorostyPoKategoriichBzlJpMN", false, "PorKtgBzJ.db", "TbPorostyPoKategoriichBzlJp"},
    {"PorPoKtg", true, "PorostyPoKategoriichMN", false, "PorPoKtg.db", "TbPorostyPoKategoriich"},
    {"KategPor", true, "KategPorMN", false, "KategPor.db", "TbKategPor"},
    {"Prirusty", true, "PrirustyPoHS_ZvlSt_KtgMN", false, "prirPoHs.db", "TbPrirustyPoHS_ZvlSt_Ktg"},
    {"PlOchrPrir", true, "PlochyOchrPrirMN", false, "PlOchrPrir.db", "TbPlOchrPrir"},
    {"SkOchrPrir", true, "SkupinyOchrPrirMN", false, "SkOchrPrir.db", "TbSkOchrPrir"},
};
static_assert(std::size(kTabulky) == 60);

// The index of a slot in the unit's slot table; -1 when none.
int indexSlotu(const QString &slot)
{
    // A linear search in which the first match wins. The result is a position in
    // StatistickeSloty(), not in kKroky or kTabulky, and only holds for calls that take a slot
    // index.
    const auto &sloty = StatistickeSloty();
    for (size_t i = 0; i < sloty.size(); ++i)
        if (slot.compare(QLatin1String(sloty[i].slot), Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

bool tridaSlotuExistuje(int index)
{
    // The index must be valid: -1 cast to size_t would reach far outside the table. Callers
    // therefore test `index < 0` first and rely on || stopping there.
    return GetRegisteredClass(TridaStatistiky(StatistickeSloty()[size_t(index)])) != nullptr;
}

// Why nothing can be written into the folder: the system's reason when a
// file cannot be made there (none when one can).
QString procNelzeZapsat(const QString &slozka)
{
    // A plain file standing where the folder should be is tested first. The search below would
    // pass over it to the parent folder, where a trial file may well succeed, and the real reason
    // would be lost.
    const QFileInfo info(slozka);
    if (info.exists() && !info.isDir())
        return QStringLiteral("na jejím místě je soubor");
    // A folder not there yet is made in the nearest folder that is.
    QString kde = slozka;
    // Climbs until an existing folder is found: for "D:/plan/vypocty" with only "D:/plan" present,
    // the trial is made in "D:/plan". The second condition ends the loop at a root, whose path()
    // is itself; without it a missing drive would loop forever.
    while (!QFileInfo(kde).isDir() && QFileInfo(kde).path() != kde)
        kde = QFileInfo(kde).path();
    // Really creating a file asks the system itself, where permission flags alone may mislead, for
    // instance on network drives. QTemporaryFile replaces the XXXXXX with a unique part and
    // removes the file when the function returns.
    QTemporaryFile zkouska(kde + QStringLiteral("/vypocty_XXXXXX.tmp"));
    if (!zkouska.open())
        return zkouska.errorString();
    return QString();
}

// The run over one source: held while compartments are read or tables
// written, so that a second run over the same source is refused. A folder
// that cannot be made or written to is not a held lock: `chyba` then says
// which folder and why.
class ZamekVypoctu {
public:
    // Makes the folder if needed and tries for the lock once. There are three outcomes: the lock
    // is held; it is not held and `m_chyba` gives a reason; or it is not held and `m_chyba` is
    // empty, which means that a readable lock of another run exists. The lock goes with the
    // object, so a caller keeps it as a local variable for as long as it works.
    explicit ZamekVypoctu(const QString &slozka)
        : m_lock(slozka + QStringLiteral("/vypocty.lck"))
    {
        // A run may take longer than any fixed time: only a lock whose
        // program is gone counts as stale.
        m_lock.setStaleLockTime(0);
        const QString nazev = QDir::toNativeSeparators(slozka);
        // The folder has to exist before tryLock, because the lock file is created inside it.
        // mkpath also succeeds when the folder is already there, so this branch is a real failure.
        if (!QDir().mkpath(slozka)) {
            m_chyba = QStringLiteral("Složku výpočtů \"") + nazev + QStringLiteral("\" nelze založit: ") +
                      procNelzeZapsat(slozka) + QStringLiteral(". Výpočet statistik se nespustí.");
            return;
        }
        // A timeout of 0 means one attempt without waiting: a second run is refused at once and
        // does not queue behind the first.
        m_drzen = m_lock.tryLock(0);
        if (m_drzen)
            return;
        // LockFailedError means that somebody else's lock file is in the way. Other errors mean
        // that the file could not be made and are explained further down.
        if (m_lock.error() == QLockFile::LockFailedError) {
            // A lock whose holder cannot be read (a file this user may not
            // read, or no lock inside) may be left by a program long gone:
            // the person is told so, and whose file it is, rather than
            // that a run goes on.
            qint64 pid = 0;
            QString pocitac, program;
            // When the lock can be read, `m_chyba` stays empty on purpose and chyba() supplies the
            // text about a run in progress.
            if (!m_lock.getLockInfo(&pid, &pocitac, &program)) {
                const QString cesta = slozka + QStringLiteral("/vypocty.lck");
                const QFileInfo info(cesta);
                QString vlastnik = info.owner();
                // The owner's name is empty where the system cannot supply one; the numeric id
                // then keeps the sentence complete.
                if (vlastnik.isEmpty())
                    vlastnik = QString::number(info.ownerId());
                m_chyba = QStringLiteral("Zámek výpočtu statistik \"") + QDir::toNativeSeparators(cesta) +
                          QStringLiteral("\" nelze přečíst (soubor patří uživateli ") + vlastnik +
                          QStringLiteral("). Neběží-li nad zdrojem jiný výpočet statistik, zámek smažte. "
                                         "Výpočet statistik se nespustí.");
            }
            return;
        }
        // The lock's error code carries no text of its own, so a trial file is used to get the
        // system's wording. If that trial succeeds although the lock failed, only the general
        // reason remains.
        QString duvod = procNelzeZapsat(slozka);
        if (duvod.isEmpty())
            duvod = QStringLiteral("zámek \"vypocty.lck\" nelze vytvořit");
        m_chyba = QStringLiteral("Do složky výpočtů \"") + nazev + QStringLiteral("\" nelze zapisovat: ") + duvod +
                  QStringLiteral(". Výpočet statistik se nespustí.");
    }
    bool drzen() const { return m_drzen; }
    // Why the run may not go on: a folder that cannot be written, or
    // another run holding the source.
    QString chyba(const QString &slozka) const
    {
        // Meaningful only after drzen() returned false. With the lock held `m_chyba` is empty as
        // well, and the text below would announce another run that does not exist.
        if (!m_chyba.isEmpty())
            return m_chyba;
        // Expects the results folder, as SlozkaVypoctu() builds it: path() drops the last part, so
        // "D:/plan/vypocty" is reported as the source "D:/plan".
        return QStringLiteral("Nad zdrojem dat \"") + QDir::toNativeSeparators(QFileInfo(slozka).path()) +
               QStringLiteral("\" už běží výpočet statistik; další výpočet se nespustí, dokud ten první neskončí.");
    }

private:
    // Releases the lock file in its destructor, so each return from the calling function frees the
    // source without an explicit unlock.
    QLockFile m_lock;
    bool m_drzen = false;
    QString m_chyba;
};

// Binds the unit to its store (header, code lists, folders); an error
// text (Czech) when the store cannot be had or its tables are damaged.
std::optional<QString> navazUloziste(TLesniCelek &unit)
{
    // The statistics and the reports read the plan and write into
    // "vypocty" only: a unit bound here opens its store for reading.
    if (!unit.DrziModulZdroje())
        unit.SetJenCteni(true);
    // Only for the messages: native separators show the path in the form the person knows from the
    // system.
    const QString slozka = QDir::toNativeSeparators(unit.FAdresarObecnychDatLHP);
    const QString neotevreno = QStringLiteral("Zdroj dat \"") + slozka + QStringLiteral("\" nelze otevřít.");
    // Damage may be reported as a protocol line instead of an exception. The count taken before
    // the binding is compared with the one after it, so any line added meanwhile turns an
    // apparently successful binding into an error.
    const quint64 hlaseniPred = bde::session::protocolLineCount();
    try {
        // Each store type has its own loader and its own data module. The loader runs first and
        // the module is asked for only if it succeeded; both must hold, since the walk later
        // dereferences the module without testing it.
        if (unit.GetTypDatLHP() == qob97) {
            if (!unit.NactiSe_DB() || !unit.LOvr())
                return neotevreno;
        } else if (unit.GetTypDatLHP() == qob98) {
            if (!unit.NactiSe_DB98() || !unit.LOvr98())
                return neotevreno;
        } else if (unit.GetTypDatLHP() == DBlite) {
            if (!unit.NactiSe_DB98VCL() || !unit.LOvr98VCL())
                return neotevreno;
        } else {
            // The three types above are the only ones the walk can read. Refusing others here
            // matters, because projdiOddeleni has no branch for them and would end without reading
            // a compartment or giving an error.
            return QStringLiteral("Zdroj dat \"") + slozka +
                   QStringLiteral("\" není úložiště plánu, ze kterého lze počítat statistiky.");
        }
    } catch (const bde::BdeError &e) {
        return e.message() + QStringLiteral(" Výpočet statistik byl ukončen.");
    }
    if (bde::session::protocolLineCount() != hlaseniPred)
        return QStringLiteral("Data lesního celku v adresáři \"") + slozka +
               QStringLiteral("\" jsou poškozená (podrobnosti jsou v protokolu); statistiky se nepočítají.");
    return std::nullopt;
}

// Walks every compartment of the bound store; `pripocti` gets each while
// the unit holds it. An error text (Czech) naming the compartment that
// cannot be read; none when the walk went through. `cteni` says whether a
// generation-98 compartment is read with the record a later save needs;
// the statistics never save what they read.
std::optional<QString> projdiOddeleni(TLesniCelek &unit, const std::function<void(TOddeleni &)> &pripocti,
                                      Gen98Reading cteni = Gen98Reading::ForSaving)
{
    // The walk needs a unit already bound by navazUloziste(): the LHC and the store module are
    // used here without a null test.
    TOddeleniMN *drzene = unit.LHC()->OddeleniMN();
    auto zpracuj = [&](std::unique_ptr<TOddeleni> odd) {
        // Holding passes from the unique_ptr to the unit's compartment set for the time of the
        // callback, then FreeElement gives it up. Only the current compartment is held by the
        // walk, so the memory needed does not grow with the plan, and `pripocti` must not keep
        // pointers into it.
        TOddeleni *held = odd.release();
        drzene->AddElement(held);
        // The compartment is made the current one before the callback, so that code reached from
        // there which asks the unit for its current compartment gets the one being counted.
        drzene->SetAktualniPrvek(held);
        pripocti(*held);
        drzene->FreeElement(held);
    };
    auto chybaOddeleni = [](const QString &cislo, const QString &duvod) {
        return QStringLiteral("Oddělení ") + cislo.trimmed() + QStringLiteral(" nelze načíst: ") + duvod +
               QStringLiteral(" Výpočet statistik byl ukončen.");
    };
    const QString neuplne = QStringLiteral("záznam oddělení je neúplný.");
    const quint64 hlaseniPred = bde::session::protocolLineCount();
    // Lives outside the try block so that the handlers can still name the compartment. It is set
    // before each read; if the failure comes before the first row, it is empty.
    QString cislo;
    try {
        if (unit.GetTypDatLHP() == qob97) {
            TOvr *m = unit.LOvr();
            for (m->TB_ODD.first(); !m->TB_ODD.eof(); m->TB_ODD.next()) {
                cislo = m->TB_ODD.value(QStringLiteral("ODD")).toString();
                auto odd = NactiOddeleni_db(*m);
                if (!odd)
                    return chybaOddeleni(cislo, neuplne);
                zpracuj(std::move(odd));
            }
        } else if (unit.GetTypDatLHP() == qob98) {
            TOvr98 *m = unit.LOvr98();
            // The table is put on its first row before the reader is built on it. The loop never
            // moves TB_ODD itself: reader.next() has to advance it, and an extra next() here would
            // skip compartments.
            m->TB_ODD.first();
            Gen98CompartmentReader reader(*m, unit.VcetneBarev, cteni);
            while (!m->TB_ODD.eof()) {
                // The number is taken before reader.next(), because afterwards the table no longer
                // needs to stand on the row that was read.
                cislo = m->TB_ODD.value(QStringLiteral("ODD")).toString();
                auto odd = reader.next();
                if (!odd)
                    return chybaOddeleni(cislo, neuplne);
                zpracuj(std::move(odd));
            }
        } else if (unit.GetTypDatLHP() == DBlite) {
            TFOVR98VCL *m = unit.LOvr98VCL();
            for (m->FD_Odd_First(); !m->FD_Odd_Eof(); m->FD_Odd_Next()) {
                const LiteCompartmentRow *row = m->FD_Odd_Current();
                // A missing current row gives an empty number instead of a null access; the
                // message then simply lacks the number.
                cislo = row ? row->odd.toString() : QString();
                try {
                    auto odd = NactiOddeleni_DBVCL(*m, unit.VcetneBarev);
                    if (!odd)
                        return chybaOddeleni(cislo, neuplne);
                    zpracuj(std::move(odd));
                } catch (const LiteStoreError &e) {
                    // LiteStoreError is caught inside the loop, next to the row it belongs to. The
                    // outer handler deals with BdeError, the exception type shared by the binding
                    // and the saving.
                    return chybaOddeleni(cislo, e.message());
                }
            }
        }
    } catch (const bde::BdeError &e) {
        return chybaOddeleni(cislo, e.message());
    }
    if (bde::session::protocolLineCount() != hlaseniPred)
        return chybaOddeleni(cislo, QStringLiteral("tabulky zdroje jsou poškozené (podrobnosti jsou v protokolu)."));
    return std::nullopt;
}

// A negative age or area is a fault of the data that the sets cannot see:
// one protocol line for each, naming the storey, stand group, non-stocked
// or other land and the value, before the compartment is counted as it is.
void hlasZaporneHodnoty(TOddeleni &odd)
{
    auto radek = [](const QString &prvek, const char *sloupec, const QString &hodnota) {
        ProtokolRadek(prvek + QStringLiteral(": záporná hodnota ") + QLatin1String(sloupec) + QStringLiteral(" = ") +
                      hodnota + QStringLiteral(" se do statistik počítá tak, jak je zapsána."));
    };
    // Goes through the stands twice over: first the areas of the land elements, then the storeys
    // with their groups. Zero is a valid value everywhere; a line is written only below zero, and
    // the data itself is not changed.
    TStatistickaMnozina::proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        // Non-stocked and other land: their areas count in the area sets.
        TStatistickaMnozina::proKazdyPlosnyPrvek(por, false, [&](TLesniPlosnyPrvek &e, DruhPlochy druh) {
            if (e.Plocha() >= 0)
                return;
            // The cast gives access to the full designation and `druh` confirms the kind under
            // which the element was visited. Both must agree before the value is reported under
            // the column name BZL_P, and likewise for JP_P below.
            if (auto *bzl = dynamic_cast<TBezlesi *>(&e); bzl && druh == DruhPlochy::Bezlesi)
                radek(bzl->CeleOznaceni(), "BZL_P", QString::number(e.Plocha()));
            else if (auto *jp = dynamic_cast<TJinyPozemek *>(&e); jp && druh == DruhPlochy::JinyPozemek)
                radek(jp->CeleOznaceni(), "JP_P", QString::number(e.Plocha()));
        });
        // The group arrives again with each of its storeys. Remembering the last one reports its
        // area once: a group with PSK_P -5 and three storeys gives one PSK_P line, while VEK and
        // ETAZ_PP are checked for each of the three. This relies on storeys of one group coming
        // one after another.
        const TPorostniSkupina *posledni = nullptr;
        TStatistickaMnozina::proKazdouEtazPorostu(por, [&](TPorostniSkupina &psk, TEtaz &etaz) {
            if (&psk != posledni && psk.PSK_P() < 0)
                radek(psk.CeleOznaceni(), "PSK_P", QString::number(psk.PSK_P()));
            posledni = &psk;
            if (etaz.FVEK < 0)
                radek(etaz.CeleOznaceni(), "VEK", QString::number(etaz.FVEK));
            if (etaz.FETAZ_PP < 0)
                radek(etaz.CeleOznaceni(), "ETAZ_PP", QString::number(etaz.FETAZ_PP));
        });
    });
}

} // namespace

QStringList SlotyVypoctu()
{
    // The list comes from the step table, so it also holds slots whose class is not registered. A
    // caller has to expect nullptr from StatistickaSadaCelku() for those.
    QStringList out;
    for (const KrokVypoctu &k : kKroky)
        out << QString::fromLatin1(k.slot);
    return out;
}

QString SlozkaVypoctu(TLesniCelek &unit)
{
    // The one place that builds this path; calculation and saving must agree on it, since both the
    // tables and the lock lie there. ZamekVypoctu::chyba() depends on the folder being directly
    // under the source.
    return unit.ZdrojNazev() + QStringLiteral("/vypocty");
}

TStatistickaMnozina *StatistickaSadaCelku(TLesniCelek &unit, const QString &slot)
{
    // Gives nullptr for an unknown slot, an unregistered class or a set of another type. The
    // result belongs to the unit, so the caller must not delete it, and smazVypocty() may end its
    // life.
    const int index = indexSlotu(slot);
    if (index < 0 || !tridaSlotuExistuje(index))
        return nullptr;
    return dynamic_cast<TStatistickaMnozina *>(unit.StatistickaSada(index));
}

void smazVypocty(TLesniCelek &unit)
{
    // Runs backwards so that removing an element does not shift those still to be visited. The
    // inner test guards against one removal taking several elements along: if freeing index 4
    // leaves 3 elements, index 3 is skipped and the loop goes on at 2.
    for (int i = unit.GetCount() - 1; i >= 0; --i)
        if (i < unit.GetCount())
            if (auto *set = dynamic_cast<TStatistickaMnozina *>(unit.Get(i)))
                unit.FreeElement(set);
}

bool ProvedVypocty(TLesniCelek &unit)
{
    // Binding comes before the lock because the folder to lock is derived from the bound source.
    if (const std::optional<QString> chyba = navazUloziste(unit)) {
        port::showError(*chyba);
        return false;
    }
    // Held until the function returns, thus over the whole walk and the species completion. Saving
    // later takes a lock of its own.
    ZamekVypoctu zamek(SlozkaVypoctu(unit));
    if (!zamek.drzen()) {
        port::showError(zamek.chyba(SlozkaVypoctu(unit)));
        return false;
    }
    // Every run starts from empty sets; the gates stay as the caller set
    // them.
    std::vector<TStatistickaMnozina *> sady;
    QStringList chybejici;
    for (const KrokVypoctu &krok : kKroky) {
        const QString slot = QString::fromLatin1(krok.slot);
        const int index = indexSlotu(slot);
        if (index < 0 || !tridaSlotuExistuje(index)) {
            chybejici << slot;
            // The placeholder keeps `sady[i]` in line with `kKroky[i]`. Leaving it out would shift
            // the following sets to the suffix, counting method and name of another step.
            sady.push_back(nullptr);
            continue;
        }
        auto *set = dynamic_cast<TStatistickaMnozina *>(unit.StatistickaSada(index));
        // Sets live on in the unit between runs; without emptying them a second run would add the
        // same compartments again and double the sums.
        if (set)
            set->vyprazdni();
        sady.push_back(set);
    }
    if (!chybejici.isEmpty())
        ProtokolRadek(QStringLiteral("Statistiky, které tento program zatím nepočítá, se přeskakují: ") +
                      chybejici.join(QStringLiteral(", ")));

    // The families are counted compartment by compartment, side by side:
    // each one's time is the sum of its own share of every compartment.
    std::vector<qint64> casy(sady.size(), 0);
    QElapsedTimer hodiny;
    std::optional<QString> chyba = projdiOddeleni(unit, [&](TOddeleni &odd) {
        hlasZaporneHodnoty(odd);
        const QString cislo = QString::number(odd.ODD());
        for (size_t i = 0; i < sady.size(); ++i) {
            TStatistickaMnozina *set = sady[i];
            if (!set)
                continue;
            hodiny.start();
            if (kKroky[i].pripona)
                TStatistickaMnozina::infoPrubehu([&] {
                    return QStringLiteral("Zpracovávám oddělení ") + cislo + QString::fromLatin1(kKroky[i].pripona);
                });
            // The set sees the compartment only between these two calls. The pointer is cleared
            // again because projdiOddeleni frees the compartment right after the callback, and a
            // set that kept it would point to released memory.
            set->SetinputOddeleni(&odd);
            if (kKroky[i].cilHS)
                set->PripoctiOddeleniCIL_HS();
            else
                set->PripoctiOddeleni();
            set->SetinputOddeleni(nullptr);
            casy[i] += hodiny.nsecsElapsed();
        }
    }, Gen98Reading::ReadOnly);
    // After a failure the sets keep the sums of the compartments counted so far, so they must not
    // be saved as results. The next run empties them.
    if (chyba) {
        port::showError(*chyba);
        return false;
    }
    hodiny.start();
    // Runs once, after the last compartment, since it completes a set from its finished sums. Its
    // time is measured apart and added below to PlochyCilHSDrevMN, the family it belongs to.
    DopocitejCilHSDreviny(unit);
    const qint64 doplneniDrevin = hodiny.nsecsElapsed();
    // One line per family computed, with its time.
    for (size_t i = 0; i < sady.size(); ++i) {
        if (!sady[i] || !sady[i]->ProvadetVypocet())
            continue;
        const QString slot = QString::fromLatin1(kKroky[i].slot);
        if (slot == QLatin1String("PlochyCilHSDrevMN"))
            casy[i] += doplneniDrevin;
        port::progressLine(QStringLiteral("Statistika ") + slot + QStringLiteral(" spočtena: ") +
                           port::secondsText(casy[i]));
    }
    return true;
}

void DopocitejCilHSDreviny(TLesniCelek &unit)
{
    auto *set = dynamic_cast<TPlochyCilHSDrevMN *>(StatistickaSadaCelku(unit, QStringLiteral("PlochyCilHSDrevMN")));
    if (!set || !set->ProvadetVypocet())
        return;
    // A failure here goes to the protocol only: the function returns nothing, so ProvedVypocty
    // still reports success and the other families stay usable.
    if (const std::optional<QString> chyba = set->dopocitejDreviny(unit.PHSNazev(), unit.JenCteni()))
        ProtokolRadek(*chyba);
}

UlozeneVypocty UlozVypocty(TLesniCelek &unit)
{
    // Three results are kept apart: `odmitnuto` says that no writing was begun, `chyby` collects
    // tables that failed, and `soubory` holds the paths written. Errors of single tables do not
    // set `odmitnuto`.
    UlozeneVypocty vysledek;
    forest::ShowProgressText(QStringLiteral("Vytvářím TbOddeleniPoOrgUrovnich "));
    const bool gen97 = unit.GetTypDatLHP() == qob97;
    const bool lite = unit.GetTypDatLHP() == DBlite;
    // The results folder is the bound store's: a unit not bound yet is
    // bound first.
    const bool navazano =
        !unit.FJakBylNacten.isEmpty() && (gen97 || lite || unit.GetTypDatLHP() == qob98);
    // A bound unit is not bound again. This path only gives access to the store and its folder; it
    // counts nothing, so the sets hold whatever they held before.
    if (!navazano)
        if (const std::optional<QString> chyba = navazUloziste(unit)) {
            port::showError(*chyba + QStringLiteral(" Tabulky výpočtů se neukládají."));
            vysledek.odmitnuto = true;
            return vysledek;
        }
    const QString slozka = SlozkaVypoctu(unit);
    ZamekVypoctu zamek(slozka);
    if (!zamek.drzen()) {
        port::showError(zamek.chyba(slozka));
        vysledek.odmitnuto = true;
        return vysledek;
    }
    const QString pripona = lite ? QStringLiteral(".dbf") : QStringLiteral(".db");
    QStringList nedostupne;
    for (const TabulkaVypoctu &t : kTabulky) {
        // Checked before the set is asked for, so a generation-97 source does not touch sets whose
        // tables it cannot give.
        if (gen97 && !t.gen97) {
            nedostupne << QString::fromLatin1(t.soubor);
            continue;
        }
        const int index = indexSlotu(QString::fromLatin1(t.slot));
        if (index < 0 || !tridaSlotuExistuje(index))
            continue;
        auto *set = dynamic_cast<TStatistickaMnozina *>(unit.StatistickaSada(index));
        if (!set || !set->MaTabulku())
            continue;
        // The normal forest completes a copy of the age-class set: the
        // unit's own set keeps its sums for the next writing.
        std::unique_ptr<TPlochyVEK_STMN> doplnena;
        // Chosen by the type of the set and not by the table name. When the rotation set is
        // unavailable, the age classes are written without the completion.
        if (auto *vek = dynamic_cast<TPlochyVEK_STMN *>(set)) {
            const int obmyti = indexSlotu(QStringLiteral("PlochyObmytObnDobaMN"));
            if (auto *o = dynamic_cast<TPlochyObmytObnDobaMN *>(unit.StatistickaSada(obmyti))) {
                doplnena = vek->sNormalitou(*o);
                set = doplnena.get();
            }
        }
        const QString path = slozka + QLatin1Char('/') + QString::fromLatin1(t.soubor) + pripona;
        forest::ShowProgressText(QStringLiteral("Ukládám ") + QString::fromLatin1(t.pred) + QLatin1Char(' '));
        try {
            QElapsedTimer hodiny;
            hodiny.start();
            // The writer may also answer false without throwing; the file is then neither listed
            // as written nor reported as an error.
            if (t.jenHS ? set->DoTabulkyJenHS(path) : set->DoTabulky(path)) {
                vysledek.soubory << path;
                port::progressLine(QStringLiteral("Tabulka ") + QFileInfo(path).fileName() +
                                   QStringLiteral(" uložena: ") + port::secondsText(hodiny.nsecsElapsed()));
            }
        } catch (const bde::BdeError &e) {
            // Caught for each table, so one locked or unwritable file does not stop the rest. The
            // messages are gathered and shown together after the loop instead of one window per
            // table.
            vysledek.chyby << QStringLiteral("Tabulku ") + QDir::toNativeSeparators(path) +
                                  QStringLiteral(" se nepodařilo uložit: ") + e.message();
        }
        forest::ShowProgressText(QStringLiteral("Ruším ") + QString::fromLatin1(t.po) + QLatin1Char(' '));
    }
    if (gen97)
        ProtokolRadek(QStringLiteral("Zdroj dat generace 97 nedává tabulky výpočtů: ") +
                      nedostupne.join(QStringLiteral(", ")));
    if (!vysledek.chyby.isEmpty())
        port::showError(vysledek.chyby.join(QLatin1Char('\n')) +
                        QStringLiteral("\nOstatní tabulky byly uloženy."));
    forest::ShowProgressText(QStringLiteral("Výsledky uloženy "));
    return vysledek;
}

} // namespace pluvo

namespace pluvo {

bool NavazZdrojCelku(TLesniCelek &unit)
{
    // Binds without taking the calculation lock or touching the statistic sets. The folder and
    // store module can be used once this returns true; on false the person has already seen the
    // reason.
    if (const std::optional<QString> chyba = navazUloziste(unit)) {
        port::showError(*chyba);
        return false;
    }
    return true;
}

bool ProjdiOddeleniZdroje(TLesniCelek &unit, const std::function<void(TOddeleni &)> &zpracuj)
{
    // Binds the unit on each call, then walks it without the calculation lock. `zpracuj` gets a
    // compartment that is valid only during its call. On false it may already have been called for
    // the compartments before the faulty one, so results gathered by the caller are then
    // incomplete.
    std::optional<QString> chyba = navazUloziste(unit);
    if (!chyba)
        chyba = projdiOddeleni(unit, zpracuj, Gen98Reading::ReadOnly);
    if (chyba) {
        port::showError(*chyba);
        return false;
    }
    return true;
}

} // namespace pluvo
