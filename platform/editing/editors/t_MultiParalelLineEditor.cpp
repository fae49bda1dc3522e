/*
 * Draws lines parallel to a polyline and stores them as TopoL lines. The mouse-up handler either
 * leaves a new axis to the base class or takes over a picked line and moves the editor to
 * gesSetup, where the mouse position chooses the side. OffsetLine derives the parallels from the
 * edited polyline, both for the preview and for storing, so the polyline must stay set until the
 * new lines are computed. The preview is erased by drawing it a second time, so distance, side and
 * arc step may change only between an erasing and a drawing XORDraw. StoreObject ends in
 * finishStore, which lets go of the element and activates the editor again.
 */
#include "platform/editing/editors/t_MultiParalelLineEditor.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/e_Device.h"
#include "platform/display/lines/Paralel.h"
#include "platform/editing/editors/EditorDialog.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/forms/e_InputEvents.h"
#include "platform/geometry/areas/t_ClearLines.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <algorithm>
#include <limits>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMultiParalelLineEditor, TPolyLineEditorNoFrame, "t_MultiParalelLineEditor")

void TMultiParalelLineEditor::declareProperties(PropertyTable<TMultiParalelLineEditor> &t)
{
    t.add("Level1Name", &Self::Level1Name, &Self::SetLevel1Name);
    t.add("Distance", &Self::Distance, &Self::SetDistance);
    t.add("CentralLineGroup", &Self::CentralLineGroup, &Self::SetCentralLineGroup);
    t.add("CentralLineColor", &Self::CentralLineColor, &Self::SetCentralLineColor);
    t.add("CentralLineSymbol", &Self::CentralLineSymbol, &Self::SetCentralLineSymbol);
    t.add("SatelitLineGroup", &Self::SatelitLineGroup, &Self::SetSatelitLineGroup);
    t.add("SatelitLineColor", &Self::SatelitLineColor, &Self::SetSatelitLineColor);
    t.add("SatelitLineSymbol", &Self::SatelitLineSymbol, &Self::SetSatelitLineSymbol);
    t.add("AtrPuv", &Self::AtrPuv, &Self::SetAtrPuv);
    t.add("SimpleParalel", &Self::SimpleParalel, &Self::SetSimpleParalel);
    t.add("UseArcStep", &Self::UseArcStep, &Self::SetUseArcStep);
    t.add("ArcStep", &Self::ArcStep, &Self::SetArcStep);
}

namespace {

// The dialog's results that take its values back.
bool mplTakesValues(int result)
{
    // With any other result, such as 0 or 2, the editor's fields stay as they were before the
    // dialog opened.
    return result == 1 || (result >= 3 && result <= 6);
}

QString mplNumberText(double v)
{
    return QString::number(v, 'g', 15);
}

} // namespace

void TMultiParalelLineEditor::SetLevel1Name(const QString &name)
{
    m_level1Name = name;
    // PrepareQTree looks the name up again, so a level that cannot be found yet at this moment is
    // still picked up later.
    m_level1 = FindLevel(name);
}

void TMultiParalelLineEditor::ClampArcStep()
{
    // The negated comparison also catches a NaN, for which "<= 0" would be false. A step of 0
    // becomes 5 with the arcs off, 150 becomes 99 with the flag unchanged, and 0.5 stays as it is.
    if (!(m_arcStep > 0)) {
        m_arcStep = 5;
        m_useArcStep = false;
    } else if (m_arcStep > 99) {
        m_arcStep = 99;
    }
}

std::vector<TDoubleCoord> TMultiParalelLineEditor::OffsetLine(double distance, bool right) const
{
    TPolyElement *poly = PolyElement();
    if (!poly)
        return {};
    std::vector<TDoubleCoord> vertices;
    vertices.reserve(size_t(poly->GetCoordsCount()));
    for (int i = 0; i < poly->GetCoordsCount(); ++i)
        if (const T2DCoordinate *c = poly->GetCoord(i))
            vertices.push_back({c->GetX(), c->GetY()});
    // With the arcs off the step is passed as 0 whatever m_arcStep holds, so the number survives
    // switching the arcs off and on. Callers must be ready for an empty or very short result.
    return OffsetPolyline(vertices.data(), int(vertices.size()), distance, right, m_useArcStep ? m_arcStep : 0);
}

void TMultiParalelLineEditor::RegisterCursors()
{
    TPolyLineEditorNoFrame::RegisterCursors();
}

