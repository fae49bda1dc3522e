#pragma once

// The editing tools of the sample's map window, as a tool model: the map
// window builds them by class name from it (a tool group of its own, one
// button each).

namespace pluvo {
class TToolModel;
}

namespace vorem::sample {

// The tool group "Editory": the layer line editor of the stand-group
// borders "SkupinyLinie" snapping to them, with the line dialog; the
// area-forming editor from "SkupinyLinie" into "SkupinyPlochy"; the line
// divider of "SkupinyLinie"; the length and area measuring tools. A new
// model, the caller's.
pluvo::TToolModel *BuildSampleEditorToolModel();

} // namespace vorem::sample
