#pragma once

// Frees line objects of a layer that share their geometry with another
// line object of the same layer (the one nearest the start of the layer
// stays), and lists each element of the layer only once.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TFreeDuplicateGeometryLines : public TTool {
    PLUVO_CLASS(TFreeDuplicateGeometryLines, TTool)
public:
    void DoIt() override;
    // 0 WithoutPrompt.
    QString NumberToPropertyName(int number) override;

    bool WithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool v) { m_withoutPrompt = v; }

    // The counts of the last run.
    int DuplicateCount() const { return m_duplicates; }
    int RepeatCount() const { return m_repeats; }

private:
    // Frees the line objects whose geometry another object of the layer
    // holds.
    void freeSharingObjects(TEntity *input);
    // Puts every element back once, in the order of first occurrence.
    void dropRepeats(TEntity *input);

    bool m_withoutPrompt = false;
    int m_duplicates = 0;
    int m_repeats = 0;
};

} // namespace pluvo
