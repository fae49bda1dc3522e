#pragma once

// A window with this property set is closed (and so asked about the
// person's work) before the application ends: the desktop's quit closes
// it first, and one that stays open keeps the application running. The
// shell's windows that keep typed values set it.
namespace vorem::shell {

inline constexpr char kAsksBeforeQuit[] = "vorem_asksBeforeQuit";

} // namespace vorem::shell
