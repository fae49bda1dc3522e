/*
 * Builds line signatures from keyword text and draws, turns and cuts the links they consist of. A
 * signature owns chains, and a chain owns links that are either straight strokes or glyphs taken
 * from a stroke font. TLinioveZnacky reads the file's lines once after CreateAll and runs a new
 * reader over them for each code not found among its children. The reader converts millimetres to
 * metres, and glyph outlines come from a font object that caches the files it has loaded. Links
 * keep unrotated and rotated points side by side: OtocDefiniciCS refreshes the rotated ones, which
 * Zobraz then draws.
 */
#include "platform/display/symbology/LineSignatures.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/plane/PlaneGeometry.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TLinZnacka, TOwnerEntity, "LineSignatures")
PLUVO_DEFINE_CLASS(TPetrklicZn, TLinZnacka, "LineSignatures")
PLUVO_DEFINE_CLASS(TRetezovaZnacka, TLinZnacka, "LineSignatures")
PLUVO_DEFINE_CLASS(TLiniovaZnacka, TOwnerEntity, "LineSignatures")
PLUVO_DEFINE_CLASS(TPaklicNaPetrklic, TBGIFont, "LineSignatures")
PLUVO_DEFINE_CLASS(TSouborLinZn, TOwnerElement, "LineSignatures")
PLUVO_DEFINE_CLASS(TLinZnLibrary, TOwnerEntity, "LineSignatures")
PLUVO_DEFINE_CLASS(TLinioveZnacky, TOwnerEntity, "LineSignatures")

void TLinZnacka::declareProperties(PropertyTable<TLinZnacka> &t)
{
    t.add("TrueColor", &Self::TrueColor, &Self::SetTrueColor);
    t.add("ByTrueColor", &Self::ByTrueColor, &Self::SetByTrueColor);
    t.add("Color", &Self::Color, &Self::SetColor);
    // These are bound as plain members, so Uhel appears in radians here, and a new size or angle
    // reaches a straight link's points only when VyrobDefinici runs again.
    t.field("Velikost", &Self::Velikost);
    t.field("Sila", &Self::Sila);
    t.field("Uhel", &Self::Uhel);
    t.field("Vzdalenost", &Self::Vzdalenost);
    t.field("Status", &Self::Status);
}

void TPetrklicZn::declareProperties(PropertyTable<TPetrklicZn> &t)
{
    t.field("Soubor", &Self::Soubor);
    t.field("Kod", &Self::Kod);
}

void TRetezovaZnacka::declareProperties(PropertyTable<TRetezovaZnacka> &t)
{
    t.field("ZakladniZnacka", &Self::ZakladniZnacka);
    t.field("Vlevo", &Self::Vlevo);
    t.field("ShowAll", &Self::ShowAll);
}

void TLiniovaZnacka::declareProperties(PropertyTable<TLiniovaZnacka> &t)
{
    t.field("ByTrueColor", &Self::FByTrueColor);
    t.field("NahradniZnacka", &Self::NahradniZnacka);
    t.field("Kod", &Self::Kod);
    t.field("Nazev", &Self::Nazev);
    t.field("ShowAll", &Self::ShowAll);
}

void TPaklicNaPetrklic::declareProperties(PropertyTable<TPaklicNaPetrklic> &t)
{
    t.field("JmenoSouboru", &Self::JmenoSouboru);
}

void TSouborLinZn::declareProperties(PropertyTable<TSouborLinZn> &t)
{
    t.field("Kod", &Self::Kod);
}

void TLinZnLibrary::declareProperties(PropertyTable<TLinZnLibrary> &) {}

void TLinioveZnacky::declareProperties(PropertyTable<TLinioveZnacky> &t)
{
    t.field("KodNabidky", &Self::KodNabidky);
    t.field("Nabidka", &Self::Nabidka);
    t.field("OK", &Self::OK);
    t.writeOnly("CreateAll", &Self::CreateAll);
}

namespace {

std::atomic<int> g_openSignatureFiles{0};

TDoubleCoord rotated(TDoubleCoord p, double c, double s)
{
    return {p.X * c - p.Y * s, p.X * s + p.Y * c};
}

TDoubleCoord plus(TDoubleCoord a, TDoubleCoord b)
{
    return {a.X + b.X, a.Y + b.Y};
}

// A signed 7-bit number from the low bits of a stroke byte.
int signed7(quint8 b)
{
    // Drops the top bit and sign-extends bit 6: 0x3F stays 63, 0x40 becomes 64 - 128 = -64 and
    // 0x7F becomes 127 - 128 = -1.
    const int v = b & 0x7F;
    return v & 0x40 ? v - 128 : v;
}

} // namespace

