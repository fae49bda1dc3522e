#include "platform/display/lines/CopyAsSimpleLines.h"

#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/output/e_TextDevices.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include "platform/core/elements/ElementSlots.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <algorithm>
#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPolyLine_Device, TDevice_Device, "CopyAsSimpleLines")
PLUVO_DEFINE_CLASS_NOPROPS(TStrokeRecorder_Device, TDevice_Device, "CopyAsSimpleLines")
PLUVO_DEFINE_CLASS(TCopyAsSimpleLines, TTool, "CopyAsSimpleLines")
PLUVO_DEFINE_CLASS_NOPROPS(TTextDeviceInterpret, TInterpret, "CopyAsSimpleLines")

// ------------------------------------------------------------ device

void TPolyLine_Device::declareProperties(PropertyTable<TPolyLine_Device> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
}

namespace {

// The box and label point of a finished stroke of `count` points (x and y
// each), as RecalculateRect and CalculateLabelProps work them out from its
// vertices: the box grown from the empty one point by point; the label
// point halfway along the line. A stroke of two points, what a font draws,
// is worked out here straight from its points; a longer one through the
// line itself. Box and reference point are set in one step.
void pldFinishStroke(TPolyLineElement &line, const double *xy, size_t count, T2DCoordinate *refCoord = nullptr,
                     TBoxRun *boxes = nullptr)
{
    // Taken by the line at the end; freed with this on a failure before.
    std::unique_ptr<T2DCoordinate> ref(refCoord);
    TDoubleRect box{kEmptyBoxMin, kEmptyBoxMin, kEmptyBoxMax, kEmptyBoxMax};
    auto take = [&box](double x, double y) {
        if (box.MinX > x)
            box.MinX = x;
        if (x > box.MaxX)
            box.MaxX = x;
        if (box.MinY > y)
            box.MinY = y;
        if (y > box.MaxY)
            box.MaxY = y;
    };
    double x = 0, y = 0, angle = 0.0;
    if (count != 2) {
        for (size_t i = 0; i < 2 * count; i += 2)
            take(xy[i], xy[i + 1]);
        line.GiveLabelProps(x, y, angle);
    } else {
        const double x0 = xy[0], y0 = xy[1], x1 = xy[2], y1 = xy[3];
        take(x0, y0);
        take(x1, y1);
        const double length = GetPointDistance(x0, y0, x1, y1);
        const double half = length / 2;
        x = x1;
        y = y1;
        if (!(half >= length)) {
            const TDoubleCoord p = GetPointAtDistance(x0, y0, x1, y1, half, 0);
            x = p.X;
            y = p.Y;
            angle = GetVectorAngle(x1 - x0, y1 - y0) + kPi / 2;
        }
    }
    line.SetBoxAndAbsRef(box, x, y, ref.release());
    line.SetAngle(angle);
    // What the line's box gives an owner's box (a valid box only).
    if (boxes && TRectangle::IsValidBox(box)) {
        boxes->TakeXY(box.MinX, box.MinY);
        boxes->TakeXY(box.MaxX, box.MaxY);
    }
}

// A plain TopoL line (Druh 1, Barva 13, Znacka 0) holding the polyline,
// made just now and held by nothing, as is the line `fresh` for it.
std::unique_ptr<TTopolLineElement> pldPlainLine(std::unique_ptr<TPolyLineElement> polyline, TTopolLineElement *fresh)
{
    std::unique_ptr<TTopolLineElement> line(fresh);
    line->SetDruh(1);
    line->SetBarva(13);
    line->SetZnacka(0);
    line->AdoptNewGeometry(polyline.get());
    polyline.release();
    return line;
}

// Adds a line made just now, held by nothing, to the output.
void pldAddPlainLine(std::unique_ptr<TTopolLineElement> line, TEntity &output)
{
    const KnownNotOwnerScope made(line.get(), &output);
    output.AddElement(line.get());
    line.release();
}

} // namespace

TPolyLine_Device::~TPolyLine_Device()
{
    // Lines may refuse the polyline (a container of another class): the
    // stroke is then lost with the device.
    try {
        keepStroke(false);
    } catch (...) {
    }
}

void TPolyLine_Device::beforeFree()
{
    try {
        keepStroke(false);
    } catch (...) {
    }
    TDevice_Device::beforeFree();
}

void TPolyLine_Device::SetLines(TEntity *lines)
{
    keepStroke(false);
    forgetLine();
    m_lines.exchange(*this, lines);
}

