#pragma once

// Symbols carried by TopoL lines turned into TopoL point objects: each line
// object with a symbol gives a point at its reference point, turned across
// the line.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

class TExtractSymbolsFromLines : public TTool {
    PLUVO_CLASS(TExtractSymbolsFromLines, TTool)
public:
    void DoIt() override;

    // The kind (Druh) given to the new points; its low 16 bits count.
    int Group() const { return m_group; }
    void SetGroup(int v) { m_group = v; }

private:
    int m_group = 0;
    // The point layer the tool made when it had no Output.
    ChildField<TPointCollection> m_made;
};

} // namespace pluvo
