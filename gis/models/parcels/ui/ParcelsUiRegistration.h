#pragma once

// Registration of the parcel model's dialogs.

namespace vorem::shell {

void RegisterParcelsUiClasses();

} // namespace vorem::shell
