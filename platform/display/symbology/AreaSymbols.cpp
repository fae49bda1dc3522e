/*
 * Parses keyword files of hatch patterns and serves their symbols by code. A reader walks a file
 * line by line through nested blocks (symbol, layer, line) and fills plain definition structs.
 * SharedAreaSymbolFile keeps one parse per path until the file's size or time changes, so
 * libraries naming the same file share it. A library searches its own children first and copies a
 * definition from the shared parse into a new child when none matches. CreateAll comes before any
 * lookup, because the name it sets is the path that is read.
 */
#include "platform/display/symbology/AreaSymbols.h"

#include "platform/display/e_Device.h"

#include <QDateTime>
#include <QFileInfo>

#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPlosnaZnacka, TOwnerElement, "AreaSymbols")
PLUVO_DEFINE_CLASS(TPlosneZnacky, TNameEntity, "AreaSymbols")

void TPlosnaZnacka::declareProperties(PropertyTable<TPlosnaZnacka> &t)
{
    t.add("TrueColor", &Self::TrueColor, &Self::SetTrueColor);
    t.add("ByTrueColor", &Self::ByTrueColor, &Self::SetByTrueColor);
    t.add("FillBackground", &Self::FillBackground, &Self::SetFillBackground);
    t.add("ExternalColor", &Self::ExternalColor, &Self::SetExternalColor);
    // The property called Color is the background code Podklad, not TrueColor or ExternalColor.
    t.add("Color", &Self::Podklad, &Self::SetPodklad);
    t.add("RefX", &Self::RefX, &Self::SetRefX);
    t.add("RefY", &Self::RefY, &Self::SetRefY);
    t.readOnly("Kod", &Self::Kod);
    t.readOnly("Status", &Self::Status);
}

void TPlosneZnacky::declareProperties(PropertyTable<TPlosneZnacky> &t)
{
    t.writeOnly("CreateAll", &Self::CreateAll);
    t.readOnly("Nabidka", &Self::Nabidka);
}

namespace {

std::atomic<int> g_openHatchFiles{0};

// Turns NaN and infinity into 0, so that no size or angle taken from the file can carry them into
// later arithmetic.
double finite(double v)
{
    return std::isfinite(v) ? v : 0.0;
}

} // namespace

// ------------------------------------------------------------ reader

TCteniPlosnychZnacek::TCteniPlosnychZnacek(const QString &JmSouboru, bool &OKej) : TCteniParametru(JmSouboru, OKej)
{
    // Counts every reader constructed on a path, including one whose file could not be read.
    ++g_openHatchFiles;
    m_last = !OKej;
}

int TCteniPlosnychZnacek::OpenCount()
{
    return g_openHatchFiles.load();
}

// Skips blank and comment lines. The last line sets m_last but is still returned if it holds
// something, and the call after it returns false. A line put back through m_pending is returned
// again with the same m_name and m_value.
bool TCteniPlosnychZnacek::DalsiRadek()
{
    if (m_pending) {
        m_pending = false;
        return true;
    }
    while (!m_last) {
        DejRadek(m_param, m_info, m_last, m_name, m_value);
        if (m_param || m_info)
            return true;
    }
    return false;
}

// When a symbol starts without an END before it, each open level gets the same line again, sees it
// here and stops in turn, until CtiVsechnyZnacky takes it as the start of the next symbol.
bool TCteniPlosnychZnacek::KonciBlok()
{
    if (m_value == u"END")
        return true;
    if (m_value == u"PLOSNAZNACKA") {
        m_pending = true; // the next symbol begins: left for the caller
        return true;
    }
    return false;
}

void TCteniPlosnychZnacek::PreskocBlok()
{
    // The section line that opened the block is already consumed, hence 1. An inner section raises
    // the depth to 2, its END brings it back to 1, and the next END returns.
    int depth = 1;
    while (DalsiRadek()) {
        if (!m_info)
            continue;
        if (m_value == u"END") {
            if (--depth == 0)
                return;
        } else if (m_value == u"PLOSNAZNACKA") {
            m_pending = true;
            return;
        } else {
            ++depth;
        }
    }
}