void TMultiParalelLineEditor::On_Activate()
{
    TPolyLineEditorNoFrame::On_Activate();
}

void TMultiParalelLineEditor::PrepareQTree()
{
    // With neither a level nor a name for one, the second level is not prepared either.
    if (!Level() && LevelName().isEmpty())
        return;
    TPolyLineEditorNoFrame::PrepareQTree();
    if (!m_level1Name.isEmpty())
        m_level1 = FindLevel(m_level1Name);
    if (TEntity *level1 = m_level1.get()) {
        StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
        // This tree serves addToLevel1, which adds stored lines to it, and ClearTopology, which
        // searches it for lists named "1".
        FillQTree(*this, m_levelQT1, level1, QStringLiteral("LEVEL1 QT"));
        EndProgress();
    }
}

// ---------------------------------------------------------------- input

void TMultiParalelLineEditor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    // In this status a press is kept from the base class, so it is not taken as drawing. The right
    // button opens the dialog here; storing waits for the release.
    if (EditorStatus() == gesSetup) {
        if (event->Button() == mbRight)
            ExecuteDialog();
        return;
    }
    TPolyLineEditorNoFrame::On_tm_MouseDown(event, handled);
}

void TMultiParalelLineEditor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() != gesSetup) {
        TPolyLineEditorNoFrame::On_tm_MouseMove(event, handled);
        return;
    }
    double x = 0, y = 0;
    ModelPointOf(event->X(), event->Y(), x, y);
    SetActXY(x, y);
    TPolyElement *poly = PolyElement();
    if (!poly)
        return;
    // The side of the nearest segment whose perpendicular foot lies on it.
    double best = std::numeric_limits<double>::max();
    // Starting from the present side means that nothing flips when no segment qualifies. For a
    // segment from (0,0) to (10,0), a pointer at (4,2) has its foot at (4,0) and a distance of 2,
    // so it decides; one at (12,1) has no foot on the segment and leaves the side alone.
    bool found = false, right = m_rSide;
    for (int i = 1; i < poly->GetCoordsCount(); ++i) {
        const T2DCoordinate *a = poly->GetCoord(i - 1), *b = poly->GetCoord(i);
        const SegmentProjection p = ProjectPointOnSegment(a->GetX(), a->GetY(), b->GetX(), b->GetY(), x, y);
        // Only a strictly nearer segment replaces the best one, so at equal distance the earlier
        // segment decides.
        if (!p.OnSegment || p.Distance >= best)
            continue;
        best = p.Distance;
        found = true;
        right = IsRightOfLine({a->GetX(), a->GetY()}, {b->GetX(), b->GetY()}, {x, y});
    }
    if (found && right != m_rSide) {
        // The first call erases the preview on the old side, the second draws it on the new one.
        // Changing m_rSide before the first call would leave the old lines on the screen.
        XORDraw();
        m_rSide = right;
        XORDraw();
    }
}

void TMultiParalelLineEditor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (ZeroActivity())
        return;
    switch (EditorStatus()) {
    case gesSelect: {
        // Looked up where the button goes up: a release that follows a
        // dialog closed on the press must not take the line found before.
        double x = 0, y = 0;
        ModelPointOf(event->X(), event->Y(), x, y);
        SetActXY(x, y);
        CHangeSelectCursor();
        TElement *line = FoundLine();
        if (!line || !IsLine(line))
            return;
        handled = true;
        // RunMessages below can dispatch events that end this editor, so no member may be touched
        // afterwards until the weak reference has been checked.
        const WeakRef<TMultiParalelLineEditor> self(this);
        SetHighActivity(true);
        // The picked line stays in its level: the editor only shares it.
        SetInput(line);
        if (auto *g = dynamic_cast<TGeometryElement *>(line))
            SetGElement(g);
        else if (auto *poly = dynamic_cast<TPolyElement *>(line))
            SetPolyElement(poly);
        TakeBackup();
        StartEditing();
        RunMessages();
        if (!self)
            return;
        SetEditorStatus(gesSetup);
        SetHighActivity(false);
        // This is the first drawing of the preview; from here on each change has to erase it
        // before drawing again.
        XORDraw();
        return;
    }
    case gesSetup:
        // The right button is left out because its press has already opened the dialog.
        if (event->Button() != mbRight)
            StoreObject();
        return;
    case gesEdit:
        // The snap mark of the line being drawn goes.
        TPolyLineEditorNoFrame::On_tm_MouseUp(event, handled);
        return;
    default:
        return;
    }
}

