/*
 * Line ends are moved onto nearby master lines in up to three passes that share one snap tool and
 * one quadtree filled from the master lines. The master ends go first, then the singular vertices
 * if asked for, and the slave ends last, so that slaves meet masters already in their final place.
 * Each pass adjusts the snap tool's settings for itself, and whatever it changes stays in force
 * until a later pass sets it again. Old positions of moved vertices are collected in one result
 * polyline per pass.
 */
#include "gis/forest-editing/unit-tools/t_JoinLHCLines.h"

#include "platform/core/tools/MessageTurns.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/geometry/spatial/t_SnapTool.h"
#include "platform/geometry/topology/e_Singularity.h"
#include "platform/geometry/topology/t_TopologyChecks.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TJoinLHCLines, TTool, "t_JoinLHCLines")

void TJoinLHCLines::declareProperties(PropertyTable<TJoinLHCLines> &t)
{
    t.add("MasterLines", &Self::MasterLines, &Self::SetMasterLines);
    t.add("SlaveLines", &Self::SlaveLines, &Self::SetSlaveLines);
    t.add("MasterSnapDistance", &Self::MasterSnapDistance, &Self::SetMasterSnapDistance);
    t.add("SlaveSnapDistance", &Self::SlaveSnapDistance, &Self::SetSlaveSnapDistance);
    t.add("SnapInAngle", &Self::SnapInAngle, &Self::SetSnapInAngle);
    t.add("AngleTolerance", &Self::AngleTolerance, &Self::SetAngleTolerance);
    t.add("Singularities", &Self::Singularities, &Self::SetSingularities);
    t.add("NoBorderPoints", &Self::NoBorderPoints, &Self::SetNoBorderPoints);
    t.add("BorderLength", &Self::BorderLength, &Self::SetBorderLength);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("JoinMasterLines", &Self::JoinMasterLines, &Self::SetJoinMasterLines);
    t.readOnly("LResult", &Self::LResult);
    t.readOnly("LSing", &Self::LSing);
    t.readOnly("LSlave", &Self::LSlave);
}

namespace {

TPolyLineElement *joinLinesResult(const char *name)
{
    auto *line = new TPolyLineElement;
    line->SetName(QString::fromLatin1(name));
    return line;
}

void joinLinesRefresh(TPolyLineElement &line)
{
    line.RecalculateRect();
    line.CalculateLabelProps();
}

} // namespace

// Looks for a master line near one end of the line and moves just that end vertex onto the point
// found. The caller sets the distance and the tabu element on the snap tool beforehand and
// refreshes the line afterwards, once for both ends.
bool TJoinLHCLines::snapEnd(TPointLineSnapTool &snap, TPolyLineElement &line, bool start, bool master,
                            TPolyLineElement *record)
{
    // A line with fewer than two points has no neighbouring vertex to give its end a direction.
    const int last = line.GetLastIndex();
    if (last < 1)
        return false;
    // The angle runs from the neighbouring vertex to the end, so it points outwards along the
    // line. With 5 points the start uses vertices 1 to 0 and the other end 3 to 4. In a two-point
    // line the second call already sees the start moved by the first.
    const int end = start ? 0 : last, inner = start ? 1 : last - 1;
    const TDoubleCoord at{line.GetX(end), line.GetY(end)};
    double distance = 0, angle = 0;
    ComputeDistanceAndAngle({line.GetX(inner), line.GetY(inner)}, at, distance, angle);
    snap.SetX(at.X);
    snap.SetY(at.Y);
    snap.SetAngle(angle);
    // The output is cleared before each search, so the target read further down cannot be one left
    // from an earlier search.
    snap.SetOutput(nullptr);
    snap.DoIt();
    if (!snap.Snapped() && !master && m_snapInAngle) {
        // A slave end that finds nothing in its direction takes the
        // nearest master line within the distance.
        snap.SetSnapInAngle(false);
        snap.SetOutput(nullptr);
        snap.DoIt();
        // The tool serves all the lines of the pass, so the directional setting has to be put back
        // for the next end.
        snap.SetSnapInAngle(true);
    }
    if (!snap.Snapped())
        return false;
    // A short master line whose far end already sits on an end point of the target is left alone,
    // since pulling its near end onto the same target could fold it onto that line. With a
    // distance of 5 this concerns lines shorter than 10. The end points are compared exactly.
    if (master && line.GetLength() < 2 * m_masterDistance)
        if (auto *target = ElementAs<TPolyLineElement>(snap.Output()); target && target->GetCoordsCount() > 0) {
            const int other = start ? last : 0;
            const double ox = line.GetX(other), oy = line.GetY(other);
            const int tl = target->GetLastIndex();
            if ((ox == target->GetX(0) && oy == target->GetY(0)) || (ox == target->GetX(tl) && oy == target->GetY(tl)))
                return false;
        }
    // An end already on its target does not count as moved, so it is neither recorded nor does it
    // cause a refresh.
    if (snap.SnapX() == at.X && snap.SnapY() == at.Y)
        return false;
    // The record takes the old position, kept in the local copy from before the move.
    if (record)
        record->AddXY(at.X, at.Y);
    line.SetX(end, snap.SnapX());
    line.SetY(end, snap.SnapY());
    return true;
}

