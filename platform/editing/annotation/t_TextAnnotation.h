#pragma once

// The builder of a text annotation layer: one label per element of a
// class of a geometry layer, its text a property of the element, drawn
// with the stroke font of its style and, when it does not sit on its area,
// with a leader line from an anchor inside the area to the text. A run
// over an existing layer keeps what is there, re-anchors labels whose area
// was replaced, drops labels whose area is gone and redoes every
// rectangle, style and leader line. The text metrics and the leader-line
// check are shared with the annotation editor.

#include "platform/core/elements/e_Entity.h"
#include "platform/editing/annotation/t_TextConversion.h"
#include "platform/geometry/plane/e_Rectangle.h"

namespace pluvo {

class TGeometry;
class TGeometryAnnotationCollection;
class TGeometryTextAnnotation;

// The rectangle the annotation's text covers when drawn at its reference
// point with its angle and style (the layer's style when its own is 0).
TDoubleRect AnnotationTextRect(TBGIFont &font, TBGIText &record, TGeometryTextAnnotation &annotation);

// The leader-line check: each anchor geometry of the annotation gets a
// leader line (standing just before it) from its anchor point to the text
// centre when the annotation allows leader lines, the centre is not on the
// geometry and the line crosses the text's frame; otherwise a leader line
// there goes. An anchor end moved earlier stays where it is.
void CheckLeaderLines(TGeometryTextAnnotation &annotation);

// The annotation of the layer holding the element (the element itself or
// an owner at any depth, the nearest first), or none.
TGeometryTextAnnotation *HoldingAnnotation(TElement *element, const TEntity &layer);

// The leading number of a text: the digits after leading spaces; 0 when
// there are none.
int LeadingNumber(const QString &text);

class TCreateTextAnnotation : public TBGIFTool {
    PLUVO_CLASS(TCreateTextAnnotation, TBGIFTool)
public:
    QString ElementClassName;
    bool GProperty = false;
    QString PropertyName;
    QString AltPropertyName;
    int Style = 0;
    int AltStyle = 0;
    int Style1 = 0;
    int AltStyle1 = 0;
    bool CheckStyle1 = false;
    int CHeckValue = 0;
    bool NoGeometry = false;
    double LinkDistance = 0;
    bool ByText = false;
    TGeometryElementCollection *LinkToCollection() const { return m_linkTo.get(); }
    void SetLinkToCollection(TGeometryElementCollection *c) { m_linkTo = c; }
    // Set by DoIt: the linked layer is an annotation layer.
    bool Link() const { return m_link; }
    // New annotations start invisible.
    bool NewIsInvisible = false;

    void DoIt() override;

    // The style and rectangle check of one annotation.
    void CheckStyleAndRect(TGeometryTextAnnotation &annotation);

protected:
    // An annotation layer held as a child from an earlier run leaves the
    // tool's children (freed when nothing else holds it).
    void ReleaseHeldOutput();
    // The annotation layer the tool writes into, made when the Output is
    // empty and held as a child; none when the Output is no annotation layer.
    TGeometryAnnotationCollection *ProvideOutput();
    // The run over the layer the tool holds: lost anchors, missing texts,
    // styles, rectangles and leader lines.
    void BuildAnnotations(TEntity *input);

private:
    void createAnnotation(TGeometryAnnotationCollection &output, TElement *element, TGeometry *geometry);
    // The annotation of the linked layer holding the element (itself or an
    // owner at any depth), or none.
    TGeometryTextAnnotation *linkedHolder(TElement *element) const;
    // The annotation of the linked layer this one is attached to, or none.
    TGeometryTextAnnotation *attachedTo(TGeometryTextAnnotation &annotation) const;
    void placeText(TGeometryTextAnnotation &annotation, bool attached, bool centre);

    WeakRef<TGeometryElementCollection> m_linkTo;
    ChildField<TGeometryAnnotationCollection> m_held;
    ChildField<TQuickEntity> m_lostAnchors;
    bool m_link = false;
};

// The visible annotations of a layer as plain TopoL texts (in code page
// 852, carrying the rectangle of the drawn text) and their leader lines as
// TopoL lines of the given kind, colour and symbol. The annotations stay
// as they are.
class TCreateTextsAndLinesFromTextAnnotation : public TBGIFTool {
    PLUVO_CLASS(TCreateTextsAndLinesFromTextAnnotation, TBGIFTool)
public:
    int LineGroup = 0;
    int LineColor = 0;
    int LineSymbol = 0;
    // "T" and "L", made on first use as children of the tool; the texts
    // are the Output.
    TGeometryElementCollection *Texts();
    TGeometryElementCollection *Lines();

    void DoIt() override;

private:
    void convert(TGeometryTextAnnotation &annotation);
    ChildField<TGeometryElementCollection> m_texts;
    ChildField<TGeometryElementCollection> m_lines;
};

} // namespace pluvo