// ------------------------------------------------------------ straight link

void TLinZnacka::NastavVelikostVm(double metres)
{
    // Anything shorter than a millimetre, zero included, is marked invisible, and the straight
    // link's Zobraz then draws nothing.
    Velikost = metres;
    Invisible = metres < 0.001;
}

void TLinZnacka::NastavUhel(double degrees)
{
    Uhel = ConvertDegreesToRadians(degrees);
}

// Builds the points from Velikost, Uhel and Vzdalenost, so it has to run after all three are set.
// The first point is the tip of the stroke. A slanted link gets a second, pen-up point back on the
// axis: length 10 at 30 degrees draws to (8.66, 5) and ends at (10, 0).
void TLinZnacka::VyrobDefinici()
{
    auto def = std::make_shared<TDefiniceZnacky>();
    def->push_back({true, {Velikost * std::cos(Uhel), Velikost * std::sin(Uhel)}, {}});
    if (Uhel != 0)
        def->push_back({false, {Velikost, 0}, {}});
    for (TBodZnacky &b : *def)
        b.OtSour = b.Sour;
    Definice = std::move(def);
    Mezera = {Vzdalenost, 0};
}

void TLinZnacka::OtocDefinici(double Uh)
{
    OtocDefiniciCS(std::cos(Uh), std::sin(Uh));
}

void TLinZnacka::OtocDefiniciCS(double c, double s)
{
    // Always turns the untouched Sour, never the previous result, so repeated calls do not add up
    // and no rounding error builds up. The points may be shared with another link after Assign, in
    // which case both are turned.
    if (Definice)
        for (TBodZnacky &b : *Definice)
            b.OtSour = rotated(b.Sour, c, s);
    // LOMBOD1: the gap turned by π more.
    const double k = Has(lz_LOMBOD1) ? -Vzdalenost : Vzdalenost;
    Mezera = {k * c, k * s};
}

// Draws one stroke to the first point. PoslBod starts as the origin, so an invisible or empty link
// takes up no length. With a positive angle it becomes the second point, on the axis, instead of
// the slanted tip.
void TLinZnacka::Zobraz(TDevice &aDevice, TDoubleCoord Vychbod, TDoubleCoord &PoslBod)
{
    PoslBod = Vychbod;
    if (Invisible || !Definice || Definice->empty())
        return;
    const TDefiniceZnacky &d = *Definice;
    aDevice.MoveTo(Vychbod.X, Vychbod.Y);
    const TDoubleCoord end = plus(Vychbod, d[0].OtSour);
    aDevice.LineTo(end.X, end.Y);
    PoslBod = Uhel > 0 && d.size() > 1 ? plus(Vychbod, d[1].OtSour) : end;
}

void TLinZnacka::Assign(const TLinZnacka &source)
{
    FTrueColor = source.FTrueColor;
    FByTrueColor = source.FByTrueColor;
    Velikost = source.Velikost;
    Sila = source.Sila;
    Barva = source.Barva;
    Uhel = source.Uhel;
    Vzdalenost = source.Vzdalenost;
    Mezera = source.Mezera;
    Status = source.Status;
    Invisible = source.Invisible;
    Generalizovat = source.Generalizovat;
    // Only the pointer is copied, so both links use the same points until one of them gets its
    // own, as Kopie arranges.
    Definice = source.Definice;
}

TLinZnackaPtr TLinZnacka::Kopie() const
{
    TLinZnackaPtr copy(novy());
    copy->Assign(*this);
    // Replaces the list shared by Assign with a separate one, so that turning the copy leaves the
    // source as it was.
    if (Definice)
        copy->Definice = std::make_shared<TDefiniceZnacky>(*Definice);
    return copy;
}

