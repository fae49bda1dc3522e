#pragma once

// How a forest element reaches its code lists for a name: the facade among
// its owners, a lookup that never raises from a getter, and the plan-level
// lists of the plan it belongs to, by their published names.

#include "forest/codelists/Ciselnik.h"

#include <QString>

namespace pluvo {

class TLesniMnozina;
class TObecnyLesniPrvek;
class TOwnerEntity;

// The element's code-list facade; none before the code lists are set up.
tciselnik *FacadeOfElement(const TObecnyLesniPrvek &element);
// A list of the element's facade; none without a facade.
TMujTFDQueryTTable *ListOfElement(const TObecnyLesniPrvek &element, CodeList list);
// LookupCodeText in the element's list; a list that cannot be opened (an
// SQLite table missing from the database) answers the missing-list marker
// and is said once in the protocol.
QString LookupForElement(const TObecnyLesniPrvek &element, CodeList list, const QString &key, const QString &code,
                         const QString &field);
// The same, empty for an element without a facade.
QString LookupIfFacade(const TObecnyLesniPrvek &element, CodeList list, const QString &key, const QString &code,
                       const QString &field);
// The plan-level lists the element reaches, and one of them by its name.
TOwnerEntity *PlanListsOf(const TObecnyLesniPrvek &element);
TLesniMnozina *PlanListOf(TOwnerEntity *plan, const char *name);

} // namespace pluvo
