/*
 * Builds a forest map whose stands carry comma-separated category and status codes, and states the
 * rows expected from it. The constructor sets codes through the fixture, so its calls and the two
 * row lists must change together.
 */
#include "TransferTestMaps.h"

#include "KyrFillFixture.h"

namespace pluvo::transfertest {

CategoryCodeMap::CategoryCodeMap() : m_map(std::make_unique<kyrtest::MapFixture>())
{
    kyrtest::RegisterClasses();
    kyrtest::MapFixture &map = *m_map;
    // Compartment 1: every stand "21,32".
    for (const char *por : {"1", "2"}) {
        map.stand(1, 1, "A", por)->SetKATS(QStringLiteral("21,32"));
        map.group(1, 1, "A", por, "1");
    }
    // Compartment 2: sub-compartment a shares "21", b differs by stand and
    // carries the special statuses of its second stand.
    map.stand(1, 2, "a", "1")->SetKATS(QStringLiteral("21"));
    map.group(1, 2, "a", "1", "1");
    map.stand(1, 2, "b", "1")->SetKATS(QStringLiteral("21"));
    map.stand(1, 2, "b", "2")->SetKATS(QStringLiteral("32"));
    map.stand(1, 2, "b", "2")->SetZVL_STATUT(QStringLiteral("55,61"));
    map.group(1, 2, "b", "1", "1");
    map.group(1, 2, "b", "2", "1");
}

CategoryCodeMap::~CategoryCodeMap() = default;

Tgis_ForestModel *CategoryCodeMap::model()
{
    return &m_map->model();
}

QStringList CategoryCodeMap::categoryRows()
{
    // Fields are compartment, sub-compartment, stand, position in the code list and code. Stands
    // that agree share a row with the narrower fields blank: "21,32" throughout compartment 1
    // gives positions 1 and 2.
    return {"1|||1|21", "1|||2|32", "2|a||1|21", "2|b|1|1|21", "2|b|2|1|32"};
}

QStringList CategoryCodeMap::statusRows()
{
    return {"2|b|2|1|55", "2|b|2|2|61"};
}

} // namespace pluvo::transfertest
