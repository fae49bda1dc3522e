// The unit's data forms and store bindings, its code-list objects, the
// plan-level code lists, the folders of a source and the item lists of the
// exchange-standard files.

#include "forest/unit/e_LesniCelek.h"
#include "forest/unit/sources/CiselnikZeStandardu.h"

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/CiselnikTB.h"
#include "forest/codelists/LesniStringList.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/stores/paradox/CodeListBinding.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/PlanLists.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/bde/Session.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFile>

#include <utility>

namespace pluvo {

namespace {

const QString kQob97 = QStringLiteral("Qob97-Paradox");
const QString kQob98 = QStringLiteral("Qob98-Paradox");
const QString kLite = QStringLiteral("LITE");

struct StandardSection {
    const char *property;
    const char *section;
    bool warnUnbound; // says "Nevím jak byl načten lesní celek." for a unit not read from Paradox
};

constexpr StandardSection kStandardSections[TLesniCelek::PolozkyStandarduCount] = {
    {"SeznamStandardPP_FST", "PolozkyStandarduPP_FST", true},
    {"SeznamStandardBZL_FST", "PolozkyStandarduBZL_FST", false},
    {"SeznamStandardCPP_FST", "PolozkyStandarduCPP_FST", false},
    {"SeznamStandardCPB_FST", "PolozkyStandarduCPB_FST", false},
    {"SeznamStandardCPJ_FST", "PolozkyStandarduCPJ_FST", false},
    {"SeznamStandardJP_FST", "PolozkyStandarduJP_FST", true},
    {"SeznamStandardOST_FST", "PolozkyStandarduOST_FST", true},
    {"SeznamStandardLHC_FST", "PolozkyStandarduLHC_FST", true},
};

template <size_t... I> void declareStandardLists(PropertyTable<TLesniCelek> &t, std::index_sequence<I...>)
{
    (t.readOnly(kStandardSections[I].property, &TLesniCelek::SeznamStandarduProp<int(I)>), ...);
}

const QString kNevimJak = QStringLiteral("Nevím jak byl načten lesní celek.");

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

// The folder that holds a path: the text before its last separator (the
// whole text when it has none).
QString parentFolder(const QString &path)
{
    for (qsizetype i = path.size() - 1; i >= 0; --i)
        if (isSeparator(path[i]))
            return path.left(i);
    return path;
}

// A name inside a folder, the folder's own separator kept.
QString inFolder(const QString &folder, const QString &name)
{
    if (folder.isEmpty() || isSeparator(folder.back()))
        return folder + name;
    return folder +
           (folder.contains(QLatin1Char('\\')) && !folder.contains(QLatin1Char('/')) ? QLatin1Char('\\')
                                                                                     : QLatin1Char('/')) +
           name;
}

// A settings-file path as it exists on disk, its letter case resolved.
QString settingsFile(const QString &path)
{
    return path.isEmpty() ? path : DiskPath(path);
}

// "\LCR.INI" in the file name, letter case exact.
bool isLcrIni(const QString &file)
{
    return file.contains(QLatin1String("\\LCR.INI")) || file.contains(QLatin1String("/LCR.INI"));
}

} // namespace

void TLesniCelek::declareFormProperties(PropertyTable<TLesniCelek> &t)
{
    t.field("JakBylNacten", &Self::FJakBylNacten);
    t.field("AdrStandardIniFile", &Self::FAdrStandardIniFile);
    t.add("AdresarMapy", &Self::AdresarMapy, &Self::SetAdresarMapy);
    t.readOnly("AdresarIshulu", &Self::AdresarIshulu);
    t.readOnly("PHSNazev", &Self::PHSNazev);
    t.readOnly("ZdrojNazev", &Self::ZdrojNazev);
    t.readOnly("Ciselnik_TB", &Self::Ciselnik_TB);
    t.readOnly("CiselPluvo", &Self::CiselPluvo);
    t.readOnly("PoznNmdDto", &Self::PoznNmdDto);
    declareStandardLists(t, std::make_index_sequence<TLesniCelek::PolozkyStandarduCount>());
    t.readOnly("SeznamExportStandard", &Self::SeznamExportStandard);
}

// ------------------------------------------------------------ data forms

std::unique_ptr<TOvr98> TLesniCelek::vytvorOvr98(bool folderOfUnit)
{
    auto module = std::make_unique<TOvr98>(ProgramovyAdresar());
    module->setReadOnly(m_jenCteni);
    // A unit whose detection found the store opens that folder; otherwise
    // the module takes its folder from joq.ini (asking when allowed).
    if (folderOfUnit && GetTypDatLHP() == qob98 && !FAdresarObecnychDatLHP.isEmpty())
        module->openSource(FAdresarObecnychDatLHP);
    else if (!module->FormCreate())
        return nullptr;
    return module;
}

TOvr98 *TLesniCelek::drzOvr98(bool bezDotazu)
{
    if (!m_ovr98) {
        BezDotazuNaZdroj = bezDotazu;
        m_ovr98 = vytvorOvr98(bezDotazu);
        if (m_ovr98)
            FJakBylNacten = kQob98;
    }
    return m_ovr98.get();
}

TOvr98 *TLesniCelek::LOvr98()
{
    if (GetTypDatLHP() == DBlite) {
        port::showMessage(QStringLiteral("volání LOvr98 nemá nastat"));
        return nullptr;
    }
    return drzOvr98(true);
}

TOvr98 *TLesniCelek::GetFLOvr98SManagerem()
{
    return drzOvr98(false);
}

void TLesniCelek::SetLOvr98(TOvr98 *form)
{
    if (form != m_ovr98.get())
        m_ovr98.reset(form);
    FJakBylNacten = kQob98;
}

TOvr98 *TLesniCelek::LOvr98vd()
{
    if (GetTypDatLHP() == DBlite) {
        LOvr98VCL();
        return nullptr;
    }
    return LOvr98();
}

// Opens a generation-97 module; an engine error (a missing or damaged
// table) is shown naming the table, and no module is kept.
std::unique_ptr<TOvr> TLesniCelek::vytvorOvr(bool folderOfUnit)
{
    auto module = std::make_unique<TOvr>(ProgramovyAdresar());
    module->setReadOnly(m_jenCteni);
    try {
        // A unit whose detection found the store opens that folder;
        // otherwise the module takes its folder from joq.ini.
        if (folderOfUnit && GetTypDatLHP() == qob97 && !FAdresarObecnychDatLHP.isEmpty())
            module->openSource(FAdresarObecnychDatLHP);
        else if (!module->FormCreate())
            return nullptr;
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Data qobu 97 nelze otevřít: ") + QString::fromUtf8(e.what()));
        return nullptr;
    }
    return module;
}

TOvr *TLesniCelek::LOvr()
{
    if (!m_ovr)
        m_ovr = vytvorOvr(true);
    if (m_ovr)
        FJakBylNacten = kQob97;
    return m_ovr.get();
}

// ------------------------------------------------------------ binding

bool TLesniCelek::NactiSe_DB()
{
    FJakBylNacten = kQob97;
    TOvr *ovr = LOvr();
    if (!ovr)
        return false;
    NactiLHC_db(*LHC(), *ovr);
    PriradCiselnik_DB(*Ciselnik_TB(), *ovr);
    FAdresarStandardu = ZdrojNazev();
    return true;
}

bool TLesniCelek::NactiSe_DB98()
{
    FJakBylNacten = kQob98;
    // The engine names each table it read other than its file says (a file
    // cut short, a missing memo file) in the protocol; the unit then says
    // that its data are not whole.
    const quint64 hlaseniPred = bde::session::protocolLineCount();
    TOvr98 *ovr = LOvr98();
    if (bde::session::protocolLineCount() != hlaseniPred)
        port::showMessage(QStringLiteral("Data lesního celku v adresáři \"") + FAdresarObecnychDatLHP +
                              QStringLiteral("\" byla načtena jen zčásti: některé tabulky jsou poškozené "
                                             "(podrobnosti jsou v protokolu)."),
                          port::MsgIcon::Warning);
    if (!ovr)
        return false;
    TLHC *lhc = LHC();
    NactiLHC_DB98(*lhc, *ovr);
    PriradCiselnik_DB98(*Ciselnik_TB(), *ovr);
    // The generation-98 store keeps its version switches in phs.ini; it
    // knows nothing of the zezuzi version.
    const PhsSettings &s = ovr->settings();
    lhc->FVerzeProPark = s.VerzeProPark;
    lhc->FVerzeProZURUzezud = s.VerzeProZURUzezud;
    lhc->FVerzeProZiduv = s.VerzeProZiduv;
    lhc->FVerzeProVovAzor = s.VerzeProVovAzor;
    lhc->SetZpusobVyplneniPovinnehoMZD(s.ZpusobVyplneniPovinnehoMZD);
    lhc->FVerzeProZezuzi = false;
    FAdresarStandardu = ZdrojNazev();
    return true;
}

void TLesniCelek::NactiSe_LHP160()
{
    FJakBylNacten = QStringLiteral("LHP160");
    TLHC *lhc = LHC();
    lhc->FVerzeProZezuzi = false;
    lhc->FVerzeProPark = false;
    lhc->FVerzeProZURUzezud = false;
    lhc->FVerzeProZiduv = false;
    lhc->FVerzeProVovAzor = false;
}

bool TLesniCelek::tb_oddKonec()
{
    if (GetTypDatLHP() == DBlite)
        return liteKonec();
    TOvr98 *ovr = LOvr98();
    return !ovr || ovr->TB_ODD.eof();
}

bool TLesniCelek::zParadoxu() const
{
    return FJakBylNacten == kQob97 || FJakBylNacten == kQob98;
}

QString TLesniCelek::PHSNazev()
{
    QString folder;
    if (FJakBylNacten == kLite)
        folder = inFolder(parentFolder(FAdresarObecnychDatLHP), QStringLiteral("PHS"));
    if (FJakBylNacten == kQob98)
        if (TOvr98 *ovr = LOvr98())
            folder = ovr->DB_ph98.folder();
    if (folder.isEmpty())
        folder = FAdresarPomDat_SC;
    return folder;
}

QString TLesniCelek::ZdrojNazev()
{
    QString folder = QStringLiteral("Pěkná blbost");
    if (FJakBylNacten == kQob98)
        if (TOvr98 *ovr = LOvr98())
            folder = ovr->DB_zr98.folder();
    if (FJakBylNacten == kQob97 && m_ovr)
        folder = m_ovr->DB_zr.folder();
    if (FJakBylNacten == kLite)
        folder = FAdresarObecnychDatLHP;
    return folder;
}

QString TLesniCelek::AdresarIshulu() const
{
    return inFolder(FAdresarStandardu,
                    isLcrIni(FAdrStandardIniFile) ? QStringLiteral("ISHULLCR") : QStringLiteral("ISHUL"));
}

// ------------------------------------------------------------ code lists

tciselnik *TLesniCelek::Ciselnik()
{
    return m_ciselnik.getOrCreate(*this);
}

tciselnik *TLesniCelek::GetCiselnik()
{
    return Ciselnik();
}

tciselnik_TB *TLesniCelek::Ciselnik_TB()
{
    if (!m_ciselnikTB) {
        // The unit's store serves the whole program from now on; the
        // program-wide accessor answers it (and warns in SQLite mode).
        auto *store = new tciselnik_TB;
        m_ciselnikTB.replace(*this, store);
        SetGlobalCiselnikTB(store);
        GlobalCiselnikTB();
    }
    return m_ciselnikTB;
}

TCiselPluvo *TLesniCelek::CiselPluvo()
{
    return m_ciselPluvo.getOrCreate(*this, QStringLiteral("CiselPluvo"));
}

TOwnerEntity *TLesniCelek::GetciselPluvoOwnEnt()
{
    return CiselPluvo();
}

void TLesniCelek::VynulujCiselPluvo()
{
    m_ciselPluvo.replace(*this, nullptr);
}

TPoznNmdDto *TLesniCelek::PoznNmdDto()
{
    return m_poznNmdDto.getOrCreate(*this, QStringLiteral("PoznNmdDto"));
}

void TLesniCelek::NactiCiselPluvoKvuliKatastru(bool hlasitKdyzNeni)
{
    switch (GetTypDatLHP()) {
    case qob98:
        CiselPluvo()->nactiSeZZuku(PHSNazev(), hlasitKdyzNeni);
        if (TOvr98 *ovr = LOvr98())
            NactiCiselPluvo_DB98(*CiselPluvo(), *ovr);
        return;
    case IsHul98:
    case IsHul99a:
    case isHul2000: {
        // The code-list files of the exchange standard, each into its list
        // while the list is empty; a missing file is skipped.
        TCiselPluvo *lists = CiselPluvo();
        const struct {
            const char *file;
            TLesniMnozina *list;
        } files[] = {{"Cis_051.FST", lists->cisHsMN()},
                     {"Cis_052.FST", lists->OrgUr1MN()},
                     {"Cis_053.FST", lists->OrgUr2MN()},
                     {"Cis_054.FST", lists->OLHMN()},
                     {"Cis_055.FST", lists->KatastryMN()}};
        const QDir dir(NativePath(FAdresarStandardu));
        for (const auto &f : files) {
            const QStringList found = dir.entryList({QString::fromLatin1(f.file)}, QDir::Files);
            if (f.list && f.list->GetCount() == 0 && !found.isEmpty())
                NactiCiselnikZeStandarduDoMnoziny(dir.filePath(found.front()), *f.list);
        }
        return;
    }
    default:
        return;
    }
}

void TLesniCelek::vytvor_OVR_dle_adresare(const QString &AdrO)
{
    JoqSettings joq = JoqSettings::read(ProgramovyAdresar());
    joq.DATA = QStringLiteral("path=") + AdrO;
    joq.MANAGER = QStringLiteral("NE");
    joq.write(ProgramovyAdresar());
    // The module held so far goes; the new one opens the folder of DATA.
    m_ovr.reset();
    m_ovr = vytvorOvr(false);
    // MANAGER goes back to "ANO" only once a module was made.
    if (m_ovr) {
        FJakBylNacten = kQob97;
        joq.MANAGER = QStringLiteral("ANO");
        joq.write(ProgramovyAdresar());
    }
}

// ------------------------------------------------------------ item lists

TLesniStringListElement *TLesniCelek::SeznamStandardu(PolozkyStandardu which)
{
    if (which < 0 || which >= PolozkyStandarduCount)
        return nullptr;
    ChildField<TLesniStringListElement> &held = m_seznamyStandardu[size_t(which)];
    if (held)
        return held;
    const StandardSection &def = kStandardSections[which];
    if (!zParadoxu()) {
        if (def.warnUnbound)
            port::showMessage(kNevimJak);
        return nullptr;
    }
    // A unit whose exchange-standard settings file was never named has no
    // such lists, and no file is missing: nothing is said, nothing is kept,
    // and the file named later is read.
    if (FAdrStandardIniFile.trimmed().isEmpty())
        return nullptr;
    TLesniStringListElement *list =
        CreateIniSectionList(settingsFile(FAdrStandardIniFile), QString::fromLatin1(def.section));
    list->SetName(QString::fromLatin1(def.property));
    held.replace(*this, list);
    return held;
}

TLesniStringListElement *TLesniCelek::SeznamExportStandard()
{
    ChildField<TLesniStringListElement> &held = m_seznamyStandardu[PolozkyStandarduCount];
    if (held)
        return held;
    if (!zParadoxu()) {
        port::showMessage(kNevimJak);
        return nullptr;
    }
    QString file = inFolder(ProgramovyAdresar(), QStringLiteral("UnivExp.ini"));
    if (!QFile::exists(settingsFile(file))) {
        FAdrStandardIniFile = FAdrStandardIniFile.toUpper();
        file = isLcrIni(FAdrStandardIniFile) ? FAdrStandardIniFile
                                             : inFolder(PHSNazev(), QStringLiteral("PHS.INI"));
    }
    TLesniStringListElement *list =
        CreateIniSectionList(settingsFile(file), QStringLiteral("PolozkyStandardu_ExportDoStandardu"));
    list->SetName(QStringLiteral("SeznamExportStandard"));
    held.replace(*this, list);
    return held;
}

} // namespace pluvo
