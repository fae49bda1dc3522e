#pragma once

// Annotations from a drawn map: loose TopoL texts and TopoL lines, as
// imported from TopoL blocks, become an annotation layer of a geometry
// layer. Each text finds the element of its own text by four rules in
// order: it continues a text of a linked annotation layer; it lies on its
// area; a drawn line leads from it to its area (the line becomes its
// leader line); the area with a vertex nearest to it. Lines left over are
// offered to texts already placed, the nearer text winning a contested
// line. The builder then runs over the same layer: elements that got no
// text get invisible annotations, and styles, rectangles and leader lines
// are checked. Texts no rule placed stay in "TXT", lines never used in
// "NSL".

#include "platform/editing/annotation/t_TextAnnotation.h"

namespace pluvo {

class TRectEntityQTree;
class TTopolTextElement;

class TCreateTextAnnotationFromTextsAndLines : public TCreateTextAnnotation {
    PLUVO_CLASS(TCreateTextAnnotationFromTextsAndLines, TCreateTextAnnotation)
public:
    TEntity *Texts() const { return m_texts.get(); }
    void SetTexts(TEntity *texts) { m_texts = texts; }
    // Below 1 a run uses 30.
    double LinSnapDistance = 0;
    // Below 1 a run uses 2.
    double LinkTolerance = 0;
    bool NoFous = false;
    bool FreeFous = false;
    // The texts still to place (the unplaced ones after a run) and the
    // lines never used as leader lines.
    TGeometryElementCollection *TXT() const { return m_txt.get(); }
    TEntity *NSL() const { return m_nsl.get(); }

    void DoIt() override;

private:
    struct Placing;
    void placeTexts(Placing &run);
    TGeometryTextAnnotation *annotationFromText(TTopolTextElement *text);

    WeakRef<TEntity> m_texts;
    ChildField<TGeometryElementCollection> m_txt;
    ChildField<TGeometryElementCollection> m_lin;
    ChildField<TEntity> m_nsl;
    ChildField<TRectEntityQTree> m_levelQT, m_linkQT, m_linQT;
};

} // namespace pluvo
