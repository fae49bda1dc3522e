/*
 * Forms, edits, stores and removes map areas at a clicked point. Both mouse-up handlers follow one
 * path: ClickPoint puts the model point in m_x and m_y, an area is found or formed there, SetArea
 * takes it up, XORDraw marks it, a dialog runs, a second XORDraw wipes the mark, and the result is
 * acted on and passed to AnnounceChange. One editor forms its area at the click from the lines of
 * the selected frame; the other picks from areas that PrepareAreas made ready on activation, and
 * keeps a memory of removed areas in m_removed so that neighbouring objects can get them back.
 * Dialogs and messages may end the editor, so a weak reference to it is checked before members are
 * touched again.
 */
#include "platform/editing/editors/t_AreaEditors.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/editing/editors/MapAreaObjects.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_PickUpGeometry.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TAreaFormingEditor, TGraphicEditor, "t_AreaEditors")
PLUVO_DEFINE_CLASS(TPolyLineAreaEditor, TAreaFormingEditor, "t_AreaEditors")
PLUVO_DEFINE_CLASS(TPolyLineAreaEditorNoFrame, TAreaFormingEditor, "t_AreaEditors")

void TAreaFormingEditor::SetArea(TAreaElement *area)
{
    HoldEditedChild(*this, m_area, area);
}

void TAreaFormingEditor::RegisterCursors()
{
    NewCursorname(QStringLiteral("SELECTAREA"));
}

void TAreaFormingEditor::StartColor()
{
    // Colour 0 counts as not chosen and becomes a light grey; a colour set beforehand stays.
    if (Color() == 0)
        SetColor(EditorRGB(170, 170, 170));
}

// Tells the owners and the main tool about a change and runs the messages at once. The result says
// whether the editor outlived them: on false the caller must return without touching a member. The
// stored element goes out with killExtent false; the removal branch passes true for a box it
// allocates itself and does not free afterwards.
bool TAreaFormingEditor::AnnounceChange(TElement *extent, bool killExtent)
{
    // Taken before the messages run, since a handler may free the editor and `this` could not be
    // asked afterwards.
    const WeakRef<TAreaFormingEditor> self(this);
    PostMsgToOwners(tm_ReviewByElement, extent, killExtent);
    PostToMainTool(tm_ModelChanged);
    RunMessages();
    return bool(self);
}

// Looks for an area at m_x, m_y with no tolerance, so ClickPoint must have run first. The result
// is null when the picker's output is not an area.
TAreaElement *TAreaFormingEditor::PickArea(TElement *where) const
{
    TPickUpAreaElement picker;
    picker.SetNoProgress(true);
    picker.SetX(m_x);
    picker.SetY(m_y);
    picker.SetTolerance(0);
    picker.SetInput(where);
    picker.DoIt();
    return dynamic_cast<TAreaElement *>(picker.Output());
}

bool TAreaFormingEditor::ClickPoint(TPluvoMouseEvent *event)
{
    return ModelPointOf(event->X(), event->Y(), m_x, m_y);
}

// Draws in XOR mode, so a second call with the same area, hatch and colour wipes the first. The
// handlers rely on this by calling XORDraw once before the dialog and once after it. It also runs
// pending messages, so callers must expect other code to run in between.
void TAreaFormingEditor::DrawArea(TAreaElement *area, Qt::BrushStyle hatch)
{
    TDevice *device = Device();
    if (!area || !device)
        return;
    StartColor();
    // A plain area copy: the border walk of a line-bordered area as one
    // ring with its holes.
    TAreaElement *copy = nullptr;
    // The copy belongs to this method and is deleted after drawing; other kinds of area are drawn
    // directly and `copy` stays null.
    if (auto *lineArea = dynamic_cast<TPolyLineAreaElement *>(area))
        copy = lineArea->CreateAreaElement();
    BeginXor(3, Qt::SolidLine, QBrush(EditorColor(Color()), hatch));
    device->PolyPolygon(copy ? copy : area);
    EndXor();
    delete copy;
    PostMsgToOwners(tm_RePaint, nullptr, false);
    RunMessages();
}

// ----------------------------------------------------- TPolyLineAreaEditor

