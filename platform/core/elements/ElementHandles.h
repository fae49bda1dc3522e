#pragma once

#include <QtGlobal>

namespace pluvo {

class TElement;

// Element reference numbers: an element travels in texts (scripts, links,
// value elements, property texts) as a whole number, 0 for none. The number
// is an entry of this table, never an address: a number whose element has
// been destroyed, or that was never given, reads as none.
//
// The table is safe from any thread. It is how a worker thread names
// elements: the main thread hands it the numbers, the worker posts messages
// with them (PostMessageByRefs) and never holds an element's address.
class ElementHandles {
public:
    // The element's number, given on first use; 0 for none and for an
    // element whose destruction has begun.
    static qint32 refOf(const TElement *element);
    // The element of a number; none for 0 or an unknown number.
    static TElement *elementOf(qint32 ref);
    // Called by a destroyed element that was given a number.
    static void release(const TElement *element);
    // How many numbers are in use (for tests).
    static int liveCount();
    // How many numbered elements have been destroyed so far: a holder of
    // cached addresses read through numbers sees by a change of it that
    // one of them may be gone.
    static quint64 releaseCount();
    // For tests: the number the next new one is looked for from (numbers
    // in use are skipped); answers the one it replaces.
    static qint32 StartNumberingAt(qint32 next);
};

} // namespace pluvo