TPolyLineElement *TPolyLine_Device::strokeToLine(bool finished)
{
    TEntity *lines = m_lines.get();
    if (!lines || m_stroke.empty()) {
        m_stroke.clear();
        return nullptr;
    }
    auto line = std::make_unique<TPolyLineElement>();
    line->AddXYs(m_stroke.data(), int(m_stroke.size() / 2));
    if (finished)
        pldFinishStroke(*line, m_stroke.data(), m_stroke.size() / 2);
    m_stroke.clear();
    // Made just now and held by nothing, the polyline owns nothing either.
    const KnownNotOwnerScope made(line.get(), lines);
    lines->AddElement(line.get());
    return line.release();
}

void TPolyLine_Device::keepStroke(bool lonePoint)
{
    if (m_stroke.size() >= 4 || (lonePoint && !m_stroke.empty()))
        strokeToLine(false);
    m_stroke.clear();
}

TPolyLineElement *TPolyLine_Device::drawnLine() const
{
    TPolyLineElement *line = m_current.get();
    TEntity *lines = m_lines.get();
    return line && lines && line->IsMyOwner(lines) ? line : nullptr;
}

TPolyLineElement *TPolyLine_Device::ActiveLine() const
{
    // A stroke being drawn is made a polyline for the caller; a later draw
    // extends that polyline.
    if (m_stroke.size() >= 4) {
        auto *self = const_cast<TPolyLine_Device *>(this);
        self->m_current = self->strokeToLine(false);
    }
    return m_current.get();
}

void TPolyLine_Device::forgetLine()
{
    m_current = nullptr;
}

void TPolyLine_Device::finish()
{
    // A polyline exists from its second vertex on; a lone move leaves none.
    // A finished one stays the active one, so a draw after Close extends it.
    if (!m_stroke.empty()) {
        forgetLine();
        if (m_stroke.size() < 4) {
            m_stroke.clear();
            return;
        }
        m_current = strokeToLine(true);
        return;
    }
    TPolyLineElement *line = drawnLine();
    if (!line) {
        forgetLine();
        return;
    }
    line->RecalculateRect();
    line->CalculateLabelProps();
}

void TPolyLine_Device::MoveTo(double x, double y)
{
    // Neither a move nor a draw reaches the inner device: what is drawn here
    // becomes data, not pixels. The polyline is made when its stroke ends: a
    // font moves to each glyph's start and past its end, and a lone move
    // makes none.
    if (!m_lines.get())
        return;
    if (!m_stroke.empty() && m_stroke.size() < 4) {
        // A move after a move: the first point is dropped.
        m_stroke[0] = x;
        m_stroke[1] = y;
        return;
    }
    if (m_stroke.empty()) {
        if (m_current)
            finish();
    } else {
        strokeToLine(true);
    }
    forgetLine();
    m_stroke.push_back(x);
    m_stroke.push_back(y);
}

void TPolyLine_Device::LineTo(double x, double y)
{
    if (!m_stroke.empty()) {
        m_stroke.push_back(x);
        m_stroke.push_back(y);
        return;
    }
    // Without a move there is nothing to extend but a polyline made before
    // its stroke ended.
    if (TPolyLineElement *line = drawnLine())
        line->AddXY(x, y);
}

void TPolyLine_Device::MoveToDevice(int x, int y)
{
    TPageProjection *p = Projection();
    MoveTo(p->GetModelX(x), p->GetModelY(y));
}

void TPolyLine_Device::LineToDevice(int x, int y)
{
    TPageProjection *p = Projection();
    LineTo(p->GetModelX(x), p->GetModelY(y));
}

void TPolyLine_Device::Polyline(TEntity *entity)
{
    TDevice_Device::Polyline(entity);
    auto *source = dynamic_cast<TPolyElement *>(entity);
    TEntity *lines = m_lines.get();
    if (!source || source->CoordsCount() < 1 || !lines)
        return;
    finish();
    forgetLine();
    // A lone point draws no line.
    if (source->CoordsCount() < 2)
        return;
    auto *line = new TPolyLineElement;
    for (int i = 0; i < source->CoordsCount(); ++i)
        line->AddXY(source->GetX(i), source->GetY(i));
    lines->AddElement(line);
    line->RecalculateRect();
    line->CalculateLabelProps();
}

void TPolyLine_Device::Reset()
{
    // The inner device is not reset: its page (a window's picture) stays.
    // A stroke being drawn goes into Lines unfinished, a move not drawn from
    // yet as the one-vertex polyline it starts.
    keepStroke(true);
    forgetLine();
}

void TPolyLine_Device::Close()
{
    if (!m_lines.get())
        return;
    finish();
    if (auto *rect = dynamic_cast<TRectEntity *>(m_lines.get()))
        rect->ResetAndUpdate();
}

