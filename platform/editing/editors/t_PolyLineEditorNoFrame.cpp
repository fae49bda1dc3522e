/*
 * Chooses existing lines of a layer with the mouse, edits them and puts them back, keeping the
 * ends that meet in a node together. On_Activate builds quadtrees and goes to gesSelect, or to
 * gesEdit for a new line; the search in m_levelQT finds the line under the pointer, and TakeLine
 * lifts it out of its owners for editing. Dragging an end collects the other ends at its node in
 * m_nodeEnds, which follow it until finishNodeEnds settles them. StoreObject returns the line to
 * its layer and the tree, then activates the editor again. m_closedBorders holds the area borders
 * that were closed before the edit, and a store that would open one is refused.
 */
#include "platform/editing/editors/t_PolyLineEditorNoFrame.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/editing/editors/MapAreaObjects.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/topology/t_TopologySteps.h"
#include "platform/port/ui/Host.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPolyLineEditorNoFrame, TPolyLineEditor, "t_PolyLineEditorNoFrame")

void TPolyLineEditorNoFrame::declareProperties(PropertyTable<TPolyLineEditorNoFrame> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
    t.add("Topology", &Self::Topology, &Self::SetTopology);
    t.add("SnapLevels", &Self::SnapLevels, &Self::SetSnapLevels);
    t.add("AuxLevelName", &Self::AuxLevelName, &Self::SetAuxLevelName);
    t.add("AuxProjectsName", &Self::AuxProjectsName, &Self::SetAuxProjectsName);
    t.add("AuxSnapLevels", &Self::AuxSnapLevels, &Self::SetAuxSnapLevels);
    // Not stored, because the value follows the chosen line: On_Activate sets it to "Main" and
    // FindLevel_ProjectEntity replaces it.
    t.add("ActualProjectName", &Self::ActualProjectName, &Self::SetActualProjectName).stored(false);
    t.add("OnProjectChangeScript", &Self::OnProjectChangeScript, &Self::SetOnProjectChangeScript);
    t.add("CheckLineClass", &Self::CheckLineClass, &Self::SetCheckLineClass);
}

void TPolyLineEditorNoFrame::SetLevelName(const QString &name)
{
    // The name is kept beside the layer found, since PrepareQTree looks the layer up again by it.
    m_levelName = name;
    m_level = FindLevel(name);
}

void TPolyLineEditorNoFrame::RegisterCursors()
{
    // The order matters: CHangeSelectCursor sets cursor 5 where no line is found and 0 over a
    // line, which are NOSELECT and LINESELECT counted from zero.
    for (const char *name : {"LINESELECT", "MOVE_POINT", "INSERT_POINT", "SNAP_LPOINT", "SNAP_LBODY", "NOSELECT"})
        NewCursorname(QString::fromLatin1(name));
}

// Posts the script to the main tool and runs the queue at once, so the script has its turn before
// the caller goes on. Other waiting messages run too, so a caller must expect changed state, even
// a destroyed editor. With no script set nothing is run.
void TPolyLineEditorNoFrame::SendProjectChange()
{
    if (m_onProjectChangeScript.isEmpty())
        return;
    TWorld *world = World();
    if (TTechnology *main = world ? world->MainToolIfAny() : nullptr)
        PostTextMsg(tm_Run, m_onProjectChangeScript, main);
    RunMessages();
}

// ----------------------------------------------------------- quadtrees

bool TPolyLineEditorNoFrame::IsLine(const TElement *element) const
{
    if (!element)
        return false;
    if (element->Is<TPolyLineElement>())
        return true;
    // A line may also be wrapped: a geometry element counts when its geometry is a polyline.
    const auto *g = dynamic_cast<const TGeometryElement *>(element);
    return g && g->Geometry() && g->Geometry()->Is<TPolyLineElement>();
}

void TPolyLineEditorNoFrame::addLinesOf(TEntity *layer, TEntity *work)
{
    if (!layer)
        return;
    // With the class check off every child goes in, whatever it is, which is why On_tm_MouseUp
    // asks IsLine again before it takes what was found.
    for (TElement *e : layer->Children())
        if (e && (!m_checkLineClass || IsLine(e)))
            work->AddElement(e);
}

