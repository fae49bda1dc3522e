#pragma once

// Frees points (or texts) of a layer that lie nearer than a tolerance to
// an earlier point of the same layer. A near point whose listed property
// values differ is kept in "ERR_N" for a person to solve.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TFreeDuplicateGeometryPoints : public TTool {
    PLUVO_CLASS(TFreeDuplicateGeometryPoints, TTool)
public:
    void DoIt() override;
    // 0 Params, 1 Tolerance, 2 WithOutPrompt.
    QString NumberToPropertyName(int number) override;

    QString Params() const { return m_params; }
    void SetParams(const QString &v) { m_params = v; }
    // Metres; 0 at the start of a run becomes 1.
    double Tolerance() const { return m_tolerance; }
    void SetTolerance(double v) { m_tolerance = v; }
    bool WithoutPrompt() const { return m_withoutPrompt; }
    void SetWithoutPrompt(bool v) { m_withoutPrompt = v; }

    // The counts of the last run.
    int SolvedCount() const { return m_solved; }
    int UnsolvedCount() const { return m_unsolved; }

private:
    QString m_params;
    double m_tolerance = 0.0;
    bool m_withoutPrompt = false;
    int m_solved = 0;
    int m_unsolved = 0;
    ChildField<TRectEntityQTree> m_tree;
    ChildField<TOwnerEntity> m_toFree;
    ChildField<TOwnerEntity> m_unsolvedList;
};

} // namespace pluvo