void TPolyLineAreaEditor::declareProperties(PropertyTable<TPolyLineAreaEditor> &t)
{
    t.add("CopyLinesLevels", &Self::CopyLinesLevels, &Self::SetCopyLinesLevels);
    t.add("WorkingLinesLevels", &Self::WorkingLinesLevels, &Self::SetWorkingLinesLevels);
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("NeighbourhoodWorkingLinesLevels", &Self::NeighbourhoodWorkingLinesLevels,
          &Self::SetNeighbourhoodWorkingLinesLevels);
    t.add("NeighbourhoodCopyLinesLevels", &Self::NeighbourhoodCopyLinesLevels, &Self::SetNeighbourhoodCopyLinesLevels);
    t.add("NeighbourhoodTool", &Self::NeighbourhoodTool, &Self::SetNeighbourhoodTool);
}

void TPolyLineAreaEditor::XORDraw()
{
    DrawArea(Area(), Qt::BDiagPattern);
}

// Gathers the lines of several layers into `lines`. The names are separated by commas: "A, B,,C"
// gives the layers A, B and C, as the empty part is skipped and spaces are trimmed. A name the
// frame does not know is passed over silently. With `copy` set the extractor is asked for copies,
// else for the lines themselves.
void TPolyLineAreaEditor::collectLines(TEntity *frame, const QString &names, bool copy, TEntity *lines)
{
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        auto *level = dynamic_cast<TEntity *>(frame->FindElementName(name.trimmed()));
        if (!level)
            continue;
        TLineExtractor extractor;
        extractor.SetNoProgress(true);
        extractor.SetCopyLines(copy);
        extractor.SetInput(level);
        extractor.SetOutput(lines);
        extractor.DoIt();
        // The collection belongs to the caller and goes on to take the next layer's lines, so the
        // extractor lets go of it before it is destroyed at the end of this pass.
        extractor.SetOutput(nullptr);
    }
}

