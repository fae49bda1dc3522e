#pragma once

// TExportLesniMapaGPKG: the forest map of a management unit with its
// plan's stand data as one GeoPackage (EPSG:5514), for GIS programs:
//
//   skupiny   every stand group, bare and other land of the plan with its
//             map area (parts that share a border merged into one
//             polygon, so that each is a valid multipolygon): designation (LHC_KOD, ODD, DIL, POR, PSK, OZNACENI
//             "1A1 1", DRUH PSK/BZL/JP/OP), the first storey's VEK, ZAKM,
//             HS and species mix DREVINY ("SM 60, BK 30, MD 10"), then the
//             attributes the exchange XML gives the row;
//   etaze     every storey, keyed to its group, with its XML attributes;
//   dreviny   every species row, keyed to its group and storey;
//   porosty   every stand as the outline of its groups' areas, with its
//             XML attributes;
//   oddeleni  every compartment the same way;
//
// and the map layers given (NextLayer), each as TExportGPKGFile writes it.
// The attributes are those the exchange XML writes for the elements PSK,
// BZL, JP, OP, ETZ, DRV, POR and ODD, by the installation's DTD beside the
// program or, without one, the schema this program writes. A row of the
// plan without a map area is written without geometry, a map area without
// a row with its designation only; each is one protocol line. A name or
// code the installed code lists cannot give (the look-up's marker
// "*zz2*SM", a species number the list lacks) is NULL, as the exchange XML
// writes it empty, with one protocol line per field and the number of its
// values. The file is written beside the target and put in place when
// whole.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

#include <vector>

namespace pluvo {

class TLesniCelek;
class Tgis_ForestModel;

class TExportLesniMapaGPKG : public TTool {
    PLUVO_CLASS(TExportLesniMapaGPKG, TTool)
public:
    TExportLesniMapaGPKG();
    ~TExportLesniMapaGPKG() override;

    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    TLesniCelek *LesniCelek() const;
    void SetLesniCelek(TLesniCelek *unit);
    Tgis_ForestModel *ForestModel() const;
    void SetForestModel(Tgis_ForestModel *model);
    // A map layer written beside the forest tables.
    void SetNextLayer(TEntity *layer);
    // The schema whose attributes are written; empty: the one beside the
    // program, else this program's.
    QString DTDFileName() const { return m_dtdFileName; }
    void SetDTDFileName(const QString &v) { m_dtdFileName = v; }
    // The last run's failure; empty after a whole export.
    QString ErrorText() const { return m_errorText; }
    // Rows of the plan and map areas that did not meet in the last run.
    int Disagreements() const { return m_disagreements; }

    void DoIt() override;

private:
    void refuse(const QString &why);

    QString m_fileName;
    WeakRef<TLesniCelek> m_unit;
    WeakRef<Tgis_ForestModel> m_model;
    std::vector<WeakRef<TEntity>> m_layers;
    QString m_dtdFileName;
    QString m_errorText;
    int m_disagreements = 0;
};

} // namespace pluvo
