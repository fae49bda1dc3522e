#include "platform/display/drawing/t_UniversalInterpret.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/WindowEvents.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/Canvas.h"
#include "platform/display/e_Device.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <QLoggingCategory>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace pluvo {

namespace {
Q_LOGGING_CATEGORY(lcUniversal, "vorem.display.universal")

// Collections with fewer children are walked child by child: filing them
// would cost more than it saves.
constexpr int kUniversalLeastIndexed = 64;

// What the walks of this thread saw of the model: the message turns and the
// vertex generation at the last look, and how many times since the first
// look a message turn and a vertex change fell between two looks. Walks
// look at it before and after their renderers' resets and closes, before
// and after the turns they give, and whenever an index is asked: the
// vertices the walks' own renderers make (a text renderer's record is a
// vertex too) fall between looks without a turn and are not counted, while
// whatever a message handler changed lies between two looks with a turn.
struct UniversalModelWatch {
    quint64 turns = 0;
    std::uint64_t vertices = 0;
    quint64 changes = 0;
};
thread_local UniversalModelWatch t_universalWatch;

void universalLookAtModel()
{
    UniversalModelWatch &w = t_universalWatch;
    const quint64 turns = MessageTurns();
    const std::uint64_t vertices = VertexGeneration::Current();
    if (turns != w.turns && vertices != w.vertices)
        ++w.changes;
    w.turns = turns;
    w.vertices = vertices;
}
} // namespace

PLUVO_DEFINE_CLASS(TUniversalInterpret, TInterpret, "t_UniversalInterpret")

void TUniversalInterpret::declareProperties(PropertyTable<TUniversalInterpret> &t)
{
    t.add("Script", &Self::Script, &Self::SetScript);
    t.readOnly("Timer", &Self::Timer);
    t.add("CanGoInside", &Self::CanGoInside, &Self::SetCanGoInside).stored(false);
    t.readOnly("Counter", &Self::Counter);
    t.readOnly("Interpret", &Self::Interpret);
    t.add("Tile", &Self::Tile, &Self::SetTile);
    t.add("TilePart", &Self::TilePart, &Self::SetTilePart);
    t.add("TileDevice", &Self::TileDevice, &Self::SetTileDevice);
    t.readOnly("InterpretByLayer", &Self::InterpretByLayer);
    t.readOnly("LayerClass", &Self::LayerClassName);
    t.writeOnly("FrameElement", &Self::SetFrameElement);
}

TUniversalInterpret::TUniversalInterpret() = default;
TUniversalInterpret::~TUniversalInterpret() = default;

void TUniversalInterpret::SetScript(TInterpretScript *script)
{
    if (script == m_script.get())
        return;
    m_script.replace(*this, script);
}

TTickElement *TUniversalInterpret::Timer()
{
    if (!m_timer.getOrFind(*this))
        m_timer.getOrCreate(*this, QStringLiteral("Timer"))->SetInterval(200);
    return m_timer.get();
}

TTileDevice *TUniversalInterpret::TileDevice()
{
    if (!m_tileDevice.getOrFind(*this)) {
        auto *tiles = new TTransparentTileDevice;
        tiles->SetName(QStringLiteral("TileDevice"));
        m_tileDevice.replace(*this, tiles);
    }
    return m_tileDevice.get();
}

void TUniversalInterpret::SetTileDevice(TDevice *device)
{
    auto *tiles = dynamic_cast<TTileDevice *>(device);
    if (!tiles || tiles == m_tileDevice.get())
        return;
    m_tileDevice.replace(*this, tiles);
}

void TUniversalInterpret::SetFrameElement(TElement *element)
{
    if (auto *tiles = dynamic_cast<TTransparentTileDevice *>(TileDevice()))
        tiles->SetFrameELement(element);
}

void TUniversalInterpret::SetBreakWork(bool on)
{
    TInterpret::SetBreakWork(on);
    if (!on)
        return;
    try {
        if (TInterpret *renderer = m_interpret.get())
            renderer->SetBreakWork(true);
    } catch (const std::exception &e) {
        qCDebug(lcUniversal) << "break flag not passed on:" << ExceptionText(e);
    }
}

void TUniversalInterpret::TransparencyBegin(int percent)
{
    if (TDevice *device = Device())
        device->TransparencyBegin(percent);
}