bool TCteniPlosnychZnacek::CtiSrafu(quint8 aUhel, TSrafa &s)
{
    Q_UNUSED(aUhel);
    while (DalsiRadek()) {
        if (m_info) {
            if (KonciBlok())
                break;
            PreskocBlok();
            continue;
        }
        if (m_name == u"SIRKA")
            s.Sirka = finite(DejRealParametr());
        else if (m_name == u"VZDALENOST")
            s.Vzdalenost = finite(DejRealParametr());
        else if (m_name == u"D1")
            s.Vzd1 = finite(DejRealParametr());
        else if (m_name == u"DELKAVZORU")
            s.VzDelka = finite(DejRealParametr());
        else if (m_name == u"D2")
            s.Vzd2 = finite(DejRealParametr());
        else if (m_name == u"DX")
            s.Dx = finite(DejRealParametr());
        else if (m_name == u"X")
            s.X = DejLongIntParametr();
        else if (m_name == u"BARVA") {
            s.Barva = DejIntParametr();
            s.UseExternalColor = s.Barva == -1;
            // Background is still -1 until PODKLAD has been read, and then any BARVA clears the
            // flag. With PODKLAD 7 read first, BARVA 7 leaves the flag set and BARVA 3 clears it.
            if (s.Barva != Background || s.Barva == -1)
                BackgroundOnly = false;
        }
    }
    // A line narrower than a pixel at any scale (no width) is dropped.
    return s.Sirka > 0;
}

bool TCteniPlosnychZnacek::CtiVrstvu(TVrstvaSraf &v)
{
    while (DalsiRadek()) {
        if (m_info) {
            if (KonciBlok())
                break;
            if (m_value == u"SRAFA") {
                TSrafa s;
                if (CtiSrafu(v.Uhel, s))
                    v.Srafy.insert(v.Srafy.begin(), s); // the line read last is the ring's entry
                continue;
            }
            PreskocBlok();
            continue;
        }
        if (m_name == u"UHEL") {
            // Rounds the angle to a multiple of 45 degrees: 90 gives 2, 135 gives 3, 180 gives 4
            // and wraps to 0. The remainder is taken while still a double, so even a huge value
            // fits the cast to quint8.
            const double q = std::nearbyint(finite(DejRealParametr()) / 45.0);
            v.Uhel = quint8(std::fmod(std::fabs(q), 4.0));
        }
    }
    return !v.Srafy.empty();
}

bool TCteniPlosnychZnacek::CtiPlosnouZnacku(AreaSymbolDefinition &z)
{
    // Both members carry state from this symbol down to CtiSrafu, so they are reset here or the
    // previous symbol's colours would decide this one's Status.
    BackgroundOnly = true;
    Background = -1;
    bool first = true;
    while (DalsiRadek()) {
        if (m_info) {
            first = false;
            if (KonciBlok())
                break;
            if (m_value == u"VRSTVASRAF") {
                TVrstvaSraf v;
                if (CtiVrstvu(v))
                    z.Znacky.insert(z.Znacky.begin(), std::move(v));
                continue;
            }
            PreskocBlok();
            continue;
        }
        if (m_name == u"KOD") {
            z.Kod = DejLongIntParametr();
            // True only if no other parameter or section came before this KOD. Blank and comment
            // lines do not count, as DalsiRadek never returns them.
            z.KodFirst = first;
        } else if (m_name == u"NAZEV") {
            z.Nazev = m_value;
        } else if (m_name == u"NAHRADNIZNACKA") {
            z.NahradniZnacka = DejIntParametr();
        } else if (m_name == u"PODKLAD") {
            z.Podklad = DejIntParametr();
            Background = z.Podklad;
        } else if (m_name == u"ZAKLADNIZNACKA") {
            z.ZakladniZnacka = DejIntParametr();
        }
        first = false;
    }
    if (BackgroundOnly)
        z.Status = stJenPodklad;
    return z.Kod >= 0 && !(z.ZakladniZnacka < 1 && z.Znacky.empty());
}

void TCteniPlosnychZnacek::CtiVsechnyZnacky(std::vector<AreaSymbolDefinition> &E)
{
    while (DalsiRadek()) {
        if (!m_info || m_value != u"PLOSNAZNACKA")
            continue;
        AreaSymbolDefinition z;
        if (CtiPlosnouZnacku(z))
            E.push_back(std::move(z));
    }
}

// Collects each KOD line wherever it stands, so codes of symbols that CtiPlosnouZnacku would drop
// are listed as well.
void TCteniPlosnychZnacek::VratListKodu(QStringList &aList)
{
    while (DalsiRadek())
        if (m_param && m_name == u"KOD")
            aList.append(QString::number(DejLongIntParametr()));
}

// ------------------------------------------------------------ the parsed file

int AreaSymbolFile::IndexOfCode(qint32 kod) const
{
    for (size_t i = 0; i < Symbols.size(); ++i)
        if (Symbols[i].KodFirst && Symbols[i].Kod == kod)
            return int(i);
    return -1;
}

AreaSymbolFile ParseAreaSymbolFile(const QString &path)
{
    AreaSymbolFile file;
    bool ok = false;
    TCteniPlosnychZnacek reader(path, ok);
    if (ok)
        reader.CtiVsechnyZnacky(file.Symbols);
    return file;
}

