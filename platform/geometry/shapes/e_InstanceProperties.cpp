/*
 * Gives access by index or name to the published properties of an element, with their values as
 * text. A TInstanceProperties must first be given an element, from whose class it takes the
 * property table. Selecting an entry makes a TProperty bound to that element, and PropString,
 * PropKind and the like work on this selection, answering with an empty text, 0 or -1 while there
 * is none. Access by name uses the same selection and therefore moves it.
 */
#include "platform/geometry/shapes/e_InstanceProperties.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PropertyText.h"

namespace pluvo {

// ---------------------------------------------------------------- TProperty

PLUVO_DEFINE_CLASS(TProperty, TNameElement, "e_InstanceProperties")

void TProperty::declareProperties(PropertyTable<TProperty> &t)
{
    t.writeOnly("Instance", &TProperty::SetInstance);
    t.add("PropIndex", &TProperty::PropIndex, &TProperty::SetPropIndex);
    t.readOnly("IsStored", &TProperty::IsStored);
    t.readOnly("TypeKind", &TProperty::TypeKind);
    t.add("PropString", &TProperty::PropString, &TProperty::SetPropString);
    t.readOnly("PropLongInt", &TProperty::PropLongInt);
}

TProperty::TProperty(TElement *object, const PropInfo *prop, int index)
    : m_instance(object), m_prop(prop), m_propIndex(index)
{
    if (prop)
        SetName(prop->name);
}

bool TProperty::IsStored() const
{
    const TElement *object = Instance();
    return object && m_prop && m_prop->storedFor(object);
}

int TProperty::TypeKind() const
{
    // 0 is the answer when no property is attached.
    return m_prop ? int(m_prop->kind) : 0;
}

QString TProperty::PropString() const
{
    // The object is asked for at each call, so the text is its present value and not one
    // remembered from when the property was selected.
    const TElement *object = Instance();
    return object && m_prop ? GetPropertyText(object, *m_prop) : QString();
}

void TProperty::SetPropString(const QString &text)
{
    if (TElement *object = Instance(); object && m_prop)
        SetPropertyText(object, *m_prop, text);
}

int TProperty::PropLongInt() const
{
    const TElement *object = Instance();
    // A property that can only be written, such as IsList below, has no getter and reads as 0.
    if (!object || !m_prop || !m_prop->hasGetter())
        return 0;
    switch (m_prop->kind) {
    case tkInteger:
    case tkChar:
    case tkEnumeration:
    case tkSet:
    case tkWChar:
    case tkInt64:
        return int(m_prop->getter(object).ordinal);
    case tkClass:
        // An object is answered as its reference number, not its address, so that it fits the int
        // result.
        return ElementHandles::refOf(m_prop->getter(object).object);
    default:
        return 0;
    }
}

// ------------------------------------------------------ TInstanceProperties

PLUVO_DEFINE_CLASS(TInstanceProperties, TPropertyList, "e_InstanceProperties")

void TInstanceProperties::declareProperties(PropertyTable<TInstanceProperties> &t)
{
    t.add("Instance", &TInstanceProperties::Instance, &TInstanceProperties::SetInstance);
    t.readOnly("InstClassName", &TInstanceProperties::InstClassName);
    t.readOnly("PropCount", &TInstanceProperties::PropCount);
    t.add("PropName", &TInstanceProperties::PropName, &TInstanceProperties::SetPropName);
    t.add("PropIndex", &TInstanceProperties::PropIndex, &TInstanceProperties::SetPropIndex);
    t.readOnly("ActualProperty", &TInstanceProperties::ActualProperty);
    t.add("PropString", &TInstanceProperties::PropString, &TInstanceProperties::SetPropString);
    t.readOnly("PropKind", &TInstanceProperties::PropKind);
    t.writeOnly("IsList", &TInstanceProperties::SetIsList);
}

TInstanceProperties::TInstanceProperties() = default;
TInstanceProperties::~TInstanceProperties() = default;

void TInstanceProperties::SetInstance(TElement *object)
{
    // The table and the selection belong to the previous object, so both go before the new one is
    // set. With null they stay empty and nothing can be selected.
    m_props.clear();
    m_actual.reset();
    m_instance = object;
    if (!object)
        return;
    m_props = object->classInfo().properties();
    // An object of class TProperty, for example, gives the name TProperty_Instance.
    SetName(object->ClassName() + QStringLiteral("_Instance"));
}

QString TInstanceProperties::InstClassName() const
{
    const TElement *object = Instance();
    return object ? object->ClassName() : QStringLiteral("Unknown class");
}

QString TInstanceProperties::PropName() const
{
    return m_actual ? m_actual->GetName() : QString();
}

bool TInstanceProperties::selectByName(const QString &name)
{
    // Letter case is ignored and the first match in table order wins. An unknown name leaves the
    // present selection as it was.
    for (int i = 0; i < int(m_props.size()); ++i)
        if (m_props[size_t(i)]->name.compare(name, Qt::CaseInsensitive) == 0) {
            SetPropIndex(i);
            return m_actual != nullptr;
        }
    return false;
}

void TInstanceProperties::SetPropName(const QString &name)
{
    selectByName(name);
}

int TInstanceProperties::PropIndex() const
{
    return m_actual ? m_actual->PropIndex() : -1;
}

void TInstanceProperties::SetPropIndex(int index)
{
    TElement *object = Instance();
    // An index out of range is ignored and the earlier selection stays: with three properties 0 to
    // 2 are accepted, while -1 and 3 change nothing.
    if (!object || index < 0 || index >= int(m_props.size()))
        return;
    // The earlier TProperty is freed by this assignment, so a pointer to it must not be used after
    // another selection.
    m_actual = std::make_unique<TProperty>(object, m_props[size_t(index)], index);
}

QString TInstanceProperties::PropString() const
{
    return m_actual ? m_actual->PropString() : QString();
}

void TInstanceProperties::SetPropString(const QString &text)
{
    if (m_actual)
        m_actual->SetPropString(text);
}

int TInstanceProperties::PropKind() const
{
    return m_actual ? m_actual->TypeKind() : 0;
}

void TInstanceProperties::SetIsList(bool list)
{
    // Emptying comes before the test, so false only clears the list, and true given twice fills it
    // afresh instead of adding each entry again.
    FreeAll();
    const TElement *object = Instance();
    if (!list || !object)
        return;
    // The entries hold the texts as they are now; a later change to the object shows only after
    // the list is filled again.
    for (const PropInfo *p : m_props)
        AddNameString(p->name, GetPropertyText(object, *p));
}

QString TInstanceProperties::GetPropertyStringByName(const QString &name) const
{
    // This class's own properties come first: PropIndex answers for this object, even if the
    // element looked at publishes a property of that name too.
    if (classInfo().propertyIndex(name) >= 0)
        return TElement::GetPropertyStringByName(name);
    // Reading by name moves the selection, which a const method may not do directly, hence the
    // cast. Afterwards PropName and PropIndex tell of the property just read.
    auto *self = const_cast<TInstanceProperties *>(this);
    return self->selectByName(name) ? PropString() : QString();
}

void TInstanceProperties::SetPropertyStringByName(const QString &name, const QString &value)
{
    // Writing follows the same order as reading: own property first, then the element's, which
    // becomes the selection. A name known to neither is ignored.
    if (classInfo().propertyIndex(name) >= 0)
        TElement::SetPropertyStringByName(name, value);
    else if (selectByName(name))
        SetPropString(value);
}

} // namespace pluvo
