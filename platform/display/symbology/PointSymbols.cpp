/*
 * Turns a list of symbol fonts into a library that draws one glyph of a chosen font at a point.
 * CreateAll fills the library with list entries and creates the font and the text record that its
 * calls share. Drawing and measuring both go through prepare, which splits the symbol code, makes
 * the right font current, sets the pen width and fills the text record; the font then draws or
 * measures from that record. A device must be set before anything can be drawn or measured. Fonts
 * already read stay in a cache, so switching between them needs no file access.
 */
#include "platform/display/symbology/PointSymbols.h"

#include "platform/core/text/CtiRadek.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/text/TextHelpers.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcSymbols, "vorem.display.symbols")
} // namespace

PLUVO_DEFINE_CLASS(TBGIFontFile, TOwnerElement, "PointSymbols")
PLUVO_DEFINE_CLASS(TBGISymbol, TBGIFont, "PointSymbols")
PLUVO_DEFINE_CLASS(TTopoLSymbols, TOwnerEntity, "PointSymbols")

void TBGIFontFile::declareProperties(PropertyTable<TBGIFontFile> &t)
{
    t.field("Number", &Self::Number);
    t.field("Heigth", &Self::Heigth);
    t.field("Mode", &Self::Mode);
    t.field("PenWidth", &Self::PenWidth);
}

void TBGISymbol::declareProperties(PropertyTable<TBGISymbol> &t)
{
    t.readOnly("FontNumber", &Self::FontNumber);
}

void TTopoLSymbols::declareProperties(PropertyTable<TTopoLSymbols> &t)
{
    t.writeOnly("CreateAll", &Self::CreateAll);
}

std::vector<TBGIFontFile *> ReadSymbolFontList(const QString &text)
{
    // The entries are created with new and handed over as bare pointers; CreateAll passes them to
    // AddElement. A line "3 Body.chr M 2.5 0.25" gives number 3, mode 2, height 2.5 and pen width
    // 0.25.
    std::vector<TBGIFontFile *> list;
    for (const QString &line : SplitTextLines(text)) {
        // Runs of blanks count as one separator, so a file name containing a space would spill
        // into the unit field.
        const QStringList f = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (f.size() < 2)
            continue;
        TCtiRadekClass number(f[0]);
        const int n = number.DejInteger();
        const QChar unit = f.value(2).isEmpty() ? QChar() : f.value(2).at(0).toUpper();
        const double height = f.size() > 3 ? ParseFloatAnySeparator(f[3]) : 0;
        const double pen = f.size() > 4 ? ParseFloatAnySeparator(f[4]) : 0;
        // The negated comparison also rejects a height that is not a number. A line with fewer
        // than four fields has height 0 and is dropped here too.
        if (number.DosloKChybe() || n <= 0 || !(height >= 0.0001))
            continue;
        auto *entry = new TBGIFontFile;
        entry->SetName(f[1].trimmed());
        entry->Number = n;
        entry->Mode = unit == u'D' ? 1 : unit == u'M' ? 2 : 0;
        entry->Heigth = height;
        entry->PenWidth = pen;
        list.push_back(entry);
    }
    return list;
}

// ------------------------------------------------------------ symbol font

bool TBGISymbol::NewFontByNumber(int aNumber, const QString &aFile)
{
    m_ouKej = true;
    if (aNumber == m_fontNumber && !m_data.isEmpty())
        return true;
    // The name outlives a failed load, so the data must be checked as well. m_fontNumber keeps the
    // number the file was loaded under.
    if (!m_data.isEmpty() && aFile == GetName())
        return true; // two numbers naming one file share its data
    // The old font goes before the new one is tried, so after a failure nothing is drawn with the
    // previous symbols, and the next call tries the file again.
    dropFont();
    m_fontNumber = -1;
    auto cached = m_cache.find(aFile);
    if (cached == m_cache.end()) {
        QFile file(aFile);
        if (!file.open(QIODevice::ReadOnly)) {
            Chyba(2, aFile);
            m_ouKej = false;
            return false;
        }
        ++m_loadCount;
        const QByteArray all = file.readAll();
        if (!all.startsWith(QByteArray("PK\x08\x08", 4)) || all.size() <= 128) {
            m_ouKej = false;
            return false;
        }
        const QByteArray block = all.mid(128);
        if (!CheckStrokeFont(block, nullptr)) {
            Chyba(5, aFile);
            m_ouKej = false;
            return false;
        }
        // Only blocks that passed CheckStrokeFont enter the cache, which is why the result of
        // LoadFontData below needs no test.
        cached = m_cache.emplace(aFile, block).first;
    }
    LoadFontData(cached->second);
    m_fontNumber = aNumber;
    SetName(aFile);
    return true;
}

// ------------------------------------------------------------ library

void TTopoLSymbols::CreateAll(const QString &aFile)
{
    if (aFile.isEmpty() || !QFile::exists(aFile))
        return;
    if (!m_topText) {
        m_topText.getOrCreate(*this, QStringLiteral("TopText"));
        m_bgis.getOrCreate(*this, QStringLiteral("BGIS"));
        // With FreeTextInfo on, SetTextInfo would make the font the owner of the record, which
        // already belongs to this library. It must therefore be off before the next line.
        m_bgis->SetFreeTextInfo(false);
        m_bgis->SetTextInfo(m_topText.get());
        m_bgis->SetDevice(m_device.get());
    }
    DecodedText decoded;
    if (!ReadTextFile(aFile, decoded))
        return;
    for (TBGIFontFile *entry : ReadSymbolFontList(decoded.text))
        AddElement(entry);
}

