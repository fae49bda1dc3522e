/*
 * Turns drawing given in model coordinates into pixels on a canvas: a point is rotated by the
 * projection's angle, projected onto the page and, for lines and filled rings, clipped before the
 * canvas gets it. The base class supplies the page and projection and creates them on first use,
 * the canvas device does the drawing, the bitmap device puts an image under that canvas, and the
 * forwarding device hands its calls to another device whose page and projection it shares. A
 * canvas or bitmap has to be attached before drawing, since without one the drawing calls do
 * nothing. Page rectangles exclude their right and bottom edges while QRect includes them, which
 * is why +1 and -1 recur in the conversions.
 */
#include "platform/display/e_Device.h"

#include "platform/display/Colors.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QImageWriter>
#include <QSaveFile>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TDevice, TOwnerEntity, "e_Device")
PLUVO_DEFINE_CLASS(TCanvasDevice, TDevice, "e_Device")
PLUVO_DEFINE_CLASS(TBitmapDevice, TCanvasDevice, "e_Device")
PLUVO_DEFINE_CLASS(TDevice_Device, TDevice, "e_Device")

void TDevice::declareProperties(PropertyTable<TDevice> &t)
{
    t.readOnly("Page", &Self::Page);
    t.readOnly("Projection", &Self::Projection);
    t.readOnly("RealWidth", &Self::RealWidth);
    t.readOnly("RealHeight", &Self::RealHeight);
    t.writeOnly("PenWidth", &Self::SetPenWidthProp);
    t.add("ANWCS", &Self::ANWCS, &Self::SetANWCS);
    t.add("Visible", &Self::Visible, &Self::SetVisibleProp);
    t.writeOnly("Caption", &Self::SetCaptionProp);
    t.readOnly("Handle", &Self::HandleProp);
    // Assigning a text to this property runs a command through SetAction, so there is nothing to
    // read back.
    t.writeOnly("Action", &Self::SetAction);
    t.add("TextColor", &Self::TextColorProp, &Self::SetTextColorProp).stored(false);
}

void TCanvasDevice::declareProperties(PropertyTable<TCanvasDevice> &t)
{
    t.add("NoPageSetup", &Self::NoPageSetup, &Self::SetNoPageSetup);
}

void TBitmapDevice::declareProperties(PropertyTable<TBitmapDevice> &t)
{
    t.add("KillBitmap", &Self::KillBitmap, &Self::SetKillBitmap);
    t.add("BitmapWidth", &Self::BitmapWidth, &Self::SetBitmapWidth).stored(false);
    t.add("BitmapHeight", &Self::BitmapHeight, &Self::SetBitmapHeight).stored(false);
    // Assigning a file name writes the picture at once; a failure comes out of the assignment as
    // an exception.
    t.writeOnly("SaveToFile", &Self::SaveToFile);
}

void TDevice_Device::declareProperties(PropertyTable<TDevice_Device> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
}

// ------------------------------------------------------------- the base

void AttachDevice(ChildField<TDevice> &field, TEntity &holder, TDevice *device)
{
    // Attaching the device already held changes nothing, so it is not taken out and selected
    // again. A null device just empties the field.
    if (device == field.get())
        return;
    if (field)
        field.take();
    if (device)
        field.select(holder, device);
}

TDevice::TDevice() = default;

T_Page *TDevice::Page()
{
    if (!m_page.getOrFind(*this))
        m_page.getOrCreate(*this);
    return m_page;
}

// The projection is tied to the page only when it is created here; one that is found already keeps
// whatever page it has.
TPageProjection *TDevice::Projection()
{
    Page(); // the page comes first among the children
    if (!m_projection.getOrFind(*this)) {
        m_projection.getOrCreate(*this);
        m_projection->SetPage(m_page);
    }
    return m_projection;
}

// Page width in pixels divided by pixels per metre, so the result is in metres: 3780 pixels at a
// resolution of 3780 give 1. A page without a resolution answers 0 instead of dividing by zero.
double TDevice::RealWidth()
{
    const T_Page *page = Page();
    return page->HRes() != 0 ? page->Width() / page->HRes() : 0;
}

double TDevice::RealHeight()
{
    const T_Page *page = Page();
    return page->VRes() != 0 ? page->Height() / page->VRes() : 0;
}

void TDevice::SetVisibleProp(bool on)
{
    SetVisible(on);
}

// The width is a model length and is converted with the scale in force now, so a later change of
// scale does not adjust the pen. Lengths that come to less than one pixel still give a pen of
// width 1. Without a pen the call does nothing.
void TDevice::SetPenWidth(double modelLength)
{
    if (QPen *pen = GetPen())
        pen->setWidth(std::max(1, Projection()->GetPageLengthHoriz1(modelLength)));
}