void TPolyLineEditorNoFrame::PrepareQTree()
{
    // A layer named by a path is found anew; one set directly stays.
    if (!m_levelName.isEmpty())
        m_level = FindLevel(m_levelName);
    TEntity *level = m_level.get();
    // Without a layer the trees stay as they are, and the snapping tree is not prepared either.
    if (!level)
        return;
    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
    // A list that only refers to the lines: they stay in their layers.
    TQuickEntity work;
    addLinesOf(level, &work);
    m_auxProjects = nullptr;
    if (!m_auxProjectsName.isEmpty()) {
        m_auxProjects = FindLevel(m_auxProjectsName);
        if (TEntity *projects = m_auxProjects.get())
            for (TElement *child : std::vector<TElement *>(projects->Children()))
                if (auto *project = dynamic_cast<TEntity *>(child))
                    addLinesOf(FindLevelInEntity(project, m_auxLevelName), &work);
    }
    // One tree holds the lines of the main layer and of the layers called AuxLevelName in the
    // auxiliary projects, so a single search covers them all. The snap tool gets the same tree.
    auto *tree = new TRectEntityQTree;
    tree->SetName(QStringLiteral("LEVEL QT"));
    m_levelQT.replace(*this, tree);
    TAddEntityToQTree fill;
    fill.SetNoProgress(true);
    fill.SetInput(&work);
    fill.SetOutput(tree);
    fill.DoIt();
    work.Clear();
    if (TPointLineSnapTool *snap = SnapTool())
        snap->SetFrameQT(tree);
    EndProgress();
    // Comes last because it reads m_auxProjects, which was found above.
    PrepareSnapQTree();
}

void TPolyLineEditorNoFrame::PrepareSnapQTree()
{
    TPointLineSnapTool *snap = SnapTool();
    // This test stands before the auxiliary snap levels are read, so they take part only when
    // SnapLevels names something.
    if (m_snapLevels.isEmpty() || !snap)
        return;
    // The paths are separated by commas and trimmed at use: "A, B,,C" gives A, B and C.
    const QStringList levels = m_snapLevels.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (levels.isEmpty())
        return;
    StartProgress(QStringLiteral("Příprava chňapáků..."), 0, 1);
    TLineExtractor extractor;
    extractor.SetNoProgress(true);
    auto *work = new TOwnerEntity;
    extractor.SetOutput(work);
    // The extraction runs messages to show its progress, and one of them may end the editor; the
    // loop over the levels checks for that after each path.
    const WeakRef<TPolyLineEditorNoFrame> self(this);
    auto extract = [&](TEntity *level) {
        if (!level)
            return;
        SetProgressText(QStringLiteral("Hledání linií v ") + level->GetName());
        RunMessages();
        extractor.SetInput(level);
        extractor.DoIt();
    };
    for (const QString &path : levels) {
        extract(FindLevel(path.trimmed()));
        if (!self)
            return;
    }
    if (TEntity *projects = m_auxProjects.get(); projects && !m_auxSnapLevels.isEmpty())
        for (const QString &name : m_auxSnapLevels.split(QLatin1Char(','), Qt::SkipEmptyParts))
            for (TElement *child : std::vector<TElement *>(projects->Children()))
                if (auto *project = dynamic_cast<TEntity *>(child))
                    extract(FindLevelInEntity(project, name.trimmed()));
    // The snapping tree is apart from the one lines are chosen from, so lines of the snap levels
    // attract the pointer without becoming selectable. It is built only when some line was
    // extracted.
    if (work->GetCount() > 0) {
        SetProgressText(QStringLiteral("chňapáci lezou na strom"));
        RunMessages();
        auto *tree = new TRectEntityQTree;
        tree->SetName(QStringLiteral("SNAP QT"));
        m_snapQT.replace(*this, tree);
        TAddEntityToQTree fill;
        fill.SetNoProgress(true);
        fill.SetInput(work);
        fill.SetOutput(tree);
        fill.DoIt();
        snap->SetSnapQT(tree);
    }
    extractor.SetOutput(nullptr);
    EndProgress();
}

// ------------------------------------------------------------ activation

void TPolyLineEditorNoFrame::On_Activate()
{
    m_closedBorders.clear();
    SetHighActivity(true);
    // In gesPrepare On_tm_MouseDown ignores presses, which matters because SendProjectChange can
    // run waiting messages before the trees are ready.
    SetEditorStatus(gesPrepare);
    m_actualProjectName = QStringLiteral("Main");
    m_actualProject = nullptr;
    m_actualLevel = nullptr;
    SendProjectChange();
    // Read before the base call further down. An editor that is already active, as after a store,
    // keeps its trees; StoreObject has added the stored line to the tree itself.
    const bool wasActive = Active();
    if (!wasActive)
        PrepareQTree();
    // A flag left set would make CHangeSelectCursor return before searching.
    QTFinder()->SetBusy(false);
    if (CanCreateNewObject()) {
        SetEditorStatus(gesEdit);
        SetFreeToDelete(true);
        SetFreeToChangeGeometry(true);
        editordialog::SendStatus(Dialog());
        // A new line has no owners to tell its layer, so it gets the main one directly.
        m_actualLevel = m_level.get();
    } else {
        SetEditorStatus(gesSelect);
    }
    TPolyLineEditor::On_Activate();
    SetHighActivity(false);
}

// -------------------------------------------------------------- choosing