// Handles a left click in a frame: an area already in the layer m_levelName is edited, else one is
// formed from the frame's lines and those of its neighbours. A formed area lasts beyond the click
// only when the dialog ends with drStore and there is a store tool.
void TPolyLineAreaEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (ZeroActivity())
        return;
    SetHighActivity(true);
    if (EditorStatus() == gesPrepare || event->Button() != mbLeft)
        return;
    handled = true;
    const WeakRef<TPolyLineAreaEditor> self(this);
    ClickPoint(event);
    // Cleared first, so that a click for which no frame is found does not leave the frame of the
    // previous click behind.
    m_frame = nullptr;
    TFrameSelector *selector = FrameSelector();
    if (!selector)
        return;
    selector->SetX(m_x);
    selector->SetY(m_y);
    selector->DoIt();
    TEntity *frame = selector->Frame();
    if (!frame)
        return;
    m_frame = frame;
    // An existing area of the frame's area layer.
    TAreaElement *area = nullptr;
    if (!m_levelName.isEmpty())
        if (auto *level = dynamic_cast<TEntity *>(frame->FindElementName(m_levelName)))
            area = PickArea(level);
    // The working lines of a new area, to leave their layers when it is
    // stored.
    std::vector<WeakRef<TPolyLineElement>> workingLines;
    // Fixed here, before SetArea may take up a formed area: from then on Area() alone no longer
    // tells an old area from a new one.
    const bool isNew = area == nullptr;
    if (area) {
        SetArea(area);
        PostMsgToOwners(tm_ElementSelected, area, false);
    } else {
        // A temporary collection, held by the editor while the area is formed and freed below
        // whether or not an area came out.
        auto *lines = new TRectEntity;
        lines->SetName(QStringLiteral("Founded lines"));
        AddElement(lines);
        collectLines(frame, m_copyLinesLevels, true, lines);
        // Marks the border between the frame's copied lines and what follows. With 4 copies and
        // then 3 working lines, `copied` is 4 and the indices 4 to 6 go into workingLines. Lines
        // of the neighbours come later still, so they are listed too, copied or not.
        const int copied = lines->GetCount();
        collectLines(frame, m_workingLinesLevels, false, lines);
        if (TTool *neighbourhood = NeighbourhoodTool()) {
            auto *neighbours = new TOwnerEntity;
            AddElement(neighbours);
            neighbourhood->SetInput(frame);
            neighbourhood->SetOutput(neighbours);
            neighbourhood->DoIt();
            // Walks a snapshot of the child list, so the loop does not depend on the list staying
            // unchanged while lines are extracted.
            for (TElement *e : std::vector<TElement *>(neighbours->Children()))
                if (auto *neighbour = dynamic_cast<TEntity *>(e)) {
                    collectLines(neighbour, m_nCopy, true, lines);
                    collectLines(neighbour, m_nWorking, false, lines);
                }
            FreeElement(neighbours);
        }
        for (int i = 0; i < lines->GetCount(); ++i) {
            if (auto *line = dynamic_cast<TPolyLineElement *>(lines->Get(i))) {
                // The box of each line is brought up to date before ResetAndUpdate is called on
                // the collection that holds them.
                line->RecalculateRect();
                if (i >= copied)
                    workingLines.emplace_back(line);
            }
        }
        lines->ResetAndUpdate();
        if (lines->GetCount() == 0) {
            PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral(": No lines for Area Found! "));
        } else {
            TCreateAreasFromLinesTool former;
            former.SetNoProgress(true);
            former.SetInput(lines);
            former.DoIt();
            if (auto *areas = dynamic_cast<TEntity *>(former.Output()))
                for (TElement *e : areas->Children())
                    if (auto *formed = dynamic_cast<TAreaElement *>(e); formed && formed->IsHitByXY(m_x, m_y, 0)) {
                        // Taken up while `former` still exists and before `lines` is freed. The
                        // first formed area under the click wins; when none is hit, nothing is
                        // selected here.
                        SetArea(formed);
                        PostMsgToOwners(tm_ElementSelected, formed, false);
                        break;
                    }
        }
        FreeElement(lines);
    }
    // A new area is not yet part of the map, so the editor's input is set just for one that was
    // already in the layer.
    SetInput(isNew ? nullptr : Area());
    TPluvoDialog *dialog = Dialog();
    if (Area() && dialog) {
        XORDraw();
        editordialog::SetCaption(dialog, isNew ? QStringLiteral("Nová plocha") : QStringLiteral("Stará plocha"));
        editordialog::SetElement(dialog, QStringLiteral("Frame"), frame);
        dialog->SetInput(Area());
        // Beside the area, which stays in sight while its values are typed.
        editordialog::PlaceBesideShown(dialog, this, Area(), m_x, m_y);
        editordialog::Run(dialog);
        // The dialog can last long enough for the editor to be freed. Nothing of the editor may be
        // used then, not even for the clearing at the end.
        if (!self)
            return;
        XORDraw();
        // Any other result leaves the map alone: the code goes straight to the clearing below.
        if (editordialog::Result(dialog) == editordialog::drStore && Area()) {
            TAreaElement *stored = Area();
            // An existing area already lies in its layer, so it needs no store tool and is just
            // announced.
            TTool *store = isNew ? StoreTool() : nullptr;
            if (isNew && !store) {
                // Nothing would hold the new area: its lines stay in their
                // layers and the area goes with the click.
                PostTextMsg(tm_AddToProtocol,
                            GetName() + QStringLiteral(": Plocha nebyla uložena, editor nemá nástroj pro uložení"));
            } else {
                // A line is touched only if it borders the stored area, so gathered lines that the
                // area did not use stay in their layers. Its owners are walked from last to first
                // because RemoveElement shortens the list: going upwards, removing owner 0 would
                // move owner 1 into its place and the loop would skip it. Owners that are areas
                // are kept, as the line is part of their border.
                if (store) {
                    // Only a stored new area takes its working lines out of
                    // their layers; they now belong to the areas they border.
                    for (const WeakRef<TPolyLineElement> &line : workingLines)
                        if (TPolyLineElement *l = line.get(); l && l->IsMyOwner(stored))
                            for (int i = l->GetOwnersCount() - 1; i >= 0; --i)
                                if (auto *owner = dynamic_cast<TEntity *>(l->GetOwnerEntity(i));
                                    owner && !owner->Is<TAreaElement>())
                                    owner->RemoveElement(l);
                    // The store tool gets the selector and the area before DoIt. Since DoIt may
                    // run foreign code, the editor is checked again right after it.
                    editordialog::SetElement(store, QStringLiteral("FrameSelector"), FrameSelector());
                    store->SetInput(stored);
                    store->DoIt();
                    if (!self)
                        return;
                }
                if (!AnnounceChange(stored, false))
                    return;
            }
        }
    }
    // Reached after storing, after refusal and when no area was found, so that the next click
    // starts with no input and no area held.
    SetInput(nullptr);
    SetArea(nullptr);
    SetHighActivity(false);
}

// ---------------------------------------------- TPolyLineAreaEditorNoFrame

