/*
 * Places and deletes pairs of loop points on the map, driven by mouse events and the state in
 * m_state. While finding, ChangeCursor notes what lies under the mouse in m_sluFound or m_snapped,
 * and the next left release acts on those flags. A snapped start passes through ssFirst and
 * ssSecond, where ChangePosition moves m_first or m_second, and ends in StoreSlu; a found point
 * goes through FindSecondPoint to DeleteSlu. XORDraw chooses its shapes by m_state and draws
 * nothing in ssFind, so callers draw before they go back to that state.
 */
#include "gis/forest-editing/editors/t_Pulslucky.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/display/e_Device.h"
#include "platform/display/symbology/PointSymbols.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/port/ui/Host.h"

#include <cmath>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TPulslucky, TLoopEditorBase, "t_Pulslucky")

namespace {

// Presnost values that mark the two ends of a pair: StoreSlu writes them, ChangeCursor and
// FindSecondPoint tell the ends apart by them.
constexpr int pulFirst = 10;
constexpr int pulSecond = 11;
constexpr int pulWhite = 16777215;

// The values follow the order of the names in RegisterCursors, so PULSLUNEW is 3. Change both
// together.
enum : int { pulCurNone = 0, pulCurFirst, pulCurSecond, pulCurNew, pulCurOld };

// Reads MinX and MinY, the fields storePoint writes the position to. A null point, or one without
// geometry, gives a default coordinate.
TDoubleCoord pulPointOf(const TTopolPointElement *point)
{
    const auto *geometry = point ? point->Geometry() : nullptr;
    return geometry ? TDoubleCoord{geometry->MinX(), geometry->MinY()} : TDoubleCoord{};
}

// The stored angle already contains the quarter turn added in StoreSlu, so it can be painted
// unchanged.
double pulAngleOf(const TTopolPointElement *point)
{
    const auto *geometry = point ? point->Geometry() : nullptr;
    return geometry ? geometry->Angle() : 0.0;
}

} // namespace

void TPulslucky::declareProperties(PropertyTable<TPulslucky> &t)
{
    t.add("Group", &Self::Group, &Self::SetGroup);
    t.add("GroupColor", &Self::GroupColor, &Self::SetGroupColor);
    // The distance is taken as given here; On_Activate replaces an unusable one.
    t.add("MinDistance", &Self::MinDistance, &Self::SetMinDistance);
}

TPulslucky::TPulslucky()
{
    auto *snap = new TPointLineSnapTool;
    snap->SetNoProgress(true);
    snap->SetSnapToLine(true);
    snap->SetSnapToLinePoint(false);
    snap->SetSnapToLineBody(true);
    snap->SetSnapDistance(10);
    m_snapTool.replace(*this, snap);
}

// Only the return to ssFind resets the cursor. For the other states the callers set m_state and
// the cursor themselves.
void TPulslucky::SetSluckovaniStatus(TSluckovaniStatus state)
{
    m_state = state;
    if (state == ssFind)
        SetCursorIndex(pulCurNone);
}

void TPulslucky::RegisterCursors()
{
    NewCursorname(QStringLiteral("NOSELECT"));
    NewCursorname(QStringLiteral("PULSLU1"));
    NewCursorname(QStringLiteral("PULSLU2"));
    NewCursorname(QStringLiteral("PULSLUNEW"));
    NewCursorname(QStringLiteral("PULSLUOLD"));
}

void TPulslucky::On_Activate()
{
    TGraphicEditor::On_Activate();
    SetEditorStatus(gesPrepare);
    ResolveLevels();
    PrepareQTrees();
    QTFinder()->SetBusy(false);
    SetSluckovaniStatus(ssFind);
    // Written as a negation so that NaN falls back to 2.0 as well as zero, negative and tiny
    // values.
    if (!(m_minDistance >= 0.001))
        m_minDistance = 2.0;
    LoadSymbols();
    SetEditorStatus(gesEdit);
}

