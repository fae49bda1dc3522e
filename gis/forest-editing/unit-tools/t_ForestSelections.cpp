/*
 * Two tools filter the direct children of the Input and add the ones that qualify to the Output,
 * making a collection when no Output was set. One keeps topological lines according to a line test
 * between two unit classes, the other keeps stand groups by the number at the start of their
 * designation. Both end by refreshing the extent of the Output.
 */
#include "gis/forest-editing/unit-tools/t_ForestSelections.h"

#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSelectForestBorderLines, TTool, "t_ForestSelections")
PLUVO_DEFINE_CLASS(TSelectPorostniSkupinaNumber, TTool, "t_ForestSelections")

void TSelectForestBorderLines::declareProperties(PropertyTable<TSelectForestBorderLines> &t)
{
    t.add("FrameClassName", &Self::FrameClassName, &Self::SetFrameClassName);
    t.add("RefFrameClassName", &Self::RefFrameClassName, &Self::SetRefFrameClassName);
}

void TSelectPorostniSkupinaNumber::declareProperties(PropertyTable<TSelectPorostniSkupinaNumber> &t)
{
    t.add("Min", &Self::Min, &Self::SetMin);
    t.add("Max", &Self::Max, &Self::SetMax);
}

void TSelectForestBorderLines::DoIt()
{
    // The classes must be resolved before the test tool receives them below; the stand and stand
    // group classes are handed over as the defaults.
    ResolveBorderClass(m_frameClass, m_frameClassName, Tgis_Porost::staticClass());
    ResolveBorderClass(m_refFrameClass, m_refFrameClassName, Tgis_PorostniSkupina::staticClass());
    if (!Output()) {
        auto *made = new TPolyLineCollection;
        m_made.replace(*this, made);
        SetOutput(made);
    }
    auto *input = ElementAs<TEntity>(Input());
    auto *output = ElementAs<TEntity>(Output());
    if (!input || !output)
        return;
    TForestBorderTestTool test;
    test.SetFrameClass(m_frameClass);
    test.SetRefFrameClass(m_refFrameClass);
    // The child list is copied first, so adding to the Output cannot disturb the walk. A line is
    // taken when TestLine returns false, and lines whose geometry is no polyline are passed over.
    for (TElement *e : std::vector<TElement *>(input->Children()))
        if (auto *line = ElementAs<TTopolLineElement>(e))
            if (auto *polyline = ElementAs<TPolyLineElement>(line->Geometry()); polyline && !test.TestLine(*polyline))
                output->AddElement(line);
    if (auto *rect = ElementAs<TRectEntity>(output))
        rect->ResetAndUpdate();
}

QString TSelectPorostniSkupinaNumber::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("Min") : QStringLiteral("Max");
}

int TSelectPorostniSkupinaNumber::LeadingNumber(const QString &designation)
{
    int i = 0;
    while (i < designation.size() && designation[i] == QLatin1Char(' '))
        ++i;
    // The value is capped at the int maximum after each digit, so the 64-bit product cannot
    // overflow however long the digit run is. "  12b3" gives 12.
    qint64 number = 0;
    for (; i < designation.size() && designation[i] >= QLatin1Char('0') && designation[i] <= QLatin1Char('9'); ++i)
        number = std::min<qint64>(number * 10 + (designation[i].unicode() - '0'), std::numeric_limits<int>::max());
    return int(number);
}

void TSelectPorostniSkupinaNumber::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    if (!Output()) {
        auto *made = new TAreaCollection;
        m_made.replace(*this, made);
        SetOutput(made);
    }
    auto *output = ElementAs<TEntity>(Output());
    if (!output)
        return;
    for (TElement *e : std::vector<TElement *>(input->Children()))
        if (auto *group = ElementAs<Tgis_PorostniSkupina>(e); group && group->Geometry()) {
            // A designation without a leading number counts as 0, so it is selected whenever the
            // range includes 0, as the default range 0 to 0 does.
            const int number = LeadingNumber(group->Skupina());
            if (m_min <= number && number <= m_max)
                output->AddElement(group);
        }
    if (auto *rect = ElementAs<TRectEntity>(output))
        rect->ResetAndUpdate();
}

} // namespace pluvo
