/*
 * Pairs up the points of one symbol group in layer order and reports those that break the pairing
 * or do not fit their partner. DoIt prepares either the stand group selector or a quadtree with
 * its finder, then walks the layer with at most one first point open. A closed pair goes to
 * testPair, which tests the directions and then compares what lies at the two probe points.
 * Failures go through failPoint, which sets the Input and Error that GetErrorMsg reads; the
 * compared values are kept in members because that text shows them too.
 */
#include "gis/forest-editing/checks/t_PulsluPairsCheck.h"

#include "gis/forest-editing/checks/CheckSupport.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

#include <cmath>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCheck_PULSLU_Pairs, TCheckSpaceEntity, "t_PulsluPairsCheck")

void TCheck_PULSLU_Pairs::declareProperties(PropertyTable<TCheck_PULSLU_Pairs> &t)
{
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("PulsluGroup", &Self::PulsluGroup, &Self::SetPulsluGroup);
    t.add("Points", &Self::Points, &Self::SetPoints);
    t.add("CheckForest", &Self::CheckForest, &Self::SetCheckForest);
    t.add("ByProperties", &Self::ByProperties, &Self::SetByProperties);
    t.add("ByPropertiesComment", &Self::ByPropertiesComment, &Self::SetByPropertiesComment);
    t.add("ByPropertiesList", &Self::ByPropertiesList, &Self::SetByPropertiesList);
    t.add("ByPropertiesLevel", &Self::ByPropertiesLevel, &Self::SetByPropertiesLevel);
    t.add("ByPropertiesMissingComment", &Self::ByPropertiesMissingComment, &Self::SetByPropertiesMissingComment);
}

namespace {

constexpr double kPulsluPi = std::numbers::pi;

// Strictly between 3/4 and 5/4 of a half turn: roughly opposite.
bool pulsluOpposite(double d)
{
    // The range lies evenly around a half turn, so a difference d and its counterpart 2 pi - d
    // give the same answer and the wrap at a full turn needs no care: 350 and 170 degrees differ
    // by 180 and pass, 10 and 350 differ by 340 and fail.
    return d > 3 * kPulsluPi / 4 && d < 5 * kPulsluPi / 4;
}

TTopolPointElement *pulsluPoint(TElement *e, int group)
{
    auto *point = ElementAs<TTopolPointElement>(e);
    return point && point->Druh() == group ? point : nullptr;
}

} // namespace

TDoubleCoord TCheck_PULSLU_Pairs::ProbePoint(const TGeometryElement &point)
{
    return OffsetPointPolar({point.GetX(), point.GetY()}, point.Angle() + kPulsluPi / 2, 2.0);
}

bool TCheck_PULSLU_Pairs::Facing(const TGeometryElement &first, const TGeometryElement &second)
{
    const double aF = NormalizeAngle(first.Angle());
    const double aS = NormalizeAngle(second.Angle());
    if (!pulsluOpposite(std::abs(aS - aF)))
        return false;
    // This is the direction in which ProbePoint steps from the first symbol. With the first
    // rotated by 0 it is 90 degrees, so the second must lie near 270; rotated by 180, the second
    // probes towards 270 as well, and the two probe points end up on the far sides of the pair.
    const double e = NormalizeAngle(aF + kPulsluPi / 2);
    double distance = 0, t = 0;
    ComputeDistanceAndAngle({first.GetX(), first.GetY()}, {second.GetX(), second.GetY()}, distance, t);
    return pulsluOpposite(std::abs(e - t));
}

void TCheck_PULSLU_Pairs::failPoint(TTopolPointElement *point, int kind)
{
    SetInput(point);
    SetError(kind);
    AddErrorElement();
}

bool TCheck_PULSLU_Pairs::valuesAt(const TDoubleCoord &at, QString &values)
{
    TFindRectEntityInQTreeByXY *finder = m_finder.get();
    TElement *area = nullptr;
    if (finder) {
        finder->SetX(at.X);
        finder->SetY(at.Y);
        finder->DoIt();
        area = finder->Output();
    }
    if (!area) {
        // The missing text takes the place of the values, so the failure message shows it for a
        // point with no area.
        values = m_byPropertiesMissingComment;
        return false;
    }
    values.clear();
    for (const QString &name : m_names)
        values += area->GetPropertyStringByName(name) + QLatin1Char(' ');
    return true;
}

void TCheck_PULSLU_Pairs::testPair(TTopolPointElement *first, TTopolPointElement *second)
{
    // A point without geometry counts as not facing, and the test order keeps Facing from being
    // called for it. A failed pair gives two error elements but adds one to the failure count.
    if (!first->Geometry() || !second->Geometry() || !Facing(*first, *second)) {
        failPoint(first, kNotFacing);
        failPoint(second, kNotFacing);
        ++m_failures;
        return;
    }
    const TDoubleCoord probeF = ProbePoint(*first);
    const TDoubleCoord probeS = ProbePoint(*second);
    if (m_checkForest) {
        TForestModelSelector *selector = m_selector.get();
        auto groupAt = [selector](const TDoubleCoord &at) -> Tgis_ForestUnit * {
            if (!selector)
                return nullptr;
            selector->SetX(at.X);
            selector->SetY(at.Y);
            selector->DoIt();
            return selector->ActualFrame();
        };
        Tgis_ForestUnit *groupF = groupAt(probeF);
        Tgis_ForestUnit *groupS = groupAt(probeS);
        // Two points that both lie in no stand group fail as well; equal null results are not a
        // match.
        if (!groupF || !groupS || groupF != groupS) {
            failPoint(first, kDifferentPlaces);
            failPoint(second, kDifferentPlaces);
            ++m_failures;
        }
        // The stand group test takes precedence: with CheckForest set, the properties are not
        // compared.
        return;
    }
    if (!m_byProperties)
        return;
    // Both lookups run before either result is judged, so that both strings belong to this pair
    // when the failure text is made.
    const bool foundF = valuesAt(probeF, m_firstValues);
    const bool foundS = valuesAt(probeS, m_secondValues);
    if (foundF && foundS && m_firstValues.compare(m_secondValues, Qt::CaseInsensitive) == 0)
        return;
    failPoint(first, kDifferentPlaces);
    // Each point's failure text lists its own values first.
    std::swap(m_firstValues, m_secondValues);
    failPoint(second, kDifferentPlaces);
    ++m_failures;
}

