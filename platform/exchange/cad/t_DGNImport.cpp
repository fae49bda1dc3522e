/*
 * Reads a version 7 DGN design file and turns its elements into map objects sorted under one
 * entity per level. DoIt loads the bytes, ReadContent walks the elements in file order, and handle
 * passes each undeleted one to the reader of its type. The design-file header has to come before
 * the drawn elements, because it sets the scale, the origin and the 2D or 3D layout the readers
 * share. A reader checks the element's length, converts its coordinates and gives the finished
 * object to its level. In temporary text mode m_currentText carries a text node over to the text
 * lines that follow it.
 */
#include "platform/exchange/cad/t_DGNImport.h"

#include "platform/exchange/cad/CadAngles.h"

#include "platform/core/condition/e_TextModel.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/Host.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TtmpText, TRectEntity, "t_DGNImport")
PLUVO_DEFINE_CLASS(TDGNImport, TTool, "t_DGNImport")

void TtmpText::declareProperties(PropertyTable<TtmpText> &t)
{
    t.add("Text", &Self::Text, &Self::SetText);
    t.add("FontCode", &Self::FontCode, &Self::SetFontCode);
    t.add("FontName", &Self::FontName, &Self::SetFontName);
    t.add("FontStyle", &Self::FontStyle, &Self::SetFontStyle);
    t.add("TextColor", &Self::TextColor, &Self::SetTextColor);
    t.add("TextHeight", &Self::TextHeight, &Self::SetTextHeight);
    t.add("TextSize", &Self::TextSize, &Self::SetTextSize);
    t.add("TextAngle", &Self::TextAngle, &Self::SetTextAngle);
}

void TDGNImport::declareProperties(PropertyTable<TDGNImport> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    // Reading this property is enough to build the level tree, since Levels makes it on first use.
    t.readOnly("Levels", &Self::Levels);
    t.add("TextStyles", &Self::TextStyles, &Self::SetTextStyles);
    t.add("AsTMPText", &Self::AsTMPText, &Self::SetAsTMPText);
    t.add("TMPTextColor", &Self::TMPTextColor, &Self::SetTMPTextColor);
    t.add("_ignor3d", &Self::Ignor3d, &Self::SetIgnor3d);
    t.add("WCS", &Self::WCS, &Self::SetWCS);
    // Writing this property acts as a call: the text is posted to the protocol and pending
    // messages are processed at once.
    t.writeOnly("Protocol", &Self::SetProtocol);
}

