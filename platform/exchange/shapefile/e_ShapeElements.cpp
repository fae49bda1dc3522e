/*
 * Ties shapefile records to their rows of the attribute table, and lets a polygon record carry its
 * ring as bare coordinates until an area element is needed. The elements of one object register
 * share its table: SetDBFRecord moves it to the row numbered like the record, and field reads take
 * the row it stands on, so positioning comes first. A polygon record either holds a ring and
 * answers box, region and hit tests itself, or leaves them to its base class; MakeHeldChildren and
 * KeepChildrenAsValues go from one state to the other. The registers make their tables on first
 * use and can let go of the files.
 */
#include "platform/exchange/shapefile/e_ShapeElements.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/RingRoutines.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QDir>
#include <QFileInfo>

#include <cmath>
#include <stdexcept>
#include <typeinfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TShapeDBFTable, TDatasetElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS(TSHPFileElement, TRegisteredGeometryElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSHPAreaElement, TSHPFileElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSHPLineElement, TSHPFileElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TSHPPointElement, TSHPFileElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS(TSHPExportElement, TSHPFileElement, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TShapeObjectOwner, TObjectOwner, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TShapeObjectRegister, TObjectRegister, "e_ShapeElements")
PLUVO_DEFINE_CLASS_NOPROPS(TShapeBlockRegister, TBlockRegister, "e_ShapeElements")

void TShapeDBFTable::declareProperties(PropertyTable<TShapeDBFTable> &t)
{
    t.add("ActualRecNo", &Self::ActualRecNo, &Self::SetActualRecNo);
}

void TSHPFileElement::declareProperties(PropertyTable<TSHPFileElement> &t)
{
    t.add("ShapeType", &Self::ShapeType, &Self::SetShapeType);
    t.add("RecNo", &Self::RecNo, &Self::SetRecNo);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.readOnly("DBFName", &Self::DBFName);
    t.readOnly("DBFTable", &Self::DBFTable);
}

void TSHPExportElement::declareProperties(PropertyTable<TSHPExportElement> &t)
{
    t.add("ExportProperties", &Self::ExportProperties, &Self::SetExportProperties);
}

// ---------------------------------------------------------------- table

TShapeDBFTable::TShapeDBFTable() = default;

