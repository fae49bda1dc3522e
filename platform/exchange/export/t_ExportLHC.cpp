/*
 * Writes lines, areas, points or texts into a TopoL block. Each DoIt returns at once without a
 * block or input; lines and areas then go through preparation steps before an exporter object
 * writes them, while texts go straight to a text writer, followed by INFO.TXT. The steps hand over
 * through m_linesEntity, which extraction and copying replace, so their order (extract, copy,
 * join, thin, build areas) matters. What they make stays in members of the tool while the exporter
 * runs, and the register is released last, except for texts, which never release it.
 */
#include "platform/exchange/export/t_ExportLHC.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/ProgramSwitches.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/export/t_ExportToTopol.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/exchange/topol/t_TopolWriters.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/spatial/QTreeWalker.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_LineExtractor.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/topology/e_Node.h"
#include "platform/geometry/topology/t_ObjectWalkers.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/geometry/topology/t_TopologySteps.h"
#include "platform/port/ui/Host.h"

#include <QDir>

#include <cmath>
#include <memory>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TExportLHCBasic, TTool, "t_ExportLHC")
PLUVO_DEFINE_CLASS(TExportLHCLines, TExportLHCBasic, "t_ExportLHC")
PLUVO_DEFINE_CLASS(TExportLHCLinesAndAreas, TExportLHCLines, "t_ExportLHC")
PLUVO_DEFINE_CLASS(TExportLHCPoints, TExportLHCBasic, "t_ExportLHC")
PLUVO_DEFINE_CLASS(TExportLHCTexts, TExportLHCBasic, "t_ExportLHC")

void TExportLHCBasic::declareProperties(PropertyTable<TExportLHCBasic> &t)
{
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.add("ControlDIR", &Self::ControlDIR, &Self::SetControlDIR);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("DBFromSource", &Self::DBFromSource, &Self::SetDBFromSource);
    // When set, copying, joining and thinning of lines are skipped, and the area export writes the
    // given areas themselves instead of areas rebuilt from the lines.
    t.add("AllInOriginal", &Self::AllInOriginal, &Self::SetAllInOriginal);
    // Read by ReleaseRegister, which does nothing while this is off.
    t.add("FreeRegisterIfPossible", &Self::FreeRegisterIfPossible, &Self::SetFreeRegisterIfPossible);
}

void TExportLHCLines::declareProperties(PropertyTable<TExportLHCLines> &t)
{
    t.add("LinesEntity", &Self::LinesEntity, &Self::SetLinesEntity);
    // Off, PrepareLines builds no node tree and the line exporter is told to do without topology.
    // The area export switches it on itself when AllInOriginal is set.
    t.add("CreateTopology", &Self::CreateTopology, &Self::SetCreateTopology);
    t.add("CreateLinesCopy", &Self::CreateLinesCopy, &Self::SetCreateLinesCopy);
    // Works only together with CreateLinesCopy: the three LineCopy values below are put on the
    // copies, not on the given lines.
    t.add("ChangeLinesCopy", &Self::ChangeLinesCopy, &Self::SetChangeLinesCopy);
    t.add("LineCopyGroup", &Self::LineCopyGroup, &Self::SetLineCopyGroup);
    t.add("LineCopyColor", &Self::LineCopyColor, &Self::SetLineCopyColor);
    t.add("LineCopySymbol", &Self::LineCopySymbol, &Self::SetLineCopySymbol);
    t.add("JoinLines", &Self::JoinLines, &Self::SetJoinLines);
    t.add("Join_IgnorePresnost", &Self::Join_IgnorePresnost, &Self::SetJoin_IgnorePresnost);
    // When set, two lines join only where one begins and the other ends at the node, so that the
    // joined line keeps the direction of both.
    t.add("Join_SameDirection", &Self::Join_SameDirection, &Self::SetJoin_SameDirection);
    t.add("GeneralizeLines", &Self::GeneralizeLines, &Self::SetGeneralizeLines);
    t.add("GenerTolerance", &Self::GenerTolerance, &Self::SetGenerTolerance);
}

