#pragma once

// Frees areas of a layer that repeat another area of the same layer, and
// parts of a multi-area that repeat an earlier part of it.
//
// An area counts as a repeat only when its geometry is alike to the other
// (AreaLikeness.h), not merely when it overlaps it: neighbouring stands
// drawn with a small overlap, or a small stand lying inside a large one,
// must both stay. A repeat whose listed property values differ from the
// area it repeats is not freed but kept in "ERR_N" for a person to solve.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreaElement;
class DuplicateSearch;

class TFreeDuplicateGeometryAreas : public TTool {
    PLUVO_CLASS(TFreeDuplicateGeometryAreas, TTool)
public:
    void DoIt() override;
    // 0 Params, 1 WithoutPrompt, 2 Down.
    QString NumberToPropertyName(int number) override;

    QString Params() const { return m_params; }
    void SetParams(const QString &v) { m_params = v; }
    bool WithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool v) { m_withoutPrompt = v; }
    bool Down() const { return m_down; }
    void SetDown(bool v) { m_down = v; }

    // The counts of the last run.
    int InternalCount() const { return m_internal; }
    int ExternalCount() const { return m_external; }
    // The duplicates of the last run that could not be solved.
    int UnsolvedCount() const { return m_unsolvedCount; }

private:
    void freeInternalRepeats(TEntity *input, DuplicateSearch &search);
    void listExternalRepeats(TEntity *input, DuplicateSearch &search);
    void progressText();

    QString m_params;
    bool m_withoutPrompt = false;
    bool m_down = false;
    int m_internal = 0;
    int m_external = 0;
    int m_unsolvedCount = 0;
    ChildField<TRectEntityQTree> m_tree;
    ChildField<TOwnerEntity> m_toFree;
    ChildField<TOwnerEntity> m_unsolved;
    ChildField<TOwnerEntity> m_internalErr;
};

} // namespace pluvo
