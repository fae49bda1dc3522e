/*
 * Draws cadastral sheets in two ways, depending on the element Process receives. For the grid
 * element it fills the area of the current sheet as a highlight, unless NoSelect is set. For a
 * single sheet that meets the drawing rectangle it draws the optional section lines and then the
 * outline. Both use corners 1 to 4 in order around the sheet.
 */
#include "platform/layout/render/t_CadastralSheetInterpret.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/layout/sheets/e_CadastralSheets.h"

namespace pluvo {

namespace {

// Leaves the device's position at (bx, by), which the sheet outline in Process relies on to
// continue with plain LineTo calls.
void cadLine(TDevice *device, double ax, double ay, double bx, double by)
{
    device->MoveTo(ax, ay);
    device->LineTo(bx, by);
}

// The point at fraction t from (ax, ay) to (bx, by).
std::pair<double, double> cadPoint(double ax, double ay, double bx, double by, double t)
{
    return {ax + (bx - ax) * t, ay + (by - ay) * t};
}

} // namespace

PLUVO_DEFINE_CLASS(TInterpretMap_SK, TRectInterpret, "t_CadastralSheetInterpret")

void TInterpretMap_SK::declareProperties(PropertyTable<TInterpretMap_SK> &t)
{
    t.field("ShowSections", &Self::ShowSections);
    t.field("Color", &Self::Color);
    t.field("SectionsColor", &Self::SectionsColor);
    t.field("NoSelect", &Self::NoSelect);
}

bool TInterpretMap_SK::IsItsClass(TElement *element)
{
    // Compares the exact class, so elements of derived classes are refused, as is null.
    return element && (&element->classInfo() == &TMaps_SK::staticClass() ||
                       &element->classInfo() == &TMap_SK::staticClass());
}

void TInterpretMap_SK::Process(TElement *element)
{
    TDevice *device = Device();
    if (!device || !IsItsClass(element))
        return;
    device->SetXorMode(false);
    if (auto *grid = dynamic_cast<TMaps_SK *>(element)) {
        TMap_SK *current = grid->ActualMap();
        if (NoSelect || !current)
            return;
        TAreaElement area;
        area.AddXY(current->X1, current->Y1);
        area.AddXY(current->X2, current->Y2);
        area.AddXY(current->X3, current->Y3);
        area.AddXY(current->X4, current->Y4);
        // Repeats the first corner to close the ring.
        area.AddXY(current->X1, current->Y1);
        // The highlight is a fill without a border.
        if (QPen *pen = device->GetPen())
            pen->setStyle(Qt::NoPen);
        if (QBrush *brush = device->GetBrush())
            *brush = QBrush(RGBToQColor(255));
        device->Polygon(&area);
        return;
    }
    // The cast needs no check: IsItsClass let only two classes through, and the grid has already
    // returned.
    auto *sheet = static_cast<TMap_SK *>(element);
    if (!Overlaps({sheet->MinX(), sheet->MinY(), sheet->MaxX(), sheet->MaxY()}))
        return;
    // Sections come first so that the outline is drawn over the ends of their lines.
    if (ShowSections) {
        if (QPen *pen = device->GetPen())
            *pen = QPen(RGBToQColor(quint32(SectionsColor)), 1, Qt::SolidLine);
        // Three lines at 1/4, 1/2 and 3/4 make four columns. The lower edge is walked from corner
        // 4 to 3 to run the same way as the upper one from 1 to 2; otherwise the lines would
        // cross. With X1 = 0 and X2 = 1000 the first line starts at X = 250. The divisor must stay
        // floating point, since i / 4 in integers would be 0 each time.
        for (int i = 1; i <= 3; ++i) {
            const auto top = cadPoint(sheet->X1, sheet->Y1, sheet->X2, sheet->Y2, i / 4.0);
            const auto bottom = cadPoint(sheet->X4, sheet->Y4, sheet->X3, sheet->Y3, i / 4.0);
            cadLine(device, top.first, top.second, bottom.first, bottom.second);
        }
        // Four lines at fifths of the side edges make five rows, so a sheet shows 4 x 5 = 20
        // sections.
        for (int j = 1; j <= 4; ++j) {
            const auto left = cadPoint(sheet->X1, sheet->Y1, sheet->X4, sheet->Y4, j / 5.0);
            const auto right = cadPoint(sheet->X2, sheet->Y2, sheet->X3, sheet->Y3, j / 5.0);
            cadLine(device, left.first, left.second, right.first, right.second);
        }
    }
    // Sets the whole pen again, because the section lines may have left their own colour in it.
    if (QPen *pen = device->GetPen())
        *pen = QPen(RGBToQColor(quint32(Color)), 1, Qt::SolidLine);
    cadLine(device, sheet->X1, sheet->Y1, sheet->X2, sheet->Y2);
    device->LineTo(sheet->X3, sheet->Y3);
    device->LineTo(sheet->X4, sheet->Y4);
    device->LineTo(sheet->X1, sheet->Y1);
}

} // namespace pluvo