void TUniversalInterpret::TransparencyEnd()
{
    if (TDevice *device = Device())
        device->TransparencyEnd();
}

// ------------------------------------------------------------ drawing loop

void TUniversalInterpret::DoIt()
{
    if (m_drawing || Busy())
        return;
    m_drawing = true;
    struct Done {
        bool &flag;
        ~Done() { flag = false; }
    } done{m_drawing};
    m_tileTexts.clear();
    if (!m_tile || !Device()) {
        runPasses();
    } else {
        TTileDevice *tiles = TileDevice();
        if (Device() != tiles) {
            tiles->SetDevice(Device());
            SelectDevice(tiles);
        }
        const int count = tiles->TilesCount();
        if (count > 1) {
            StartProgress(QStringLiteral("Interpretace Bitmapových Dlaždic"), 0, 0);
            SetProgressText(QStringLiteral("Inicializace...."));
        }
        int n = 1;
        // Every tile walks the same model.
        const SteadyWalksScope steady;
        try {
            do {
                if (count > 1) {
                    const QString text = QStringLiteral("Interpretace %1. dlaždice z %2").arg(n).arg(count);
                    m_tileTexts << text;
                    SetProgressText(text);
                }
                tiles->Reset();
                runPasses();
                tiles->Close();
                tiles->NextTile();
                ++n;
            } while (!tiles->LastTile());
        } catch (...) {
            SelectDevice(tiles->Device());
            if (count > 1)
                EndProgress();
            throw;
        }
        SelectDevice(tiles->Device());
        if (count > 1)
            EndProgress();
    }
    if (m_redrawWanted) {
        m_redrawWanted = false;
        PostMsg(tm_Review, this, nullptr, false);
    }
}

void TUniversalInterpret::runPasses()
{
    TInterpretScript *script = m_script.get();
    if (!script)
        return;
    const int passes = script->PassesCount();
    for (int p = 0; p < passes; ++p) {
        script = m_script.get();
        if (!script)
            return;
        script->SetPass(p);
        if (script->IsError())
            return;
        forgetChoices();
        TInterpret::DoIt();
        unwindLayers();
    }
}

void TUniversalInterpret::BeforeDoIt()
{
    universalLookAtModel();
    if (TInterpretScript *script = m_script.get())
        script->Reset(Device());
    universalLookAtModel();
    Timer()->Reset();
    m_counter = 0;
    m_path.clear();
    forgetChoices();
}

TUniversalInterpret::ClassChoice &TUniversalInterpret::choiceFor(const TElement *element)
{
    const ClassInfo *c = &element->classInfo();
    if (c == m_lastClass)
        return *m_lastChoice;
    auto [it, made] = m_choices.try_emplace(c);
    if (made) {
        it->second.layer = c->inheritsFrom(&TInterpretLayer::staticClass());
        it->second.entity = c->inheritsFrom(&TEntity::staticClass());
    }
    m_lastClass = c;
    m_lastChoice = &it->second;
    return it->second;
}

TInterpret *TUniversalInterpret::rendererFor(TInterpretScript *script, TElement *element)
{
    ClassChoice &choice = choiceFor(element);
    TInterpret *renderer = choice.renderer.get();
    if (!choice.rendererKnown || (choice.hasRenderer && !renderer)) {
        choice.byElement = false;
        renderer = script->InterpretForClass(element->classInfo(), choice.byElement);
        choice.renderer = renderer;
        choice.hasRenderer = renderer != nullptr;
        choice.rendererKnown = true;
    }
    return choice.byElement ? script->InterpretForElement(element) : renderer;
}

void TUniversalInterpret::AfterDoIt()
{
    universalLookAtModel();
    if (TInterpretScript *script = m_script.get())
        script->Close();
    universalLookAtModel();
    PostMsgToOwners(tm_Done, nullptr, false);
}

bool TUniversalInterpret::QGoInside(TElement *element)
{
    if (!element)
        return false;
    const ClassChoice &choice = choiceFor(element);
    if (choice.layer) {
        const auto *layer = static_cast<TInterpretLayer *>(element);
        return Device() && layer->IsVisibleAtScale(Device()->Projection()->Scale()) && layerInThisPass(*layer);
    }
    return m_canGoInside && choice.entity;
}

