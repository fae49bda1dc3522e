/*
 * Turns left clicks in the map into area elements. While the pointer moves, quadtree searches find
 * an existing target area or, failing that, a frame under it; releasing the button then works on
 * what was found. In a frame, the lines around it are formed into faces and the face under the
 * pointer becomes a new area, which further clicks can enlarge while shift is held. The area then
 * goes to the dialog, whose result stores it, deletes it or builds loop-symbol lines along its
 * border. The editor status steers this: gesSelect lets the hover search run, gesEdit freezes its
 * findings until the action ends. Elements added to a level must also be put into that level's
 * tree, because later searches and line gathering read the trees and not the levels.
 */
#include "gis/forest-editing/editors/t_EditorSRFPloch.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/display/e_Page.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/layertools/t_JoinLayerLines.h"
#include "platform/geometry/overlay/t_GeometryTool.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <unordered_set>

namespace pluvo {

PLUVO_DEFINE_CLASS(TEditorSRFPloch, TGraphicEditor, "t_EditorSRFPloch")

namespace {

// How far around the frame the loop-symbol, area and construction lines
// are gathered (model metres).
constexpr double srfNearFrame = 5.0;
// The snap distance of the border cleaning and the hit tolerance of a
// border piece on a reference line.
constexpr double srfOnLine = 0.01;
// A border piece shorter than this makes no loop-symbol line.
constexpr double srfShortestSlu = 0.001;

// The distinct elements of the tree whose boxes overlap the rectangle.
std::vector<TElement *> srfElementsOver(TRectEntityQTree *tree, const TDoubleRect &r)
{
    std::vector<TElement *> out;
    // A level that was not found has no tree; it simply contributes no elements.
    if (!tree)
        return out;
    // An element the walker returns more than once is kept at its first appearance, so its lines
    // are not extracted twice.
    std::unordered_set<TElement *> seen;
    TQTreeWalker walker;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, r.MinX, r.MinY, r.MaxX, r.MaxY, 0); e;
         e = walker.GetNextElement())
        if (seen.insert(e).second)
            out.push_back(e);
    return out;
}

// Adds the lines of one element to a line set that the caller owns. With copy the set gets
// duplicates that may be cut freely; without it the original lines are shared with their present
// owners.
void srfExtract(TElement *from, TEntity *lines, bool copy)
{
    TLineExtractor extractor;
    extractor.SetNoProgress(true);
    extractor.SetCopyLines(copy);
    extractor.SetInput(from);
    extractor.SetOutput(lines);
    extractor.DoIt();
    // The set is detached before the extractor goes out of scope, since it outlives the tool.
    extractor.SetOutput(nullptr);
}

// The border lines of the area and of its holes.
std::vector<TPolyLineElement *> srfBorderLines(TAreaElement *area)
{
    // The result is a separate list, so callers may change the owners of the lines while walking
    // it.
    std::vector<TPolyLineElement *> out;
    auto take = [&out](const TAreaElement *a) {
        for (TElement *e : a->Children())
            if (auto *line = dynamic_cast<TPolyLineElement *>(e))
                out.push_back(line);
    };
    take(area);
    area->ForEachHole([&](TAreaElement *hole) { take(hole); });
    return out;
}

// An area other than `area` and its holes holds the line.
bool srfUsedElsewhere(const TPolyLineElement *line, const TAreaElement *area)
{
    // A line of a hole is owned by the hole and not by the outer area, so holes are recognised
    // through HoleOwnerArea and do not count as foreign users.
    for (int i = 0; i < line->GetOwnersCount(); ++i)
        if (auto *owner = dynamic_cast<TAreaElement *>(line->GetOwnerEntity(i));
            owner && owner != area && owner->HoleOwnerArea() != area)
            return true;
    return false;
}

// Widens the box by grow on all four sides: 0..10 with grow 5 becomes -5..15.
TDoubleRect srfBoxOf(const TRectEntity *r, double grow = 0)
{
    return TDoubleRect{r->MinX() - grow, r->MinY() - grow, r->MaxX() + grow, r->MaxY() + grow};
}

} // namespace

