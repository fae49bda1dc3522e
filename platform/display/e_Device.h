#pragma once

// Output devices: the surface renderers draw on. Renderers call a device's
// drawing operations with model coordinates; the device converts them
// through its page projection, rotates them when the projection has an
// angle, clips them to the page's clip region and draws them on its canvas.
// Operations whose names end in "Device" take page pixels.
//
// The base device draws nothing; the canvas device draws on a TCanvas; the
// bitmap device on a picture it may own; the forwarding device passes every
// call on to another device.

#include "platform/display/Canvas.h"
#include "platform/display/PageClipping.h"
#include "platform/display/e_Page.h"

#include "platform/core/elements/e_Entity.h"

#include <QImage>

#include <memory>

namespace pluvo {

class TEntity;

class TDevice : public TOwnerEntity {
    PLUVO_CLASS(TDevice, TOwnerEntity)
public:
    TDevice();

    // The page and the projection: the device's own children, the page
    // first, made on first use (a device read from a model file finds its
    // own).
    T_Page *Page();
    TPageProjection *Projection();
    quint8 ANWCS() const { return m_anwcs; }
    void SetANWCS(quint8 v) { m_anwcs = v; }
    bool Visible() const { return m_visible; }
    double RealWidth();
    double RealHeight();
    // "ADJUST", "CLEAR", "CLOSE" or "RESET" in any letter case; an error of
    // the command is shown in a message box and goes no further.
    void SetAction(const QString &command);

    // Rotation of a model point about the projection's rotation centre by
    // +Angle (in) and -Angle (out); nothing when the angle is 0.
    void TransformIn(double &x, double &y);
    void TransformOut(double &x, double &y);

    // The drawing operations. The base draws nothing and answers 0.
    virtual QBrush *GetBrush() { return nullptr; }
    virtual QFont *GetFont() { return nullptr; }
    virtual QPen *GetPen() { return nullptr; }
    virtual quint32 GetPixel(double x, double y) { return 0; }
    virtual qint64 GetHandle() { return 0; }
    virtual void SetBrush(const QBrush &) {}
    virtual void SetFont(const QFont &) {}
    virtual void SetPen(const QPen &) {}
    virtual void SetPenWidth(double modelLength);
    virtual void SetPixel(quint32 color, double x, double y) {}
    virtual void SetVisible(bool on) {}
    virtual void SetCaption(const QString &) {}
    virtual quint32 GetTextColor() { return 0; }
    virtual void SetTextColor(quint32) {}
    virtual void Clear() {}
    virtual void TransparencyBegin(int percent) {}
    // Pen and brush by exclusive or (drawing twice restores the picture)
    // or, off, plain copying.
    virtual void SetXorMode(bool on) {}
    // Any of the canvas's pen modes; devices without a canvas ignore it.
    virtual void SetPenMode(TPenMode mode) { (void)mode; }
    virtual void TransparencyEnd() {}
    virtual void FillRect(const TDoubleRect &) {}
    virtual void FrameRect(const TDoubleRect &) {}
    virtual void WriteText(const QString &) {}
    virtual void WriteLnText(const QString &) {}
    virtual void SetTextOrientation(double degrees) {}
    virtual void LineTo(double x, double y) {}
    virtual void MoveTo(double x, double y) {}
    virtual void LineToDevice(int x, int y) {}
    virtual void MoveToDevice(int x, int y) {}
    // The rings of an entity (outer ring, then its holes) as clipped page
    // points; false when nothing is left to draw.
    virtual bool PrepareForPolyPolygon(TEntity *entity, PagePoints &points, std::vector<int> &counts)
    {
        return false;
    }
    virtual void Polyline(TEntity *entity) {}
    virtual void Polygon(TEntity *entity) {}
    virtual void PolyPolygon(TEntity *entity) {}
    virtual void Rectangle(double x1, double y1, double x2, double y2) {}
    virtual void TextOut(const QString &text, double x, double y) {}
    virtual void TextOutDevice(int x, int y, const QString &text) {}
    virtual int TextHeight(const QString &) { return 0; }
    virtual int TextWidth(const QString &) { return 0; }
    virtual double TextModelHeight(const QString &) { return 0; }
    virtual double TextModelWidth(const QString &) { return 0; }
    virtual void Draw(const QImage &picture, double x, double y) {}
    virtual void StretchDraw(const QImage &picture, double x, double y, double width, double height,
                             const QRect &source)
    {}
    virtual void DrawDevice(int x, int y, const QImage &picture) {}
    virtual void StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                                   int height)
    {}
    virtual void Reset() {}
    virtual void Close() {}
    virtual void Adjust() {}
    virtual void SetupPage(TElement *sender) {}
    // A printer's page: pieces copied to it are stretched to their size.
    virtual bool IsPrinter() const { return false; }

