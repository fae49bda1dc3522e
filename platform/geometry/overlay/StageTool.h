#pragma once

// The overlay and the union hand their line cleaning and area building to
// the tools of the topology and cleaning modules. Those are made here by
// their registered class names, as scripts make them, so that this library
// builds on the published tool interface alone: Input, Output, Error and
// the tools' published parameters.

#include "platform/core/tools/t_Tool.h"

#include <memory>
#include <utility>

namespace pluvo {

struct FreeElement {
    void operator()(TElement *element) const { delete element; }
};
template <typename T> using Owned = std::unique_ptr<T, FreeElement>;

// A new tool of the registered class; none when no registered class of that
// name is a tool (the module that makes it was not started).
Owned<TTool> MakeStageTool(const QString &className);

// Runs the tool on the input with the given Boolean parameters set by
// their published names, and answers its Output (none after a failure:
// an Error other than 0 or no Output at all).
TElement *RunStageTool(TTool &tool, TElement *input,
                       std::initializer_list<std::pair<const char *, bool>> flags = {});

} // namespace pluvo

namespace pluvo {

// Frees the tool, then its output unless a holder other than the tool keeps
// it (whether the tool held it as a child or only referred to it).
void FreeStageOutput(Owned<TTool> tool, TElement *output);

// Copies of the lines of a layer (with vertices of their own) in a new line
// string of that name, added to the entity `into`, whose box takes them
// in when it is a rect entity. The layer's own lines stay as they are.
void CopyLayerLines(TEntity *layer, const QString &name, TEntity &into);

} // namespace pluvo
