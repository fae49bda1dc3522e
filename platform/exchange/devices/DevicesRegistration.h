#pragma once

namespace pluvo {

// Registers the serial port, the tablet and the GPS tool.
void InitDevicesModule();

} // namespace pluvo
