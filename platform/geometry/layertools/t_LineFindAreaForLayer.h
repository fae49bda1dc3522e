#pragma once

// TLineFindAreaForLayer: the area of a layer that a line borders. The
// Output becomes the first area among the line's owners (a hole stands for
// the area whose hole it is) that a map object of the Layer holds.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TLineFindAreaForLayer : public TTool {
    PLUVO_CLASS(TLineFindAreaForLayer, TTool)
public:
    // The Output is cleared first; nothing more without a line as Input or
    // without a Layer.
    void DoIt() override;
    // 0 Layer.
    QString NumberToPropertyName(int number) override;

    TEntity *Layer() const { return m_layer; }
    void SetLayer(TEntity *v) { m_layer = v; }

private:
    WeakRef<TEntity> m_layer;
};

} // namespace pluvo
