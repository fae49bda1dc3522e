#pragma once

// Areas of one layer lying over each other: parts of one multi-part area
// ("interní překryv!") and areas over other areas ("externí překryv!"),
// full or partial. A pair is reported once, on the area met later in the
// walk, and the later one is not tested itself.

#include "gis/forest-editing/checks/t_CheckTool.h"

namespace pluvo {

class TCheck_ARE_Overlay : public TCheckTool {
    PLUVO_CLASS(TCheck_ARE_Overlay, TCheckTool)
public:
    void DoIt() override;
    QString GetErrorMsg() override;

    TElement *Areas() const { return m_areas.get(); }
    void SetAreas(TElement *v) { m_areas = v; }
    bool Down() const { return m_down; }
    void SetDown(bool v) { m_down = v; }
    QString NextErrText() const { return m_nextErrText; }
    void SetNextErrText(const QString &v) { m_nextErrText = v; }
    bool Relations() const { return m_relations; }
    void SetRelations(bool v) { m_relations = v; }

private:
    WeakRef<TElement> m_areas;
    bool m_down = false;
    QString m_nextErrText;
    bool m_relations = false;
};

} // namespace pluvo