void TPulslucky::PrepareQTrees()
{
    if (!SluPoints())
        return;
    BuildQTrees(true);
    // Comes after the build, so the snap tool gets the tree that belongs to this activation.
    SnapTool()->SetFrameQT(DetQT());
}

// SnapX and SnapY may be read only after a true result. Without a line tree the tool is not run
// and keeps its earlier values.
bool TPulslucky::snapAt(double x, double y)
{
    TPointLineSnapTool *snap = SnapTool();
    if (!DetQT())
        return false;
    snap->SetX(x);
    snap->SetY(y);
    snap->DoIt();
    return snap->Snapped();
}

void TPulslucky::On_tm_MouseDown(TPluvoMouseEvent *event, bool &)
{
    // A click while finding takes what lies under the press, also when no
    // move came since the last click there.
    if (event->Button() == mbLeft && m_state == ssFind && TakeMouseMove(event))
        ChangeCursor();
}

void TPulslucky::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    if (!TakeMouseMove(event))
        return;
    // In ssOld neither branch runs, so moves arriving while the delete question is open do not
    // disturb the found pair.
    if (m_state == ssFind)
        ChangeCursor();
    else if (m_state == ssFirst || m_state == ssSecond)
        ChangePosition();
}

// Looks for an existing point first and tries the lines only if there is none. A point lying on a
// line is therefore offered for deletion, not as the start of a new pair.
void TPulslucky::ChangeCursor()
{
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    if (finder->Busy())
        return;
    m_sluFound = false;
    m_snapped = false;
    SetCursorIndex(pulCurNone);
    if (TRectEntityQTree *tree = SLUQT()) {
        finder->SetInput(tree);
        finder->SetX(m_x);
        finder->SetY(m_y);
        // The tolerance is given in pixels and converted, so the reach on the screen is the same
        // at any zoom.
        finder->SetTolerance(PixelsToModel(PixelTolerance()));
        finder->DoIt();
        auto *found = dynamic_cast<TTopolPointElement *>(finder->Output());
        finder->SetInput(nullptr);
        if (found) {
            m_sluFound = true;
            SetCursorIndex(found->Presnost() == pulFirst    ? pulCurFirst
                           : found->Presnost() == pulSecond ? pulCurSecond
                                                            : pulCurOld);
            return;
        }
    }
    if (snapAt(m_x, m_y)) {
        m_snapped = true;
        SetCursorIndex(pulCurNew);
    }
}

// While the mouse stays on a line in ssFirst, the first point slides along it. Leaving the line
// fixes that point and starts the second, which then follows the mouse freely or snaps to a line.
void TPulslucky::ChangePosition()
{
    m_snapped = false;
    const TDoubleCoord mouse{m_x, m_y};
    if (snapAt(m_x, m_y)) {
        m_snapped = true;
        const TDoubleCoord snap{SnapTool()->SnapX(), SnapTool()->SnapY()};
        if (m_state == ssFirst) {
            m_first = snap;
        } else {
            m_second = snap;
            SetCursorIndex(pulCurSecond);
        }
    } else if (m_state == ssFirst) {
        m_state = ssSecond;
        SetCursorIndex(pulCurSecond);
        m_second = mouse;
    } else {
        m_second = mouse;
        // Off a line the second point cannot be stored, and the cursor shows it.
        SetCursorIndex(pulCurNone);
    }
    XORDraw();
}

