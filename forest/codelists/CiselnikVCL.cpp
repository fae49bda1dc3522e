#include "forest/codelists/CiselnikVCL.h"

#include "forest/codelists/CodeListLookup.h"
#include "forest/codelists/ElementProperty.h"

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

ElementRef<tciselnikVCL> g_vcl;

} // namespace

PLUVO_DEFINE_CLASS(tciselnikVCL, TOwnerEntity, "ciselnikVCL")

void tciselnikVCL::declareProperties(PropertyTable<tciselnikVCL> &t)
{
    for (int i = 0; i < kVclQueryCount; ++i) {
        const VclQuery q = VclQuery(i);
        t.raw(ElementProperty<tciselnikVCL, TMujTFDQueryTTable>(
            QString::fromLatin1(kQueries[i].name), [q](const tciselnikVCL &c) { return c.Query(q); },
            [q](tciselnikVCL &c, TMujTFDQueryTTable *query) { c.SetQuery(q, query); }));
    }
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
    return OrpOfCadastralArea(Query(VclQuery::fd_KuOrpKraj), Query(VclQuery::FD_KU6), municipalities, kuKod);
}

tciselnikVCL *GlobalCiselnikVCL()
{
    return g_vcl.get();
}

void SetGlobalCiselnikVCL(tciselnikVCL *store)
{
    g_vcl.reset(store);
}

} // namespace pluvo
