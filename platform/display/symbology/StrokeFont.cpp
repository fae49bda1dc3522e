/*
 * Loads stroke fonts and text styles, measures texts in metres and draws them as pen moves on a
 * device. The text record supplies the content, origin, size, slant and direction, while the font
 * holds the decoded glyphs and the device supplies the scale. ZobrazText applies a style or
 * derives a pen from the height, makes sure the record's font is loaded and hands the bytes to
 * PisTextFinal. The measuring methods load the font themselves, but PisTextFinal draws with the
 * data already in memory, so its caller must have loaded them. Heights and spacings change their
 * unit with RezimTextu and the T30 attribute, and measuring and drawing must agree on that.
 */
#include "platform/display/symbology/StrokeFont.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFile>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTextStyle, TOwnerElement, "StrokeFont")
PLUVO_DEFINE_CLASS(TTextStyles, TOwnerEntity, "StrokeFont")
PLUVO_DEFINE_CLASS(TBGIFont, TOwnerEntity, "StrokeFont")

void TTextStyle::declareProperties(PropertyTable<TTextStyle> &t)
{
    t.field("Druh", &Self::Druh);
    t.field("RezimTextu", &Self::RezimTextu);
    t.field("Font", &Self::Font);
    t.field("Vyska", &Self::Vyska);
    t.field("KoefSirky", &Self::KoefSirky);
    t.field("Sklon", &Self::Sklon);
    t.field("Rozestupy", &Self::Rozestupy);
    t.field("Barva", &Self::Barva);
    t.field("DruhCary", &Self::DruhCary);
    t.field("SilaPera", &Self::SilaPera);
}