TElement *TPolyLineEditorNoFrame::FoundLine()
{
    // The result of the last search by CHangeSelectCursor, null when nothing lay within the
    // tolerance.
    return QTFinder()->Output();
}

void TPolyLineEditorNoFrame::CHangeSelectCursor()
{
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    // Guards against a second search starting while one is still running.
    if (finder->Busy())
        return;
    SetCursorIndex(5);
    finder->SetInput(m_levelQT.get());
    finder->SetX(ActX());
    finder->SetY(ActY());
    // The tolerance is set in pixels and turned into a model length for each search, so the reach
    // on the screen is the same at every zoom.
    finder->SetTolerance(PixelsToModel(m_pixelTolerance));
    // The finder keeps its busy flag itself while it searches.
    finder->DoIt();
    if (finder->Output())
        SetCursorIndex(0);
}

void TPolyLineEditorNoFrame::findLineUnder(TPluvoMouseEvent *event)
{
    double x = 0, y = 0;
    ModelPointOf(event->X(), event->Y(), x, y);
    // The position goes in first, because the search takes its point from ActX and ActY. When the
    // editor is not active, only the position is kept.
    SetActXY(x, y);
    if (Active())
        CHangeSelectCursor();
}

void TPolyLineEditorNoFrame::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSelect) {
        TPolyLineEditor::On_tm_MouseMove(event, handled);
        return;
    }
    findLineUnder(event);
}

void TPolyLineEditorNoFrame::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // A line is chosen by a whole click while nothing is edited: the
    // release of a press that ended an edit (the right button that opened
    // the line dialog, answered "Ukončit linii") chooses nothing.
    m_pressedToChoose = EditorStatus() == gesSelect;
    // The line chosen is the one under the press: one pressed where the
    // pointer already was (no move since the last line was stored) is
    // found there too.
    if (m_pressedToChoose)
        findLineUnder(event);
    // While a line is being chosen or the trees prepared, there is no vertex to press, so the
    // vertex handling of the base is left out.
    if (EditorStatus() == gesSelect || EditorStatus() == gesPrepare)
        return;
    TPolyLineEditor::On_tm_MouseDown(event, handled);
}

void TPolyLineEditorNoFrame::FindLevel_ProjectEntity(TElement *element, TEntity *&level, TEntity *&project)
{
    // The answer for a line lying directly in the main layer: that layer, no project and the name
    // "Main". A null element or a missing main layer ends here too.
    level = m_level.get();
    project = nullptr;
    m_actualProjectName = QStringLiteral("Main");
    if (!element || !level || element->IsMyOwner(level))
        return;
    // Otherwise the layer is the first owner that bears the main layer's name; quadtrees among the
    // owners are passed over. If there is none, level comes back null and StoreObject falls back
    // on the remembered containers.
    const QString levelName = level->GetName();
    level = nullptr;
    for (int i = 0; i < element->GetOwnersCount() && !level; ++i)
        if (auto *owner = dynamic_cast<TEntity *>(element->GetOwnerEntity(i));
            owner && !owner->Is<TQTree>() && owner->GetName() == levelName)
            level = owner;
    TEntity *projects = m_auxProjects.get();
    if (!level || !projects)
        return;
    // Up the owner chain to the entity whose owner is the projects' list.
    std::deque<TElement *> queue{level};
    // An element can have several owners, so the way up is a graph; the set keeps each from being
    // walked twice and ends the search even on a cycle.
    QSet<const TElement *> seen;
    while (!queue.empty()) {
        TElement *at = queue.front();
        queue.pop_front();
        if (seen.contains(at))
            continue;
        seen.insert(at);
        // For projects holding P, P holding the layer and the layer holding the line, the search
        // starts at the layer, goes up to P and stops, as P is owned by projects. If the list is
        // never reached, project stays null.
        if (at->IsMyOwner(projects)) {
            project = dynamic_cast<TEntity *>(at);
            if (project)
                m_actualProjectName = project->GetName();
            return;
        }
        for (int i = 0; i < at->GetOwnersCount(); ++i)
            if (TElement *owner = at->GetOwnerEntity(i))
                queue.push_back(owner);
    }
}