// Commands are compared in upper case, so "clear" and "Clear" both work, and an unknown command is
// ignored.
void TDevice::SetAction(const QString &command)
{
    const QString c = command.toUpper();
    try {
        if (c == QLatin1String("ADJUST"))
            Adjust();
        else if (c == QLatin1String("CLEAR"))
            Clear();
        else if (c == QLatin1String("CLOSE"))
            Close();
        else if (c == QLatin1String("RESET"))
            Reset();
    } catch (const std::exception &e) {
        // An error raised by a command ends here as a message box and does not reach whoever
        // assigned the property.
        port::host().showMessage(QStringLiteral("Device \"%1\"\r\n%2").arg(GetName(), ExceptionText(e)),
                                 QString(), port::MsgIcon::Error);
    }
}

namespace {

// Rotation by the angle about the centre, as a bearing measured from +y
// towards +x grows by the angle.
void rotate(double &x, double &y, double angle, double rx, double ry)
{
    // With the centre at (0, 0) and an angle of 90 degrees, s is 1 and c is 0, so the point (0, 1)
    // becomes (1, 0): the bearing goes from 0 to 90.
    const double s = std::sin(angle), c = std::cos(angle);
    const double dx = x - rx, dy = y - ry;
    const double nx = rx + dx * c + dy * s;
    const double ny = ry - dx * s + dy * c;
    // Both results are computed before either coordinate is overwritten, and a result that is not
    // finite leaves the point as it was.
    if (std::isfinite(nx) && std::isfinite(ny)) {
        x = nx;
        y = ny;
    }
}

} // namespace

// Takes a model point into the rotated view, in place. It has to run before the projection to
// pixels, as in PagePointOf, because the rotation centre is given in model coordinates.
void TDevice::TransformIn(double &x, double &y)
{
    const TPageProjection *p = Projection();
    if (p->Angle() != 0)
        rotate(x, y, p->Angle(), p->RotateCenter_X(), p->RotateCenter_Y());
}

// The inverse of TransformIn: the same centre with the opposite angle.
void TDevice::TransformOut(double &x, double &y)
{
    const TPageProjection *p = Projection();
    if (p->Angle() != 0)
        rotate(x, y, -p->Angle(), p->RotateCenter_X(), p->RotateCenter_Y());
}

// ------------------------------------------------------- canvas device

void TCanvasDevice::SetCanvas(TCanvas *canvas)
{
    // The canvas is stored first because SetupPage reads it. Detaching with null leaves the page
    // and projection as they were, and NoPageSetup keeps them untouched for a new canvas too.
    m_canvas = canvas;
    if (canvas && !m_noPageSetup)
        SetupPage(this);
}

void TCanvasDevice::SetupPage(TElement *)
{
    T_Page *page = Page();
    if (!m_canvas)
        return;
    // QRect::right() and bottom() name the last pixel inside, the page rectangle the first one
    // outside: a box of 200 pixels from 0 has right() 199 and gives Right 200.
    const QRect box = m_canvas->ClipBox();
    const TPageRect r{box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    page->SetRect(r.Left, r.Top, r.Right, r.Bottom);
    page->SetClipRegion(r);
    // Pixels per inch become pixels per metre: 96 * 1000 / 25.4 is about 3779.5.
    page->SetResolution(m_canvas->LogPixelsX() * 1000 / 25.4, m_canvas->LogPixelsY() * 1000 / 25.4);
    TPageProjection *projection = Projection();
    // Centre and scale are passed back unchanged; the call is there to fit the projection to the
    // page's new rectangle and resolution.
    projection->ChangeProjection(projection->CenterPoint(), page, projection->Scale());
}

// The pointer leads to the canvas's own brush, so a change through it acts on the canvas directly.
// It is null without a canvas, so callers must check, and it must not be kept beyond the life of
// the canvas. The same holds for GetFont and GetPen.
QBrush *TCanvasDevice::GetBrush()
{
    return m_canvas ? &m_canvas->Brush() : nullptr;
}

QFont *TCanvasDevice::GetFont()
{
    return m_canvas ? &m_canvas->Font() : nullptr;
}

QPen *TCanvasDevice::GetPen()
{
    return m_canvas ? &m_canvas->Pen() : nullptr;
}

void TCanvasDevice::SetBrush(const QBrush &b)
{
    if (m_canvas)
        m_canvas->Brush() = b;
}

void TCanvasDevice::SetFont(const QFont &f)
{
    if (m_canvas)
        m_canvas->Font() = f;
}

void TCanvasDevice::SetPen(const QPen &p)
{
    if (m_canvas)
        m_canvas->Pen() = p;
}

// The common way from a model point to a pixel. The arguments are copies, so rotating them in
// place does not touch the caller's values.
QPoint TCanvasDevice::PagePointOf(double x, double y)
{
    TransformIn(x, y);
    return Projection()->GetPagePoint(x, y);
}

quint32 TCanvasDevice::GetPixel(double x, double y)
{
    if (!m_canvas)
        return 0;
    const QPoint p = PagePointOf(x, y);
    return QColorToRGB(QColor(m_canvas->Pixel(p.x(), p.y())));
}

void TCanvasDevice::SetPixel(quint32 color, double x, double y)
{
    if (!m_canvas)
        return;
    const QPoint p = PagePointOf(x, y);
    m_canvas->SetPixel(p.x(), p.y(), RGBToQColor(color));
}

quint32 TCanvasDevice::GetTextColor()
{
    return m_canvas ? QColorToRGB(m_canvas->FontColor()) : 0;
}

void TCanvasDevice::SetTextColor(quint32 color)
{
    if (m_canvas)
        m_canvas->FontColor() = RGBToQColor(color);
}

bool TCanvasDevice::clipping()
{
    return Page()->Clipping();
}

// The area drawing is confined to, by priority: the page's clip region while clipping is on, else
// the canvas's clip box, else the whole page. Right and bottom are exclusive in each case.
TPageRect TCanvasDevice::ClipRect()
{
    if (clipping())
        return Page()->ClipRegion();
    if (m_canvas) {
        const QRect box = m_canvas->ClipBox();
        return {box.left(), box.top(), box.right() + 1, box.bottom() + 1};
    }
    return Page()->Rect();
}

void TCanvasDevice::Clear()
{
    if (!m_canvas)
        return;
    const TPageRect r = ClipRect();
    // The brush is replaced, not borrowed: after Clear the canvas keeps a solid brush in the page
    // colour.
    m_canvas->Brush() = QBrush(RGBToQColor(Page()->Color()), Qt::SolidPattern);
    m_canvas->Fill(QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)), m_canvas->Brush().color());
}