namespace {

constexpr double kDgnTwoPi = 2 * std::numbers::pi;
// Limit for coordinates and arc semi-axes, compared after the division by m_scale, so it is in
// master units and not in stored design units.
constexpr double kDgnFar = 100000000.0;
constexpr int kDgnHeader = 28;
// Design-file header offsets from the element's start.
constexpr int kTcbSubPerMaster = 1112;
constexpr int kTcbUorPerSub = 1116;
constexpr int kTcbDimension = 1214;
constexpr int kTcbGlobalOrigin = 1240;

// Indexed by the high byte of an element's symbology word. The 256 entries cover every value of a
// byte, so the lookup needs no range check.
const quint8 kDgnColours[256] = {
    15, 8, 2, 11, 14, 12, 6, 10, 13, 0,  11, 14, 9, 5,  0,  10, 15, 8, 2, 11, 14, 12, 6,  10, 15, 8, 9, 11, 14, 12, 6,  10,
    15, 8, 2, 11, 14, 12, 6, 10, 15, 8,  9,  11, 14, 12, 6, 10, 0,  8, 2, 11, 14, 12, 6,  10, 0,  8, 9, 11, 14, 12, 6,  10,
    0,  8, 2, 11, 14, 5,  6, 10, 0,  8,  9,  11, 14, 5,  6, 10, 0,  8, 2, 11, 14, 5,  6,  10, 0,  8, 9, 11, 14, 5,  6,  10,
    0,  8, 2, 11, 14, 5,  6, 10, 0,  8,  9,  11, 14, 5,  6, 10, 7,  8, 2, 11, 14, 5,  6,  10, 7,  8, 9, 11, 14, 5,  6,  10,
    7,  8, 2, 11, 14, 5,  6, 10, 7,  8,  9,  11, 14, 5,  6, 10, 7,  5, 2, 11, 14, 5,  6,  10, 7,  5, 9, 11, 14, 5,  6,  10,
    13, 5, 2, 11, 14, 5,  6, 10, 13, 5,  9,  11, 14, 5,  6, 10, 13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9, 11, 14, 5,  14, 10,
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, 13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5,  14, 10,
    13, 5, 2, 11, 14, 5,  14, 10, 13, 5, 9,  11, 14, 5,  14, 10, 13, 5, 2, 11, 14, 5, 14, 10, 13, 5, 9, 11, 14, 5,  0,  0,
};

struct DgnFont {
    quint8 topolFont;
    double slantDegrees;
};

// Maps a design font number to a TopoL font and a slant. Unlisted numbers fall to font 5 without
// slant, so a text is never dropped for its font.
DgnFont dgnFont(int font)
{
    switch (font) {
    case 1: case 3: case 32: return {8, 0};
    case 2: return {4, 0};
    case 7: return {9, 0};
    case 23: return {8, 8};
    case 30: return {5, 345};
    case 31: return {5, 15};
    case 42: return {1, 0};
    case 43: return {6, 0};
    default: return {5, 0};
    }
}

// Takes the TopoL font that dgnFont returned, not the design font number. Font 5, the fallback
// there, gets 6 through the default branch.
double dgnHeightDivisor(int topolFont)
{
    switch (topolFont) {
    case 1: return 53;
    case 4: case 8: return 20;
    case 6: return 25;
    case 9: return 40;
    default: return 6;
    }
}

// A negative angle gets one turn, one above a turn loses its whole turns.
double dgnNormalised(double a)
{
    if (!std::isfinite(a))
        return 0;
    if (a < 0)
        a += kDgnTwoPi;
    // Exactly one turn is left alone, so an arc ending at 2π does not collapse to 0. An angle of
    // 5π loses floor(2.5) = 2 turns and becomes π.
    if (a > kDgnTwoPi)
        a -= kDgnTwoPi * std::floor(a / kDgnTwoPi);
    return a;
}

// Unpacks three characters from one word, each a base-40 digit. 1683 is 1 * 1600 + 2 * 40 + 3 and
// gives "ABC". Codes without a character become spaces, so the result is always three characters
// long.
QString radix50(quint16 word)
{
    QString out;
    for (quint16 v : {quint16(word / 1600), quint16((word % 1600) / 40), quint16(word % 40)}) {
        if (v >= 1 && v <= 26)
            out += QChar(u'A' + (v - 1));
        else if (v == 27)
            out += u'$';
        else if (v == 28)
            out += u'.';
        else if (v >= 30 && v <= 39)
            out += QChar(u'0' + (v - 30));
        else
            out += u' ';
    }
    return out;
}

} // namespace

// One element: its bytes within the file's data and its header fields.
struct TDGNImport::Element {
    // Points into m_data and owns nothing: an Element is usable only while ReadContent is walking
    // and m_data stays unchanged.
    const char *bytes = nullptr;
    int size = 0;
    qint64 position = 0;
    int level = 0;
    int type = 0;
    bool complex = false;
    bool deleted = false;