void TPolyLineAreaEditorNoFrame::declareProperties(PropertyTable<TPolyLineAreaEditorNoFrame> &t)
{
    t.add("NewAreasLevel", &Self::NewAreasLevel, &Self::SetNewAreasLevel);
    t.add("OldAreasLevel", &Self::OldAreasLevel, &Self::SetOldAreasLevel);
    t.add("LinesLevel", &Self::LinesLevel, &Self::SetLinesLevel);
    t.add("KillGeometryOnly", &Self::KillGeometryOnly, &Self::SetKillGeometryOnly);
    t.add("FrameAreasLevel", &Self::FrameAreasLevel, &Self::SetFrameAreasLevel);
}

// Unlike the other layer setters, a name that is not found leaves the current areas in place,
// because they may be ones PrepareAreas formed. The name itself is remembered either way. The old
// choice is forgotten only when a different layer was found.
void TPolyLineAreaEditorNoFrame::SetNewAreasLevel(const QString &level)
{
    m_newAreasLevel = level;
    TEntity *found = FindLevel(level);
    if (found && found != m_newAreas.get()) {
        m_newAreas.forget();
        m_newAreas.select(*this, found);
    }
}

// An unknown name makes m_oldAreas empty, and the mouse handler then ignores clicks. On_Activate
// looks the name up again.
void TPolyLineAreaEditorNoFrame::SetOldAreasLevel(const QString &level)
{
    m_oldAreasLevel = level;
    m_oldAreas = FindLevel(level);
}

void TPolyLineAreaEditorNoFrame::SetLinesLevel(const QString &level)
{
    m_linesLevel = level;
    m_lines = FindLevel(level);
}

void TPolyLineAreaEditorNoFrame::SetFrameAreasLevel(const QString &level)
{
    m_frameAreasLevel = level;
    m_frameAreas = FindLevel(level);
}

void TPolyLineAreaEditorNoFrame::setGArea(TGeometryElement *element)
{
    HoldEditedChild(*this, m_gArea, element);
}

// Looks the layers up again, since they may not have been there when their names were set, and
// forms the areas in view. An empty name leaves the present layer as it is.
void TPolyLineAreaEditorNoFrame::On_Activate()
{
    // Holds clicks off while the areas are being formed: On_tm_MouseUp returns at once in this
    // state, until gesEdit is set at the end.
    SetEditorStatus(gesPrepare);
    TAreaFormingEditor::On_Activate();
    if (!m_oldAreasLevel.isEmpty())
        m_oldAreas = FindLevel(m_oldAreasLevel);
    if (!m_linesLevel.isEmpty())
        m_lines = FindLevel(m_linesLevel);
    if (!m_frameAreasLevel.isEmpty())
        m_frameAreas = FindLevel(m_frameAreasLevel);
    PrepareAreas();
    SetEditorStatus(gesEdit);
}

