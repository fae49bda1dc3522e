#pragma once

// Small forest maps for the transfer tests, made where the map's headers
// are included: the plan's and the map's headers do not share one
// translation unit.

#include "platform/core/elements/e_Entity.h"

#include <QStringList>

#include <memory>

namespace pluvo {
class Tgis_ForestModel;
namespace kyrtest {
class MapFixture;
}
} // namespace pluvo

namespace pluvo::transfertest {

// The object model's, the geometry's and the map models' classes, once.
void RegisterMapClasses();
// A forest model ("LHC" when placed) with unit 1, district 1 and
// compartment 1: stand groups 1a and "2 b" of A/1 and the non-stocked
// number 101 of B/2.
std::unique_ptr<TEntity> MapWithOneCompartment();

// A forest map whose categories (KATS) and special statuses (ZVL_STATUT)
// give rows at each level of the category tables: compartment 1 shares one
// list, compartment 2 shares one in sub-compartment a and differs by stand
// in b.
class CategoryCodeMap {
public:
    CategoryCodeMap();
    ~CategoryCodeMap();
    Tgis_ForestModel *model();
    // The rows the map gives, each "ODDELENI|DILEC|POROST|ID|code".
    static QStringList categoryRows();
    static QStringList statusRows();

private:
    std::unique_ptr<kyrtest::MapFixture> m_map;
};

} // namespace pluvo::transfertest