void TTextStyles::declareProperties(PropertyTable<TTextStyles> &t)
{
    // Assigning the property reads the file at once, because the setter replaces the whole style
    // list.
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

void TBGIFont::declareProperties(PropertyTable<TBGIFont> &t)
{
    t.add("FreeTextInfo", &Self::FreeTextInfo, &Self::SetFreeTextInfo).stored(false);
    t.readOnly("ChybaFontu", &Self::ChybaFontu);
    t.readOnly("OuKej", &Self::OuKej);
    t.readOnly("AktualniFont", &Self::AktualniFont);
    t.readOnly("Sila", &Self::Sila);
}

namespace {

constexpr double kPi = 3.14159265358979323846;

double radiansNormalised(double degrees)
{
    // fmod keeps the sign of its operand, so −90 degrees first gives −π/2 and the correction lifts
    // it to 3π/2. 450 degrees gives π/2.
    double r = std::fmod(degrees * kPi / 180.0, 2 * kPi);
    if (r < 0)
        r += 2 * kPi;
    return r;
}

bool hasT30(const TBGIText *t)
{
    return t->Atributy & (1u << T30);
}

int word(const QByteArray &b, int at)
{
    // The low byte comes first: bytes 0x10, 0x01 make 272. There is no bounds check, so the caller
    // must know that both bytes exist.
    return quint8(b[at]) | (quint8(b[at + 1]) << 8);
}

// A signed 7-bit number from the low bits of a byte.
int seven(quint8 b)
{
    const int v = b & 0x7F;
    // Bit 6 is the sign: 0x3F is 63, 0x40 is −64 and 0x7F is −1. Bit 7 is masked off first because
    // in the second byte of a pair it is the draw flag.
    return v & 0x40 ? v - 128 : v;
}

} // namespace

QString ServiceDirectory()
{
    // One folder for the whole program: the one the option ServiceDirectory
    // sets. Unset, or still the old installation's fixed default (a
    // Windows drive), the symbology lies beside the program; a relative
    // folder is taken from the program's folder.
    const QString folder = ServiceFolder();
    if (folder.isEmpty() || folder == QLatin1String(kDefaultServiceFolder))
        return ProgramFolder();
    return DiskPath(ExpandProgramPath(folder));
}

void SetServiceDirectory(const QString &folder)
{
    SetServiceFolder(folder);
}

// ------------------------------------------------------------ styles

void TTextStyles::SetFileName(const QString &name)
{
    m_fileName = name;
    // The old styles go before the file is looked at, so a missing file leaves an empty list and
    // not the previous one.
    FreeAll();
    DecodedText decoded;
    if (name.isEmpty() || !QFile::exists(name) || !ReadTextFile(name, decoded))
        return;
    const QStringList lines = SplitTextLines(decoded.text);
    // Holds the block being read until its [END]. A block without [END] is discarded, also when
    // the next [STYL] replaces it, and an exception from a bad number frees it while the finished
    // styles stay in the list.
    std::unique_ptr<TTextStyle> open;
    int lineNo = 0;
    for (const QString &line : lines) {
        ++lineNo;
        QString key, value;
        if (!SplitNameValue(line, key, value)) {
            const QString word = TrimSpaces(line).toUpper();
            if (word == QLatin1String("[STYL]")) {
                open = std::make_unique<TTextStyle>();
            } else if (word == QLatin1String("[END]") && open) {
                // Releasing leaves the pointer empty, so values between [END] and the next [STYL]
                // are ignored.
                AddElement(open.release());
            }
            continue;
        }
        if (!open)
            continue;
        key = key.toUpper();
        // Unlike an unknown key, which is passed over, a malformed integer stops the reading and
        // reports file, line and text.
        auto integer = [&]() {
            bool ok = false;
            const int v = value.trimmed().toInt(&ok);
            if (!ok)
                throw EPluvoError(QStringLiteral("%1, řádek %2: \"%3\" není celé číslo").arg(name).arg(lineNo).arg(value));
            return v;
        };
        auto real = [&]() { return ParseFloatAnySeparator(value); };
        TTextStyle &s = *open;
        if (key == QLatin1String("DRUH"))
            s.Druh = integer();
        else if (key == QLatin1String("FONT"))
            s.Font = quint8(integer());
        else if (key == QLatin1String("BARVA"))
            s.Barva = integer();
        else if (key == QLatin1String("DRUHCARY"))
            s.DruhCary = integer();
        else if (key == QLatin1String("VYSKA"))
            s.Vyska = real();
        else if (key == QLatin1String("SIRKA"))
            s.KoefSirky = real();
        else if (key == QLatin1String("SKLON"))
            s.Sklon = real();
        else if (key == QLatin1String("ROZESTUPY"))
            s.Rozestupy = real();
        else if (key == QLatin1String("SILAPERA"))
            s.SilaPera = real();
        else if (key == QLatin1String("REZIM")) {
            const QChar c = value.trimmed().isEmpty() ? QChar() : value.trimmed().at(0).toUpper();
            // "M" selects millimetres and "S" points; anything else, an empty value included,
            // means metres.
            s.RezimTextu = c == u'M' ? 2 : c == u'S' ? 0 : 1;
        } else if (key == QLatin1String("NAZEV"))
            s.SetName(value);
    }
}

TTextStyle *TTextStyles::GetStyleOfCode(int code) const
{
    // The first style with the code wins if several share it.
    for (TElement *e : Children())
        if (auto *s = dynamic_cast<TTextStyle *>(e); s && s->Druh == code)
            return s;
    return nullptr;
}

// ------------------------------------------------------------ font data

bool CheckStrokeFont(const QByteArray &block, std::vector<int> *glyphStarts)
{
    if (block.size() < 16)
        return false;
    const int n = quint8(block[1]);
    // The tables after the 16 fixed bytes take three bytes per glyph: a two-byte offset and a
    // one-byte width. Two glyphs need at least 22 bytes.
    if (block.size() < 16 + 3 * n)
        return false;
    const int strokes = word(block, 5);
    std::vector<int> starts;
    starts.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        // The stored offsets count from the stroke area, not from the start of the block.
        const int start = strokes + word(block, 16 + 2 * i);
        int at = start;
        for (;;) {
            // Both bytes of the next pair must exist. This bound also ends the search in data that
            // has no terminating pair, and it is what lets later code read the glyphs without
            // checking again.
            if (at + 1 >= block.size())
                return false; // the glyph runs off the data
            if (block[at] == 0 && block[at + 1] == 0)
                break;
            at += 2;
        }
        starts.push_back(start);
    }
    // The caller's vector is written only on success, so a damaged block leaves it untouched.
    if (glyphStarts)
        *glyphStarts = std::move(starts);
    return true;
}

