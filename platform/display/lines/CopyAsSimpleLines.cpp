#include "platform/display/lines/CopyAsSimpleLines.h"

#include "platform/display/drawing/t_UniversalInterpret.h"
#include "platform/display/e_InterpretScript.h"
#include "platform/display/e_Page.h"
#include "platform/display/lines/LineInterprets.h"
#include "platform/display/output/e_TextDevices.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/e_PluvoClasses.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPolyLine_Device, TDevice_Device, "CopyAsSimpleLines")
PLUVO_DEFINE_CLASS(TCopyAsSimpleLines, TTool, "CopyAsSimpleLines")
PLUVO_DEFINE_CLASS_NOPROPS(TTextDeviceInterpret, TInterpret, "CopyAsSimpleLines")

// ------------------------------------------------------------ device

void TPolyLine_Device::declareProperties(PropertyTable<TPolyLine_Device> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines).stored(false);
}

void TPolyLine_Device::SetLines(TEntity *lines)
{
    forgetLine();
    m_started = false;
    m_lines.exchange(*this, lines);
}

TPolyLineElement *TPolyLine_Device::drawnLine() const
{
    // While no element anywhere gained or lost an owner since the device
    // last looked, the polyline it saw in Lines is still there: a draw of a
    // glyph's stroke needs no look-up through the weak reference.
    if (m_seen && OwnershipEpoch() == m_seenEpoch)
        return m_seen;
    TPolyLineElement *line = m_current.get();
    TEntity *lines = m_lines.get();
    m_seen = line && lines && line->IsMyOwner(lines) ? line : nullptr;
    m_seenEpoch = OwnershipEpoch();
    return m_seen;
}

void TPolyLine_Device::sawLine(TPolyLineElement *line)
{
    m_seen = line;
    m_seenEpoch = OwnershipEpoch();
}

void TPolyLine_Device::forgetLine()
{
    m_current = nullptr;
    m_seen = nullptr;
}

void TPolyLine_Device::finish()
{
    // A polyline exists from its second vertex on; a finished one stays the
    // active one, so a draw after Close extends it.
    TPolyLineElement *line = drawnLine();
    if (!line) {
        forgetLine();
        return;
    }
    line->RecalculateRect();
    line->CalculateLabelProps();
    sawLine(line);
}

void TPolyLine_Device::MoveTo(double x, double y)
{
    // Neither a move nor a draw reaches the inner device: what is drawn here
    // becomes data, not pixels. The polyline is made by the first draw from
    // the point: a font moves to each glyph's start and past its end, and a
    // lone move would otherwise build a polyline only to free it again.
    if (!m_lines.get())
        return;
    finish();
    forgetLine();
    m_start = {x, y};
    m_started = true;
}

void TPolyLine_Device::LineTo(double x, double y)
{
    if (TPolyLineElement *line = drawnLine()) {
        line->AddXY(x, y);
        sawLine(line);
        return;
    }
    // Without a move there is nothing to extend.
    TEntity *lines = m_lines.get();
    if (!m_started || !lines)
        return;
    m_started = false;
    auto *line = new TPolyLineElement;
    const double ends[4] = {m_start.X, m_start.Y, x, y};
    line->AddXYs(ends, 2);
    lines->AddElement(line);
    m_current = line;
    sawLine(line);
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
    m_started = false;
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
    // A move not drawn from yet is kept as the one-vertex polyline it
    // starts, left unfinished.
    if (TEntity *lines = m_lines.get(); m_started && lines) {
        auto *line = new TPolyLineElement;
        line->AddXY(m_start.X, m_start.Y);
        lines->AddElement(line);
    }
    forgetLine();
    m_started = false;
}

void TPolyLine_Device::Close()
{
    if (!m_lines.get())
        return;
    finish();
    m_started = false;
    if (auto *rect = dynamic_cast<TRectEntity *>(m_lines.get()))
        rect->ResetAndUpdate();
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
        auto *line = new TTopolLineElement;
        line->SetDruh(1);
        line->SetBarva(13);
        line->SetZnacka(0);
        line->SetGeometry(polyline);
        output.AddElement(line);
    }
    return taken;
}

void RegisterCopyAsSimpleLinesClasses()
{
    RegisterElementClasses<TCopyAsSimpleLines, TTextDeviceInterpret>();
    // The capture device is made by the tools that draw on it, never by name.
    LeaveUnregistered<TPolyLine_Device>();
}

} // namespace pluvo