// The level names go through their setters, so setting one by name also looks up its level.
void TEditorSRFPloch::declareProperties(PropertyTable<TEditorSRFPloch> &t)
{
    t.add("FrameLevelName", &Self::FrameLevelName, &Self::SetFrameLevelName);
    t.add("TargetLevelName", &Self::TargetLevelName, &Self::SetTargetLevelName);
    t.add("ConstructLevelName", &Self::ConstructLevelName, &Self::SetConstructLevelName);
    t.add("SluLevelName", &Self::SluLevelName, &Self::SetSluLevelName);
    t.add("DefSluGroup", &Self::DefSluGroup, &Self::SetDefSluGroup);
    t.add("DefSluColor", &Self::DefSluColor, &Self::SetDefSluColor);
    t.add("DefSluSymbol", &Self::DefSluSymbol, &Self::SetDefSluSymbol);
    t.add("DefSluSymbolExtra", &Self::DefSluSymbolExtra, &Self::SetDefSluSymbolExtra);
}

void TEditorSRFPloch::SetFrameLevelName(const QString &name)
{
    // The name is kept even when no level is found, so that On_Activate can repeat the lookup.
    m_frameLevelName = name;
    m_frameLevel = FindLevel(name);
}

void TEditorSRFPloch::SetTargetLevelName(const QString &name)
{
    m_targetLevelName = name;
    m_targetLevel = FindLevel(name);
}

void TEditorSRFPloch::SetConstructLevelName(const QString &name)
{
    m_constructLevelName = name;
    m_constructLevel = FindLevel(name);
}

void TEditorSRFPloch::SetSluLevelName(const QString &name)
{
    m_sluLevelName = name;
    m_sluLevel = FindLevel(name);
}

void TEditorSRFPloch::RegisterCursors()
{
    // The order must match the indexes findUnder sets: 0 over an existing area, 1 over a frame, 2
    // over neither.
    NewCursorname(QStringLiteral("SELECTAREA"));
    NewCursorname(QStringLiteral("SELECTAREANEW"));
    NewCursorname(QStringLiteral("NOSELECT"));
}

void TEditorSRFPloch::On_Activate()
{
    // In gesPrepare both findUnder and On_tm_MouseUp return early, so pointer events have no
    // effect until the trees are built.
    SetEditorStatus(gesPrepare);
    TGraphicEditor::On_Activate();
    // Setting each name to itself looks the level up again. This has to come before prepareTrees,
    // which builds from the level pointers.
    SetFrameLevelName(m_frameLevelName);
    SetTargetLevelName(m_targetLevelName);
    SetConstructLevelName(m_constructLevelName);
    SetSluLevelName(m_sluLevelName);
    prepareTrees();
    SetEditorStatus(gesSelect);
}

TRectEntityQTree *TEditorSRFPloch::treeOf(TEntity *level, const QString &name)
{
    if (!level)
        return nullptr;
    return BuildLevelQTree(level, name);
}

void TEditorSRFPloch::prepareTrees()
{
    // The old trees go first, so that a missing frame or target level leaves no outdated tree to
    // search. The construction and loop-symbol levels are optional; their trees just stay null.
    m_frameQT.replace(*this, nullptr);
    m_targetQT.replace(*this, nullptr);
    m_constructQT.replace(*this, nullptr);
    m_sluQT.replace(*this, nullptr);
    if (!FrameLevel() || !TargetLevel())
        return;
    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 4);
    m_frameQT.replace(*this, treeOf(FrameLevel(), QStringLiteral("Frame QT")));
    m_targetQT.replace(*this, treeOf(TargetLevel(), QStringLiteral("Target QT")));
    m_constructQT.replace(*this, treeOf(ConstructLevel(), QStringLiteral("Construct QT")));
    m_sluQT.replace(*this, treeOf(SluLevel(), QStringLiteral("SLU QT")));
    EndProgress();
}

