#pragma once

// The renderer of error elements: the shared geometry marked in a signal
// colour by its kind, the error position in red and the element's box
// framed with a red dotted line. Sizes are pixels, recomputed on every
// reset, so the marks keep their size at any scale.

#include "platform/display/t_Interpret.h"

namespace pluvo {

class TErrorGeometryElementInterpret : public TRectInterpret {
    PLUVO_CLASS(TErrorGeometryElementInterpret, TRectInterpret)
public:
    bool QGoInside(TElement *) override { return false; }
    bool QProcessBefore(TElement *element) override;
    void Process(TElement *element) override;
    bool IsItsClass(TElement *element) override;
    void Reset(TDevice *device) override;
    bool CanUniGoInside(TElement *) override { return false; }

    // 0 counts as unset and becomes grey 0x808080 at the first element.
    int Color() const { return m_color; }
    void SetColor(int v) { m_color = v; }
    // Half sides of the large and the small marker squares, model units.
    double BigR() const { return m_bigR; }
    double SmallR() const { return m_smallR; }

private:
    void square(double x, double y, double r);

    int m_color = 0;
    double m_bigR = 0.0;
    double m_smallR = 0.0;
};

} // namespace pluvo