    // The accessors below read without a check, so a reader must first confirm with this that the
    // furthest field it needs lies inside the element.
    bool has(int offset, int length) const { return offset >= 0 && offset + length <= size; }
    quint16 u16(int o) const { return qFromLittleEndian<quint16>(bytes + o); }
    // Two little-endian words, the more significant first.
    qint32 i32(int o) const { return qint32((quint32(u16(o)) << 16) | u16(o + 2)); }
    // VAX D-floating into an IEEE double.
    double real(int o) const
    {
        // The format stores its 16-bit words with the most significant first, each word
        // little-endian, hence the assembly from four words.
        const quint32 hi = (quint32(u16(o)) << 16) | u16(o + 2);
        const quint32 lo = (quint32(u16(o + 4)) << 16) | u16(o + 6);
        const quint32 sign = hi & 0x80000000u;
        quint32 exponent = (hi >> 23) & 0xffu;
        // Rebiases the exponent: 1.0 is stored with exponent 129 and becomes 1023. A stored 0 is
        // kept as 0, so that a zero stays a zero.
        if (exponent)
            exponent = exponent - 129 + 1023;
        // The source has 55 fraction bits and a double 52, so everything moves right by three. The
        // low three bits of hi pass into the top of the lower half, and the last three bits of lo
        // are lost.
        const quint32 newLo = (lo >> 3) | (hi << 29);
        const quint32 newHi = ((hi >> 3) & 0x000fffffu) | (exponent << 20) | sign;
        const quint64 bits = (quint64(newHi) << 32) | newLo;
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    // Range values: words swapped and the sign bit inverted; 0 stays 0.
    double range(int o) const
    {
        const quint32 raw = quint32(i32(o));
        // Flipping the sign bit undoes an offset of 2^31: 0x80000005 reads as 5 and 0x7FFFFFFF as
        // -1.
        return raw == 0 ? 0.0 : double(qint32(raw ^ 0x80000000u));
    }
    int props() const { return u16(32); }
    int symb() const { return u16(34); }
};

TDGNImport::TDGNImport() = default;

TDGNImport::~TDGNImport()
{
    // The destructor also runs for a tool that never imported or whose import has already ended
    // its progress, so EndProgress is called here without a progress running.
    EndProgress();
}

// Only stores the inputs. Nothing is read until DoIt or ReadContent is called.
void TDGNImport::CreateAll(const QString &fileName, TWCS *wcs)
{
    SetWCS(wcs);
    SetFileName(fileName);
}

void TDGNImport::SetProtocol(const QString &text)
{
    PostTextMsg(tm_AddToProtocol, text);
    ProcessPendingMessages();
}

// The tool's output doubles as the store of the level tree: an output that is already a
// TRectEntity is returned as it is, and otherwise a new tree is made and set.
TRectEntity *TDGNImport::Levels()
{
    if (auto *levels = ElementAs<TRectEntity>(Output()))
        return levels;
    auto *levels = new TRectEntity;
    levels->SetName(m_fileName);
    // A level number is the low six bits of an element's first word, so 64 children cover every
    // value and the child index equals the level number.
    for (int i = 0; i < 64; ++i) {
        auto *level = new TRectEntity;
        level->SetName(QStringLiteral("Level %1").arg(i));
        levels->AddElement(level);
    }
    SetOutput(levels);
    return levels;
}

// Finds the level by its place among the children. This holds while all 64 are present, that is,
// until ReadContent removes the empty ones after its walk.
TRectEntity *TDGNImport::GetLevel(int level)
{
    TRectEntity *levels = Levels();
    return level >= 0 && level < int(levels->Children().size()) ? ElementAs<TRectEntity>(levels->Children()[size_t(level)])
                                                                 : nullptr;
}

void TDGNImport::report(const Element &e, const QString &what)
{
    SetProtocol(QStringLiteral("Import DGN: %1, element na pozici %2: %3").arg(m_fileName).arg(e.position).arg(what));
}

// Turns design units into master units relative to the global origin. With a scale of 1000 and an
// origin of 50, a stored 250000 becomes 250 and then 200. The scale must not be 0, which handle
// ensures. On false the point has been reported and x and y are not to be used.
bool TDGNImport::convert(double ux, double uy, double &x, double &y, const Element &e)
{
    x = ux / m_scale;
    y = uy / m_scale;
    // Written as a negated "within" test so that a NaN, which fails every comparison, counts as
    // out of range. The test is made both before and after the shift by the origin.
    const bool far1 = !(std::fabs(x) <= kDgnFar && std::fabs(y) <= kDgnFar);
    // The global origin is where the design's zero lies in the design
    // plane: a stored value is measured from it.
    x -= m_originX;
    y -= m_originY;
    if (far1 || !(std::fabs(x) <= kDgnFar && std::fabs(y) <= kDgnFar)) {
        report(e, QStringLiteral("bod mimo rozsah 100 000 000 vynechán"));
        return false;
    }
    return true;
}

bool TDGNImport::pointAt(const Element &e, int offset, double &x, double &y)
{
    return convert(double(e.i32(offset)), double(e.i32(offset + 4)), x, y, e);
}

// Takes over the object: it goes to its level or is deleted when there is none. Callers must not
// touch it afterwards.
void TDGNImport::addToLevel(const Element &e, TElement *made)
{
    if (TRectEntity *level = GetLevel(e.level))
        level->AddAndUpdateRect(made);
    else
        delete made;
}

// ---------------------------------------------------------------- run

void TDGNImport::DoIt()
{
    // In a world with coordinate systems, the world's own one replaces whatever CreateAll or the
    // property had set.
    if (auto *world = dynamic_cast<TWCSWorld *>(World()))
        SetWCS(world->GetIDWCS(1));
    if (m_fileName.isEmpty())
        return;
    QFile file(m_fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        port::showError(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(m_fileName, file.errorString()));
        return;
    }
    ReadContent(file.readAll());
}

namespace {
// Why the content is no design file of version 7 before a byte is read as
// an element; empty when it may be one.
QString dgnNotReadable(const QByteArray &content)
{
    if (content.isEmpty())
        return QStringLiteral("soubor je prázdný");
    // This is the signature of an OLE compound document, the container of version 8 files. Only
    // leading bytes are compared here, so other foreign content is still walked and is refused at
    // the end for want of a header.
    if (content.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"))
        return QStringLiteral("je to výkres DGN verze 8, čte se jen verze 7");
    if (content.startsWith("\xFF\xFE") || content.startsWith("\xFE\xFF"))
        return QStringLiteral("je to text v kódování UTF-16, ne výkres DGN");
    return {};
}
} // namespace

void TDGNImport::refuse(const QString &why)
{
    port::showError(QStringLiteral("DGN import: soubor %1 nelze načíst: %2.").arg(m_fileName, why));
}

void TDGNImport::ReadContent(const QByteArray &content)
{
    // Content that is no design file is not walked; its one message comes
    // at the end, where a file without the design-file header gets its own.
    const QString notReadable = dgnNotReadable(content);
    m_data = notReadable.isEmpty() ? content : QByteArray();
    // All state of an earlier run is reset, so that neither its scale and origin nor its last text
    // node affects this file.
    m_is3d = false;
    m_headerRead = false;
    m_scale = 0;
    m_originX = m_originY = m_originZ = 0;
    m_scaleReported = false;
    m_currentText = nullptr;
    TRectEntity *levels = Levels();
    port::host().setBusy(true);
    StartProgress(QStringLiteral("Import souboru ") + m_fileName, 0, int(std::min<qint64>(m_data.size(), INT_MAX)));
    qint64 position = 0;
    bool first = true;
    while (position + 4 <= m_data.size()) {
        Element e;
        e.bytes = m_data.constData() + position;
        e.position = position;
        const quint16 head = qFromLittleEndian<quint16>(e.bytes);
        // The word 0xFFFF marks the end of the design. It is not tested on the first element, so
        // the walk always tries at least one.
        if (!first && head == 0xFFFF)
            break;
        first = false;
        // The second word counts the 16-bit words after the first four bytes. A count of 12 gives
        // 28 bytes, the shortest element accepted. This minimum also keeps the range fields
        // readable and makes position advance on every pass.
        const qint64 length = 2 * qint64(qFromLittleEndian<quint16>(e.bytes + 2)) + 4;
        // An element cut by the end of the data ends the reading.
        if (position + length > m_data.size() || length < kDgnHeader) {
            if (position + length > m_data.size())
                report(e, QStringLiteral("soubor končí uprostřed elementu"));
            else
                report(e, QStringLiteral("element je kratší než jeho hlavička"));
            break;
        }
        e.size = int(length);
        e.level = head & 0x3F;
        e.complex = head & 0x80;
        e.type = (head >> 8) & 0x7F;
        e.deleted = head & 0x8000;
        SetProgress(int(std::min<qint64>(position, INT_MAX)));
        ProcessPendingMessages();
        if (!e.deleted)
            handle(e);
        if (TRectEntity *level = GetLevel(e.level))
            levels->UpdateRect(level);
        position += length;
    }
    // Levels without elements are left out.
    for (int i = int(levels->Children().size()) - 1; i >= 0; --i) {
        auto *level = ElementAs<TEntity>(levels->Children()[size_t(i)]);
        if (level && level->Children().empty())
            levels->FreeElement(level);
    }
    m_data.clear();
    port::host().setBusy(false);
    EndProgress();
    // Without the design-file header nothing has a scale to be read by: a
    // file of another kind, or one whose header is damaged.
    if (!m_headerRead)
        refuse(notReadable.isEmpty() ? QStringLiteral("nemá hlavičku výkresu DGN verze 7 (element typu 9)")
                                     : notReadable);
}

void TDGNImport::handle(const Element &e)
{
    if (e.type == 9) {
        readHeader(e);
        return;
    }
    // Types outside this list are passed over silently, before the scale test, so they cause no
    // message about a missing scale.
    const bool makes = e.type == 2 || e.type == 3 || e.type == 4 || e.type == 6 || e.type == 11 || e.type == 7 ||
                       e.type == 16 || e.type == 17;
    if (!makes)
        return;
    // Keeps the divisions by m_scale in the readers from dividing by zero. The message is given
    // once per file, not for each element.
    if (m_scale == 0) {
        // Without the design-file header there is no scale to read by.
        if (!m_scaleReported)
            report(e, QStringLiteral("element před hlavičkou výkresu (bez měřítka) vynechán"));
        m_scaleReported = true;
        return;
    }
    switch (e.type) {
    case 2: readCell(e); break;
    case 3: readLine(e); break;
    case 4: case 6: case 11: readLineString(e); break;
    case 7: readTextNode(e); break;
    case 16: readArc(e); break;
    case 17: readText(e); break;
    default: break;
    }
}

void TDGNImport::readHeader(const Element &e)
{
    // The first complete header counts and later ones are ignored. One that is too short does not
    // set the flag, so a later header can still serve.
    if (m_headerRead)
        return;
    if (!e.has(kTcbGlobalOrigin, 24)) {
        report(e, QStringLiteral("hlavička výkresu je příliš krátká"));
        return;
    }
    // Set before the scale is checked: a header with a zero scale still counts as found, so
    // ReadContent does not refuse the file, while handle skips its drawn elements.
    m_headerRead = true;
    // With Ignor3d set, a 3D design is read with the 2D offsets.
    m_is3d = !m_ignore3d && (quint8(e.bytes[kTcbDimension]) & 0x40);
    // Design units per sub-unit times sub-units per master unit: 10 and 100 give 1000 design units
    // to one master unit.
    m_scale = double(e.i32(kTcbUorPerSub)) * double(e.i32(kTcbSubPerMaster));
    if (!std::isfinite(m_scale) || m_scale == 0) {
        m_scale = 0;
        report(e, QStringLiteral("hlavička výkresu má nulové měřítko"));
        return;
    }
    // The origin is stored in design units as well, so it is divided by the scale and can then be
    // subtracted from converted points.
    m_originX = e.real(kTcbGlobalOrigin) / m_scale;
    m_originY = e.real(kTcbGlobalOrigin + 8) / m_scale;
    m_originZ = e.real(kTcbGlobalOrigin + 16) / m_scale;
    if (!std::isfinite(m_originX) || !std::isfinite(m_originY) || !std::isfinite(m_originZ))
        m_originX = m_originY = m_originZ = 0;
    auto *origin = new T2DCoordinate(m_originX, m_originY);
    AddElement(origin);
}

namespace {
template <typename T> void dgnCommon(T &element, int props, int symb)
{
    // The low four bits of the properties word, 0 to 15, become 1 to 16.
    element.SetDruh(qint16((props & 0x0F) + 1));
    element.SetBarva(qint16(kDgnColours[(symb >> 8) & 0xFF]));
    element.SetCislo(1);
}
} // namespace

// Makes a single named point at the cell's origin. The elements inside the cell follow in the file
// as elements of their own and are read separately.
void TDGNImport::readCell(const Element &e)
{
    const int origin = m_is3d ? 112 : 84;
    if (!e.has(origin, m_is3d ? 12 : 8)) {
        report(e, QStringLiteral("buňka je kratší než její záznam"));
        return;
    }
    double x, y;
    if (!pointAt(e, origin, x, y))
        return;
    auto *point = new TTopolPointElement;
    dgnCommon(*point, e.props(), e.symb());
    point->SetPresnost(9);
    point->SetZnacka(0);
    auto *g = new TPointElement;
    g->SetMinX(x);
    g->SetMinY(y);
    point->SetGeometry(g);
    // Two packed words give a name of six characters, with spaces where a code is blank. They lie
    // well before the origin, so the length check above covers them.
    point->SetName(radix50(e.u16(38)) + radix50(e.u16(40)));
    addToLevel(e, point);
}

namespace {
// The geometry is always a TPolyLineElement, which the static_casts of the callers and of
// dgnFinish rely on.
TTopolLineElement *dgnLine(int props, int symb, quint8 presnost)
{
    auto *line = new TTopolLineElement;
    dgnCommon(*line, props, symb);
    line->SetPresnost(presnost);
    line->SetSymbol(0);
    line->SetGeometry(new TPolyLineElement);
    return line;
}
void dgnFinish(TTopolLineElement &line)
{
    // Has to come after the last vertex and before addToLevel, which updates the level's rectangle
    // from the line.
    auto *poly = static_cast<TPolyLineElement *>(line.Geometry());
    poly->RecalculateRect();
}
} // namespace

void TDGNImport::readLine(const Element &e)
{
    // A 3D vertex takes 12 bytes instead of 8; the third coordinate is stepped over and not read.
    const int step = m_is3d ? 12 : 8;
    if (!e.has(36, 2 * step)) {
        report(e, QStringLiteral("úsečka je kratší než její záznam"));
        return;
    }
    double x1, y1, x2, y2;
    // One end out of range drops the whole line. Nothing has been allocated yet, so returning here
    // leaks nothing.
    if (!pointAt(e, 36, x1, y1) || !pointAt(e, 36 + step, x2, y2))
        return;
    TTopolLineElement *line = dgnLine(e.props(), e.symb(), 9);
    auto *poly = static_cast<TPolyLineElement *>(line->Geometry());
    poly->AppendXY(x1, y1);
    poly->AppendXY(x2, y2);
    dgnFinish(*line);
    addToLevel(e, line);
}

void TDGNImport::readLineString(const Element &e)
{
    const int step = m_is3d ? 12 : 8;
    if (!e.has(36, 2)) {
        report(e, QStringLiteral("lomená čára je kratší než její záznam"));
        return;
    }
    const int count = e.u16(36);
    // The count comes from the file, so the room for all vertices is checked before one is read.
    // At most 65535 * 12 bytes, the product fits an int.
    if (!e.has(38, count * step)) {
        report(e, QStringLiteral("lomená čára má %1 vrcholů, element jich nese méně").arg(count));
        return;
    }
    TTopolLineElement *line = dgnLine(e.props(), e.symb(), 9);
    auto *poly = static_cast<TPolyLineElement *>(line->Geometry());
    std::vector<double> xy;
    xy.reserve(2 * size_t(count));
    for (int i = 0; i < count; ++i) {
        double x, y;
        // A vertex out of range is left out and its neighbours are joined directly, unlike in
        // readLine, where it costs the whole element.
        if (pointAt(e, 38 + i * step, x, y)) {
            xy.push_back(x);
            xy.push_back(y);
        }
    }
    poly->AddXYs(xy.data(), int(xy.size() / 2));
    // A line string, shape or curve without vertices has no geometry.
    if (poly->CoordsCount() == 0) {
        report(e, QStringLiteral("prvek typu %1 nemá žádný vrchol, vynechán").arg(e.type));
        // The line has not been given to a level yet, so it is still ours to delete.
        delete line;
        return;
    }
    dgnFinish(*line);
    addToLevel(e, line);
}

void TDGNImport::readArc(const Element &e)
{
    const int origin = m_is3d ? 76 : 64;
    if (!e.has(origin, m_is3d ? 24 : 16)) {
        report(e, QStringLiteral("oblouk je kratší než jeho záznam"));
        return;
    }
    double cx, cy;
    if (!convert(e.real(origin), e.real(origin + 8), cx, cy, e))
        return;
    double a = std::fabs(e.real(44)) / m_scale;
    double b = std::fabs(e.real(52)) / m_scale;
    double rotation = m_is3d ? 0 : CadRadians(double(e.i32(60)) / 360000);
    // Angles are stored in 360000ths of a degree: 32400000 is 90 degrees.
    const double start = CadRadians(double(e.i32(36)) / 360000);
    // The sweep is a sign bit and a 31-bit size, not a two's complement number, so the two are
    // taken apart by masks.
    const quint32 sweepRaw = quint32(e.i32(40));
    const double sweepSize = double(sweepRaw & 0x7FFFFFFFu) / 360000;
    double sweep = (!m_is3d && sweepSize == 360) ? 0 : sweepSize * std::numbers::pi / 180;
    if (sweepRaw & 0x80000000u)
        sweep = -sweep;
    // A negative sweep swaps the ends, so that the points always run with growing angle: start 90
    // and sweep -30 degrees give 60 to 90.
    double from = sweep >= 0 ? start : start + sweep;
    double to = sweep >= 0 ? start + sweep : start;
    if (!std::isfinite(a) || !std::isfinite(b) || a > kDgnFar || b > kDgnFar) {
        report(e, QStringLiteral("oblouk má poloosy mimo rozsah"));
        return;
    }
    // Makes a the longer axis, on which the step below is based. Turning the axes by a quarter and
    // taking it off both angles leaves the points where they were: with a = 2 and b = 5, the point
    // at angle 0 is still 2 from the centre along the original first axis.
    if (a < b) {
        std::swap(a, b);
        rotation += std::numbers::pi / 2;
        from -= std::numbers::pi / 2;
        to -= std::numbers::pi / 2;
    }
    rotation = dgnNormalised(rotation);
    from = dgnNormalised(from);
    to = dgnNormalised(to);
    // An end at 0 means the end of the turn. Start 0 with sweep -90 degrees gives 3π/2 for from
    // and 2π here.
    if (to == 0)
        to = kDgnTwoPi;
    // Chooses the step so that a chord strays at most 0.01 from a circle of radius a. For a = 1
    // the ratio is 0.99 and the step about 0.283, or 23 segments to a whole turn.
    const double ratio = a > 0 ? (a - 0.01) / a : 1;
    double step = ratio >= 1 ? 0 : ratio <= -1 ? std::numbers::pi : 2 * std::acos(ratio);
    // At most 3600 segments to the whole turn, however large the arc.
    step = std::max(step, kDgnTwoPi / 3600);
    TTopolLineElement *line = dgnLine(e.props(), e.symb(), 5);
    auto *poly = static_cast<TPolyLineElement *>(line->Geometry());
    const double cr = std::cos(rotation), sr = std::sin(rotation);
    auto add = [&](double t) {
        poly->AppendXY(cx + a * std::cos(t) * cr - b * std::sin(t) * sr, cy + a * std::cos(t) * sr + b * std::sin(t) * cr);
    };
    // An arc across angle 0 gets its end one turn further on: 350 to 10 degrees is drawn as 350 to
    // 370.
    if (to < from)
        to += kDgnTwoPi;
    add(from);
    // Counted steps, so that rounding never adds a point next to the end.
    for (int i = 1; from + i * step < to - 1e-9; ++i)
        add(from + i * step);
    add(to);
    dgnFinish(*line);
    addToLevel(e, line);
}

// Works on m_currentText, so callers must set that to the new text first. Defaults are filled in
// and then overwritten by the style whose name is the code, "3" for code 3.
void TDGNImport::fillTextStyle(int code)
{
    TtmpText *text = m_currentText.get();
    if (!text)
        return;
    text->SetFontCode(code);
    text->SetFontName(QStringLiteral("Arial"));
    text->SetFontStyle(0);
    text->SetTextColor(m_tmpTextColor);
    text->SetTextSize(0);
    if (TEntity *styles = TextStyles()) {
        if (auto *style = ElementAs<TParagraphStyle>(styles->FindElementName(QString::number(code)))) {
            text->SetFontName(style->FontName());
            text->SetFontStyle(quint8(style->FontStyle()));
            text->SetTextColor(style->TextColor());
            text->SetTextSize(style->TextSize());
            // A colour set on the tool wins over the style's; 0 leaves the style's colour in
            // place.
            if (m_tmpTextColor != 0)
                text->SetTextColor(m_tmpTextColor);
        }
    }
}

namespace {
// The text's box from the element's range.
bool dgnRangeBox(TDGNImport &tool, TRectEntity &text, const auto &e, double scale, double ox, double oy)
{
    (void)tool;
    // The range is scaled and shifted like the points, so box and reference point share one
    // system. The third coordinate at offsets 12 and 24 is not used.
    const double x1 = e.range(4) / scale - ox, y1 = e.range(8) / scale - oy;
    const double x2 = e.range(16) / scale - ox, y2 = e.range(20) / scale - oy;
    // One infinite or NaN term makes the whole sum non-finite, so a single test covers all four.
    // The rectangle is then left untouched.
    if (!std::isfinite(x1 + y1 + x2 + y2))
        return false;
    TRectangle *r = text.GetRect();
    r->SetMinX(std::min(x1, x2));
    r->SetMinY(std::min(y1, y2));
    r->SetMaxX(std::max(x1, x2));
    r->SetMaxY(std::max(y1, y2));
    return true;
}
} // namespace

void TDGNImport::readTextNode(const Element &e)
{
    // A node makes an object only as a temporary text of a 2D design. In the other modes its lines
    // stand alone as texts.
    if (!m_asTmpText || m_is3d)
        return;
    if (!e.has(62, 8)) {
        report(e, QStringLiteral("uzel textu je kratší než jeho záznam"));
        return;
    }
    double x, y;
    if (!pointAt(e, 62, x, y))
        return;
    // The node starts without characters; readText adds them from the complex text elements that
    // follow.
    auto *text = new TtmpText;
    m_currentText = text;
    fillTextStyle(quint8(e.bytes[44]));
    dgnRangeBox(*this, *text, e, m_scale, m_originX, m_originY);
    text->SetAbsRefX(x);
    text->SetAbsRefY(y);
    text->SetTextAngle(CadRadians(double(e.i32(58)) / 360000));
    text->SetTextHeight(double(e.i32(54)) * 6 / 1000000);
    addToLevel(e, text);
}

void TDGNImport::readText(const Element &e)
{
    if (m_asTmpText && m_is3d)
        return;
    const int originAt = m_is3d ? 62 : 50;
    const int countAt = m_is3d ? 74 : 58;
    const int charsAt = m_is3d ? 76 : 60;
    if (!e.has(countAt, 1)) {
        report(e, QStringLiteral("text je kratší než jeho záznam"));
        return;
    }
    // The count is a single byte, so a text has at most 255 characters.
    const int count = quint8(e.bytes[countAt]);
    if (!e.has(charsAt, count)) {
        report(e, QStringLiteral("text má %1 znaků, element jich nese méně").arg(count));
        return;
    }
    const QString characters = bde::codepage::decode(QByteArrayView(e.bytes + charsAt, count), bde::codepage::kWindows1250);
    const int font = quint8(e.bytes[36]);
    const double lengthMult = double(e.i32(38));
    const double heightMult = double(e.i32(42));
    const double rotation = m_is3d ? 0 : CadRadians(double(e.i32(46)) / 360000);
    double x, y;
    if (!pointAt(e, originAt, x, y))
        return;
    if (m_asTmpText) {
        // A complex text is a line of the current node and makes no object: after a node, "A" and
        // "B" give "A\r\nB". Position, box and style remain the node's. Without a current text it
        // becomes an object of its own.
        if (e.complex && m_currentText) {
            TtmpText *text = m_currentText.get();
            const QString joined = text->Text().isEmpty() ? characters : text->Text() + QStringLiteral("\r\n") + characters;
            text->SetText(joined);
            text->SetName(joined);
            return;
        }
        auto *text = new TtmpText;
        m_currentText = text;
        fillTextStyle(font);
        text->SetText(characters);
        text->SetName(characters);
        dgnRangeBox(*this, *text, e, m_scale, m_originX, m_originY);
        text->SetAbsRefX(x);
        text->SetAbsRefY(y);
        text->SetTextAngle(rotation);
        text->SetTextHeight(heightMult * 6 / 1000000);
        addToLevel(e, text);
        return;
    }
    const DgnFont f = dgnFont(font);
    auto *text = new TTopolTextElement;
    dgnCommon(*text, e.props(), e.symb());
    text->SetTopolFont(f.topolFont);
    text->SetSlope(f.slantDegrees * std::numbers::pi / 180);
    text->SetStartPoint(new T2DCoordinate(x, y));
    // For design font 1, whose divisor is 20, a multiplier of 1000000 at scale 1000 gives 1000 * 6
    // / 20 / 1000 = 0.3.
    text->SetHeight(std::fabs(heightMult / 1000 * 6 / dgnHeightDivisor(f.topolFont) / m_scale));
    // The width is relative to the height, so equal multipliers give 1. A zero height would divide
    // by zero and gives 0 instead.
    double width = heightMult != 0 ? lengthMult / heightMult : 0;
    if (font == 3)
        width *= 1.2;
    else if (font == 23)
        width *= 0.8;
    text->SetWidthCoef(width);
    text->SetDirection(rotation);
    text->SetTextMode(1);
    auto *g = new TTextElement;
    g->SetMinX(x);
    g->SetMinY(y);
    text->SetGeometry(g);
    text->SetText(characters);
    addToLevel(e, text);
}

} // namespace pluvo