TElement *TEditorSRFPloch::findIn(TRectEntityQTree *tree, double x, double y, bool frameFinder)
{
    if (!tree)
        return nullptr;
    TFindRectEntityInQTreeByXY *finder = frameFinder ? m_frameFinder.get() : QTFinder();
    // Frame searches have a finder of their own, so they do not overwrite the result held by
    // QTFinder from a target search.
    if (!finder) {
        auto *made = new TFindRectEntityInQTreeByXY;
        made->SetNoProgress(true);
        m_frameFinder.replace(*this, made);
        finder = made;
    }
    finder->SetInput(tree);
    finder->SetX(x);
    finder->SetY(y);
    finder->SetTolerance(0);
    finder->DoIt();
    TElement *found = finder->Output();
    // The result is read before the input is cleared. Clearing it keeps the finder from referring
    // to a tree that prepareTrees may replace.
    finder->SetInput(nullptr);
    return found;
}

TAreaElement *TEditorSRFPloch::partAt(TGeometryElement *object, double x, double y)
{
    // For a multi-area the first part containing the point is returned. A null object, another
    // kind of geometry or a point outside gives null.
    TGeometry *geometry = object ? object->Geometry() : nullptr;
    if (auto *multi = dynamic_cast<TMultiAreaElement *>(geometry)) {
        for (TElement *e : multi->Children())
            if (auto *part = dynamic_cast<TAreaElement *>(e); part && part->XYIsInside(x, y))
                return part;
        return nullptr;
    }
    auto *area = dynamic_cast<TAreaElement *>(geometry);
    return area && area->XYIsInside(x, y) ? area : nullptr;
}

void TEditorSRFPloch::On_tm_MouseMove(TPluvoMouseEvent *event, bool &)
{
    findUnder(event);
}

void TEditorSRFPloch::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // Pressed where the pointer already was (a second click without a
    // move): what lies there now is taken, not what the last move found
    // before the first click made its area.
    if (event->Button() == mbLeft)
        findUnder(event);
}

void TEditorSRFPloch::findUnder(TPluvoMouseEvent *event)
{
    // The status is tested before the point is converted, so in gesEdit m_x and m_y keep the
    // position of the first click.
    if (EditorStatus() != gesSelect || !ModelPointOf(event->X(), event->Y(), m_x, m_y))
        return;
    // Both flags are cleared first and an existing area wins over the frame beneath it, so at most
    // one of them is set afterwards. m_bigFrame may still hold an earlier frame; m_frameFound
    // tells whether it counts.
    m_targetFound = false;
    m_frameFound = false;
    SetCursorIndex(2);
    if (findIn(TargetQT(), m_x, m_y, false)) {
        SetCursorIndex(0);
        m_targetFound = true;
        return;
    }
    if (auto *frame = dynamic_cast<TGeometryElement *>(findIn(FrameQT(), m_x, m_y, true))) {
        m_bigFrame = frame;
        m_frameFound = true;
        SetCursorIndex(1);
    }
}

void TEditorSRFPloch::gatherLines(TEntity *lines, bool all)
{
    TAreaElement *frame = Frame();
    if (!frame)
        return;
    // Frame and loop-symbol lines are copied, so forming faces does not touch the originals.
    // Target and construction lines are taken as they are: a new face then shares its border lines
    // with its neighbours, which releaseFaceLines and srfUsedElsewhere depend on.
    srfExtract(frame, lines, true);
    const TDoubleRect near = srfBoxOf(frame, srfNearFrame);
    for (TElement *e : srfElementsOver(SluQT(), near))
        srfExtract(e, lines, true);
    // buildSluLines passes false, because area borders and construction lines must not count there
    // as borders already covered.
    if (all) {
        for (TElement *e : srfElementsOver(TargetQT(), near))
            srfExtract(e, lines, false);
        for (TElement *e : srfElementsOver(ConstructQT(), near))
            srfExtract(e, lines, false);
    }
    // The boxes of the lines are renewed before that of the set, which is made up from them.
    for (TElement *e : lines->Children())
        if (auto *line = dynamic_cast<TPolyElement *>(e))
            line->RecalculateRect();
    if (auto *rect = dynamic_cast<TRectEntity *>(lines))
        rect->ResetAndUpdate();
}

