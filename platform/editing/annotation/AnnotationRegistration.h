#pragma once

namespace pluvo {

// Registers the annotation and conversion tools by name.
void InitAnnotationModule();

} // namespace pluvo
