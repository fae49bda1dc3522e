#pragma once

// The device tool: the base of every tool that owns an output device (the
// interactive tools of the windows implement its input events).

#include "platform/core/tools/t_Technology.h"

#include "platform/display/e_Device.h"

namespace pluvo {


class TDeviceTool : public TTechnology {
    PLUVO_CLASS(TDeviceTool, TTechnology)
public:
    TDevice *Device() const { return m_device.get(); }
    // The previous device leaves the tool's children without being freed;
    // the new one becomes a child.
    void SetDevice(TDevice *device);
    // The scale of the device's projection; 0 without a device. Writing is
    // ignored without one.
    double Scale() const;
    void SetScale(double scale);

    // Input events handed to the tool; the interactive tools answer them.
    virtual void PostMouseEvent(TPluvoMessage *message, TElement *receiver) {}
    virtual void PostKeyEvent(TPluvoMessage *message, TElement *receiver) {}

private:
    ChildField<TDevice> m_device;
};

} // namespace pluvo