TBGIFont::TBGIFont()
{
    // Every font object reads the style file when it is created. A bad integer in that file raises
    // its exception out of this constructor.
    TextStyles()->SetFileName(QDir(ServiceDirectory()).filePath(QStringLiteral("Styly.txt")));
}

TBGIFont::~TBGIFont() = default;

QString TBGIFont::FontTypNaSoubor(int family)
{
    static const char *const names[] = {"Bold", "Euro", "Goth", "Lcom", "Litt", "Sans", "Scri", "Simp", "Trip", "Tscr"};
    if (family < 1 || family > 10)
        return QStringLiteral("Simp");
    return QString::fromLatin1(names[family - 1]);
}

int TBGIFont::FontSouborNaTyp(const QString &name)
{
    // The comparison is case-sensitive, so "simp" is not found here and takes the fallback 8,
    // which happens to be "Simp" again.
    for (int i = 1; i <= 10; ++i)
        if (FontTypNaSoubor(i) == name)
            return i;
    if (name.left(4) == QLatin1String("FONT"))
        return 99;
    return 8;
}

QString TBGIFont::VratKoncovkuDleKodu(TCodePage codePage)
{
    switch (codePage) {
    case TCodePage::cpIBM: return QStringLiteral(".CHR");
    case TCodePage::cpLatin2: return QStringLiteral(".LVF");
    default: return QStringLiteral(".KVF");
    }
}

QString TBGIFont::FontFileName(int family, TCodePage codePage)
{
    return ExpandProgramPath(FontTypNaSoubor(family) + VratKoncovkuDleKodu(codePage));
}

void TBGIFont::dropFont()
{
    m_data.clear();
    m_glyphStart.clear();
    m_glyphSteps.clear();
    m_glyphStep.clear();
    // Family 0 marks that no family is loaded. The code page and m_ouKej stay as they were; the
    // loaders set them.
    m_family = 0;
}

bool TBGIFont::LoadFontData(const QByteArray &block)
{
    std::vector<int> starts;
    // The check comes before any member changes, so a damaged block leaves the current font
    // usable. Family, code page and m_ouKej are left for the caller to set.
    if (!CheckStrokeFont(block, &starts))
        return false;
    m_data = block;
    m_glyphStart = std::move(starts);
    // The pen moves of every glyph, up to the two zero bytes that end it.
    m_glyphSteps.clear();
    // The leading 0 gives the table one entry more than there are glyphs, so each glyph's end is
    // the next one's start. Glyphs of 3, 0 and 2 steps give 0, 3, 3, 5.
    m_glyphStep.assign(1, 0);
    for (const int start : m_glyphStart) {
        for (int at = start; at + 1 < m_data.size(); at += 2) {
            const quint8 b1 = quint8(m_data[at]), b2 = quint8(m_data[at + 1]);
            if (b1 == 0 && b2 == 0)
                break;
            // Bytes 0x05, 0x8A decode to x 5, y 10 with the pen down. A draw to the point 0, 0 is
            // 0x00, 0x80 and so differs from the end mark.
            m_glyphSteps.push_back({seven(b1), seven(b2), (b2 & 0x80) != 0});
        }
        m_glyphStep.push_back(int(m_glyphSteps.size()));
    }
    return true;
}

bool TBGIFont::NovyFont(int TypFontu, TCodePage KodJazyka)
{
    m_ouKej = true;
    if (!m_data.isEmpty() && m_family == TypFontu && m_codePage == KodJazyka)
        return true;
    // From here on a failure leaves no font loaded, so ensureFont will try again at the next use.
    dropFont();
    const QString name = FontFileName(TypFontu, KodJazyka);
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        Chyba(2, name);
        m_ouKej = false;
        return false;
    }
    ++m_loadCount;
    const QByteArray all = file.readAll();
    if (all.size() <= 128 || !LoadFontData(all.mid(128))) {
        Chyba(5, name);
        m_ouKej = false;
        return false;
    }
    // The requested number is kept even when FontTypNaSoubor fell back to "Simp". Writing it to
    // the text record as well keeps ensureFont from seeing a difference and loading again.
    m_family = TypFontu;
    m_codePage = KodJazyka;
    if (TBGIText *t = TextInfo())
        t->Font = quint8(TypFontu);
    return true;
}

