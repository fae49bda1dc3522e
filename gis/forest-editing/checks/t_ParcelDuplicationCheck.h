#pragma once

// A parcel whose parts lie in different parcel groups is entered twice:
// every part of such a parcel gets an error element.

#include "gis/forest-editing/checks/t_CheckTool.h"

namespace pluvo {

class Tgis_ParcelaCast;

class TCHeckPARDuplication : public TCheckTool {
    PLUVO_CLASS(TCHeckPARDuplication, TCheckTool)
public:
    void DoIt() override;
    QString GetErrorMsg() override;
    void ProcessPar();

    TElement *ARE_PAR() const { return m_arePar.get(); }
    void SetARE_PAR(TElement *v) { m_arePar = v; }
    // The Input when it is a parcel part.
    Tgis_ParcelaCast *ParC() const;
    // The parcels examined by this check object; made on first use.
    TOwnerEntity *SolvedParc();

private:
    WeakRef<TElement> m_arePar;
    ChildField<TOwnerEntity> m_solvedParc;
};

} // namespace pluvo
