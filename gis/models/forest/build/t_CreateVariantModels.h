#pragma once

// The builders of the further forest-map layers: hatched (SRF) areas and
// points, felling areas tied to stand groups and felling points, district
// areas, forest-type areas, and the high-level model of management units,
// compartments and sub-compartments from their own areas. Each takes the
// areas of one group number from what was read and makes the elements of
// its layer; a transfer entry NAME=TARGET sets the new element's TARGET
// from the read element's NAME. Run again over the same data, a builder
// makes no element a second time for an area it made one for.

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "gis/models/forest/build/t_CreateForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"

namespace pluvo {

class TCreateSRFModel : public TCreateModelFromLayer {
    PLUVO_CLASS(TCreateSRFModel, TCreateModelFromLayer)
public:
    int AreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(int v) { m_areasGroup = v; }
    // Completed, it leaves Error 0 like every builder.
    void CreateModel() override;

private:
    int m_areasGroup = 0;
};

class TCreateTEZModel : public TCreateForestModel {
    PLUVO_CLASS(TCreateTEZModel, TCreateForestModel)
public:
    int AreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(int v) { m_areasGroup = v; }
    // Finds the stand group under each felling area (in ForestModel, else
    // the model under "DATA"), else the one its attributes name.
    TForestModelSelector *FMSelector();
    void CreateModel() override;

private:
    int m_areasGroup = 0;
    ChildField<TForestModelSelector> m_selector;
};

class TCreateREV : public TCreateForestModel {
    PLUVO_CLASS(TCreateREV, TCreateForestModel)
public:
    int AreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(int v) { m_areasGroup = v; }
    QString RevPropertyName() const { return m_revName; }
    void SetRevPropertyName(const QString &v) { m_revName = v; }
    // Districts into AreasLayer only; Error is left as it was.
    void CreateModel() override;

private:
    int m_areasGroup = 0;
    QString m_revName;
};

class TCreateTYPModel : public TCreateModelFromLayer {
    PLUVO_CLASS(TCreateTYPModel, TCreateModelFromLayer)
public:
    int AreasGroup() const { return m_areasGroup; }
    void SetAreasGroup(int v) { m_areasGroup = v; }
    // Forest-type areas go into AreasLayer with or without transfer
    // entries; without the layer none is made.
    void CreateModel() override;

private:
    int m_areasGroup = 0;
};

class TCreateSimpleHighLevelForestModel : public TCreateForestModel {
    PLUVO_CLASS(TCreateSimpleHighLevelForestModel, TCreateForestModel)
public:
    int LHCGroup() const { return m_lhcGroup; }
    void SetLHCGroup(int v) { m_lhcGroup = v; }
    int OddeleniGroup() const { return m_oddeleniGroup; }
    void SetOddeleniGroup(int v) { m_oddeleniGroup = v; }
    int DilecGroup() const { return m_dilecGroup; }
    void SetDilecGroup(int v) { m_dilecGroup = v; }
    void CreateModel() override;

private:
    int m_lhcGroup = 0, m_oddeleniGroup = 0, m_dilecGroup = 0;
};

} // namespace pluvo
