#pragma once

// What a tool that changed the object model's data tells the program. The
// main tool's answer to tm_ModelChanged is the one place where the open
// project is marked changed, so that "Uložit" writes it and a quit asks
// "Uložit změny?"; every tool that changes the data goes through here.

namespace pluvo {

class TElement;

// tm_ModelChanged to the main tool with the changed element (the model's
// "DATA", one of its layers or an element in one; none for the data as a
// whole). Nothing without a main tool.
void MarkModelChanged(TElement *changed);
// The same, then tm_ModelChanged with the data to each of the main tool's
// tools as well: the map windows show and draw what came in (an import).
void PostModelChanged(TElement *data);

} // namespace pluvo
