#pragma once

// What the layout renderers share: the pen and brush of a drawn frame, the
// style bits of a font, and the device state a view borrows while it
// draws its own map.

#include "platform/core/elements/WeakRef.h"
#include "platform/display/Canvas.h"
#include "platform/display/FontStyle.h"
#include "platform/display/e_Device.h"

#include <optional>

namespace pluvo {

class TDrawRectangle;

// Pen colour, style and width and brush colour and style of the frame;
// copy mode.
void SetFramePenAndBrush(TDevice *device, const TDrawRectangle &frame);

// Saves the page's clip region and its flags, the projection (centre,
// scale, reference scale, rotation) and the canvas's clip, and puts them
// back when the scope ends by any route.
class DeviceStateScope {
public:
    explicit DeviceStateScope(TDevice *device);
    ~DeviceStateScope();
    DeviceStateScope(const DeviceStateScope &) = delete;
    DeviceStateScope &operator=(const DeviceStateScope &) = delete;

    double Scale() const { return m_scale; }

private:
    WeakRef<TDevice> m_device;
    TPageRect m_clip;
    bool m_clipping = false;
    bool m_centerToClip = false;
    QByteArray m_projection;
    TDoubleCoord m_centre;
    double m_scale = 0;
    double m_angle = 0;
    double m_rotateX = 0;
    double m_rotateY = 0;
    bool m_hasCanvas = false;
    std::optional<QRect> m_canvasClip;
};

} // namespace pluvo
