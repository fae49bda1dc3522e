#include "platform/exchange/e_TopoLElement.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TTopoLElement, TRegisteredGeometryElement, "e_TopoLElement")

void TTopoLElement::declareProperties(PropertyTable<TTopoLElement> &t)
{
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.add("Vyber", &Self::Vyber, &Self::SetVyber);
    t.add("Presnost", &Self::Presnost, &Self::SetPresnost);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
}

PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolLineElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolAreaElement, TTopoLElement, "e_TopoLElement")

} // namespace pluvo
