#pragma once

// Finds the lines of a layer that separate two areas belonging to one
// reference element (a stand split by a line that is no real border).
// The lines found are gathered in Output.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TFindAreaPseudoBorders : public TTool {
    PLUVO_CLASS(TFindAreaPseudoBorders, TTool)
public:
    void DoIt() override;

    TElement *RefAreasLayer() const { return m_refAreasLayer; }
    void SetRefAreasLayer(TElement *layer) { m_refAreasLayer = layer; }
    // The class's name; empty while none is chosen.
    QString RefAreaClassName() const;
    // Looks the class up in the registry; an unknown name chooses none.
    void SetRefAreaClassName(const QString &name);
    const ClassInfo *RefAreaClass() const { return m_refAreaClass; }

    // The reference element of an area: its owner (at any depth) of the
    // reference class held by the reference layer; none when there is none.
    TElement *ReferenceOf(TElement *area) const;

private:
    WeakRef<TElement> m_refAreasLayer;
    const ClassInfo *m_refAreaClass = nullptr;
    // The found lines; kept until the next run or the tool goes.
    ChildField<TOwnerEntity> m_found;
};

} // namespace pluvo
