#pragma once

// The page of an output device and its projection.
//
// T_Page is the drawing surface in pixels: its rectangle, an optional clip
// rectangle, the resolution in pixels per metre and the background colour.
// TPageProjection maps model coordinates (metres, y up) to page pixels
// (y down) and back by a centre point, a scale and the page's resolution;
// the view may be rotated about a model point, which the devices apply.
// Page pixels are rounded to the nearest integer, halves to even.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/e_Element.h"
#include "platform/geometry/plane/e_Coordinate.h"

#include <QPoint>

namespace pluvo {

class TRectangle;

// A pixel rectangle as the page keeps it (right and bottom exclusive).
struct TPageRect {
    qint32 Left = 0;
    qint32 Top = 0;
    qint32 Right = 0;
    qint32 Bottom = 0;
    bool operator==(const TPageRect &) const = default;
};

// The nearest pixel, halves to even, clamped to the 32-bit range; NaN
// gives 0.
qint32 RoundToPixel(double value);

class T_Page : public TOwnerElement {
    PLUVO_CLASS(T_Page, TOwnerElement)
public:
    quint16 Handler() const { return m_handler; }
    void SetHandler(quint16 h) { m_handler = h; }
    quint32 Color() const { return m_color; }
    void SetColor(quint32 c) { m_color = c; }
    double HRes() const { return m_hres; }
    double VRes() const { return m_vres; }
    void SetResolution(double hres, double vres)
    {
        m_hres = hres;
        m_vres = vres;
    }
    const TPageRect &Rect() const { return m_rect; }
    void SetRect(qint32 left, qint32 top, qint32 right, qint32 bottom) { m_rect = {left, top, right, bottom}; }
    void SetRectPoints(QPoint topLeft, QPoint bottomRight)
    {
        SetRect(topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y());
    }
    const TPageRect &ClipRegion() const { return m_clip; }
    void SetClipRegion(const TPageRect &r) { m_clip = r; }
    bool Clipping() const { return m_clipping; }
    void SetClipping(bool on) { m_clipping = on; }
    bool CenterToClipRegion() const { return m_centerToClip; }
    void SetCenterToClipRegion(bool on) { m_centerToClip = on; }
    qint32 Width() const { return m_rect.Right - m_rect.Left; }
    qint32 Height() const { return m_rect.Bottom - m_rect.Top; }
    // Published one value each.
    void SetHRes(double v) { m_hres = v; }
    void SetVRes(double v) { m_vres = v; }
    qint32 Left() const { return m_rect.Left; }
    qint32 Top() const { return m_rect.Top; }
    qint32 Right() const { return m_rect.Right; }
    qint32 Bottom() const { return m_rect.Bottom; }
    void SetLeft(qint32 v) { m_rect.Left = v; }
    void SetTop(qint32 v) { m_rect.Top = v; }
    void SetRight(qint32 v) { m_rect.Right = v; }
    void SetBottom(qint32 v) { m_rect.Bottom = v; }
    qint32 ClipLeft() const { return m_clip.Left; }
    qint32 ClipTop() const { return m_clip.Top; }
    qint32 ClipRight() const { return m_clip.Right; }
    qint32 ClipBottom() const { return m_clip.Bottom; }
    void SetClipLeft(qint32 v) { m_clip.Left = v; }
    void SetClipTop(qint32 v) { m_clip.Top = v; }
    void SetClipRight(qint32 v) { m_clip.Right = v; }
    void SetClipBottom(qint32 v) { m_clip.Bottom = v; }
    // The rectangle drawing is limited to: the clip region when clipping,
    // else the page.
    const TPageRect &DrawRect() const { return m_clipping ? m_clip : m_rect; }

    // Only from another page; the handler stays.
    void Assign(const TElement *source);

    // The name record, then the 56-byte block of the fields.
    void Save(TValueWriter &writer) override;
    void Load(TValueReader &reader, TEntity *index) override;

    // The stored block alone (tests compare it byte by byte).
    QByteArray Block() const;
    void SetBlock(const QByteArray &block);
    static constexpr int kBlockSize = 56;

private:
    quint16 m_handler = 0;
    quint32 m_color = 0;
    double m_hres = 0;
    double m_vres = 0;
    TPageRect m_rect;
    TPageRect m_clip;
    bool m_clipping = false;
    bool m_centerToClip = false;
};

// The abstract projection: centre, scale, rotation and the factors of the
// transform.
class TProjection : public TOwnerElement {
    PLUVO_CLASS(TProjection, TOwnerElement)
public:
    double Angle() const { return m_angle; }
    // Stores the angle; an unset rotation centre becomes the centre point.
    void SetAngle(double angle);
    double RotateCenter_X() const { return m_rotateX; }
    double RotateCenter_Y() const { return m_rotateY; }
    void SetRotateCenter_X(double v) { m_rotateX = v; }
    void SetRotateCenter_Y(double v) { m_rotateY = v; }
    TDoubleCoord CenterPoint() const { return m_center; }
    double Center_X() const { return m_center.X; }
    double Center_Y() const { return m_center.Y; }
    double Scale() const { return m_scale; }
    // 5000 (stored) when unset.
    double VirtualScale();
    double VirtualScaleValue() const { return m_virtualScale > 0 ? m_virtualScale : 5000; }
    void SetVirtualScale(double v) { m_virtualScale = v; }
    double MultX() const { return m_multX; }
    double MultY() const { return m_multY; }
    double UniMult() const { return m_uniMult; }
    double AddX() const { return m_addX; }
    double AddY() const { return m_addY; }
    bool IsOK() const;