// Splits the link at distance Kde from its start, or from the start of its gap when Op has
// rz_MEZERA. With length 10 and gap 4, cutting at 3 gives lengths 3 and 7, and the gap of 4 stays
// with the right part. Cutting the gap at 1 gives only a right part, of length 0 and gap 3.
void TLinZnacka::PrekrojZnacku(double Kde, TLinZnackaPtr &LevaC, TLinZnackaPtr &PravaC, int Op,
                               const TLinePosition &)
{
    LevaC.reset();
    PravaC.reset();
    auto part = [this](double length, double gap, bool definition) {
        TLinZnackaPtr p(novy());
        p->Status = Status;
        p->Sila = Sila;
        p->Uhel = Uhel;
        p->Generalizovat = Generalizovat;
        p->NastavVelikostVm(length);
        p->Vzdalenost = gap;
        // VyrobDefinici sets Mezera as well, so only a part without points needs it set by hand.
        // Length and gap are assigned first because the definition is computed from them.
        if (definition)
            p->VyrobDefinici();
        else
            p->Mezera = {gap, 0};
        return p;
    };
    if (Op & rz_MEZERA) {
        PravaC = part(0, Vzdalenost - Kde, false);
        return;
    }
    LevaC = part(Kde, 0, true);
    PravaC = part(Velikost - Kde, Vzdalenost, true);
}

// ------------------------------------------------------------ glyph link

void TPetrklicZn::Zobraz(TDevice &aDevice, TDoubleCoord Vychbod, TDoubleCoord &PoslBod)
{
    // Without points PoslBod keeps the value the caller passed in.
    if (!Definice || Definice->empty())
        return;
    const TDefiniceZnacky &d = *Definice;
    aDevice.MoveTo(Vychbod.X, Vychbod.Y);
    // The loop leaves out the last point, which is handled below because it also gives PoslBod. A
    // generalized glyph skips the loop and becomes one straight line from the origin to that last
    // point.
    if (!Generalizovat)
        for (size_t i = 0; i + 1 < d.size(); ++i) {
            const TDoubleCoord p = plus(Vychbod, d[i].OtSour);
            if (d[i].Spoj)
                aDevice.LineTo(p.X, p.Y);
            else
                aDevice.MoveTo(p.X, p.Y);
        }
    PoslBod = plus(Vychbod, d.back().OtSour);
    if (d.back().Spoj || Generalizovat)
        aDevice.LineTo(PoslBod.X, PoslBod.Y);
}

void TPetrklicZn::Assign(const TLinZnacka &source)
{
    TLinZnacka::Assign(source);
    if (const auto *glyph = dynamic_cast<const TPetrklicZn *>(&source)) {
        Kod = glyph->Kod;
        Soubor = glyph->Soubor;
    }
}