void TBGIFont::Chyba(int kind, const QString &text)
{
    switch (kind) {
    case 2:
        // One flag serves both unopenable and damaged files, so after the first such box later
        // ones of either kind stay silent. Kinds 3 and 4 show a box each time.
        if (!m_chybaFontu)
            port::showError(QStringLiteral("Nelze otevřít soubor vektorového fontu: ") + text);
        m_chybaFontu = true;
        break;
    case 3:
        port::showError(QStringLiteral("Nedostatečná velikost paměti"));
        break;
    case 4:
        port::showError(QStringLiteral("Chyba v načtení vektorového fontu ") + text);
        break;
    default:
        if (!m_chybaFontu)
            port::showError(QStringLiteral("Poškozený soubor vektorového fontu: ") + text);
        m_chybaFontu = true;
        break;
    }
}

int TBGIFont::CapHeight() const
{
    // The byte is signed. Callers that divide by the result must first test for 0.
    return m_data.size() > 8 ? qint8(m_data[8]) : 0;
}

QByteArrayView TBGIFont::glyphStrokes(int index) const
{
    if (index < 0 || index >= int(m_glyphStart.size()))
        return {};
    const int start = m_glyphStart[size_t(index)];
    // The view runs to the end of the block, so the reader must stop at the two zero bytes. It
    // points into m_data and becomes invalid when the font changes.
    return QByteArrayView(m_data).sliced(start);
}

bool TBGIFont::ensureFont()
{
    TBGIText *t = TextInfo();
    if (!t)
        return false;
    // The text record decides which font is needed; changing its font or code page makes the next
    // measurement or drawing load another file.
    if (m_data.isEmpty() || t->Font != m_family || t->CodePage() != m_codePage)
        NovyFont(t->Font, t->CodePage());
    return m_ouKej && !m_data.isEmpty();
}

QByteArrayView TBGIFont::VratVektory() const
{
    if (m_data.size() < 16)
        return {};
    const int strokes = word(m_data, 5);
    return strokes < m_data.size() ? QByteArrayView(m_data).sliced(strokes) : QByteArrayView();
}

void TBGIFont::SetTextInfo(TBGIText *text)
{
    m_textInfo = text;
    // In owning mode the record also becomes a child of the font. A record already owned is left
    // alone, so that it is not replaced by itself.
    if (m_freeTextInfo && text && text != m_ownText.get())
        m_ownText.replace(*this, text);
}

// ------------------------------------------------------------ settings

void TBGIFont::NastavVychoziBod(TDoubleCoord point)
{
    if (TBGIText *t = TextInfo())
        t->SetVychoziBod(new T2DCoordinate(point.X, point.Y));
}

void TBGIFont::NastavText(const QString &text)
{
    // Glyphs are selected by single bytes, so the text is stored in Windows-1250, one byte per
    // character.
    if (TBGIText *t = TextInfo())
        t->SetVetaBytes(bde::codepage::encode(text, bde::codepage::kWindows1250));
}

void TBGIFont::NastavSmerTextu(double degrees)
{
    if (TBGIText *t = TextInfo())
        t->Smer = radiansNormalised(degrees);
}

void TBGIFont::NastavSklonTextu(double degrees)
{
    if (TBGIText *t = TextInfo())
        t->Sklon = radiansNormalised(degrees);
}

void TBGIFont::NastavRozestupy(double v)
{
    if (TBGIText *t = TextInfo())
        t->Rozestupy = v;
}

void TBGIFont::NastavRezimTextu(quint8 mode)
{
    if (TBGIText *t = TextInfo())
        t->RezimTextu = mode;
}

