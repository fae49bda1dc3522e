/*
 * Implements the geometry elements of TopoL objects: their published properties, the values they
 * take from the attached geometry, and their access to DBF attribute rows. Text, length and areas
 * live in the geometry, so reading them without a fitting geometry gives an empty or zero value.
 * Attributes go through a table supplied by the object register, which keeps a selected file and
 * record; SetDBFRecord must therefore come before GetDBFFieldAsString. Reading a property by name
 * may prefer the attribute row, as AttributeFieldBeforeProperty decides, while writing tries the
 * property first and uses the row only for other names.
 */
#include "platform/exchange/e_TopoLElement.h"

#include "platform/core/elements/TreeCheckHolders.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/TopolAttributes.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_PolyElement.h"

namespace pluvo {

// TTopolPointElement publishes nothing of its own and uses the macro without properties; the other
// classes here each need a declareProperties below.
PLUVO_DEFINE_CLASS(TTopoLElement, TRegisteredGeometryElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS_NOPROPS(TTopolPointElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS(TTopolExportPointElement, TTopolPointElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS(TTopolTextElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS(TTopolLineElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS(TTopolAreaElement, TTopoLElement, "e_TopoLElement")
PLUVO_DEFINE_CLASS(TTopolExportAreaElement, TTopolAreaElement, "e_TopoLElement")

void TTopoLElement::declareProperties(PropertyTable<TTopoLElement> &t)
{
    // The names are looked up as text. Barva and Znacka are also spelled out in
    // displayValueOutranked, so renaming either here must be followed there.
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.add("Vyber", &Self::Vyber, &Self::SetVyber);
    t.add("Presnost", &Self::Presnost, &Self::SetPresnost);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.readOnly("PhysicalObjectType", &Self::PhysicalObjectType);
    t.readOnly("ObjectType", &Self::ObjectType);
    t.readOnly("DBFName", &Self::DBFName);
    t.readOnly("DBFTable", &Self::DBFTable);
    t.readOnly("SourceTopolElement", &Self::SourceTopolElement);
}

void TTopolExportPointElement::declareProperties(PropertyTable<TTopolExportPointElement> &t)
{
    t.add("ExportProperties", &Self::ExportProperties, &Self::SetExportProperties);
}

void TTopolExportAreaElement::declareProperties(PropertyTable<TTopolExportAreaElement> &t)
{
    t.add("ExportProperties", &Self::ExportProperties, &Self::SetExportProperties);
}

void TTopolTextElement::declareProperties(PropertyTable<TTopolTextElement> &t)
{
    t.add("CodePage", &Self::CodePage, &Self::SetCodePage);
    t.add("StartPoint", &Self::StartPoint, &Self::SetStartPoint);
    t.add("TopolFont", &Self::TopolFont, &Self::SetTopolFont);
    t.add("Height", &Self::Height, &Self::SetHeight);
    t.add("WidthCoef", &Self::WidthCoef, &Self::SetWidthCoef);
    t.add("Direction", &Self::Direction, &Self::SetDirection);
    t.add("Slope", &Self::Slope, &Self::SetSlope);
    t.add("Distance", &Self::Distance, &Self::SetDistance);
    t.add("TextAtrib", &Self::TextAtrib, &Self::SetTextAtrib);
    t.add("TextMode", &Self::TextMode, &Self::SetTextMode);
    // Not stored, because the value lives in the geometry's text element. SetText without such a
    // geometry has nowhere to put it.
    t.add("Text", &Self::Text, &Self::SetText).stored(false);
}

void TTopoLElement::CopyStoredTopolTo(TTopoLElement &to) const
{
    // Copies the base part first and then the fields directly, past their setters. A new stored
    // field of this class needs a line here, or copied lines lose it.
    CopyStoredObjectTo(to);
    to.SetPublishedIsDone(GetPublishedIsDone());
    to.m_cislo = m_cislo;
    to.m_druh = m_druh;
    to.m_barva = m_barva;
    to.m_znacka = m_znacka;
    to.m_vyber = m_vyber;
    to.m_presnost = m_presnost;
    to.m_symbol = m_symbol;
}

namespace {

void topolLineCopyStored(const TTopolLineElement &from, TTopolLineElement &to)
{
    // Delka is left out because it is computed from the geometry. The connections behind DrziSe
    // are not published properties and are not carried over either.
    from.CopyStoredTopolTo(to);
    to.SetLeftArea(from.LeftArea());
    to.SetRightArea(from.RightArea());
}

} // namespace

void TTopolLineElement::declareProperties(PropertyTable<TTopolLineElement> &t)
{
    // This routine does the copying for the class, so a stored property added below has to be
    // added to topolLineCopyStored as well.
    t.copiedBy<&topolLineCopyStored>();
    t.add("LeftArea", &Self::LeftArea, &Self::SetLeftArea);
    t.add("RightArea", &Self::RightArea, &Self::SetRightArea);
    t.readOnly("Delka", &Self::Delka);
}

void TTopolAreaElement::declareProperties(PropertyTable<TTopolAreaElement> &t)
{
    t.add("LineNo", &Self::LineNo, &Self::SetLineNo);
    t.add("PaterNo", &Self::PaterNo, &Self::SetPaterNo);
    t.add("HasChildren", &Self::HasChildren, &Self::SetHasChildren);
    t.readOnly("Hektars", &Self::Hektars);
    // Both fixed-area values belong to the area geometry and are only passed through, so they are
    // not stored a second time with the element.
    t.add("FixedArea", &Self::FixedArea, &Self::SetFixedArea).stored(false);
    t.add("FixedAreaIndex", &Self::FixedAreaIndex, &Self::SetFixedAreaIndex).stored(false);
}

QString TopolDBFFileName(const QString &blockFolder, QChar typeLetter, int druh)
{
    // The number is padded with zeros to at least four digits and longer ones are not cut: letter
    // P with 12 gives P0012.DBF, and with 12345 P12345.DBF. The separator is a backslash on every
    // platform.
    return blockFolder + QLatin1Char('\\') + typeLetter + QStringLiteral("%1").arg(druh, 4, 10, QLatin1Char('0')) +
           QStringLiteral(".DBF");
}

QChar TTopoLElement::PhysicalObjectType() const
{
    // A blank means no geometry at all, X a geometry of a kind not listed. The first matching
    // class decides the letter, so the order of the tests matters if one class derives from
    // another.
    const TGeometry *geometry = Geometry();
    if (!geometry)
        return QLatin1Char(' ');
    if (ElementAs<const TPointElement>(geometry))
        return QLatin1Char('B');
    if (ElementAs<const TTextElement>(geometry))
        return QLatin1Char('T');
    if (ElementAs<const TAreaElement>(geometry))
        return QLatin1Char('P');
    if (ElementAs<const TPolyLineElement>(geometry))
        return QLatin1Char('L');
    return QLatin1Char('X');
}

QString TTopoLElement::GetDBFName() const
{
    // The kind comes from the first registered element, not from this one, so an element whose own
    // Druh differs still uses the file of the first. Without a first element or a block name the
    // result is empty.
    const auto *first = ElementAs<TTopoLElement>(GetFirstRegisteredElement());
    const QString block = BlockName();
    if (!first || block.isEmpty())
        return QString();
    return TopolDBFFileName(block, ObjectType(), first->Druh());
}

namespace {

TopolAttributeTable *attributeTableOf(const TTopoLElement &element)
{
    // An element without a register, or with a register that owns no attribute table, yields null
    // here. Callers test for it and treat the element as having no attributes.
    auto *owner = dynamic_cast<TopolAttributeTableOwner *>(element.GetObjectRegister());
    return owner ? owner->AttributeTable() : nullptr;
}

} // namespace

TElement *TTopoLElement::GetDBFTable() const
{
    TopolAttributeTable *table = attributeTableOf(*this);
    return table ? table->TableElement() : nullptr;
}

bool TTopoLElement::HasDBFItem(const QString &name) const
{
    TopolAttributeTable *table = attributeTableOf(*this);
    // Although the method is const, this selects the element's file in the table, and the
    // selection stays after the call.
    if (!table || !table->SetForName(DBFName()))
        return false;
    // FieldExists gets a copy, so nothing it does to its argument can reach the caller's name.
    QString field = name;
    return table->FieldExists(field);
}

QString TTopoLElement::GetDBFFieldAsString(const QString &name) const
{
    // Takes only a field name and so reads from whatever record is selected; call SetDBFRecord
    // first. Without a table the result is an empty string.
    TopolAttributeTable *table = attributeTableOf(*this);
    return table ? table->GetFieldAsString(name) : QString();
}

void TTopoLElement::SetDBFFieldAsString(const QString &name, const QString &value)
{
    // Unlike reading, writing names the file and the record number itself and needs no record
    // selected beforehand. Without a table the value is dropped.
    if (TopolAttributeTable *table = attributeTableOf(*this))
        table->WriteRecordField(DBFName(), OrigNo(), name, value);
}

bool TTopoLElement::SetDBFRecord() const
{
    // Selects both the file and the row with the element's original number. False means there is
    // no table or the selection failed, and the fields must then not be read.
    TopolAttributeTable *table = attributeTableOf(*this);
    return table && table->SetForNameCislo(DBFName(), OrigNo());
}

namespace {
// The colour and symbol numbers of an object whose register says they are
// the program's choice (a shapefile's objects), not read from its file.
bool displayValueOutranked(const TRegisteredGeometryElement &element, const PropInfo &p)
{
    if (p.name != QLatin1String("Barva") && p.name != QLatin1String("Znacka"))
        return false;
    auto *owner = dynamic_cast<TopolAttributeTableOwner *>(element.GetObjectRegister());
    return owner && owner->AttributeTable()->RowsOutrankDisplayValues();
}
} // namespace

// Decides whether an attribute column takes precedence over a property of the same name. An empty
// optional means use the property; a contained string, even an empty one, is the value of the
// column.
std::optional<QString> AttributeFieldBeforeProperty(const TRegisteredGeometryElement &element,
                                                    const QString &name)
{
    const PropInfo *p = element.classInfo().property(name);
    if (!p || p->kind == tkClass || !p->declaringClass)
        return std::nullopt;
    // Declared by the element and entity levels or by the geometry element
    // itself; the rectangle entity's box and coordinates are the object's.
    const bool everyElements = p->declaringClass == &TGeometryElement::staticClass() ||
                               !p->declaringClass->inheritsFrom(TRectEntity::staticClass());
    // Properties declared on the object levels normally win over a column. Only Barva and Znacka
    // can still pass, and only when the register's table says that its rows outrank display
    // values.
    if (!everyElements && !displayValueOutranked(element, *p))
        return std::nullopt;
    // A column called Name only fills in for an element without a stored name.
    if (p->name == QLatin1String("Name") && !element.StoredName().isEmpty())
        return std::nullopt;
    // Likewise -1 counts as an ID not yet given, and any other value keeps the property in front.
    if (p->name == QLatin1String("ID") && element.GetID() != -1)
        return std::nullopt;
    if (!element.GetObjectRegister())
        return std::nullopt;
    try {
        // The order matters: HasDBFItem selects the file and checks the column, SetDBFRecord then
        // selects the row, and only after that can the field be read. An exception on the way
        // counts as no field, so the caller falls back to the property.
        if (element.HasDBFItem(name) && element.SetDBFRecord())
            return element.GetDBFFieldAsString(name);
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

QString TTopoLElement::GetPropertyStringByName(const QString &name) const
{
    if (std::optional<QString> field = AttributeFieldBeforeProperty(*this, name))
        return *field;
    return TRegisteredGeometryElement::GetPropertyStringByName(name);
}

void TTopoLElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    // A name that is a property goes to the property alone and never reaches the attribute row.
    if (TPropertyGeometryElement::HasPropertyByName(name)) {
        TRegisteredGeometryElement::SetPropertyStringByName(name, value);
        return;
    }
    try {
        // Only a column that exists is written. A name that is neither property nor column is
        // ignored, and an exception from the table is not passed on to the caller.
        if (HasDBFItem(name))
            SetDBFFieldAsString(name, value);
    } catch (const std::exception &) {
    }
}

TTopolTextElement::~TTopolTextElement()
{
    // The note is withdrawn while the pointer is still held, since release gives the point up.
    detail::NoteHeldOutsideChildren(this, m_startPoint.get(), false);
    m_startPoint.release(*this);
}

TCoordinate *TTopolTextElement::StartPoint() const
{
    // The start point is created on first use, so a caller does not get null, but this const
    // getter can change the element. After SetStartPoint(nullptr) the next read makes a new
    // default point.
    if (!m_startPoint)
        const_cast<TTopolTextElement *>(this)->SetStartPoint(new T2DCoordinate);
    return m_startPoint.get();
}

void TTopolTextElement::SetStartPoint(TCoordinate *point)
{
    // Setting the point already held must do nothing; otherwise it would be withdrawn and replaced
    // by itself.
    if (point == m_startPoint.get())
        return;
    // The text owns its start point without listing it as a child.
    detail::NoteHeldOutsideChildren(this, m_startPoint.get(), false);
    // The old point is withdrawn before this line, while the member still refers to it, and the
    // new one is noted after it, once it is held.
    m_startPoint.hold(*this, point);
    if (point)
        detail::NoteHeldOutsideChildren(this, point, true);
}

QString TTopolTextElement::Text() const
{
    const auto *text = ElementAs<const TTextElement>(Geometry());
    return text ? text->Text() : QString();
}

void TTopolTextElement::SetText(const QString &value)
{
    if (auto *text = ElementAs<TTextElement>(Geometry()))
        text->SetText(value);
}

topol::TDrziSe TTopolLineElement::DrziSe() const
{
    // The four connections are kept flat: 0 and 1 are the left Rukou and Nohou, 2 and 3 the right
    // ones. Bit i of m_drziZaruku is the flag of connection i, so the value 5 sets it for both
    // Rukou entries.
    auto connection = [this](int i) {
        return topol::TKohoZaco{m_drziKoho[i], bool((m_drziZaruku >> i) & 1u)};
    };
    return {{connection(0), connection(1)}, {connection(2), connection(3)}};
}

void TTopolLineElement::SetDrziSe(const topol::TDrziSe &value)
{
    // This order must match the indexes used in DrziSe(), or sides and ends would be swapped on
    // reading back.
    const topol::TKohoZaco connections[4] = {value.Levou.Rukou, value.Levou.Nohou, value.Pravou.Rukou,
                                             value.Pravou.Nohou};
    // The loop only sets bits, so flags from the previous value have to be cleared first.
    m_drziZaruku = 0;
    for (int i = 0; i < 4; ++i) {
        m_drziKoho[i] = connections[i].Koho;
        if (connections[i].Zaruku)
            m_drziZaruku |= quint8(1u << i);
    }
}

double TTopolLineElement::Delka() const
{
    const auto *line = ElementAs<const TPolyElement>(Geometry());
    return line ? line->Length() : 0.0;
}

double TTopolAreaElement::Hektars() const
{
    const auto *area = ElementAs<const TAreaElement>(Geometry());
    // The area is taken in square metres, 10000 to the hectare: 25000 gives 2.5.
    return area ? area->GetArea() / 10000.0 : 0.0;
}

double TTopolAreaElement::FixedArea() const
{
    const auto *area = ElementAs<const TAreaElement>(Geometry());
    return area ? area->FixedArea() : 0.0;
}

void TTopolAreaElement::SetFixedArea(double value)
{
    // Without an area geometry the value is dropped, so the geometry has to be attached before
    // this is set.
    if (auto *area = ElementAs<TAreaElement>(Geometry()))
        area->SetFixedArea(value);
}

quint8 TTopolAreaElement::FixedAreaIndex() const
{
    const auto *area = ElementAs<const TAreaElement>(Geometry());
    return area ? area->FixedAreaIndex() : 0;
}

void TTopolAreaElement::SetFixedAreaIndex(quint8 value)
{
    if (auto *area = ElementAs<TAreaElement>(Geometry()))
        area->SetFixedAreaIndex(value);
}

} // namespace pluvo