void TPulslucky::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (IgnoresMouse())
        return;
    handled = true;
    // Storing and deleting run messages or a question, during which the editor may be destroyed.
    // Members are touched afterwards only if this reference still holds.
    const WeakRef<TPulslucky> self(this);
    if (event->Button() != mbLeft) {
        if (m_state != ssFind) {
            // Has to come before the state change, because XORDraw returns at once in ssFind.
            XORDraw();
            SetSluckovaniStatus(ssFind);
            SetHighActivity(false);
        }
        return;
    }
    switch (m_state) {
    case ssFind:
        if (m_snapped) {
            SetHighActivity(true);
            SetCursorIndex(pulCurFirst);
            m_state = ssFirst;
            m_first = TDoubleCoord{SnapTool()->SnapX(), SnapTool()->SnapY()};
            // The mouse position is moved onto the snapped point, so the guide starts with zero
            // length.
            m_x = m_first.X;
            m_y = m_first.Y;
            XORDraw();
        } else if (m_sluFound) {
            // Reads the hit of the last ChangeCursor again, so the finder must not be used for
            // another search between that call and this release.
            m_s1 = dynamic_cast<TTopolPointElement *>(QTFinder()->Output());
            if (!S1())
                return;
            FindSecondPoint();
            // Set before DeleteSlu, whose XORDraw calls draw the found points only in this state.
            m_state = ssOld;
            DeleteSlu();
            if (self)
                SetHighActivity(false);
        }
        break;
    case ssFirst:
        XORDraw();
        SetCursorIndex(pulCurSecond);
        m_state = ssSecond;
        m_second = TDoubleCoord{m_x, m_y};
        XORDraw();
        break;
    case ssSecond:
        // A click away from any line is ignored and the pair stays in hand.
        if (!m_snapped)
            break;
        XORDraw();
        // The state goes back first, so events handled during the store find the editor idle.
        // m_first and m_second keep their values for StoreSlu.
        SetSluckovaniStatus(ssFind);
        StoreSlu();
        if (self)
            SetHighActivity(false);
        break;
    case ssOld:
    case ssAngle:
    case ssPosition:
        break;
    }
}

void TPulslucky::storePoint(const TDoubleCoord &at, double angle, int presnost)
{
    auto *geometry = new TPointElement;
    geometry->SetMinX(at.X);
    geometry->SetMinY(at.Y);
    geometry->SetAngle(angle);
    auto *point = new TTopolPointElement;
    point->SetGeometry(geometry);
    point->SetBarva(qint16(m_groupColor));
    point->SetZnacka(qint16(Slucka()));
    point->SetDruh(qint16(m_group));
    point->SetPresnost(quint8(presnost));
    AddToLayer(point, SluPoints(), SLUQT());
    PostMsgToOwners(tm_Review, point, false);
}

// Refuses a pair closer than the minimum: with 2.0, a distance of 1.9 is dropped with a message
// and 2.0 is stored.
void TPulslucky::StoreSlu()
{
    if (!SluPoints())
        return;
    double distance = 0, angle = 0;
    ComputeDistanceAndAngle(m_first, m_second, distance, angle);
    if (distance < m_minDistance) {
        port::showMessage(QStringLiteral("Příliš malá vzdálenost mezi body, operace stornována cenzurou"));
        return;
    }
    // The replacement stays in the member, so later pairs and the GroupColor property use 13 too.
    if (m_groupColor == 0)
        m_groupColor = 13;
    const WeakRef<TPulslucky> self(this);
    // The first end must be stored before the second, since FindSecondPoint expects them side by
    // side in that order. The angles differ by pi: a base angle of 0 gives pi/2 and -pi/2.
    storePoint(m_first, angle + std::numbers::pi / 2, pulFirst);
    storePoint(m_second, angle - std::numbers::pi / 2, pulSecond);
    RunMessages();
    if (self)
        PostToMainTool(tm_ModelChanged);
}

// Looks for the partner only in the neighbouring place of the layer. A point with Presnost 11 at
// index 5 gives step -1 and needs a 10 at index 4; at index 0 it has no partner. m_s2 stays null
// when nothing fits.
void TPulslucky::FindSecondPoint()
{
    m_s2 = nullptr;
    TEntity *layer = SluPoints();
    TTopolPointElement *s1 = S1();
    if (!layer || !s1)
        return;
    const int i = layer->IndexOf(s1);
    const int step = s1->Presnost() == pulFirst ? 1 : s1->Presnost() == pulSecond ? -1 : 0;
    const int wanted = step == 1 ? pulSecond : pulFirst;
    if (i < 0 || step == 0 || i + step < 0 || i + step >= layer->GetCount())
        return;
    if (auto *partner = dynamic_cast<TTopolPointElement *>(layer->Get(i + step));
        partner && partner->Presnost() == wanted)
        m_s2 = partner;
}