// Cuts the glyph's outline at x = Kde and returns two glyphs, the right one shifted so that it
// starts at 0. A cut in the gap gives two links of zero length whose gaps add up to the original:
// a gap of 4 cut at 1 becomes 1 and 3.
void TPetrklicZn::PrekrojZnacku(double Kde, TLinZnackaPtr &LevaC, TLinZnackaPtr &PravaC, int Op,
                                const TLinePosition &PLin)
{
    auto part = [this](double length, double gap) {
        auto p = std::make_unique<TPetrklicZn>();
        p->Status = Status;
        p->Sila = Sila;
        p->Uhel = Uhel;
        p->Generalizovat = Generalizovat;
        p->Kod = Kod;
        p->Soubor = Soubor;
        p->NastavVelikostVm(length);
        p->Vzdalenost = gap;
        p->Mezera = {gap, 0};
        return p;
    };
    if (Op & rz_MEZERA) {
        LevaC = part(0, Kde);
        PravaC = part(0, Vzdalenost - Kde);
        return;
    }
    auto left = part(Kde, 0);
    auto right = part(Velikost - Kde, Vzdalenost);
    auto ld = std::make_shared<TDefiniceZnacky>();
    auto rd = std::make_shared<TDefiniceZnacky>();
    if (Definice) {
        const TDefiniceZnacky &d = *Definice;
        for (size_t i = 0; i < d.size(); ++i) {
            const TBodZnacky &b = d[i];
            const bool inLeft = b.Sour.X < Kde;
            // A drawn segment that crosses the cut is split at the crossing. With Kde 4, a segment
            // from (2, 0) to (6, 2) crosses at y = 1: the left half gets a line to (4, 1), and the
            // right half a move to (0, 1) followed by a line to (2, 2). The ends lie on different
            // sides of the cut, so the x difference used as divisor cannot be 0.
            if (i > 0 && b.Spoj && inLeft != (d[i - 1].Sour.X < Kde)) {
                const TBodZnacky &a = d[i - 1];
                const double t = (Kde - a.Sour.X) / (b.Sour.X - a.Sour.X);
                const double y = a.Sour.Y + t * (b.Sour.Y - a.Sour.Y);
                TDefiniceZnacky &from = inLeft ? *rd : *ld;
                TDefiniceZnacky &to = inLeft ? *ld : *rd;
                // The crossing is at Kde in the left half's coordinates and at 0 in the right
                // half's. Which half ends there and which one starts depends on the direction of
                // the stroke.
                const double fromX = inLeft ? 0 : Kde, toX = inLeft ? Kde : 0;
                from.push_back({true, {fromX, y}, {}});
                to.push_back({false, {toX, y}, {}});
            }
            if (inLeft)
                ld->push_back({b.Spoj, b.Sour, {}});
            else
                rd->push_back({b.Spoj, {b.Sour.X - Kde, b.Sour.Y}, {}});
        }
    }
    // The halves meet along the corner's bisector.
    if (Has(lz_ZKOSIT) && PLin.Body && PLin.Segment + 2 < PLin.Pocet) {
        const TDoubleCoord &p0 = PLin.Body[PLin.Segment], &p1 = PLin.Body[PLin.Segment + 1],
                           &p2 = PLin.Body[PLin.Segment + 2];
        const double h = ComputeVertexAngle(p0, p1, p2);
        double a = kPi;
        // Half of the corner's deviation from a straight line. A measured angle of π gives 0 and
        // no slant, and π/2 gives -π/4, or π/4 when the turn is to the right. When the measured
        // angle is 0, a stays π, whose tangent is practically 0.
        if (h != 0)
            a = ((IsRightOfLine(p0, p1, p2) ? kTwoPi - h : h) - kPi) / 2;
        const double m = std::tan(a);
        const double vl = std::fabs(left->Velikost), vr = std::fabs(right->Velikost);
        // The shift grows from nothing at the start of the left half to its full amount at the
        // cut, so only the cut end is slanted. With length 4 and m = -1, the point (4, 1) moves to
        // x = 3 and (2, 1) to x = 1.5. The right half below does the reverse, fading out towards
        // its far end.
        if (vl > 0)
            for (TBodZnacky &b : *ld)
                b.Sour.X += m * b.Sour.Y * std::fabs(b.Sour.X) / vl;
        if (vr > 0)
            for (TBodZnacky &b : *rd)
                b.Sour.X -= m * b.Sour.Y * (vr - std::fabs(b.Sour.X)) / vr;
    }
    // The halves come out unrotated, so they have to be turned to the line's direction before they
    // are drawn.
    for (TBodZnacky &b : *ld)
        b.OtSour = b.Sour;
    for (TBodZnacky &b : *rd)
        b.OtSour = b.Sour;
    // An empty half carries no list at all, which Zobraz treats the same as an empty one.
    left->Definice = ld->empty() ? nullptr : ld;
    right->Definice = rd->empty() ? nullptr : rd;
    LevaC = std::move(left);
    PravaC = std::move(right);
}

// ------------------------------------------------------------ chain

void TRetezovaZnacka::OtocDefiniciCS(double c, double s)
{
    for (int i = 0; i < GetCount(); ++i)
        if (TLinZnacka *link = Znacka(i))
            link->OtocDefiniciCS(c, s);
}

void TRetezovaZnacka::PridejZnacku(TLinZnacka *link)
{
    AddElement(link);
}

TLinZnacka *TRetezovaZnacka::Znacka(int index) const
{
    // The cast is unchecked, so only TLinZnacka objects and classes derived from it may be
    // children of a chain.
    return index >= 0 && index < int(Children().size()) ? static_cast<TLinZnacka *>(Children()[size_t(index)])
                                                        : nullptr;
}

// Adds up lengths and gaps along the axis, the gap after the last link included: links of 10 and 5
// with gaps of 2 and 3 give 20.
double TRetezovaZnacka::VratDelkuCeleZnacky() const
{
    double sum = 0;
    for (int i = 0; i < GetCount(); ++i)
        if (const TLinZnacka *link = Znacka(i))
            sum += link->Velikost + link->Vzdalenost;
    return sum;
}

// ------------------------------------------------------------ signature

void TLiniovaZnacka::PridejZnacku(TRetezovaZnacka *chain)
{
    // Each chain goes in front of the earlier ones, so Retez(0) is the chain added last and the
    // order is the reverse of the file's.
    InsertElement(0, chain);
}

TRetezovaZnacka *TLiniovaZnacka::Retez(int index) const
{
    return index >= 0 && index < int(Children().size())
               ? static_cast<TRetezovaZnacka *>(Children()[size_t(index)])
               : nullptr;
}