// ------------------------------------------------------------ stroke recorder

TStrokeRecorder_Device::TStrokeRecorder_Device() : m_record(std::make_shared<StrokeRecord>()) {}

TStrokeRecorder_Device::~TStrokeRecorder_Device()
{
    endPending(false, 2);
}

void TStrokeRecorder_Device::beforeFree()
{
    endPending(false, 2);
    TDevice_Device::beforeFree();
}

StrokeRecord::Block &StrokeRecord::BlockForNext()
{
    if (blocks.empty() || int(blocks.back().strokes.size()) >= kBlockStrokes) {
        // The room of a block given up (Recycle), when there is one.
        Block &b = blocks.emplace_back(std::move(spare));
        spare = Block();
        // Two points a stroke, what a font draws; longer ones grow it.
        b.xy.reserve(4 * size_t(kBlockStrokes));
        b.strokes.reserve(size_t(kBlockStrokes));
    }
    return blocks.back();
}

void StrokeRecord::Recycle(int index)
{
    Block &b = blocks[size_t(index)];
    b.xy.clear();
    b.strokes.clear();
    spare = std::move(b);
    b = Block();
}

int TStrokeRecorder_Device::pendingPoints() const
{
    return m_pending < 0 ? 0 : int(m_record->blocks.back().xy.size() - size_t(m_pending)) / 2;
}

void TStrokeRecorder_Device::endPending(bool finished, int leastPoints)
{
    if (m_pending < 0)
        return;
    const int count = pendingPoints();
    StrokeRecord::Block &b = m_record->blocks.back();
    if (count >= leastPoints)
        b.strokes.push_back({m_pending / 2, count, finished});
    else
        b.xy.resize(size_t(m_pending));
    m_pending = -1;
}

void TStrokeRecorder_Device::MoveTo(double x, double y)
{
    // Neither a move nor a draw reaches the inner device.
    if (m_pending >= 0) {
        StrokeRecord::Block &b = m_record->blocks.back();
        const size_t at = size_t(m_pending);
        const size_t values = b.xy.size() - at;
        if (values == 2) {
            // A move after a move: the first point is dropped.
            b.xy[at] = x;
            b.xy[at + 1] = y;
            return;
        }
        // The stroke drawn so far (two points at least) is finished; the
        // next starts in the same block while it has room.
        b.strokes.push_back({m_pending / 2, int(values / 2), true});
        m_pending = -1;
        if (b.strokes.size() < size_t(StrokeRecord::kBlockStrokes)) {
            m_pending = int(b.xy.size());
            b.xy.push_back(x);
            b.xy.push_back(y);
            return;
        }
    }
    std::vector<double> &xy = m_record->BlockForNext().xy;
    m_pending = int(xy.size());
    xy.push_back(x);
    xy.push_back(y);
}

void TStrokeRecorder_Device::LineTo(double x, double y)
{
    if (m_pending < 0)
        return;
    std::vector<double> &xy = drawnPoints();
    xy.push_back(x);
    xy.push_back(y);
}

void TStrokeRecorder_Device::MoveToDevice(int x, int y)
{
    TPageProjection *p = Projection();
    MoveTo(p->GetModelX(x), p->GetModelY(y));
}

void TStrokeRecorder_Device::LineToDevice(int x, int y)
{
    TPageProjection *p = Projection();
    LineTo(p->GetModelX(x), p->GetModelY(y));
}

void TStrokeRecorder_Device::Polyline(TEntity *entity)
{
    TDevice_Device::Polyline(entity);
    auto *source = dynamic_cast<TPolyElement *>(entity);
    if (!source || source->CoordsCount() < 1)
        return;
    endPending(true, 2);
    const int count = source->CoordsCount();
    // A lone point draws no line.
    if (count < 2)
        return;
    StrokeRecord::Block &b = m_record->BlockForNext();
    const int first = int(b.xy.size() / 2);
    for (int i = 0; i < count; ++i) {
        b.xy.push_back(source->GetX(i));
        b.xy.push_back(source->GetY(i));
    }
    b.strokes.push_back({first, count, true});
}

void TStrokeRecorder_Device::Reset()
{
    endPending(false, 1);
}

void TStrokeRecorder_Device::Close()
{
    endPending(true, 2);
}

// ------------------------------------------------------------ listing renderer

void TTextDeviceInterpret::Process(TElement *element)
{
    if (auto *file = dynamic_cast<TTextFileDevice *>(Device()); file && element)
        file->WriteLnText(QStringLiteral("TDI: ") + element->GetName());
}

