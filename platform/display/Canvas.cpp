/*
 * Draws lines, shapes, texts and pictures through a QPainter, which is either opened on the
 * canvas's own image or lent by the caller. The pen, brush, font and modes live in the canvas and
 * reach the painter when something is drawn, so they survive the closing of the painter. Drawing
 * methods leave at once without a target, then call painter(), which opens or sets up the painter,
 * counts the stroke and applies a changed pen mode or clip. Single pixels are read and written on
 * the image itself, after Finish has closed the painter.
 */
#include "platform/display/Canvas.h"

#include <QFontMetrics>
#include <QPainterPath>

namespace pluvo {

TCanvas::TCanvas(QImage *image) : m_image(image), m_target(image)
{
    setDefaults();
}

// The device is asked for once, here, so the painter must already be active: an inactive one has
// no device, and the canvas would then draw nothing. The image stays null, which makes Pixel
// answer 0 and SetPixel do nothing.
TCanvas::TCanvas(QPainter *painter) : m_target(painter ? painter->device() : nullptr), m_external(painter)
{
    setDefaults();
}

void TCanvas::setDefaults()
{
    m_pen.setWidth(1);
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
    m_brush.setStyle(Qt::SolidPattern);
    m_font.setPixelSize(13);
}

TCanvas::~TCanvas()
{
    // Closing an open painter still touches the image, so the image has to outlive the canvas.
    Finish();
}

QRect TCanvas::ClipBox() const
{
    if (m_image)
        return m_image->rect();
    return m_target ? QRect(0, 0, m_target->width(), m_target->height()) : QRect();
}

double TCanvas::LogPixelsX() const
{
    if (m_image)
        return m_image->dotsPerMeterX() > 0 ? m_image->logicalDpiX() : 96;
    return m_target ? m_target->logicalDpiX() : 96;
}

double TCanvas::LogPixelsY() const
{
    if (m_image)
        return m_image->dotsPerMeterY() > 0 ? m_image->logicalDpiY() : 96;
    return m_target ? m_target->logicalDpiY() : 96;
}

// The order matters: the painter is opened or set up first, then the pending modes are applied, so
// the caller gets one that is ready to draw.
QPainter &TCanvas::painter(bool stroke)
{
    if (stroke)
        ++m_strokes;
    if (m_external) {
        if (!m_externalSetUp) {
            m_externalSetUp = true;
            m_external->setRenderHint(QPainter::Antialiasing, false);
            m_external->setOpacity(m_opacity);
        }
        if (m_modesPending)
            applyModes(*m_external);
        return *m_external;
    }
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_image);
        m_painter->setRenderHint(QPainter::Antialiasing, false);
        m_painter->setRenderHint(QPainter::TextAntialiasing, true);
        m_painter->setOpacity(m_opacity);
        // A fresh painter copies and has no clip, so modes are pending only if the canvas wants
        // something else. This is how an XOR mode or a clip comes back after Finish.
        m_modesPending = m_penMode != TPenMode::Copy || m_clip.has_value();
    }
    if (m_modesPending)
        applyModes(*m_painter);
    return *m_painter;
}

void TCanvas::applyModes(QPainter &p)
{
    m_modesPending = false;
    switch (m_penMode) {
    case TPenMode::Copy: p.setCompositionMode(QPainter::CompositionMode_SourceOver); break;
    case TPenMode::Xor: p.setCompositionMode(QPainter::RasterOp_SourceXorDestination); break;
    case TPenMode::NotXor: p.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination); break;
    }
    if (m_clip)
        p.setClipRect(*m_clip);
    else
        p.setClipping(false);
}

void TCanvas::SetPenMode(TPenMode mode)
{
    if (mode != m_penMode)
        m_modesPending = true;
    m_penMode = mode;
}

void TCanvas::SetClipRect(const std::optional<QRect> &clip)
{
    if (clip != m_clip)
        m_modesPending = true;
    m_clip = clip;
}

void TCanvas::Finish()
{
    if (m_painter) {
        m_painter->end();
        m_painter.reset();
    }
}

void TCanvas::SetTransparency(int percent)
{
    // 30 percent gives an opacity of 0.7, and 130 is clamped to 100 and gives 0. Painters already
    // open take it at once; one opened later takes it from m_opacity.
    m_opacity = 1.0 - std::clamp(percent, 0, 100) / 100.0;
    if (m_painter)
        m_painter->setOpacity(m_opacity);
    if (m_external)
        m_external->setOpacity(m_opacity);
}

void TCanvas::applyPenBrush(QPainter &p)
{
    p.setPen(m_pen);
    setPainterBrush(p, m_brush);
}

void TCanvas::setPainterBrush(QPainter &p, const QBrush &brush)
{
    // The devices set a brush of their colour before every shape: a brush
    // equal to the painter's is not set again, so that a printer's page
    // does not take the same fill colour once per shape.
    if (p.brush() != brush)
        p.setBrush(brush);
}

void TCanvas::LineTo(QPoint to)
{
    if (!m_target)
        return;
    QPainter &p = painter();
    p.setPen(m_pen);
    p.drawLine(m_cur, to);
    // The end becomes the start of the next line, so successive calls draw a connected line.
    m_cur = to;
}