// ------------------------------------------------------------ glyph font

bool TPaklicNaPetrklic::NovyFontJmenem(const QString &NazevFontu)
{
    if (NazevFontu == JmenoSouboru && !m_data.isEmpty())
        return true;
    dropFont();
    // The name is cleared before loading, so after a failure the shortcut at the top cannot take
    // the old font for the one asked for.
    JmenoSouboru.clear();
    auto cached = m_cache.find(NazevFontu);
    if (cached == m_cache.end()) {
        QFile file(NazevFontu);
        if (!file.open(QIODevice::ReadOnly)) {
            Chyba(2, NazevFontu);
            return false;
        }
        ++m_loadCount;
        const QByteArray all = file.readAll();
        if (!all.startsWith(QByteArray("PK\x08\x08", 4)))
            return false;
        // Only files with the right signature are cached, without their first 128 bytes. A file
        // that cannot be opened or has another signature is tried again on the next request.
        cached = m_cache.emplace(NazevFontu, all.mid(128)).first;
    }
    if (!LoadFontData(cached->second)) {
        Chyba(5, NazevFontu);
        return false;
    }
    JmenoSouboru = NazevFontu;
    return true;
}

// Turns one glyph into points scaled so that its width becomes Velikost, then rotated by ASmer.
// The list is empty when no font is loaded or the code lies outside the font's range.
TDefiniceZnacky TPaklicNaPetrklic::VratRealnouDefiniciZnaku(int KodZnaku, double ASmer, double Velikost) const
{
    TDefiniceZnacky def;
    if (m_data.size() < 16)
        return def;
    const int n = quint8(m_data[1]);
    const int first = quint8(m_data[4]);
    if (KodZnaku < first || KodZnaku > first + n - 1)
        return def;
    const int index = KodZnaku - first;
    // The widths follow a table of two bytes per glyph that starts at byte 16. With first code 32
    // and 96 glyphs, code 65 has index 33 and its width is at 16 + 192 + 33 = 241.
    const int widthAt = 16 + 2 * n + index;
    const int w = widthAt < m_data.size() ? quint8(m_data[widthAt]) : 0;
    // A width of 20 and a Velikost of 5 give a factor of 0.25. A zero or absent width leaves the
    // coordinates unscaled instead of dividing by 0.
    const double k = w == 0 ? 1 : Velikost / w;
    const double c = std::cos(ASmer), s = std::sin(ASmer);
    const QByteArrayView strokes = glyphStrokes(index);
    for (qsizetype i = 0; i + 1 < strokes.size(); i += 2) {
        const quint8 b1 = quint8(strokes[i]), b2 = quint8(strokes[i + 1]);
        if (b1 == 0 && b2 == 0)
            break;
        const TDoubleCoord p = rotated({signed7(b1) * k, signed7(b2) * k}, c, s);
        // The top bit of the second byte says whether the pen is down on the way to this point.
        // signed7 masks that bit off, so it does not affect y.
        def.push_back({(b2 & 0x80) != 0, p, p});
    }
    if (!def.empty())
        def.back().Sour = def.back().OtSour = {Velikost, 0};
    return def;
}

// ------------------------------------------------------------ library file

void TLinZnLibrary::SetFileName(const QString &name)
{
    auto *file = new TSouborLinZn;
    file->SetName(name);
    AddElement(file);
}

QString TLinZnLibrary::VratSouborCislo(int) const
{
    // The number passed in is ignored and the first child gives the name, so a second SetFileName
    // on the same library would not change the answer.
    return !Children().empty() && Children().front() ? Children().front()->GetName() : QString();
}

// ------------------------------------------------------------ reader

TCteniLiniovychZnacek::TCteniLiniovychZnacek(const QString &JmSouboru, bool &OKej, TDevice *device,
                                             TPaklicNaPetrklic *font)
    : TCteniParametru(JmSouboru, OKej), m_device(device), m_font(font)
{
    ++g_openSignatureFiles;
    m_konec = !OKej;
}

TCteniLiniovychZnacek::TCteniLiniovychZnacek(const QStringList &lines, TDevice *device,
                                             TPaklicNaPetrklic *font)
    : TCteniParametru(lines), m_device(device), m_font(font)
{
    m_konec = !SouborOK;
}

QStringList TCteniLiniovychZnacek::CtiRadky(const QString &JmSouboru)
{
    ++g_openSignatureFiles;
    DecodedText decoded;
    if (JmSouboru.isEmpty() || !ReadTextFile(JmSouboru, decoded))
        return {};
    return SplitTextLines(decoded.text);
}