void TEditorSRFPloch::makeFace()
{
    auto *lines = new TPolyLineString;
    lines->SetName(QStringLiteral("Founded lines"));
    m_lines.replace(*this, lines);
    gatherLines(lines, true);
    if (lines->GetCount() == 0) {
        PostTextMsg(tm_AddToProtocol, GetName() + QStringLiteral(": No lines for Area Found! "));
        return;
    }
    TCreateAreasFromLinesTool former;
    former.SetNoProgress(true);
    former.SetInput(lines);
    former.DoIt();
    auto *areas = dynamic_cast<TEntity *>(former.Output());
    if (!areas)
        return;
    // The whole set of faces is kept, since joinFaceAt picks the neighbours to add from it.
    m_areas.replace(*this, areas);
    // The first face containing the stored point is taken. If there is none, Area() is not set
    // here and the click ends without a dialog.
    for (TElement *e : areas->Children())
        if (auto *face = dynamic_cast<TAreaElement *>(e); face && !face->IsHole() && face->XYIsInside(m_x, m_y)) {
            setArea(face);
            SetOutput(face);
            return;
        }
}

void TEditorSRFPloch::joinFaceAt(double x, double y)
{
    TAreaElement *frame = Frame();
    TEntity *areas = Areas();
    TAreaElement *area = Area();
    if (!frame || !areas || !area || !frame->XYIsInside(x, y))
        return;
    // Ground already covered by an existing target area must not be joined to the new one.
    if (findIn(TargetQT(), x, y, false)) {
        QTFinder()->SetOutput(nullptr);
        return;
    }
    TAreaElement *other = nullptr;
    for (TElement *e : areas->Children())
        if (auto *face = dynamic_cast<TAreaElement *>(e);
            face && face != area && !face->IsHole() && face->XYIsInside(x, y)) {
            other = face;
            break;
        }
    if (!other)
        return;
    TGeometryUnion union_;
    union_.SetNoProgress(true);
    union_.SetGeometry1(area);
    union_.SetGeometry2(other);
    union_.DoIt();
    // A union that does not yield a single TAreaElement leaves the current area unchanged.
    auto *joined = dynamic_cast<TAreaElement *>(union_.Output());
    if (!joined)
        return;
    // The joined face is added and made current before its two sources are freed, so neither
    // Area() nor Output refers to a freed face. It can itself be joined again: A with B gives C,
    // then C with D.
    areas->AddElement(joined);
    setArea(joined);
    SetOutput(joined);
    areas->FreeElement(area);
    areas->FreeElement(other);
}

void TEditorSRFPloch::releaseFaceLines()
{
    // Takes the border lines out of plain containers, such as the gathered set and the
    // construction level, and leaves them with areas and geometry elements. Lines used for a
    // stored area thus stop being construction lines; returnLines is the reverse. Owners are
    // walked backwards because RemoveElement shortens their list.
    if (TAreaElement *face = Area())
        for (TPolyLineElement *line : srfBorderLines(face))
            for (int i = line->GetOwnersCount() - 1; i >= 0; --i)
                if (auto *owner = dynamic_cast<TEntity *>(line->GetOwnerEntity(i));
                    owner && !owner->Is<TAreaElement>() && !owner->Is<TGeometryElement>())
                    owner->RemoveElement(line);
    m_lines.replace(*this, nullptr);
}