// Takes the line out of the model and into the editor. The order is strict: the layer, the project
// and the homes are read from the owners, so they must be known before RemoveElementOwners cuts
// them.
void TPolyLineEditorNoFrame::TakeLine(TElement *line, bool fromNearLines)
{
    SetHighActivity(true);
    SetInput(line);
    TEntity *level = nullptr, *project = nullptr;
    FindLevel_ProjectEntity(line, level, project);
    m_actualLevel = level;
    m_actualProject = project;
    if (fromNearLines)
        SendProjectChange();
    // Keeps NextNearLine from offering the line that is being edited.
    NearLines()->RemoveElement(line);
    RememberHomes(line);
    RemoveElementOwners(line);
    if (auto *g = dynamic_cast<TGeometryElement *>(line))
        SetGElement(g);
    else if (auto *poly = dynamic_cast<TPolyElement *>(line))
        SetPolyElement(poly);
    // Has to follow the setting of the element and of m_actualLevel, which mapAreasOf uses, and to
    // precede any change of the vertices: RefuseStore compares against this state.
    m_closedBorders.clear();
    rememberClosedBorders(PolyElement());
    if (!fromNearLines)
        SendProjectChange();
    SendInfo();
    TakeBackup();
    SetEditorStatus(gesEdit);
    StartEditing();
    XORDraw();
    // Both callers look at FreeToDelete and FreeToChangeGeometry right after this method and open
    // the dialog when one is off.
    TestForDelete();
    TestForChangeGeometry();
}

void TPolyLineEditorNoFrame::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSelect) {
        TPolyLineEditor::On_tm_MouseUp(event, handled);
        return;
    }
    // Reading the flag clears it as well, so one press chooses at most one line.
    if (ZeroActivity() || !std::exchange(m_pressedToChoose, false))
        return;
    TElement *line = FoundLine();
    if (!line || !IsLine(line))
        return;
    handled = true;
    const WeakRef<TPolyLineEditorNoFrame> self(this);
    // The list is filled while the line is still in its layer, and before TakeLine, which removes
    // the chosen line from it.
    FindNearLines();
    TakeLine(line, false);
    if (!self)
        return;
    // The dialog opens at once when a right is missing, otherwise only for the right button.
    const bool rightsMissing = !FreeToDelete() || !FreeToChangeGeometry();
    if (rightsMissing || event->Button() == mbRight)
        ExecuteDialog();
}

void TPolyLineEditorNoFrame::NextNearLine()
{
    // Each call uses up one line of the list, so repeated calls go through all lines found near
    // the click and then do nothing.
    TQuickEntity *near = NearLines();
    if (near->GetCount() == 0)
        return;
    TElement *line = near->Get(0);
    near->RemoveElement(line);
    if (!line)
        return;
    TakeLine(line, true);
    if (!FreeToDelete() || !FreeToChangeGeometry())
        ExecuteDialog();
}

// ------------------------------------------------------------------ store

void TPolyLineEditorNoFrame::StoreObject()
{
    const WeakRef<TPolyLineEditorNoFrame> self(this);
    // Asked before anything is touched, so a refused line stays in the editor just as it is.
    if (RefuseStore())
        return;
    // The neighbours are settled while the element is still set, because finishNodeEnds tells the
    // edited line from the others by PolyElement.
    finishNodeEnds();
    TPolyElement *poly = PolyElement();
    TElement *stored = nullptr;
    // An element with fewer than two vertices is not stored, only forgotten below.
    if (poly && poly->GetCoordsCount() > 1) {
        RecalculateElement();
        stored = GElement() ? static_cast<TElement *>(GElement()) : poly;
        if (TEntity *level = m_actualLevel.get()) {
            AddToLayer(*level, stored);
        } else if (!NewObject()) {
            // A line whose layer is not found goes back to the container it
            // came from.
            for (const QString &home : PutBackHome(stored))
                PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral(": linie vrácena do ") + home);
        }
        // The tree is not rebuilt while the editor is active, so the line must be added here to be
        // found by the next click.
        if (TRectEntityQTree *tree = m_levelQT.get())
            tree->Add(stored);
        // A line taken and put back unchanged does not announce a changed model.
        if (Modified())
            PostToMainTool(tm_ModelChanged, m_actualProject.get());
    }
    // Erases the drawing, so it must come before the element is let go.
    XORDraw();
    if (stored) {
        if (m_topology && Modified()) {
            auto *around = new TGeometryElementCollection;
            if (auto *rect = dynamic_cast<TRectEntity *>(stored))
                around->SetByDoubleRect(TDoubleRect{rect->MinX(), rect->MinY(), rect->MaxX(), rect->MaxY()});
            // Clearing the editor's fields could end the line if nothing else holds it; the weak
            // reference tells whether it is still there.
            const WeakRef<TElement> keep(stored);
            SetPolyElement(nullptr);
            SetGElement(nullptr);
            if (keep)
                ClearTopology(m_actualLevel.get(), dynamic_cast<TRectEntity *>(keep.get()), around);
            PostMsgToOwners(tm_ReviewByElement, around, true);
        } else if (auto *rect = dynamic_cast<TRectEntity *>(stored)) {
            // Where the line lies now and where it lay before the edit (the
            // old border goes from the picture too), and the areas bordered
            // by it, whose fills and labels follow it.
            TDoubleRect box{rect->MinX(), rect->MinY(), rect->MaxX(), rect->MaxY()};
            // Widens the box to hold another: x from 0 to 10 joined with x from 5 to 20 gives 0 to
            // 20.
            auto grow = [&box](const TRectEntity &by) {
                box = {std::min(box.MinX, by.MinX()), std::min(box.MinY, by.MinY()), std::max(box.MaxX, by.MaxX()),
                       std::max(box.MaxY, by.MaxY())};
            };
            if (TPolyElement *before = PolyElementBackUp(); before && before->GetCoordsCount() > 0) {
                before->RecalculateRect();
                grow(*before);
            }
            if (poly)
                for (int i = 0; i < poly->GetOwnersCount(); ++i)
                    if (auto *area = dynamic_cast<TPolyLineAreaElement *>(poly->GetOwnerEntity(i)))
                        grow(*area);
            auto *around = new TGeometryElementCollection;
            around->SetByDoubleRect(box);
            PostMsgToOwners(tm_ReviewByElement, around, true);
        } else {
            PostMsgToOwners(tm_ReviewByElement, stored, false);
        }
    }
    ForgetElement();
    On_Activate();
    if (self)
        RunMessages(2);
}

