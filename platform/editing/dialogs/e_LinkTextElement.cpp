/*
 * Supplies a label's text from its first child: Text looks the property up at each call and stores
 * no copy, so a changed value shows at the next read without any update step.
 */
#include "platform/editing/dialogs/e_LinkTextElement.h"

#include "platform/core/elements/PropertyText.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TLinkTextElement, TOwnerEntity, "e_LinkTextElement")

void TLinkTextElement::declareProperties(PropertyTable<TLinkTextElement> &t)
{
    t.add("PropertyName", &Self::PropertyName, &Self::SetPropertyName);
    t.add("Style", &Self::Style, &Self::SetStyle);
    t.readOnly("Text", &Self::Text);
    t.readOnly("NoLink", &Self::NoLink);
}

QString TLinkTextElement::Text() const
{
    if (GetCount() == 0)
        return QString();
    return GetPropertyTextByName(Children().front(), m_propertyName.isEmpty() ? QStringLiteral("Name") : m_propertyName);
}

} // namespace pluvo
