/*
 * Routes each read and write of a code list to whichever of two stores the engine switch selects
 * at that moment. One macro list expands into the enum, the rows of kLists and the published
 * properties, so a CodeList value doubles as the row index that gives the Paradox slot or SQLite
 * query. InitCodeListsModule has to run first, since the program-wide facade is null until then.
 */
#include "forest/codelists/Ciselnik.h"

#include "forest/codelists/CodeListRegistration.h"
#include "forest/codelists/TypDatLHP.h"

namespace pluvo {

namespace {

struct ListInfo {
    const char *name;
    TbSlot slot;
    VclQuery query;
};

const ListInfo kLists[] = {
#define PLUVO_FACADE_INFO(name, slot, query) {#name, TbSlot::slot, VclQuery::query},
    PLUVO_CISELNIK_FACADE(PLUVO_FACADE_INFO)
#undef PLUVO_FACADE_INFO
};
// Count is not a row: passing CodeList::Count to the lookups below would read one past the end.
static_assert(std::size(kLists) == kCodeListCount);

// Lives for the whole run, like the registry and the world.
tciselnik *g_programCiselnik = nullptr;

} // namespace

PLUVO_DEFINE_CLASS(tciselnik, TOwnerEntity, "ciselnik")

void tciselnik::declareProperties(PropertyTable<tciselnik> &t)
{
    // Set at run time, never stored.
#define PLUVO_FACADE_PROPERTY(name, slot, query)                                                             \
    t.add(#name, &Self::listProperty<CodeList::name>, &Self::setListProperty<CodeList::name>).stored(false);
    PLUVO_CISELNIK_FACADE(PLUVO_FACADE_PROPERTY)
#undef PLUVO_FACADE_PROPERTY
}

QString tciselnik::ListName(CodeList list)
{
    return QString::fromLatin1(kLists[size_t(list)].name);
}

TbSlot tciselnik::ParadoxSlot(CodeList list)
{
    return kLists[size_t(list)].slot;
}

VclQuery tciselnik::SqliteQuery(CodeList list)
{
    return kLists[size_t(list)].query;
}

TMujTFDQueryTTable *tciselnik::Table(CodeList list) const
{
    // The SQLite store can be absent, hence the null check; the Paradox side makes its store on
    // need, and this read may open the list's file.
    if (CodeListsUseSqlite()) {
        const tciselnikVCL *vcl = GlobalCiselnikVCL();
        return vcl ? vcl->Query(SqliteQuery(list)) : nullptr;
    }
    return CurrentCiselnikTB()->Table(ParadoxSlot(list));
}

void tciselnik::SetTable(CodeList list, TMujTFDQueryTTable *table)
{
    if (CodeListsUseSqlite()) {
        // Without a filled SQLite store there is nothing to set.
        if (tciselnikVCL *vcl = GlobalCiselnikVCL())
            vcl->SetQuery(SqliteQuery(list), table);
        return;
    }
    CurrentCiselnikTB()->SetTable(ParadoxSlot(list), table);
}

int tciselnik::VypORP(int kuKod) const
{
    if (CodeListsUseSqlite()) {
        const tciselnikVCL *vcl = GlobalCiselnikVCL();
        // Zero is also the lookup's answer for an area it cannot resolve, so a caller cannot tell
        // the two cases apart.
        return vcl ? vcl->VypORP(kuKod) : 0;
    }
    return CurrentCiselnikTB()->VypORP(kuKod);
}

void InitCodeListsModule()
{
    // A repeated call returns before the switch is touched, so a data type chosen since is not
    // reset to NeniLHP.
    if (g_programCiselnik)
        return;
    RegisterCodeListClasses();
    SetGlobalTypDatLHP(NeniLHP);
    g_programCiselnik = new tciselnik;
}

tciselnik *ProgramCiselnik()
{
    return g_programCiselnik;
}

tciselnik *CodeListFacadeFor(TElement *element)
{
    if (element)
        if (auto *own = dynamic_cast<tciselnik *>(element->FindClassInOwners(tciselnik::staticClass())))
            return own;
    return g_programCiselnik;
}

} // namespace pluvo