// Forms areas from the lines around the visible part of the map and puts them in m_newAreas, where
// clicks look for them. Without a device, or without lines, it returns early and the earlier areas
// stay.
void TPolyLineAreaEditorNoFrame::PrepareAreas()
{
    TDevice *device = Device();
    if (!device)
        return;
    TDoubleRect box = device->Projection()->GetModelView();
    if (TEntity *frames = m_frameAreas.get())
        for (TElement *e : frames->Children())
            if (auto *frame = dynamic_cast<TRectEntity *>(e);
                frame && frame->IsValid() && frame->IsOverRegion(box.MinX, box.MinY, box.MaxX, box.MaxY)) {
                // The box grows while the loop runs, and later frames are tested against the grown
                // box. With a view from 0 to 100 in X, a frame from 90 to 150 widens it to 150,
                // after which a frame from 140 to 200 is over it too and widens it to 200.
                box.MinX = std::min(box.MinX, frame->MinX());
                box.MinY = std::min(box.MinY, frame->MinY());
                box.MaxX = std::max(box.MaxX, frame->MaxX());
                box.MaxY = std::max(box.MaxY, frame->MaxY());
            }
    TEntity *lines = m_lines.get();
    if (!lines || lines->GetCount() == 0)
        return;
    // The lines over the box, in the layer's order, and the box they span.
    std::vector<TRectEntity *> inView;
    inView.reserve(lines->Children().size());
    // The zeros are a placeholder and never count as a place: the first line in view replaces them
    // with its own box. With lines spanning 5 to 8 and then 2 to 6, the result is 2 to 8, whereas
    // uniting with the zeros would give 0 to 8.
    TDoubleRect spanned{0, 0, 0, 0};
    for (TElement *e : lines->Children())
        if (auto *line = ElementAs<TRectEntity>(e);
            line && line->IsValid() && line->IsOverRegion(box.MinX, box.MinY, box.MaxX, box.MaxY)) {
            const TDoubleRect b{line->MinX(), line->MinY(), line->MaxX(), line->MaxY()};
            spanned = inView.empty() ? b
                                     : TDoubleRect{std::min(spanned.MinX, b.MinX), std::min(spanned.MinY, b.MinY),
                                                   std::max(spanned.MaxX, b.MaxX), std::max(spanned.MaxY, b.MaxY)};
            inView.push_back(line);
        }
    // With the whole layer in view and its box theirs, the areas are formed
    // from the layer itself: a collection of its own would hold, and then
    // let go of, every line of the layer for the same run.
    auto *layer = ElementAs<TRectEntity>(lines);
    // Equal counts prove that no child was left out as invalid, outside the box or of another
    // kind. The box must match exactly as well; when the layer's own box is looser than its lines,
    // the work collection is used instead.
    const bool whole = layer && !inView.empty() && inView.size() == lines->Children().size() &&
                       layer->IsValid() && layer->MinX() == spanned.MinX && layer->MinY() == spanned.MinY &&
                       layer->MaxX() == spanned.MaxX && layer->MaxY() == spanned.MaxY;
    std::unique_ptr<TRectEntity> work;
    if (!whole) {
        work = std::make_unique<TRectEntity>();
        for (TRectEntity *line : inView)
            work->AddAndUpdateRect(line);
    }
    StartProgress(QStringLiteral("Příprava plochování ve výřezu"), 0, 1);
    {
        // The tool lives in a block of its own, so it is gone before its input `work` is released.
        TAreasFromClearLines former;
        former.SetNoProgress(true);
        former.SetInput(whole ? layer : work.get());
        former.DoIt();
        // Output of another kind, or none, leaves the earlier areas in m_newAreas.
        if (auto *formed = dynamic_cast<TEntity *>(former.Output()))
            m_newAreas.replace(*this, formed);
    }
    work.reset();
    EndProgress();
}

namespace {

// Takes the map object out of every container that holds it and frees it.
void freeEverywhere(TGeometryElement *object)
{
    // Leaving its owners may already free the object, hence the weak reference. It is deleted here
    // just when it is still alive and nobody holds it.
    const WeakRef<TGeometryElement> alive(object);
    TGraphicEditor::RemoveElementOwners(object);
    if (alive && alive->NoOwners())
        delete object;
}

// The containers holding the element that say where it belongs (a stand
// group's stand): not the areas layer, the tools and their quadtrees.
std::vector<WeakRef<TElement>> containersOf(const TElement *element, const TEntity *areas)
{
    std::vector<WeakRef<TElement>> containers;
    for (int i = 0; i < element->GetOwnersCount(); ++i)
        if (TElement *owner = element->GetOwnerEntity(i);
            owner && owner != areas && !owner->Is<TTool>() && !owner->Is<TQTree>())
            containers.emplace_back(owner);
    return containers;
}

// The layer holding the map object: its first container that is neither
// a quadtree nor a tool.
TEntity *layerOf(const TElement *object)
{
    for (int i = 0; i < object->GetOwnersCount(); ++i)
        if (auto *layer = dynamic_cast<TEntity *>(object->GetOwnerEntity(i));
            layer && !layer->Is<TTool>() && !layer->Is<TQTree>())
            return layer;
    return nullptr;
}

TDoubleRect unite(const TDoubleRect &a, const TDoubleRect &b)
{
    return {std::min(a.MinX, b.MinX), std::min(a.MinY, b.MinY), std::max(a.MaxX, b.MaxX), std::max(a.MaxY, b.MaxY)};
}

} // namespace

