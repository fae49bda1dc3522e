#pragma once

// The element variable of line-mode scripts: a reference to an element that
// also remembers the class named in its declaration ("x:TEntity").

#include "platform/core/values/e_TypeElements.h"

namespace pluvo {

class TElementVar : public TPointerElement {
    PLUVO_CLASS(TElementVar, TPointerElement)
public:
    // The class named in the declaration ("TElement" for loop variables).
    QString ElementClass() const { return m_elementClass; }
    void SetElementClass(const QString &name) { m_elementClass = name; }

private:
    QString m_elementClass;
};

} // namespace pluvo