// ------------------------------------------------------- a node's lines

void TPolyLineEditorNoFrame::DoStartDrag()
{
    TPolyLineEditor::DoStartDrag();
    // Only an end vertex pressed where it lay: a vertex just added at the
    // end (a press beside the line, snapped onto a node) takes no node.
    TPolyElement *poly = PolyElement();
    const int last = poly ? poly->GetCoordsCount() - 1 : -1;
    if (NewObject() || last < 1 || m_movedBetween || m_movedCrdIndex < 0 || m_actualCrdIndex != m_movedCrdIndex ||
        (m_actualCrdIndex != 0 && m_actualCrdIndex != last))
        return;
    // Drawn before and after the gathering: ends listed by an earlier drag are on the screen
    // already, and a single call with the longer list would erase them while drawing the new ones.
    drawNodeEnds();
    gatherNodeEnds(poly->GetCoord(m_actualCrdIndex));
    drawNodeEnds();
}

void TPolyLineEditorNoFrame::gatherNodeEnds(T2DCoordinate *leader)
{
    // Each leader gathers once in an edit. Dragging the same end again finds its ends listed,
    // still with the places they had before the first drag.
    if (!leader || std::any_of(m_nodeLeaders.begin(), m_nodeLeaders.end(),
                               [leader](const WeakRef<T2DCoordinate> &l) { return l.get() == leader; }))
        return;
    m_nodeLeaders.emplace_back(leader);
    const double x = leader->x(), y = leader->y();
    // The ends the node editor would join into this node.
    const auto add = [&](TRectEntity *element, TPolyLineElement *line) {
        // The areas of the neighbours count as well: their borders may open when the node moves,
        // so their closed state is noted before that.
        rememberClosedBorders(line);
        for (int i : {0, line->GetCoordsCount() - 1}) {
            T2DCoordinate *end = line->GetCoord(i);
            // Another line sharing the vertex object moves with it anyway;
            // it is listed too, so that its box and areas follow.
            if (!end || (end == leader && line == PolyElement()) || std::abs(end->x() - x) >= kNodeTolerance ||
                std::abs(end->y() - y) >= kNodeTolerance ||
                std::any_of(m_nodeEnds.begin(), m_nodeEnds.end(),
                            [end](const NodeEnd &known) { return known.vertex.get() == end; }))
                continue;
            // The place and the box from before the move are kept, the first for RestoreObject,
            // the second for repainting where the line used to lie.
            const TDoubleRect box{line->MinX(), line->MinY(), line->MaxX(), line->MaxY()};
            m_nodeEnds.push_back({leader, end, element, line, {end->x(), end->y()}, box});
        }
    };
    // A line closed in this node has its own other end here, which must follow too. It is listed
    // without an element, as finishNodeEnds passes over the edited line.
    if (auto *own = dynamic_cast<TPolyLineElement *>(PolyElement()))
        add(nullptr, own);
    linesAt(x, y, add);
}

// Visits the other polylines whose boxes touch the small square around the point, whether they lie
// in the tree themselves or as the geometry of an element. A box touching it does not mean an end
// lies there, so the visitors compare the ends themselves.
void TPolyLineEditorNoFrame::linesAt(double x, double y,
                                     const std::function<void(TRectEntity *, TPolyLineElement *)> &visit)
{
    TRectEntityQTree *tree = m_levelQT.get();
    if (!tree)
        return;
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, x - kNodeTolerance, y - kNodeTolerance,
                                                          x + kNodeTolerance, y + kNodeTolerance, 0);
         e; e = walker.GetNextElement()) {
        auto *line = dynamic_cast<TPolyLineElement *>(e);
        if (auto *object = dynamic_cast<TGeometryElement *>(e); object && !line)
            line = dynamic_cast<TPolyLineElement *>(object->Geometry());
        if (line && line != PolyElement() && line->GetCoordsCount() > 1)
            visit(dynamic_cast<TRectEntity *>(e), line);
    }
}

