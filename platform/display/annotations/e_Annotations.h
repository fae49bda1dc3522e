#pragma once

// Map content that is not plain geometry: text annotations tied to map
// objects (their collection names the labelled class and the property
// that gives the text; an annotation holds the labelled objects'
// geometries as anchors, its leader lines and the places of anchors that
// were taken away), notes with their picture and sound lists, plain point
// records and multi-line text blocks for page layouts.

#include "platform/core/elements/ChildField.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_RectElements.h"

namespace pluvo {

class TGeometryTextAnnotation;

// A layer of annotations.
class TGeometryAnnotationCollection : public TGeometryElementCollection {
    PLUVO_CLASS(TGeometryAnnotationCollection, TGeometryElementCollection)
public:
    QString ElementClassName() const { return m_elementClassName; }
    // Resolves the class through the registry: Error 0 when it is
    // registered, 1 when not (the class is then unset).
    void SetElementClassName(const QString &name);
    const ClassInfo *ElementClass() const { return m_elementClass; }
    QString ElementClassText() const;
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    QString AltPropertyName() const { return m_altPropertyName; }
    void SetAltPropertyName(const QString &v) { m_altPropertyName = v; }
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }
    bool NoGeometry() const { return m_noGeometry; }
    void SetNoGeometry(bool v) { m_noGeometry = v; }
    bool ByText() const { return m_byText; }
    void SetByText(bool v) { m_byText = v; }
    bool GProperty() const { return m_gProperty; }
    void SetGProperty(bool v) { m_gProperty = v; }
    qint32 Error() const { return m_error; }
    void SetError(qint32 v) { m_error = v; }

private:
    QString m_elementClassName;
    const ClassInfo *m_elementClass = nullptr;
    QString m_propertyName;
    QString m_altPropertyName;
    qint32 m_style = 0;
    bool m_noGeometry = false;
    bool m_byText = false;
    bool m_gProperty = false;
    qint32 m_error = 0;
};

// The base of annotations.
class TGeometryAnnotation : public TRectEntity {
    PLUVO_CLASS(TGeometryAnnotation, TRectEntity)
};

// A leader line from (X1, Y1) to (X2, Y2).
class TAnnotationAbscissa : public TRectEntity {
    PLUVO_CLASS(TAnnotationAbscissa, TRectEntity)
public:
    double X1() const { return m_x1; }
    void SetX1(double v) { m_x1 = v; }
    double Y1() const { return m_y1; }
    void SetY1(double v) { m_y1 = v; }
    double X2() const { return m_x2; }
    void SetX2(double v) { m_x2 = v; }
    double Y2() const { return m_y2; }
    void SetY2(double v) { m_y2 = v; }
    // Widens the box to both end points.
    void Update() override;

private:
    double m_x1 = 0, m_y1 = 0, m_x2 = 0, m_y2 = 0;
};

// Where an anchor used to be; with Fous the anchor had a leader line and
// X, Y hold the leader's start point.
class TAnnotationLostAnchor : public TOwnerElement {
    PLUVO_CLASS(TAnnotationLostAnchor, TOwnerElement)
public:
    double X() const { return m_x; }
    void SetX(double v) { m_x = v; }
    double Y() const { return m_y; }
    void SetY(double v) { m_y = v; }
    bool Fous() const { return m_fous; }
    void SetFous(bool v) { m_fous = v; }

private:
    double m_x = 0, m_y = 0;
    bool m_fous = false;
};

// A label of map objects. Its reference point is the text's origin; its
// children, in order of insertion, are the anchor geometries (shared with
// the labelled objects), leader lines, lost anchors and at most one linked
// text annotation. The text is read from the labelled element each time.
class TGeometryTextAnnotation : public TGeometryAnnotation {
    PLUVO_CLASS(TGeometryTextAnnotation, TGeometryAnnotation)
public:
    QString Text() const;
    qint32 Style() const { return m_style; }
    void SetStyle(qint32 v) { m_style = v; }
    bool Visible() const { return m_visible; }
    void SetVisible(bool v) { m_visible = v; }
    double Angle() const { return m_angle; }
    void SetAngle(double v) { m_angle = v; }
    bool AltText() const { return m_altText; }
    void SetAltText(bool v) { m_altText = v; }
    bool NoFous() const { return m_noFous; }
    void SetNoFous(bool v) { m_noFous = v; }
    bool NoAnchor() const { return m_noAnchor; }
    void SetNoAnchor(bool v) { m_noAnchor = v; }
    bool Destroying() const { return m_destroying; }
    void SetDestroying(bool v) { m_destroying = v; }

    // Every character a digit 0 to 9 (true for an empty text).
    bool IsNumber() const;
    // The text equals its upper-cased form in the locale's rules.
    bool IsUpperCase() const;
    // More than one anchor geometry.
    bool Multi() const;
    // The anchors belong to different labelled objects (with the
    // collection's ByText: objects of different texts).
    bool MishMash() const;
    // Owned by another text annotation.
    bool Linked() const;
    // Holds a text annotation child.
    bool HasLink() const;
    // Breaks the link: a linked annotation leaves the annotation that owns
    // it, else a held annotation leaves this one. An annotation left with
    // no owner joins the layer of annotations (freed when there is none).
    void SetUnLink(bool on);
    // True removes every anchor geometry, each as RemoveElement does.
    void SetAnchor(bool on);
    bool ByText() const;
    TGeometryAnnotationCollection *GACollection() const;
    // The element the text is read from; none when there is none.
    TElement *TextElement() const;

