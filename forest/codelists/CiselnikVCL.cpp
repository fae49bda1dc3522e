/*
 * Keeps one weakly held query per SQLite list and resolves ORP codes from them. A VclQuery value
 * indexes both kQueries and the store's own array. CodeListDatabase uses TableOf to decide which
 * queries to build, then fills a store and installs it here for the facade to find.
 */
#include "forest/codelists/CiselnikVCL.h"

#include "forest/codelists/CodeListLookup.h"

namespace pluvo {

namespace {

struct QueryInfo {
    const char *name;
    const char *table;
};

const QueryInfo kQueries[] = {
#define PLUVO_VCL_INFO(name, table) {#name, table},
    PLUVO_CISELNIK_VCL_QUERIES(PLUVO_VCL_INFO)
#undef PLUVO_VCL_INFO
};
static_assert(std::size(kQueries) == kVclQueryCount);

WeakRef<tciselnikVCL> g_vcl;

} // namespace

PLUVO_DEFINE_CLASS(tciselnikVCL, TOwnerEntity, "ciselnikVCL")

void tciselnikVCL::declareProperties(PropertyTable<tciselnikVCL> &t)
{
    // Filled at run time, never stored.
#define PLUVO_VCL_PROPERTY(name, table)                                                                      \
    t.add(#name, &Self::queryProperty<VclQuery::name>, &Self::setQueryProperty<VclQuery::name>).stored(false);
    PLUVO_CISELNIK_VCL_QUERIES(PLUVO_VCL_PROPERTY)
#undef PLUVO_VCL_PROPERTY
}

QString tciselnikVCL::QueryName(VclQuery q)
{
    return QString::fromLatin1(kQueries[size_t(q)].name);
}

QString tciselnikVCL::TableOf(VclQuery q)
{
    return QString::fromLatin1(kQueries[size_t(q)].table);
}

int tciselnikVCL::VypORP(int kuKod) const
{
    TMujTFDQueryTTable *municipalities = Query(VclQuery::fdObce6);
    if (!municipalities)
        municipalities = Query(VclQuery::FD_Obce6);
    // Missing queries go in as null: without fd_KuOrpKraj the lookup turns to the areas and
    // municipalities. The offset shows which path answered: 12 becomes 100012 from the first and
    // 200012 from the second.
    return OrpOfCadastralArea(Query(VclQuery::fd_KuOrpKraj), Query(VclQuery::FD_KU6), municipalities, kuKod);
}

tciselnikVCL *GlobalCiselnikVCL()
{
    return g_vcl.get();
}

void SetGlobalCiselnikVCL(tciselnikVCL *store)
{
    g_vcl = store;
}

} // namespace pluvo
