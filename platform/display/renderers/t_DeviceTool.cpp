/*
 * Lets a tool own an output device as its child and passes Scale straight through to that device's
 * projection, keeping no copy.
 */
#include "platform/display/renderers/t_DeviceTool.h"

#include "platform/display/e_Device.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TDeviceTool, TTechnology, "t_DeviceTool")

void TDeviceTool::declareProperties(PropertyTable<TDeviceTool> &t)
{
    t.add("Device", &Self::Device, &Self::SetDevice).stored(false);
    t.add("Scale", &Self::Scale, &Self::SetScale).stored(false);
}

void TDeviceTool::SetDevice(TDevice *device)
{
    AttachDevice(m_device, *this, device);
}

double TDeviceTool::Scale() const
{
    TDevice *device = m_device.get();
    return device ? device->Projection()->Scale() : 0;
}

void TDeviceTool::SetScale(double scale)
{
    // Without a device the value is dropped, not kept for a device set later.
    if (TDevice *device = m_device.get())
        device->Projection()->SetScale(scale);
}

} // namespace pluvo