    // The anchor geometries in child order.
    std::vector<TGeometry *> Anchors() const;

    // An anchor geometry taken away leaves a lost anchor in its place
    // (unless NoAnchor); a leader line just before it goes, and the lost
    // anchor keeps the leader's start point.
    void RemoveElement(TElement *element) override;
    // A geometry child is freed only while the annotation is not being
    // destroyed: the labelled objects keep theirs.
    bool CanFreeElement(TElement *element) override;

protected:
    void beforeFree() override;

private:
    // The element of the text and the collection it was found through.
    TElement *textElementIn(const TGeometryAnnotationCollection *collection) const;

    qint32 m_style = 0;
    bool m_visible = true;
    double m_angle = 0;
    bool m_altText = false;
    bool m_noFous = false;
    bool m_noAnchor = false;
    bool m_destroying = false;
};

// A point on the map with a text and lists of picture and sound files.
class Tgis_Note : public TPointElement {
    PLUVO_CLASS(Tgis_Note, TPointElement)
public:
    QString Text() const { return m_text; }
    void SetText(const QString &v) { m_text = v; }
    // The lists; while a field is empty, the child list of its name ("IMG",
    // "AUD"), as a note read back from a model file holds them.
    TStringListElement *Images() const;
    void SetImages(TStringListElement *list) { m_images.replace(*this, list); }
    TStringListElement *Audios() const;
    void SetAudios(TStringListElement *list) { m_audios.replace(*this, list); }
    bool NoImages() const { return !Images() || Images()->GetCount() == 0; }
    bool NoAudios() const { return !Audios() || Audios()->GetCount() == 0; }
    // An empty list named "IMG" (or "AUD") when there is none; true.
    bool CheckImages();
    bool CheckAudios();
    // A child is added only when it is not one already.
    void AddElement(TElement *element) override;

private:
    TStringListElement *listNamed(ChildField<TStringListElement> &field, const QString &name) const;
    QString m_text;
    ChildField<TStringListElement> m_images;
    ChildField<TStringListElement> m_audios;
};

// A point with numbers that are only kept.
class Tgis_PointElement : public TPointElement {
    PLUVO_CLASS(Tgis_PointElement, TPointElement)
public:
    qint32 Group() const { return m_group; }
    void SetGroup(qint32 v) { m_group = v; }
    qint32 Symbol() const { return m_symbol; }
    void SetSymbol(qint32 v) { m_symbol = v; }
    qint32 Color() const { return m_color; }
    void SetColor(qint32 v) { m_color = v; }
    qint32 Comment() const { return m_comment; }
    void SetComment(qint32 v) { m_comment = v; }
    qint32 Status() const { return m_status; }
    void SetStatus(qint32 v) { m_status = v; }

private:
    qint32 m_group = 0, m_symbol = 0, m_color = 0, m_comment = 0, m_status = 0;
};

// A multi-line text of a page layout, its lines from a file or a list,
// written from the box's top down, LineHeight apart.
class TTextBlock : public TText {
    PLUVO_CLASS(TTextBlock, TText)
public:
    TTextBlock();

    double LineHeight() const { return m_lineHeight; }
    void SetLineHeight(double v) { m_lineHeight = v; }
    double TextHeight() const { return m_textHeight; }
    void SetTextHeight(double v) { m_textHeight = v; }
    QString FileName() const { return m_fileName; }
    // Stores the name; when the file exists the lines are read from it.
    void SetFileName(const QString &name);
    // The list, made on first read.
    TStringListElement *Lines();
    // Frees the list held before and takes the new one (sorted when
    // Sorted is on).
    void SetLines(TStringListElement *list);
    // Each line i becomes: line i, Delimiter, line i of the list; only
    // when the block has lines and the list has as many.
    void SetLinesPlus(TStringListElement *list);
    int LinesCount() const { return m_lines.get() ? m_lines->GetCount() : 0; }
    QString Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString &v) { m_delimiter = v; }
    bool Sorted() const { return m_sorted; }
    void SetSorted(bool on);
    // The lines as texts.
    QStringList LineTexts() const;

private:
    void sortLines();
    // The list's items become the lines, one value each.
    void setLineTexts(const QStringList &lines);

    double m_lineHeight = 0;
    double m_textHeight = 0;
    QString m_fileName;
    ChildField<TStringListElement> m_lines;
    QString m_delimiter;
    bool m_sorted = false;
};

// The labelled element of class `labelled` an anchor geometry belongs to:
// the anchor's owner of that class, or, for a part of a geometry made of
// parts (an area of a multi-area), the owner of that class of the geometry
// holding the part. None when there is neither.
TElement *AnchorElementOfClass(const TElement &anchor, const ClassInfo &labelled);

void RegisterDisplayAnnotationsClasses();

} // namespace pluvo