void TCanvasDevice::TransparencyBegin(int percent)
{
    if (m_canvas)
        m_canvas->SetTransparency(percent);
}

void TCanvasDevice::SetXorMode(bool on)
{
    if (m_canvas)
        m_canvas->SetXorMode(on);
}

void TCanvasDevice::SetPenMode(TPenMode mode)
{
    if (m_canvas)
        m_canvas->SetPenMode(mode);
}

// Sets the transparency to 0 instead of the value before TransparencyBegin, so pairs of the two
// calls do not nest.
void TCanvasDevice::TransparencyEnd()
{
    if (m_canvas)
        m_canvas->SetTransparency(0);
}

namespace {

// The four corners of a model rectangle, in ring order.
std::array<TDoubleCoord, 4> cornersOf(double x1, double y1, double x2, double y2)
{
    return {TDoubleCoord{x1, y1}, TDoubleCoord{x2, y1}, TDoubleCoord{x2, y2}, TDoubleCoord{x1, y2}};
}

QRect pixelRect(QPoint a, QPoint b)
{
    // From corner to corner, the second corner excluded as on the canvas.
    const QRect r = QRect(a, b).normalized();
    // QRect built from two points counts both end pixels, so one is taken off each side. Corners
    // (10, 20) and (30, 25) give 21 by 6 at first and 20 by 5 here, covering columns 10 to 29 and
    // rows 20 to 24. Two equal corners give an empty rectangle.
    return QRect(r.topLeft(), QSize(r.width() - 1, r.height() - 1));
}

} // namespace

void TCanvasDevice::FillRect(const TDoubleRect &r)
{
    if (!m_canvas)
        return;
    if (Projection()->Angle() == 0) {
        const TPageRect p = Projection()->GetPageRect(r);
        QRect box = pixelRect({p.Left, p.Top}, {p.Right, p.Bottom});
        if (clipping()) {
            // A partial redraw fills only its clip region.
            const TPageRect c = ClipRect();
            box = box.normalized().intersected(QRect(QPoint(c.Left, c.Top), QPoint(c.Right - 1, c.Bottom - 1)));
            if (box.isEmpty())
                return;
        }
        m_canvas->FillRect(box);
        return;
    }
    // A rotated rectangle no longer has sides along the pixel axes, so its four corners are
    // projected one by one and filled as a polygon. ClipRing confines it to ClipRect, whether or
    // not clipping is on.
    PagePoints ring;
    for (const TDoubleCoord &c : cornersOf(r.MinX, r.MinY, r.MaxX, r.MaxY))
        ring.push_back(PagePointOf(c.X, c.Y));
    ring = ClipRing(std::move(ring), ClipRect());
    m_canvas->FillPolygon(ring.data(), int(ring.size()));
}

