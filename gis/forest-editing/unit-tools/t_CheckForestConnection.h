#pragma once

// TCheckForestConnection: every stand group of the detail area layer is
// hung under the stand whose area contains it; the groups under a part of
// which no stand lies, and those whose parts lie in different stands, are
// listed in a new output entity of the tool.

#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TCheckForestConnection : public TTool {
    PLUVO_CLASS(TCheckForestConnection, TTool)
public:
    void DoIt() override;

    TEntity *DetLayer() const { return m_detLayer; }
    void SetDetLayer(TEntity *e) { m_detLayer = e; }
    Tgis_ForestModel *ForestModel() const { return m_model; }
    void SetForestModel(Tgis_ForestModel *m) { m_model = m; }
    bool FixPorost() const { return m_fixPorost; }
    void SetFixPorost(bool v) { m_fixPorost = v; }

private:
    void attach(Tgis_PorostniSkupina &group, Tgis_Porost &stand, const QString &designation);

    WeakRef<TEntity> m_detLayer;
    WeakRef<Tgis_ForestModel> m_model;
    bool m_fixPorost = false;
};

} // namespace pluvo