bool TUniversalInterpret::layerInThisPass(const TInterpretLayer &layer) const
{
    const TInterpretScript *script = m_script.get();
    const TInterpret *renderer = layer.Interpret();
    if (!script || !renderer || !layer.LayerClass() || script->PassesCount() < 2)
        return true;
    switch (renderer->DrawnLayering()) {
    case Layering::Fill: return script->Pass() == 0;
    case Layering::Label: return script->Pass() == script->PassesCount() - 1;
    case Layering::Any: break;
    }
    return true;
}

bool TUniversalInterpret::QProcessBefore(TElement *element)
{
    if (!element || !choiceFor(element).layer)
        return true;
    auto *layer = static_cast<TInterpretLayer *>(element);
    TDevice *device = Device();
    if (!device || !layer->IsVisibleAtScale(device->Projection()->Scale()) || !layerInThisPass(*layer))
        return false;
    EnteredLayer entered;
    entered.layer = layer;
    TransparencyBegin(layer->Transparency());
    if (layer->VirtualScale() > 0) {
        TPageProjection *projection = device->Projection();
        layer->SetBackVirtualScale(projection->VirtualScale());
        entered.backScale = layer->BackVirtualScale();
        projection->SetVirtualScale(layer->VirtualScale());
        entered.scaleSet = true;
    }
    if (layer->Interpret() && layer->LayerClass()) {
        m_interpret = layer->Interpret();
        layer->Interpret()->ResetWith(device, Printing());
        m_layerClass = layer->LayerClass();
        m_byLayer = true;
        entered.byLayer = true;
    }
    m_layers.push_back(entered);
    return true;
}

void TUniversalInterpret::leaveLayer(EnteredLayer &entered)
{
    if (entered.byLayer && m_byLayer) {
        if (TInterpret *renderer = m_interpret.get())
            renderer->Close();
    }
    if (entered.scaleSet && Device())
        Device()->Projection()->SetVirtualScale(entered.backScale);
    m_byLayer = false;
    m_layerClass = nullptr;
    m_interpret = nullptr;
    TransparencyEnd();
}

bool TUniversalInterpret::QProcessAfter(TElement *element)
{
    if (!m_layers.empty() && m_layers.back().layer.get() == element && element) {
        EnteredLayer entered = m_layers.back();
        m_layers.pop_back();
        leaveLayer(entered);
    }
    return false;
}

void TUniversalInterpret::unwindLayers()
{
    while (!m_layers.empty()) {
        EnteredLayer entered = m_layers.back();
        m_layers.pop_back();
        try {
            leaveLayer(entered);
        } catch (const std::exception &e) {
            qCDebug(lcUniversal) << "leaving a layer:" << ExceptionText(e);
        }
    }
    m_path.clear();
}

void TUniversalInterpret::GoInside(TElement *element)
{
    m_path.emplace_back(element);
    try {
        TInterpret::GoInside(element);
    } catch (...) {
        m_path.pop_back();
        throw;
    }
    m_path.pop_back();
}

std::unique_ptr<TUniversalInterpret::ChildIndex> TUniversalInterpret::makeChildIndex(TEntity *entity,
                                                                                      TInterpretScript *script)
{
    auto index = std::make_unique<ChildIndex>();
    index->collection = entity;
    index->script = script;
    index->children = entity->Children();
    std::vector<TInterpret *> renderers;
    std::vector<std::vector<ChildBoxGrid::Entry>> boxes;
    // The renderer of each class met (none: its children are visited),
    // decided once per class.
    std::vector<std::pair<const ClassInfo *, TInterpret *>> classes;
    const int n = int(index->children.size());
    for (int i = 0; i < n; ++i) {
        TElement *child = index->children[size_t(i)];
        if (!child)
            continue;
        // As Process decides: a child the script takes and whose renderer
        // leaves it out by a box is passed by whenever the box misses the
        // renderer's rectangle; anything else is visited. Layers and
        // classes whose renderer may differ from element to element are
        // always visited.
        const ClassInfo *c = &child->classInfo();
        auto known = std::find_if(classes.begin(), classes.end(), [c](const auto &k) { return k.first == c; });
        if (known == classes.end()) {
            TInterpret *renderer = nullptr;
            const ClassChoice &choice = choiceFor(child);
            if (!choice.layer && script->ItsMyElement(child)) {
                renderer = rendererFor(script, child);
                if (choice.byElement)
                    renderer = nullptr;
            }
            classes.emplace_back(c, renderer);
            known = classes.end() - 1;
        }
        TInterpret *renderer = known->second;
        TDoubleRect box;
        if (!renderer || !renderer->LeaveOutBox(child, box) || !ChildBoxGrid::Fileable(box)) {
            index->always.push_back(i);
            continue;
        }
        const size_t part = size_t(std::find(renderers.begin(), renderers.end(), renderer) - renderers.begin());
        if (part == renderers.size()) {
            renderers.push_back(renderer);
            boxes.emplace_back();
        }
        boxes[part].push_back({i, box});
        index->filed.push_back({c, box, i, int(part)});
    }
    for (size_t r = 0; r < renderers.size(); ++r)
        index->parts.push_back({WeakRef<TInterpret>(renderers[r]), ChildBoxGrid(std::move(boxes[r]))});
    return index;
}