void TExportLHCLinesAndAreas::declareProperties(PropertyTable<TExportLHCLinesAndAreas> &t)
{
    t.add("AreasEntity", &Self::AreasEntity, &Self::SetAreasEntity);
    // Lines extracted from the areas then replace LinesEntity; when this is off, LinesEntity has
    // to be given or DoIt does nothing.
    t.add("FindLinesInAreas", &Self::FindLinesInAreas, &Self::SetFindLinesInAreas);
    t.add("MaxLineLevel", &Self::MaxLineLevel, &Self::SetMaxLineLevel);
    t.add("LineGroup", &Self::LineGroup, &Self::SetLineGroup);
    t.add("LineColor", &Self::LineColor, &Self::SetLineColor);
    t.add("LineSymbol", &Self::LineSymbol, &Self::SetLineSymbol);
    // Zero means that each exported area takes its kind from the Group property of its source
    // area.
    t.add("AreaGroup", &Self::AreaGroup, &Self::SetAreaGroup);
    t.add("ChangeAreaColorAndSymbol", &Self::ChangeAreaColorAndSymbol, &Self::SetChangeAreaColorAndSymbol);
    t.add("AreaColor", &Self::AreaColor, &Self::SetAreaColor);
    t.add("AreaSymbol", &Self::AreaSymbol, &Self::SetAreaSymbol);
    // This name and the symbol's below are looked up in the source area only while
    // ChangeAreaColorAndSymbol is off.
    t.add("AreaColorPropertyName", &Self::AreaColorPropertyName, &Self::SetAreaColorPropertyName);
    t.add("AreaSymbolPropertyName", &Self::AreaSymbolPropertyName, &Self::SetAreaSymbolPropertyName);
    // The three Holes values go to rebuilt areas whose point lies in no source area.
    t.add("HolesGroup", &Self::HolesGroup, &Self::SetHolesGroup);
    t.add("HolesColor", &Self::HolesColor, &Self::SetHolesColor);
    t.add("HolesSymbol", &Self::HolesSymbol, &Self::SetHolesSymbol);
    t.add("AreaInHa", &Self::AreaInHa, &Self::SetAreaInHa);
    t.add("RoundArea", &Self::RoundArea, &Self::SetRoundArea);
    t.add("AreaElementClassName", &Self::AreaElementClassName, &Self::SetAreaElementClassName);
    t.readOnly("NewAreasString", &Self::NewAreasString);
    t.readOnly("ExportAreas", &Self::ExportAreas);
    t.readOnly("ExportLines", &Self::ExportLines);
}

void TExportLHCPoints::declareProperties(PropertyTable<TExportLHCPoints> &t)
{
    t.add("PointsEntity", &Self::PointsEntity, &Self::SetPointsEntity);
}

void TExportLHCTexts::declareProperties(PropertyTable<TExportLHCTexts> &t)
{
    // An empty value stands for the program's own code page; any other text goes into INFO.TXT as
    // it is.
    t.add("CodePageStr", &Self::CodePageStr, &Self::SetCodePageStr);
}

namespace {

// Called between the steps and inside the loops so that waiting messages are handled during a long
// export; without a world it does nothing.
void lhcPumpMessages()
{
    if (TWorld *world = World())
        world->ProcessMessages();
}

// Gets from a polyline in a node branch back to the map object that owns it, which carries the
// kind, precision and symbol; a null geometry gives null.
TTopolLineElement *lhcTopolLineOf(const TElement *geometry)
{
    return geometry ? static_cast<TTopolLineElement *>(geometry->FindOwnerClass(TTopolLineElement::staticClass()))
                    : nullptr;
}

// The directions from the anchor that keep every vertex passed so far
// within the tolerance of the line through the anchor: an arc of
// directions modulo pi, empty once a vertex rules every direction out.
class DirectionSleeve {
public:
    // The arc has no bounds until Add meets a vertex farther from the anchor than the tolerance.
    DirectionSleeve(double ax, double ay, double tolerance) : m_ax(ax), m_ay(ay), m_tol(tolerance) {}
    // Narrows the arc by a vertex that must stay within the tolerance.
    void Add(double x, double y)
    {
        const double dx = x - m_ax, dy = y - m_ay;
        const double dist = std::hypot(dx, dy);
        // A vertex this close to the anchor is within the tolerance of any line through it, so it
        // rules nothing out. The test also keeps the argument of asin below 1.
        if (dist <= m_tol || m_empty)
            return;
        // A line through the anchor passes a vertex at distance dist within the tolerance if it
        // turns from it by at most this angle: tolerance 1 and distance 2 give asin(0.5), 30
        // degrees to either side.
        const double half = std::asin(m_tol / dist);
        double centre = std::atan2(dy, dx);
        // The first vertex that counts sets the arc; there is no middle yet for near() to work
        // with.
        if (!m_any) {
            m_lo = centre - half;
            m_hi = centre + half;
            m_any = true;
            return;
        }
        // The direction has to be brought next to the arc before the bounds are compared, or the
        // same line seen from its other side would look like a different one.
        centre = near(centre);
        m_lo = std::max(m_lo, centre - half);
        m_hi = std::min(m_hi, centre + half);
        // Once the bounds cross, no direction suits all vertices, and adding more cannot bring one
        // back, so the flag stays until a new sleeve is made.
        if (m_lo > m_hi)
            m_empty = true;
    }
    // Whether the line through the anchor and the point keeps them all.
    bool Allows(double x, double y) const
    {
        if (m_empty)
            return false;
        // Vertices near the anchor set no limit, so every direction is still open.
        if (!m_any)
            return true;
        const double d = near(std::atan2(y - m_ay, x - m_ax));
        return d >= m_lo && d <= m_hi;
    }
    // A point on the anchor itself has no direction, so Allows must not be asked about it;
    // ThinLineVertices measures distances instead.
    bool Degenerate(double x, double y) const { return x == m_ax && y == m_ay; }

private:
    // The direction modulo pi closest to the middle of the arc.
    double near(double angle) const
    {
        const double mid = (m_lo + m_hi) / 2;
        // With the middle at 0 degrees, 175 degrees is 0.97 of a half turn, rounds to 1 and
        // becomes -5 degrees, the same line.
        return angle - std::numbers::pi * std::round((angle - mid) / std::numbers::pi);
    }