std::shared_ptr<AreaSymbolFile> SharedAreaSymbolFile(const QString &path)
{
    struct Entry {
        qint64 size = -1;
        QDateTime changed;
        std::shared_ptr<AreaSymbolFile> file;
    };
    static std::mutex lock;
    static std::map<QString, Entry> cache;
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() == 0)
        return nullptr;
    // The lock is held during the parse too, so threads asking for the same new file wait and then
    // share one result.
    const std::lock_guard<std::mutex> guard(lock);
    Entry &entry = cache[info.absoluteFilePath()];
    // A changed file gets a new object with an empty Reported set, while libraries holding the old
    // pointer keep the old symbols.
    if (!entry.file || entry.size != info.size() || entry.changed != info.lastModified()) {
        entry.size = info.size();
        entry.changed = info.lastModified();
        entry.file = std::make_shared<AreaSymbolFile>(ParseAreaSymbolFile(path));
    }
    return entry.file;
}

// ------------------------------------------------------------ symbol

TPlosnaZnacka::TPlosnaZnacka(const AreaSymbolDefinition &d)
    : m_kod(d.Kod), m_podklad(d.Podklad), m_zakladni(d.ZakladniZnacka), m_nahradni(d.NahradniZnacka),
      m_status(d.Status), m_znacky(d.Znacky)
{
    SetName(d.Nazev);
}

// ------------------------------------------------------------ library

void TPlosneZnacky::CreateAll(const QString &aSoubor)
{
    freeSymbols();
    SetName(aSoubor);
    // Dropping the pointer makes file() look up the new name on its next call.
    m_file.reset();
}

// Once found, the parse is kept until CreateAll, even if the file changes on disk. While the file
// is missing, each call tries again.
std::shared_ptr<AreaSymbolFile> TPlosneZnacky::file()
{
    if (!m_file)
        m_file = SharedAreaSymbolFile(GetName());
    return m_file;
}

void TPlosneZnacky::freeSymbols()
{
    FreeAll();
}

TPlosnaZnacka *TPlosneZnacky::VratZnackuDleKodu(qint32 aKod)
{
    for (TElement *e : Children())
        if (auto *z = dynamic_cast<TPlosnaZnacka *>(e); z && z->Kod() == aKod)
            return z;
    return PridejZnackuDleKodu(aKod);
}

TPlosnaZnacka *TPlosneZnacky::PridejZnackuDleKodu(qint32 aKod)
{
    const std::shared_ptr<AreaSymbolFile> f = file();
    // Ruling out an empty list here is what makes index 0 valid below.
    if (!f || f->Symbols.empty())
        return nullptr;
    // Below the symbol codes the first symbol of the file answers.
    const int index = aKod > 999 ? f->IndexOfCode(aKod) : 0;
    if (index < 0)
        return nullptr;
    auto *z = new TPlosnaZnacka(f->Symbols[size_t(index)]);
    AddElement(z);
    return z;
}

void TPlosneZnacky::PridejVsechnyZnacky()
{
    const std::shared_ptr<AreaSymbolFile> f = file();
    if (!f)
        return;
    // The inner loop also sees the children added during this run, so of several definitions with
    // the same code the first one stays. Symbols whose KOD is not first are added too, although
    // IndexOfCode passes over them.
    for (const AreaSymbolDefinition &d : f->Symbols) {
        bool loaded = false;
        for (TElement *e : Children())
            if (auto *z = dynamic_cast<TPlosnaZnacka *>(e); z && z->Kod() == d.Kod)
                loaded = true;
        if (!loaded)
            AddElement(new TPlosnaZnacka(d));
    }
}

void TPlosneZnacky::VratListKodu(QStringList &aList)
{
    // Reads the file afresh instead of using the shared parse, so each call raises OpenCount.
    bool ok = false;
    TCteniPlosnychZnacek reader(GetName(), ok);
    if (ok)
        reader.VratListKodu(aList);
}

void TPlosneZnacky::NastavNabidku()
{
    if (m_nabidka)
        return;
    freeSymbols();
    m_nabidka = true;
}

void TPlosneZnacky::ZrusNabidku()
{
    if (!m_nabidka)
        return;
    freeSymbols();
    m_nabidka = false;
}

bool TPlosneZnacky::FirstReportOf(qint32 aKod)
{
    const std::shared_ptr<AreaSymbolFile> f = file();
    if (!f) {
        // Without a file the library remembers the reports itself.
        static std::mutex lock;
        static std::map<QString, std::set<qint32>> reported;
        const std::lock_guard<std::mutex> guard(lock);
        return reported[GetName()].insert(aKod).second;
    }
    // The set belongs to the shared parse, so a code reported by one library is not reported again
    // by another holding the same parse.
    return f->Reported.insert(aKod).second;
}

} // namespace pluvo