void TCanvasDevice::FrameRect(const TDoubleRect &r)
{
    if (!m_canvas)
        return;
    if (Projection()->Angle() == 0) {
        const TPageRect p = Projection()->GetPageRect(r);
        m_canvas->FrameRect(pixelRect({p.Left, p.Top}, {p.Right, p.Bottom}));
        return;
    }
    PagePoints ring;
    for (const TDoubleCoord &c : cornersOf(r.MinX, r.MinY, r.MaxX, r.MaxY))
        ring.push_back(PagePointOf(c.X, c.Y));
    m_canvas->FramePolygon(ring.data(), int(ring.size()));
}

void TCanvasDevice::Rectangle(double x1, double y1, double x2, double y2)
{
    if (!m_canvas)
        return;
    if (Projection()->Angle() == 0) {
        // The adjustment gives back the pixel that pixelRect took off, so corners (10, 20) and
        // (30, 25) reach the canvas as 21 by 6, where FillRect would pass 20 by 5.
        m_canvas->Rectangle(pixelRect(PagePointOf(x1, y1), PagePointOf(x2, y2)).adjusted(0, 0, 1, 1));
        return;
    }
    PagePoints ring;
    for (const TDoubleCoord &c : cornersOf(x1, y1, x2, y2))
        ring.push_back(PagePointOf(c.X, c.Y));
    drawRing(std::move(ring), true);
}

void TCanvasDevice::SetTextOrientation(double degrees)
{
    if (!m_canvas)
        return;
    // The canvas gets the angle rounded to a tenth of a degree, while m_orientation keeps the
    // exact value: 12.34 is drawn at 12.3 and remembered as 12.34.
    m_canvas->SetTextAngle(std::nearbyint(degrees * 10) / 10);
    m_orientation = degrees;
}

// m_cur holds the current point in page pixels, already rotated and projected. A change of
// projection between MoveTo and LineTo therefore does not move the start of the line.
void TCanvasDevice::MoveTo(double x, double y)
{
    m_cur = PagePointOf(x, y);
    if (m_canvas)
        m_canvas->MoveTo(m_cur);
}

void TCanvasDevice::LineTo(double x, double y)
{
    const QPoint p = PagePointOf(x, y);
    // A line that ends on the pixel it starts from draws nothing, so steps shorter than a pixel
    // cost no canvas call.
    if (p == m_cur || !m_canvas)
        return;
    if (!clipping()) {
        const QPoint from = m_cur;
        m_cur = p;
        DrawSegment(from, p);
        m_canvas->MoveTo(p);
        return;
    }
    QPointF a = m_cur, b = p;
    // The current point becomes the true end, not the clipped one. With a clip edge at x = 100, a
    // line from (50, 50) to (150, 50) is drawn only up to the edge, yet the next line must start
    // from (150, 50) or it would run at the wrong slope.
    m_cur = p;
    // ClipSegment shortens a and b in place; when it answers false no part of the segment is
    // inside, and only the position moves on.
    if (!ClipSegment(a, b, ClipRect())) {
        m_canvas->MoveTo(p);
        return;
    }
    DrawSegment({RoundToPixel(a.x()), RoundToPixel(a.y())}, {RoundToPixel(b.x()), RoundToPixel(b.y())});
    // Drawing left the canvas's position at the clipped end, so it is set again to agree with
    // m_cur.
    m_canvas->MoveTo(p);
}

void TCanvasDevice::DrawSegment(QPoint from, QPoint to)
{
    m_canvas->MoveTo(from);
    m_canvas->LineTo(to);
}

// Takes pixels and goes straight to the canvas without touching m_cur. A LineTo that follows still
// starts from the point of the last MoveTo or LineTo, not from here. MoveToDevice behaves the same
// way.
void TCanvasDevice::LineToDevice(int x, int y)
{
    if (m_canvas)
        m_canvas->LineTo({x, y});
}

void TCanvasDevice::MoveToDevice(int x, int y)
{
    if (m_canvas)
        m_canvas->MoveTo({x, y});
}

// Collects an entity's vertices as page pixels, rotated and projected. The result is empty for a
// null entity and when fewer than minPoints points come together, so callers need only test for
// empty: Polyline asks for 2, rings for 3.
PagePoints TCanvasDevice::PagePointsOf(TEntity *entity, size_t minPoints)
{
    PagePoints points;
    if (!entity)
        return points;
    TPageProjection *projection = Projection();
    const double angle = projection->Angle();
    // Sine and cosine are taken once for the whole entity, since calling TransformIn for each
    // vertex would compute them again every time. The formula in the lambda has to stay the same
    // as in rotate(), or entities would drift from points drawn through PagePointOf.
    const double s = std::sin(angle), c = std::cos(angle);
    const double rx = projection->RotateCenter_X(), ry = projection->RotateCenter_Y();
    const auto add = [&](double x, double y) {
        if (angle != 0) {
            const double dx = x - rx, dy = y - ry;
            x = rx + dx * c + dy * s;
            y = ry - dx * s + dy * c;
        }
        AppendDistinct(points, {projection->GetPageX(x), projection->GetPageY(y)});
        return true;
    };
    if (auto *poly = ElementAs<TPolyElement>(entity)) {
        points.reserve(size_t(poly->GetCount()));
        poly->WalkVertices(add);
    } else {
        // An entity that is no TPolyElement gives the coordinates among its direct children, in
        // child order; other children are skipped.
        for (TElement *child : entity->Children())
            if (auto *v = dynamic_cast<T2DCoordinate *>(child))
                add(v->x(), v->y());
    }
    if (points.size() < minPoints)
        points.clear();
    return points;
}