// Paints the symbol over in white, then detaches and frees the point. The raw pointer is taken
// first because the caller's reference is cleared on the way.
void TPulslucky::dropPoint(WeakRef<TTopolPointElement> &point)
{
    TTopolPointElement *p = point.get();
    if (!p)
        return;
    paintSymbol(pulPointOf(p), pulAngleOf(p), pulWhite);
    point = nullptr;
    // Out of the quadtree and every other holder but one, which frees it.
    for (int i = p->GetOwnersCount() - 1; i > 0; --i)
        if (auto *owner = dynamic_cast<TEntity *>(p->GetOwnerEntity(i)))
            owner->RemoveElement(p);
    if (auto *last = p->GetOwnersCount() > 0 ? dynamic_cast<TEntity *>(p->GetOwnerEntity(0)) : nullptr)
        last->FreeElement(p);
    else
        delete p;
}

void TPulslucky::DeleteSlu()
{
    const WeakRef<TPulslucky> self(this);
    XORDraw();
    const QString found =
        S2() ? QStringLiteral("Byly nalezeny oba body") : QStringLiteral("Byl nalezen pouze jeden bod ");
    const port::MsgButton answer = port::host().ask(found + QStringLiteral(" - Opravdu je chcete zrušit?"),
                                                    QStringLiteral("?"),
                                                    int(port::MsgButton::Yes) | int(port::MsgButton::No));
    if (!self)
        return;
    // Repeats the drawing made before the question, still in ssOld and with the same points.
    XORDraw();
    if (answer == port::MsgButton::Yes) {
        // With XOR off, the white in dropPoint covers the symbol instead of combining with it.
        if (TDevice *device = Device())
            device->SetXorMode(false);
        dropPoint(m_s1);
        dropPoint(m_s2);
        PostToMainTool(tm_ModelChanged);
    }
    m_s1 = nullptr;
    m_s2 = nullptr;
    SetSluckovaniStatus(ssFind);
}

void TPulslucky::paintSymbol(const TDoubleCoord &at, double angle, int color)
{
    if (TTopoLSymbols *symbols = Symbols())
        symbols->PaintSymbol(at.X, at.Y, angle, quint32(color), Slucka());
}

void TPulslucky::XORDraw()
{
    TDevice *device = Device();
    if (!device || m_state == ssFind)
        return;
    const double pi = std::numbers::pi;
    auto guide = [&](const TDoubleCoord &a, const TDoubleCoord &b) {
        BeginXor(1, Qt::DotLine);
        device->MoveTo(a.X, a.Y);
        device->LineTo(b.X, b.Y);
        EndXor();
    };
    auto symbol = [&](const TDoubleCoord &at, double angle) {
        BeginXor(1);
        paintSymbol(at, angle, Color());
        EndXor();
    };
    double distance = 0, angle = 0;
    if (m_state == ssFirst) {
        const TDoubleCoord mouse{m_x, m_y};
        ComputeDistanceAndAngle(m_first, mouse, distance, angle);
        guide(m_first, mouse);
        symbol(m_first, angle + pi / 2);
    } else if (m_state == ssSecond) {
        ComputeDistanceAndAngle(m_first, m_second, distance, angle);
        guide(m_first, m_second);
        symbol(m_first, angle + pi / 2);
        symbol(m_second, angle - pi / 2);
    } else if (m_state == ssOld) {
        // A point without a partner is drawn alone, with no guide line.
        if (S1() && S2())
            guide(pulPointOf(S1()), pulPointOf(S2()));
        for (TTopolPointElement *p : {S1(), S2()})
            if (p)
                symbol(pulPointOf(p), pulAngleOf(p));
    }
}

} // namespace pluvo