void TBGIFont::NastavBarvu(qint16 colorCode)
{
    if (TBGIText *t = TextInfo())
        t->SetBarva(colorCode);
}

void TBGIFont::NastavDruhCary(qint16 lineKind)
{
    if (TBGIText *t = TextInfo())
        t->SetZnacka(lineKind);
}

void TBGIFont::NastavVyskuTextu(double h)
{
    TBGIText *t = TextInfo();
    if (!t)
        return;
    // Without a usable font or cap height the given height is not taken and 1 stands in for it.
    t->Vyska = ensureFont() && CapHeight() != 0 ? h : 1.0;
}

void TBGIFont::NastavKoefSirkyZnaku(double k)
{
    // The width factor, not the height: a setter of the width that wrote
    // the height would squash every text set through it.
    if (TBGIText *t = TextInfo())
        t->KoefSirky = k;
}

void TBGIFont::NastavVyskuTextuVMetrech(double metres)
{
    TBGIText *t = TextInfo();
    if (!t)
        return;
    if (!ensureFont() || CapHeight() == 0) {
        t->Vyska = 1;
        return;
    }
    // The height is stored in the unit of the current mode, so the mode must be set before this
    // call. In mode 2 at virtual scale 5000, 10 metres become 2 millimetres.
    switch (t->RezimTextu) {
    case 0: t->Vyska = MetryNaBody(metres); break;
    case 2: t->Vyska = metres / VirtualScale() * 1000; break;
    default: t->Vyska = metres; break;
    }
}

void TBGIFont::NastavInfoPodleDruhu(int code)
{
    TBGIText *t = TextInfo();
    TTextStyle *s = TextStyles()->GetStyleOfCode(code);
    // An unknown code changes nothing, neither the text record nor m_sila.
    if (!t || !s)
        return;
    t->RezimTextu = s->RezimTextu;
    t->Font = s->Font;
    t->Vyska = s->Vyska;
    t->KoefSirky = s->KoefSirky;
    t->Rozestupy = s->Rozestupy;
    // Styles give the slant in degrees while the text record holds radians. The text's direction
    // is not part of a style and stays as it is.
    t->Sklon = radiansNormalised(s->Sklon);
    t->SetBarva(qint16(s->Barva & 0xFFFF));
    t->SetZnacka(qint16(s->DruhCary & 0xFFFF));
    // The pen width is in millimetres at the virtual scale: 0.5 at scale 5000 is 2.5 metres, which
    // the projection converts to the device length kept in m_sila.
    if (TDevice *d = Device())
        m_sila = d->Projection()->GetPageLengthHoriz1(s->SilaPera / 1000 * VirtualScale());
}

// ------------------------------------------------------------ metrics

double TBGIFont::Meritko() const
{
    TDevice *d = Device();
    const double s = d ? d->Projection()->Scale() : 0;
    // A missing device or a scale that is not positive counts as 1, which keeps MetryNaBody from
    // dividing by 0.
    return s > 0 ? s : 1;
}

double TBGIFont::VirtualScale() const
{
    TDevice *d = Device();
    return d ? d->Projection()->VirtualScale() : 5000;
}

double TBGIFont::MetryNaBody(double metres) const
{
    // The inverse of BodyNaMetry; both must use the same factor. At scale 1000 a point is 0.376
    // metres, so 3.76 metres are 10 points.
    return metres / (0.000376 * Meritko());
}

double TBGIFont::MetryNaMeritko(double metres) const
{
    return metres * 1000 / VirtualScale();
}

int TBGIFont::ZaklSirkaTextu(const QByteArray &text)
{
    if (!ensureFont())
        return 0;
    const int n = quint8(m_data[1]);
    const int first = quint8(m_data[4]);
    int sum = 0;
    for (char ch : text) {
        const int i = quint8(ch) - first;
        // The width table follows the n two-byte offsets. With n 100 and first code 32, byte 65
        // has index 33 and its width lies at 16 + 200 + 33 = 249. Codes outside the font add
        // nothing.
        if (i >= 0 && i < n)
            sum += quint8(m_data[16 + 2 * n + i]);
    }
    return sum;
}

