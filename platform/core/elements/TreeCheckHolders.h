#pragma once

// For the debug check of the ownership bookkeeping (TreeCheck.h): a holder
// that keeps an element outside its children, and is listed among the
// element's owners, tells the check so; the check then counts it as
// holding the element. Release builds note nothing.

namespace pluvo {

class TElement;

namespace detail {
void NoteHeldOutsideChildren(const TElement *holder, const TElement *element, bool held);
} // namespace detail

} // namespace pluvo