void TJoinLHCLines::DoIt()
{
    if (!m_master) {
        port::showMessage(QStringLiteral("JoinLHCLines - MasterLines not found !!!!"));
        return;
    }
    StartProgress(m_comment, 0, 0);
    // The records are replaced before any pass, so a run does not add to the points of an earlier
    // one. A run without master lines returns above and leaves the previous records in place.
    m_lResult.replace(*this, joinLinesResult("ResMaster"));
    m_lSing.replace(*this, joinLinesResult("ResSing"));
    m_lSlave.replace(*this, joinLinesResult("ResSlave"));
    SetProgressText(QStringLiteral("Příprava vrstev..."));
    MessageTurn(nullptr, 0);

    auto tree = std::make_unique<TRectEntityQTree>();
    tree->SetName(QStringLiteral("Master QT"));
    {
        TAddEntityToQTree fill;
        fill.SetInput(m_master.get());
        fill.SetOutput(tree.get());
        fill.DoIt();
    }
    // Singularities are searched for before the first master end moves; their vertices are snapped
    // only after the master pass.
    if (m_singularities) {
        SetProgressText(QStringLiteral("Hledání singularit..."));
        MessageTurn(nullptr, 0);
        TFindSingularities find;
        find.SetNoProgress(true);
        find.SetNoBorderPoints(m_noBorderPoints);
        find.SetBorderLength(m_borderLength);
        find.SetInput(m_master.get());
        find.DoIt();
        m_sings.replace(*this, ElementAs<TEntity>(find.Output()));
    }

    TPointLineSnapTool snap;
    snap.SetFrameQT(tree.get());
    snap.SetSnapToLine(true);
    snap.SetSnapToLinePoint(true);
    snap.SetSnapToLineBody(true);
    snap.SetSnapDistance(m_masterDistance);
    snap.SetSnapInAngle(m_snapInAngle);
    snap.SetAngleTolerance(m_angleTolerance);

    const WeakRef<TRectEntityQTree> heldTree = tree.get();
    auto walkLines = [&](TEntity *lines, bool master, TPolyLineElement *record) {
        if (!lines)
            return;
        SetMaxProgress(lines->GetLastIndex());
        SetProgress(0);
        WalkChildren<TGeometryElement>(this, lines, 50, [&] { return bool(heldTree); },
                                       [&](TGeometryElement &element, int) {
                                           auto *line = ElementAs<TPolyLineElement>(element.Geometry());
                                           if (!line)
                                               return;
                                           // A master line is itself in the tree and would
                                           // otherwise find itself at distance zero. Slave lines
                                           // are searched against a tree filled from the master
                                           // lines, so they need no exclusion.
                                           snap.SetTabuElement(master ? line : nullptr);
                                           // Both ends are tried before the refresh; joining the
                                           // two calls with a short-circuit "or" would skip the
                                           // second end whenever the first had moved.
                                           const bool a = snapEnd(snap, *line, true, master, record);
                                           const bool b = snapEnd(snap, *line, false, master, record);
                                           if (a || b) {
                                               joinLinesRefresh(*line);
                                               element.ResetAndUpdate();
                                           }
                                       });
    };

    SetProgressText(QStringLiteral("Připojování Master Lines"));
    walkLines(m_master.get(), true, m_lResult.get());

    if (m_singularities) {
        SetProgressText(QStringLiteral("Připojování Singularit"));
        // The directional search is switched off here, as no angle is computed for a singular
        // vertex and the tool still holds that of the last line end.
        snap.SetSnapInAngle(false);
        if (TEntity *sings = m_sings.get()) {
            SetMaxProgress(sings->GetLastIndex());
            const std::vector<qint32> refs = ChildRefs(*sings);
            WalkByRefs<TSingularity>(this, refs, 1, [&] { return bool(heldTree); }, [&](TSingularity &s, int) {
                TPolyLineElement *line = s.Line();
                // The index must still lie within the line before its coordinates are read or
                // written.
                if (!line || s.CoordIndex() < 0 || s.CoordIndex() > line->GetLastIndex())
                    return;
                snap.SetTabuElement(line);
                snap.SetX(s.VertexX());
                snap.SetY(s.VertexY());
                snap.SetOutput(nullptr);
                snap.DoIt();
                if (!snap.Snapped() || (snap.SnapX() == line->GetX(s.CoordIndex()) &&
                                        snap.SnapY() == line->GetY(s.CoordIndex())))
                    return;
                if (TPolyLineElement *record = m_lSing.get())
                    record->AddXY(s.VertexX(), s.VertexY());
                line->SetX(s.CoordIndex(), snap.SnapX());
                line->SetY(s.CoordIndex(), snap.SnapY());
                joinLinesRefresh(*line);
            });
        }
    }

    if (TEntity *slaves = m_slave.get()) {
        // The singularity pass may have turned the directional search off, and the distance is
        // still that of the master lines, so both are set anew.
        snap.SetSnapInAngle(m_snapInAngle);
        snap.SetSnapDistance(m_slaveDistance);
        SetProgressText(QStringLiteral("Připojování Slave Lines"));
        walkLines(slaves, false, m_lSlave.get());
    }
}

} // namespace pluvo
