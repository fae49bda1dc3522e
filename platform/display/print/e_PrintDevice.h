#pragma once

// The printer device: a canvas device drawing on the printer's page inside
// a print job. Made by Create (starts a job titled with the program's
// print title), CreateTitle (a job of that title) or CreateExternalPrint
// (the caller's job, which the device neither starts nor ends). With
// RasterizeLinesByPluvo coloured lines go to the paper as filled polygons
// of the pen's width.

#include "platform/display/e_Device.h"

namespace pluvo {

class TPrintDevice : public TCanvasDevice {
    PLUVO_CLASS(TPrintDevice, TCanvasDevice)
public:
    TPrintDevice();
    ~TPrintDevice() override;

    static TPrintDevice *Create();
    static TPrintDevice *CreateTitle(const QString &title);
    static TPrintDevice *CreateExternalPrint();

    bool RasterizeLinesByPluvo() const { return m_rasterize; }
    void SetRasterizeLinesByPluvo(bool on) { m_rasterize = on; }
    bool ExternalPrint() const { return m_external; }
    void SetExternalPrint(bool on) { m_external = on; }
    // The printer's orientation: 0 portrait, 1 landscape.
    int Orientation() const;

    bool IsPrinter() const override { return true; }
    void SetCaption(const QString &text) override;
    // The paper is not cleared.
    void Reset() override {}
    void Close() override {}
    void LineToDevice(int x, int y) override;
    void MoveToDevice(int x, int y) override;
    void StretchDraw(const QImage &picture, double x, double y, double width, double height,
                     const QRect &source) override;
    void StretchDrawDevice(int x, int y, const QImage &picture, const QRect &source, int width,
                           int height) override;
    // A segment as a filled polygon of the pen's width; the printer's own
    // pen for black and white.
    void ThickLine(int x1, int y1, int x2, int y2);

protected:
    void DrawSegment(QPoint from, QPoint to) override;

private:
    void attachPrinter();
    bool m_rasterize = false;
    bool m_external = false;
    QPoint m_devicePoint;
};

} // namespace pluvo
