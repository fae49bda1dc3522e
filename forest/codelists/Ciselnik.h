#pragma once

// The code-list facade: every forest element reaches the code lists (codes
// and their texts) through it, by list, without asking which database engine
// is in force. Each list reads the SQLite store while the switch
// GlobalTypDatLHP is DBlite, else the Paradox store; the facade holds
// nothing itself, so any number of facades answer alike and switching the
// engine switches them all at once.
//
// One program-wide facade is made when the module is initialised at
// start-up; a forest element uses the facade among its owners when it has
// one (a management unit brings its own), else the program-wide one.

#include "forest/codelists/CiselnikTB.h"
#include "forest/codelists/CiselnikVCL.h"
#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// The lists of the facade, each with the Paradox slot and the SQLite query
// it reads.
enum class CodeList : int {
#define PLUVO_FACADE_ENUM(name, slot, query) name,
    PLUVO_CISELNIK_FACADE(PLUVO_FACADE_ENUM)
#undef PLUVO_FACADE_ENUM
        Count
};
inline constexpr int kCodeListCount = int(CodeList::Count);

class tciselnik : public TOwnerEntity {
    PLUVO_CLASS(tciselnik, TOwnerEntity)
public:
    // The list's table from the store the switch selects; none when that
    // store has nothing for it (lookups then answer "*zz1*").
    TMujTFDQueryTTable *Table(CodeList list) const;
    // Puts a table into the selected store. In SQLite mode both cadastral
    // lists (TB_KU6a, TB_KU6b) set the one query FD_KU6.
    void SetTable(CodeList list, TMujTFDQueryTTable *table);

    static QString ListName(CodeList list);
    static TbSlot ParadoxSlot(CodeList list);
    static VclQuery SqliteQuery(CodeList list);

    // The ORP code of a cadastral area, from the store in force.
    int VypORP(int kuKod) const;

private:
    // The published property of each list.
    template <CodeList L> TMujTFDQueryTTable *listProperty() const { return Table(L); }
    template <CodeList L> void setListProperty(TMujTFDQueryTTable *table) { SetTable(L, table); }
};

// The module initialisation of the code lists: enters the classes into the
// registry, sets the data-type switch to NeniLHP and makes the program-wide
// facade. Runs once.
void InitCodeListsModule();
// The program-wide facade; none before the module was initialised.
tciselnik *ProgramCiselnik();
inline tciselnik *GlobalCiselnik()
{
    return ProgramCiselnik();
}
// The facade for an element: the first among the element and its owners,
// else the program-wide one.
tciselnik *CodeListFacadeFor(TElement *element);

} // namespace pluvo
