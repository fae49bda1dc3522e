#pragma once

// TFindDETforTEZ: every felling area of the TEZ layer becomes a member of
// the stand group of the DET layer whose area holds its reference point.
// One quadtree of the stand groups per run, so each felling area costs one
// point search.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TFindDETforTEZ : public TTool {
    PLUVO_CLASS(TFindDETforTEZ, TTool)
public:
    void DoIt() override;

    TEntity *DET() const { return m_det.get(); }
    void SetDET(TEntity *v) { m_det = v; }
    TEntity *TEZ() const { return m_tez.get(); }
    void SetTEZ(TEntity *v) { m_tez = v; }
    // The felling areas the last run filed under a stand group.
    int Attached() const { return m_attached; }

private:
    WeakRef<TEntity> m_det;
    WeakRef<TEntity> m_tez;
    int m_attached = 0;
};

} // namespace pluvo