// Takes the removed areas away from the objects that draw them in the layers beside. Each loss is
// noted in memory.drawing, and `box` receives the united box of the objects affected. The result
// tells whether there were any; on false neither has been written.
bool TPolyLineAreaEditorNoFrame::takeFromObjectsBeside(const std::vector<TElement *> &removed, TEntity *oldAreas,
                                                       RemovedArea &memory, TDoubleRect &box)
{
    TGeometryElement *deleted = GArea();
    if (!oldAreas || !deleted)
        return false;
    // The objects drawing an area removed (its own or a part of their
    // multi-area), with the area.
    std::vector<std::pair<WeakRef<TGeometryElement>, WeakRef<TElement>>> drawing;
    // First the objects are gathered, then they are changed, so the search does not run over data
    // being altered. An object found through several removed areas is listed once, with the first
    // of them.
    for (TElement *area : removed)
        ForEachObjectDrawing(area, [&](TGeometryElement *object) {
            if (object != deleted && LiesInLayerBeside(object, oldAreas) &&
                std::none_of(drawing.begin(), drawing.end(), [object](const auto &d) { return d.first.get() == object; }))
                drawing.emplace_back(object, area);
        });
    bool any = false;
    for (const auto &[held, area] : drawing) {
        TGeometryElement *object = held.get();
        // Changing an earlier object may have ended this one or its area, so both are checked
        // again.
        if (!object || !area)
            continue;
        // Read before the geometry is taken away, since the place the object covered must still be
        // redrawn. `any` keeps the caller's initial box out of the union.
        const TDoubleRect was{object->MinX(), object->MinY(), object->MaxX(), object->MaxY()};
        box = any ? unite(box, was) : was;
        any = true;
        // As the object clicked loses it: a part of several, the geometry
        // alone, or the object leaves its layers; the editor keeps it,
        // without the area, to put back should the area be formed again.
        TakenOff taken{object, layerOf(object), false};
        auto *multi = dynamic_cast<TMultiAreaElement *>(object->Geometry());
        if (multi && multi != area.get() && multi->GetCount() > 1) {
            // One part of several goes and the rest stay: an object of 3 parts keeps 2. If the
            // multi-area itself was removed, or it has a single part, the object loses its whole
            // geometry in the branches below.
            multi->FreeElement(area.get());
            multi->ResetAndUpdate();
        } else if (m_killGeometryOnly) {
            object->SetGeometry(nullptr);
        } else {
            // The layer was read into `taken` beforehand, because this call strips the owners
            // among which layerOf searches.
            RemoveElementOwners(object);
            object->SetGeometry(nullptr);
            m_takenOff.getOrCreate(*this, QStringLiteral("Zrušené plochy"))->AddElement(object);
            taken.kept = true;
        }
        memory.drawing.push_back(taken);
    }
    return any;
}

// Undoes takeFromObjectsBeside when a newly formed area is stored where one was removed. It looks
// for the matching entry in m_removed, uses it up, and gives back the reference point, the
// remembered properties and the geometry of the objects beside.
void TPolyLineAreaEditorNoFrame::putBackObjectsBeside(TGeometryElement *stored, TAreaElement *area)
{
    if (!stored || !area)
        return;
    // The entries whose layers are gone (another project opened) go, with
    // the objects kept for them.
    std::erase_if(m_removed, [this](const RemovedArea &r) {
        // An entry stays while at least one of its objects can still be restored: it is alive and
        // either never left its layer or has a layer to return to.
        if (std::any_of(r.drawing.begin(), r.drawing.end(),
                        [](const TakenOff &t) { return t.object && (!t.kept || t.layer); }))
            return false;
        for (const TakenOff &t : r.drawing)
            if (TEntity *held = m_takenOff.get(); held && t.object && t.kept)
                held->FreeElement(t.object.get());
        return true;
    });
    // The stored element must be of the same class and name, belong to every container remembered,
    // and its area must cover the remembered inside point. An element in one of two remembered
    // containers does not match. The empty list is refused explicitly because all_of over no
    // containers would be true.
    const auto same = [&](const RemovedArea &r) {
        return r.kind == &stored->classInfo() && r.name == stored->GetName() && !r.containers.empty() &&
               std::all_of(r.containers.begin(), r.containers.end(),
                           [stored](const WeakRef<TElement> &c) { return c && stored->IsMyOwner(c.get()); }) &&
               area->XYIsInside(r.insideX, r.insideY);
    };
    const auto found = std::find_if(m_removed.begin(), m_removed.end(), same);
    if (found == m_removed.end())
        return;
    // Copied before the erase, which ends the entry `found` points to.
    const RemovedArea removed = *found;
    m_removed.erase(found);
    // The old reference point returns only if the new outline still covers it; otherwise the area
    // keeps its own.
    if (area->XYIsInside(removed.refX, removed.refY)) {
        area->SetAbsRefX(removed.refX);
        area->SetAbsRefY(removed.refY);
    }
    for (const auto &[name, value] : removed.codes)
        stored->SetPropertyStringByName(name, value);
    for (const TakenOff &t : removed.drawing) {
        TGeometryElement *object = t.object.get();
        if (!object)
            continue;
        if (t.kept) {
            TEntity *layer = t.layer.get();
            if (!layer)
                continue;
            // The geometry is set before the object enters its layer, and the holding collection
            // lets go last, so the object has an owner throughout the move.
            object->SetGeometry(area);
            AddToLayer(*layer, object);
            if (TEntity *held = m_takenOff.get())
                held->RemoveElement(object);
        } else if (auto *multi = dynamic_cast<TMultiAreaElement *>(object->Geometry())) {
            // The object stayed in its layer with its other parts, so the area joins them. In the
            // branch below, an object that has meanwhile been given another geometry is left
            // alone.
            multi->AddElement(area);
            multi->ResetAndUpdate();
        } else if (!object->Geometry()) {
            object->SetGeometry(area);
        }
        if (auto *layer = dynamic_cast<TRectEntity *>(layerOf(object)))
            layer->GetRect()->UpdateByRectangle(object->GetRect());
    }
}