void TEditorSRFPloch::returnLines(TAreaElement *area)
{
    TEntity *construct = ConstructLevel();
    if (!area || !construct)
        return;
    // Must run while the area still exists, as it reads the border from it. A line that also
    // bounds another area stays there, and one already in the construction level is not added
    // twice.
    for (TPolyLineElement *line : srfBorderLines(area)) {
        if (srfUsedElsewhere(line, area) || line->IsMyOwner(construct))
            continue;
        if (auto *rect = dynamic_cast<TRectEntity *>(construct))
            rect->AddAndUpdateRect(line);
        else
            construct->AddElement(line);
        if (TRectEntityQTree *tree = ConstructQT())
            tree->Extend(line);
    }
    if (auto *rect = dynamic_cast<TRectEntity *>(construct))
        rect->ResetAndUpdate();
}

void TEditorSRFPloch::buildSluLines(TAreaElement *face)
{
    TEntity *slu = SluLevel();
    if (!face || !slu)
        return;
    // Both line sets are temporary children of the editor and are freed at the end. The border is
    // a copy, so cutting it does not alter the area.
    auto *border = new TPolyLineString;
    AddElement(border);
    srfExtract(face, border, true);
    auto *reference = new TPolyLineString;
    reference->SetName(QStringLiteral("FL"));
    AddElement(reference);
    gatherLines(reference, false);
    {
        // The border is fitted to the reference lines first, because the test below judges a whole
        // piece by its midpoint.
        TClearLines clean;
        clean.SetNoProgress(true);
        clean.SetFixedLines(reference);
        clean.SetSnapDistance(srfOnLine);
        clean.SetInput(border);
        clean.DoIt();
    }
    // A piece lying on the frame's border or on a loop-symbol line already
    // there is no new border.
    for (int i = border->GetCount() - 1; i >= 0; --i) {
        auto *line = dynamic_cast<TPolyLineElement *>(border->Get(i));
        if (!line)
            continue;
        double x = 0, y = 0, angle = 0;
        line->GivePointPropsForLength(line->Length() / 2, x, y, angle);
        for (TElement *e : reference->Children())
            if (auto *ref = dynamic_cast<TRectEntity *>(e); ref && ref->IsHitByXY(x, y, srfOnLine)) {
                border->FreeElement(line);
                break;
            }
    }
    {
        // Joining comes after the covered pieces are gone, so that what remains of the border is
        // not stored as needlessly many short elements.
        TJoinSimpleLines join;
        join.SetNoProgress(true);
        join.SetInput(border);
        join.DoIt();
    }
    // The loop runs over a copy of the child list, since RemoveElement changes the original.
    // Skipped lines stay in the border and are freed with it.
    for (TElement *e : std::vector<TElement *>(border->Children())) {
        auto *line = dynamic_cast<TPolyLineElement *>(e);
        if (!line || line->GetCoordsCount() < 2 || line->Length() < srfShortestSlu)
            continue;
        auto *made = new TTopolLineElement;
        // The line leaves the border before it becomes the geometry of the new element; otherwise
        // it would still be there when the border is freed.
        border->RemoveElement(line);
        made->SetGeometry(line);
        // The defaults are narrowed to 16 bits, so they must lie within -32768..32767 to keep
        // their value.
        made->SetDruh(qint16(m_defSluGroup));
        made->SetBarva(qint16(m_defSluColor));
        made->SetZnacka(qint16(m_defSluSymbol));
        made->SetSymbol(qint16(m_defSluSymbolExtra));
        if (auto *rect = dynamic_cast<TRectEntity *>(slu))
            rect->AddAndUpdateRect(made);
        else
            slu->AddElement(made);
        // With the new line in the tree, a second run on the same area meets it as a reference
        // line and does not create it again.
        if (TRectEntityQTree *tree = SluQT())
            tree->Extend(made);
    }
    FreeElement(reference);
    FreeElement(border);
}

