/*
 * Draws TopoL lines and plain polylines on a device. For TopoL lines, Reset prepares the pen
 * widths and loads the signature and symbol libraries from the service directory, Process draws
 * each line with them, and Close drops them, so the calls belong in that order. A collection gives
 * only its overrides and draws nothing itself. Plain polylines need no libraries: they get one
 * colour, a pen of width 1 and, if wanted, vertex squares.
 */
#include "platform/display/lines/LineInterprets.h"

#include "platform/display/lines/CopyAsSimpleLines.h"

#include "platform/display/Colors.h"
#include "platform/display/lines/Paralel.h"
#include "platform/display/lines/SignatureDrawing.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <algorithm>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcLines, "vorem.display.lines")

// A square of the half side around every vertex; with endHalf above 0 the
// first and the last vertex get a second square of that half side.
void markVertices(TDevice &device, const std::vector<TDoubleCoord> &v, double half, double endHalf)
{
    // Without a fill the squares leave the line under them visible.
    device.SetBrush(QBrush(Qt::NoBrush));
    auto square = [&device](TDoubleCoord p, double h) {
        device.Rectangle(p.X - h, p.Y - h, p.X + h, p.Y + h);
    };
    for (const TDoubleCoord &p : v)
        square(p, half);
    if (!v.empty() && endHalf > 0) {
        square(v.front(), endHalf);
        square(v.back(), endHalf);
    }
}

// The comparisons include equality, so boxes that only touch overlap, and the box of a vertical
// line, which has no width, can still pass.
bool boxOverlaps(const TDoubleRect &a, const TDoubleRect &b)
{
    return a.MinX <= b.MaxX && a.MaxX >= b.MinX && a.MinY <= b.MaxY && a.MaxY >= b.MinY;
}

} // namespace

PLUVO_DEFINE_CLASS(TInterpretTopLinii, TInterpretTopObject, "LineInterprets")
PLUVO_DEFINE_CLASS(TPolyLineElementInterpret, TRectInterpret, "LineInterprets")

void TInterpretTopLinii::declareProperties(PropertyTable<TInterpretTopLinii> &t)
{
    t.field("SimpleLines", &Self::SimpleLines);
    t.field("LinePoints", &Self::LinePoints);
}

void TPolyLineElementInterpret::declareProperties(PropertyTable<TPolyLineElementInterpret> &t)
{
    t.field("Color", &Self::Color);
    t.field("LinePoints", &Self::LinePoints);
}

// ------------------------------------------------------------ TopoL lines

bool TInterpretTopLinii::IsItsClass(TElement *element)
{
    return ElementAs<TTopolLineElement>(element) || ElementAs<TPolyLineCollection>(element);
}

bool TInterpretTopLinii::QGoInside(TElement *)
{
    return false;
}

bool TInterpretTopLinii::QProcessBefore(TElement *element)
{
    if (auto *collection = ElementAs<TPolyLineCollection>(element)) {
        // The overrides must be taken before the lines inside are drawn, because Process reads
        // them through UseColor and UseSymbol. The false keeps the collection itself from being
        // drawn.
        TakeOverrides(*collection);
        return false;
    }
    return ElementAs<TTopolLineElement>(element) != nullptr;
}

bool TInterpretTopLinii::CanUniGoInside(TElement *element)
{
    auto *collection = ElementAs<TPolyLineCollection>(element);
    // A collection whose box misses the rectangle is left out with all its lines, so its box has
    // to cover them.
    return collection && (NoRect() || boxOverlaps(collection->GetRect()->DoubleRect(), Rect()));
}

bool TInterpretTopLinii::LeaveOutBox(TElement *element, TDoubleRect &box)
{
    auto *line = ElementAs<TTopolLineElement>(element);
    if (!line)
        return false;
    // This is the same box that Process tests against the rectangle. For other elements the box
    // stays untouched.
    box = line->GetRect()->DoubleRect();
    return true;
}

void TInterpretTopLinii::DoIt()
{
    if (ElementAs<TTopolLineElement>(Input()))
        Process(Input());
    else
        TInterpretTopObject::DoIt();
}

void TInterpretTopLinii::Reset(TDevice *device)
{
    TInterpretTopObject::Reset(device);
    ThinLine = 1;
    ThickLine = 1;
    // The conversion to int cuts the fraction before the limit applies: a length of 2.9 gives 2,
    // and 6.5 gives 4. Without a device both widths stay 1.
    if (device)
        ThickLine = std::min(
            4, int(device->Projection()->GetPageLength(device->Projection()->VirtualScale() * 0.0007)));
    const QDir service(ServiceDirectory());
    const QString signatures = service.filePath(QStringLiteral("linzn.txt"));
    // With the file present the library is built anew at each Reset; without it a library already
    // held is kept and only gets the new device.
    if (QFile::exists(signatures)) {
        auto *library = new TLinioveZnacky;
        library->SetName(QStringLiteral("LinioveZnacky"));
        m_znacky.replace(*this, library);
        library->Rect = Rect();
        library->SetDevice(device);
        library->CreateAll(signatures);
    } else if (TLinioveZnacky *library = m_znacky.get()) {
        library->SetDevice(device);
    }
    const QString symbols = service.filePath(QStringLiteral("Fonty.txt"));
    if (QFile::exists(symbols)) {
        auto *library = new TTopoLSymbols;
        library->SetName(QStringLiteral("Symbols"));
        // The library is handed over before it is filled, so a failure while reading leaves it
        // owned here, with whatever was read, and drawing goes on.
        m_symbols.replace(*this, library);
        try {
            library->CreateAll(symbols);
        } catch (const std::exception &e) {
            qCDebug(lcLines) << "symbol list not read:" << e.what();
        }
    }
    if (TTopoLSymbols *s = m_symbols.get())
        s->SetDevice(device);
}

