#pragma once

// Frees the lines of a layer that cannot stand for a line: fewer than two
// vertices, two vertices in one place, or more vertices with no length;
// map objects of the layer without any geometry go too. Result is the
// number freed.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TPolyLineElement;

class TClearNoValidLines : public TResultTool {
    PLUVO_CLASS(TClearNoValidLines, TResultTool)
public:
    void DoIt() override;
    // 0 WithoutPrompt.
    QString NumberToPropertyName(int number) override;

    bool WithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool v) { m_withoutPrompt = v; }
    // The elements freed by the last run.
    int ErrorCount() const { return m_errorCount; }

    // Whether the line cannot stand for a line.
    static bool IsInvalidLine(const TPolyLineElement &line);

private:
    bool m_withoutPrompt = false;
    int m_errorCount = 0;
};

} // namespace pluvo