    // Published views.
    qint64 HandleProp() { return GetHandle(); }
    quint32 TextColorProp() { return GetTextColor(); }
    void SetTextColorProp(quint32 c) { SetTextColor(c); }
    void SetVisibleProp(bool on);
    void SetPenWidthProp(double w) { SetPenWidth(w); }
    void SetCaptionProp(const QString &c) { SetCaption(c); }

protected:
    ChildField<T_Page> m_page;
    ChildField<TPageProjection> m_projection;
    quint8 m_anwcs = 0;
    bool m_visible = false;
};

// A device drawing on a canvas.
class TCanvasDevice : public TDevice {
    PLUVO_CLASS(TCanvasDevice, TDevice)
public:
    TCanvas *Canvas() const { return m_canvas; }
    // Stores the canvas (not owned); sets the page up from it unless
    // NoPageSetup.
    virtual void SetCanvas(TCanvas *canvas);
    bool NoPageSetup() const { return m_noPageSetup; }
    void SetNoPageSetup(bool on) { m_noPageSetup = on; }
    double Orientation() const { return m_orientation; }
    QPoint CurrentPoint() const { return m_cur; }

    QBrush *GetBrush() override;
    QFont *GetFont() override;
    QPen *GetPen() override;
    quint32 GetPixel(double x, double y) override;
    void SetBrush(const QBrush &b) override;
    void SetFont(const QFont &f) override;
    void SetPen(const QPen &p) override;
    void SetPixel(quint32 color, double x, double y) override;
    quint32 GetTextColor() override;
    void SetTextColor(quint32 color) override;
    void Clear() override;
    void TransparencyBegin(int percent) override;
    void SetXorMode(bool on) override;
    void SetPenMode(TPenMode mode) override;
    void TransparencyEnd() override;
    void FillRect(const TDoubleRect &r) override;
    void FrameRect(const TDoubleRect &r) override;
    void SetTextOrientation(double degrees) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void LineToDevice(int x, int y) override;
    void MoveToDevice(int x, int y) override;
    bool PrepareForPolyPolygon(TEntity *entity, PagePoints &points, std::vector<int> &counts) override;
    void Polyline(TEntity *entity) override;
    void Polygon(TEntity *entity) override;
    void PolyPolygon(TEntity *entity) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void TextOut(const QString &text, double x, double y) override;
    void TextOutDevice(int x, int y, const QString &text) override;
    int TextHeight(const QString &text) override;
    int TextWidth(const QString &text) override;
    double TextModelHeight(const QString &text) override;
    double TextModelWidth(const QString &text) override;
    void Draw(const QImage &picture, double x, double y) override;
    void StretchDraw(const QImage &picture, double x, double y, double width, double height,
                     const QRect &source) override;
    void DrawDevice(int x, int y, const QImage &picture) override;
    void StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                           int height) override;
    void Reset() override { Clear(); }
    void SetupPage(TElement *sender) override;

    // The vertices of an entity (a vertex list, or the vertex children of a
    // rect entity) as page points, rotated, consecutive equal points
    // dropped; empty when fewer than minPoints remain.
    PagePoints PagePointsOf(TEntity *entity, size_t minPoints);
    // A model point rotated and converted to its page pixel.
    QPoint PagePointOf(double x, double y);

protected:
    // The pixel rectangle drawing is clipped to.
    TPageRect ClipRect();
    // One visible segment of a line, in page pixels.
    virtual void DrawSegment(QPoint from, QPoint to);
    bool clipping();

private:
    void drawRing(PagePoints ring, bool fill);

    TCanvas *m_canvas = nullptr;
    bool m_noPageSetup = false;
    double m_orientation = 0;
    QPoint m_cur;
};