// ------------------------------------------------- borders of the areas

std::vector<TPolyLineAreaElement *> TPolyLineEditorNoFrame::mapAreasOf(const TPolyElement *line) const
{
    // A line whose own layer was not found is judged by the main layer.
    const TEntity *layer = m_actualLevel.get() ? m_actualLevel.get() : m_level.get();
    return MapAreasBorderedBy(line, layer);
}

void TPolyLineEditorNoFrame::rememberClosedBorders(TPolyElement *line)
{
    // Only rings closed now are noted, each once; one already open never blocks a store.
    for (TPolyLineAreaElement *ring : mapAreasOf(line))
        if (ring->BorderIsClosed(kNodeTolerance) &&
            std::none_of(m_closedBorders.begin(), m_closedBorders.end(),
                         [ring](const WeakRef<TPolyLineAreaElement> &known) { return known.get() == ring; }))
            m_closedBorders.emplace_back(ring);
}

// Counts the line ends meeting at an end of the edited line, without that end itself. If the line
// closes there and two others end there, the answer is 1 + 2 = 3; another line closed in the node
// counts twice.
int TPolyLineEditorNoFrame::otherEndsAt(int endIndex)
{
    TPolyElement *poly = PolyElement();
    const T2DCoordinate *at = poly ? poly->GetCoord(endIndex) : nullptr;
    if (!at)
        return 0;
    const double x = at->x(), y = at->y();
    const auto near = [x, y](const T2DCoordinate *v) {
        return v && std::abs(v->x() - x) < kNodeTolerance && std::abs(v->y() - y) < kNodeTolerance;
    };
    const int last = poly->GetCoordsCount() - 1;
    // The line's other end, when it closes there; every end of the others
    // (a vertex object they share with the line among them).
    int ends = near(poly->GetCoord(endIndex == 0 ? last : 0)) ? 1 : 0;
    // A line met again in the tree is not counted a second time.
    std::vector<const TPolyLineElement *> seen;
    linesAt(x, y, [&](TRectEntity *, TPolyLineElement *line) {
        if (std::find(seen.begin(), seen.end(), line) != seen.end())
            return;
        seen.push_back(line);
        for (int i : {0, line->GetCoordsCount() - 1})
            ends += near(line->GetCoord(i));
    });
    return ends;
}