void TPolyLineAreaEditorNoFrame::XORDraw()
{
    TGeometryElement *g = GArea();
    if (auto *multi = g ? dynamic_cast<TMultiAreaElement *>(g->Geometry()) : nullptr) {
        // DrawArea runs messages whose handlers could change the parts, so a copy of the list is
        // walked. The clicked part gets a hatch of its own to stand out from the rest.
        for (TElement *e : std::vector<TElement *>(multi->Children()))
            if (auto *part = dynamic_cast<TAreaElement *>(e))
                DrawArea(part, part == Area() ? Qt::BDiagPattern : Qt::DiagCrossPattern);
        return;
    }
    DrawArea(Area(), Qt::BDiagPattern);
}

// Handles a left click without a frame. An element of the old areas layer is preferred; failing
// that, a prepared area is picked from m_newAreas. The dialog's result then stores the element or
// removes the clicked part, the geometry or the whole element.
void TPolyLineAreaEditorNoFrame::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (ZeroActivity())
        return;
    SetHighActivity(true);
    TEntity *oldAreas = m_oldAreas.get();
    if (EditorStatus() == gesPrepare || event->Button() != mbLeft || !oldAreas || !m_newAreas.get())
        return;
    handled = true;
    const WeakRef<TPolyLineAreaEditorNoFrame> self(this);
    ClickPoint(event);
    setGArea(nullptr);
    // Areas of the layer may lie over each other (a parcel imported over
    // a larger one): the smallest one under the click is the one meant.
    TGeometryElement *under = nullptr;
    double underArea = 0;
    for (TElement *e : oldAreas->Children()) {
        auto *g = dynamic_cast<TGeometryElement *>(e);
        if (!g || !g->PointIsInside(m_x, m_y) || !g->IsHitByXY(m_x, m_y, 0))
            continue;
        auto *poly = dynamic_cast<TPolyElement *>(g->Geometry());
        const double area = poly ? std::abs(poly->GetArea()) : 0;
        // With elements of 2000 and 500 under the click, the 500 wins in either order. The sign of
        // the area is dropped above, equal sizes keep the first one found, and a geometry that is
        // not a TPolyElement counts as 0.
        if (!under || area < underArea) {
            under = g;
            underArea = area;
        }
    }
    if (TGeometryElement *g = under) {
        setGArea(g);
        TGeometry *geometry = g->Geometry();
        TAreaElement *part = dynamic_cast<TAreaElement *>(geometry);
        if (auto *multi = dynamic_cast<TMultiAreaElement *>(geometry))
            for (TElement *p : multi->Children())
                if (auto *candidate = dynamic_cast<TAreaElement *>(p); candidate && candidate->XYIsInside(m_x, m_y)) {
                    part = candidate;
                    break;
                }
        SetArea(part);
    }
    SetInput(GArea());
    if (!GArea()) {
        if (TAreaElement *found = PickArea(m_newAreas.get())) {
            SetArea(found);
            PostMsgToOwners(tm_ElementSelected, found, false);
        }
    }
    TPluvoDialog *dialog = Dialog();
    if (Area() && dialog) {
        // Noted before the dialog runs: true means the area came from the prepared ones and had no
        // element yet, which is when a remembered removal may be undone.
        const bool formed = !GArea();
        XORDraw();
        dialog->SetInput(Area());
        // The dialog starts with the existing element as output, or null for a formed area. After
        // storing, its output is read back as the element to keep.
        dialog->SetOutput(GArea());
        // Beside the whole element clicked (a parcel of several parts),
        // which stays in sight while its values are typed.
        editordialog::PlaceBesideShown(dialog, this, GArea() ? static_cast<TRectEntity *>(GArea()) : Area(), m_x, m_y);
        editordialog::Run(dialog);
        if (!self)
            return;
        XORDraw();
        const int result = editordialog::Result(dialog);
        if (result == editordialog::drStore) {
            auto *stored = dynamic_cast<TGeometryElement *>(dialog->Output());
            // An element edited in place is already in the layer and is not added a second time.
            if (stored && !stored->IsMyOwner(oldAreas))
                AddToLayer(*oldAreas, stored);
            // Comes after the element has joined the layer and before the change is announced, so
            // the announcement covers the restored neighbours' state as well.
            if (formed)
                putBackObjectsBeside(stored, Area());
            if (!AnnounceChange(stored, false))
                return;
        } else if (result == editordialog::drDeleteLine && GArea()) {
            // Carries the box of what disappears, because the removed element itself may no longer
            // exist when the messages are handled.
            auto *extent = new TGeometryElementCollection;
            TGeometryElement *g = GArea();
            auto *multi = dynamic_cast<TMultiAreaElement *>(g->Geometry());
            auto boxOf = [](const TRectEntity *r) { return TDoubleRect{r->MinX(), r->MinY(), r->MaxX(), r->MaxY()}; };
            const bool onePart = multi && multi->GetCount() > 1 && Area();
            // What goes from the map: the part clicked, or the element's
            // whole geometry.
            std::vector<TElement *> removed;
            if (onePart) {
                removed.push_back(Area());
            } else if (TGeometry *geometry = g->Geometry()) {
                removed.push_back(geometry);
                // Objects beside may draw the whole multi-area or just one of its parts, so both
                // are searched for, the whole first.
                if (multi)
                    removed.insert(removed.end(), multi->Children().begin(), multi->Children().end());
            }
            // What goes is remembered: the element, where it belongs and a
            // point inside the area, and what the layers beside lose.
            TAreaElement *lost = onePart ? Area() : dynamic_cast<TAreaElement *>(g->Geometry());
            if (!lost)
                lost = Area();
            // Filled while the element is still intact, as its owners and properties are needed.
            // Both points start at the click, which serves when there is no better one.
            RemovedArea memory{&g->classInfo(), g->GetName(), containersOf(g, oldAreas), m_x, m_y, m_x, m_y, {}, {}};
            for (const char *code : {"Barva", "Znacka"})
                if (const QString name = QString::fromLatin1(code); g->HasPropertyByName(name))
                    memory.codes.emplace_back(name, g->GetPropertyStringByName(name));
            if (lost) {
                memory.refX = lost->AbsRefX();
                memory.refY = lost->AbsRefY();
                // The reference point replaces the click as the inside point only if it lies
                // within the area; a label placed outside would make the later match in
                // putBackObjectsBeside fail.
                if (lost->XYIsInside(memory.refX, memory.refY)) {
                    memory.insideX = memory.refX;
                    memory.insideY = memory.refY;
                }
            }
            TDoubleRect neighbours{0, 0, 0, 0};
            // Must come before the area is freed below, since the objects beside are found through
            // it. The memory is kept only if one of them lost something.
            const bool others = takeFromObjectsBeside(removed, oldAreas, memory, neighbours);
            if (others)
                m_removed.push_back(std::move(memory));
            if (onePart) {
                // In all three branches the box is read first, then the editor lets go of the
                // area, and only then is the area or its element taken apart.
                extent->SetByDoubleRect(boxOf(Area()));
                TAreaElement *part = Area();
                SetArea(nullptr);
                multi->FreeElement(part);
                multi->ResetAndUpdate();
            } else if (m_killGeometryOnly && Area()) {
                extent->SetByDoubleRect(boxOf(Area()));
                SetArea(nullptr);
                g->SetGeometry(nullptr);
            } else {
                extent->SetByDoubleRect(boxOf(g));
                SetArea(nullptr);
                // The editor held it among its children too: it leaves the
                // editor with the rest and is freed here.
                const WeakRef<TGeometryElement> gone(g);
                // Letting go may already end the element, so `gone` decides whether anything is
                // left to free.
                setGArea(nullptr);
                if (gone)
                    freeEverywhere(gone.get());
            }
            // The neighbours may reach beyond the removed area, so the box announced covers them
            // too.
            if (others)
                extent->SetByDoubleRect(unite(boxOf(extent), neighbours));
            if (!AnnounceChange(extent, true))
                return;
        }
    }
    SetInput(nullptr);
    SetArea(nullptr);
    setGArea(nullptr);
    SetHighActivity(false);
}

} // namespace pluvo
