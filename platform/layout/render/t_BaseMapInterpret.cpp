/*
 * Draws the base-map grid by using the calculator element itself as a cursor: Process selects a
 * sheet number on each level, asks for that level's corners and hands them to zmDrawSheet. The
 * result of that call steers the descent, because a sheet outside the drawing rectangle is skipped
 * together with its subdivisions. The calculator's own sheet selection is therefore changed by
 * drawing.
 */
#include "platform/layout/render/t_BaseMapInterpret.h"

#include "platform/display/Colors.h"
#include "platform/display/e_Device.h"
#include "platform/layout/sheets/e_BaseMapSheets.h"

namespace pluvo {

namespace {

// Outlines the sheet (corners 1, 2, 4, 3) when its box meets the drawing
// rectangle; false when it lies outside.
bool zmDrawSheet(TInterpretZM &renderer, TDevice *device, const TMapsZM::Corners &c)
{
    TDoubleRect box{c[0].X, c[0].Y, c[0].X, c[0].Y};
    for (const TDoubleCoord &p : c) {
        box.MinX = std::min(box.MinX, p.X);
        box.MinY = std::min(box.MinY, p.Y);
        box.MaxX = std::max(box.MaxX, p.X);
        box.MaxY = std::max(box.MaxY, p.Y);
    }
    if (!renderer.Overlaps(box))
        return false;
    // Index 3 is visited before 2 because the corner numbering does not follow the outline.
    device->MoveTo(c[0].X, c[0].Y);
    device->LineTo(c[1].X, c[1].Y);
    device->LineTo(c[3].X, c[3].Y);
    device->LineTo(c[2].X, c[2].Y);
    device->LineTo(c[0].X, c[0].Y);
    return true;
}

} // namespace

PLUVO_DEFINE_CLASS_NOPROPS(TInterpretZM, TRectInterpret, "t_BaseMapInterpret")

bool TInterpretZM::IsItsClass(TElement *element) { return dynamic_cast<TMapsZM *>(element) != nullptr; }

bool TInterpretZM::QProcessBefore(TElement *element)
{
    return element && &element->classInfo() == &TMapsZM::staticClass();
}

void TInterpretZM::Process(TElement *element)
{
    auto *zm = dynamic_cast<TMapsZM *>(element);
    TDevice *device = Device();
    if (!zm || !device)
        return;
    const double display = device->Projection()->Scale();
    if (display > 8000000)
        return;
    device->SetXorMode(false);
    // The stored pen styles count solid, dash, dot, dash-dot, dash-dot-dot,
    // clear from 0.
    const int style = zm->PenStyle;
    // Qt counts NoPen as 0 and SolidLine as 1, hence the shift by one: stored 0 becomes solid and
    // 4 dash-dot-dot, while 5 or a value out of range draws no line.
    const Qt::PenStyle qtStyle = style >= 0 && style <= 4 ? Qt::PenStyle(style + 1) : Qt::NoPen;
    if (QPen *pen = device->GetPen())
        *pen = QPen(RGBToQColor(zm->Color), 1, qtStyle);
    // A width of zero or less leaves the width 1 given to the pen above.
    if (zm->PenWidth > 0)
        device->SetPenWidth(zm->PenWidth);
    if (QBrush *brush = device->GetBrush())
        brush->setStyle(Qt::NoBrush);
    // Starts with no subdivision selected, whatever the calculator held before.
    zm->SetMap100(0);
    zm->SetMap50(0);
    zm->SetMap25(0);
    zm->SetMap10(0);
    const int scale = zm->Scale();
    for (int number : BaseMapSheetNumbers()) {
        zm->SetMap200(number);
        // The drawing call has to stay first in the condition, as it outlines the sheet even when
        // the scales forbid going deeper. With Scale 50000 and a display scale of 3000000 the
        // 1:100000 sheets are still drawn, but the test below stops before the 1:50000 ones.
        if (zmDrawSheet(*this, device, zm->LevelCorners(0)) && scale <= 100000 && display < 4000000) {
            for (int q100 = 1; q100 <= 4; ++q100) {
                zm->SetMap100(q100);
                if (!zmDrawSheet(*this, device, zm->LevelCorners(1)) || scale > 50000 || display >= 2000000)
                    continue;
                for (int q50 = 1; q50 <= 4; ++q50) {
                    zm->SetMap50(q50);
                    if (!zmDrawSheet(*this, device, zm->LevelCorners(2)))
                        continue;
                    if (scale == 25000 && display < 1000000)
                        for (int q25 = 1; q25 <= 4; ++q25) {
                            zm->SetMap25(q25);
                            zmDrawSheet(*this, device, zm->LevelCorners(3));
                        }
                    // The 25 cells divide the 1:50000 sheet directly, without the 1:25000 level.
                    // With Scale 10000 and a display scale of 500000 the drawing ends at the
                    // 1:50000 outlines; at 300000 the cells appear.
                    if (scale == 10000 && display < 400000)
                        for (int cell = 1; cell <= 25; ++cell) {
                            zm->SetMap10(cell);
                            zmDrawSheet(*this, device, zm->LevelCorners(4));
                        }
                }
            }
        }
        // Clears the 1:100000 choice before the next 1:200000 sheet is selected.
        zm->SetMap100(0);
    }
}

} // namespace pluvo