// ------------------------------------------------------------ tool

void TCopyAsSimpleLines::declareProperties(PropertyTable<TCopyAsSimpleLines> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.field("InterpretName", &Self::InterpretName);
    t.field("Comment", &Self::Comment);
    t.readOnly("Interpret", &Self::Interpret);
}

QString TCopyAsSimpleLines::NumberToPropertyName(int number)
{
    static const char *const names[] = {"Device", "Comment", "Output", "InterpretName"};
    if (number >= 0 && number < 4)
        return QString::fromLatin1(names[number]);
    return TTool::NumberToPropertyName(number);
}

namespace {

// Without a renderer named: the universal renderer over the TopoL
// renderers of points, lines and areas and of their collections.
TInterpret *topolUniversalRenderer()
{
    auto *script = new TInterpretScript;
    script->SetPassesCount(1);
    script->SetPass(0);
    script->SetScriptNoRect(true);
    auto *areas = new TInterpretTopPloch;
    auto *lines = new TInterpretTopLinii;
    auto *points = new TInterpretTopBodu;
    script->CreateAndAddClass(&TTopolAreaElement::staticClass(), areas);
    script->CreateAndAddClass(&TTopolLineElement::staticClass(), lines);
    script->CreateAndAddClass(&TTopolPointElement::staticClass(), points);
    auto *universal = new TUniversalInterpret;
    universal->SetScript(script);
    universal->SetCanGoInside(true);
    return universal;
}

} // namespace

void TCopyAsSimpleLines::DoIt()
{
    auto *input = dynamic_cast<TEntity *>(Input());
    TDevice *target = m_device.get();
    if (!Output() && input && target) {
        auto *made = new TGeometryElementCollection;
        m_madeOutput.replace(*this, made);
        SetOutput(made);
    }
    auto *output = dynamic_cast<TEntity *>(Output());
    if (!target || !input || !output) {
        SetError(1);
        return;
    }
    SetError(0);

    TInterpret *renderer = nullptr;
    if (!InterpretName.isEmpty()) {
        const ClassInfo *c = GetRegisteredClass(InterpretName);
        if (!c || !c->create || !c->inheritsFrom(TInterpret::staticClass()))
            return;
        renderer = static_cast<TInterpret *>(c->create());
    } else {
        renderer = topolUniversalRenderer();
    }
    m_interpret.replace(*this, renderer);

    auto device = std::make_unique<TPolyLine_Device>();
    device->SetDevice(target);
    auto *collected = new TOwnerEntity; // the device's, freed with it
    device->SetLines(collected);
    renderer->SetNoRect(true);
    renderer->SetDevice(device.get());

    const int count = input->GetCount();
    const int step = std::clamp(count / 100, 1, 50);
    StartProgress(Comment, 0, count);
    renderer->Reset(device.get());
    device->Reset();
    const std::vector<TElement *> elements = input->Children();
    for (int i = 0; i < int(elements.size()); ++i) {
        renderer->SetInput(elements[size_t(i)]);
        renderer->DoIt();
        if (i % step == 0)
            SetProgress(i);
    }
    renderer->Close();
    device->Close();
    renderer->SetDevice(nullptr);

    // The polylines become plain line objects, the last drawn first.
    PolylinesToPlainLines(*collected, *output);
    if (auto *rect = dynamic_cast<TRectEntity *>(output))
        rect->ResetAndUpdate();
    EndProgress();
}

int PolylinesToPlainLines(TEntity &collected, TEntity &output, int most)
{
    const int count = collected.GetCount();
    const int taken = most < 0 ? count : std::min(most, count);
    for (int done = 0; done < taken; ++done) {
        // Taken from the end: no search through the list.
        const int last = count - 1 - done;
        auto *polyline = ElementAs<TPolyLineElement>(collected.Get(last));
        if (!polyline) {
            collected.FreeElementIndex(last);
            continue;
        }
        collected.RemoveElementIndex(last);
        // Held by nothing now: the polyline is the new line's alone.
        std::unique_ptr<TPolyLineElement> held(polyline);
        pldAddPlainLine(pldPlainLine(std::move(held), MakeInSlot<TTopolLineElement>()), output);
    }
    return taken;
}