    double m_ax, m_ay, m_tol;
    double m_lo = 0, m_hi = 0;
    bool m_any = false;
    bool m_empty = false;
};

// Tests the vertices strictly between b and a, where b is the smaller index. ThinLineVertices
// calls it only when both ends coincide.
bool lhcAllWithin(const std::vector<std::pair<double, double>> &v, int b, int a, double tol)
{
    const double ax = v[size_t(a)].first, ay = v[size_t(a)].second;
    const double bx = v[size_t(b)].first, by = v[size_t(b)].second;
    const double len = std::hypot(ax - bx, ay - by);
    for (int i = b + 1; i < a; ++i) {
        const double px = v[size_t(i)].first, py = v[size_t(i)].second;
        // The cross product over the length is the distance from the line: ends (0,0) and (10,0)
        // with vertex (4,0.5) give 5 / 10 = 0.5. Coinciding ends have no line, so the distance
        // from that point counts.
        const double d = len > 0 ? std::abs((ax - bx) * (py - by) - (ay - by) * (px - bx)) / len
                                 : std::hypot(px - bx, py - by);
        if (d > tol)
            return false;
    }
    return true;
}

} // namespace

// Returns the number of vertices removed; the first and the last one always stay. Five vertices on
// one straight line lose the three in the middle: from anchor 4 the reach goes over 3, 2 and 1 to
// 0, and nothing in between is kept.
int ThinLineVertices(TPolyElement &line, double tolerance)
{
    const int n = line.GetCoordsCount();
    if (n <= 2)
        return 0;
    std::vector<std::pair<double, double>> v;
    v.reserve(size_t(n));
    // Distances are measured on this copy, and the line itself stays untouched until all decisions
    // are made.
    line.WalkVertices([&](double x, double y) {
        v.emplace_back(x, y);
        return true;
    });
    // The walk from the last vertex: the segment from the anchor reaches
    // back while every vertex in between stays within the tolerance of it.
    std::vector<char> keep(v.size(), 1);
    // Here a is the anchor, a vertex that stays, c the farthest vertex reached from it so far, and
    // b the next one to try.
    int a = n - 1;
    int c = a - 1;
    DirectionSleeve sleeve(v[size_t(a)].first, v[size_t(a)].second, tolerance);
    while (c >= 0) {
        const int b = c - 1;
        bool reach = false;
        if (b >= 0 && a - b >= 2) {
            // Vertex c would become an inner vertex if b were reached, so it must narrow the arc
            // before b is tested. Each vertex is added once per anchor, which spares testing all
            // the vertices in between again for every b.
            sleeve.Add(v[size_t(c)].first, v[size_t(c)].second);
            const double bx = v[size_t(b)].first, by = v[size_t(b)].second;
            reach = sleeve.Degenerate(bx, by) ? lhcAllWithin(v, b, a, tolerance) : sleeve.Allows(bx, by);
        }
        // The segment from a can be stretched to b, so c moves on and the anchor stays.
        if (reach) {
            c = b;
            continue;
        }
        // The segment ends at c, and only the vertices strictly between c and the anchor are
        // dropped.
        for (int i = c + 1; i < a; ++i)
            keep[size_t(i)] = 0;
        // Vertex c is kept and becomes the next anchor. Its sleeve starts empty, because the old
        // directions were measured from the old anchor.
        a = c;
        c = c - 1;
        sleeve = DirectionSleeve(v[size_t(a)].first, v[size_t(a)].second, tolerance);
    }
    int removed = 0;
    // Runs from the back, so that removing a vertex does not shift the indexes still to be
    // visited.
    for (int i = n - 2; i >= 1; --i)
        if (!keep[size_t(i)]) {
            line.FreeElementIndex(i);
            ++removed;
        }
    if (removed)
        line.RecalculateRect();
    return removed;
}

// ---------------------------------------------------------------- basic

void TExportLHCBasic::SetControlDIR(const QString &v)
{
    m_controlDir = ExpandProgramPath(v);
}

