/*
 * Finds out which kind of plan source a folder holds, opens it with the reader for that kind and
 * loads its compartments one by one. Detection comes first, because opening, walking, listing and
 * saving branch on the kind it sets. A loaded compartment passes through drzOddeleni, which makes
 * it the current one that the save and the step back work from. Beside the walk runs a list of
 * compartment numbers, read from a cache file in the auxiliary-data folder or rebuilt from the
 * source. Numbers enter that list padded to three places, so every lookup in it has to pad the
 * same way.
 */
#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "forest/plan/Owners.h"
#include "forest/plan/RecordBook.h"
#include "forest/unit/BlokyMapy.h"
#include "forest/unit/Rozhodnuti.h"
#include "forest/plan/SkupinyDlePlanu.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/JoqIni.h"
#include "forest/stores/paradox/Gen97Compartment.h"
#include "forest/stores/paradox/Ovr97.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/central/CentralUnits.h"
#include "forest/stores/sqlite/Ovr98VCL.h"
#include "forest/unit/sources/PrenasecZeStandardu.h"
#include "forest/unit/sources/StareLHP.h"
#include "forest/unit/sources/StandardniZdroj.h"

#include "platform/port/bde/Table.h"
#include "platform/port/bde/TableFiles.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/port/ui/Host.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include <algorithm>

