/*
 * Keeps each named property as a typed child element. Getters look the child up through value()
 * and fall back to a neutral result. Setters change the element they find through its own SetAs
 * call, so a property keeps the element type it was first created with, and they append a new
 * element only when no child has that name.
 */
#include "platform/geometry/shapes/e_Properties.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TProperties, TOwnerEntity, "e_Properties")
PLUVO_DEFINE_CLASS_NOPROPS(TDynamicProperties, TProperties, "e_Properties")

TTypeElement *TDynamicProperties::value(const QString &name) const
{
    return ElementAs<TTypeElement>(FindElementName(name));
}

bool TDynamicProperties::HasPropertyByName(const QString &name) const
{
    return FindElementName(name) != nullptr;
}

QString TDynamicProperties::GetPropertyStringByName(const QString &name) const
{
    const TTypeElement *v = value(name);
    return v ? v->GetAsString() : QString();
}

void TDynamicProperties::SetPropertyStringByName(const QString &name, const QString &text)
{
    // A child of this name that holds no value makes value() null while HasPropertyByName is still
    // true. The text is then dropped, so that no second child of the same name is added.
    if (TTypeElement *v = value(name))
        v->SetAsString(text);
    else if (!HasPropertyByName(name))
        AddElement(TStringElement::CreateAll(name, text));
}

qint64 TDynamicProperties::GetPropertyLongIntByName(const QString &name) const
{
    return GetPropertyIntByName(name);
}

void TDynamicProperties::SetPropertyLongIntByName(const QString &name, qint64 number)
{
    SetPropertyIntByName(name, int(number));
}

int TDynamicProperties::GetPropertyIntByName(const QString &name) const
{
    const TTypeElement *v = value(name);
    return v ? v->GetAsInteger() : 0;
}

void TDynamicProperties::SetPropertyIntByName(const QString &name, int number)
{
    if (TTypeElement *v = value(name))
        v->SetAsInteger(number);
    else if (!HasPropertyByName(name))
        AddElement(TIntegerElement::CreateAll(name, number));
}

bool TDynamicProperties::GetPropertyBooleanByName(const QString &name) const
{
    const TTypeElement *v = value(name);
    return v && v->GetAsBoolean();
}

void TDynamicProperties::SetPropertyBooleanByName(const QString &name, bool flag)
{
    if (TTypeElement *v = value(name))
        v->SetAsBoolean(flag);
    else if (!HasPropertyByName(name))
        AddElement(TBooleanElement::CreateAll(name, flag));
}

TDynamicProperties *TDynamicProperties::MakeSelfCopy() const
{
    auto *copy = new TDynamicProperties;
    // A child for which CopyElement gives null is left out, and the rest keep their order.
    for (const TElement *child : Children())
        if (TElement *c = CopyElement(child))
            copy->AddElement(c);
    return copy;
}

} // namespace pluvo