// Frees at most one register of the object model: the first child named TRegister in any letter
// case, or else the one ObjectModelRegister gives.
void TExportLHCBasic::ReleaseRegister()
{
    if (!m_freeRegister)
        return;
    TWorld *world = World();
    TEntity *model = world ? world->ObjectModel() : nullptr;
    if (!model)
        return;
    // Walks over a copy of the child list, since FreeElement changes the model's own children.
    for (TElement *child : std::vector<TElement *>(model->Children()))
        if (child && child->GetName().compare(QLatin1String("TRegister"), Qt::CaseInsensitive) == 0) {
            model->FreeElement(child);
            return;
        }
    if (TRegister *reg = ObjectModelRegister(false))
        model->FreeElement(reg);
}

// ---------------------------------------------------------------- lines

TExportLHCLines::TExportLHCLines() = default;
TExportLHCLines::~TExportLHCLines() = default;

// The copy comes first because joining and thinning change and free the lines in m_linesEntity;
// without CreateLinesCopy they work on the given lines themselves. Thinning comes after joining,
// so that a vertex where two lines met is an inner one by then and can be dropped too.
void TExportLHCLines::prepareLineGeometry()
{
    if (m_createLinesCopy)
        DoCreateLinesCopy();
    if (m_joinLines)
        DoJoinLines();
    if (m_generalizeLines)
        DoGeneralizeLines();
}

void TExportLHCLines::DoIt()
{
    if (!hasBlock() || !m_linesEntity || m_linesEntity->Children().empty())
        return;
    StartProgress(Comment(), 0, 0);
    if (!AllInOriginal())
        prepareLineGeometry();
    SetProgressText(QStringLiteral("Tvorba Topologie"));
    lhcPumpMessages();
    PrepareLines();
    SetProgressText(QStringLiteral("... a vlastní export"));
    lhcPumpMessages();
    {
        // The exporter lives only in this block, so it is gone before ReleaseRegister may free the
        // register it was told to use.
        TExportLinesToTopol exporter;
        exporter.SetName(QStringLiteral("Export linií do bloku ") + BlockName());
        exporter.SetInput(m_linesEntity.get());
        exporter.SetBlockName(BlockName());
        exporter.SetControlDir(ControlDIR());
        exporter.SetRegisterObject(true);
        exporter.SetExportDBF(true);
        exporter.SetCreateFromSource(DBFromSource());
        // Has to agree with PrepareLines, which built the node tree only if CreateTopology is set.
        exporter.SetNoTopology(!m_createTopology);
        exporter.DoIt();
    }
    EndProgress();
    ReleaseRegister();
}

void TExportLHCLines::DoCreateLinesCopy()
{
    TEntity *source = m_linesEntity.get();
    if (!source)
        return;
    auto *copies = new TPolyLineCollection;
    copies->SetName(QStringLiteral("Lines copy"));
    // The member takes over the new collection before it is filled and lets go of the copy of an
    // earlier run.
    m_linesCopy.replace(*this, copies);
    const std::vector<TElement *> lines(source->Children());
    // The vertices of one line at a time, the room kept from line to line.
    std::vector<double> xy;
    SetProgressText(QStringLiteral("Kopírování linií"));
    SetMaxProgress(int(lines.size()) - 1);
    for (size_t i = 0; i < lines.size(); ++i) {
        SetProgress(int(i));
        lhcPumpMessages();
        // Anything that is not a line object with a polyline geometry is left out of the copy, and
        // so out of the export as well.
        auto *line = ElementAs<TTopolLineElement>(lines[i]);
        auto *geometry = line ? ElementAs<TPolyElement>(line->Geometry()) : nullptr;
        if (!geometry)
            continue;
        // The object's values come over through CopyElement and AfterCopy; its geometry is
        // replaced below.
        auto *copy = static_cast<TTopolLineElement *>(CopyElement(line));
        line->AfterCopy(copy);
        // New vertices: nothing is shared with the source line.
        auto *shape = static_cast<TPolyElement *>(geometry->classInfo().create());
        xy.clear();
        geometry->WalkVertices([&](double x, double y) {
            xy.push_back(x);
            xy.push_back(y);
            return true;
        });
        // The array holds x and y in turn, so six numbers make three vertices.
        shape->AddXYs(xy.data(), int(xy.size() / 2));
        shape->RecalculateRect();
        copy->SetGeometry(shape);
        if (m_changeLinesCopy) {
            copy->SetDruh(qint16(m_lineCopyGroup));
            copy->SetBarva(qint16(m_lineCopyColor));
            copy->SetZnacka(qint16(m_lineCopySymbol));
        }
        copies->AddAndUpdateRect(copy);
    }
    // From here on joining, thinning, building and the export all see the copies instead of the
    // given lines.
    m_linesEntity = copies;
    SetProgress(0);
    SetMaxProgress(0);
}