void TInterpretTopLinii::Close()
{
    m_znacky.replace(*this, nullptr);
    m_symbols.replace(*this, nullptr);
    TInterpretTopObject::Close();
}

void TInterpretTopLinii::Process(TElement *element)
{
    auto *line = ElementAs<TTopolLineElement>(element);
    if (!line) {
        TInterpretTopObject::Process(element);
        return;
    }
    TDevice *device = Device();
    auto *geometry = ElementAs<TPolyElement>(line->Geometry());
    if (!device || !geometry)
        return;
    // A failure spoils only this line: it is logged and the caller can go on with the next one.
    try {
        if (!NoRect() && !boxOverlaps(line->GetRect()->DoubleRect(), Rect()))
            return;
        const int c = line->Barva();
        int k = UseSymbol() ? Symbol() : line->Znacka();
        // Code 0 leads to the plain pen below, so even a line with a negative code, otherwise not
        // drawn, appears.
        if (SimpleLines)
            k = 0;
        const int pointSymbol = line->Symbol();
        // Colour 0 without an override leaves out the whole line, its vertex squares and point
        // symbol included.
        if (!UseColor() && c == 0 && !FillBackGround())
            return;
        const quint32 colour = UseColor() ? Color() : ColorCodeToColor(c);
        TLiniovaZnacka *signature = nullptr;
        if (k >= 1000)
            if (TLinioveZnacky *library = m_znacky.get())
                signature = library->VratZnackuDleKodu(k);
        if (signature) {
            signature->ShowAll = NoRect();
            // Codes from 1000 up are drawn by their signature. One not found in the library falls
            // to the plain pen: code 1200 then gets ThickLine, as 4 does, while 0 to 3 get
            // ThinLine. A negative code draws no line, but its squares and point symbol may still
            // follow.
            ZobrazLinii(*signature, *device, colour, Rect(), true, PolylineVertices(*geometry));
        } else if (k >= 0) {
            SetLinePen(*device, colour, SimpleLines ? 1 : k > 3 ? ThickLine : ThinLine);
            device->Polyline(geometry);
        }
        TPageProjection *projection = device->Projection();
        if (LinePoints && projection->Scale() < 10000) {
            quint32 mark = 0x0000FF;
            // The exclusive or inverts the override colour so that the squares stand out from the
            // line: 0x0000FF gives 0xFFFF00.
            if (UseColor())
                mark = SimpleLines ? Color() : (Color() ^ 0xFFFFFF);
            SetLinePen(*device, mark, 1);
            const std::vector<TDoubleCoord> vertices = PolylineVertices(*geometry);
            // At scale 2000 a line of four vertices gets six squares, at 5000 only four. A single
            // vertex never gets the end squares, which would both fall on it.
            const bool ends = projection->Scale() < 3000 && vertices.size() >= 2;
            const double endHalf = ends ? projection->GetModelLength(5) : 0;
            markVertices(*device, vertices, projection->GetModelLength(3), endHalf);
        }
        // The point symbol is the line's own, whatever SimpleLines or the symbol override say, but
        // it takes the colour used for the line. It is turned a quarter turn from the angle of the
        // geometry.
        if (pointSymbol > 999)
            if (TTopoLSymbols *symbols = m_symbols.get())
                symbols->PaintSymbol(geometry->AbsRefX(), geometry->AbsRefY(), geometry->Angle() + kPi / 2,
                                     colour, pointSymbol);
    } catch (const std::exception &e) {
        qCDebug(lcLines) << "line not drawn:" << e.what();
    }
}

// ------------------------------------------------------------ plain polylines

bool TPolyLineElementInterpret::IsItsClass(TElement *element)
{
    return ElementAs<TPolyLineElement>(element) != nullptr;
}

bool TPolyLineElementInterpret::QProcessBefore(TElement *element)
{
    auto *line = ElementAs<TPolyLineElement>(element);
    if (!line)
        return false;
    try {
        return Overlaps(line->GetRect()->DoubleRect());
    } catch (const std::exception &) {
        // A polyline whose box can't be had is left out instead of stopping the pass.
        return false;
    }
}

void TPolyLineElementInterpret::DoIt()
{
    // A lone polyline goes straight to Process, which has no rectangle test, so it is drawn even
    // when it lies outside.
    if (ElementAs<TPolyLineElement>(Input()))
        Process(Input());
    else
        TRectInterpret::DoIt();
}

void TPolyLineElementInterpret::Process(TElement *element)
{
    auto *line = ElementAs<TPolyLineElement>(element);
    TDevice *device = Device();
    if (!line || !device)
        return;
    SetLinePen(*device, Color, 1);
    device->Polyline(line);
    if (LinePoints) {
        SetLinePen(*device, 0x0000FF, 1);
        const double half = device->Projection()->GetModelLength(3);
        device->SetBrush(QBrush(Qt::NoBrush));
        const std::vector<TDoubleCoord> v = PolylineVertices(*line);
        for (size_t i = 0; i < v.size(); ++i) {
            // The first vertex gets a larger square, half side 4.5 instead of 3 before conversion,
            // so the start of the line can be told from its end.
            const double h = i == 0 ? half * 1.5 : half;
            device->Rectangle(v[i].X - h, v[i].Y - h, v[i].X + h, v[i].Y + h);
        }
    }
}

void RegisterDisplayLinesClasses()
{
    RegisterElementClasses<TParalel, TInterpretTopLinii, TPolyLineElementInterpret>();
    RegisterCopyAsSimpleLinesClasses();
}

} // namespace pluvo
