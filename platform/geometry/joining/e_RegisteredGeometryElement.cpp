#include "platform/geometry/joining/e_RegisteredGeometryElement.h"

#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TRegisteredGeometryElement, TPropertyGeometryElement, "e_RegisteredGeometryElement")

void TRegisteredGeometryElement::declareProperties(PropertyTable<TRegisteredGeometryElement> &t)
{
    t.readOnly("ObjectRegister", &Self::ObjectRegister);
}

namespace {
// The first owner of the element whose class is the named one or descends
// from it; none while that class is not registered.
TElement *ownerOfClass(const TElement *element, const char *className)
{
    const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(className));
    return c ? element->FindOwnerClass(*c) : nullptr;
}
} // namespace

TElement *TRegisteredGeometryElement::GetObjectRegister() const
{
    TElement *owner = ownerOfClass(this, kObjectOwnerClass);
    return owner ? ownerOfClass(owner, kObjectRegisterClass) : nullptr;
}

TElement *ObjectRegisterOfLine(const TElement *line)
{
    if (!line)
        return nullptr;
    auto *object = dynamic_cast<TRegisteredGeometryElement *>(
        line->FindOwnerClass(TRegisteredGeometryElement::staticClass()));
    return object ? object->GetObjectRegister() : nullptr;
}

} // namespace pluvo
