#pragma once

// TRegisteredGeometryElement: a map object registered under its object
// number in the register of an exchange block. Line joining asks it for
// that register to compare only lines of different sources. The blocks
// themselves come with the exchange formats; here the element finds its
// register through its owners by the class names the blocks register.

#include "platform/geometry/shapes/e_GeometryElement.h"

namespace pluvo {

class TRegisteredGeometryElement : public TPropertyGeometryElement {
    PLUVO_CLASS(TRegisteredGeometryElement, TPropertyGeometryElement)
public:
    // The register of the block: the owner of the object-owner class and
    // that owner's owner of the object-register class; none when either is
    // missing.
    virtual TElement *GetObjectRegister() const;
    TElement *ObjectRegister() const { return GetObjectRegister(); }
};

// The class names of a block's object owner and object register.
inline constexpr const char *kObjectOwnerClass = "TObjectOwner";
inline constexpr const char *kObjectRegisterClass = "TObjectRegister";

// The register of the line's first owner that is a registered geometry
// element; none when it has none.
TElement *ObjectRegisterOfLine(const TElement *line);

} // namespace pluvo