int TCteniLiniovychZnacek::OpenCount()
{
    return g_openSignatureFiles.load();
}

double TCteniLiniovychZnacek::mm_m(double mm) const
{
    // Without a device the scale is taken as 5000, so 2 mm becomes 0.002 * 5000 = 10 m.
    const double scale = m_device ? m_device->Projection()->VirtualScale() : 5000;
    return mm / 1000 * scale;
}

// The first of the letters L, P and R decides: "vlevo" meets L and is left, "vpravo" meets P and
// is right. A value with none of them counts as right.
bool TCteniLiniovychZnacek::DejVlevo(const QString &value)
{
    for (QChar c : value) {
        const QChar u = c.toUpper();
        if (u == u'L')
            return true;
        if (u == u'P' || u == u'R')
            return false;
    }
    return false;
}

// Returns true for blank and comment lines too, with both flags off, which is why callers test
// m_param before using a key. The last line is still delivered, and the next call returns false.
bool TCteniLiniovychZnacek::dalsi()
{
    if (m_konec)
        return false;
    bool last = false;
    DejRadek(m_param, m_info, last, m_name, m_value);
    if (last)
        m_konec = true;
    return true;
}

void TCteniLiniovychZnacek::preskocBlok()
{
    int depth = 1;
    while (depth > 0 && dalsi())
        if (m_info)
            depth += m_value == QLatin1String("END") ? -1 : 1;
}

// Searches from the current position for the block with this code and returns it complete, or null
// when there is none or when it has a negative code or no chain. A Kod of 0 takes the first block,
// whatever its own code is.
std::unique_ptr<TLiniovaZnacka> TCteniLiniovychZnacek::CtiLiniovouZnacku(int Kod)
{
    auto sig = std::make_unique<TLiniovaZnacka>();
    // Find the block: its section line, then its own keys up to KOD (a
    // NAZEV or NAHRADNIZNACKA before the code is taken along).
    bool found = false;
    bool candidate = false;
    while (!found && dalsi()) {
        if (m_info) {
            // Any other section before the KOD ends the candidacy, so a KOD inside an inner block
            // is not taken for the signature's own.
            candidate = m_value == QLatin1String("LINIOVAZNACKA");
            if (candidate) {
                // Starting afresh drops a name or substitute code collected from an earlier block
                // that did not match.
                sig = std::make_unique<TLiniovaZnacka>();
                if (Kod == 0)
                    found = true;
            }
            continue;
        }
        if (!m_param || !candidate)
            continue;
        if (m_name == QLatin1String("KOD")) {
            const qint32 k = DejLongIntParametr();
            sig->NastavKod(k);
            if (k == Kod)
                found = true;
            else
                candidate = false;
        } else if (m_name == QLatin1String("NAZEV")) {
            sig->NastavNazev(m_value);
        } else if (m_name == QLatin1String("NAHRADNIZNACKA")) {
            sig->NastavNahradniZnacku(DejIntParametr());
        }
    }
    if (!found)
        return nullptr;
    ctiBlok(*sig);
    if (sig->Kod < 0 || sig->PocetRetezu() == 0)
        return nullptr;
    return sig;
}

void TCteniLiniovychZnacek::ctiBlok(TLiniovaZnacka &sig)
{
    while (dalsi()) {
        if (m_info) {
            if (m_value == QLatin1String("END"))
                return;
            if (m_value == QLatin1String("RETEZ")) {
                if (TRetezovaZnacka *chain = ctiRetez())
                    sig.PridejZnacku(chain);
            } else {
                preskocBlok();
            }
            continue;
        }
        if (!m_param)
            continue;
        if (m_name == QLatin1String("KOD"))
            sig.NastavKod(DejLongIntParametr());
        else if (m_name == QLatin1String("NAZEV"))
            sig.NastavNazev(m_value);
        else if (m_name == QLatin1String("NAHRADNIZNACKA"))
            sig.NastavNahradniZnacku(DejIntParametr());
    }
}