// ------------------------------------------------------------- drawing

void TMultiParalelLineEditor::drawOffset(double distance, bool right)
{
    TDevice *device = Device();
    const std::vector<TDoubleCoord> line = OffsetLine(distance, right);
    // An offset with fewer than two vertices has no segment to draw.
    if (!device || line.size() < 2)
        return;
    device->MoveTo(line.front().X, line.front().Y);
    for (size_t i = 1; i < line.size(); ++i)
        device->LineTo(line[i].X, line[i].Y);
}

void TMultiParalelLineEditor::XORDraw()
{
    TPolyElement *poly = PolyElement();
    if (!poly || !Device())
        return;
    TPolyLineEditor::XORDraw();
    if (poly->GetCoordsCount() < 2)
        return;
    BeginXor(1);
    // With a distance of 3, a new line shows one parallel 3 to the left and one 3 to the right. A
    // picked line shows them at 3 and 6 on the chosen side, or only at 3 with SimpleParalel.
    if (NewObject()) {
        drawOffset(m_distance, false);
        drawOffset(m_distance, true);
    } else {
        drawOffset(m_distance, m_rSide);
        if (!m_simpleParalel)
            drawOffset(2 * m_distance, m_rSide);
    }
    EndXor();
    PostMsgToOwners(tm_RePaint, nullptr, false);
}

// -------------------------------------------------------------- dialog

void TMultiParalelLineEditor::ExecuteDialog()
{
    TPluvoDialog *dialog = Dialog();
    if (!dialog)
        return;
    // The dialog runs its own message loop, during which the editor or the dialog may be
    // destroyed. Both references are checked before either object is used again.
    const WeakRef<TMultiParalelLineEditor> self(this);
    const WeakRef<TPluvoDialog> alive(dialog);
    const bool isNew = NewObject();
    dialog->SetInput(GElement() ? static_cast<TElement *>(GElement()) : PolyElement());
    editordialog::SetCaption(dialog, QStringLiteral("Para"));
    editordialog::PlaceAtCursor(dialog);
    editordialog::SetElement(dialog, QStringLiteral("SnapTool"), SnapTool());
    // A picked line still belongs to its level, so the dialog may delete or reshape only a line
    // that is being drawn.
    editordialog::SetBool(dialog, QStringLiteral("FreeToDelete"), isNew);
    editordialog::SetBool(dialog, QStringLiteral("FreeToChangeGeometry"), isNew);
    // The table pairs each property name with its field and is used in both directions, before and
    // after the dialog runs, so a further integer needs only one entry.
    const std::pair<const char *, int *> integers[] = {
        {"CentralLineGroup", &m_centralGroup}, {"CentralLineColor", &m_centralColor},
        {"CentralLineSymbol", &m_centralSymbol}, {"SatelitLineGroup", &m_satelitGroup},
        {"SatelitLineColor", &m_satelitColor}, {"SatelitLineSymbol", &m_satelitSymbol}};
    for (const auto &[name, value] : integers)
        dialog->SetPropertyIntByName(QString::fromLatin1(name), *value);
    dialog->SetPropertyStringByName(QStringLiteral("Distance"), mplNumberText(m_distance));
    editordialog::SetBool(dialog, QStringLiteral("UseArcStep"), m_useArcStep);
    ClampArcStep();
    dialog->SetPropertyStringByName(QStringLiteral("ArcStep"), mplNumberText(m_arcStep));
    dialog->SetPropertyIntByName(QStringLiteral("AtrPuv"), m_atrPuv);
    editordialog::Run(dialog);
    if (!self || !alive)
        return;
    const int result = editordialog::Result(dialog);
    if (mplTakesValues(result)) {
        for (const auto &[name, value] : integers)
            *value = dialog->GetPropertyIntByName(QString::fromLatin1(name));
        // Erases the preview with the old distance and arc step. Whatever changes the offsets must
        // stay between this call and the next XORDraw; the attributes may be set outside the pair
        // because they do not affect the drawing.
        XORDraw();
        bool ok = false;
        // Text that is no number leaves ok false and the field keeps its former value.
        if (const double d = dialog->GetPropertyStringByName(QStringLiteral("Distance")).toDouble(&ok); ok)
            m_distance = d;
        if (const double a = dialog->GetPropertyStringByName(QStringLiteral("ArcStep")).toDouble(&ok); ok)
            m_arcStep = a;
        m_useArcStep = editordialog::Bool(dialog, QStringLiteral("UseArcStep"), m_useArcStep);
        ClampArcStep();
        XORDraw();
        m_atrPuv = dialog->GetPropertyIntByName(QStringLiteral("AtrPuv"));
    }
    switch (result) {
    case editordialog::drStore:
        StoreObject();
        return;
    case editordialog::drDeleteLine:
        DeleteObject();
        return;
    case editordialog::drDeletePoint:
        DeletePoint();
        return;
    case editordialog::drClose:
        CloseObject();
        return;
    case editordialog::drContinue:
        return;
    default:
        break;
    }
    if (isNew) {
        ConfirmAndStore();
        return;
    }
    // An existing line is let go: nothing is stored.
    XORDraw();
    // The preview had to be erased before this: once the polyline is gone XORDraw returns at once
    // and could no longer remove it.
    ForgetElement();
    On_Activate();
    if (self)
        RunMessages(2);
}