// Takes each node found for two connections and appends the vertices of one line to the other,
// then frees the emptied object. Chains of lines grow together node by node, because the far node
// is switched to the surviving line each time.
void TExportLHCLines::DoJoinLines()
{
    SetProgressText(QStringLiteral("Spojení linií..."));
    lhcPumpMessages();
    TFindBreakLineConnections find;
    find.SetConnectionsNumber(2);
    find.SetInput(m_linesEntity.get());
    find.DoIt();
    auto *found = ElementAs<TEntity>(find.Output());
    // Only a message is shown; the lines stay unjoined and the export goes on with them.
    if (!found) {
        port::showMessage(QStringLiteral("Spojení linií se z nějakého důvodu nepodařilo, asi bude pršet"));
        return;
    }
    const std::vector<TElement *> nodes(found->Children());
    SetMaxProgress(int(nodes.size()));
    for (size_t i = 0; i < nodes.size(); ++i) {
        SetProgress(int(i));
        lhcPumpMessages();
        auto *node = ElementAs<TNode>(nodes[i]);
        if (!node || node->BranchCount() < 2)
            continue;
        TNodeBranch *first = node->Branch(0);
        TNodeBranch *second = node->Branch(1);
        TPolyLineElement *lineA = first->Line();
        TPolyLineElement *lineB = second->Line();
        // The objects are looked up anew at each node from the branch's present polyline, which
        // may already be the survivor of an earlier join.
        TTopolLineElement *a = lhcTopolLineOf(lineA);
        TTopolLineElement *b = lhcTopolLineOf(lineB);
        // Both branches belong to one object where a closed line meets itself, and a line cannot
        // be joined to itself. Lines of different kinds stay apart.
        if (!lineA || !lineB || !a || !b || a == b || lineA == lineB || a->Druh() != b->Druh())
            continue;
        if (!m_joinIgnorePresnost && a->Presnost() != b->Presnost())
            continue;
        // Two lines that both begin or both end at the node run against each other.
        if (m_joinSameDirection && first->LineBegin() == second->LineBegin())
            continue;
        // The joined line can carry only one symbol, so one of the two would be lost.
        if (a->Symbol() > 0 && b->Symbol() > 0)
            continue;
        // The line with the symbol survives.
        const bool bSurvives = a->Symbol() <= 0 && b->Symbol() > 0;
        // Line a also survives when neither line has a symbol.
        TTopolLineElement *survivor = bSurvives ? b : a;
        TTopolLineElement *merged = bSurvives ? a : b;
        TNodeBranch *survivorBranch = bSurvives ? second : first;
        TNodeBranch *mergedBranch = bSurvives ? first : second;
        auto *keep = ElementAs<TPolyElement>(survivor->Geometry());
        auto *gone = ElementAs<TPolyElement>(merged->Geometry());
        const bool survivorBegins = survivorBranch->LineBegin();
        const bool mergedBegins = mergedBranch->LineBegin();
        const double refX = keep->AbsRefX(), refY = keep->AbsRefY();
        // The merged line's vertices walking away from the node, without the
        // vertex at the node.
        std::vector<std::pair<double, double>> away;
        // The direction is chosen so that the walk starts at the node: forwards if the merged line
        // begins there, backwards if it ends there.
        gone->WalkOrientedVertices(mergedBegins, [&](double x, double y) {
            away.emplace_back(x, y);
            return true;
        });
        // Starts at 1 because the survivor already has the node's vertex. A survivor (0,0),(5,0)
        // and a merged line (9,0),(5,0) meet at (5,0); the walk gives (5,0),(9,0), and adding
        // (9,0) makes (0,0),(5,0),(9,0). If the survivor begins at the node, each vertex is put in
        // front, so the farthest one ends up first.
        for (size_t k = 1; k < away.size(); ++k) {
            if (survivorBegins)
                keep->InsertXY(0, away[k].first, away[k].second);
            else
                keep->AddXY(away[k].first, away[k].second);
        }
        // The box grows over the new vertices and the reference point stays
        // where it was (moving the box would part it from the line).
        keep->RecalculateRect();
        keep->SetAbsRefX(refX);
        keep->SetAbsRefY(refY);
        // The far node of the merged line now holds the survivor's new end.
        TNode *farNode = nullptr;
        TNodeBranch *farBranch = nullptr;
        // Has to be asked before FreeAll empties the node to which this branch belongs.
        mergedBranch->GiveLineSecondNodeBranch(farNode, farBranch);
        node->FreeAll();
        // Without a different far node there is no other branch to switch to the survivor.
        if (farNode && farBranch && farNode != node) {
            farBranch->SetLine(static_cast<TPolyLineElement *>(keep));
            // The new vertices were added at the survivor's end that touched the node, so at the
            // far node the same end, beginning or end, is the one connected.
            farBranch->SetLineBegin(survivorBegins);
            farNode->AddElement(keep);
        }
        // Freed last, when its vertices are copied and the far branch no longer points to its
        // polyline.
        if (TEntity *owner = m_linesEntity.get())
            owner->FreeElement(merged);
    }
    SetProgress(0);
}

