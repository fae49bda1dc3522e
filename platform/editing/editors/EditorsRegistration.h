#pragma once

namespace pluvo {

// Registers the map editors, selectors and measuring tools so that tool
// models, menus and scripts create them by name; the bases stay out.
void InitEditorsModule();

} // namespace pluvo
