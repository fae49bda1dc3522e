// A unit over a folder of exchange-standard files. The stand rows (PP.FST),
// the non-stocked land (BZL.FST) and the other land (JP.FST) are each sorted
// by compartment, but one compartment's rows are spread over the three: an
// index of where each compartment starts in each file lets a compartment be
// read by number, and the walk merges the three files one compartment at a
// time.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/unit/sources/StandardniZdroj.h"

#include "platform/port/ui/Host.h"

#include <QDir>

namespace pluvo {

namespace {

// Stands for "no row left" in comparisons of compartment numbers. It sorts after real compartments
// only while their numbers stay below it.
constexpr int kNaKonci = 30000;

// The offset of a compartment's first row in an index; -1 when absent.
qint64 poziceVIndexu(const QStringList &index, int odd)
{
    // The '=' belongs to the key, so a number cannot match a longer one that begins with the same
    // digits.
    const QString key = CisloOddeleniVSeznamu(odd) + QLatin1Char('=');
    for (const QString &line : index)
        if (line.startsWith(key))
            return line.mid(key.size()).toLongLong();
    return -1;
}

// A file without a reader counts as ended, so it never wins the search for the smallest number.
int cisloNeboKonec(TPrenasecZeStandarduData *r)
{
    return !r || r->Konec() ? kNaKonci : r->CisloOddeleni();
}

bool naKonci(TPrenasecZeStandarduData *r)
{
    return !r || r->Konec();
}

QString radekPP(TPrenasecZeStandarduData &r)
{
    QStringList parts;
    for (int slot : {kStdODD, kStdDIL, kStdPOR, kStdPSK, kStdETAZ, kStdDR_ZKR})
        parts << r.GetStringPodleHodnotyVListu(slot);
    return QLatin1Char('"') + parts.join(QLatin1Char(',')) + QLatin1Char('"');
}

// Builds progress text. For compartment 12, DIL A, POR b, ",Bezlesi " and a slot value of 101 it
// gives "12,A,b,Bezlesi "101".
QString radekPlochy(TPrenasecZeStandarduData &r, const char *what, int slot)
{
    QStringList parts;
    for (int s : {kStdODD, kStdDIL, kStdPOR})
        parts << r.GetStringPodleHodnotyVListu(s);
    return QLatin1Char('"') + parts.join(QLatin1Char(',')) + QString::fromUtf8(what) + QLatin1Char('"') +
           r.GetStringPodleHodnotyVListu(slot) + QLatin1Char('"');
}

} // namespace

StandardniZdroj &TLesniCelek::standard()
{
    if (!m_standard)
        m_standard = std::make_unique<StandardniZdroj>();
    return *m_standard;
}

const QStringList &TLesniCelek::SeznamPPFST() const
{
    // Static, because the method returns a reference that must outlive the call; asking for the
    // list does not create the source.
    static const QStringList none;
    return m_standard ? m_standard->seznamPP : none;
}

const QStringList &TLesniCelek::SeznamBZLFST() const
{
    static const QStringList none;
    return m_standard ? m_standard->seznamBZL : none;
}

const QStringList &TLesniCelek::SeznamJPFST() const
{
    static const QStringList none;
    return m_standard ? m_standard->seznamJP : none;
}

// ------------------------------------------------------------ preparation

bool TLesniCelek::pripravNacteniZeStandardu98()
{
    return pripravNacteniZeStandardu(false);
}

bool TLesniCelek::pripravNacteniZeStandardu99()
{
    return pripravNacteniZeStandardu(true);
}

// Makes fresh readers and importers for the folder but reads no compartment;
// NactiIndexyStandardu98_99 has to follow before one can be found by number.
bool TLesniCelek::pripravNacteniZeStandardu(bool rok99)
{
    if (FAdresarStandardu == QLatin1String("Vyber si sam."))
        FAdresarStandardu = VyberAdresarStandardu(ProgramovyAdresar());
    const QDir dir(FAdresarStandardu);
    // The empty name is tested apart, since QDir takes an empty path as the current directory,
    // which would pass exists().
    if (FAdresarStandardu.isEmpty() || !dir.exists()) {
        port::showError(QStringLiteral("Adresář ISHÚL \"") + FAdresarStandardu + QStringLiteral("\" neexistuje."));
        return false;
    }
    StandardniZdroj &s = standard();
    auto priprav = [&](ChildField<TPrenasecZeStandarduData> &reader, ImportStandardPP_FST &imp, const char *file,
                       const QString &puvod) {
        const QString name = QString::fromLatin1(file);
        QString path = SouborVAdresari(dir, name);
        // When the file is not found, the reader still gets the plain path, so each prepared slot
        // holds a reader.
        auto *r = new TPrenasecZeStandarduData(path.isEmpty() ? dir.filePath(name) : path);
        r->SetName(name);
        reader.replace(*this, r);
        // Starts from a default importer so that no setting of an earlier load carries over; the
        // separator comes from the new reader.
        imp = ImportStandardPP_FST();
        imp.Oddelovac = r->FOddelovacMeziNasobnymiHodnotami;
        imp.JmenoTextFile = name;
        imp.PUVOD_DAT_PP = puvod;
    };
    const QString puvod = rok99 ? QStringLiteral("IS 98") : QStringLiteral("IS 97");
    priprav(s.pp, s.impPP, "PP.FST", rok99 ? QString() : puvod);
    priprav(s.bzl, s.impBZL, "BZL.FST", puvod);
    priprav(s.jp, s.impJP, "JP.FST", puvod);
    if (rok99)
        priprav(s.lhc, s.impLHC, "LHC.FST", puvod);
    // Offsets held so far belong to the previous readers, so the indexes must be loaded or scanned
    // again.
    s.indexy = false;
    return true;
}

// ------------------------------------------------------------ cache and index

void TLesniCelek::nactiCoMuzes()
{
    if (FAdresarPomDat_SC.isEmpty())
        return;
    NactiSeznamOddeleni();
    StandardniZdroj &s = standard();
    // Three separate calls rather than one && chain, so a missing first cache does not stop the
    // others from loading. The indexes count as usable only when all three were read.
    const bool pp = NactiSeznamJakoOdd(s.seznamPP, cestaCache("PPFST.ZUK"));
    const bool bzl = NactiSeznamJakoOdd(s.seznamBZL, cestaCache("BZLFST.ZUK"));
    const bool jp = NactiSeznamJakoOdd(s.seznamJP, cestaCache("JPFST.ZUK"));
    s.indexy = pp && bzl && jp;
}

void TLesniCelek::ulozCoMuzes()
{
    if (FAdresarPomDat_SC.isEmpty())
        return;
    UlozSeznamOddeleni();
    const StandardniZdroj &s = standard();
    UlozSeznam(s.seznamBZL, cestaCache("BZLFST.ZUK"));
    UlozSeznam(s.seznamJP, cestaCache("JPFST.ZUK"));
    UlozSeznam(s.seznamPP, cestaCache("PPFST.ZUK"));
}

// Uses the caches when the compartment list and all three indexes are there; otherwise scans the
// files once, rebuilds everything and saves it.
void TLesniCelek::NactiIndexyStandardu98_99()
{
    nactiCoMuzes();
    StandardniZdroj &s = standard();
    if (m_seznamNacten && s.indexy)
        return;
    // A partly loaded cache is thrown away, because poziceVIndexu would otherwise find old offsets
    // and keep them over the scanned ones.
    s.seznamPP.clear();
    s.seznamBZL.clear();
    s.seznamJP.clear();
    port::host().progressText(QStringLiteral("Načítám seznam oddělení v ISHUL"));
    struct Soubor {
        TPrenasecZeStandarduData *reader;
        QStringList *index;
        int posledni;
    };
    std::vector<Soubor> files;
    for (auto [reader, index] : {std::pair{s.pp.get(), &s.seznamPP}, std::pair{s.bzl.get(), &s.seznamBZL},
                                 std::pair{s.jp.get(), &s.seznamJP}}) {
        if (!reader)
            continue;
        // Both switches hold for the scan only; they are turned off below, before the same readers
        // load whole rows.
        reader->FcistJenPoODD = true;
        reader->FkonecJenDleRadku = true;
        // Reads the first row ahead, so the loop can test Konec() and take a number at once.
        reader->NactiRadek();
        files.push_back({reader, index, -1});
    }
    // Each round takes one row from every file not yet ended; the round that finds all of them
    // ended stops the loop.
    for (bool dalsi = true; dalsi;) {
        dalsi = false;
        for (Soubor &f : files) {
            if (f.reader->Konec())
                continue;
            dalsi = true;
            const int odd = f.reader->CisloOddeleni();
            if (odd != f.posledni) {
                f.posledni = odd;
                // Only the first position of a compartment is kept. Rows 5, 5, 7, 5 at offsets 0,
                // 80, 160, 240 give 5 at 0 and 7 at 160; posledni skips the search for the second
                // row, and this test drops the last.
                if (poziceVIndexu(*f.index, odd) < 0)
                    *f.index << CisloOddeleniVSeznamu(odd) + QLatin1Char('=') + QString::number(f.reader->FSeekRadku);
            }
            f.reader->NactiRadek();
        }
    }
    QStringList list;
    for (Soubor &f : files) {
        f.reader->FcistJenPoODD = false;
        f.reader->FkonecJenDleRadku = false;
    }
    // The compartments of PP, then JP, then BZL, each once, sorted.
    for (const QStringList *index : {&s.seznamPP, &s.seznamJP, &s.seznamBZL})
        for (const QString &line : *index)
            list << line.section(QLatin1Char('='), 0, 0);
    list.removeDuplicates();
    // This sorts text, so numeric order depends on the form CisloOddeleniVSeznamu gives the
    // numbers.
    list.sort();
    for (QStringList *index : {&s.seznamPP, &s.seznamBZL, &s.seznamJP})
        index->sort();
    m_seznamOddeleni = list;
    m_seznamNacten = true;
    s.indexy = true;
    port::host().progressText(QString());
    ulozCoMuzes();
}

// ------------------------------------------------------------ loading

void TLesniCelek::NactiZeStandardu98JenJednoOddeleni()
{
    nactiZeStandarduJenJednoOddeleni(false);
}

void TLesniCelek::NactiZeStandardu99JenJednoOddeleni()
{
    nactiZeStandarduJenJednoOddeleni(true);
}

void TLesniCelek::nactiZeStandarduJenJednoOddeleni(bool rok99)
{
    if (!pripravNacteniZeStandardu(rok99))
        return;
    NactiIndexyStandardu98_99();
    // The header file needs its first row read before the importer can take values from it.
    if (rok99 && standard().lhc)
        standard().lhc->NactiRadek();
    if (m_seznamOddeleni.isEmpty())
        return;
    // A scan leaves the readers at their ends; loading by number moves them back to the
    // compartment's offsets.
    drzOddeleni(NactiOddeleniZeStandardu_DleCisla(m_seznamOddeleni.first().trimmed().toInt()));
}

int TLesniCelek::NejmensiCisloOddeleniFST()
{
    if (!m_standard)
        return kNaKonci;
    const StandardniZdroj &s = *m_standard;
    return std::min({cisloNeboKonec(s.pp), cisloNeboKonec(s.bzl), cisloNeboKonec(s.jp)});
}

bool TLesniCelek::KonecStandardu() const
{
    return !m_standard || (naKonci(m_standard->pp) && naKonci(m_standard->bzl) && naKonci(m_standard->jp));
}

// Moves all three readers to the compartment, then lets NactiOddeleniZeStandardu merge their rows.
// Returns null when no file has it.
std::unique_ptr<TOddeleni> TLesniCelek::NactiOddeleniZeStandardu_DleCisla(int CisloOdd)
{
    if (!m_standard)
        return nullptr;
    StandardniZdroj &s = *m_standard;
    // A file without that compartment is sent to its end.
    for (auto [reader, index] : {std::pair{s.pp.get(), &s.seznamPP}, std::pair{s.bzl.get(), &s.seznamBZL},
                                 std::pair{s.jp.get(), &s.seznamJP}})
        if (reader)
            reader->PrejdiNaRadek(poziceVIndexu(*index, CisloOdd));
    if (s.lhc) {
        // Works on a copy, so Nastavuj does not stay set in the stored importer.
        ImportStandardPP_FST imp = s.impLHC;
        imp.Nastavuj = true;
        imp.DoIt(*s.lhc, *LHC(), GetTypDatLHP());
    }
    if (KonecStandardu())
        return nullptr;
    return NactiOddeleniZeStandardu(true);
}

// Expects each reader on its first unread row and leaves it on the first row of a later
// compartment, so repeated calls walk the files. The caller owns the result; the compartment held
// before is back in the set on return.
std::unique_ptr<TOddeleni> TLesniCelek::NactiOddeleniZeStandardu(bool GaugeVisible)
{
    if (KonecStandardu())
        return nullptr;
    StandardniZdroj &s = *m_standard;
    TLHC *lhc = LHC();
    TOddeleniMN *set = lhc->OddeleniMN();
    // The compartment held waits outside the set while the files fill a new
    // one.
    std::unique_ptr<TOddeleni> drzene(lhc->OddeleniKdyzJe());
    if (drzene)
        set->RemoveElement(drzene.get());
    set->SetAktualniPrvek(nullptr);
    for (ImportStandardPP_FST *imp : {&s.impPP, &s.impBZL, &s.impJP})
        imp->NevytvaretNoveOddeleni = true;

    const int n = NejmensiCisloOddeleniFST();
    // The smallest number among the three current rows names the new compartment: PP at 12, BZL
    // ended and JP at 15 give min(12, 30000, 15) = 12.
    set->SetNovyPrvekVzdy(QString::number(n));
    TOddeleni *odd = dynamic_cast<TOddeleni *>(set->AktualniPrvek());
    odd->SetPropertyStringByName(QStringLiteral("ODD"), QString::number(n));

    // Runs the importer twice over the same row, with Nastavuj on and then off, and only then
    // reads the next row. Text describing the row must therefore be built before the call.
    auto importuj = [&](ImportStandardPP_FST &imp, TPrenasecZeStandarduData &r, const QString &nastavuju,
                        const QString &nacitam) {
        port::host().progressText(nastavuju);
        imp.Nastavuj = true;
        imp.DoIt(r, *lhc, GetTypDatLHP());
        port::host().progressText(nacitam);
        imp.Nastavuj = false;
        imp.DoIt(r, *lhc, GetTypDatLHP());
        r.NactiRadek();
    };
    TPrenasecZeStandarduData *pp = s.pp, *bzl = s.bzl, *jp = s.jp;
    if (GaugeVisible)
        port::host().progressText(QStringLiteral("Načítám  z ISHUL98 oddělení ") + QString::number(n));

    // Ties go to PP, then BZL, then JP. With PP at 12, BZL at 12 and JP at 14, the PP rows are
    // read until PP stands at, say, 13; BZL then passes its own test and adds its rows, while JP
    // waits for a later call.
    if (!naKonci(pp) && (naKonci(bzl) || pp->CisloOddeleni() <= bzl->CisloOddeleni()) &&
        (naKonci(jp) || pp->CisloOddeleni() <= jp->CisloOddeleni())) {
        port::host().progressText(QStringLiteral("Z IS HÚL načítám oddělení ") + QString::number(pp->CisloOddeleni()));
        do {
            const QString row = radekPP(*pp);
            importuj(s.impPP, *pp, QStringLiteral("Z IS HÚL nastavuju PP ") + row,
                     QStringLiteral("Z IS HÚL načítám PP ") + row);
        } while (odd->ODD() == pp->CisloOddeleni() && !pp->Konec());
    }

    // Rows of a compartment not saved yet join it only when they are its own.
    auto brana = [&](TPrenasecZeStandarduData *r) { return odd->FUlozeno || odd->ODD() == cisloNeboKonec(r); };
    // Tested after PP has moved on, so a strict "less than" is enough here: PP rows with the same
    // number are already taken.
    if (!naKonci(bzl) && (naKonci(pp) || bzl->CisloOddeleni() < pp->CisloOddeleni()) &&
        (naKonci(jp) || bzl->CisloOddeleni() <= jp->CisloOddeleni()) && brana(bzl)) {
        do {
            const QString row = radekPlochy(*bzl, ",Bezlesi ", kStdBZL);
            importuj(s.impBZL, *bzl, QStringLiteral("Z IS HÚL nastavuju BZL") + row,
                     QStringLiteral("Z IS HÚL načítám BZL") + row);
        } while (odd->ODD() == bzl->CisloOddeleni() && !bzl->Konec());
    }
    // JP comes last and must lie below both others; its rows join once PP and BZL have passed the
    // compartment.
    if (!naKonci(jp) && (naKonci(pp) || jp->CisloOddeleni() < pp->CisloOddeleni()) &&
        (naKonci(bzl) || jp->CisloOddeleni() < bzl->CisloOddeleni()) && brana(jp)) {
        do {
            const QString row = radekPlochy(*jp, ",JINY ", kStdJP);
            importuj(s.impJP, *jp, QStringLiteral("Z IS HÚL nastavuju JINY POZ ") + row,
                     QStringLiteral("Z IS HÚL načítám JINY POZ ") + row);
        } while (odd->ODD() == jp->CisloOddeleni() && !jp->Konec());
    }

    // Takes the filled compartment out of the set, so that the set and the returned pointer do not
    // both own it.
    std::unique_ptr<TOddeleni> vOdd(dynamic_cast<TOddeleni *>(set->AktualniPrvek()));
    if (vOdd)
        set->RemoveElement(vOdd.get());
    set->SetAktualniPrvek(nullptr);
    // Puts the earlier compartment back as the current one; release() passes ownership to the set.
    if (drzene) {
        TOddeleni *back = drzene.release();
        set->AddElement(back);
        set->SetAktualniPrvek(back);
    }
    port::host().progressText(QString());
    if (vOdd)
        vOdd->nastavAktualniNaPrvni();
    return vOdd;
}

} // namespace pluvo