void TExportLHCLines::DoGeneralizeLines()
{
    TEntity *lines = m_linesEntity.get();
    if (!lines)
        return;
    // A zero or negative tolerance is replaced in the member itself, so the property reads 0.001
    // afterwards.
    if (m_generTolerance <= 0)
        m_generTolerance = 0.001;
    SetProgressText(QStringLiteral("Generalizace..."));
    const std::vector<TElement *> all(lines->Children());
    for (size_t i = 0; i < all.size(); ++i) {
        SetProgress(int(i));
        lhcPumpMessages();
        auto *line = ElementAs<TTopolLineElement>(all[i]);
        auto *geometry = line ? ElementAs<TPolyElement>(line->Geometry()) : nullptr;
        if (geometry && geometry->GetCoordsCount() > 2)
            ThinLineVertices(*geometry, m_generTolerance);
    }
}

// Builds the tree with the nodes of the lines in a fixed order on one tree: read the lines, put in
// nodes, connect them, and drop the direct relations to the lines last, when no step here needs
// them.
void TExportLHCLines::PrepareLines()
{
    if (!m_linesEntity || !m_createTopology)
        return;
    auto *reader = new TReadLinesIntoQTree;
    reader->SetName(QStringLiteral("Načítání linií do QTREE"));
    // The reader stays in a member, so it outlives this method and is still there when the
    // exporter runs.
    m_lineTree.replace(*this, reader);
    reader->SetInput(m_linesEntity.get());
    reader->DoIt();
    TElement *tree = reader->Tree();
    {
        TPutNodesIntoQTree put;
        put.SetName(QStringLiteral("Vytváření uzlů v QTREE"));
        put.SetInput(tree);
        put.DoIt();
    }
    {
        TNodesConector connect;
        connect.SetName(QStringLiteral("Zapojování uzlů v QTree"));
        // Both options are off, since joining lines is the task of DoJoinLines and happens only
        // when asked for.
        connect.SetDeletePseudoNodes(false);
        connect.SetJoinDifferentLines(false);
        connect.SetMaxCoordsCount(200);
        connect.SetInput(tree);
        connect.DoIt();
    }
    {
        TDeleteDirectRelationsToLinesInQTree release;
        release.SetName(QStringLiteral("Rušení QTree vazeb na linie"));
        release.SetInput(tree);
        release.DoIt();
    }
}

// ---------------------------------------------------------------- lines and areas

TExportLHCLinesAndAreas::TExportLHCLinesAndAreas() = default;
TExportLHCLinesAndAreas::~TExportLHCLinesAndAreas() = default;

void TExportLHCLinesAndAreas::SetAreaElementClassName(const QString &v)
{
    // Only a registered class name is kept; the export makes its own areas.
    m_areaElementClassName = GetRegisteredClass(v) ? v : QString();
}

// Null until CreateNewAreas has run; an export with AllInOriginal does not make these areas.
TEntity *TExportLHCLinesAndAreas::NewAreasString() const { return m_newAreas.get(); }
TEntity *TExportLHCLinesAndAreas::ExportAreas() const { return m_exportAreas.get(); }
// Set only by an export with FindLinesInAreas.
TEntity *TExportLHCLinesAndAreas::ExportLines() const { return m_exportLines.get(); }

void TExportLHCLinesAndAreas::DoIt()
{
    if (!hasBlock() || !m_areasEntity || m_areasEntity->Children().empty() ||
        (!LinesEntity() && !m_findLinesInAreas))
        return;
    StartProgress(QStringLiteral("Export do bloku: ") + BlockName(), 0, 0);
    // Extraction comes first, because all later steps read the lines from LinesEntity, which it
    // sets.
    if (m_findLinesInAreas) {
        SetProgressText(QStringLiteral("Extrakce linií"));
        lhcPumpMessages();
        CreateExportLines();
    }
    if (AllInOriginal()) {
        // PrepareLines returns at once without this flag. The property stays on after the run.
        SetCreateTopology(true);
        PrepareLines();
    } else {
        // The lines get their final shape before areas are built from them, so that area outlines
        // and exported lines agree. PrepareLines is not called here, as the area builder makes the
        // nodes.
        prepareLineGeometry();
        SetProgressText(QStringLiteral("Tvorba neploch"));
        lhcPumpMessages();
        CreateNewAreas();
        SetProgressText(QStringLiteral("Příprava ploch na export"));
        lhcPumpMessages();
        CreateExportAreas();
    }
    SetProgressText(QStringLiteral("Vlastní export..."));
    lhcPumpMessages();
    DoExport();
    SetProgressText(QStringLiteral("Hotovo!"));
    lhcPumpMessages();
    EndProgress();
    ReleaseRegister();
}