bool TCteniLiniovychZnacek::ctiPriznak(TLinZnacka &link, bool withBreakGap)
{
    static const std::pair<const char *, quint16> flags[] = {
        {"CENTROVAT", lz_CENTROVAT},
        {"NATACET", lz_NATACET},
        {"LAMATZNACKU", lz_LAMATZNACKU},
        {"LAMATMEZERU", lz_LAMATMEZERU},
        {"PRVNIBOD", lz_PRVNIBOD},
        {"POSLEDNIBOD", lz_POSLEDNIBOD},
        {"LOMBOD", lz_LOMBOD},
        {"LOMBOD0", lz_LOMBOD0},
        {"LOMBOD1", lz_LOMBOD1},
        {"KRESLITPOSLEDNI", lz_KRESLITPOSLEDNI},
        {"KRESLITZBYTEK", lz_KRESLITZBYTEK},
    };
    for (const auto &[key, flag] : flags) {
        if (m_name != QLatin1String(key))
            continue;
        // A key not accepted for this kind of link is reported as unhandled, and its flag stays as
        // it was.
        if (flag == lz_LAMATMEZERU && !withBreakGap)
            return false;
        // The value is parsed, so a negative one clears the flag instead of setting it just
        // because the key is present.
        link.SetFlag(flag, DejBoolParametr());
        return true;
    }
    return false;
}

TRetezovaZnacka *TCteniLiniovychZnacek::ctiRetez()
{
    auto chain = std::make_unique<TRetezovaZnacka>();
    while (dalsi()) {
        if (m_info) {
            if (m_value == QLatin1String("END"))
                break;
            TLinZnacka *link = nullptr;
            if (m_value == QLatin1String("CLANEK"))
                link = ctiClanek();
            else if (m_value == QLatin1String("PETRKLIC"))
                link = ctiPetrklic();
            else
                preskocBlok();
            if (link)
                chain->PridejZnacku(link);
            continue;
        }
        if (!m_param)
            continue;
        if (m_name == QLatin1String("ZAKLADNIZNACKA"))
            chain->ZakladniZnacka = DejIntParametr();
        else if (m_name == QLatin1String("VZDALENOST"))
            chain->NastavVzdalenost(mm_m(DejRealParametr()));
        else if (m_name == QLatin1String("STRANA"))
            chain->NastavPolohu(DejVlevo(m_value));
        else if (m_name == QLatin1String("BARVA"))
            chain->Barva = DejIntParametr();
        else if (m_name == QLatin1String("KRESLITPRVNI"))
            chain->SetFlag(lz_KRESLITPRVNI, DejBoolParametr());
        else if (m_name == QLatin1String("HARMONIKA"))
            chain->SetFlag(lz_HARMONIKA, DejBoolParametr());
        else if (m_name == QLatin1String("SILA"))
            chain->NastavSilu(DejRealParametr());
    }
    // A chain is worth keeping for its links or for a base symbol code alone. Otherwise the
    // unique_ptr destroys it together with any links.
    if (chain->ZakladniZnacka >= 0 || chain->PocetZnacek() > 0)
        return chain.release();
    return nullptr;
}

// Calls onKey for each parameter up to the block's END and skips inner blocks whole. The callback
// gets no arguments and reads m_name and m_value, so it must not advance the reader.
template <typename OnKey> void TCteniLiniovychZnacek::ctiKlice(OnKey onKey)
{
    while (dalsi()) {
        if (m_info) {
            if (m_value == QLatin1String("END"))
                return;
            preskocBlok();
        } else if (m_param) {
            onKey();
        }
    }
}

// Handles the keys that both kinds of link understand and returns false for others, so the caller
// can try them as flags. VELIKOST and VZDALENOST are converted from millimetres to metres, while
// SILA is passed on as read.
bool TCteniLiniovychZnacek::ctiSpolecne(TLinZnacka &link)
{
    if (m_name == QLatin1String("VELIKOST"))
        link.NastavVelikostVm(mm_m(DejRealParametr()));
    else if (m_name == QLatin1String("UHEL"))
        link.NastavUhel(DejRealParametr());
    else if (m_name == QLatin1String("VZDALENOST"))
        link.NastavVzdalenost(mm_m(DejRealParametr()));
    else if (m_name == QLatin1String("SILA"))
        link.NastavSilu(DejRealParametr());
    else
        return false;
    return true;
}

TLinZnacka *TCteniLiniovychZnacek::ctiClanek()
{
    auto link = std::make_unique<TLinZnacka>();
    ctiKlice([&] {
        if (!ctiSpolecne(*link))
            ctiPriznak(*link, true);
    });
    if (link->Velikost == 0 && link->Vzdalenost == 0)
        return nullptr;
    // Built only after the whole block is read, because the keys may come in any order. A link
    // with a gap but no length is kept, since it still moves the pattern along.
    link->VyrobDefinici();
    return link.release();
}

