#pragma once

// The SQLite code-list store: one query property per list, each nil until
// the SQLite data form of a source fills it (CodeListDatabase.h). The store
// only refers to the queries; they belong to the form that made them.

#include "forest/codelists/CodeListSlots.h"
#include "platform/core/elements/WeakRef.h"
#include "forest/codelists/MujTFDQueryTTable.h"
#include "platform/core/elements/e_Entity.h"

#include <array>

namespace pluvo {

enum class VclQuery : int {
#define PLUVO_VCL_ENUM(name, table) name,
    PLUVO_CISELNIK_VCL_QUERIES(PLUVO_VCL_ENUM)
#undef PLUVO_VCL_ENUM
        Count
};
inline constexpr int kVclQueryCount = int(VclQuery::Count);

class tciselnikVCL : public TOwnerEntity {
    PLUVO_CLASS(tciselnikVCL, TOwnerEntity)
public:
    TMujTFDQueryTTable *Query(VclQuery q) const { return m_queries[size_t(q)].get(); }
    void SetQuery(VclQuery q, TMujTFDQueryTTable *query) { m_queries[size_t(q)] = query; }

    static QString QueryName(VclQuery q);
    // The table the form's query selects; empty for a property no form fills.
    static QString TableOf(VclQuery q);

    // The ORP code of a cadastral area from the store's queries. The
    // municipalities are read through FD_Obce6 while fdObce6 is empty, as it
    // always is when the form filled the store.
    int VypORP(int kuKod) const;

private:
    // The published property of each query.
    template <VclQuery Q> TMujTFDQueryTTable *queryProperty() const { return Query(Q); }
    template <VclQuery Q> void setQueryProperty(TMujTFDQueryTTable *query) { SetQuery(Q, query); }

    std::array<WeakRef<TMujTFDQueryTTable>, kVclQueryCount> m_queries;
};

// The program-wide SQLite store: the one the SQLite data form filled last;
// none before.
tciselnikVCL *GlobalCiselnikVCL();
void SetGlobalCiselnikVCL(tciselnikVCL *store);

} // namespace pluvo