double TBGIFont::VyskaTextuVMetrech()
{
    TBGIText *t = TextInfo();
    if (!t)
        return 0;
    // The cap height used below belongs to the loaded font, so the font must be the right one
    // first.
    ensureFont();
    if (hasT30(t)) {
        switch (t->RezimTextu) {
        case 0: return BodyNaMetry(t->Vyska);
        case 2: return MeritkoNaMetry(t->Vyska);
        default: return t->Vyska;
        }
    }
    if (t->RezimTextu == 1)
        return t->Vyska * CapHeight();
    return BodyNaMetry(t->Vyska);
}

double TBGIFont::SirkaTextu(const QByteArray &text)
{
    TBGIText *t = TextInfo();
    if (!t)
        return 0;
    const double w = ZaklSirkaTextu(text);
    // Spacing lies only between characters, so five characters have four gaps; an empty text has
    // none, not −1.
    const double k = std::max<qsizetype>(text.size() - 1, 0);
    const double c = CapHeight();
    const bool t30 = hasT30(t);
    if (t30 && t->RezimTextu == 2)
        return (c != 0 ? MeritkoNaMetry(t->Vyska) / c * w * t->KoefSirky : 0) + MeritkoNaMetry(k * t->Rozestupy);
    if (t30 && t->RezimTextu == 1)
        return (c != 0 ? t->KoefSirky * w * t->Vyska / c : 0) + k * t->Rozestupy;
    if (!t30 && (t->RezimTextu == 1 || t->RezimTextu == 2))
        return w * t->Vyska * t->KoefSirky + k * t->Rozestupy;
    return BodyNaMetry(k * t->Rozestupy) + (c != 0 ? w * (BodyNaMetry(t->Vyska) / c) * t->KoefSirky : 0);
}

void TBGIFont::applySlantAndTurn(double &x, double &y) const
{
    const TBGIText *t = TextInfo();
    if (t->Sklon != 0)
        x += y * std::sin(t->Sklon) / std::cos(t->Sklon);
    if (t->Smer != 0) {
        const double c = std::cos(t->Smer), s = std::sin(t->Smer);
        const double rx = x * c - y * s, ry = x * s + y * c;
        x = rx;
        y = ry;
    }
}

TextCorners TBGIFont::OpsanyKosodelnik()
{
    TextCorners k;
    TBGIText *t = TextInfo();
    if (!t)
        return k;
    const double ox = t->VychoziBod()->GetX(), oy = t->VychoziBod()->GetY();
    const double w = SirkaTextu(t->VetaBytes()), h = VyskaTextuVMetrech();
    // Corners are computed relative to the origin and moved there last, so slant and turn pivot on
    // the text's starting point.
    auto place = [&](double x, double y) {
        applySlantAndTurn(x, y);
        return TDoubleCoord{ox + x, oy + y};
    };
    k.A = {ox, oy};
    k.B = place(w, 0);
    k.C = place(w, h);
    k.D = place(0, h);
    return k;
}

void TBGIFont::CalculateOpsanyObdelnik()
{
    TBGIText *t = TextInfo();
    if (!t)
        return;
    t->SetRect(new TRectangle(OpsanyKosodelnik().Box()));
}

// ------------------------------------------------------------ drawing

TDoubleRect TextCorners::Box() const
{
    TDoubleRect r{A.X, A.Y, A.X, A.Y};
    for (const TDoubleCoord &c : {B, C, D}) {
        r.MinX = std::min(r.MinX, c.X);
        r.MinY = std::min(r.MinY, c.Y);
        r.MaxX = std::max(r.MaxX, c.X);
        r.MaxY = std::max(r.MaxY, c.Y);
    }
    return r;
}

void SetDevicePenWidth(TDevice &device, int pixels)
{
    // Works on a copy of the current pen, so colour and line style survive. A negative width
    // becomes 0.
    QPen pen = device.GetPen() ? *device.GetPen() : QPen(Qt::black);
    pen.setWidth(std::max(pixels, 0));
    device.SetPen(pen);
}

