/*
 * Turns the geometry elements of an entity into legend rows. Assigning the entity empties the row
 * list, collects one named row per distinct key, and then places each row's graphics from the top
 * down. Between the two passes a row carries its source element as a child, which the layout pass
 * uses for the swatch and then takes out. Sizes, property names and text style are read during the
 * build, so they have to be set before the entity.
 */
#include "platform/layout/legend/e_ElementTable.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/layout/views/e_View.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TGeometryElementTable, TText, "e_ElementTable")

void TGeometryElementTable::declareProperties(PropertyTable<TGeometryElementTable> &t)
{
    // Assigning this runs the whole build; the entity itself is not kept, so there is nothing to
    // read back.
    t.writeOnly("Entity", &Self::SetEntity);
    t.add("ImageWidth", &Self::ImageWidth, &Self::SetImageWidth);
    t.add("ImageHeight", &Self::ImageHeight, &Self::SetImageHeight);
    t.add("ImageScale", &Self::ImageScale, &Self::SetImageScale);
    t.add("ImageVirtualScale", &Self::ImageVirtualScale, &Self::SetImageVirtualScale);
    t.add("TextHeight", &Self::TextHeight, &Self::SetTextHeight);
    t.add("Margins", &Self::Margins, &Self::SetMargins);
    t.add("Property1", &Self::Property1, &Self::SetProperty1);
    t.add("Property2", &Self::Property2, &Self::SetProperty2);
    t.add("Property3", &Self::Property3, &Self::SetProperty3);
    t.add("Delimiter1", &Self::Delimiter1, &Self::SetDelimiter1);
    t.add("Delimiter2", &Self::Delimiter2, &Self::SetDelimiter2);
    t.add("Delimiter3", &Self::Delimiter3, &Self::SetDelimiter3);
    t.add("SortBy1", &Self::SortBy1, &Self::SetSortBy1);
    t.add("SortBy2", &Self::SortBy2, &Self::SetSortBy2);
    t.add("SortBy3", &Self::SortBy3, &Self::SetSortBy3);
    t.readOnly("GES", &Self::GES);
}

TSortedEntity *TGeometryElementTable::GES()
{
    return m_ges.getOrCreate(*this, QStringLiteral("GES"));
}

// Each delimiter goes in front of its own property, the first included, and is dropped when that
// property has no name. With Barva 3, delimiter " / " and Znacka 101 the label is "3 / 101".
QString TGeometryElementTable::LabelOf(const TElement &element) const
{
    QString label;
    for (int i = 0; i < 3; ++i)
        if (!m_property[i].isEmpty())
            label += m_delimiter[i] + element.GetPropertyStringByName(m_property[i]);
    return label;
}

// Values are joined in sort order as text, so Barva 3 and Znacka 1 give "31".
QString TGeometryElementTable::KeyOf(const TElement &element) const
{
    QString key;
    for (const QString &property : m_sortBy)
        if (!property.isEmpty())
            key += element.GetPropertyStringByName(property);
    return key;
}

void TGeometryElementTable::SetEntity(TElement *entity)
{
    TSortedEntity *rows = GES();
    // Clearing comes before the check below, so a null or a non-entity leaves an empty table.
    rows->FreeAll();
    auto *source = ElementAs<TEntity>(entity);
    if (!source)
        return;
    collectRows(*source);
    layOutRows();
}

void TGeometryElementTable::collectRows(TEntity &entity)
{
    TSortedEntity *rows = GES();
    for (TElement *child : entity.Children()) {
        if (!ElementAs<TGeometryElement>(child))
            continue;
        const QString key = KeyOf(*child);
        // The first element met with a key decides the row's label and swatch; later ones add
        // nothing.
        if (rows->FindElementName(key))
            continue;
        auto *row = new TStringEntity;
        row->SetName(key);
        row->SetValue(LabelOf(*child));
        rows->AddElement(row);
        // Held only until layOutRows has read its codes.
        row->AddElement(child);
    }
}

namespace {

// A copy of an area object's codes over a rectangle, for a swatch.
TTopolAreaElement *swatchArea(const TTopolAreaElement &source, const TDoubleRect &r)
{
    auto *ring = new TAreaElement;
    ring->AddXY(r.MinX, r.MinY);
    ring->AddXY(r.MaxX, r.MinY);
    ring->AddXY(r.MaxX, r.MaxY);
    ring->AddXY(r.MinX, r.MaxY);
    ring->AddXY(r.MinX, r.MinY);
    ring->RecalculateRect();
    auto *area = new TTopolAreaElement;
    area->SetGeometry(ring);
    area->SetDruh(source.Druh());
    area->SetBarva(source.Barva());
    area->SetZnacka(source.Znacka());
    area->SetPresnost(source.Presnost());
    return area;
}

} // namespace

void TGeometryElementTable::layOutRows()
{
    const double x = MinX() + m_margins;
    // y is the bottom edge of the current swatch. With top 0.2, margin 0.005 and height 0.01 the
    // first row sits at 0.185 and the next at 0.170.
    double y = MaxY() - m_margins - m_imageHeight;
    for (TElement *e : GES()->Children()) {
        auto *row = ElementAs<TStringEntity>(e);
        if (!row)
            continue;
        auto *view = new TView;
        view->SetByDoubleRect({x, y, x + m_imageWidth, y + m_imageHeight});
        view->SetScale(m_imageScale);
        view->SetVirtualScale(m_imageVirtualScale);
        view->SetPenStyle(TPenStyle::psSolid);
        view->SetPenColor(0);
        row->AddElement(view);

        auto *frame = new TDrawRectangle;
        frame->SetByDoubleRect(view->GetRect()->DoubleRect());
        frame->SetBrushStyle(TBrushStyle::bsClear);
        frame->SetPenStyle(TPenStyle::psSolid);
        frame->SetPenColor(0);
        row->AddElement(frame);

        if (auto *element = static_cast<TGeometryElement *>(row->FindElementClass(TGeometryElement::staticClass()))) {
            if (auto *area = ElementAs<TTopolAreaElement>(element)) {
                // Read after the view has its rectangle and scales; the extra 100 on each side
                // makes the swatch reach past the visible edges.
                TDoubleRect extent = view->Projection()->GetModelView();
                extent.MinX -= 100;
                extent.MinY -= 100;
                extent.MaxX += 100;
                extent.MaxY += 100;
                view->SetModel(swatchArea(*area, extent));
            }
            // Done for every kind of element, so the finished row holds just view, frame and
            // label.
            row->RemoveElement(element);
        }

        auto *label = new TText;
        // Centres the text on the swatch: height 0.01 and text 0.004 lift it by 0.003.
        const double labelY = y + (m_imageHeight - m_textHeight) / 2;
        const double labelX = view->MaxX() + m_margins;
        label->SetByDoubleRect({labelX, labelY, labelX, labelY + m_textHeight});
        label->SetText(row->Value());
        label->SetOrientation(Orientation());
        label->SetFontName(FontName());
        label->SetFontStyle(FontStyle());
        label->SetColor(Color());
        label->SetCharset(Charset());
        row->AddElement(label);

        y -= m_margins + m_imageHeight;
    }
}

void RegisterLayoutLegendClasses()
{
    RegisterElementClasses<TGeometryElementTable>();
}

} // namespace pluvo
