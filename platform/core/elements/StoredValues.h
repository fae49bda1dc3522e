#pragma once

// Properties whose published read derives a value from the one entered
// (a class computed while none is entered, a code read without blanks):
// reading by name answers the derived value and writing by name stores the
// value given, while the stores, journals, copies and model files move the
// value as entered. A class registers the stored form of such a property
// while it declares its properties:
//
//     t.add("M_TEZ_PROC", &Self::M_TEZ_PROCPlatne, &Self::SetM_TEZ_PROC);
//     RegisterStoredField<TEtaz>("TEtaz", "M_TEZ_PROC", &TEtaz::FM_TEZ_PROC);

#include "platform/core/elements/Reflection.h"

#include <functional>

namespace pluvo {

struct StoredForm {
    std::function<PropValue(const TElement *)> read;
    std::function<void(TElement *, const PropValue &)> write;
};

// The stored form of a property of the class of that name (the class that
// declares the property).
void RegisterStoredForm(const char *className, const char *property, StoredForm form);
// The registered stored form of the property; none when its read is the
// stored value.
const StoredForm *StoredFormOf(const PropInfo &p);
// Counts the registrations: a form found for a property stays the answer
// while this number stays the same, so a reader of many rows may look its
// properties' forms up once.
quint64 StoredFormsGeneration();

// The value as entered and its write: the property's getter and setter
// unless a stored form is registered.
PropValue ReadStoredValue(const PropInfo &p, const TElement *e);
void WriteStoredValue(const PropInfo &p, TElement *e, const PropValue &v);
// Its text, as GetPropertyText gives the published value's.
QString GetStoredPropertyText(const TElement *e, const PropInfo &p);

// A data member as the stored form.
template <typename C, typename B, typename M> void RegisterStoredField(const char *className, const char *property, M B::*member)
{
    static_assert(std::is_base_of_v<B, C>, "the field must belong to the class");
    RegisterStoredForm(className, property,
                       {[member](const TElement *e) { return detail::toValue<M>(static_cast<const C *>(e)->*member); },
                        [member](TElement *e, const PropValue &v) {
                            static_cast<C *>(e)->*member = detail::fromValue<M>(v);
                        }});
}

} // namespace pluvo