// Uses m_canvas unchecked, so callers must have tested it. The ring is taken by value because
// clipping replaces it.
void TCanvasDevice::drawRing(PagePoints ring, bool fill)
{
    ring = ClipRing(std::move(ring), ClipRect());
    // Clipping can leave nothing or only a sliver of the ring; fewer than three points enclose no
    // area.
    if (ring.size() < 3)
        return;
    if (fill)
        m_canvas->Polygon(ring.data(), int(ring.size()));
    else
        m_canvas->Polyline(ring.data(), int(ring.size()));
}

void TCanvasDevice::Polyline(TEntity *entity)
{
    if (!m_canvas)
        return;
    const PagePoints points = PagePointsOf(entity, 2);
    if (points.empty())
        return;
    // Long lines go to the canvas in pieces that share their end points.
    constexpr size_t kPiece = 1 << 16;
    const auto draw = [&](const PagePoints &path) {
        // The step is one less than the piece, so the last point of one piece is the first of the
        // next and the line has no gap. A path of 100000 points goes out as points 0 to 65535 and
        // then 65535 to 99999. The test on start + 1 prevents a last piece of a single point when
        // the path has exactly 65536.
        for (size_t start = 0; start + 1 < path.size(); start += kPiece - 1) {
            const size_t n = std::min(kPiece, path.size() - start);
            m_canvas->Polyline(path.data() + start, int(n));
        }
    };
    const TPageRect clip = ClipRect();
    // A path with nothing beyond the clip rectangle is drawn as it is, without building clipped
    // copies.
    if (!SidesBeyond(points, clip).any()) {
        draw(points);
        return;
    }
    // An open path may leave the rectangle and come back, so clipping yields several separate
    // pieces; joining them would draw lines that are not in the entity.
    for (const PagePoints &piece : ClipOpenPath(points, clip))
        draw(piece);
}

void TCanvasDevice::Polygon(TEntity *entity)
{
    if (!m_canvas)
        return;
    PagePoints ring = PagePointsOf(entity, 3);
    if (!ring.empty())
        drawRing(std::move(ring), true);
}

// Lays the outer ring and the holes one after another in points, with the length of each in
// counts: an outline of 4 points with a hole of 3 gives 7 points and counts {4, 3}. Both vectors
// are cleared first. It answers false, with both empty, when less than a triangle of the outline
// is left after clipping; the holes are then not looked at.
bool TCanvasDevice::PrepareForPolyPolygon(TEntity *entity, PagePoints &points, std::vector<int> &counts)
{
    points.clear();
    counts.clear();
    const TPageRect clip = ClipRect();
    PagePoints outer = ClipRing(PagePointsOf(entity, 3), clip);
    if (outer.size() < 3)
        return false;
    points = std::move(outer);
    counts.push_back(int(points.size()));
    auto *area = ElementAs<TAreaElement>(entity);
    if (TRectEntity *holes = area ? area->Holes() : nullptr) {
        for (TElement *child : holes->Children()) {
            auto *hole = dynamic_cast<TEntity *>(child);
            if (!hole)
                continue;
            PagePoints ring = ClipRing(PagePointsOf(hole, 3), clip);
            // A hole that falls outside the clip rectangle or shrinks below three points is left
            // out of both vectors, which keeps the counts in step with the points.
            if (ring.size() < 3)
                continue;
            counts.push_back(int(ring.size()));
            points.insert(points.end(), ring.begin(), ring.end());
        }
    }
    return true;
}

void TCanvasDevice::PolyPolygon(TEntity *entity)
{
    if (!m_canvas)
        return;
    // Anything without holes, including an entity that is no area, takes the simpler path through
    // Polygon.
    auto *area = ElementAs<TAreaElement>(entity);
    if (!area || !area->Holes() || area->Holes()->GetCount() == 0) {
        Polygon(entity);
        return;
    }
    PagePoints points;
    std::vector<int> counts;
    if (PrepareForPolyPolygon(entity, points, counts))
        m_canvas->PolyPolygon(points.data(), counts);
}

