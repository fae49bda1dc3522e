#pragma once

// One visible text per stand: a stand of several stand-group areas shows
// the stand's text on each of them; when all those texts are visible
// attached texts, only the first stays visible. Stands left alone (a text
// that is not a visible attached text) are listed apart.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TGeometryAnnotationCollection;
class TGeometryElementCollection;

class TSetPorostTextVisibility : public TTool {
    PLUVO_CLASS(TSetPorostTextVisibility, TTool)
public:
    // The annotation layer: the Input under another name.
    TGeometryAnnotationCollection *GACollection() const;
    void SetGACollection(TGeometryAnnotationCollection *layer);
    QString OutputText = QStringLiteral("Set porost text visibility");
    QString SolvedText = QStringLiteral("Solved");
    QString TouchedText = QStringLiteral("Touched");
    QString Comment;
    TGeometryElementCollection *Solved() const { return m_solved.get(); }
    TGeometryElementCollection *Touched() const { return m_touched.get(); }
    TEntity *EDone() const { return m_done.get(); }

    void DoIt() override;

private:
    bool prepare();
    ChildField<TEntity> m_output;
    WeakRef<TGeometryElementCollection> m_solved;
    WeakRef<TGeometryElementCollection> m_touched;
    ChildField<TEntity> m_done;
};

} // namespace pluvo