void TCanvas::Polyline(const QPoint *points, int count)
{
    if (!m_target || count < 2)
        return;
    QPainter &p = painter();
    p.setPen(m_pen);
    p.drawPolyline(points, count);
    m_cur = points[count - 1];
}

void TCanvas::Polygon(const QPoint *points, int count)
{
    if (!m_target || count < 2)
        return;
    QPainter &p = painter();
    applyPenBrush(p);
    p.drawPolygon(points, count, Qt::OddEvenFill);
}

void TCanvas::PolyPolygon(const QPoint *points, const std::vector<int> &counts)
{
    if (!m_target)
        return;
    // The rings go into one path because the even-odd rule makes a hole only of rings filled
    // together; drawn one by one, an inner ring would be painted over the outer. A ring of fewer
    // than two points is left out but its points are still stepped over: with counts 4, 1, 4 the
    // third ring starts at points[5].
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    for (int n : counts) {
        if (n >= 2) {
            path.moveTo(points[0]);
            for (int i = 1; i < n; ++i)
                path.lineTo(points[i]);
            path.closeSubpath();
        }
        points += n;
    }
    QPainter &p = painter();
    applyPenBrush(p);
    p.drawPath(path);
}

void TCanvas::Rectangle(const QRect &r)
{
    if (!m_target)
        return;
    QPainter &p = painter();
    applyPenBrush(p);
    // Normalizing lets the corners come in any order. A rectangle 10 wide is then drawn 9 wide,
    // and the one-pixel outline brings it back to 10.
    const QRect n = r.normalized();
    // The window system's rectangle covers right - left pixels, its outline
    // included.
    p.drawRect(n.adjusted(0, 0, -1, -1));
}

void TCanvas::Ellipse(const QRect &r)
{
    if (!m_target)
        return;
    QPainter &p = painter();
    applyPenBrush(p);
    // The ellipse inside the bounding rectangle, as the rectangle's outline.
    p.drawEllipse(r.normalized().adjusted(0, 0, -1, -1));
}

void TCanvas::FillRect(const QRect &r)
{
    if (!m_target)
        return;
    painter().fillRect(r.normalized(), m_brush);
}

void TCanvas::FrameRect(const QRect &r)
{
    if (!m_target)
        return;
    QPainter &p = painter();
    p.setPen(QPen(m_brush.color(), 1));
    // Set directly, past m_brush. The next filled shape finds the painter's brush different from
    // its own and sets it again.
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.normalized().adjusted(0, 0, -1, -1));
}

void TCanvas::FillPolygon(const QPoint *points, int count)
{
    if (!m_target || count < 3)
        return;
    QPainter &p = painter();
    p.setPen(Qt::NoPen);
    setPainterBrush(p, m_brush);
    p.drawPolygon(points, count, Qt::OddEvenFill);
}

void TCanvas::FramePolygon(const QPoint *points, int count)
{
    if (!m_target || count < 2)
        return;
    QPainter &p = painter();
    p.setPen(QPen(m_brush.color(), 1));
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(points, count);
}

void TCanvas::TextOut(int x, int y, const QString &text)
{
    if (!m_target)
        return;
    QPainter &p = painter();
    p.setFont(m_font);
    p.setPen(m_fontColor);
    // QPainter places text by its baseline, so the ascent is added to put the top of the text at
    // y.
    const int ascent = metrics().ascent();
    if (m_textAngle == 0) {
        p.drawText(x, y + ascent, text);
        return;
    }
    p.save();
    p.translate(x, y);
    // QPainter turns clockwise for positive angles, hence the minus sign. Save and restore keep
    // the shift and rotation from reaching later drawings.
    p.rotate(-m_textAngle);
    p.drawText(0, ascent, text);
    p.restore();
}

const QFontMetrics &TCanvas::metrics() const
{
    // Font() hands out a reference, so the font can change without the canvas being told;
    // comparing it with the font last measured is what notices the change.
    if (!m_metrics || m_metricsFont != m_font) {
        m_metricsFont = m_font;
        m_metrics.emplace(m_font, m_target);
    }
    return *m_metrics;
}

int TCanvas::TextWidth(const QString &text) const
{
    return metrics().horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &) const
{
    return metrics().height();
}

void TCanvas::Draw(int x, int y, const QImage &picture)
{
    if (m_target)
        painter().drawImage(QPoint(x, y), picture);
}

void TCanvas::StretchDraw(const QRect &target, const QImage &picture)
{
    if (m_target)
        painter().drawImage(target, picture);
}

QRgb TCanvas::Pixel(int x, int y)
{
    if (!m_image || !m_image->rect().contains(x, y))
        return 0;
    // The painter is closed so that everything drawn is in the image before it is read; the next
    // drawing opens it again.
    Finish();
    return m_image->pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, QColor color)
{
    if (!m_image || !m_image->rect().contains(x, y))
        return;
    Finish();
    // Counted here because the write does not go through painter(). For the same reason the pen
    // mode, clip and transparency have no effect on it.
    ++m_strokes;
    m_image->setPixelColor(x, y, color);
}

void TCanvas::Fill(const QRect &r, QColor color)
{
    // Not counted as a stroke, but still subject to the pen mode, clip and transparency, since it
    // uses the same painter.
    if (m_target)
        painter(false).fillRect(r, color);
}

} // namespace pluvo
