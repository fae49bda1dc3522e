#pragma once

// The drawing surface of the canvas devices: a QPainter on a QImage with
// the pen, brush and font the devices set, in page pixels. Shapes are drawn
// without anti-aliasing (as the window system's canvas did), polygons with
// holes by the alternate (even-odd) rule, texts with their top left corner
// at the given point. The painter is opened on the first drawing and closed
// by Finish, before the picture is read or written.

#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>

#include <memory>
#include <optional>
#include <vector>

namespace pluvo {

// How the pen and brush meet what is drawn already: plain copying, or one
// of the two self-inverse modes, exclusive or, and exclusive or with the
// result inverted (NOT-XOR: drawn on white a colour shows as itself, so a
// symbol drawn this way keeps its look while it is moved).
enum class TPenMode : quint8 { Copy, Xor, NotXor };

class TCanvas {
public:
    explicit TCanvas(QImage *image);
    // A canvas on a painter someone else opened (a printer's page); the
    // painter stays open when the canvas finishes.
    explicit TCanvas(QPainter *painter);
    ~TCanvas();
    TCanvas(const TCanvas &) = delete;
    TCanvas &operator=(const TCanvas &) = delete;

    QImage *Image() const { return m_image; }
    // The whole picture: the clip box of the canvas.
    QRect ClipBox() const;
    // Resolution in dots per inch.
    double LogPixelsX() const;
    double LogPixelsY() const;

    QPen &Pen() { return m_pen; }
    QBrush &Brush() { return m_brush; }
    QFont &Font() { return m_font; }
    QColor &FontColor() { return m_fontColor; }
    // Text angle in degrees, counter-clockwise.
    void SetTextAngle(double degrees) { m_textAngle = degrees; }
    double TextAngle() const { return m_textAngle; }
    // 0 opaque ... 100 invisible.
    void SetTransparency(int percent);
    // Pen and brush drawn by exclusive or with what is there, so that the
    // same drawing done twice leaves the picture as it was.
    void SetXorMode(bool on) { SetPenMode(on ? TPenMode::Xor : TPenMode::Copy); }
    // Drawing in either self-inverse mode.
    bool XorMode() const { return m_penMode != TPenMode::Copy; }
    void SetPenMode(TPenMode mode);
    TPenMode PenMode() const { return m_penMode; }
    // Drawing limited to a pixel rectangle (none: the whole picture).
    void SetClipRect(const std::optional<QRect> &clip);
    const std::optional<QRect> &ClipRect() const { return m_clip; }
    double Opacity() const { return m_opacity; }

    void MoveTo(QPoint p) { m_cur = p; }
    void LineTo(QPoint p);
    QPoint PenPos() const { return m_cur; }
    void Polyline(const QPoint *points, int count);
    void Polygon(const QPoint *points, int count);
    // Rings one after another, their point counts in `counts`.
    void PolyPolygon(const QPoint *points, const std::vector<int> &counts);
    // From the first corner to the second, right and bottom edges excluded.
    void Rectangle(const QRect &r);
    // The ellipse in the rectangle (from corner to corner).
    void Ellipse(const QRect &r);
    void FillRect(const QRect &r);
    void FrameRect(const QRect &r);
    // Rotated shapes: a polygon filled with the brush and no outline, and
    // one outlined with the brush colour.
    void FillPolygon(const QPoint *points, int count);
    void FramePolygon(const QPoint *points, int count);
    void TextOut(int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    void Draw(int x, int y, const QImage &picture);
    void StretchDraw(const QRect &target, const QImage &picture);
    QRgb Pixel(int x, int y);
    void SetPixel(int x, int y, QColor color);
    // Fills with a colour, ignoring pen and brush.
    void Fill(const QRect &r, QColor color);

    // Ends the painter; the next drawing opens it again.
    void Finish();

    // How many drawing operations the canvas has taken (lines, shapes,
    // texts, pictures, pixels); a plain Fill, which only clears, is not
    // one. A window tells by it whether a drawing has shown anything yet.
    quint64 Strokes() const { return m_strokes; }

private:
    // `stroke`: the operation draws (counted in Strokes), not only clears.
    QPainter &painter(bool stroke = true);
    void setDefaults();
    void applyPenBrush(QPainter &p);
    static void setPainterBrush(QPainter &p, const QBrush &brush);
    void applyModes(QPainter &p);
    // The measures of the current font, made again when the font changed.
    const QFontMetrics &metrics() const;

    QImage *m_image = nullptr;
    QPaintDevice *m_target = nullptr;
    QPainter *m_external = nullptr;
    bool m_externalSetUp = false;
    std::unique_ptr<QPainter> m_painter;
    QPen m_pen{Qt::black};
    QBrush m_brush{Qt::white};
    QFont m_font;
    QColor m_fontColor{Qt::black};
    double m_textAngle = 0;
    double m_opacity = 1;
    TPenMode m_penMode = TPenMode::Copy;
    std::optional<QRect> m_clip;
    // The painter still lacks the XOR mode or the clip set since.
    bool m_modesPending = false;
    QPoint m_cur;
    quint64 m_strokes = 0;
    mutable QFont m_metricsFont;
    mutable std::optional<QFontMetrics> m_metrics;
};

} // namespace pluvo