// A canvas device drawing on a picture, which it owns with KillBitmap.
class TBitmapDevice : public TCanvasDevice {
    PLUVO_CLASS(TBitmapDevice, TCanvasDevice)
public:
    ~TBitmapDevice() override;
    QImage *Bitmap() const { return m_bitmap; }
    void SetBitmap(QImage *bitmap);
    bool KillBitmap() const { return m_killBitmap; }
    void SetKillBitmap(bool on) { m_killBitmap = on; }

    // Scripts make the picture by its size (an owned 32-bit picture at 96
    // dots per inch) and write it out as a picture file.
    int BitmapWidth() const { return m_bitmap ? m_bitmap->width() : 0; }
    int BitmapHeight() const { return m_bitmap ? m_bitmap->height() : 0; }
    void SetBitmapWidth(int w) { makeBitmap(w, BitmapHeight()); }
    void SetBitmapHeight(int h) { makeBitmap(BitmapWidth(), h); }
    // Writes the picture (format by the file's extension); raises
    // EPluvoError when it cannot be written.
    void SaveToFile(const QString &fileName);
    void Close() override;

private:
    void makeBitmap(int width, int height);
    void dropBitmap();

    QImage *m_bitmap = nullptr;
    std::unique_ptr<TCanvas> m_ownCanvas;
    int m_pendingWidth = 0;
    int m_pendingHeight = 0;
    bool m_killBitmap = false;
};

// Passes every operation to its target device.
class TDevice_Device : public TDevice {
    PLUVO_CLASS(TDevice_Device, TDevice)
public:
    TDevice *Device() const { return m_device; }
    // Takes over the target's page, projection, ANWCS and Visible.
    void SetDevice(TDevice *device);

    QBrush *GetBrush() override;
    QFont *GetFont() override;
    QPen *GetPen() override;
    quint32 GetPixel(double x, double y) override;
    qint64 GetHandle() override;
    void SetBrush(const QBrush &b) override;
    void SetFont(const QFont &f) override;
    void SetPen(const QPen &p) override;
    void SetPenWidth(double modelLength) override;
    void SetPixel(quint32 color, double x, double y) override;
    void SetVisible(bool on) override;
    void SetCaption(const QString &c) override;
    quint32 GetTextColor() override;
    void SetTextColor(quint32 c) override;
    void Clear() override;
    void TransparencyBegin(int percent) override;
    void SetXorMode(bool on) override;
    void SetPenMode(TPenMode mode) override;
    void TransparencyEnd() override;
    void FillRect(const TDoubleRect &r) override;
    void FrameRect(const TDoubleRect &r) override;
    void WriteText(const QString &t) override;
    void WriteLnText(const QString &t) override;
    void SetTextOrientation(double degrees) override;
    void LineTo(double x, double y) override;
    void MoveTo(double x, double y) override;
    void LineToDevice(int x, int y) override;
    void MoveToDevice(int x, int y) override;
    bool PrepareForPolyPolygon(TEntity *entity, PagePoints &points, std::vector<int> &counts) override;
    void Polyline(TEntity *entity) override;
    void Polygon(TEntity *entity) override;
    void PolyPolygon(TEntity *entity) override;
    void Rectangle(double x1, double y1, double x2, double y2) override;
    void TextOut(const QString &text, double x, double y) override;
    void TextOutDevice(int x, int y, const QString &text) override;
    int TextHeight(const QString &text) override;
    int TextWidth(const QString &text) override;
    double TextModelHeight(const QString &text) override;
    double TextModelWidth(const QString &text) override;
    void Draw(const QImage &picture, double x, double y) override;
    void StretchDraw(const QImage &picture, double x, double y, double width, double height,
                     const QRect &source) override;
    void DrawDevice(int x, int y, const QImage &picture) override;
    void StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                           int height) override;
    void Reset() override;
    void Close() override;
    void Adjust() override;
    void SetupPage(TElement *sender) override;
    bool IsPrinter() const override { return m_device && m_device->IsPrinter(); }

private:
    WeakRef<TDevice> m_device;
};

// Points a field at a device that becomes a child of the holder; the device
// held before leaves the holder's children without being freed.
void AttachDevice(ChildField<TDevice> &field, TEntity &holder, TDevice *device);

} // namespace pluvo