void TCheck_PULSLU_Pairs::DoIt()
{
    auto *layer = ElementAs<TEntity>(m_points.get());
    if (!layer || layer->NoElements())
        return;
    m_failures = 0;
    StartProgress(m_comment, 0, layer->GetLastIndex());
    if (m_checkForest) {
        auto *selector = new TForestModelSelector;
        m_selector.replace(*this, selector);
        selector->FindInput();
        selector->SetFrameClass(&Tgis_PorostniSkupina::staticClass());
        selector->SetReferenceFrameClass(&Tgis_PorostniSkupina::staticClass());
    } else if (m_byProperties) {
        auto *level = ElementAs<TEntity>(m_byPropertiesLevel.get());
        m_names.clear();
        for (const QString &name : m_byPropertiesList.split(QLatin1Char(','), Qt::SkipEmptyParts))
            if (!name.trimmed().isEmpty())
                m_names.append(name.trimmed());
        // Without areas to look in or names to compare, the property test is switched off and the
        // pairs are tested for facing alone.
        if (!level || level->NoElements() || m_names.isEmpty()) {
            m_byProperties = false;
        } else {
            TRectEntityQTree *tree = BuildLayerQTree(level, QStringLiteral("BPQT"));
            m_bpqt.replace(*this, tree);
            auto *finder = new TFindRectEntityInQTreeByXY;
            m_finder.replace(*this, finder);
            finder->SetInput(tree);
        }
    }

    // The open first point, held weakly: a message turn may free it.
    WeakRef<TTopolPointElement> open;
    for (int i = 0;; ++i) {
        layer = ElementAs<TEntity>(m_points.get());
        if (!layer || i >= layer->GetCount())
            break;
        SetProgress(i);
        SetProgressText(QStringLiteral("Chyb: ") + QString::number(m_failures));
        ProcessPendingMessages();
        // The message turn may have removed the layer or shortened it, so the layer and the index
        // are checked again before the element is fetched.
        layer = ElementAs<TEntity>(m_points.get());
        if (!layer || i >= layer->GetCount())
            break;
        TTopolPointElement *point = pulsluPoint(layer->Get(i), m_pulsluGroup);
        if (!point)
            continue;
        const int presnost = point->Presnost();
        // With no point open, only a first can start a pair. A second arriving here is unpaired,
        // also when its first was freed during a message turn.
        if (!open) {
            if (presnost == 10) {
                open = point;
            } else {
                failPoint(point, presnost == 11 ? kUnpaired : kNotPairPoint);
                ++m_failures;
            }
        } else if (presnost == 10) {
            // A new first closes the old one as unpaired and takes its place: 10, 10, 11, 11
            // reports the first 10, tests the middle two as a pair and reports the last 11.
            failPoint(open.get(), kUnpaired);
            ++m_failures;
            open = point;
        } else if (presnost == 11) {
            testPair(open.get(), point);
            open = nullptr;
        } else {
            // The open first stays open here: in 10, 12, 11 the 12 is reported and the 10 is still
            // tested with the 11. Points of other groups are passed over before this and do not
            // break a pair either.
            failPoint(point, kNotPairPoint);
            ++m_failures;
        }
    }
    if (open) {
        failPoint(open.get(), kUnpaired);
        ++m_failures;
    }
    if (m_byProperties) {
        m_names.clear();
        // The finder has the tree as its input, so it goes before the tree does.
        m_finder.replace(*this, nullptr);
        m_bpqt.replace(*this, nullptr);
    }
    EndProgress();
}

QString TCheck_PULSLU_Pairs::GetErrorMsg()
{
    auto *point = ElementAs<TTopoLElement>(Input());
    const QString p = point ? QString::number(point->Presnost()) : QString();
    switch (Error()) {
    case kNotPairPoint:
        return QStringLiteral("Presnost: ") + p;
    case kUnpaired:
        return QStringLiteral("Lichá: ") + p;
    case kNotFacing:
        return QStringLiteral("Uhel: ") + p;
    case kDifferentPlaces:
        if (m_checkForest)
            return QStringLiteral("Různá PSK: ") + p;
        // The first string belongs to the point being reported, because testPair swaps the two
        // between its failures: values "A " and "B " read ":A :B " for the first point and ":B :A
        // " for the second.
        return m_byPropertiesComment + QLatin1Char(' ') + p + QLatin1Char(':') + m_firstValues + QLatin1Char(':') +
               m_secondValues;
    default:
        return QStringLiteral("?");
    }
}

} // namespace pluvo