bool TUniversalInterpret::filedStillHold(const ChildIndex &index)
{
    std::vector<TInterpret *> renderers;
    renderers.reserve(index.parts.size());
    for (const ChildIndex::Part &part : index.parts) {
        renderers.push_back(part.renderer.get());
        if (!renderers.back())
            return false;
    }
    for (const ChildIndex::Filed &f : index.filed) {
        TElement *child = index.children[size_t(f.position)];
        TDoubleRect box;
        if (&child->classInfo() != f.cls || !renderers[size_t(f.part)]->LeaveOutBox(child, box) || !(box == f.box))
            return false;
    }
    return true;
}

bool TUniversalInterpret::ChildrenToVisit(TEntity *entity, std::vector<int> &indices)
{
    // A message turn may have changed elements: when some vertex moved or
    // came to be along with a turn, each index checks its children's boxes
    // before it answers again (a turn during a printout mostly repaints a
    // window, which changes nothing).
    universalLookAtModel();
    const quint64 scope = SteadyWalksScope::Current();
    const quint64 changes = t_universalWatch.changes;
    if (scope != m_indexScope) {
        m_childIndexes.clear();
    } else if (changes != m_indexChanges) {
        for (auto &[key, kept] : m_childIndexes)
            kept->recheck = true;
    }
    m_indexScope = scope;
    m_indexChanges = changes;
    TInterpretScript *script = m_script.get();
    if (!scope || m_byLayer || !script || !entity || entity->GetCount() < kUniversalLeastIndexed)
        return false;
    std::unique_ptr<ChildIndex> &index = m_childIndexes[{entity, script->Pass()}];
    if (!index || index->collection.get() != entity || index->script.get() != script ||
        index->children != entity->Children() || (index->recheck && !filedStillHold(*index)))
        index = makeChildIndex(entity, script);
    index->recheck = false;
    indices = index->always;
    for (const ChildIndex::Part &part : index->parts) {
        TInterpret *renderer = part.renderer.get();
        TDoubleRect rect;
        if (renderer && renderer->LeaveOutRect(rect))
            part.grid.Touching(rect, indices);
        else
            part.grid.All(indices);
    }
    if (!index->parts.empty())
        std::sort(indices.begin(), indices.end());
    return true;
}

bool TUniversalInterpret::pathAlive() const
{
    for (const WeakRef<TElement> &e : m_path)
        if (!e)
            return false;
    return true;
}

void TUniversalInterpret::drawBy(TInterpret *renderer, TElement *element)
{
    m_interpret = renderer;
    // Outside the rectangle drawn (a printed sheet of many, a window on a
    // part of the map) the element is passed by without a walk of its own.
    if (renderer->LeavesOut(element)) {
        m_canGoInside = false;
        return;
    }
    renderer->SetInput(element);
    renderer->SetPrinting(Printing());
    const bool handedBefore = renderer->HandedByWalker();
    renderer->SetHandedByWalker(true);
    try {
        renderer->DoIt();
    } catch (...) {
        renderer->SetHandedByWalker(handedBefore);
        throw;
    }
    renderer->SetHandedByWalker(handedBefore);
    m_canGoInside = renderer->CanUniGoInside(element);
}

