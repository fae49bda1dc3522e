#pragma once

// A batch tool entry whose tool leaves findings under its output: named
// collections of parcel parts, parcel groups, cadastral areas or areas
// (the parcel-group checks, the finders, the area balancing), or one such
// collection. After the run the findings are drawn over the map window
// and listed in its error list, the first one fitted into the window;
// the count of each collection that holds any goes to the protocol, with the names of the
// findings that have no place on the map. A run that finds nothing says
// so in one line. Every run starts from no findings.

#include "app/shell/map/t_ToolDialogs.h"

#include <utility>
#include <vector>

namespace pluvo {

class TToolWithFindings : public TToolWithDialog {
    PLUVO_CLASS(TToolWithFindings, TToolWithDialog)
public:
    // Published: the batch tool's property holding the findings
    // ("Output" when not set).
    QString Findings() const { return m_findings; }
    void SetFindings(const QString &property) { m_findings = property; }

    // The named lists of the findings: the collections the entity holds,
    // or the entity itself when it holds the findings directly.
    static std::vector<std::pair<QString, TEntity *>> FindingLists(TEntity *findings);

protected:
    // The findings of the entry's last run are let go: each run lists
    // what it finds itself.
    void BeforeRun(TTool *batch) override;
    void AfterRun(TTool *batch, TGraphicForm *window) override;

private:
    QString m_findings = QStringLiteral("Output");
};

} // namespace pluvo