// --------------------------------------------------------------- store

TTopolLineElement *TMultiParalelLineEditor::newLine(const std::vector<TDoubleCoord> &vertices, int group, int color,
                                                    int symbol) const
{
    // The caller owns the returned line until it is put into a level. Only the low byte of
    // m_atrPuv is kept, so 300 would be stored as 44.
    auto *line = new TTopolLineElement;
    line->SetDruh(qint16(group));
    line->SetBarva(qint16(color));
    line->SetZnacka(qint16(symbol));
    line->SetPresnost(quint8(m_atrPuv & 0xFF));
    // Without vertices the line is made with no geometry. StoreObject relies on this for the axis,
    // which then receives the drawn polyline itself and not a copy.
    if (!vertices.empty()) {
        auto *poly = new TPolyLineElement;
        for (const TDoubleCoord &c : vertices)
            poly->AddXY(c.X, c.Y);
        poly->RecalculateRect();
        poly->CalculateLabelProps();
        line->SetGeometry(poly);
    }
    return line;
}

void TMultiParalelLineEditor::addToLevel(TElement *line)
{
    // A rect entity also has its box extended by the line; another kind of entity just takes it.
    // The quadtree gets the line as well, so that it can be found without rebuilding the tree.
    if (auto *rects = dynamic_cast<TRectEntity *>(Level()))
        rects->AddAndUpdateRect(line);
    else if (TEntity *level = Level())
        level->AddElement(line);
    if (TRectEntityQTree *tree = LevelQT())
        tree->Add(line);
}

bool TMultiParalelLineEditor::addToLevel1(TTopolLineElement *line)
{
    TEntity *level1 = m_level1.get();
    // On false the caller still owns the line and has to delete it.
    if (!level1)
        return false;
    // A second level that is no rect entity still takes the line itself.
    AddToLayer(*level1, line);
    if (TRectEntityQTree *tree = m_levelQT1.get())
        tree->Add(line);
    return true;
}

void TMultiParalelLineEditor::finishStore()
{
    const WeakRef<TMultiParalelLineEditor> self(this);
    ForgetElement();
    On_Activate();
    if (self)
        RunMessages(2);
}