double TBGIFont::spacingInMetres()
{
    const TBGIText *t = TextInfo();
    if (hasT30(t)) {
        switch (t->RezimTextu) {
        case 0: return BodyNaMetry(t->Rozestupy);
        case 2: return MeritkoNaMetry(t->Rozestupy);
        default: return t->Rozestupy;
        }
    }
    if (t->RezimTextu == 1)
        return t->Rozestupy;
    return BodyNaMetry(t->Rozestupy);
}

void TBGIFont::ZobrazText(bool)
{
    TBGIText *t = TextInfo();
    TDevice *d = Device();
    if (!t || !d)
        return;
    int penWidth;
    // The style applies only to T30 texts not marked txtZmena, and only when styles were read;
    // other texts keep their own settings.
    if (hasT30(t) && !(t->Atributy & (1u << txtZmena)) && TextStyles()->GetCount() > 0) {
        // Cleared first, so that a code without a style does not inherit the pen of the text drawn
        // before.
        m_sila = 0;
        NastavInfoPodleDruhu(t->Druh());
        penWidth = m_sila;
    } else {
        penWidth = d->Projection()->GetPageLengthHoriz1(VyskaTextuVMetrech() / 10);
    }
    SetDevicePenWidth(*d, penWidth);
    // Has to follow the style, which may have changed the record's font.
    if (ensureFont())
        PisTextFinal(t->VetaBytes());
}

void TBGIFont::PisTextFinal(const QByteArray &text)
{
    TBGIText *t = TextInfo();
    TDevice *d = Device();
    if (!t || !d || !m_ouKej || m_data.isEmpty() || text.isEmpty())
        return;
    const int c = CapHeight();
    double fy = 0;
    if (hasT30(t) || t->RezimTextu != 1) {
        if (c == 0)
            Chyba(4);
        else
            fy = (hasT30(t) ? VyskaTextuVMetrech() : BodyNaMetry(t->Vyska)) / c;
    } else {
        fy = t->Vyska;
    }
    const double s = spacingInMetres();
    const double fx = fy * t->KoefSirky;
    const double cosSmer = std::cos(t->Smer), sinSmer = std::sin(t->Smer);
    const double slant = t->Sklon != 0 ? std::sin(t->Sklon) / std::cos(t->Sklon) : 0;
    const bool turned = t->Smer != 0;
    double ox = t->VychoziBod()->GetX(), oy = t->VychoziBod()->GetY();
    d->MoveTo(ox, oy);
    const int first = quint8(m_data[4]);
    // The index table has one entry more than there are glyphs.
    const int glyphs = int(m_glyphStep.size()) - 1;
    for (char ch : text) {
        const int index = quint8(ch) - first;
        // Starts at the glyph's origin, so a glyph without steps advances by the spacing alone.
        double lastX = ox, lastY = oy;
        // A code outside the font draws nothing and only moves by the
        // spacing.
        const GlyphStep *step = nullptr, *end = nullptr;
        if (index >= 0 && index < glyphs) {
            step = m_glyphSteps.data() + m_glyphStep[size_t(index)];
            end = m_glyphSteps.data() + m_glyphStep[size_t(index) + 1];
        }
        for (; step != end; ++step) {
            double x = step->x * fx;
            const double y = step->y * fy;
            // The same order as in applySlantAndTurn, slant before turn, so the drawn text fits
            // the measured parallelogram. The trigonometric values are computed once, before the
            // loop.
            x += y * slant;
            if (!turned) {
                lastX = ox + x;
                lastY = oy + y;
            } else {
                lastX = ox + x * cosSmer - y * sinSmer;
                lastY = oy + x * sinSmer + y * cosSmer;
            }
            if (step->draw)
                d->LineTo(lastX, lastY);
            else
                d->MoveTo(lastX, lastY);
        }
        // The next origin follows from the last pen position, not from the width table. Unturned,
        // a glyph ending at x 12 with fx 0.15 and spacing 0.2 advances by 1.8 + 0.2 = 2 metres.
        // Both coordinates carry over, so the height of the last step counts too.
        ox = lastX + s * cosSmer;
        oy = lastY + s * sinSmer;
    }
}

} // namespace pluvo