void TUniversalInterpret::Process(TElement *element)
{
    m_canGoInside = true;
    ++m_counter;
    if (!m_byLayer) {
        TInterpretScript *script = m_script.get();
        if (script && script->ItsMyElement(element)) {
            if (TInterpret *renderer = rendererFor(script, element))
                drawBy(renderer, element);
        }
        m_interpret = nullptr;
    } else if (m_layerClass && element->InheritsFrom(*m_layerClass)) {
        if (TInterpret *renderer = m_interpret.get()) {
            drawBy(renderer, element);
            m_interpret = renderer;
        }
    }
    if (Timer()->Alarm())
        giveMessagesATurn();
    if (BreakWork()) {
        if (TInterpret *renderer = m_interpret.get())
            renderer->SetBreakWork(true);
        if (Status().has(st_BREAK_AND_DOIT))
            m_redrawWanted = true;
        throw EBreakInterpret();
    }
}

void TUniversalInterpret::giveMessagesATurn()
{
    TTickElement *timer = Timer();
    timer->SetPause(true);
    if (m_tile && m_tilePart)
        if (TTileDevice *tiles = m_tileDevice.get())
            tiles->ReFreshDevice();
    PostMsgToOwners(tm_RePaint, nullptr, false);
    forgetChoices();
    const WeakRef<TElement> input(Input());
    // The repaint first, then the windows show it and take what the person
    // did meanwhile, then the input messages that posted run (a view change
    // breaks this drawing).
    universalLookAtModel();
    ProcessPendingMessages();
    ProcessWindowEvents();
    ProcessPendingMessages();
    universalLookAtModel();
    // A handler may have freed what the walk stands in: the pass ends, and
    // the whole drawing is made again.
    if (!input || !pathAlive()) {
        m_redrawWanted = true;
        throw EBreakInterpret();
    }
    Timer()->Reset();
}

// ------------------------------------------------------------ reviews

void TUniversalInterpret::On_tm_ReView(TPluvoMessage *&message, bool &handled)
{
    const WeakRef<TPluvoMessage> held(message);
    ProcessPendingMessages();
    handled = true;
    // The busy test comes first: a review during drawing leaves the picture
    // as it is.
    if (m_drawing || Busy())
        return;
    if (!held) {
        message = nullptr;
        return;
    }
    TElement *data = message ? message->Data() : nullptr;
    if (!data && Device())
        Device()->Reset();
    TInterpret::On_tm_ReView(message, handled);
    if (Device())
        Device()->Close();
}

void TUniversalInterpret::On_tm_ReViewByElement(TPluvoMessage *&message, bool &handled)
{
    const WeakRef<TPluvoMessage> held(message);
    ProcessPendingMessages();
    handled = true;
    if (!held || !message || m_drawing || Busy())
        return;
    auto *rect = dynamic_cast<TRectEntity *>(message->Data());
    TDevice *device = Device();
    if (!rect || !device)
        return;
    TPageProjection *projection = device->Projection();
    T_Page *page = device->Page();
    const TDoubleRect view = projection->GetCLipModelView();
    const TDoubleRect box = rect->GetRect()->DoubleRect();
    const TDoubleRect r{std::max(box.MinX, view.MinX), std::max(box.MinY, view.MinY), std::min(box.MaxX, view.MaxX),
                        std::min(box.MaxY, view.MaxY)};
    projection->SetCLipModelView(r);
    page->SetClipping(true);
    if (!NoResetReviewByELement())
        device->Reset();
    // On a canvas the region is cut by the canvas itself and the whole view
    // is drawn into it: texts, symbols and lines that reach into the region
    // from elements outside it are drawn there as a whole drawing draws
    // them, and nothing is drawn past the region's edge (a label drawn
    // twice, a piece of a label left out).
    auto *canvasDevice = dynamic_cast<TCanvasDevice *>(device);
    TCanvas *canvas = canvasDevice ? canvasDevice->Canvas() : nullptr;
    const std::optional<QRect> canvasClip = canvas ? canvas->ClipRect() : std::nullopt;
    if (canvas) {
        const TPageRect c = page->ClipRegion();
        canvas->SetClipRect(QRect(QPoint(c.Left, c.Top), QPoint(c.Right - 1, c.Bottom - 1)));
        page->SetClipping(false);
        page->SetClipRegion(page->Rect());
    }
    auto restore = [&] {
        if (canvas)
            canvas->SetClipRect(canvasClip);
        page->SetClipping(false);
        page->SetClipRegion(page->Rect());
    };
    message->SetData(nullptr);
    try {
        TInterpret::On_tm_ReView(message, handled);
    } catch (...) {
        restore();
        throw;
    }
    restore();
    device->Close();
}

} // namespace pluvo