void TExportLHCLinesAndAreas::CreateExportLines()
{
    auto *lines = new TPolyLineCollection;
    m_exportLines.replace(*this, lines);
    auto *extractor = new TLineExtractor;
    m_lineExtractor.replace(*this, extractor);
    extractor->SetNoDuplicates(true);
    extractor->SetMaxLevel(m_maxLineLevel);
    extractor->SetInput(m_areasEntity.get());
    extractor->DoIt();
    if (TEntity *found = extractor->Lines())
        for (TElement *poly : std::vector<TElement *>(found->Children())) {
            if (!poly || !poly->Is<TPolyLineElement>())
                continue;
            // Each polyline is wrapped in a line object, because copying, joining and thinning
            // work only on those.
            auto *line = new TTopolLineElement;
            line->SetGeometry(static_cast<TGeometry *>(poly));
            line->SetDruh(qint16(m_lineGroup));
            line->SetBarva(qint16(m_lineColor));
            line->SetZnacka(qint16(m_lineSymbol));
            lines->AddAndUpdateRect(line);
        }
    // Replaces any lines given from outside.
    SetLinesEntity(lines);
    // Dropped only now, when the polylines have been put into the line objects.
    m_lineExtractor.replace(*this, nullptr);
}

void TExportLHCLinesAndAreas::CreateNewAreas()
{
    // Cleared before the old builder, whose output it refers to, is replaced.
    m_newAreas = nullptr;
    // The builder keeps its nodes and its tree for the line export.
    auto *builder = new TAreasFromClearLines;
    m_areaBuilder.replace(*this, builder);
    builder->SetInput(LinesEntity());
    builder->DoIt();
    m_newAreas = ElementAs<TEntity>(builder->Output());
}

// Gives every area rebuilt from the lines the values of the source area it lies in, or the Holes
// values if it lies in none.
void TExportLHCLinesAndAreas::CreateExportAreas()
{
    TEntity *newAreas = m_newAreas.get();
    if (!newAreas)
        return;
    auto *areas = new TAreaCollection;
    m_exportAreas.replace(*this, areas);
    auto *tree = new TRectEntityQTree;
    m_sourceTree.replace(*this, tree);
    {
        // With the source areas in a tree, each new area is compared only with those near its
        // point, not with all of them.
        TAddEntityToQTree add;
        add.SetNoProgress(true);
        add.SetInput(m_areasEntity.get());
        add.SetOutput(tree);
        add.DoIt();
    }
    const std::vector<TElement *> shapes(newAreas->Children());
    const int last = int(shapes.size()) - 1;
    if (last > 50) {
        SetMaxProgress(last);
        lhcPumpMessages();
    }
    for (int i = 0; i <= last; ++i) {
        if (i % 50 == 0)
            SetProgress(i);
        auto *shape = ElementAs<TAreaElement>(shapes[size_t(i)]);
        if (!shape)
            continue;
        const double x = shape->GetX(), y = shape->GetY();
        // The source area whose own outline holds the new area's point.
        TGeometryElement *source = nullptr;
        TQTreeWalker walker;
        // The search rectangle is shrunk to one point, and XYIsInside then decides by the real
        // outline: (8,8) is inside the box of the triangle (0,0),(10,0),(0,10) but outside the
        // triangle. The first area that holds the point wins.
        for (TElement *found = walker.GetFirstElementForRectangle(tree, x, y, x, y, 0); found && !source;
             found = walker.GetNextElement())
            if (auto *candidate = ElementAs<TGeometryElement>(found))
                if (auto *g = ElementAs<TAreaElement>(candidate->Geometry()); g && g->XYIsInside(x, y))
                    source = candidate;
        auto *area = new TTopolExportAreaElement;
        if (source) {
            // A source may consist of several parts, so the fixed area is taken from the part at
            // this point and moved to the new shape.
            if (auto *simple = ElementAs<TAreaElement>(source->GetSimpleGeometryByXY(x, y, 0))) {
                shape->SetFixedArea(simple->FixedArea());
                shape->SetFixedAreaIndex(simple->GetFixedAreaIndex());
            }
            area->SetGeometry(shape);
            // Properties that the new area answers with an empty text are read from the source
            // area during the export.
            area->SetExportProperties(source);
            // AreaGroup 7 gives kind 7 everywhere; AreaGroup 0 and a source whose Group reads "12"
            // give kind 12.
            area->SetDruh(qint16(m_areaGroup != 0 ? m_areaGroup
                                                  : source->GetPropertyStringByName(QStringLiteral("Group")).toInt()));
            if (m_changeAreaColorAndSymbol) {
                area->SetBarva(qint16(m_areaColor));
                area->SetZnacka(qint16(m_areaSymbol));
            } else {
                // A property that is empty or not a whole number gives 0 here and for the symbol.
                area->SetBarva(qint16(source->GetPropertyStringByName(m_areaColorProperty).toInt()));
                area->SetZnacka(qint16(source->GetPropertyStringByName(m_areaSymbolProperty).toInt()));
            }
        } else {
            area->SetGeometry(shape);
            area->SetDruh(qint16(m_holesGroup));
            area->SetBarva(qint16(m_holesColor));
            area->SetZnacka(qint16(m_holesSymbol));
        }
        areas->AddAndUpdateRect(area);
    }
    SetMaxProgress(0);
    lhcPumpMessages();
}

