#pragma once

// A legend built from the elements of an entity: one row per distinct key
// of the elements' sort properties, each row a swatch view with its frame
// and a label text, laid out from the table's top left corner down. The
// table's own font, colour, character set and orientation are the
// template of the labels; the page-layout renderers draw the rows.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/geometry/shapes/e_RectElements.h"

namespace pluvo {

class TGeometryElementTable : public TText {
    PLUVO_CLASS(TGeometryElementTable, TText)
public:
    // Builds the rows from the entity's map elements.
    void SetEntity(TElement *entity);

    double ImageWidth() const { return m_imageWidth; }
    void SetImageWidth(double v) { m_imageWidth = v; }
    double ImageHeight() const { return m_imageHeight; }
    void SetImageHeight(double v) { m_imageHeight = v; }
    double ImageScale() const { return m_imageScale; }
    void SetImageScale(double v) { m_imageScale = v; }
    double ImageVirtualScale() const { return m_imageVirtualScale; }
    void SetImageVirtualScale(double v) { m_imageVirtualScale = v; }
    double TextHeight() const { return m_textHeight; }
    void SetTextHeight(double v) { m_textHeight = v; }
    double Margins() const { return m_margins; }
    void SetMargins(double v) { m_margins = v; }
    QString Property1() const { return m_property[0]; }
    void SetProperty1(const QString &v) { m_property[0] = v; }
    QString Property2() const { return m_property[1]; }
    void SetProperty2(const QString &v) { m_property[1] = v; }
    QString Property3() const { return m_property[2]; }
    void SetProperty3(const QString &v) { m_property[2] = v; }
    QString Delimiter1() const { return m_delimiter[0]; }
    void SetDelimiter1(const QString &v) { m_delimiter[0] = v; }
    QString Delimiter2() const { return m_delimiter[1]; }
    void SetDelimiter2(const QString &v) { m_delimiter[1] = v; }
    QString Delimiter3() const { return m_delimiter[2]; }
    void SetDelimiter3(const QString &v) { m_delimiter[2] = v; }
    QString SortBy1() const { return m_sortBy[0]; }
    void SetSortBy1(const QString &v) { m_sortBy[0] = v; }
    QString SortBy2() const { return m_sortBy[1]; }
    void SetSortBy2(const QString &v) { m_sortBy[1] = v; }
    QString SortBy3() const { return m_sortBy[2]; }
    void SetSortBy3(const QString &v) { m_sortBy[2] = v; }
    // The rows, one per key, sorted by key; made on first use.
    TSortedEntity *GES();

    // The label and the key of one element.
    QString LabelOf(const TElement &element) const;
    QString KeyOf(const TElement &element) const;

private:
    void collectRows(TEntity &entity);
    void layOutRows();

    double m_imageWidth = 0;
    double m_imageHeight = 0;
    double m_imageScale = 0;
    double m_imageVirtualScale = 0;
    double m_textHeight = 0;
    double m_margins = 0;
    QString m_property[3];
    QString m_delimiter[3];
    QString m_sortBy[3];
    ChildField<TSortedEntity> m_ges;
};

void RegisterLayoutLegendClasses();

} // namespace pluvo