TLinZnacka *TCteniLiniovychZnacek::ctiPetrklic()
{
    auto link = std::make_unique<TPetrklicZn>();
    ctiKlice([&] {
        if (m_name == QLatin1String("SOUBOR")) {
            link->Soubor = m_value;
        } else if (m_name == QLatin1String("KOD")) {
            const int k = DejIntParametr();
            // A code that does not fit 1 to 255 becomes 0 and drops the link below, instead of
            // wrapping in quint8 to some other glyph.
            link->Kod = k >= 1 && k <= 255 ? quint8(k) : 0;
        } else if (!ctiSpolecne(*link)) {
            ctiPriznak(*link, false);
        }
    });
    // Written as a negation so that a NaN length is rejected as well.
    if (link->Kod == 0 || !(link->Velikost > 0))
        return nullptr;
    link->Mezera = {link->Vzdalenost, 0};
    TPaklicNaPetrklic *font = m_font;
    // The private font is made once per reader and reused, so glyphs from the same file do not
    // load it again.
    if (!font) {
        if (!m_ownFont)
            m_ownFont = std::make_unique<TPaklicNaPetrklic>();
        font = m_ownFont.get();
    }
    QString name = link->Soubor;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // When the font or the glyph is missing, the link is kept without points: it draws nothing but
    // still counts in the chain's length.
    if (font->NovyFontJmenem(QDir(ServiceDirectory()).filePath(name))) {
        TDefiniceZnacky def = font->VratRealnouDefiniciZnaku(link->Kod, link->Uhel, link->Velikost);
        if (!def.empty())
            link->Definice = std::make_shared<TDefiniceZnacky>(std::move(def));
    }
    return link.release();
}

// ------------------------------------------------------------ library

void TLinioveZnacky::CreateAll(const QString &fileName)
{
    auto *library = new TLinZnLibrary;
    library->SetName(QStringLiteral("Knihovna"));
    library->SetFileName(fileName);
    // Caches belonging to the previous file are cleared along with the library, or codes missing
    // there would be refused here too.
    m_knihovna.replace(*this, library);
    m_lines.clear();
    m_read = false;
    m_missing.clear();
    OK = true;
}

TPaklicNaPetrklic *TLinioveZnacky::Font()
{
    return m_font.getOrCreate(*this, QStringLiteral("Paklic"));
}

TLiniovaZnacka *TLinioveZnacky::VratZnackuDleKodu(int AKod)
{
    // Signatures share the child list with the library file and the font, hence the type check on
    // each child.
    for (TElement *e : Children())
        if (auto *sig = dynamic_cast<TLiniovaZnacka *>(e); sig && sig->Kod == AKod)
            return sig;
    return PridejZnackuDleKodu(AKod);
}

TLiniovaZnacka *TLinioveZnacky::PridejZnackuDleKodu(int AKod)
{
    if (!OK || !m_knihovna)
        return nullptr;
    const QString file = m_knihovna->VratSouborCislo(0);
    // A code that failed once is remembered, so repeated requests do not search all the lines
    // again.
    if (file.isEmpty() || m_missing.count(AKod))
        return nullptr;
    if (!m_read) {
        // The file is read once; every later code is searched in its lines.
        m_read = true;
        m_lines = TCteniLiniovychZnacek::CtiRadky(file);
    }
    if (m_lines.isEmpty())
        return nullptr;
    TCteniLiniovychZnacek reader(m_lines, m_device.get(), Font());
    std::unique_ptr<TLiniovaZnacka> sig = reader.CtiLiniovouZnacku(AKod);
    if (!sig) {
        m_missing.insert(AKod);
        return nullptr;
    }
    // A request for 0 returns the first signature, whose own code may differ. Storing the
    // requested code lets the next lookup find this child instead of adding another copy.
    sig->NastavKod(AKod);
    TLiniovaZnacka *raw = sig.release();
    AddElement(raw);
    return raw;
}

// Lists every class defined with PLUVO_DEFINE_CLASS above, so a class added there belongs here
// too.
void RegisterLineSignatureClasses()
{
    RegisterElementClasses<TLinZnacka, TPetrklicZn, TRetezovaZnacka, TLiniovaZnacka>();
    RegisterElementClasses<TPaklicNaPetrklic, TSouborLinZn, TLinZnLibrary, TLinioveZnacky>();
}

} // namespace pluvo