// A missing or closed table gives -1 just as an unknown name does, so the callers need one check
// before they use Table(). When two columns differ in letter case alone, the first one answers.
int TShapeDBFTable::fieldIndexOf(const QString &name)
{
    bde::Table *table = Table();
    if (!table || !table->active())
        return -1;
    const int n = table->fieldCount();
    for (int i = 0; i < n; ++i)
        if (table->field(i).fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

bool TShapeDBFTable::FieldExists(const QString &name)
{
    return fieldIndexOf(name) >= 0;
}

// Reads the row the table stands on and does not move it. An empty result can mean an empty field,
// an unknown one, a closed table or a failed read; FieldExists tells the second and third apart
// from the rest.
QString TShapeDBFTable::GetFieldAsString(const QString &name)
{
    const int index = fieldIndexOf(name);
    if (index < 0)
        return {};
    try {
        TakeTransliterationSwitch(*Table());
        return Table()->field(index).asString();
    } catch (const std::exception &) {
        return {};
    }
}

void TShapeDBFTable::SetFieldAsString(const QString &name, const QString &value)
{
    const int index = fieldIndexOf(name);
    if (index < 0)
        return;
    try {
        TakeTransliterationSwitch(*Table());
        Table()->field(index).setValue(value);
    } catch (const std::exception &) {
    }
}

// A closed table raises the same error as an unknown field, because fieldIndexOf answers -1 for
// both. strResult keeps its padding; the trimming works on a copy.
void TShapeDBFTable::FieldAsStringAndInteger(const QString &name, QString &strResult, int &intResult,
                                             bool &intOk)
{
    const int index = fieldIndexOf(name);
    if (index < 0)
        throw std::runtime_error(QStringLiteral("Pole %1 v tabulce %2 neexistuje")
                                     .arg(name, TableName())
                                     .toStdString());
    strResult = Table()->field(index).asString();
    QString trimmed = strResult;
    while (!trimmed.isEmpty() && (trimmed.front() == u' ' || trimmed.front() == QChar(0)))
        trimmed.remove(0, 1);
    while (!trimmed.isEmpty() && (trimmed.back() == u' ' || trimmed.back() == QChar(0)))
        trimmed.chop(1);
    // Text that is no whole number, such as an empty field or "1.5", gives intOk false and the
    // value 0. A padded "  12 " gives 12.
    intResult = trimmed.toInt(&intOk);
    if (!intOk)
        intResult = 0;
}

// With the value 42 and the format "%5d", the scan stops at the d, the width is 5 and the result
// is "   42"; "No. %1" has no d after its digits and goes to arg(), which gives "No. 42". A format
// without a percent sign comes back unchanged. Text that is not a number is shown as 0, and an
// unknown field throws.
QString TShapeDBFTable::IntegerFieldAsFormatedString(const QString &name, const QString &format)
{
    QString text;
    int value = 0;
    bool ok = false;
    FieldAsStringAndInteger(name, text, value, ok);
    QString result = format;
    // The format's one argument: %d (optionally with a width) or %1.
    const qsizetype d = result.indexOf(u'%');
    if (d < 0)
        return result;
    qsizetype end = d + 1;
    while (end < result.size() && (result[end].isDigit() || result[end] == u'.'))
        ++end;
    if (end < result.size() && (result[end] == u'd' || result[end] == u'D')) {
        const int width = result.mid(d + 1, end - d - 1).toInt();
        return result.replace(d, end - d + 1, QStringLiteral("%1").arg(value, width, 10, QLatin1Char(' ')));
    }
    return result.arg(value);
}

// The old file is closed before the name changes, and the row is set to unknown because it
// belonged to that file. The new name is kept even when the file is missing or does not open, so a
// later SetForName with the same name takes its short way and tries again.
bool TShapeDBFTable::switchTo(const QString &name)
{
    if (bde::Table *table = Table())
        table->close();
    m_actualRecNo = -1;
    SetReadOnly(true);
    SetTableName(name);
    if (!QFileInfo::exists(name))
        return false;
    try {
        Table()->open();
    } catch (const std::exception &) {
        return false;
    }
    return Table()->active();
}

void TShapeDBFTable::Forget()
{
    // With the name emptied as well, the next SetForName cannot match it and goes through
    // switchTo, which opens the file afresh. Closing alone would leave the old name in place.
    if (bde::Table *table = Table())
        table->close();
    m_actualRecNo = -1;
    SetTableName(QString());
}

bool TShapeDBFTable::SetForName(const QString &name)
{
    // The usual case while reading record after record: the file is already open and the row stays
    // where it is. An open() that fails here throws to the caller, whereas switchTo turns the same
    // failure into false.
    if (name == TableName() && Table()) {
        if (!Table()->active()) {
            if (!QFileInfo::exists(name))
                return false;
            Table()->open();
        }
        return true;
    }
    return switchTo(name);
}

bool TShapeDBFTable::SetForNameRecNo(const QString &name, int recNo)
{
    return SetForName(name) && GoToRecord(recNo);
}

// Moves by the distance from the row last reached, so m_actualRecNo has to match the table's
// cursor; code that moves the table by another road must set it to the new row or to -1. Being on
// the row already costs no table access. A row out of range returns false and leaves the position
// alone, while a move that falls short throws.
bool TShapeDBFTable::GoToRecord(int recNo)
{
    if (recNo == m_actualRecNo && recNo > 0)
        return true;
    bde::Table *table = Table();
    if (!table)
        return false;
    if (!table->active())
        table->open();
    const int count = table->recordCount();
    if (count <= 0 || recNo <= 0 || recNo > count)
        return false;
    // An unknown position is settled by going to the first row. Asked for row 10, the table then
    // moves by 9; from a known row 3 it would move by 7.
    if (m_actualRecNo < 0) {
        table->first();
        m_actualRecNo = 1;
    }
    const int distance = recNo - m_actualRecNo;
    if (table->moveBy(distance) != distance) {
        // After a short move the cursor's row is not known, so the next call has to start from the
        // first row again.
        m_actualRecNo = -1;
        throw std::runtime_error(QStringLiteral("Tabulka %1: nelze přejít na záznam %2")
                                     .arg(TableName())
                                     .arg(recNo)
                                     .toStdString());
    }
    m_actualRecNo = recNo;
    return true;
}

// ---------------------------------------------------------------- elements

namespace {
TShapeObjectRegister *shapeRegisterOf(const TRegisteredGeometryElement &element)
{
    return ElementAs<TShapeObjectRegister>(element.GetObjectRegister());
}
} // namespace

// The block name is the shapefile's path. "maps/roads.shp" loses its suffix and the dot, which
// gives "maps/roads.DBF"; of "roads.v2.shp" only the last suffix goes, which gives "roads.v2.DBF".
// A path without a suffix is kept whole.
QString TSHPFileElement::GetDBFName() const
{
    const TRegisteredGeometryElement *first = GetFirstRegisteredElement();
    if (!first)
        return {};
    const QString block = first->BlockName();
    const QFileInfo info(block);
    const QString suffix = info.suffix();
    const QString stem = suffix.isEmpty() ? block : block.left(block.size() - suffix.size() - 1);
    return stem + QStringLiteral(".DBF");
}

TShapeDBFTable *TSHPFileElement::GetDBFTable() const
{
    TShapeObjectRegister *objects = shapeRegisterOf(*this);
    return objects ? objects->Table() : nullptr;
}

namespace {
// The attribute table of a shapefile when the file beside it is named in
// another letter case (".dbf" beside ".shp").
QString existingTableName(const QString &name)
{
    if (name.isEmpty() || QFileInfo::exists(name))
        return name;
    // Cuts the four characters of the ".DBF" that GetDBFName and TablePath append. When neither
    // spelling exists the name goes back as it came, and opening it then answers false.
    const QString lower = name.left(name.size() - 4) + QStringLiteral(".dbf");
    return QFileInfo::exists(lower) ? lower : name;
}
} // namespace

// Opens the table when needed but does not go to the record's row, so a true answer says nothing
// of where the table stands.
bool TSHPFileElement::HasDBFItem(const QString &name) const
{
    TShapeDBFTable *table = GetDBFTable();
    return table && table->SetForName(existingTableName(DBFName())) && table->FieldExists(name);
}

// Has to come before the field calls below, as another element of the same register may have moved
// the shared table since. False means no table, no file or no such row; an error from opening or
// moving the table passes through to the caller.
bool TSHPFileElement::SetDBFRecord() const
{
    TShapeDBFTable *table = GetDBFTable();
    return table && table->SetForNameRecNo(existingTableName(DBFName()), m_recNo);
}

// Takes the field from the table's current row, which is this record's row only after
// SetDBFRecord.
QString TSHPFileElement::GetDBFFieldAsString(const QString &name) const
{
    TShapeDBFTable *table = GetDBFTable();
    return table ? table->GetFieldAsString(name) : QString();
}

void TSHPFileElement::SetDBFFieldAsString(const QString &name, const QString &value)
{
    // The table is read-only: the file never changes.
    if (TShapeDBFTable *table = GetDBFTable())
        table->SetFieldAsString(name, value);
}

QString TSHPFileElement::GetPropertyStringByName(const QString &name) const
{
    // A field that was found wins even when its text is empty, since the test is on the optional
    // and not on the string.
    if (std::optional<QString> field = AttributeFieldBeforeProperty(*this, name))
        return *field;
    return TRegisteredGeometryElement::GetPropertyStringByName(name);
}

void TSHPFileElement::SetPropertyStringByName(const QString &name, const QString &value)
{
    if (classInfo().property(name)) {
        TRegisteredGeometryElement::SetPropertyStringByName(name, value);
        return;
    }
    try {
        (void)SetDBFRecord();
    } catch (const std::exception &) {
    }
}

QString TSHPExportElement::GetPropertyStringByName(const QString &name) const
{
    // The layer element is asked when the record's own answer is empty, so a property that exists
    // but has an empty value falls through to it too.
    const QString own = TSHPFileElement::GetPropertyStringByName(name);
    TElement *source = m_exportProperties.get();
    return own.isEmpty() && source ? source->GetPropertyStringByName(name) : own;
}

// ---------------------------------------------------------- area records

bool TSHPAreaElement::FreeAsPlainChild(TEntity *owner)
{
    // Every level's members: the entity's (children, fields, name, owners,
    // number), the box's corners and number and the reference point, the
    // identity with the attached list's field; the geometry's field holds
    // the ring's coordinates, the record's numbers hold nothing. A class
    // derived from this one may hold more.
    if (!HoldsRing() || typeid(*this) != typeid(TSHPAreaElement) || !PlainUpToOwnerEntity(owner))
        return false;
    const TRectangle *box = TRectEntity::GetRect();
    if (HasOwnRefCoordinate() || box->HasCornerObjects() || !PlainPart(box) || HoldsIdentity())
        return false;
    // The block goes back with the record, without a write into it.
    EndPlainFree({box}, KeptCoords().ownsBlock() ? KeptCoords().xy() : nullptr);
    return true;
}

// The mark of a ring kept without its closing vertex lies in room the
// record leaves free: the records of a layer are as many as its polygons.
static_assert(sizeof(TSHPFileElement) == sizeof(TRegisteredGeometryElement) + 8,
              "the record's numbers take the base's tail room and 8 bytes more");
static_assert(sizeof(TSHPAreaElement) == sizeof(TSHPFileElement), "a polygon record keeps no member of its own");

// A record that already keeps a ring or has children is left as it is, and the ring passed in is
// then not taken over.
void TSHPAreaElement::HoldRing(HeldCoords &&ring, const TDoubleRect &box, bool closingLeftOut)
{
    if (HoldsRing() || !m_elements.empty())
        return;
    // The box is named through TRectEntity because HoldsRing is still false here: the virtual
    // GetRect would go to the answer for a record with children.
    TRectangle *own = TRectEntity::GetRect();
    own->SetMinX(box.MinX);
    own->SetMinY(box.MinY);
    own->SetMaxX(box.MaxX);
    own->SetMaxY(box.MaxY);
    KeepCoords(std::move(ring));
    SetRingClosingLeftOut(closingLeftOut);
}

// Tells what class the geometry will have without making it.
const ClassInfo *TSHPAreaElement::HeldGeometryClass() const
{
    return HoldsRing() ? &TAreaElement::staticClass() : nullptr;
}

// The record's own box counts while it keeps the ring. Once the area is made, MakeHeldChildren has
// dropped that box and the base class answers, and the reference point below follows the same
// rule.
TRectangle *TSHPAreaElement::GetRect() const
{
    return HoldsRing() ? TRectEntity::GetRect() : TSHPFileElement::GetRect();
}

T2DCoordinate *TSHPAreaElement::GetRefCoordinate() const
{
    return HoldsRing() ? TRectEntity::GetRefCoordinate() : TSHPFileElement::GetRefCoordinate();
}

bool TSHPAreaElement::IsOverRegionEx(double minX, double minY, double maxX, double maxY) const
{
    // An area answers by its box.
    return HoldsRing() ? TRectEntity::IsOverRegionEx(minX, minY, maxX, maxY)
                       : TSHPFileElement::IsOverRegionEx(minX, minY, maxX, maxY);
}

bool TSHPAreaElement::IsHitByXY(double x, double y, double tolerance) const
{
    if (!HoldsRing())
        return TSHPFileElement::IsHitByXY(x, y, tolerance);
    // As an area without holes: inside its ring, or within the tolerance of
    // it, nothing beyond the box grown by the tolerance.
    const double t = std::abs(tolerance);
    // The cheap test comes first and spares the walk round the ring. For a box from 0 to 10 and a
    // tolerance of 2, x = 12.5 is turned away, while x = 12 still goes on to the ring. A negative
    // tolerance counts as its absolute value.
    const TRectangle *r = TRectEntity::GetRect();
    if (x < r->MinX() - t || x > r->MaxX() + t || y < r->MinY() - t || y > r->MaxY() + t)
        return false;
    const auto walk = [this](auto &&visit) { WalkHeldRing(visit); };
    return IsPointInRingWalk(walk, x, y) || IsPathNearWalk(walk, x, y, t, true);
}

bool TSHPAreaElement::StoresOwnBox() const
{
    return !HoldsRing() && TSHPFileElement::StoresOwnBox();
}

void TSHPAreaElement::Update()
{
    // While the ring is kept, the box given to HoldRing stands and nothing is worked out anew.
    if (!HoldsRing())
        TSHPFileElement::Update();
}

TElement *TSHPAreaElement::FindElementClass(const ClassInfo &c) const
{
    // The test runs from the area's class upwards: asking for a class the area derives from goes
    // on to the base search, while asking for an unrelated one ends here and leaves the ring as it
    // is.
    if (HoldsRing() && !TAreaElement::staticClass().inheritsFrom(&c))
        return nullptr;
    return TSHPFileElement::FindElementClass(c);
}

// Turns the kept ring into a TAreaElement child. The coordinates move to the area without a copy
// of the whole ring unless it has to grow, then the box, the reference point and the walk mark
// follow, and the area is adopted last, when it is complete. KeepChildrenAsValues goes the other
// way.
void TSHPAreaElement::MakeHeldChildren()
{
    HeldCoords ring = TakeKeptCoords();
    if (RingClosingLeftOut()) {
        // The area's vertices close the ring: the first one again at the
        // end, in the block's room when it has some, else in a block one
        // vertex larger (the old one given back).
        const double first[2] = {ring.xy()[0], ring.xy()[1]};
        // The first vertex was copied beforehand because reserve may replace the block that xy()
        // points into. A square stored in the file as five points is kept as four, and grows back
        // to five here.
        ring.reserve(ring.count() + 1);
        ring.append(first, 1);
        SetRingClosingLeftOut(false);
    }
    auto *area = MakeInSlot<TAreaElement>();
    area->AdoptHeldCoords(std::move(ring));
    // Read through TRectEntity so that it is the record's own box, whatever the virtual GetRect
    // would answer now that the coordinates are taken.
    const TRectangle *own = TRectEntity::GetRect();
    TRectangle *box = area->GetRect();
    box->SetMinX(own->MinX());
    box->SetMinY(own->MinY());
    box->SetMaxX(own->MaxX());
    box->SetMaxY(own->MaxY());
    if (HasOwnRefCoordinate()) {
        const T2DCoordinate *ref = TRectEntity::GetRefCoordinate();
        area->GetRefCoordinate()->setXY(ref->x(), ref->y());
    }
    // Made within a walk that marked the record, it carries the mark as if
    // it had been marked with it.
    if (GetID() <= -2)
        area->SetID(GetID());
    try {
        TElement *made[1] = {area};
        AdoptNewElements(made, 1);
    } catch (...) {
        // The record did not take the area, so nobody else would free it.
        delete area;
        throw;
    }
    // From now on the area keeps the box and the reference point, as for a
    // geometry given by SetGeometry.
    TRectEntity::SetRect(nullptr);
    TRectEntity::SetRefCoordinate(nullptr);
    RememberWoken(this);
}

void TSHPAreaElement::DropHeldChildren()
{
    (void)TakeKeptCoords();
    // The mark describes the block just let go, so it goes with it.
    SetRingClosingLeftOut(false);
}

// Puts a lone area back into the record as bare coordinates, undoing MakeHeldChildren. An area
// that fails one of the checks stays a child, because the record has no place for what it carries
// beyond coordinates, box and reference point. An angle of -0.0 is refused as well: it compares
// equal to 0.0, so its sign is tested apart.
void TSHPAreaElement::KeepChildrenAsValues()
{
    if (HoldsRing() || m_elements.size() != 1 || (m_elements.held() && !m_elements.held()->pending.empty()))
        return;
    TElement *child = m_elements.front();
    // The class has to match exactly, as a derived one may hold more. A second owner or a handle
    // means that something besides this record can still reach the area, which is deleted below.
    if (!child || &child->classInfo() != &TAreaElement::staticClass() || child->GetOwnersCount() != 1 ||
        (child->flags() & FlagHasHandle))
        return;
    auto *area = static_cast<TAreaElement *>(child);
    // Made within the scope that ends, so were vertices made from it: they
    // go back into its block first, where nothing else holds them.
    if (!area->HoldsCoords())
        area->KeepChildrenAsValues();
    // Only an area that is what the record would make again: its vertices
    // kept as values, no holes, no name, identity, direction, index or
    // fixed area of its own.
    if (!area->HoldsCoords() || area->Holes() || area->IsHole() || area->StoreName() || area->Index() != 0 ||
        area->FixedArea() != 0.0 || area->FixedAreaIndex() != 0 || area->Angle() != 0.0 ||
        std::signbit(area->Angle()) || area->GIndex() != 0 || area->TimeStamp() != 0.0 || !area->UUID().isNull() ||
        !area->UID().isNull())
        return;
    // From here on there is no way back: the area gives up its coordinates, so the checks that may
    // refuse have to stand above this line.
    HeldCoords ring;
    area->HandOverHeldCoords(ring);
    // Kept as the import keeps it: without the closing vertex when that is
    // the first one (the block keeps its room).
    const int n = ring.count();
    const double *xy = ring.xy();
    // For five points the last pair is xy[8] and xy[9]. When it equals xy[0] and xy[1] bit for
    // bit, four points are kept; a ring of three points is kept whole.
    const bool closingLeftOut = n > 0 && LeavesOutClosing(n, xy[0], xy[1], xy[2 * n - 2], xy[2 * n - 1]);
    if (closingLeftOut)
        ring.truncate(n - 1);
    // The box and the reference point are copied out now, since the area is gone before HoldRing
    // can take them.
    const TDoubleRect box = area->GetRect()->DoubleRect();
    const bool hasRef = area->HasOwnRefCoordinate();
    const double refX = hasRef ? area->GetRefCoordinate()->x() : 0.0;
    const double refY = hasRef ? area->GetRefCoordinate()->y() : 0.0;
    // The child leaves the list before it is deleted, so the list does not point at freed memory,
    // and before HoldRing, which does nothing while the record has children.
    eraseAt(0);
    m_elements.shrink_to_fit();
    area->TAreaElement::RemoveOwner(this);
    delete area;
    if (hasRef)
        TRectEntity::GetRefCoordinate()->setXY(refX, refY);
    HoldRing(std::move(ring), box, closingLeftOut);
}

// ---------------------------------------------------------------- registers

QString TShapeObjectOwner::GetName() const
{
    return GetPropertyStringByName(QStringLiteral("RecNo"));
}

TShapeObjectRegister::TShapeObjectRegister() = default;

TShapeObjectRegister::~TShapeObjectRegister()
{
    m_dbf.release(*this);
}

TObjectOwner *TShapeObjectRegister::CreateObjectOwner()
{
    return MakeInSlot<TShapeObjectOwner>();
}

// Makes the table on the first call and returns the same one afterwards, so the result is not null
// and callers use it unchecked. No file is opened here; SetForName does that.
TShapeDBFTable *TShapeObjectRegister::Table()
{
    if (!m_dbf) {
        auto *table = new TShapeDBFTable;
        table->SetReadOnly(true);
        m_dbf.hold(*this, table);
    }
    return m_dbf.get();
}

void TShapeObjectRegister::ForgetTable()
{
    // A table that was never asked for has no file to let go of, so none is made for this.
    if (m_dbf)
        m_dbf->Forget();
}

TElement *TShapeObjectRegister::GetDBF()
{
    return Table();
}

// Worked out anew on each call, so a table file that appears or changes its letter case later is
// found. The register's own block name serves here, so no element needs to be registered.
QString TShapeObjectRegister::TablePath() const
{
    const QString block = BlockName();
    const QString suffix = QFileInfo(block).suffix();
    const QString stem = suffix.isEmpty() ? block : block.left(block.size() - suffix.size() - 1);
    return existingTableName(stem + QStringLiteral(".DBF"));
}

bool TShapeObjectRegister::SetForName(const QString &)
{
    return Table()->SetForName(TablePath());
}

// A failed open or move becomes false here, unlike in SetDBFRecord, which lets the error through.
bool TShapeObjectRegister::SetForNameCislo(const QString &, int cislo)
{
    try {
        return Table()->SetForNameRecNo(TablePath(), cislo);
    } catch (const std::exception &) {
        return false;
    }
}

void TShapeBlockRegister::ForgetTables()
{
    // A letter without a shape register is passed over.
    for (const char letter : {'P', 'L', 'B'})
        if (auto *objects = ElementAs<TShapeObjectRegister>(FindObjectRegister(letter)))
            objects->ForgetTable();
}

// Makes the register on first request, as a TShapeObjectRegister so that its elements find an
// attribute table through it.
TObjectRegister *TShapeBlockRegister::GetObjectRegister(char letter)
{
    if (TObjectRegister *found = findObjectRegister(letter))
        return found;
    return addObjectRegister(letter, new TShapeObjectRegister);
}

bool IsShapefileCompanion(const QString &extension)
{
    static const QStringList companions{
        QStringLiteral("SHP"), QStringLiteral("SHX"), QStringLiteral("DBF"), QStringLiteral("DBT"),
        QStringLiteral("CPG"), QStringLiteral("SBN"), QStringLiteral("SBX"), QStringLiteral("QIX"),
        QStringLiteral("FBN"), QStringLiteral("FBX"), QStringLiteral("AIN"), QStringLiteral("AIH"),
        QStringLiteral("ATX"), QStringLiteral("IXS"), QStringLiteral("MXS"), QStringLiteral("MDX")};
    return companions.contains(extension, Qt::CaseInsensitive);
}

QStringList ShapefileCompanions(const QString &shpPath)
{
    const QFileInfo main(shpPath);
    const QDir dir = main.dir();
    QStringList out;
    // Hidden and system files are listed too, so that they are not missed. Names are compared up
    // to the last dot: for "roads.v2.shp", "ROADS.V2.dbf" belongs and "roads.dbf" does not. A
    // directory that does not exist gives an empty list.
    for (const QFileInfo &f : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
        if (f.completeBaseName().compare(main.completeBaseName(), Qt::CaseInsensitive) == 0 &&
            IsShapefileCompanion(f.suffix()))
            out << f.filePath();
    return out;
}

} // namespace pluvo