void TExportLHCLinesAndAreas::DoExport()
{
    TExportAreasToTopol exporter;
    exporter.SetName(QStringLiteral("Export ploch a tak do bloku ") + BlockName());
    // The input has to match the branch DoIt took: the given areas after PrepareLines, the rebuilt
    // ones after CreateExportAreas.
    exporter.SetInput(AllInOriginal() ? m_areasEntity.get() : m_exportAreas.get());
    exporter.SetLines(LinesEntity());
    exporter.SetBlockName(BlockName());
    exporter.SetControlDir(ControlDIR());
    exporter.SetRegisterObject(true);
    exporter.SetExportDBF(true);
    exporter.SetDBFLinii(true);
    exporter.SetCreateFromSource(DBFromSource());
    exporter.SetPlochyVHa(m_areaInHa);
    exporter.SetRoundArea(m_roundArea);
    exporter.DoIt();
}

// ---------------------------------------------------------------- points

void TExportLHCPoints::DoIt()
{
    if (!hasBlock() || !m_pointsEntity || m_pointsEntity->Children().empty())
        return;
    StartProgress(Comment(), 0, 0);
    {
        // Points need no preparation and no node tree, so the given collection goes to the
        // exporter directly.
        TExportPointsToTopol exporter;
        exporter.SetName(QStringLiteral("Export bodů do bloku ") + BlockName());
        exporter.SetInput(m_pointsEntity.get());
        exporter.SetBlockName(BlockName());
        exporter.SetControlDir(ControlDIR());
        exporter.SetExportDBF(true);
        exporter.SetCreateFromSource(DBFromSource());
        exporter.DoIt();
    }
    EndProgress();
    ReleaseRegister();
}

// ---------------------------------------------------------------- texts

void TExportLHCTexts::DoIt()
{
    // Texts come through the tool's general Input, not through an entity property of their own as
    // in the other exports.
    auto *input = ElementAs<TEntity>(Input());
    if (!hasBlock() || !input || input->Children().empty())
        return;
    const std::vector<TElement *> elements(input->Children());
    {
        // The writer lives only in this block and is gone before INFO.TXT is written.
        TTopolTextWriter writer;
        writer.CreateBlockWCS(BlockName(), nullptr);
        writer.WriteText(nullptr);
        StartProgress(Comment(), 0, int(elements.size()) - 1);
        SetProgressText(BlockName());
        for (size_t i = 0; i < elements.size(); ++i) {
            if (i % 50 == 0) {
                SetProgress(int(i));
                lhcPumpMessages();
            }
            auto *text = ElementAs<TTopolTextElement>(elements[i]);
            if (!text) {
                // Skipped with a line in the protocol; the rest still goes.
                PostTextMsg(tm_AddToProtocol, QStringLiteral("Export textů do bloku %1: prvek č.%2 (%3) není text, vynechán")
                                                  .arg(BlockName())
                                                  .arg(i + 1)
                                                  .arg(elements[i] ? elements[i]->ClassName() : QString()));
                ProcessPendingMessages();
                continue;
            }
            // The number follows the position in the input and is stored in the given text object
            // itself. A skipped element leaves a gap: if the third one is not a text, the numbers
            // run 1, 2, 4.
            text->SetCislo(int(i) + 1);
            writer.WriteText(text);
        }
        EndProgress();
    }
    // The code page as the number the readers of the block map back.
    QString codePage = m_codePageStr;
    if (codePage.isEmpty()) {
        static const char *const numbers[] = {"437", "852", "867", "1250"};
        const int ordinal = ProgramCodePage();
        // The ordinal is an index into the list: 1 gives "852" and 3 gives "1250". Any value
        // outside 0 to 3 falls back to "852", so the array is never read past its ends.
        codePage = QLatin1String(ordinal >= 0 && ordinal < 4 ? numbers[ordinal] : "852");
    }
    // Replaced in one step, or with the block's other files where a save
    // of the whole block runs.
    const QByteArray info = "SOURADNYSYSTEM=JTSK\r\nCODEPAGE=" + codePage.toLatin1() + "\r\n";
    QString error;
    // The write is tried in any case, even if every element was skipped; a failure is shown here
    // only when no save of the whole block is running.
    if (!topol::WriteBlockFile(QDir(DiskPath(BlockName())).filePath(QStringLiteral("INFO.TXT")), info, &error) &&
        !topol::BlockSave::Of(BlockName()))
        port::showError(QStringLiteral("Soubor INFO.TXT bloku %1 nelze zapsat: %2").arg(BlockName(), error));
}

} // namespace pluvo