    virtual TDoubleRect GetModelView() const = 0;
    virtual TDoubleRect GetCLipModelView() const = 0;
    virtual void SetCenterPoint(TDoubleCoord centre) = 0;
    virtual void SetCenter_X(double x) = 0;
    virtual void SetCenter_Y(double y) = 0;
    virtual void SetScale(double scale) = 0;
    virtual void SetModelView(const TDoubleRect &rect) = 0;
    virtual void SetCLipModelView(const TDoubleRect &rect) = 0;

    // Only from another projection: centre and scale through their setters,
    // the reference scale and the factors; the rotation stays.
    virtual void Assign(const TElement *source);

    // The name record and the 64-byte block (centre, scale, reference
    // scale, MultX, MultY, UniMult, AddX).
    void Save(TValueWriter &writer) override;
    void Load(TValueReader &reader, TEntity *index) override;
    QByteArray Block() const;
    void SetBlock(const QByteArray &block);
    static constexpr int kBlockSize = 64;

    // Published views of the rectangles.
    QVariant ModelViewValue() const;
    void SetModelViewValue(const QVariant &v);
    QVariant CLipModelViewValue() const;
    void SetCLipModelViewValue(const QVariant &v);
    void SetCenterPointValue(const QVariant &v);
    QVariant CenterPointValue() const;
    double ModelMinX() const { return GetModelView().MinX; }
    double ModelMinY() const { return GetModelView().MinY; }
    double ModelMaxX() const { return GetModelView().MaxX; }
    double ModelMaxY() const { return GetModelView().MaxY; }

protected:
    double m_angle = 0;
    double m_rotateX = 0;
    double m_rotateY = 0;
    TDoubleCoord m_center;
    double m_scale = 0;
    double m_virtualScale = 0;
    double m_multX = 0;
    double m_multY = 0;
    double m_uniMult = 0;
    double m_addX = 0;
    double m_addY = 0;
};

class TPageProjection : public TProjection {
    PLUVO_CLASS(TPageProjection, TProjection)
public:
    T_Page *Page() const { return m_page; }
    void SetPage(T_Page *page);

    // The one place the transform is computed.
    void ChangeProjection(TDoubleCoord centre, T_Page *page, double scale);
    void ChangeProjectionByRect(const TDoubleRect &rect, T_Page *page);
    void ChangeProjectionByRectangle(const TRectangle *rect, T_Page *page);
    // A paper projection: scale 1, the model origin at the page's lower
    // left corner.
    void ChangeProjectionSimple(T_Page *page);

    TDoubleRect GetModelView() const override;
    TDoubleRect GetCLipModelView() const override;
    void SetCenterPoint(TDoubleCoord centre) override;
    void SetCenter_X(double x) override;
    void SetCenter_Y(double y) override;
    void SetScale(double scale) override;
    void SetModelView(const TDoubleRect &rect) override;
    void SetCLipModelView(const TDoubleRect &rect) override;

    double GetModelX(qint32 pageX) const { return pageX * m_multX + m_addX; }
    double GetModelY(qint32 pageY) const { return m_addY - pageY * m_multY; }
    TDoubleCoord GetModelPoint(qint32 x, qint32 y) const { return {GetModelX(x), GetModelY(y)}; }
    // A new vertex at the model point; the caller owns it.
    T2DCoordinate *GetModelPointElement(qint32 x, qint32 y) const;
    TDoubleRect GetModelRect(qint32 left, qint32 top, qint32 right, qint32 bottom) const;
    TDoubleRect GetModelRect(const TPageRect &r) const { return GetModelRect(r.Left, r.Top, r.Right, r.Bottom); }
    double GetModelArea(double width, double height) const { return width * m_multX * height * m_multY; }
    double GetModelLength(double pixels) const { return pixels * m_uniMult; }
    double GetModelLengthHoriz(double pixels) const { return pixels * m_multX; }
    double GetModelLengthVert(double pixels) const { return pixels * m_multY; }

    // Nearest pixel, the quotient clamped to the 32-bit range first; 0 when
    // the factor is 0 or the value is no number.
    qint32 GetPageX(double modelX) const;
    qint32 GetPageY(double modelY) const;
    // Both coordinates; (0, 0) when a factor is 0. Values beyond the 32-bit
    // range stop at its ends.
    QPoint GetPagePoint(double modelX, double modelY) const;
    // The same without rounding, for drawing that keeps fractions.
    QPointF GetPagePointF(double modelX, double modelY) const;
    TPageRect GetPageRect(double minX, double minY, double maxX, double maxY) const;
    TPageRect GetPageRect(const TDoubleRect &r) const { return GetPageRect(r.MinX, r.MinY, r.MaxX, r.MaxY); }
    qint32 GetPageLength(double model) const;
    qint32 GetPageLengthHoriz1(double model) const;
    qint32 GetPageLengthVert1(double model) const;

    // The projection block, the page's ID (-1 without a page), then the
    // rotation (angle and centre) as three floats, which older files lack.
    void Save(TValueWriter &writer) override;
    void Load(TValueReader &reader, TEntity *index) override;

private:
    // The page pixel of the centre and the factors of the scale; false (the
    // factors kept) when the page has no resolution.
    bool setFactors(const T_Page *page, double &cx, double &cy);
    WeakRef<T_Page> m_page;
};

} // namespace pluvo