namespace pluvo {

namespace {

constexpr const char *kUnit = "e_LesniCelek";

// Accepts only the digits 0 to 9 after trimming and refuses blank text. As " 12" passes, a caller
// that goes on to use the text has to trim it itself.
bool allDigits(const QString &text)
{
    const QString t = text.trimmed();
    return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The first line of a text file, trimmed; throws when it cannot be read.
QString firstLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        throw std::runtime_error(QStringLiteral("Soubor %1 nelze přečíst.").arg(path).toStdString());
    // An empty file gives an empty text, not an error; only a file that cannot be opened throws.
    return QString::fromLatin1(f.readLine()).trimmed();
}

} // namespace

// The texts are not always the enumerator names: IsHul99a gives "IsHul99". Kinds with no text of
// their own give an empty string, so messages that must name any kind use TypDatLHPEnum() instead.
QString TypDatLHPNazev(TTypDatLHP kind)
{
    switch (kind) {
    case LHP160: return QStringLiteral("LHP160");
    case qob97: return QStringLiteral("Qob97");
    case qob98: return QStringLiteral("Qob98");
    case IsHul98: return QStringLiteral("IsHul98");
    case IsHul99a: return QStringLiteral("IsHul99");
    case OraIDC: return QStringLiteral("OraIDC");
    case NeniLHP: return QStringLiteral("NeniLHP");
    case isHul2000: return QStringLiteral("IsHul2000");
    case qob99:
    case OraLCR:
    case DBlite: return {};
    }
    return {};
}

// Names the reader a kind would still need; an empty text means there is none to name. nactiSE
// uses the answer only to choose between its two error messages.
QString ChybejiciCteckaZdroje(TTypDatLHP kind)
{
    switch (kind) {
    case OraIDC:
    case OraLCR:
    case LHP160:
    case qob97:
    case qob98:
    case IsHul98:
    case IsHul99a:
    case isHul2000:
    case qob99:
    case DBlite:
    case NeniLHP: return {};
    }
    return {};
}

// Pads with blanks on the left to width three, so that sorting as text follows the numbers: 7, 12
// and 105 become "  7", " 12" and "105". A longer number is not cut, and the order holds only up
// to 999.
QString CisloOddeleniVSeznamu(int cislo)
{
    return QString::number(cislo).rightJustified(3, QLatin1Char(' '));
}

PLUVO_DEFINE_CLASS(TLesniCelek, TObecnyLesniPrvek, kUnit)

void TLesniCelek::declareProperties(PropertyTable<TLesniCelek> &t)
{
    t.field("PouzeCteni", &Self::FPouzeCteni);
    t.field("AdresarStandardu", &Self::FAdresarStandardu);
    t.field("adresarObecnychDatLHP", &Self::FAdresarObecnychDatLHP);
    t.field("jmenoLite", &Self::FjmenoLite);
    t.field("AdresarPomDat_SC", &Self::FAdresarPomDat_SC);
    t.field("TypMapyLHP_St_SC", &Self::FTypMapyLHP_St_SC);
    t.readOnly("LHC", &Self::LHC);
    t.readOnly("Oddeleni", &Self::AktualniOddeleni);
    t.readOnly("TypDatLHP_nazev", &Self::TypDatLHP_nazev);
    t.readOnly("stareOddeleni", &Self::stareOddeleniSkript);
    t.readOnly("KonecOddeleni", &Self::KonecOddeleniSkript);
    t.readOnly("PocetOddeleni", &Self::PocetOddeleni);
    t.readOnly("SeznamOddeleni", &Self::SeznamOddeleniText);
    // Writing TRUE to a trigger property runs the operation; writing FALSE does nothing.
    t.writeOnly("nactiOddeleni", &Self::SetNactiOddeleniSkript);
    t.writeOnly("nactiPredchazejiciOddeleni", &Self::SetNactiPredchazejiciSkript);
    t.writeOnly("OddeleniDleCisla", &Self::SetOddeleniDleCislaSkript);
    t.writeOnly("UlozOddeleni", &Self::SetUlozOddeleniSkript);
    declareFormProperties(t);
    declareStatisticSlots(t);
    declareOwnerProperties(t);
    declarePlanRowProperties(t);
    declareOwnerCompartmentProperties(t);
    declareMapBlockProperties(t);
    declareCatalogueProperties(t);
}

void TLesniCelek::SetNactiOddeleniSkript(bool on)
{
    if (on)
        nactiOddeleni();
}

void TLesniCelek::SetNactiPredchazejiciSkript(bool on)
{
    if (on)
        nactiPredchazejiciOddeleni();
}

void TLesniCelek::SetUlozOddeleniSkript(bool on)
{
    if (on)
        UlozOddeleni();
}

// NajdiTypDatLHP reads and writes joq.ini in this folder, so setting another folder redirects
// both.
QString TLesniCelek::ProgramovyAdresar() const
{
    return m_programovyAdresar.isEmpty() ? ProgramFolder() : m_programovyAdresar;
}

TLesniCelek::TLesniCelek() = default;

TLesniCelek::~TLesniCelek() = default;

TLHC *TLesniCelek::LHC()
{
    return m_lhc.getOrCreate(*this, QStringLiteral("LHC"));
}

// ------------------------------------------------------------ detection

void TLesniCelek::zjistiParadox(const QString &folder, bool VMoznoNacitatData2010aStarsi)
{
    // An encrypted store opens with the stores' password, known to the
    // engine before the first table is opened.
    gen98::registerTablePassword();
    // Read-only cursors over the two tables whose columns decide: the store
    // is never written here.
    bde::Table lhc;
    // LHC.DB decides the generation and gives the unit code.
    lhc.setTableName(folder + QStringLiteral("/LHC.DB"));
    lhc.setReadOnly(true);
    lhc.open();
    // The column LHC_PN_PRO tells the generations apart: a store that has it is generation 98, one
    // without it generation 97.
    SetTypDatLHP(lhc.findField(QStringLiteral("LHC_PN_PRO")) ? qob98 : qob97);
    lhc.first();
    int kod = 0;
    // Keeps only the digits of the code, so "12-34" would give 1234. An empty table, a missing
    // column or a text without digits leaves 0.
    if (!lhc.eof() && lhc.findField(QStringLiteral("LHC_KOD"))) {
        QString digits;
        for (QChar c : lhc.value(QStringLiteral("LHC_KOD")).toString())
            if (c.isDigit())
                digits += c;
        kod = digits.toInt();
    }
    LHC()->FLHC_KOD = kod;
    lhc.close();

    // The storey layout of 2011 concerns generation-98 stores only: a
    // generation-97 store never had it and is read by its own reader.
    if (GetTypDatLHP() != qob98)
        return;
    bde::Table etaz;
    etaz.setTableName(folder + QStringLiteral("/ETAZ.DB"));
    etaz.setReadOnly(true);
    etaz.open();
    // A generation-98 store without PODIL_ET is refused unless the caller allows the older layout.
    // Setting the kind back to NeniLHP is what tells NajdiTypDatLHP of the refusal.
    if (!etaz.findField(QStringLiteral("PODIL_ET")) && !VMoznoNacitatData2010aStarsi) {
        port::showError(QStringLiteral("Data nejsou kompatibilní s qob2011."));
        SetTypDatLHP(NeniLHP);
        m_pozadanoUkonceni = true;
        // The quit is queued, so this call and its callers finish first and the table below is
        // still closed. Without an application object only the flag records the request.
        if (auto *app = QCoreApplication::instance())
            QMetaObject::invokeMethod(app, &QCoreApplication::quit, Qt::QueuedConnection);
    }
    etaz.close();
}

// The checks run in a fixed order and a later match overrides an earlier one: plan records,
// exchange files, then Paradox tables. An SQLite store is looked for only when none of these
// matched. When nothing matches, the method returns before it changes FAdresarObecnychDatLHP or
// joq.ini.
void TLesniCelek::NajdiTypDatLHP(bool vyrobitNovyZdroj, const QString &VadresarObecny, bool mazatMANAGER,
                                 bool /*pouzecteni*/, bool VMoznoNacitatData2010aStarsi, bool odkudBudesNacitat)
{
    JoqSettings joq = JoqSettings::read(ProgramovyAdresar());
    QString folder = VadresarObecny;
    if (folder.isEmpty()) {
        QString start = odkudBudesNacitat ? joq.DataNacist : joq.DATA_OBECNE;
        if (odkudBudesNacitat) {
            // DataNacist is stored with a "PATH=" prefix, which the folder dialog must not get:
            // "PATH=/data/lhp" becomes "/data/lhp". DATA_OBECNE is stored as a plain folder and
            // needs no cutting.
            const int at = start.indexOf(QLatin1String("PATH="));
            if (at >= 0)
                start = start.mid(at + 5);
        }
        const QString caption = odkudBudesNacitat ? QStringLiteral("Najdi adresář dat, ze kterých budeš načítat")
                                                  : QStringLiteral("Obecné hledání");
        Q_UNUSED(vyrobitNovyZdroj);
        // When no folder is chosen, this text stands in for one. As long as no folder of that name
        // exists, no check below matches and the kind stays NeniLHP.
        folder = port::host().chooseFolder(caption, start) ? start : QStringLiteral("NicSeNevybralo");
    }
    folder = folder.trimmed();
    // One closing separator is dropped, because file names are later joined on with a slash of
    // their own.
    if (!folder.isEmpty() && (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'))))
        folder.chop(1);

    // Clears the result of an earlier detection, so that a folder without data does not keep the
    // old kind.
    SetTypDatLHP(NeniLHP);
    // The two central stores are known by the text given, not by files, so these tests come before
    // the check that the folder exists.
    if (folder == QLatin1String("ALIAS"))
        SetTypDatLHP(OraIDC);
    if (folder.contains(QLatin1String("LCR-Oracle")))
        SetTypDatLHP(OraLCR);

    const QDir dir(folder);
    // The test for empty text is needed because QDir takes an empty path as the current folder,
    // which exists and would then be searched.
    const bool isDir = !folder.isEmpty() && dir.exists();

    // Older plan records: <LHC number>.<district>V, one unit per folder.
    if (isDir) {
        QString first;
        // Sorted by name, so the unit number that wins in a folder with several is that of the
        // first matching name and does not depend on the file system's order.
        const QStringList records = dir.entryList({QStringLiteral("*.*V")}, QDir::Files | QDir::Hidden | QDir::System,
                                                  QDir::Name);
        for (const QString &name : records) {
            // "123.05V" splits at the first dot into unit "123" and district "05", the closing V
            // being cut off. Both parts must be digits, so "12.V" or "a.05V" is passed over.
            const int dot = name.indexOf(QLatin1Char('.'));
            const QString lhc = name.left(dot);
            const QString district = name.mid(dot + 1).chopped(1);
            if (!allDigits(lhc) || !allDigits(district))
                continue;
            if (first.isEmpty()) {
                first = lhc.trimmed();
                LHC()->FLHC_KOD = first.toInt();
            } else if (lhc.trimmed() != first) {
                // A file of another unit only brings up this message; the unit code stays that of
                // the first file.
                port::showMessage(QStringLiteral("V adresáři ") + folder + QStringLiteral("jsou data lhc č.") + first +
                                  QStringLiteral(" i lhc č.") + lhc.trimmed() + QStringLiteral(". Načítám pouze lhc č.") +
                                  first + QStringLiteral(" ."));
            }
            SetTypDatLHP(LHP160);
        }
    }

    // Exchange-standard files.
    if (isDir && !SouborVAdresari(dir, QStringLiteral("PP.FST")).isEmpty()) {
        // The kind follows from the files' content: without a POR column in JP.FST it is IsHul98,
        // and with one the first line of KATALOG.FST separates isHul2000 from IsHul99a.
        const QString jp = SouborVAdresari(dir, QStringLiteral("JP.FST"));
        // A missing JP.FST reads as a file without columns.
        const bool jpMaPOR = TPrenasecZeStandarduData(jp).PoziceSlotu(kStdPOR) >= 0;
        if (!jpMaPOR) {
            SetTypDatLHP(IsHul98);
        } else {
            QString katalog = SouborVAdresari(dir, QStringLiteral("KATALOG.FST"));
            // The plain path is filled in for a missing catalogue so that firstLine throws with
            // the full file name in its message. The exception leaves before the folder is
            // recorded here or in joq.ini.
            if (katalog.isEmpty())
                katalog = dir.filePath(QStringLiteral("KATALOG.FST"));
            SetTypDatLHP(firstLine(katalog) == QLatin1String("2000") ? isHul2000 : IsHul99a);
        }
        FAdresarStandardu = folder;
    }

    // Paradox stores.
    if (isDir && !SouborVAdresari(dir, QStringLiteral("OST_POZ.DB")).isEmpty()) {
        zjistiParadox(folder, VMoznoNacitatData2010aStarsi);
        // The kind is NeniLHP here when the storey layout was refused. The search then goes on to
        // the SQLite check.
        if (GetTypDatLHP() != NeniLHP) {
            if (mazatMANAGER)
                joq.MANAGER = QStringLiteral("NE");
            else if (!FJenSonda)
                BezDotazuNaZdroj = true;
        }
    }

    // An SQLite store.
    if (GetTypDatLHP() == NeniLHP) {
        // With several *.s3db files the first by name is taken. FjmenoLite is emptied when there
        // is none, so no earlier name stays behind.
        const QStringList lite = isDir ? dir.entryList({QStringLiteral("*.s3db")}, QDir::Files, QDir::Name) : QStringList();
        FjmenoLite = lite.isEmpty() ? QString() : lite.first();
        if (!FjmenoLite.isEmpty()) {
            SetTypDatLHP(DBlite);
            CestaZdrojeLite() = folder + QLatin1Char('/') + FjmenoLite;
            LHC()->FLHC_KOD = LiteLhcKod(CestaZdrojeLite());
        }
    }

    const TTypDatLHP kind = GetTypDatLHP();
    if (kind == NeniLHP)
        return;
    FAdresarObecnychDatLHP = folder;
    // A folder to load from is remembered apart from the working folder. For the working folder,
    // Paradox stores set both DATA, with the prefix, and DATA_OBECNE, without it; other kinds set
    // only DATA_OBECNE and leave DATA at the last Paradox folder.
    if (odkudBudesNacitat) {
        joq.DataNacist = QStringLiteral("PATH=") + folder;
    } else if (kind == qob97 || kind == qob98) {
        joq.DATA = QStringLiteral("PATH=") + folder;
        joq.DATA_OBECNE = folder;
    } else {
        joq.DATA_OBECNE = folder;
    }
    // A probe leaves joq.ini as it is, so scanning many folders does not change the folders
    // remembered there.
    if (!FJenSonda)
        joq.write(ProgramovyAdresar());
}

// ------------------------------------------------------------ opening

bool TLesniCelek::nactiSE()
{
    // Needs the kind from NajdiTypDatLHP. For kinds that cannot be opened it shows an error and
    // returns false.
    const TTypDatLHP kind = GetTypDatLHP();
    if (JeStandard(kind)) {
        // Binding an exchange-file source loads its first compartment.
        nactiZeStandarduJenJednoOddeleni(kind != IsHul98);
        return true;
    }
    if (kind == qob98)
        return NactiSe_DB98();
    if (kind == qob97)
        return NactiSe_DB();
    if (kind == LHP160) {
        NactiSe_LHP160();
        return true;
    }
    if (kind == DBlite)
        return NactiSe_DB98VCL();
    if (kind == OraLCR)
        return podnikPripojen();
    if (kind == OraIDC)
        return centralNavaz();
    const QString reader = ChybejiciCteckaZdroje(kind);
    if (reader.isEmpty())
        port::showError(QStringLiteral("V adresáři \"") + FAdresarObecnychDatLHP + QStringLiteral("\" nejsou data LHP"));
    else
        port::showError(QStringLiteral("Zdroj dat typu ") + TypDatLHPEnum().names.value(kind) +
                        QStringLiteral(" zatím nelze načíst: chybí ") + reader + QStringLiteral("."));
    return false;
}

// Makes sure the generation-98 module is there before an operation that works only on it. Callers
// use m_ovr98 without a further test after true, so NactiSe_DB98 may return true only when it has
// set the module.
bool TLesniCelek::vyzadujeOvr98(const char *operace)
{
    if (m_ovr98)
        return true;
    if (GetTypDatLHP() == qob98)
        return nactiSE();
    if (JeStandard(GetTypDatLHP())) {
        // Exchange files are only read. Binding them again would load their
        // first compartment over the one held and start the walk anew.
        port::showMessage(QStringLiteral("Zdroj dat typu ") + TypDatLHPEnum().names.value(GetTypDatLHP()) +
                          QStringLiteral(" se jen čte; ") + QString::fromLatin1(operace) +
                          QStringLiteral(" se neprovede."));
        return false;
    }
    // Another kind gets its own source opened, or an error shown, but the answer stays false: even
    // a successful opening does not provide the module asked for.
    nactiSE();
    return false;
}

// ------------------------------------------------------------ the walk

void TLesniCelek::drzOddeleni(std::unique_ptr<TOddeleni> odd)
{
    // A reader that found nothing hands over null, and the compartment held so far then stays
    // current.
    if (!odd)
        return;
    // Stands that changed hands since the plan was made are stamped with
    // their new owner on every load.
    TTransforDleMajiteleMN *transformace = TransforDleMajiteleMN();
    if (transformace && transformace->GetCount() > 0)
        RozdelTransforDleMajiteleDoDilcu(*odd, transformace);
    TOddeleniMN *set = LHC()->OddeleniMN();
    // The pointer is released before the set gets it, so that it does not have two owners; the
    // plain pointer is kept to mark the element as current.
    TOddeleni *held = odd.release();
    set->AddElement(held);
    set->SetAktualniPrvek(held);
}

// Reads m_lhc directly instead of calling LHC(), which would create the unit, so that asking for
// the current compartment changes nothing.
TOddeleni *TLesniCelek::AktualniOddeleni() const
{
    TLHC *lhc = m_lhc.get();
    return lhc ? lhc->OddeleniKdyzJe() : nullptr;
}

// Gives -1 when no compartment is held, so comparisons with a real number and lookups in the list
// simply fail to match.
int TLesniCelek::stareOddeleni() const
{
    const TOddeleni *odd = AktualniOddeleni();
    return odd ? odd->ODD() : -1;
}

// Starts the walk anew: refreshes the number list, moves the source to its first compartment and
// loads it. Each kind does this in its own way, and kinds with their own start method return
// early.
void TLesniCelek::nactiPrvniOddeleni()
{
    m_nenactenaOddeleni.clear();
    if (JeStandard(GetTypDatLHP())) {
        NilujANactiSeznamOddeleni();
        nactiZeStandarduJenJednoOddeleni(GetTypDatLHP() != IsHul98);
        return;
    }
    if (GetTypDatLHP() == OraIDC)
        return centralNactiPrvniOddeleni();
    if (GetTypDatLHP() == OraLCR)
        return podnikNactiPrvniOddeleni();
    if (GetTypDatLHP() == LHP160) {
        NactiZVetyLHPJenJednoOddeleni();
        return;
    }
    // Rebuilds the list from the source, not from the cache, and saves it, so the cached file
    // matches the store from the start of the walk.
    ObnovNeboVytvorSeznamOddeleni();
    UlozSeznamOddeleni();
    if (GetTypDatLHP() == DBlite) {
        if (TFOVR98VCL *m = liteModul()) {
            m->FD_Odd_First();
            liteNactiOddeleni();
        }
        return;
    }
    if (GetTypDatLHP() == qob97) {
        if (TOvr *m = LOvr()) {
            m->TB_ODD.first();
            nactiOddeleni();
        }
        return;
    }
    if (!vyzadujeOvr98("nactiPrvniOddeleni"))
        return;
    m_ovr98->TB_ODD.first();
    nactiOddeleni();
}

// Loads the compartment at the source's present position and makes it current. At the end of a
// Paradox table it returns without touching the one held.
void TLesniCelek::nactiOddeleni(bool GaugeVisible)
{
    if (JeStandard(GetTypDatLHP())) {
        auto odd = NactiOddeleniZeStandardu(GaugeVisible);
        drzOddeleni(std::move(odd));
        return;
    }
    if (GetTypDatLHP() == DBlite)
        return liteNactiOddeleni();
    if (GetTypDatLHP() == LHP160) {
        auto odd = NactiOddeleniZVetyLHP();
        if (odd)
            odd->nastavAktualniNaPrvni();
        drzOddeleni(std::move(odd));
        return;
    }
    if (GetTypDatLHP() == qob97) {
        TOvr *m = LOvr();
        if (!m || m->TB_ODD.eof())
            return;
        auto odd = NactiOddeleni_db(*m);
        // The generation-97 cursor is moved on here, straight after the load. KonecOddeleni
        // therefore already answers true while the last compartment is held and still has to be
        // worked on. In the generation-98 branch this method does not move the cursor itself.
        m->TB_ODD.next();
        if (odd) {
            port::host().progressText(QStringLiteral("Z qobu 97 načteno oddělení ") + QString::number(odd->ODD()));
            odd->nastavAktualniNaPrvni();
        }
        drzOddeleni(std::move(odd));
        return;
    }
    if (!vyzadujeOvr98("nactiOddeleni") || m_ovr98->TB_ODD.eof())
        return;
    auto odd = NactiOddeleni_DB98(*m_ovr98, VcetneBarev);
    if (odd) {
        port::host().progressText(QStringLiteral("Z qobu 98 načteno oddělení ") + QString::number(odd->ODD()));
        // Every set of the new compartment starts at its first element.
        odd->nastavAktualniNaPrvni();
    }
    drzOddeleni(std::move(odd));
}

// Tells whether the source has anything left to load, not whether the compartment held is the
// last. A Paradox source that is not open counts as finished, and so do kinds without a branch
// here, which keeps a loop from running forever.
bool TLesniCelek::KonecOddeleni()
{
    if (JeStandard(GetTypDatLHP()))
        return KonecStandardu();
    if (GetTypDatLHP() == DBlite)
        return liteKonec();
    if (GetTypDatLHP() == qob97)
        return !m_ovr || m_ovr->TB_ODD.eof();
    if (GetTypDatLHP() == LHP160)
        return lhp160Konec();
    if (GetTypDatLHP() != qob98)
        return true;
    return !m_ovr98 || m_ovr98->TB_ODD.eof();
}

void TLesniCelek::nactiPredchazejiciOddeleni()
{
    const QStringList &list = SeznamOddeleni();
    // With "  7", " 12" and "105" in the list and 12 held, the index is 1 and "  7" is loaded.
    // Index 0, the first compartment, and -1, a number not in the list, both do nothing.
    const int at = list.indexOf(CisloOddeleniVSeznamu(stareOddeleni()));
    if (at > 0 && !OddeleniDleCisla(list[at - 1]))
        port::showMessage(QStringLiteral("Vybrané oddělení neexistuje."));
}

bool TLesniCelek::PosledniOddeleniRadejiVyhodim()
{
    // No list: no; an empty list: yes; no compartment held: no.
    const QStringList &list = SeznamOddeleni();
    // The flag is tested after SeznamOddeleni(), since that call is what tries to load the list.
    // It is still false only when neither the cache nor the source could give one.
    if (!m_seznamNacten)
        return false;
    if (list.isEmpty())
        return true;
    return AktualniOddeleni() && list.last() == CisloOddeleniVSeznamu(stareOddeleni());
}

// ------------------------------------------------------------ the list

const QStringList &TLesniCelek::SeznamOddeleni()
{
    // Tries the cache file first and the source second, saving what the source gave. The result
    // refers to the member itself, so a later reload changes what the caller sees.
    if (!m_seznamNacten)
        NactiSeznamOddeleni();
    if (!m_seznamNacten) {
        ObnovNeboVytvorSeznamOddeleni();
        UlozSeznamOddeleni();
    }
    return m_seznamOddeleni;
}

// Forgets the list in memory only. If the cache file exists it is read again;
// ObnovNeboVytvorSeznamOddeleni is the method that goes to the source.
void TLesniCelek::NilujANactiSeznamOddeleni()
{
    m_seznamOddeleni.clear();
    m_seznamNacten = false;
    SeznamOddeleni();
}

QString TLesniCelek::cestaCache(const char *soubor) const
{
    // Without an auxiliary-data folder the path is empty, which both loading and saving take as
    // having no cache.
    return FAdresarPomDat_SC.isEmpty() ? QString() : QDir(FAdresarPomDat_SC).filePath(QString::fromLatin1(soubor));
}

void TLesniCelek::NactiSeznamOddeleni()
{
    m_seznamNacten = false;
    m_seznamOddeleni.clear();
    if (!FAdresarPomDat_SC.isEmpty())
        m_seznamNacten = NactiSeznamJakoOdd(m_seznamOddeleni, cestaCache("OddSezn.ZUK"));
}

void TLesniCelek::UlozSeznamOddeleni()
{
    if (m_seznamNacten)
        UlozSeznam(m_seznamOddeleni, cestaCache("OddSezn.ZUK"));
}

bool TLesniCelek::NactiSeznam1(QStringList &seznam, const QString &cestaAJmeno, bool sorted)
{
    // The list is emptied before the checks, so after false the caller holds an empty list and not
    // the old one. A file with an empty list still counts as read.
    seznam.clear();
    if (FAdresarPomDat_SC.isEmpty() || cestaAJmeno.isEmpty() || !QFileInfo::exists(cestaAJmeno))
        return false;
    std::unique_ptr<TElement> loaded(LoadModelFile(cestaAJmeno));
    auto *list = dynamic_cast<TStringListElement *>(loaded.get());
    // The cast gives null both for a file of another element type and for one that gave no
    // element.
    if (!list)
        return false;
    for (int i = 0; i < list->GetCount(); ++i) {
        const QString name = list->GetNameAtIndex(i);
        const QString value = list->GetString(i);
        // An entry without a value comes back as its bare name, with no "=" at the end.
        seznam << (value.isEmpty() ? name : name + QLatin1Char('=') + value);
    }
    if (sorted) {
        seznam.sort();
        seznam.removeDuplicates();
    }
    return true;
}

bool TLesniCelek::NactiSeznamJakoOdd(QStringList &seznam, const QString &cestaAJmeno)
{
    if (!NactiSeznam1(seznam, cestaAJmeno, false))
        return false;
    // The value of a name is that of its first line.
    QStringList padded;
    for (const QString &line : std::as_const(seznam)) {
        const int eq = int(line.indexOf(QLatin1Char('=')));
        // Lines without "=", or starting with it, have no name to pad and are kept as they are.
        if (eq <= 0) {
            padded << line;
            continue;
        }
        const QString name = line.left(eq);
        QString value;
        // Searches the lines as read, so that names repeated with other values all take the first
        // one. "7=a" and "7=b" both become "  7=a", and removeDuplicates then leaves one.
        for (const QString &other : std::as_const(seznam))
            if (other.startsWith(name + QLatin1Char('='))) {
                value = other.mid(eq + 1);
                break;
            }
        padded << name.rightJustified(3, QLatin1Char(' ')) + QLatin1Char('=') + value;
    }
    padded.sort();
    padded.removeDuplicates();
    seznam = padded;
    return true;
}

void TLesniCelek::UlozSeznam(const QStringList &seznam, const QString &cestaAJmeno)
{
    if (FAdresarPomDat_SC.isEmpty() || cestaAJmeno.isEmpty())
        return;
    TStringListElement list;
    for (const QString &line : seznam) {
        // Splits at the first "=", so a value may hold further ones: "7=a=b" is saved as name "7"
        // with value "a=b".
        const int eq = int(line.indexOf(QLatin1Char('=')));
        if (eq < 0)
            list.SetNextName(line);
        else
            list.AddNameString(line.left(eq), line.mid(eq + 1));
    }
    // A failed save is shown but not thrown on, because the list in memory is still usable and the
    // cache can be written again.
    try {
        SaveModelFile(&list, cestaAJmeno);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Seznam oddělení nelze uložit do ") + cestaAJmeno + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
}

void TLesniCelek::ObnovNeboVytvorSeznamOddeleni()
{
    m_seznamOddeleni.clear();
    m_seznamNacten = false;
    const TTypDatLHP kind = GetTypDatLHP();
    if (kind == qob99 || kind == NeniLHP) {
        port::showMessage(QStringLiteral("Neumím načíst seznam oddělení."));
        return;
    }
    // Set before the branches, because they return straight from their own readers and do not meet
    // at a common end.
    m_seznamNacten = true;
    if (kind == DBlite)
        return liteSeznamOddeleni();
    if (kind == OraIDC)
        return centralSeznamOddeleni();
    if (kind == OraLCR)
        return podnikSeznamOddeleni();
    if (kind == LHP160)
        return NactiIndexyZVetyLHP();
    QString folder;
    // Both Paradox generations are listed by the same loop below; only the module that knows the
    // table folder differs.
    if (kind == qob97) {
        TOvr *m = LOvr();
        if (!m)
            return;
        folder = m->AdresarTabulek();
    } else {
        if (kind != qob98 || !vyzadujeOvr98("ObnovNeboVytvorSeznamOddeleni"))
            return;
        folder = m_ovr98->AdresarTabulek();
    }
    // A cursor of its own, so that the walk's position stays.
    bde::Table odd;
    odd.setTableName(bde::tablePath(folder, QStringLiteral("ODDELENI.DB")));
    odd.setReadOnly(true);
    odd.open();
    port::host().progressText(QStringLiteral("Načítám  seznam oddělení z qobu98"));
    for (odd.first(); !odd.eof(); odd.next()) {
        const QString n = CisloOddeleniVSeznamu(odd.value(QStringLiteral("ODD")).toInt());
        // Several rows may carry the same number; the list takes it once.
        if (!m_seznamOddeleni.contains(n))
            m_seznamOddeleni << n;
    }
    odd.close();
    port::host().progressText(QString());
    // Plain text sorting is enough because the numbers are padded.
    m_seznamOddeleni.sort();
}

// Loads the compartment of the given number and makes it current. The text is trimmed before it is
// used or compared, so padded entries of the list can be passed in directly.
bool TLesniCelek::OddeleniDleCisla(const QString &cislo)
{
    if (JeStandard(GetTypDatLHP()))
        return OddeleniDleCisla1(cislo.trimmed().toInt()) != nullptr;
    if (GetTypDatLHP() == DBlite || GetTypDatLHP() == OraIDC || GetTypDatLHP() == OraLCR) {
        auto odd = GetTypDatLHP() == DBlite   ? liteDleCisla(cislo)
                   : GetTypDatLHP() == OraIDC ? centralDleCisla(cislo)
                                              : podnikDleCisla(cislo);
        if (odd)
            drzOddeleni(std::move(odd));
        // Success is judged by what is held afterwards, so asking for the compartment already held
        // succeeds even when the reader returned nothing. The text must match the plain number: "
        // 12" matches 12, but "012" does not.
        return AktualniOddeleni() && QString::number(stareOddeleni()) == cislo.trimmed();
    }
    if (GetTypDatLHP() == LHP160) {
        auto odd = NactiOddeleniZVetyLHP_DleCisla(cislo.trimmed().toInt());
        if (!odd)
            return false;
        odd->nastavAktualniNaPrvni();
        drzOddeleni(std::move(odd));
        return true;
    }
    if (GetTypDatLHP() == qob97) {
        TOvr *m = LOvr();
        auto odd = m ? NactiOddeleniDleCisla_db(cislo.trimmed(), *m) : nullptr;
        // Returning before drzOddeleni leaves the current compartment in place when the number is
        // not found.
        if (!odd)
            return false;
        odd->nastavAktualniNaPrvni();
        drzOddeleni(std::move(odd));
        return true;
    }
    if (!vyzadujeOvr98("OddeleniDleCisla"))
        return false;
    auto odd = NactiOddeleniDleCisla_DB98(cislo.trimmed(), *m_ovr98, VcetneBarev);
    if (!odd)
        return false;
    drzOddeleni(std::move(odd));
    return true;
}

bool TLesniCelek::UlozOddeleni()
{
    TOddeleni *odd = AktualniOddeleni();
    // Checked before the kinds part ways, so the refusal covers the SQLite store as well as
    // Paradox.
    if (odd && !odd->JeNactenCely()) {
        // A compartment cut down to one owner's part would lose the rest.
        port::showMessage(QStringLiteral("Oddělení ") + QString::number(odd->ODD()) +
                          QStringLiteral(" je načteno jen zčásti a neuloží se."));
        return false;
    }
    if (odd && GetTypDatLHP() == DBlite)
        return liteUlozOddeleni(*odd);
    if (!odd || !vyzadujeOvr98("UlozOddeleni"))
        return false;
    // Rows of what the person deleted go first, in the same save: the
    // compartment is written only when each of them was found, and a save
    // that fails keeps every row and the deleted sets.
    const bool ok = UlozZmenyOddeleni_DB98(*odd, *m_ovr98, VcetneBarev);
    // A newly saved number is added only to a list already loaded. Otherwise it would be lost, as
    // the next load empties the list first.
    if (ok && m_seznamNacten && !m_seznamOddeleni.contains(CisloOddeleniVSeznamu(odd->ODD()))) {
        m_seznamOddeleni << CisloOddeleniVSeznamu(odd->ODD());
        m_seznamOddeleni.sort();
        UlozSeznamOddeleni();
    }
    return ok;
}

bool TLesniCelek::SmazOddeleni(const QString &cislo)
{
    if (!vyzadujeOvr98("SmazOddeleni"))
        return false;
    bde::Table &t = m_ovr98->TB_ODD;
    // locate puts the shared cursor on the row, and the delete below takes no number, so nothing
    // may move the cursor in between. The walk's position changes with it.
    if (!t.locate(QStringLiteral("ODD"), cislo.trimmed().toInt()))
        return false;
    m_ovr98->SmazOddeleni();
    if (m_seznamOddeleni.removeAll(CisloOddeleniVSeznamu(cislo.trimmed().toInt())) > 0)
        UlozSeznamOddeleni();
    // When the deleted compartment is the one held, the set is emptied too, so that a later save
    // cannot write it back. Pointers got from AktualniOddeleni() must not be used after this.
    if (stareOddeleni() == cislo.trimmed().toInt())
        LHC()->OddeleniMN()->FreeAll();
    return true;
}

// Deletes the stored rows that belong to the object. Unlike SmazOddeleni, it changes neither the
// number list nor the compartment held, so the caller has to see to both.
bool TLesniCelek::SmazODD_dleObjektu(const TOddeleni *odd)
{
    if (odd && GetTypDatLHP() == DBlite) {
        TFOVR98VCL *m = liteModul();
        return m && m->SmazOddeleniDleObjektuVCL(*odd);
    }
    // The kind is tested before vyzadujeOvr98, so other sources get a plain false with no message
    // and without being opened.
    if (!odd || GetTypDatLHP() != qob98 || !vyzadujeOvr98("SmazODD_dleObjektu"))
        return false;
    return m_ovr98->SmazOddeleniDleObjektu(odd);
}

} // namespace pluvo