bool TPolyLineEditorNoFrame::MayRemoveVertex(int index)
{
    TPolyElement *poly = PolyElement();
    const int last = poly ? poly->GetCoordsCount() - 1 : -1;
    // Inner vertices and the vertices of a new line hold no node together, so they go without
    // asking.
    if (NewObject() || last < 1 || (index != 0 && index != last))
        return true;
    const T2DCoordinate *end = poly->GetCoord(index);
    const T2DCoordinate *next = poly->GetCoord(index == 0 ? 1 : last - 1);
    // A vertex doubling the end: the line still ends where it did.
    if (!end || !next ||
        (std::abs(end->x() - next->x()) < kNodeTolerance && std::abs(end->y() - next->y()) < kNodeTolerance))
        return true;
    // A closed border of an area walks the line from node to node: its end
    // leaving the node opens the border.
    for (TPolyLineAreaElement *ring : mapAreasOf(poly))
        if (ring->BorderIsClosed(kNodeTolerance)) {
            port::showMessage(QStringLiteral("Koncový bod nelze smazat: linie je hranicí ploch a její koncový bod je "
                                             "uzlem, ve kterém na ni navazují další hranice. Hranice mezi plochami by "
                                             "zůstala otevřená. Konec linie lze přesunout tažením, uzel se posune s ním."));
            return false;
        }
    // No closed border hangs on this end, so leaving the node is allowed, but when other lines end
    // there the user has to agree; only Yes removes the vertex.
    const int others = otherEndsAt(index);
    if (others == 0)
        return true;
    return port::host().ask(QStringLiteral("Koncový bod je uzlem, ve kterém končí další linie (počet: %1). Smazáním se "
                                           "linie od uzlu odpojí. Smazat koncový bod?")
                                .arg(others),
                            GetName(), int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes;
}

// Refuses only when a ring that was closed before the edit is open now. Rings that no longer exist
// are passed over, and so is an unmodified line.
bool TPolyLineEditorNoFrame::RefuseStore()
{
    // A line as it was taken is stored as it was.
    if (!Modified() || !PolyElement() ||
        std::none_of(m_closedBorders.begin(), m_closedBorders.end(), [](const WeakRef<TPolyLineAreaElement> &ring) {
            return ring && !ring->BorderIsClosed(kNodeTolerance);
        }))
        return false;
    port::showMessage(QStringLiteral("Linii nelze uložit: hranice mezi plochami by zůstala otevřená, protože konec linie "
                                     "už neleží v uzlu, ve kterém na ni navazuje další hranice. Konec linie vraťte do "
                                     "uzlu, nebo úpravu zrušte klávesou Esc a odpovědí Ne."));
    return true;
}

void TPolyLineEditorNoFrame::DraggedVertexMoved()
{
    TPolyElement *poly = PolyElement();
    T2DCoordinate *dragged = poly ? poly->GetCoord(m_actualCrdIndex) : nullptr;
    if (!dragged)
        return;
    // Both ends of the line may have been dragged in one edit, so the list can hold two nodes. The
    // leader picks out the ends of the one now moving; those of the other stay put.
    for (const NodeEnd &end : m_nodeEnds)
        if (T2DCoordinate *vertex = end.vertex.get(); vertex && end.leader.get() == dragged)
            vertex->setXY(dragged->x(), dragged->y());
}

bool TPolyLineEditorNoFrame::MaySnapTo(const TElement *line) const
{
    // The lines moving with the node are no targets: their ends lie under the dragged vertex and
    // would hold it where it is.
    return std::none_of(m_nodeEnds.begin(), m_nodeEnds.end(),
                        [line](const NodeEnd &end) { return end.line.get() == line; });
}

// Draws, for each gathered neighbour, the segment between the node and the vertex next to it. In
// XOR a second call with the same places erases the first, so each change of m_nodeEnds or its
// vertices has to lie between two calls.
void TPolyLineEditorNoFrame::drawNodeEnds()
{
    TDevice *device = Device();
    if (m_nodeEnds.empty() || !device)
        return;
    BeginXor(1);
    for (const NodeEnd &end : m_nodeEnds) {
        TPolyLineElement *line = end.line.get();
        T2DCoordinate *vertex = end.vertex.get();
        // The edited line is left to the base drawing. A vertex no longer in its line gives -1 and
        // is skipped.
        const int at = line && vertex && line != PolyElement() ? line->IndexOf(vertex) : -1;
        if (at < 0)
            continue;
        // The only neighbour of an end: index 1 for the first vertex, the one before for the last,
        // such as 3 for index 4.
        const int next = at == 0 ? 1 : at - 1;
        device->MoveTo(vertex->x(), vertex->y());
        device->LineTo(line->GetX(next), line->GetY(next));
    }
    EndXor();
}

void TPolyLineEditorNoFrame::XORDraw()
{
    TPolyLineEditor::XORDraw();
    // Drawn along with the base, so a caller that erases and redraws the line covers the
    // neighbours too.
    drawNodeEnds();
}

void TPolyLineEditorNoFrame::RestoreObject()
{
    // The neighbours return to the places noted when they were gathered. The list is kept, so a
    // later drag of the same end still moves them.
    for (const NodeEnd &end : m_nodeEnds)
        if (T2DCoordinate *vertex = end.vertex.get())
            vertex->setXY(end.was.X, end.was.Y);
    TPolyLineEditor::RestoreObject();
}

// Ends the common move of a node: erases the neighbours' segments, brings the boxes, the tree and
// the areas up to the new vertices, and asks the owners to repaint. Without gathered ends it only
// forgets the leaders.
void TPolyLineEditorNoFrame::finishNodeEnds()
{
    m_nodeLeaders.clear();
    if (m_nodeEnds.empty())
        return;
    drawNodeEnds();
    TDoubleRect box{1e300, 1e300, -1e300, -1e300};
    const auto grow = [&box](const TDoubleRect &r) {
        box = {std::min(box.MinX, r.MinX), std::min(box.MinY, r.MinY), std::max(box.MaxX, r.MaxX),
               std::max(box.MaxY, r.MaxY)};
    };
    const auto boxOf = [](const TRectEntity &r) { return TDoubleRect{r.MinX(), r.MinY(), r.MaxX(), r.MaxY()}; };
    std::vector<TPolyLineElement *> lines;
    // A line with both ends in the node is listed twice but handled once. Its old and new boxes
    // both go into the repainted region, so the former picture disappears too.
    for (const NodeEnd &end : m_nodeEnds) {
        TPolyLineElement *line = end.line.get();
        if (!line || line == PolyElement() || std::find(lines.begin(), lines.end(), line) != lines.end())
            continue;
        lines.push_back(line);
        grow(end.box);
        line->RecalculateRect();
        line->CalculateLabelProps();
        grow(boxOf(*line));
        TRectEntity *element = end.element.get();
        if (!element)
            continue;
        // Found again at its new box, and its layers' boxes hold it.
        if (TRectEntityQTree *tree = m_levelQT.get()) {
            RemoveFromQTree(element, tree);
            tree->Extend(element);
        }
        // The rectangles of the containing layers are only widened here. Quadtrees were handled
        // above, and areas get their turn in UpdateAreasOfLines.
        for (int i = 0; i < element->GetOwnersCount(); ++i)
            if (auto *layer = dynamic_cast<TRectEntity *>(element->GetOwnerEntity(i));
                layer && !layer->Is<TQTree>() && !layer->Is<TAreaElement>())
                layer->GetRect()->UpdateByRectangle(element->GetRect());
    }
    // Emptied before any further XORDraw, which would otherwise draw the erased segments again.
    m_nodeEnds.clear();
    if (lines.empty())
        return;
    // The areas around the node, those beside the edited line's end among
    // them, follow the lines.
    UpdateAreasOfLines(lines);
    // Only after the update do the areas have their new boxes, so they join the region here.
    for (TPolyLineElement *line : lines)
        for (int i = 0; i < line->GetOwnersCount(); ++i)
            if (auto *area = dynamic_cast<TAreaElement *>(line->GetOwnerEntity(i)))
                grow(boxOf(*area));
    auto *around = new TGeometryElementCollection;
    around->SetByDoubleRect(box);
    PostMsgToOwners(tm_ReviewByElement, around, true);
}

bool TPolyLineEditorNoFrame::refuseDelete()
{
    if (NewObject())
        return false;
    // Any area bordered by the line forbids the deletion, closed or not. A new line borders
    // nothing yet and has passed above.
    const std::vector<TPolyLineAreaElement *> areas = mapAreasOf(PolyElement());
    if (areas.empty())
        return false;
    port::showMessage(QStringLiteral("Linii nelze smazat: linie je hranicí ploch (počet: %1), které jsou z ní "
                                     "vytvořené. Bez ní by plochy zůstaly otevřené a linie by se přestala kreslit. "
                                     "Chcete-li hranici odstranit, slučte plochy po obou stranách: v Plochování je "
                                     "zrušte (Zrušit plochu), linii smažte a sloučenou plochu vytvořte znovu.")
                          .arg(areas.size()));
    return true;
}

void TPolyLineEditorNoFrame::DeleteObject()
{
    // The line stays in the editor, editing going on.
    if (refuseDelete())
        return;
    // The neighbours stay where the drag left them, so their boxes and areas are settled while the
    // edited line is still known.
    finishNodeEnds();
    TPolyLineEditor::DeleteObject();
}

// Collects in r the layer's elements around its rectangle, runs TClearLines on them and removes
// those left without geometry. It relies on r having the stored line's rectangle on entry.
void TPolyLineEditorNoFrame::ClearTopology(TEntity *level, TRectEntity *rel, TRectEntity *r)
{
    TRectEntityQTree *tree = m_levelQT.get();
    if (!tree || !r)
        return;
    TQTreeWalker walker;
    // The box is taken once, one unit wider on each side: 10 to 20 becomes 9 to 21. Adding
    // elements widens r, but not the region searched.
    const TDoubleRect box{r->MinX() - 1, r->MinY() - 1, r->MaxX() + 1, r->MaxY() + 1};
    // Gathered first and added after the walk, so the owners do not change while the tree is being
    // read.
    std::vector<TElement *> found;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, box.MinX, box.MinY, box.MaxX, box.MaxY, 0); e;
         e = walker.GetNextElement())
        if (level && e->IsMyOwner(level) && r->IndexOf(e) < 0 &&
            std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
    for (TElement *e : found)
        r->AddAndUpdateRect(e);
    // With more than 100 elements only those are kept whose box, widened by 1, passes the region
    // test of the stored line.
    if (r->GetCount() > 100 && rel) {
        std::vector<TElement *> crossed;
        for (TElement *e : r->Children())
            if (auto *rect = dynamic_cast<TRectEntity *>(e);
                rect && rel->IsOverRegionEx(rect->MinX() - 1, rect->MinY() - 1, rect->MaxX() + 1, rect->MaxY() + 1))
                crossed.push_back(e);
        while (r->GetCount() > 0)
            r->RemoveElementIndex(r->GetCount() - 1);
        // The rectangle starts anew, so it ends up covering the kept elements instead of all that
        // were gathered.
        r->ResetAndUpdate();
        for (TElement *e : crossed)
            r->AddAndUpdateRect(e);
    }
    TClearLines clear;
    clear.SetNoProgress(true);
    clear.SetInput(r);
    clear.DoIt();
    // Walks a copy, because removing the owners changes r's own list. An emptied element is
    // deleted only when nothing holds it any more.
    for (TElement *e : std::vector<TElement *>(r->Children()))
        if (auto *g = dynamic_cast<TGeometryElement *>(e); g && g->NoGeometry()) {
            RemoveElementOwners(g);
            if (g->NoOwners())
                delete g;
        }
}

} // namespace pluvo
