#pragma once

// A debug check of the ownership bookkeeping of every element alive: every
// child that keeps an owners list lists the entity holding it, every owner
// it lists holds it, no entity lists an element that has been freed, and
// every child field holds a child its entity lists. The object model's test
// fixtures run it after each test.
//
// The check needs to know which elements are alive, so debug builds note
// every element's construction and destruction; release builds note
// nothing, and there the check finds nothing.

#include <QStringList>

namespace pluvo {

class TElement;

// One line per fault found; empty when the bookkeeping is sound (and always
// in release builds).
QStringList CheckElementTrees();

// True when elements are noted (debug builds).
bool ElementTrackingEnabled();

// How many elements are alive (debug builds; 0 in release builds).
int LiveElementCount();

namespace detail {
void NoteElementCreated(const TElement *element);
void NoteElementDestroyed(const TElement *element);
} // namespace detail

} // namespace pluvo
