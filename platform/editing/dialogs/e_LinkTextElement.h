#pragma once

// A label whose text is a property of another element: the element is its
// single child, and Text reads the child's property PropertyName ("Name"
// when empty) by name, so the label follows the value.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TLinkTextElement : public TOwnerEntity {
    PLUVO_CLASS(TLinkTextElement, TOwnerEntity)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &name) { m_propertyName = name; }
    // A style code kept for whoever draws the label.
    int Style() const { return m_style; }
    void SetStyle(int style) { m_style = style; }
    // The first child's property as text; empty without a child.
    QString Text() const;
    // The label has no child to read.
    bool NoLink() const { return GetCount() == 0; }

private:
    QString m_propertyName;
    int m_style = 0;
};

} // namespace pluvo