void TCanvasDevice::TextOut(const QString &text, double x, double y)
{
    if (!m_canvas)
        return;
    const QPoint p = PagePointOf(x, y);
    m_canvas->TextOut(p.x(), p.y(), text);
}

void TCanvasDevice::TextOutDevice(int x, int y, const QString &text)
{
    if (m_canvas)
        m_canvas->TextOut(x, y, text);
}

int TCanvasDevice::TextHeight(const QString &text)
{
    return m_canvas ? m_canvas->TextHeight(text) : 0;
}

int TCanvasDevice::TextWidth(const QString &text)
{
    return m_canvas ? m_canvas->TextWidth(text) : 0;
}

// The pixel height from the canvas converted back to a model length, so it depends on both the
// current font and the current scale.
double TCanvasDevice::TextModelHeight(const QString &text)
{
    return Projection()->GetModelLength(TextHeight(text));
}

double TCanvasDevice::TextModelWidth(const QString &text)
{
    return Projection()->GetModelLength(TextWidth(text));
}

// Only the anchor point is rotated and projected; the picture itself keeps its pixel size and
// stays upright. StretchDraw scales it to the model size but does not turn it either.
void TCanvasDevice::Draw(const QImage &picture, double x, double y)
{
    if (!m_canvas)
        return;
    const QPoint p = PagePointOf(x, y);
    m_canvas->Draw(p.x(), p.y(), picture);
}

void TCanvasDevice::StretchDraw(const QImage &picture, double x, double y, double width, double height,
                                const QRect &)
{
    if (!m_canvas)
        return;
    const QPoint p = PagePointOf(x, y);
    TPageProjection *projection = Projection();
    // The horizontal and vertical lengths are converted separately, so a page with different
    // resolutions in the two directions gets the right size in each.
    m_canvas->StretchDraw(
        QRect(p, QSize(projection->GetPageLengthHoriz1(width), projection->GetPageLengthVert1(height))),
        picture);
}

void TCanvasDevice::DrawDevice(int x, int y, const QImage &picture)
{
    if (m_canvas)
        m_canvas->Draw(x, y, picture);
}

void TCanvasDevice::StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                                      int height)
{
    if (!m_canvas)
        return;
    // An empty source rectangle stands for the whole picture; otherwise that part is copied out
    // first and then stretched.
    const QImage part = source.isEmpty() ? picture : picture.copy(source);
    m_canvas->StretchDraw(QRect(x, y, width, height), part);
}

// ------------------------------------------------------- bitmap device

TBitmapDevice::~TBitmapDevice()
{
    dropBitmap();
}

void TBitmapDevice::dropBitmap()
{
    // The order matters: the base must drop its pointer before the canvas is destroyed, and the
    // canvas, which was built on the bitmap, must go before the bitmap does.
    SetCanvas(nullptr);
    m_ownCanvas.reset();
    // KillBitmap decides ownership: the image is deleted only while the flag is on, otherwise it
    // stays with whoever supplied it.
    if (m_killBitmap)
        delete m_bitmap;
    m_bitmap = nullptr;
}

void TBitmapDevice::SetBitmap(QImage *bitmap)
{
    // Without this test, setting the current bitmap again would have dropBitmap delete it when
    // KillBitmap is on, and a canvas would then be built on freed memory.
    if (bitmap == m_bitmap)
        return;
    dropBitmap();
    // KillBitmap is not changed here, so the flag as it stands now applies to the new image as
    // well.
    m_bitmap = bitmap;
    if (bitmap) {
        m_ownCanvas = std::make_unique<TCanvas>(bitmap);
        SetCanvas(m_ownCanvas.get());
    }
}

