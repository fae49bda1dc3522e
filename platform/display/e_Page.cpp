/*
 * Keeps a page of device pixels and maps model coordinates to it and back. The projection's
 * centre, scale and page are inputs; ChangeProjection and ChangeProjectionSimple derive the
 * factors and offsets from them through setFactors, and the conversions read only these derived
 * values. Page setters merely store, so a change of resolution or rectangle reaches the mapping
 * when a projection setter next runs. Both kinds of object are stored as a fixed little-endian
 * block after their base record, and writing and reading must keep the same field order.
 */
#include "platform/display/e_Page.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/plane/e_Rectangle.h"

#include <QtEndian>

#include <cfenv>
#include <cmath>
#include <cstring>
#include <limits>

namespace pluvo {

PLUVO_DEFINE_CLASS(T_Page, TOwnerElement, "e_Page")
PLUVO_DEFINE_CLASS(TProjection, TOwnerElement, "e_Page")
PLUVO_DEFINE_CLASS(TPageProjection, TProjection, "e_Page")

void T_Page::declareProperties(PropertyTable<T_Page> &t)
{
    t.add("Handler", &Self::Handler, &Self::SetHandler);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("Clipping", &Self::Clipping, &Self::SetClipping);
    t.add("CenterToClipRegion", &Self::CenterToClipRegion, &Self::SetCenterToClipRegion);
    // Width and Height are differences of the rectangle's edges, so they change only through the
    // edge properties.
    t.readOnly("Width", &Self::Width);
    t.readOnly("Height", &Self::Height);
    // The rectangles and the resolution one value each, so that model files
    // written from published values keep the page.
    t.add("HRes", &Self::HRes, &Self::SetHRes);
    t.add("VRes", &Self::VRes, &Self::SetVRes);
    t.add("Left", &Self::Left, &Self::SetLeft);
    t.add("Top", &Self::Top, &Self::SetTop);
    t.add("Right", &Self::Right, &Self::SetRight);
    t.add("Bottom", &Self::Bottom, &Self::SetBottom);
    t.add("ClipLeft", &Self::ClipLeft, &Self::SetClipLeft);
    t.add("ClipTop", &Self::ClipTop, &Self::SetClipTop);
    t.add("ClipRight", &Self::ClipRight, &Self::SetClipRight);
    t.add("ClipBottom", &Self::ClipBottom, &Self::SetClipBottom);
}

void TProjection::declareProperties(PropertyTable<TProjection> &t)
{
    // The rectangles are computed on reading; writing ModelView sets centre and scale to fit it,
    // while writing CLipModelView sets the page's clip region.
    t.add("ModelView", &Self::ModelViewValue, &Self::SetModelViewValue).kind(tkRecord).stored(false);
    t.add("CLipModelView", &Self::CLipModelViewValue, &Self::SetCLipModelViewValue).kind(tkRecord).stored(false);
    t.add("Scale", &Self::Scale, &Self::SetScale);
    // Writing Angle may fill in an unset rotation centre; a RotateCenter value written afterwards
    // replaces that.
    t.add("Angle", &Self::Angle, &Self::SetAngle);
    t.add("RotateCenter_X", &Self::RotateCenter_X, &Self::SetRotateCenter_X);
    t.add("RotateCenter_Y", &Self::RotateCenter_Y, &Self::SetRotateCenter_Y);
    // Reading this property can change the object: the getter replaces a 0 with 5000.
    t.add("VirtualScale", &Self::VirtualScale, &Self::SetVirtualScale);
    t.add("Center_X", &Self::Center_X, &Self::SetCenter_X);
    t.add("Center_Y", &Self::Center_Y, &Self::SetCenter_Y);
    t.add("CenterPoint", &Self::CenterPointValue, &Self::SetCenterPointValue).kind(tkRecord).stored(false);
    t.readOnly("IsOK", &Self::IsOK);
    t.readOnly("ModelMinX", &Self::ModelMinX);
    t.readOnly("ModelMinY", &Self::ModelMinY);
    t.readOnly("ModelMaxX", &Self::ModelMaxX);
    t.readOnly("ModelMaxY", &Self::ModelMaxY);
}

void TPageProjection::declareProperties(PropertyTable<TPageProjection> &t)
{
    t.add("Page", &Self::Page, &Self::SetPage);
}

namespace {

// Little-endian fields of a stored block, written and read in order.
class BlockWriter {
public:
    // Fields are appended without padding, so the layout depends only on the order and width of
    // the put calls; a quint32 after a quint16 starts at byte 2.
    explicit BlockWriter(int size) { m_bytes.reserve(size); }
    template <typename T> void put(T value)
    {
        char raw[sizeof(T)];
        qToLittleEndian(value, raw);
        m_bytes.append(raw, sizeof(T));
    }
    const QByteArray &bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

class BlockReader {
public:
    explicit BlockReader(const QByteArray &bytes) : m_bytes(bytes) {}
    // A field that would pass the end gives zero. The position moves on all the same, so the
    // fields after it are zero too and a short block never causes a read outside the bytes.
    template <typename T> T get()
    {
        T value{};
        if (m_pos + qsizetype(sizeof(T)) <= m_bytes.size())
            value = qFromLittleEndian<T>(m_bytes.constData() + m_pos);
        m_pos += sizeof(T);
        return value;
    }

private:
    // Only a reference: the byte array must outlive the reader.
    const QByteArray &m_bytes;
    qsizetype m_pos = 0;
};

// The array gets its full size first, because ReadRaw writes straight into its memory.
QByteArray readBlock(TValueReader &reader, int size)
{
    QByteArray block(size, '\0');
    reader.ReadRaw(block.data(), size);
    return block;
}

bool isZeroOrNaN(double v)
{
    return v == 0 || std::isnan(v);
}

// The nearest integer of a quotient, or 0 when the divisor is 0 or the
// quotient is no number; clamped to the 32-bit range first.
qint32 roundedQuotient(double dividend, double divisor)
{
    if (isZeroOrNaN(divisor))
        return 0;
    const double q = dividend / divisor;
    // A non-zero divisor can still give NaN, as infinity divided by infinity does. An infinite
    // quotient passes on and is clamped in RoundToPixel.
    if (std::isnan(q))
        return 0;
    return RoundToPixel(q);
}

QVariant rectValue(const TDoubleRect &r)
{
    return QVariantList{r.MinX, r.MinY, r.MaxX, r.MaxY};
}

// Expects the order rectValue writes: MinX, MinY, MaxX, MaxY. With any other number of values r is
// left untouched and the caller must not use it.
bool rectFromValue(const QVariant &v, TDoubleRect &r)
{
    const QVariantList list = v.toList();
    if (list.size() != 4)
        return false;
    r = {list[0].toDouble(), list[1].toDouble(), list[2].toDouble(), list[3].toDouble()};
    return true;
}

} // namespace

qint32 RoundToPixel(double value)
{
    // A double holds both 32-bit limits exactly, so a clamped value still fits after rounding:
    // 1e12 becomes 2147483647, while 2.5 becomes 2 and 3.5 becomes 4.
    constexpr double lo = double(std::numeric_limits<qint32>::min());
    constexpr double hi = double(std::numeric_limits<qint32>::max());
    return qint32(RoundHalfEven(std::isnan(value) ? value : std::clamp(value, lo, hi)));
}

// ------------------------------------------------------------------ page

void T_Page::Assign(const TElement *source)
{
    // The cast also yields null for a null source, so that case changes nothing either.
    const auto *page = dynamic_cast<const T_Page *>(source);
    if (!page)
        return;
    m_color = page->m_color;
    m_clip = page->m_clip;
    m_clipping = page->m_clipping;
    m_centerToClip = page->m_centerToClip;
    m_rect = page->m_rect;
    m_hres = page->m_hres;
    m_vres = page->m_vres;
}

// The sizes add up to kBlockSize: 2 + 4 + 8 + 8 bytes, two rectangles of 16, and two flags of 1,
// which is 56. Load reads exactly that many, so a new field must change the constant as well.
QByteArray T_Page::Block() const
{
    BlockWriter w(kBlockSize);
    w.put(m_handler);
    w.put(m_color);
    w.put(m_hres);
    w.put(m_vres);
    for (const TPageRect *r : {&m_rect, &m_clip}) {
        w.put(r->Left);
        w.put(r->Top);
        w.put(r->Right);
        w.put(r->Bottom);
    }
    w.put(quint8(m_clipping ? 1 : 0));
    w.put(quint8(m_centerToClip ? 1 : 0));
    return w.bytes();
}

void T_Page::SetBlock(const QByteArray &block)
{
    BlockReader r(block);
    m_handler = r.get<quint16>();
    m_color = r.get<quint32>();
    m_hres = r.get<double>();
    m_vres = r.get<double>();
    // The page rectangle comes before the clip rectangle, as in Block.
    for (TPageRect *rect : {&m_rect, &m_clip}) {
        rect->Left = r.get<qint32>();
        rect->Top = r.get<qint32>();
        rect->Right = r.get<qint32>();
        rect->Bottom = r.get<qint32>();
    }
    // Any non-zero byte counts as true; Block writes it back as 1.
    m_clipping = r.get<quint8>() != 0;
    m_centerToClip = r.get<quint8>() != 0;
}

void T_Page::Save(TValueWriter &writer)
{
    TOwnerElement::Save(writer);
    const QByteArray block = Block();
    writer.WriteRaw(block.constData(), block.size());
}

void T_Page::Load(TValueReader &reader, TEntity *index)
{
    TOwnerElement::Load(reader, index);
    SetBlock(readBlock(reader, kBlockSize));
}

// ------------------------------------------------------------ projection

void TProjection::SetAngle(double angle)
{
    m_angle = angle;
    // A centre of (0, 0) stands for unset. Once filled in, it no longer follows the centre point
    // when the view moves.
    if (m_rotateX == 0 && m_rotateY == 0) {
        m_rotateX = m_center.X;
        m_rotateY = m_center.Y;
    }
}

double TProjection::VirtualScale()
{
    // The default is written to the member, so a later Block holds 5000; without this call Block
    // stores the 0.
    if (m_virtualScale == 0)
        m_virtualScale = 5000;
    return m_virtualScale;
}

bool TProjection::IsOK() const
{
    // Both coordinates must be 0 to count as unset; (0, 5) passes. A NaN scale fails the
    // comparisons below.
    if (m_center.X == 0 && m_center.Y == 0)
        return false;
    return m_scale > 0 && m_scale < 1e30;
}

void TProjection::Assign(const TElement *source)
{
    // The const is cast away because VirtualScale may store its default in the source.
    auto *p = const_cast<TProjection *>(dynamic_cast<const TProjection *>(source));
    if (!p || p == this)
        return;
    // The setters come first: in TPageProjection they recompute the factors from this object's own
    // page. The copies below then replace these with the source's, which hold until the next
    // setter call.
    SetCenterPoint(p->m_center);
    SetScale(p->m_scale);
    m_virtualScale = p->VirtualScale();
    m_multX = p->m_multX;
    m_multY = p->m_multY;
    m_uniMult = p->m_uniMult;
    m_addX = p->m_addX;
    m_addY = p->m_addY;
}

QByteArray TProjection::Block() const
{
    BlockWriter w(kBlockSize);
    // AddY and the rotation are not in this block. TPageProjection::Load gets AddY back through
    // SetPage when the page has a resolution, and reads the rotation separately.
    for (double v : {m_center.X, m_center.Y, m_scale, m_virtualScale, m_multX, m_multY, m_uniMult, m_addX})
        w.put(v);
    return w.bytes();
}

void TProjection::SetBlock(const QByteArray &block)
{
    BlockReader r(block);
    // Fills the members directly, in Block's order, so nothing is recomputed here.
    for (double *v : {&m_center.X, &m_center.Y, &m_scale, &m_virtualScale, &m_multX, &m_multY, &m_uniMult, &m_addX})
        *v = r.get<double>();
}

void TProjection::Save(TValueWriter &writer)
{
    TOwnerElement::Save(writer);
    const QByteArray block = Block();
    writer.WriteRaw(block.constData(), block.size());
}

void TProjection::Load(TValueReader &reader, TEntity *index)
{
    TOwnerElement::Load(reader, index);
    SetBlock(readBlock(reader, kBlockSize));
}

QVariant TProjection::ModelViewValue() const
{
    return rectValue(GetModelView());
}

void TProjection::SetModelViewValue(const QVariant &v)
{
    TDoubleRect r;
    if (rectFromValue(v, r))
        SetModelView(r);
}

QVariant TProjection::CLipModelViewValue() const
{
    return rectValue(GetCLipModelView());
}

void TProjection::SetCLipModelViewValue(const QVariant &v)
{
    TDoubleRect r;
    if (rectFromValue(v, r))
        SetCLipModelView(r);
}

QVariant TProjection::CenterPointValue() const
{
    return QVariantList{m_center.X, m_center.Y};
}

void TProjection::SetCenterPointValue(const QVariant &v)
{
    // Anything but two values is ignored and the centre stays.
    const QVariantList list = v.toList();
    if (list.size() == 2)
        SetCenterPoint({list[0].toDouble(), list[1].toDouble()});
}

// ------------------------------------------------------- page projection

namespace {

// The page pixel the centre point is shown at.
void pageCentre(const T_Page *page, double &cx, double &cy)
{
    cx = cy = 0;
    if (!page)
        return;
    if (page->Clipping() && page->CenterToClipRegion()) {
        const TPageRect &c = page->ClipRegion();
        // The difference is taken in 64 bits so that extreme edges cannot overflow, and the
        // halving drops the fraction: edges 100 and 301 give 201 / 2 + 100 = 200.
        cx = (qint64(c.Right) - c.Left) / 2 + c.Left;
        cy = (qint64(c.Bottom) - c.Top) / 2 + c.Top;
    } else {
        const TPageRect &r = page->Rect();
        cx = (qint64(r.Right) - r.Left) / 2;
        cy = (qint64(r.Bottom) - r.Top) / 2;
    }
}

} // namespace

// Sets cx and cy even when it returns false. The factors are model units per pixel: scale 1000 at
// 4000 pixels per metre gives 0.25. UniMult is the larger of the two.
bool TPageProjection::setFactors(const T_Page *page, double &cx, double &cy)
{
    pageCentre(page, cx, cy);
    const double hres = page ? page->HRes() : 0;
    const double vres = page ? page->VRes() : 0;
    // Without a resolution the factors stay as they were (a division by 0
    // in the arithmetic this follows).
    if (hres == 0 || vres == 0)
        return false;
    m_multX = m_scale / hres;
    m_multY = m_scale / vres;
    m_uniMult = m_multY > m_multX ? m_multY : m_multX;
    return true;
}

void TPageProjection::ChangeProjection(TDoubleCoord centre, T_Page *page, double scale)
{
    // The inputs are stored before the factors are tried, so a page without a resolution still
    // keeps its centre and scale for a later recalculation.
    m_center = centre;
    m_scale = scale;
    m_page = page;
    double cx = 0, cy = 0;
    if (!setFactors(page, cx, cy))
        return;
    // The offsets put the centre at pixel (cx, cy). With factors 0.25, centre (500, 300) and pixel
    // (200, 100), AddX is 500 - 50 = 450 and AddY is 25 + 300 = 325; GetModelX(200) then gives 500
    // and GetModelY(100) gives 300.
    m_addX = m_center.X - cx * m_multX;
    m_addY = cy * m_multY + m_center.Y;
}

void TPageProjection::SetPage(T_Page *page)
{
    ChangeProjection(m_center, page, m_scale);
}

void TPageProjection::SetCenterPoint(TDoubleCoord centre)
{
    ChangeProjection(centre, m_page, m_scale);
}

void TPageProjection::SetCenter_X(double x)
{
    ChangeProjection({x, m_center.Y}, m_page, m_scale);
}

void TPageProjection::SetCenter_Y(double y)
{
    ChangeProjection({m_center.X, y}, m_page, m_scale);
}

void TPageProjection::SetScale(double scale)
{
    ChangeProjection(m_center, m_page, scale);
}

void TPageProjection::ChangeProjectionByRect(const TDoubleRect &rect, T_Page *page)
{
    // The page must be set first, since SetModelView takes its size and resolution from it.
    SetPage(page);
    SetModelView(rect);
}

void TPageProjection::ChangeProjectionByRectangle(const TRectangle *rect, T_Page *page)
{
    // A null rectangle leaves the page unchanged too.
    if (rect)
        ChangeProjectionByRect(rect->DoubleRect(), page);
}

void TPageProjection::ChangeProjectionSimple(T_Page *page)
{
    m_scale = 1;
    m_page = page;
    double cx = 0, cy = 0;
    if (!setFactors(page, cx, cy))
        return;
    // The centre follows from the page here, not the reverse. For a page 200 pixels high at 100
    // per metre, cy is 100 and the factor 0.01, so centre Y is 1 and AddY is 2; pixel row 200 maps
    // to model 0.
    m_center = {cx * m_multX, cy * m_multY};
    m_addX = 0;
    m_addY = cy * m_multY + m_center.Y;
}

TDoubleRect TPageProjection::GetModelView() const
{
    const T_Page *page = m_page;
    // Without a page the result is a single point, (AddX, AddY), rather than an area.
    if (!page)
        return GetModelRect(0, 0, 0, 0);
    return GetModelRect(page->Rect());
}

TDoubleRect TPageProjection::GetCLipModelView() const
{
    const T_Page *page = m_page;
    if (page && page->Clipping())
        return GetModelRect(page->ClipRegion());
    return GetModelView();
}

void TPageProjection::SetModelView(const TDoubleRect &rect)
{
    T_Page *page = m_page;
    if (!page)
        return;
    const double dx = rect.MaxX - rect.MinX;
    const double dy = rect.MaxY - rect.MinY;
    const double extentX = page->Rect().Right / page->HRes();
    const double extentY = page->Rect().Bottom / page->VRes();
    const double scaleX = dx / extentX;
    const double scaleY = dy / extentY;
    // The larger scale makes the whole rectangle fit. A page of 1 by 0.5 metres showing 100 by 100
    // needs 100 across and 200 down; 200 is taken and the view becomes 200 by 100. The extents are
    // tested below as well, because an infinite one gives a scale of 0, which is finite.
    const double scale = scaleY >= scaleX ? scaleY : scaleX;
    // A page without size or resolution leaves the projection as it was.
    if (!std::isfinite(scale) || !std::isfinite(extentX) || !std::isfinite(extentY))
        return;
    ChangeProjection({rect.MinX + dx / 2, rect.MinY + dy / 2}, page, scale);
}

void TPageProjection::SetCLipModelView(const TDoubleRect &rect)
{
    // Only the page's clip region changes: clipping is not switched on and the factors are not
    // recomputed.
    if (T_Page *page = m_page)
        page->SetClipRegion(GetPageRect(rect));
}

T2DCoordinate *TPageProjection::GetModelPointElement(qint32 x, qint32 y) const
{
    return new T2DCoordinate(GetModelX(x), GetModelY(y));
}

TDoubleRect TPageProjection::GetModelRect(qint32 left, qint32 top, qint32 right, qint32 bottom) const
{
    // Page y runs down and model y up, so the bottom edge gives MinY. With AddY 325 and factor
    // 0.25, rows 0 to 200 give 275 to 325.
    return {GetModelX(left), GetModelY(bottom), GetModelX(right), GetModelY(top)};
}

qint32 TPageProjection::GetPageX(double modelX) const
{
    // Inverse of GetModelX: with AddX 450 and factor 0.25, model 500 gives 50 / 0.25 = pixel 200.
    return roundedQuotient(modelX - m_addX, m_multX);
}

qint32 TPageProjection::GetPageY(double modelY) const
{
    return roundedQuotient(m_addY - modelY, m_multY);
}

QPoint TPageProjection::GetPagePoint(double modelX, double modelY) const
{
    // One zero factor clears both coordinates, whereas GetPageX and GetPageY each look at their
    // own factor alone.
    if (m_multX == 0 || m_multY == 0)
        return {0, 0};
    return {GetPageX(modelX), GetPageY(modelY)};
}

QPointF TPageProjection::GetPagePointF(double modelX, double modelY) const
{
    if (m_multX == 0 || m_multY == 0)
        return {0, 0};
    return {(modelX - m_addX) / m_multX, (m_addY - modelY) / m_multY};
}

TPageRect TPageProjection::GetPageRect(double minX, double minY, double maxX, double maxY) const
{
    // The top left pixel comes from the largest model y, the mirror of GetModelRect.
    const QPoint topLeft = GetPagePoint(minX, maxY);
    const QPoint bottomRight = GetPagePoint(maxX, minY);
    return {topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()};
}

qint32 TPageProjection::GetPageLength(double model) const
{
    // Lengths need no offset: 10 at factor 0.25 is 40 pixels. The vertical factor is used, so the
    // result equals that of GetPageLengthVert1.
    return roundedQuotient(model, m_multY);
}

qint32 TPageProjection::GetPageLengthHoriz1(double model) const
{
    return roundedQuotient(model, m_multX);
}

qint32 TPageProjection::GetPageLengthVert1(double model) const
{
    return roundedQuotient(model, m_multY);
}

void TPageProjection::Save(TValueWriter &writer)
{
    TProjection::Save(writer);
    T_Page *page = m_page;
    // Only the ID goes into the record, so the page itself has to be saved elsewhere.
    writer.WriteInteger(page ? page->GetID() : -1);
    // The rotation follows the block; files written before it end the
    // record with the page's ID.
    writer.WriteFloat(m_angle);
    writer.WriteFloat(m_rotateX);
    writer.WriteFloat(m_rotateY);
}

void TPageProjection::Load(TValueReader &reader, TEntity *index)
{
    TProjection::Load(reader, index);
    TElement *page = LoadElement(reader, index);
    // SetPage recomputes factors and offsets from the centre and scale just read, so the base
    // record must be loaded before this.
    if (auto *p = dynamic_cast<T_Page *>(page))
        SetPage(p);
    else
        m_page = nullptr;
    // The type is checked as well as the end, since an older record may be followed by other data;
    // in that case the rotation keeps its present values.
    if (!reader.AtEnd() && reader.NextValue() == vaExtended) {
        // Stored directly, not through SetAngle, which would replace a saved rotation centre of
        // (0, 0).
        m_angle = reader.ReadFloat();
        m_rotateX = reader.ReadFloat();
        m_rotateY = reader.ReadFloat();
    }
}

} // namespace pluvo
