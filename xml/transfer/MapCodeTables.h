#pragma once

// Values shared by every stand group of a map compartment or
// sub-compartment, and the split of a comma-separated code list; the
// category and special-status tables of a store are written from them
// (FillPorKtgFromForestModel, FillPorZvlFromForestModel).

#include <QString>
#include <QStringList>

#include <vector>

namespace pluvo {

class TEntity;
class Tgis_Dilec;
class Tgis_ForestModel;
class Tgis_Oddeleni;
struct KyrFillOutput;

// The forest map of the project: "LHC" inside the object model's "DATA";
// nullptr without one.
Tgis_ForestModel *MapaLesaProjektu();

// The child collection of that name (any letter case), or none.
TEntity *KolekceMapy(const TEntity *unit, const QString &name);

// The codes of a list separated by ",": not trimmed, an empty code between
// two commas kept, nothing after a final comma.
QStringList KodySeznamu(const QString &list);

// The value of the property that every stand group of the compartment
// (sub-compartment) carries — for a stand without groups its own value —
// and whether they all carry the same one. Without any value the value is
// empty and counts as uniform. The compartment's walk writes a memo line
// for each sub-compartment without stands.
struct JednotnaHodnota {
    QString value;
    bool uniform = true;
};
JednotnaHodnota UniformValueInOddeleni(const QString &property, const Tgis_Oddeleni &compartment,
                                       const KyrFillOutput &out);
JednotnaHodnota UniformValueInDilec(const QString &property, const Tgis_Dilec &subCompartment);

// One row of the category (PorKtg) or special-status (PorZvl) table: the
// element it belongs to (a compartment, a sub-compartment or a stand), its
// place among the element's codes (from 1) and one code.
struct MapCodeRow {
    int oddeleni = 0;
    QString dilec;  // empty for a compartment row
    QString porost; // empty above stand level
    bool maDilec = false;
    bool maPorost = false;
    int id = 0;
    QString code;
};

// The rows of the map property (KATS or ZVL_STATUT) for every compartment
// of the map (the project's map when none is given): a code list shared by
// the whole compartment once for it, else per sub-compartment whose stands
// share one, else per stand from the stand's own value. Both stores' tables
// are written from these rows.
std::vector<MapCodeRow> MapCodeRows(const QString &property, const KyrFillOutput &out,
                                    Tgis_ForestModel *model = nullptr);

} // namespace pluvo