void TBitmapDevice::makeBitmap(int width, int height)
{
    if (width <= 0 || height <= 0) {
        // Each side is given on its own; the picture is made once both are
        // known.
        m_pendingWidth = width > 0 ? width : m_pendingWidth;
        m_pendingHeight = height > 0 ? height : m_pendingHeight;
        // A call with (800, 0) only remembers 800; a following (0, 600) finds both sides and makes
        // 800 by 600. The remembered sides are not cleared here, so (1000, 0) after that makes
        // 1000 by 600.
        if (m_pendingWidth <= 0 || m_pendingHeight <= 0)
            return;
        width = m_pendingWidth;
        height = m_pendingHeight;
    }
    // A picture beyond 2 GB is refused before it is asked for; one the
    // memory cannot hold comes back empty. Either way the device keeps the
    // picture it had.
    constexpr qint64 kLargestPictureBytes = qint64(1) << 31;
    // Four bytes per pixel, multiplied in 64 bits because the product overflows an int: 50000 by
    // 50000 needs 10000000000 bytes, which is refused with 9536 MB against the limit of 2048 MB.
    const qint64 bytes = qint64(width) * qint64(height) * 4;
    const auto refused = [&](const QString &why) {
        return EPropertyActionFailed(
            QStringLiteral("Obrázek %1 × %2 bodů nelze vytvořit: %3").arg(width).arg(height).arg(why));
    };
    if (bytes >= kLargestPictureBytes)
        throw refused(QStringLiteral("potřeboval by %1 MB paměti, nejvýše lze %2 MB")
                          .arg(bytes >> 20)
                          .arg(kLargestPictureBytes >> 20));
    auto image = std::make_unique<QImage>(width, height, QImage::Format_RGB32);
    if (image->isNull())
        throw refused(QStringLiteral("na %1 MB není dost paměti").arg(bytes >> 20));
    // 3780 dots per metre correspond to about 96 dots per inch.
    image->setDotsPerMeterX(3780);
    image->setDotsPerMeterY(3780);
    // A new QImage has undefined contents, so it is filled with the page colour before anything is
    // drawn.
    image->fill(RGBToQColor(Page()->Color()));
    // The old bitmap is dropped under the old KillBitmap value. Turning the flag on before this
    // line would delete an image the device does not own. The new image was made by this device,
    // so the flag is on by the time it is attached.
    SetBitmap(nullptr);
    m_killBitmap = true;
    SetBitmap(image.release());
}

// The reason a picture cannot be written (the file system's or the image
// writer's) is the script's error: EPropertyActionFailed, which the property
// layer passes on.
void TBitmapDevice::SaveToFile(const QString &fileName)
{
    if (!m_bitmap)
        throw EPropertyActionFailed(QStringLiteral("Zařízení nemá obrázek k uložení"));
    // Painting is finished before the image is read for writing.
    if (Canvas())
        Canvas()->Finish();
    const auto failed = [&](const QString &reason) {
        return EPropertyActionFailed(QStringLiteral("Obrázek nelze uložit do souboru %1: %2").arg(fileName, reason));
    };
    // Written beside the target and renamed over it: a failed write leaves
    // the file that was there.
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw failed(file.errorString());
    // The format comes from the file's suffix in lower case, so "map.PNG" is written as png; a
    // suffix the writer does not support makes the write below fail.
    QImageWriter writer(&file, QFileInfo(fileName).suffix().toLower().toLatin1());
    if (!writer.write(*m_bitmap)) {
        file.cancelWriting();
        throw failed(writer.errorString());
    }
    // Nothing appears under the target name before the commit, and errors from the final flush or
    // rename show only here.
    if (!file.commit())
        throw failed(file.errorString());
}

// Ends painting so that the bitmap can be read; the bitmap and its canvas stay attached.
void TBitmapDevice::Close()
{
    if (Canvas())
        Canvas()->Finish();
}

// --------------------------------------------------- forwarding device

void TDevice_Device::SetDevice(TDevice *device)
{
    m_device = device;
    // With null, the page and projection of the former target stay in place, while forwarded calls
    // do nothing or answer their default.
    if (!device)
        return;
    // Sharing the target's own page and projection makes coordinates computed through this device
    // agree with what the target draws.
    m_page.replace(*this, device->Page());
    m_projection.replace(*this, device->Projection());
    // These two are copied once: a change made later directly on the target does not show here.
    m_anwcs = device->ANWCS();
    m_visible = device->Visible();
}

// Returns on both paths, with the second argument as the answer when there is no target, so
// nothing placed after it in a method would run. The loop that runs once makes the macro a single
// statement.
#define PASS(call, none)                                                                                   \
    do {                                                                                                   \
        if (TDevice *d = m_device)                                                                         \
            return d->call;                                                                                \
        return none;                                                                                       \
    } while (0)
#define PASS_VOID(call)                                                                                    \
    do {                                                                                                   \
        if (TDevice *d = m_device)                                                                         \
            d->call;                                                                                       \
    } while (0)