// Drawing the same area twice restores the picture, so calls must come in pairs with Area()
// unchanged between them. Whoever alters the area erases the old hatch first.
void TEditorSRFPloch::XORDraw()
{
    TAreaElement *area = Area();
    TDevice *device = Device();
    if (!area || !device)
        return;
    // Colour 0 counts as not set and becomes grey.
    if (Color() == 0)
        SetColor(EditorRGB(170, 170, 170));
    // An area made of polylines is drawn through a plain area built for this call, which is
    // deleted below; copy stays null for other areas.
    TAreaElement *copy = nullptr;
    if (auto *lineArea = dynamic_cast<TPolyLineAreaElement *>(area))
        copy = lineArea->CreateAreaElement();
    BeginXor(3, Qt::SolidLine, QBrush(EditorColor(Color()), Qt::BDiagPattern));
    device->PolyPolygon(copy ? copy : area);
    EndXor();
    delete copy;
    PostMsgToOwners(tm_RePaint, nullptr, false);
    RunMessages();
}

bool TEditorSRFPloch::announce(TElement *extent, bool killExtent)
{
    // Running the messages may destroy the editor; the result is false if it did. killExtent is
    // true for boxes made just for the message and false for an element that stays in use.
    const WeakRef<TEditorSRFPloch> self(this);
    PostMsgToOwners(tm_ReviewByElement, extent, killExtent);
    PostToMainTool(tm_ModelChanged);
    RunMessages();
    return bool(self);
}

void TEditorSRFPloch::endAction()
{
    // Drops the faces that were not used and the references to the current area. Frame and
    // BigFrame keep their values and are set again by the next click.
    m_areas.replace(*this, nullptr);
    SetInput(nullptr);
    SetOutput(nullptr);
    setGArea(nullptr);
    setArea(nullptr);
    m_lines.replace(*this, nullptr);
}

void TEditorSRFPloch::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    // In gesEdit the flags are still those of the first click, as findUnder leaves them alone
    // outside gesSelect.
    if (event->Button() != mbLeft || (!m_targetFound && !m_frameFound) ||
        (EditorStatus() != gesSelect && EditorStatus() != gesEdit))
        return;
    handled = true;
    const WeakRef<TEditorSRFPloch> self(this);
    const bool shift = (event->Shift() & ssShift) != 0;
    if (EditorStatus() == gesEdit) {
        double x = 0, y = 0;
        ModelPointOf(event->X(), event->Y(), x, y);
        // Erases the hatch of the area as it was before the join. With shift the enlarged area is
        // drawn again and the action stays open; without it runDialog draws it. Shift-click A,
        // shift-click B, then click C: the union of the three goes to the dialog.
        XORDraw();
        joinFaceAt(x, y);
        if (shift) {
            XORDraw();
            return;
        }
    } else if (m_targetFound) {
        // The search is repeated because the hover flag does not keep the element; if nothing is
        // there now, the click is dropped.
        auto *found = dynamic_cast<TGeometryElement *>(findIn(TargetQT(), m_x, m_y, false));
        if (!found) {
            m_targetFound = false;
            return;
        }
        setGArea(found);
        setArea(dynamic_cast<TAreaElement *>(found->Geometry()));
        SetInput(found);
        SetOutput(found);
        // The frame is looked up at the reference point of the object when it has one, so the
        // answer does not depend on where in the area the click fell.
        double rx = m_x, ry = m_y;
        if (const T2DCoordinate *ref = found->GetRefCoordinate()) {
            rx = ref->x();
            ry = ref->y();
        }
        auto *frame = dynamic_cast<TGeometryElement *>(findIn(FrameQT(), rx, ry, true));
        m_bigFrame = frame;
        m_frame = partAt(frame, rx, ry);
    } else {
        m_frame = partAt(BigFrame(), m_x, m_y);
        makeFace();
        if (Area() && shift) {
            SetEditorStatus(gesEdit);
            XORDraw();
            return;
        }
    }
    // Set before the dialog runs, so that pointer moves meanwhile cannot replace the point and the
    // frame.
    SetEditorStatus(gesEdit);
    if (Area() && Dialog())
        runDialog(event);
    // The editor may have been destroyed while the dialog ran; its members must not be touched
    // then.
    if (!self)
        return;
    endAction();
    SetEditorStatus(gesSelect);
}