namespace {

// The lines of the strokes from..to (indices in the block, to the last) of
// one block, made from `to` down to `from`, each handed to `take` as soon
// as it is made, held by nothing: each line's points go into its
// polyline's own room, and the reference coordinates of the finished ones
// are made in one run.
template <typename Take>
void pldMakeBlockLines(const StrokeRecord::Block &block, int from, int to, TBoxRun *boxes, Take &&take)
{
    const int firstPoint = block.strokes[size_t(from)].first;
    int finished = 0;
    for (int i = from; i <= to; ++i)
        finished += block.strokes[size_t(i)].finished ? 1 : 0;
    // One reference coordinate per finished stroke: made of the first
    // points (a finished stroke has two at least), its value put when the
    // line takes it.
    std::vector<T2DCoordinate *> made(size_t(finished), nullptr);
    const double *xy = block.xy.data() + 2 * std::ptrdiff_t(firstPoint);
    T2DCoordinate::MakeRun(xy, finished, made.data());
    int refs = finished;
    // Reference coordinates not yet handed go with the run on a failure.
    try {
        // The slots of the run's lines taken at once; each polyline comes
        // with the room for its points right behind it, in one slot.
        SlotRun<TTopolLineElement> lineSlots(to - from + 1);
        for (int i = to; i >= from; --i) {
            const StrokeRecord::Stroke &stroke = block.strokes[size_t(i)];
            const int at = stroke.first - firstPoint;
            std::unique_ptr<TPolyLineElement> polyline(TPolyElement::MakeWithRoom<TPolyLineElement>(stroke.count));
            polyline->AddXYs(xy + 2 * std::ptrdiff_t(at), stroke.count);
            if (stroke.finished) {
                T2DCoordinate *ref = made[size_t(--refs)];
                made[size_t(refs)] = nullptr;
                pldFinishStroke(*polyline, block.xy.data() + 2 * std::ptrdiff_t(stroke.first), size_t(stroke.count),
                                ref, boxes);
            }
            take(pldPlainLine(std::move(polyline), lineSlots.Make()));
        }
    } catch (...) {
        for (int i = 0; i < refs; ++i)
            delete made[size_t(i)];
        throw;
    }
}

// The lines of the strokes from..to of one block into the output, made
// from `to` down to `from`. Into a plain geometry collection (what the text
// and symbol tools make for themselves), whose AddElement is the entity's
// own, the run's lines go together once all are made; nothing between can
// look at the output. Lines made and not yet added go with the run on a
// failure.
void pldBlockToPlainLines(const StrokeRecord::Block &block, int from, int to, TEntity &output, TBoxRun *boxes)
{
    if (&output.classInfo() != &TGeometryElementCollection::staticClass()) {
        pldMakeBlockLines(block, from, to, boxes,
                          [&](std::unique_ptr<TTopolLineElement> line) { pldAddPlainLine(std::move(line), output); });
        return;
    }
    std::vector<TElement *> ready;
    ready.reserve(size_t(to - from + 1));
    try {
        pldMakeBlockLines(block, from, to, boxes,
                          [&](std::unique_ptr<TTopolLineElement> line) { ready.push_back(line.release()); });
    } catch (...) {
        for (TElement *line : ready)
            delete line;
        throw;
    }
    try {
        output.AddElementsRun(ready.data(), int(ready.size()));
    } catch (...) {
        // Those before the one refused are the output's now.
        for (TElement *line : ready)
            if (line->GetOwnersCount() == 0)
                delete line;
        throw;
    }
}

} // namespace

int StrokesToPlainLines(const StrokeRecord &record, int last, int most, TEntity &output, TBoxRun *boxes)
{
    last = std::min(last, record.Count() - 1);
    const int taken = std::clamp(most, 0, last + 1);
    const int lowest = last - taken + 1;
    // Block by block: the points of a block's strokes lie side by side.
    for (int top = last; top >= lowest;) {
        const int block = top / StrokeRecord::kBlockStrokes;
        const int start = block * StrokeRecord::kBlockStrokes;
        const int from = std::max(start, lowest);
        pldBlockToPlainLines(record.blocks[size_t(block)], from - start, top - start, output, boxes);
        top = from - 1;
    }
    return taken;
}

void BlockToPlainLines(const StrokeRecord::Block &block, std::vector<TElement *> &lines, TBoxRun *boxes)
{
    const int count = int(block.strokes.size());
    if (count == 0)
        return;
    lines.reserve(lines.size() + size_t(count));
    pldMakeBlockLines(block, 0, count - 1, boxes,
                      [&](std::unique_ptr<TTopolLineElement> line) { lines.push_back(line.release()); });
}

void RegisterCopyAsSimpleLinesClasses()
{
    RegisterElementClasses<TCopyAsSimpleLines, TTextDeviceInterpret>();
    // The capture device is made by the tools that draw on it, never by name.
    LeaveUnregistered<TPolyLine_Device>();
    LeaveUnregistered<TStrokeRecorder_Device>();
}

} // namespace pluvo