void TMultiParalelLineEditor::StoreObject()
{
    TPolyElement *poly = PolyElement();
    // A line with fewer than two vertices has no direction to offset from, so nothing is stored,
    // but the editor is still reset for the next one.
    if (!poly || poly->GetCoordsCount() < 2) {
        if (poly && NewObject())
            XORDraw();
        finishStore();
        return;
    }
    std::vector<TTopolLineElement *> dropped;
    // Collects the extent of the change. Where it is posted to the owners the pointer is set to
    // null, so the delete at the end reaches it only when it was not handed over.
    auto *around = new TGeometryElementCollection;
    if (NewObject()) {
        RecalculateElement();
        TTopolLineElement *central = newLine({}, m_centralGroup, m_centralColor, m_centralSymbol);
        central->SetGeometry(poly);
        // Both side lines must be computed while the polyline is still set, because OffsetLine
        // returns nothing after SetPolyElement(nullptr).
        TTopolLineElement *right =
            newLine(OffsetLine(m_distance, true), m_satelitGroup, m_satelitColor, m_satelitSymbol);
        TTopolLineElement *left =
            newLine(OffsetLine(m_distance, false), m_satelitGroup, m_satelitColor, m_satelitSymbol);
        addToLevel(central);
        if (Modified())
            PostToMainTool(tm_ModelChanged, ChangedProject());
        for (TTopolLineElement *side : {right, left}) {
            around->UpdateRect(side);
            if (!addToLevel1(side))
                dropped.push_back(side);
        }
        if (m_level1 && Modified())
            PostToMainTool(tm_ModelChanged, ChangedProject());
        XORDraw();
        // The name tells ClearTopology which quadtree to search: "1" means the second level's, any
        // other name the main level's.
        around->SetName(QStringLiteral("1"));
        if (Modified()) {
            SetPolyElement(nullptr);
            SetGElement(nullptr);
            if (Topology() && m_level1)
                ClearTopology(m_level1.get(), nullptr, around);
            PostMsgToOwners(tm_ReviewByElement, around, true);
            around = nullptr;
        } else {
            PostMsgToOwners(tm_Review, central, false);
        }
    } else {
        // The nearer line goes to the second level with the axis attributes, the farther one to
        // the main level with the side-line attributes. With a distance of 3 these lie 3 and 6
        // from the picked line.
        TTopolLineElement *nearLine =
            newLine(OffsetLine(m_distance, m_rSide), m_centralGroup, m_centralColor, m_centralSymbol);
        TTopolLineElement *farLine =
            m_simpleParalel
                ? nullptr
                : newLine(OffsetLine(2 * m_distance, m_rSide), m_satelitGroup, m_satelitColor, m_satelitSymbol);
        SetModified(true);
        // The box spans the picked line and the outermost new line; the nearer line lies between
        // them, so it needs no extra step.
        if (auto *picked = dynamic_cast<TRectEntity *>(Input()))
            around->UpdateRect(picked);
        around->UpdateRect(farLine ? farLine : nearLine);
        if (farLine) {
            addToLevel(farLine);
            PostToMainTool(tm_ModelChanged, ChangedProject());
        }
        if (!addToLevel1(nearLine))
            dropped.push_back(nearLine);
        PostToMainTool(tm_ModelChanged, ChangedProject());
        XORDraw();
        around->SetName(QStringLiteral("2"));
        SetPolyElement(nullptr);
        SetGElement(nullptr);
        if (Topology())
            ClearTopology(Level(), nullptr, around);
        PostMsgToOwners(tm_ReviewByElement, around, true);
        around = nullptr;
    }
    delete around;
    // Without a second level its lines are not stored: the protocol names them.
    for (TTopolLineElement *line : dropped) {
        PostTextMsg(tm_AddToProtocol,
                    GetName() + QStringLiteral(": chybí druhá vrstva, linie druhu %1 neuložena").arg(line->Druh()));
        delete line;
    }
    finishStore();
}

// Works on the list's name and box, not on the level passed in. Elements the quadtree yields for
// that box join the list, TClearLines processes them all, and geometry elements left without
// geometry are then removed.
void TMultiParalelLineEditor::ClearTopology(TEntity *level, TRectEntity *rel, TRectEntity *r)
{
    (void)level;
    (void)rel;
    if (!r)
        return;
    TRectEntityQTree *tree = r->GetName() == QLatin1String("1") ? m_levelQT1.get() : LevelQT();
    if (!tree)
        return;
    TQTreeWalker walker;
    std::vector<TElement *> found;
    for (TElement *e = walker.GetFirstElementForRectangle(tree, r->MinX(), r->MinY(), r->MaxX(), r->MaxY(), 0); e;
         e = walker.GetNextElement())
        if (r->IndexOf(e) < 0 && std::find(found.begin(), found.end(), e) == found.end())
            found.push_back(e);
    for (TElement *e : found)
        r->AddElement(e);
    TClearLines clear;
    clear.SetNoProgress(true);
    clear.SetInput(r);
    clear.DoIt();
    // The loop runs over a copy because RemoveElementOwners takes elements out of the lists that
    // hold them, this one included.
    const std::vector<TElement *> listed(r->Children());
    for (auto it = listed.rbegin(); it != listed.rend(); ++it)
        if (auto *g = dynamic_cast<TGeometryElement *>(*it); g && g->NoGeometry()) {
            RemoveElementOwners(g);
            // An element that still has an owner must not be deleted here.
            if (g->NoOwners())
                delete g;
        }
}

} // namespace pluvo