void TTopoLSymbols::SetDevice(TDevice *device)
{
    m_device = device;
    if (TBGISymbol *s = m_bgis.get())
        s->SetDevice(device);
}

TBGIFontFile *TTopoLSymbols::GetFileCode(int aCode) const
{
    // The cast passes over children of other types. When two lines carry the same number, the
    // first one wins.
    for (TElement *e : Children())
        if (auto *f = dynamic_cast<TBGIFontFile *>(e); f && f->Number == aCode)
            return f;
    return nullptr;
}

int TTopoLSymbols::prepare(double x, double y, double angle, int code)
{
    TBGISymbol *font = m_bgis.get();
    TBGIText *text = m_topText.get();
    TDevice *device = m_device.get();
    if (!font || !text || !device)
        return -1;
    // Code 3065 means character 65 of font 3. A negative code leaves a negative remainder, which
    // the range test below refuses.
    const int character = code % 1000;
    TBGIFontFile *entry = GetFileCode(code / 1000);
    if (!entry || character < 0 || character > 255)
        return -1;
    if (!font->NewFontByNumber(entry->Number, QDir(ServiceDirectory()).filePath(entry->GetName())))
        return -1;
    // The pen width is in millimetres at the virtual scale: 0.5 at scale 10000 becomes 5 metres,
    // which the projection converts to a device length. The device keeps this pen afterwards, even
    // when the caller only wanted to measure.
    SetDevicePenWidth(*device, device->Projection()->GetPageLengthHoriz1(font->VirtualScale() * entry->PenWidth / 1000));
    text->SetVychoziBod(new T2DCoordinate(x, y));
    text->Vyska = entry->Heigth;
    text->KoefSirky = 1;
    text->Smer = angle;
    text->Sklon = 0;
    text->Rozestupy = 0;
    // T30 makes the height conversion follow RezimTextu, so the entry's height is read as points,
    // metres or millimetres. The assignment clears all other attributes.
    text->Atributy = TTextAtrib(1u << T30);
    text->RezimTextu = entry->Mode;
    // The character goes in as one raw byte, without code page conversion, because it selects a
    // glyph and not a letter.
    text->SetVetaBytes(QByteArray(1, char(character)));
    return character;
}

void TTopoLSymbols::PaintSymbol(double X, double Y, double Uhel, quint32 Barva, int Znacka)
{
    TDevice *device = m_device.get();
    if (!device || !m_bgis)
        return;
    QPen pen = device->GetPen() ? *device->GetPen() : QPen();
    // The lowest byte is red, then green, then blue: 0x0000FF is pure red. prepare later copies
    // this pen and changes only its width, so the colour survives.
    pen.setColor(QColor(int(Barva & 0xFF), int((Barva >> 8) & 0xFF), int((Barva >> 16) & 0xFF)));
    device->SetPen(pen);
    if (prepare(X, Y, Uhel, Znacka) < 0)
        return;
    m_bgis->PisTextFinal(m_topText->VetaBytes());
}

void TTopoLSymbols::InterpretSymbol(TGeometry *Point, int Znacka)
{
    if (!Point)
        return;
    try {
        if (prepare(Point->AbsRefX(), Point->AbsRefY(), Point->Angle(), Znacka) < 0)
            return;
        m_bgis->PisTextFinal(m_topText->VetaBytes());
    } catch (const std::exception &e) {
        qCDebug(lcSymbols) << "symbol" << Znacka << "not drawn:" << e.what();
    }
}

bool TTopoLSymbols::OpsanyKosodelnik(TGeometry *Point, int Znacka, TextCorners &corners)
{
    // Measuring uses the same preparation as drawing, so it too needs a device and changes the
    // current font, text record and pen width.
    if (!Point || prepare(Point->AbsRefX(), Point->AbsRefY(), Point->Angle(), Znacka) < 0)
        return false;
    corners = m_bgis->OpsanyKosodelnik();
    return true;
}

bool TTopoLSymbols::OpsanyObdelnik(TGeometry *Point, int Znacka, TDoubleRect &rect)
{
    TextCorners k;
    if (!OpsanyKosodelnik(Point, Znacka, k))
        return false;
    rect = k.Box();
    return true;
}

TTopoLSymbols *ReadServiceSymbols()
{
    const QString list = QDir(ServiceDirectory()).filePath(QStringLiteral("Fonty.txt"));
    if (!QFile::exists(list))
        return nullptr;
    auto *symbols = new TTopoLSymbols;
    symbols->SetName(QStringLiteral("Symbols"));
    try {
        symbols->CreateAll(list);
    } catch (const std::exception &e) {
        qCDebug(lcSymbols) << "symbol list not read:" << e.what();
    }
    // The library is returned even after a failure, with whatever it holds by then; the caller
    // receives it as a bare pointer.
    return symbols;
}

} // namespace pluvo