void TEditorSRFPloch::runDialog(TPluvoMouseEvent *event)
{
    (void)event;
    const WeakRef<TEditorSRFPloch> self(this);
    TPluvoDialog *dialog = Dialog();
    // Must be read before the result is applied, since storing a new area sets GArea().
    const bool isNew = GArea() == nullptr;
    XORDraw();
    editordialog::SetCaption(dialog, isNew ? QStringLiteral("Nová plocha") : QStringLiteral("Stará plocha"));
    dialog->SetInput(isNew ? static_cast<TElement *>(Area()) : GArea());
    dialog->SetOutput(isNew ? nullptr : GArea());
    editordialog::SetElement(dialog, QStringLiteral("BigFrame"), BigFrame());
    editordialog::SetElement(dialog, QStringLiteral("Frame"), Frame());
    editordialog::PlaceAtCursor(dialog);
    editordialog::Run(dialog);
    if (!self)
        return;
    // The hatch is erased while Area() is still the one that was drawn; applying the result may
    // free it.
    XORDraw();
    applyDialogResult(dialog, isNew);
    // The dialog lets go of the area, so that a deleted one is freed.
    if (self && Dialog() == dialog) {
        dialog->SetInput(nullptr);
        dialog->SetOutput(nullptr);
    }
}

void TEditorSRFPloch::applyDialogResult(TPluvoDialog *dialog, bool isNew)
{
    const WeakRef<TEditorSRFPloch> self(this);
    // A result outside the three branches, or a delete for a new area, changes no level; endAction
    // then drops the face.
    const int result = editordialog::Result(dialog);
    if (result == editordialog::drStore) {
        if (isNew) {
            auto *made = dynamic_cast<TGeometryElement *>(dialog->Output());
            if (!made)
                return;
            // Has to run while Area() is still the formed face, before the new element enters the
            // target level.
            releaseFaceLines();
            setGArea(made);
            // The dialog may have stored the element in the target level itself, hence the owner
            // test. The tree is extended in either case, so the next hover finds the area.
            if (TEntity *target = TargetLevel(); target && !made->IsMyOwner(target)) {
                if (auto *rect = dynamic_cast<TRectEntity *>(target))
                    rect->AddAndUpdateRect(made);
                else
                    target->AddElement(made);
            }
            if (TRectEntityQTree *tree = TargetQT())
                tree->Extend(made);
        }
        announce(GArea(), false);
    } else if (result == editordialog::drDeleteLine && !isNew) {
        TGeometryElement *object = GArea();
        if (editordialog::Bool(dialog, QStringLiteral("ReturnLines")))
            returnLines(Area());
        // The box is taken from the object before it is freed, because the redraw message still
        // needs the place.
        auto *extent = new TGeometryElementCollection;
        extent->SetByDoubleRect(srfBoxOf(object));
        // The editor lets go of the object and its area first, so that no member refers to them
        // once they are freed.
        SetInput(nullptr);
        SetOutput(nullptr);
        setArea(nullptr);
        setGArea(nullptr);
        // Out of the tree and every other holder but one, which frees it.
        for (int i = object->GetOwnersCount() - 1; i > 0; --i)
            if (auto *owner = dynamic_cast<TEntity *>(object->GetOwnerEntity(i)))
                owner->RemoveElement(object);
        // With three owners, indexes 2 and 1 were removed above and owner 0 frees the object; an
        // object without owners is deleted directly.
        if (auto *last = object->GetOwnersCount() > 0 ? dynamic_cast<TEntity *>(object->GetOwnerEntity(0)) : nullptr)
            last->FreeElement(object);
        else
            delete object;
        if (self)
            announce(extent, true);
    } else if (result == editordialog::drDeletePoint) {
        // Despite its name, this result deletes nothing here: it adds loop-symbol lines along the
        // border. A new area is not stored by it. Area() is set, as On_tm_MouseUp opens the dialog
        // just in that case.
        buildSluLines(Area());
        auto *extent = new TGeometryElementCollection;
        extent->SetByDoubleRect(srfBoxOf(Area()));
        announce(extent, true);
    }
}

} // namespace pluvo
