/*
 * Draws a temporary import text on a device: a cross and a frame as marks first, then the wording.
 * Positions stay in model coordinates, while the font needs pixels, so the text's size is turned
 * into points at the projection's scale and from there into pixels at the device's resolution. The
 * measured line height and the font's descent then decide where each line starts. A scale that is
 * not positive, a tiny size or a missing font ends the drawing after the marks, so these still
 * appear.
 */
#include "platform/editing/dialogs/t_TMPTextInterpret.h"

#include "platform/display/Colors.h"
#include "platform/display/FontStyle.h"
#include "platform/exchange/cad/t_DGNImport.h"

#include <QFontMetricsF>
#include <QRegularExpression>

#include <cmath>
#include <numbers>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TTMPTextInterpret, TInterpret, "t_TMPTextInterpret")

namespace {

void tmpTextPen(TDevice *device, quint32 rgb)
{
    if (QPen *pen = device->GetPen()) {
        pen->setColor(RGBToQColor(rgb));
        pen->setStyle(Qt::SolidLine);
        pen->setWidth(1);
    }
}

// The device's resolution in pixels per inch (its page's, 96 when it has
// none), to turn points into pixels.
double tmpTextDeviceDpi(TDevice *device)
{
    // VRes counts pixels per metre and an inch is 0.0254 m, so 3780 gives about 96.
    const double perMetre = device->Page()->VRes();
    return perMetre > 0 ? perMetre * 0.0254 : TTMPTextInterpret::kScreenPixelsPerInch;
}

} // namespace

bool TTMPTextInterpret::IsItsClass(TElement *element)
{
    return element && &element->classInfo() == &TtmpText::staticClass();
}

void TTMPTextInterpret::Process(TElement *element)
{
    auto *text = dynamic_cast<TtmpText *>(element);
    TDevice *device = Device();
    // The cast alone would let derived classes through, so the exact class is checked as well.
    if (!text || !device || !IsItsClass(element))
        return;
    const double x = text->GetX(), y = text->GetY();
    device->SetXorMode(false);
    // Red sits in the low byte of these colours: 0x0000FF is the red of the cross, 0x00FF00 the
    // green of the frame.
    tmpTextPen(device, 0x0000FF);
    device->MoveTo(x - 0.5, y);
    device->LineTo(x + 0.5, y);
    device->MoveTo(x, y - 0.5);
    device->LineTo(x, y + 0.5);
    tmpTextPen(device, 0x00FF00);
    device->MoveTo(text->MinX(), text->MinY());
    device->LineTo(text->MaxX(), text->MinY());
    device->LineTo(text->MaxX(), text->MaxY());
    device->LineTo(text->MinX(), text->MaxY());
    device->LineTo(text->MinX(), text->MinY());

    // Zero stands for a size not worked out yet. A TextHeight of 2 gives 2 * 3779.5 / 10000, about
    // 0.756; at scale 1000 that is 7.56 below, rounded to 8 points.
    if (text->TextSize() == 0)
        text->SetTextSize(text->TextHeight() * (kScreenPixelsPerInch * 1000 / 25.4) / 10000);
    const double scale = device->Projection()->Scale();
    if (!(scale > 0))
        return;
    const double points = std::round(text->TextSize() * 10000 / scale);
    if (std::abs(points) < 2) {
        // Too small to read: a short stroke shows where it stands.
        tmpTextPen(device, quint32(text->TextColor()));
        device->MoveTo(x, y);
        device->LineTo(x + device->Projection()->GetModelLength(5), y);
        return;
    }
    QFont *font = device->GetFont();
    if (!font)
        return;
    // Qt's fonts carry every Central European letter, so the character
    // set of the drawing (238) needs no setting of its own.
    const auto setFont = [&] {
        font->setFamily(text->FontName());
        // 8 points at 96 dpi make 8 * 96 / 72 = 10.67, so 11 pixels. The sign is dropped and 1 is
        // the floor, because QFont accepts no pixel size of 0 or less.
        font->setPixelSize(std::max(1, int(std::lround(std::abs(points) * tmpTextDeviceDpi(device) / 72))));
        SetFontStyle(*font, text->FontStyle());
        device->SetTextColor(quint32(text->TextColor()));
    };
    setFont();
    const double degrees = text->TextAngle() * 180 / std::numbers::pi;
    // The CR LF pair is tried first, so it counts as one break and not as a line with a stray CR.
    // An empty text still yields one line.
    const QStringList lines = text->Text().split(QRegularExpression(QStringLiteral("\r\n|\n")));
    const auto breaks = double(lines.size() - 1);

    // The base line's place in the line: the descent's share of the height.
    const QFontMetricsF metrics(*font);
    const double descentShare = metrics.height() > 0 ? metrics.descent() / metrics.height() : 0;
    device->SetTextOrientation(0);
    const double h0 = device->TextModelHeight(text->Text());
    const double d0 = h0 * descentShare;
    device->SetTextOrientation(degrees);
    const double h1 = device->TextModelHeight(text->Text());
    const double d1 = h1 * descentShare;
    // The change in the height above the base line between the flat and the rotated measurement; 0
    // when both heights agree.
    const double c = (h1 - d1) - (h0 - d0);

    double a = std::fmod(degrees * std::numbers::pi / 180, 2 * std::numbers::pi);
    if (a < 0)
        a += 2 * std::numbers::pi;
    const double up = a + std::numbers::pi / 2;
    double px = x - d0 * std::cos(up), py = y - d0 * std::sin(up);
    // With two lines, h0 = 10, d0 = 2 and c = 0, the first line starts 20 - 2 = 18 above the
    // reference point and the last one at 8, which is its height above the base line.
    px += ((breaks + 1) * h0 + c) * std::cos(up);
    py += ((breaks + 1) * h0 + c) * std::sin(up);
    // Every line is written whole, however long.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        device->SetTextOrientation(degrees);
        device->TextOut(lines[i], px, py);
        if (i + 1 < lines.size()) {
            setFont();
            px -= h0 * std::cos(up);
            py -= h0 * std::sin(up);
        }
    }
}

} // namespace pluvo