QBrush *TDevice_Device::GetBrush() { PASS(GetBrush(), nullptr); }
QFont *TDevice_Device::GetFont() { PASS(GetFont(), nullptr); }
QPen *TDevice_Device::GetPen() { PASS(GetPen(), nullptr); }
quint32 TDevice_Device::GetPixel(double x, double y) { PASS(GetPixel(x, y), 0u); }
qint64 TDevice_Device::GetHandle() { PASS(GetHandle(), 0); }
void TDevice_Device::SetBrush(const QBrush &b) { PASS_VOID(SetBrush(b)); }
void TDevice_Device::SetFont(const QFont &f) { PASS_VOID(SetFont(f)); }
void TDevice_Device::SetPen(const QPen &p) { PASS_VOID(SetPen(p)); }
// The length is passed on unconverted; the target turns it into pixels.
void TDevice_Device::SetPenWidth(double w) { PASS_VOID(SetPenWidth(w)); }
void TDevice_Device::SetPixel(quint32 color, double x, double y) { PASS_VOID(SetPixel(color, x, y)); }
void TDevice_Device::SetVisible(bool on)
{
    // The copy in m_visible changes together with the target, so without a target the request
    // leaves no trace here.
    if (TDevice *d = m_device) {
        m_visible = on;
        d->SetVisible(on);
    }
}
void TDevice_Device::SetCaption(const QString &c) { PASS_VOID(SetCaption(c)); }
quint32 TDevice_Device::GetTextColor() { PASS(GetTextColor(), 0u); }
void TDevice_Device::SetTextColor(quint32 c) { PASS_VOID(SetTextColor(c)); }
void TDevice_Device::Clear() { PASS_VOID(Clear()); }
void TDevice_Device::TransparencyBegin(int percent) { PASS_VOID(TransparencyBegin(percent)); }
void TDevice_Device::SetXorMode(bool on) { PASS_VOID(SetXorMode(on)); }
void TDevice_Device::SetPenMode(TPenMode mode) { PASS_VOID(SetPenMode(mode)); }
void TDevice_Device::TransparencyEnd() { PASS_VOID(TransparencyEnd()); }
void TDevice_Device::FillRect(const TDoubleRect &r) { PASS_VOID(FillRect(r)); }
void TDevice_Device::FrameRect(const TDoubleRect &r) { PASS_VOID(FrameRect(r)); }
void TDevice_Device::WriteText(const QString &t) { PASS_VOID(WriteText(t)); }
void TDevice_Device::WriteLnText(const QString &t) { PASS_VOID(WriteLnText(t)); }
void TDevice_Device::SetTextOrientation(double degrees) { PASS_VOID(SetTextOrientation(degrees)); }
void TDevice_Device::LineTo(double x, double y) { PASS_VOID(LineTo(x, y)); }
void TDevice_Device::MoveTo(double x, double y) { PASS_VOID(MoveTo(x, y)); }
void TDevice_Device::LineToDevice(int x, int y) { PASS_VOID(LineToDevice(x, y)); }
void TDevice_Device::MoveToDevice(int x, int y) { PASS_VOID(MoveToDevice(x, y)); }
bool TDevice_Device::PrepareForPolyPolygon(TEntity *e, PagePoints &points, std::vector<int> &counts)
{
    // Without a target the answer is false and the two vectors keep their contents, whereas the
    // canvas device clears them first.
    PASS(PrepareForPolyPolygon(e, points, counts), false);
}
void TDevice_Device::Polyline(TEntity *e) { PASS_VOID(Polyline(e)); }
void TDevice_Device::Polygon(TEntity *e) { PASS_VOID(Polygon(e)); }
void TDevice_Device::PolyPolygon(TEntity *e) { PASS_VOID(PolyPolygon(e)); }
void TDevice_Device::Rectangle(double x1, double y1, double x2, double y2) { PASS_VOID(Rectangle(x1, y1, x2, y2)); }
void TDevice_Device::TextOut(const QString &text, double x, double y) { PASS_VOID(TextOut(text, x, y)); }
void TDevice_Device::TextOutDevice(int x, int y, const QString &text) { PASS_VOID(TextOutDevice(x, y, text)); }
int TDevice_Device::TextHeight(const QString &text) { PASS(TextHeight(text), 0); }
int TDevice_Device::TextWidth(const QString &text) { PASS(TextWidth(text), 0); }
double TDevice_Device::TextModelHeight(const QString &text) { PASS(TextModelHeight(text), 0.0); }
double TDevice_Device::TextModelWidth(const QString &text) { PASS(TextModelWidth(text), 0.0); }
void TDevice_Device::Draw(const QImage &picture, double x, double y) { PASS_VOID(Draw(picture, x, y)); }
void TDevice_Device::StretchDraw(const QImage &picture, double x, double y, double width, double height,
                                 const QRect &source)
{
    PASS_VOID(StretchDraw(picture, x, y, width, height, source));
}
void TDevice_Device::DrawDevice(int x, int y, const QImage &picture) { PASS_VOID(DrawDevice(x, y, picture)); }
void TDevice_Device::StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                                       int height)
{
    PASS_VOID(StretchDrawDevice(x, y, picture, source, width, height));
}
void TDevice_Device::Reset() { PASS_VOID(Reset()); }
void TDevice_Device::Close() { PASS_VOID(Close()); }
void TDevice_Device::Adjust() { PASS_VOID(Adjust()); }
void TDevice_Device::SetupPage(TElement *sender) { PASS_VOID(SetupPage(sender)); }

#undef PASS
#undef PASS_VOID

} // namespace pluvo
