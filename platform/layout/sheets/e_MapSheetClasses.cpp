/*
 * Builds and queries the tree of map sheets of a state map series, and gives scripts access to it.
 * Control starts at the system, which places 1:50000 sheets from a list file; finer sheets are
 * then cut out of them by Add methods that first look for an existing sheet and otherwise compute
 * its box, indices and name. Finding a sheet needs that sheet to exist, while naming one needs
 * only the 1:50000 sheet, since the rest is arithmetic on the distance from its north-east corner.
 * That arithmetic and the Add methods must agree on indices and name patterns, or a computed name
 * no longer matches the sheet it stands for.
 */
#include "platform/layout/sheets/e_MapSheetClasses.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/PublishedMethods.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/world/e_World.h"
#include "platform/layout/sheets/e_BaseMapSheets.h"
#include "platform/layout/sheets/e_CadastralSheets.h"
#include "platform/layout/sheets/e_Guide.h"
#include "platform/geometry/coords/e_WCS.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMapSpace, TSpaceTree, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TUserMapSpace, TMapSpace, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS(TZMSpace, TMapSpace, "e_MapSheetClasses")

void TZMSpace::declareProperties(PropertyTable<TZMSpace> &t)
{
    // Both values live in the child calculator and not in a field of this class, so neither is
    // stored as a property here.
    t.add("ZM", &Self::ZM, &Self::SetZM).stored(false);
    t.add("Angle", &Self::Angle, &Self::SetAngle).stored(false);
    t.readOnly("RAngle", &Self::RAngle);
}

TMapsZM *TZMSpace::ZM() { return m_zm.getOrCreate(*this, QStringLiteral("ZM")); }

// Copies values into the calculator this space already has, so the other one is neither adopted
// nor changed.
void TZMSpace::SetZM(TMapsZM *other)
{
    TMapsZM *own = ZM();
    if (!other || other == own)
        return;
    own->SetScale(other->Scale());
    own->SetMap200(other->Map200());
    own->SetMap100(other->Map100());
    own->SetMap50(other->Map50());
    own->SetMap25(other->Map25());
    own->SetMap10(other->Map10());
    own->Color = other->Color;
    own->PenWidth = other->PenWidth;
    own->PenStyle = other->PenStyle;
}

// ZM() makes the child when it is first needed, so even this const read can add an element to the
// space. The const_cast is there for that reason.
double TZMSpace::Scale() const { return const_cast<TZMSpace *>(this)->ZM()->Scale(); }

// Halves round away from zero, so 4999.5 becomes 5000.
void TZMSpace::SetScale(double scale) { ZM()->SetScale(int(std::lround(scale))); }

double TZMSpace::Angle() const { return const_cast<TZMSpace *>(this)->ZM()->Angle(); }
PLUVO_DEFINE_CLASS(TSMO_2, TMapSpace, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_5, TSMO_2, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_10, TSMO_5, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS_NOPROPS(TSMO_25, TSMO_5, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS(TSMO_50, TSMO_10, "e_MapSheetClasses")
PLUVO_DEFINE_CLASS(TSMO, TSMO_50, "e_MapSheetClasses")

void TMapSpace::declareProperties(PropertyTable<TMapSpace> &t)
{
    // The name itself is stored as the element's name.
    t.add("Jmeno", &Self::Jmeno, &Self::SetJmeno).stored(false);
    t.add("Zkratka", &Self::Zkratka, &Self::SetZkratka);
    t.add("Cislo", &Self::Cislo, &Self::SetCislo);
    t.add("Selected", &Self::Selected, &Self::SetSelected);
    // The base setter is empty, so for a class with a fixed scale a write is accepted and has no
    // effect: a 1:10000 sheet still answers 10000.
    t.add("Scale", &Self::Scale, &Self::SetScale);
    t.readOnly("PageWidth", &Self::PageWidth);
    t.readOnly("PageHeight", &Self::PageHeight);
    t.readOnly("FullName", &Self::FullName);
    // The texts and neighbours from here on are worked out again at each read, from the owners and
    // the box, so they follow a changed name or position.
    t.readOnly("ColRowText", &Self::ColRowText);
    t.readOnly("TopMSName", &Self::TopMSName);
    t.readOnly("BottomMSName", &Self::BottomMSName);
    t.readOnly("LeftMSName", &Self::LeftMSName);
    t.readOnly("RightMSName", &Self::RightMSName);
    t.readOnly("TopMSFullName", &Self::TopMSFullName);
    t.readOnly("BottomMSFullName", &Self::BottomMSFullName);
    t.readOnly("LeftMSFullName", &Self::LeftMSFullName);
    t.readOnly("RightMSFullName", &Self::RightMSFullName);
    t.readOnly("TopMapSpace", &Self::TopMapSpace);
    t.readOnly("BottomMapSpace", &Self::BottomMapSpace);
    t.readOnly("LeftMapSpace", &Self::LeftMapSpace);
    t.readOnly("RightMapSpace", &Self::RightMapSpace);
    t.readOnly("SMO", &Self::SMO);
}

void TSMO_2::declareProperties(PropertyTable<TSMO_2> &t)
{
    // The range depends on the class: 0 or 1 within the parent for 1:2000, 0 to 9 within the
    // 1:50000 sheet for 1:5000, even numbers for 1:10000, and 0 or 5 for the 1:25000 quarters.
    t.add("Col", &Self::Col, &Self::SetCol);
    t.add("Row", &Self::Row, &Self::SetRow);
}

void TSMO_50::declareProperties(PropertyTable<TSMO_50> &)
{
    // The copies with details are made by code only: a getter that makes
    // an element would leave one behind each time a grid reads it.
}

void TSMO::declareProperties(PropertyTable<TSMO> &t)
{
    t.readOnly("WCS", &Self::WCS);
    // The write-only properties are commands: assigning one runs the work at once, and there is no
    // value to read back.
    t.writeOnly("SMO50ByScript", &Self::SetSMO50ByScript);
    t.writeOnly("AutoCreate50", &Self::SetAutoCreate50);
    t.writeOnly("Create10DetailByEntity", &Self::SetCreate10DetailByEntity);
    t.writeOnly("Create5DetailByEntity", &Self::SetCreate5DetailByEntity);
    // Sheets, names and full names at a point (X, Y in internal
    // coordinates), called from scripts: `smo.GetSMO_10Name(x, y)`; all
    // five names at once into the script's variables:
    // `smo.GetSMONamesByCoord(x, y, n50, n25, n10, n5, n2)`.
    static constexpr const char *kClass = "TSMO";
    PublishMethod<Self>(kClass, "GetSMONamesByCoord", &Self::GetSMONamesByCoord);
    PublishMethod<Self>(kClass, "GetSMO_50", &Self::GetSMO_50);
    PublishMethod<Self>(kClass, "GetSMO_25", &Self::GetSMO_25);
    PublishMethod<Self>(kClass, "GetSMO_10", &Self::GetSMO_10);
    PublishMethod<Self>(kClass, "GetSMO_5", &Self::GetSMO_5);
    PublishMethod<Self>(kClass, "GetSMO_2", &Self::GetSMO_2);
    PublishMethod<Self>(kClass, "GeTUserMapSpace", &Self::GetUserMapSpace);
    PublishMethod<Self>(kClass, "GetSMO_50Name", &Self::GetSMO_50Name);
    PublishMethod<Self>(kClass, "GetSMO_25Name", &Self::GetSMO_25Name);
    PublishMethod<Self>(kClass, "GetSMO_10Name", &Self::GetSMO_10Name);
    PublishMethod<Self>(kClass, "GetSMO_5Name", &Self::GetSMO_5Name);
    PublishMethod<Self>(kClass, "GetSMO_2Name", &Self::GetSMO_2Name);
    PublishMethod<Self>(kClass, "GetSMO_50FullName", &Self::GetSMO_50FullName);
    PublishMethod<Self>(kClass, "GetSMO_25FullName", &Self::GetSMO_25FullName);
    PublishMethod<Self>(kClass, "GetSMO_10FullName", &Self::GetSMO_10FullName);
    PublishMethod<Self>(kClass, "GetSMO_5FullName", &Self::GetSMO_5FullName);
    PublishMethod<Self>(kClass, "GetSMO_2FullName", &Self::GetSMO_2FullName);
    PublishMethod<Self>(kClass, "Get_SMO_50_ByName", &Self::Get_SMO_50_ByName);
    PublishMethod<Self>(kClass, "Get_SMO_50_ByAbbrev", &Self::Get_SMO_50_ByAbbrev);
    PublishMethod<Self>(kClass, "Get_SMO_25_ByAbbrev", &Self::Get_SMO_25_ByAbbrev);
}

namespace {

// Sheet sizes of the series in metres, coarsest first.
struct SmoSeriesSize {
    double w, h;
};
// Indexed by the value of SmoSeries, so the rows must stay in the order of that enum. Its None is
// -1 and has to be ruled out before indexing.
constexpr SmoSeriesSize kSmoSizes[] = {{25000, 20000}, {12500, 10000}, {5000, 4000}, {2500, 2000}, {1250, 1000}};

QString smoNum(int n)
{
    return QString::number(n);
}

// Turns a 1:5000 column or row into that of the 1:10000 sheet around it: 7 gives 6, and 6 stays 6.
int smoEven(int i)
{
    return i - i % 2;
}

// A distance taken to the nearest whole metre (halves to the even one) and
// divided by a sheet size, within 0 .. 9.
int smoIndex(double distance, int size, int last = 9)
{
    // Rounding comes before the division, so a point just short of a border counts to the next
    // sheet: 2499.6 m becomes 2500 and gives index 1 for a size of 2500, while 2499.4 m gives 0.
    const long long metres = std::llround(std::nearbyint(distance));
    // The clamp keeps border points in the sheet: 25000 m over 2500 would be 10 and becomes 9, and
    // a slightly negative distance becomes 0.
    return int(std::clamp<long long>(metres / size, 0, last));
}

// Where a point lies in its 1:50000 sheet: the 1:5000 column and row, the
// quarter number and the 1:2000 number.
struct SmoPlace {
    // Null when no 1:50000 sheet lies at the point. The numbers are then all 0 and carry no
    // meaning, so callers test this field first.
    TSMO_50 *sheet = nullptr;
    int c = 0, r = 0, q = 0, n = 0;
};

SmoPlace smoPlaceAt(const TSMO *smo, double x, double y)
{
    // Traced for a point 13800 m west of the sheet's east edge and 4200 m south of its north edge:
    // column 13800 / 2500 = 5, row 4200 / 2000 = 2, quarter 1. Within that 1:5000 sheet 1300 m and
    // 200 m remain, giving h = 1 and v = 0, so the 1:2000 number is 1, the north-west one.
    SmoPlace p;
    p.sheet = smo->GetSMO_50(x, y);
    if (!p.sheet)
        return p;
    const TRectangle *rect = p.sheet->GetRect();
    p.c = smoIndex(rect->MaxX() - x, 2500);
    p.r = smoIndex(rect->MaxY() - y, 2000);
    p.q = TSMO_50::QuarterOf(p.c, p.r);
    // What is left after whole 1:5000 sheets is halved. The limit of 1 holds the result to two
    // halves even where rounding or the clamp above leaves a full 2500 m.
    const int h = smoIndex(rect->MaxX() - 2500.0 * p.c - x, 1250, 1);
    const int v = smoIndex(rect->MaxY() - 2000.0 * p.r - y, 1000, 1);
    p.n = h != 0 ? (v == 0 ? 1 : 3) : (v == 0 ? 2 : 4);
    return p;
}

void smoSetBox(TRectEntity *e, double minX, double minY, double maxX, double maxY)
{
    TRectangle *r = e->GetRect();
    r->SetMinX(minX);
    r->SetMinY(minY);
    r->SetMaxX(maxX);
    r->SetMaxY(maxY);
}

// Booleans of the old stream format: the tags of true and false.
constexpr quint8 kSmoTrueTag = 9;
constexpr quint8 kSmoFalseTag = 8;

} // namespace

// ---------------------------------------------------------------- TMapSpace

double TMapSpace::PageWidth() const
{
    // A 1:10000 sheet 5000 m wide gives 5000 / 10000 = 0.5 m of paper. The test for 0 avoids a
    // division by zero in spaces without a scale.
    const double scale = Scale();
    return scale == 0 ? 0 : GetRect()->Width() / scale;
}

double TMapSpace::PageHeight() const
{
    const double scale = Scale();
    return scale == 0 ? 0 : GetRect()->Height() / scale;
}

QString TMapSpace::FullName()
{
    // The name comes from the 1:50000 sheet found through the owners, so a space outside such a
    // sheet has an empty full name.
    auto *sheet = static_cast<TSMO_50 *>(FindClassInOwners(TSMO_50::staticClass()));
    if (!sheet)
        return QString();
    return sheet->GetName() + QStringLiteral("  ") + ColRowText();
}

QString TMapSpace::ColRowText()
{
    return QString();
}

TSMO *TMapSpace::SMO()
{
    return static_cast<TSMO *>(FindClassInOwners(TSMO::staticClass()));
}

TMapSpace *TMapSpace::plainCopy() const
{
    // Creating through the class info keeps the run-time class, which is what lets the overrides
    // cast the result back to their own type. Column and row are not set here; the overrides that
    // need them do it themselves.
    auto *copy = static_cast<TMapSpace *>(classInfo().create());
    copy->Assign(this);
    copy->SetName(GetName());
    copy->m_abbrev = m_abbrev;
    copy->m_number = m_number;
    return copy;
}

TMapSpace *TMapSpace::SelfCopyWithDetail()
{
    TMapSpace *copy = plainCopy();
    // MakeDetail is virtual, so the class of the copy decides which finer sheets are made.
    copy->MakeDetail();
    return copy;
}

TMapSpace *TMapSpace::neighbour(int dx, int dy)
{
    // Moves from the centre by whole sheet sizes, which lands in the middle of the neighbour, far
    // from any border where rounding could pick the wrong sheet. For 1:10000 a dx of 1 means 5000
    // m east.
    const SmoSeries series = Series();
    TSMO *smo = SMO();
    if (series == SmoSeries::None || !smo)
        return nullptr;
    const SmoSeriesSize size = kSmoSizes[int(series)];
    return smo->GetSheetBySeries(series, CenterX() + dx * size.w, CenterY() + dy * size.h);
}

QString TMapSpace::neighbourName(int dx, int dy, bool full)
{
    const SmoSeries series = Series();
    TSMO *smo = SMO();
    if (series == SmoSeries::None || !smo)
        return QString();
    // Same step as in neighbour(), but the name is computed from the 1:50000 sheet at the target
    // point, so it is available even where the neighbour was never made.
    const SmoSeriesSize size = kSmoSizes[int(series)];
    return smo->GetNameBySeries(series, CenterX() + dx * size.w, CenterY() + dy * size.h, full);
}

void TMapSpace::Load(TValueReader &reader, TEntity *index)
{
    // The reads must keep the order of the writes in Save, because the fields follow each other
    // with nothing to identify them.
    TSpaceTree::Load(reader, index);
    m_number = reader.ReadInteger();
    SetZkratka(reader.ReadString());
    const quint8 tag = reader.ReadTag();
    // The boolean is carried by the tag itself, so any tag other than these two means the stream
    // is not at the expected place, and loading stops.
    if (tag != kSmoTrueTag && tag != kSmoFalseTag)
        throw EInvalidValue(kInvalidValueText);
    m_selected = tag == kSmoTrueTag;
    // The value has to be read even for classes whose SetScale does nothing, or the next field
    // would start in the wrong place.
    SetScale(reader.ReadFloat());
}

void TMapSpace::Save(TValueWriter &writer)
{
    TSpaceTree::Save(writer);
    writer.WriteInteger(m_number);
    writer.WriteString(m_abbrev);
    writer.WriteTag(m_selected ? kSmoTrueTag : kSmoFalseTag);
    writer.WriteFloat(Scale());
}

// ------------------------------------------------------------------- TSMO_2

QString TSMO_2::ColRowText()
{
    auto *owner = static_cast<TSMO_5 *>(FindClassInOwners(TSMO_5::staticClass()));
    if (!owner)
        return QString();
    // For number 2 inside the 1:5000 sheet 7-3 this reads "7-3 / 2".
    return owner->ColRowText() + QStringLiteral(" / ") + smoNum(Number());
}

TMapSpace *TSMO_2::SelfCopyWithDetail()
{
    // A 1:2000 copy keeps Col and Row at 0.
    return TMapSpace::SelfCopyWithDetail();
}

void TSMO_2::loadColRow(TValueReader &reader)
{
    char block[8];
    reader.ReadRaw(block, sizeof block);
    // Converted from fixed little-endian order, column first, so the record reads the same on a
    // machine of either byte order.
    m_col = qFromLittleEndian<qint32>(block);
    m_row = qFromLittleEndian<qint32>(block + 4);
}

void TSMO_2::saveColRow(TValueWriter &writer) const
{
    char block[8];
    qToLittleEndian<qint32>(m_col, block);
    qToLittleEndian<qint32>(m_row, block + 4);
    writer.WriteRaw(block, sizeof block);
}

void TSMO_2::Load(TValueReader &reader, TEntity *index)
{
    TMapSpace::Load(reader, index);
    loadColRow(reader);
}

void TSMO_2::Save(TValueWriter &writer)
{
    TMapSpace::Save(writer);
    saveColRow(writer);
}

// ------------------------------------------------------------------- TSMO_5

QString TSMO_5::ColRowText()
{
    return smoNum(Col()) + QLatin1Char('-') + smoNum(Row());
}

TMapSpace *TSMO_5::SelfCopyWithDetail()
{
    auto *copy = static_cast<TSMO_5 *>(plainCopy());
    // Column and row must be set before MakeDetail: a 1:10000 copy also comes through here, and
    // its MakeDetail counts the 1:5000 sheets from them.
    copy->SetCol(Col());
    copy->SetRow(Row());
    copy->MakeDetail();
    // Blanked only after MakeDetail, since the 1:2000 sheets take the name of their parent as the
    // start of their own.
    copy->SetName(QStringLiteral(" "));
    return copy;
}

void TSMO_5::MakeDetail()
{
    // Asking again for a sheet that exists returns it, so a repeated call makes no duplicates.
    for (int col = 0; col < 2; ++col)
        for (int row = 0; row < 2; ++row)
            Add_SMO_2_ByCR(col, row);
}

TSMO_2 *TSMO_5::Get_SMO_2_ByCR(int col, int row)
{
    TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    for (TElement *c : m->Children()) {
        auto *column = static_cast<TSpaces *>(c);
        // Only the first sheet of a matrix column is tested for Col; the others in it are taken to
        // share that column. An empty column is passed over.
        auto *first = column->GetCount() > 0 ? ElementAs<TSMO_2>(column->Get(0)) : nullptr;
        if (!first || first->Col() != col)
            continue;
        for (TElement *s : column->Children())
            if (auto *sheet = ElementAs<TSMO_2>(s); sheet && sheet->Row() == row)
                return sheet;
    }
    return nullptr;
}

TSMO_2 *TSMO_5::Add_SMO_2_ByCR(int col, int row)
{
    if (TSMO_2 *found = Get_SMO_2_ByCR(col, row))
        return found;
    TSMO_2 *sheet = Create_SMO_2();
    // Column 0 touches the east edge and column 1 lies 1250 m further west. Rows go the same way
    // from the north edge, in steps of 1000 m.
    const double maxX = col == 0 ? MaxX() : MaxX() - 1250;
    const double maxY = row == 0 ? MaxY() : MaxY() - 1000;
    smoSetBox(sheet, maxX - 1250, maxY - 1000, maxX, maxY);
    sheet->SetCol(col);
    sheet->SetRow(row);
    // 1 north-west, 2 north-east, 3 south-west, 4 south-east.
    sheet->SetNumber(row == 0 ? (col == 0 ? 2 : 1) : (col == 0 ? 4 : 3));
    sheet->SetName(GetName() + QStringLiteral(" / ") + smoNum(sheet->Number()));
    sheet->SetZkratka(Zkratka());
    AddSpace(sheet);
    return sheet;
}

void TSMO_5::Load(TValueReader &reader, TEntity *index)
{
    TSMO_2::Load(reader, index);
    // The second pair overwrites the first. It must be consumed all the same, and the 1:10000,
    // 1:25000 and 1:50000 classes inherit this longer record.
    loadColRow(reader);
}

void TSMO_5::Save(TValueWriter &writer)
{
    TSMO_2::Save(writer);
    saveColRow(writer);
}

// ------------------------------------------------------------------ TSMO_10

void TSMO_10::MakeDetail()
{
    // Indices count within the whole 1:50000 sheet, not within this one: sheet 4-2 gets 4-2, 4-3,
    // 5-2 and 5-3.
    for (int col = Col(); col <= Col() + 1; ++col)
        for (int row = Row(); row <= Row() + 1; ++row)
            Add_SMO_5_ByCR(col, row);
}

TSMO_5 *TSMO_10::Get_SMO_5_ByCR(int col, int row)
{
    TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    // Here column and row are compared on each sheet, so the result does not depend on how the
    // matrix groups its columns.
    for (TElement *c : m->Children())
        for (TElement *s : static_cast<TSpaces *>(c)->Children())
            if (auto *sheet = ElementAs<TSMO_5>(s); sheet && sheet->Col() == col && sheet->Row() == row)
                return sheet;
    return nullptr;
}

TSMO_5 *TSMO_10::Add_SMO_5_ByCR(int col, int row)
{
    if (TSMO_5 *found = Get_SMO_5_ByCR(col, row))
        return found;
    TSMO_5 *sheet = Create_SMO_5();
    // Only the parity picks the half, so col and row must belong to this sheet. In sheet 6-2,
    // column 7 is odd and ends 2500 m west of MaxX, while row 2 is even and starts at the north
    // edge.
    const double maxX = col % 2 != 0 ? MaxX() - 2500 : MaxX();
    const double maxY = row % 2 != 0 ? MaxY() - 2000 : MaxY();
    smoSetBox(sheet, maxX - 2500, maxY - 2000, maxX, maxY);
    sheet->SetCol(col);
    sheet->SetRow(row);
    // Built from the abbreviation and not from the name, for instance "ABCD 7-3"; GetNameBySeries
    // composes the same text.
    sheet->SetName(Zkratka() + QLatin1Char(' ') + smoNum(col) + QLatin1Char('-') + smoNum(row));
    sheet->SetZkratka(Zkratka());
    AddSpace(sheet);
    return sheet;
}

// ------------------------------------------------------------------ TSMO_25

QString TSMO_25::ColRowText()
{
    return QStringLiteral("25-") + smoNum(Number());
}

TMapSpace *TSMO_25::SelfCopyWithDetail()
{
    auto *copy = static_cast<TSMO_25 *>(plainCopy());
    copy->SetCol(Col());
    copy->SetRow(Row());
    // The copy has to hang under the system before Make5Detail, which finds the system through the
    // owners and would otherwise return without listing anything.
    if (TSMO *smo = SMO())
        smo->AddElement(copy);
    copy->Make5Detail();
    copy->SetName(QStringLiteral(" "));
    return copy;
}

void TSMO_25::Make5Detail()
{
    TSMO *smo = SMO();
    if (!smo)
        return;
    // A point 10 m inside the south-west corner avoids the border shared with neighbouring sheets.
    // Searching by point also works for a copy that hangs directly under the system and not in its
    // 1:50000 sheet.
    TSMO_50 *sheet = smo->GetSMO_50(MinX() + 10, MinY() + 10);
    if (!sheet)
        return;
    // Col and Row hold the quarter's north-east 1:5000 index, so quarter 1 with 5 and 0 covers
    // columns 5 to 9 and rows 0 to 4. Missing sheets are not made, and the IndexOf test keeps a
    // sheet from being listed twice.
    for (int col = Col(); col <= Col() + 4; ++col)
        for (int row = Row(); row <= Row() + 4; ++row)
            if (TSMO_5 *five = sheet->Get_SMO_5_ByCR(col, row); five && IndexOf(five) < 0)
                AddElement(five);
}

// ------------------------------------------------------------------ TSMO_50

int TSMO_50::QuarterOf(int col, int row)
{
    // Columns count westwards, so those above 4 are the western half: 7-3 is quarter 1 in the
    // north-west, 2-3 is 2 in the north-east, 7-8 is 3 and 2-8 is 4. Five columns of 2500 m make
    // the 12500 m of a quarter.
    if (col > 4 && row < 5)
        return 1;
    if (col < 5 && row < 5)
        return 2;
    return col > 4 ? 3 : 4;
}

TMapSpace *TSMO_50::SelfCopyWithDetail()
{
    TMapSpace *copy = plainCopy();
    copy->MakeDetail();
    copy->SetName(QStringLiteral(" "));
    return copy;
}

TMapSpace *TSMO_50::SelfCopyWithDetail10()
{
    // Makes the 1:10000 sheets alone, where SelfCopyWithDetail also makes the quarters.
    auto *copy = static_cast<TSMO_50 *>(plainCopy());
    copy->Make10Detail();
    copy->SetName(QStringLiteral(" "));
    return copy;
}

TMapSpace *TSMO_50::SelfCopyWithDetail25()
{
    auto *copy = static_cast<TSMO_50 *>(plainCopy());
    copy->Make25Detail();
    copy->SetName(QStringLiteral(" "));
    return copy;
}

void TSMO_50::MakeDetail()
{
    Make10Detail();
    Make25Detail();
}

TSMO_10 *TSMO_50::Get_SMO_10_ByCR(int col, int row)
{
    // Any of the four 1:5000 positions inside a 1:10000 sheet finds it, since the sheet itself
    // carries the even pair.
    const int c = smoEven(col);
    const int r = smoEven(row);
    TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    for (TElement *column : m->Children())
        for (TElement *s : static_cast<TSpaces *>(column)->Children())
            if (auto *sheet = ElementAs<TSMO_10>(s); sheet && sheet->Col() == c && sheet->Row() == r)
                return sheet;
    return nullptr;
}

TSMO_10 *TSMO_50::Add_SMO_10_ByCR(int col, int row)
{
    // Evened before the lookup and before the box is computed, so a new sheet always carries the
    // pair that Get_SMO_10_ByCR compares with.
    col = smoEven(col);
    row = smoEven(row);
    if (TSMO_10 *found = Get_SMO_10_ByCR(col, row))
        return found;
    TSMO_10 *sheet = Create_SMO_10();
    // For position 7-3 the indices are now 6 and 2: the box ends 5000 * 3 = 15000 m west of MaxX
    // and 4000 * 1 = 4000 m south of MaxY.
    const double maxX = MaxX() - 5000.0 * (col / 2);
    const double maxY = MaxY() - 4000.0 * (row / 2);
    smoSetBox(sheet, maxX - 5000, maxY - 4000, maxX, maxY);
    sheet->SetCol(col);
    sheet->SetRow(row);
    sheet->SetName(Zkratka() + QLatin1Char(' ') + smoNum(col) + QLatin1Char('-') + smoNum(row));
    sheet->SetZkratka(Zkratka());
    Add_SMO_10(sheet);
    return sheet;
}

TSMO_5 *TSMO_50::Get_SMO_5_ByCR(int col, int row)
{
    // The unevened column and row are passed on, because the 1:10000 sheet needs them to tell its
    // four parts apart.
    TSMO_10 *ten = Get_SMO_10_ByCR(col, row);
    return ten ? ten->Get_SMO_5_ByCR(col, row) : nullptr;
}

TSMO_5 *TSMO_50::Add_SMO_5_ByCR(int col, int row)
{
    // Makes the 1:10000 sheet on the way when it is missing, so the 1:5000 sheet always has its
    // parent.
    return Add_SMO_10_ByCR(col, row)->Add_SMO_5_ByCR(col, row);
}

TSMO_25 *TSMO_50::Get_SMO_25_ByNo(int number)
{
    // The quarters are direct children and not part of the matrix, so the search runs over the
    // sheet's own children.
    for (TElement *e : Children())
        if (auto *sheet = ElementAs<TSMO_25>(e); sheet && sheet->Number() == number)
            return sheet;
    return nullptr;
}

TSMO_25 *TSMO_50::Get_SMO_25_ByCR(int col, int row)
{
    return Get_SMO_25_ByNo(QuarterOf(col, row));
}

TSMO_25 *TSMO_50::Add_SMO_25_ByCR(int col, int row)
{
    return Add_SMO_25_ByNo(QuarterOf(col, row));
}

TSMO_25 *TSMO_50::Add_SMO_25_ByNo(int number)
{
    if (TSMO_25 *found = Get_SMO_25_ByNo(number))
        return found;
    TSMO_25 *sheet = Create_SMO_25();
    const double minX = MinX(), minY = MinY(), maxX = MaxX(), maxY = MaxY();
    // Expects 1 to 4; no other number gets a box. Col and Row receive the quarter's north-east
    // 1:5000 index, from which Make5Detail counts.
    switch (number) {
    case 1:
        smoSetBox(sheet, minX, minY + 10000, minX + 12500, maxY);
        sheet->SetCol(5);
        sheet->SetRow(0);
        break;
    case 2:
        smoSetBox(sheet, minX + 12500, minY + 10000, maxX, maxY);
        sheet->SetCol(0);
        sheet->SetRow(0);
        break;
    case 3:
        smoSetBox(sheet, minX, minY, minX + 12500, minY + 10000);
        sheet->SetCol(5);
        sheet->SetRow(5);
        break;
    case 4:
        smoSetBox(sheet, minX + 12500, minY, maxX, minY + 10000);
        sheet->SetCol(0);
        sheet->SetRow(5);
        break;
    default:
        break;
    }
    sheet->SetNumber(number);
    // No blank stands before "25-", unlike in the names of the finer sheets: "ABCD25-1".
    sheet->SetName(Zkratka() + QStringLiteral("25-") + smoNum(number));
    sheet->SetZkratka(Zkratka());
    Add_SMO_25(sheet);
    return sheet;
}

void TSMO_50::Add_SMO_10(TSMO_10 *sheet)
{
    AddSpace(sheet);
}

void TSMO_50::Add_SMO_25(TSMO_25 *sheet)
{
    // Quarters go in front of whatever the sheet already holds. Made one after another from 1 to
    // 4, they therefore end up in the order 4, 3, 2, 1.
    if (GetCount() == 0)
        AddElement(sheet);
    else
        InsertElement(0, sheet);
}

void TSMO_50::Make10Detail()
{
    // Walks all 100 positions of 1:5000, but they are evened in the call, so 25 sheets result; the
    // other 75 calls find one already there.
    for (int col = 0; col < 10; ++col)
        for (int row = 0; row < 10; ++row)
            Add_SMO_10_ByCR(col, row);
}

void TSMO_50::Make25Detail()
{
    for (int number = 1; number <= 4; ++number)
        Add_SMO_25_ByNo(number);
}

// --------------------------------------------------------------------- TSMO

TSMO::TSMO()
{
    // In a world of another class m_wcs stays empty, and Add_SMO_50_ByName then places sheets by
    // negating the national coordinates.
    if (auto *world = dynamic_cast<TWCSWorld *>(World()))
        m_wcs = world->GetIDWCS(1);
}

TSMO_50 *TSMO::Add_SMO_50_ByName(int col, int row, const QString &abbrev, const QString &name)
{
    // No search for an existing sheet is made here, unlike in the finer Add methods, so reading
    // the same list twice adds its sheets twice.
    TSMO_50 *sheet = Create_SMO_50();
    // National Y and X of the two corners, then internal coordinates.
    double x1 = -25000.0 * col, y1 = -20000.0 * row;
    // Without a coordinate system, column 30 and row 52 span X from -775000 to -750000 and Y from
    // -1060000 to -1040000.
    double x2 = -25000.0 * (col + 1), y2 = -20000.0 * (row + 1);
    if (TWCS *wcs = m_wcs) {
        double z = 0;
        wcs->GiveICS(25000.0 * col, 20000.0 * row, 0, x1, y1, z);
        wcs->GiveICS(25000.0 * (col + 1), 20000.0 * (row + 1), 0, x2, y2, z);
    }
    // Sorting the corners keeps minimum below maximum: negated coordinates fall as column and row
    // grow, and converted ones may come in either order.
    smoSetBox(sheet, std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2));
    sheet->SetName(name);
    sheet->SetZkratka(abbrev);
    Add_SMO_50(sheet);
    return sheet;
}

void TSMO::Add_SMO_50(TSMO_50 *sheet)
{
    AddSpace(sheet);
}

TSMO_5 *TSMO::Add_SMO_5_ByAbbrev(int col, int row, const QString &abbrev)
{
    // An unknown abbreviation gives null. For a known one the 1:5000 sheet and its 1:10000 parent
    // are made if they are missing.
    TSMO_50 *sheet = Get_SMO_50_ByAbbrev(abbrev);
    return sheet ? sheet->Add_SMO_5_ByCR(col, row) : nullptr;
}

bool TSMO::Create_SMO_50_ByScript(const QString &path, QString *error)
{
    const QString fileName = QFileInfo(path).fileName();
    // The message is optional, but the result is false in any case, so a caller can pass no string
    // and still see the failure.
    auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    DecodedText decoded;
    if (!ReadTextFile(path, decoded))
        return fail(QStringLiteral("Seznam listů mapy %1 nelze přečíst.").arg(path));
    const QStringList lines = SplitTextLines(decoded.text);
    // The first sheet line fixes where the fields stand for the whole file:
    // column (2 characters), row (2), abbreviation (4) and name (30), each
    // after blanks and tabs.
    qsizetype fieldAt[4] = {-1, -1, -1, -1};
    static constexpr qsizetype kWidths[4] = {2, 2, 4, 30};
    // Starts at 1, so the first line of the file is never read as a sheet.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString &line = lines[i];
        if (line.trimmed().isEmpty())
            continue;
        if (fieldAt[0] < 0) {
            qsizetype p = 0;
            // A first sheet line "30 52 ABCD Name" puts the fields at 0, 3, 6 and 11. Later lines
            // are cut at these same positions, whatever their own blanks are, so the columns of
            // the file must line up.
            for (int f = 0; f < 4; ++f) {
                while (p < line.size() && (line[p] == QLatin1Char(' ') || line[p] == QLatin1Char('\t')))
                    ++p;
                fieldAt[f] = p;
                p += kWidths[f];
            }
        }
        bool colOk = false, rowOk = false;
        const int col = line.mid(fieldAt[0], kWidths[0]).trimmed().toInt(&colOk);
        const int row = line.mid(fieldAt[1], kWidths[1]).trimmed().toInt(&rowOk);
        // A line too short to reach the row field gives an empty text, which is no number, and so
        // ends here as well. The reported line number counts from 1.
        if (!colOk || !rowOk)
            return fail(QStringLiteral("Seznam listů mapy %1: řádek %2 nemá číslo sloupce a řádku listu: \"%3\".")
                            .arg(fileName)
                            .arg(i + 1)
                            .arg(line.trimmed()));
        // Abbreviation and name go on untrimmed: blanks inside their widths stay part of them and
        // count in the exact comparison of Get_SMO_50_ByAbbrev.
        Add_SMO_50_ByName(col, row, line.mid(fieldAt[2], kWidths[2]), line.mid(fieldAt[3], kWidths[3]));
    }
    return true;
}

void TSMO::SetSMO50ByScript(const QString &path)
{
    QString error;
    if (!Create_SMO_50_ByScript(path, &error))
        port::showError(error);
}

void TSMO::SetAutoCreate50(bool on)
{
    // Only true does anything; false does not remove sheets.
    if (on)
        SetSMO50ByScript(ExpandProgramPath(QStringLiteral("MAPLSMO.TXT")));
}

void TSMO::createDetailByEntity(TElement *entity, bool fiveToo)
{
    // Makes the full 1:10000 grid of each 1:50000 sheet the area touches, then frees the parts
    // that lie outside. Parts outside that existed before the call go too, while 1:50000 sheets
    // the area does not touch keep their detail.
    auto *area = ElementAs<TRectEntity>(entity);
    TSpaceMatrix *m = ExistingMatrix();
    if (!area || !m)
        return;
    const TRectangle *box = area->GetRect();
    const auto touches = [box](TRectEntity *e) { return e->GetRect()->IsOverlap(box); };
    const auto freeSheet = [](TElement *sheet) {
        if (auto *column = ElementAs<TSpaces>(sheet->GetOwnerEntity(0))) {
            column->FreeElement(sheet);
            // A column left without sheets is removed from its matrix as well, so later walks do
            // not meet empty columns.
            if (column->NoSpaces())
                if (auto *matrix = ElementAs<TSpaceMatrix>(column->GetOwnerEntity(0)))
                    matrix->FreeElement(column);
        }
    };
    // The loops run over copies of the child lists, so they do not depend on those lists staying
    // unchanged during the work.
    const std::vector<TElement *> columns = m->Children();
    for (TElement *c : columns) {
        auto *column = static_cast<TSpaces *>(c);
        if (!touches(column))
            continue;
        const std::vector<TElement *> sheets = column->Children();
        for (TElement *s : sheets) {
            auto *sheet = ElementAs<TSMO_50>(s);
            if (!sheet || !touches(sheet))
                continue;
            sheet->Make10Detail();
            for (int col = 9; col >= 0; --col)
                for (int row = 9; row >= 0; --row) {
                    // The index is evened in the call, so each 1:10000 sheet comes up four times.
                    // Once it has been freed, the remaining visits find null and move on.
                    TSMO_10 *ten = sheet->Get_SMO_10_ByCR(col, row);
                    if (!ten)
                        continue;
                    if (!touches(ten)) {
                        freeSheet(ten);
                        continue;
                    }
                    if (!fiveToo)
                        continue;
                    // Runs again on the later visits of the same sheet and makes the freed 1:5000
                    // sheets anew; the loop below frees them again, so the end state is the same.
                    ten->MakeDetail();
                    for (int c5 = ten->Col() + 1; c5 >= ten->Col(); --c5)
                        for (int r5 = ten->Row() + 1; r5 >= ten->Row(); --r5)
                            if (TSMO_5 *five = ten->Get_SMO_5_ByCR(c5, r5); five && !touches(five))
                                freeSheet(five);
                }
        }
    }
}

TSMO_50 *TSMO::GetSMO_50(double x, double y) const
{
    return ElementAs<TSMO_50>(FindSpaceByCoord(x, y));
}

TSMO_25 *TSMO::GetSMO_25(double x, double y) const
{
    const SmoPlace p = smoPlaceAt(this, x, y);
    // The quarter number follows from the position alone, but the sheet is returned only if that
    // quarter has been made.
    return p.sheet ? p.sheet->Get_SMO_25_ByNo(p.q) : nullptr;
}

TSMO_10 *TSMO::GetSMO_10(double x, double y)
{
    // Level 2 counts down the nested matrices: the system holds the 1:50000 sheets, those hold the
    // 1:10000 ones, and these hold the 1:5000 sheets that GetSMO_5 asks for with 3.
    return ElementAs<TSMO_10>(FindLevelSpace(x, y, 2));
}

TSMO_5 *TSMO::GetSMO_5(double x, double y)
{
    return ElementAs<TSMO_5>(FindLevelSpace(x, y, 3));
}

TUserMapSpace *TSMO::GetUserMapSpace(double x, double y)
{
    return static_cast<TUserMapSpace *>(FindSpaceOfClassAt(TUserMapSpace::staticClass(), x, y));
}

TMapSpace *TSMO::GetSheetBySeries(SmoSeries series, double x, double y)
{
    switch (series) {
    case SmoSeries::S50:
        return GetSMO_50(x, y);
    case SmoSeries::S25:
        return GetSMO_25(x, y);
    case SmoSeries::S10:
        return GetSMO_10(x, y);
    case SmoSeries::S5:
        return GetSMO_5(x, y);
    case SmoSeries::S2:
        return GetSMO_2(x, y);
    case SmoSeries::None:
        break;
    }
    return nullptr;
}

QString TSMO::GetNameBySeries(SmoSeries series, double x, double y, bool full) const
{
    const SmoPlace p = smoPlaceAt(this, x, y);
    // Outside the sheets only the full 1:50000 name has a text; each other request gives an empty
    // string.
    if (!p.sheet)
        return full && series == SmoSeries::S50 ? QStringLiteral("Není") : QString();
    // The 1:50000 part: the name, or the full name with its two blanks.
    const QString head = full ? p.sheet->FullName() : p.sheet->GetName();
    const QString abbrev = p.sheet->Zkratka();
    const QString lead = full ? head + QStringLiteral("  ") : abbrev + QLatin1Char(' ');
    // With abbreviation "ABCD" and a point at column 5, row 2, quarter 1 and number 1, the short
    // names are "ABCD25-1", "ABCD 4-2", "ABCD 5-2" and "ABCD 5-2 / 1", as the Add methods would
    // name those sheets.
    switch (series) {
    case SmoSeries::S50:
        return head;
    case SmoSeries::S25:
        return (full ? head : abbrev) + QStringLiteral("25-") + smoNum(p.q);
    case SmoSeries::S10:
        return lead + smoNum(smoEven(p.c)) + QLatin1Char('-') + smoNum(smoEven(p.r));
    case SmoSeries::S5:
        return lead + smoNum(p.c) + QLatin1Char('-') + smoNum(p.r);
    case SmoSeries::S2:
        return lead + smoNum(p.c) + QLatin1Char('-') + smoNum(p.r) + QStringLiteral(" / ") + smoNum(p.n);
    case SmoSeries::None:
        break;
    }
    return QString();
}

QString TSMO::GetSMO_50Name(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S50, x, y, false);
}

QString TSMO::GetSMO_25Name(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S25, x, y, false);
}

QString TSMO::GetSMO_10Name(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S10, x, y, false);
}

QString TSMO::GetSMO_5Name(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S5, x, y, false);
}

QString TSMO::GetSMO_2Name(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S2, x, y, false);
}

QString TSMO::GetSMO_50FullName(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S50, x, y, true);
}

QString TSMO::GetSMO_25FullName(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S25, x, y, true);
}

QString TSMO::GetSMO_10FullName(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S10, x, y, true);
}

QString TSMO::GetSMO_5FullName(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S5, x, y, true);
}

QString TSMO::GetSMO_2FullName(double x, double y) const
{
    return GetNameBySeries(SmoSeries::S2, x, y, true);
}

void TSMO::GetSMONamesByCoord(double x, double y, QString &name50, QString &name25, QString &name10,
                              QString &name5, QString &name2) const
{
    const QString blank = QStringLiteral(" ");
    // Set before the lookup so that the early return leaves defined texts; name25 then keeps what
    // the caller passed in.
    name50 = name10 = name5 = name2 = blank;
    const SmoPlace p = smoPlaceAt(this, x, y);
    if (!p.sheet)
        return;
    const QString lead = p.sheet->Zkratka() + QLatin1Char(' ');
    name50 = p.sheet->GetName();
    name25 = smoNum(p.q);
    name5 = lead + smoNum(p.c) + QLatin1Char('-') + smoNum(p.r);
    name10 = lead + smoNum(smoEven(p.c)) + QLatin1Char('-') + smoNum(smoEven(p.r));
    // Only the ending is given, to be put after name5: "ABCD 5-2" and " / 1" make the whole 1:2000
    // name.
    name2 = QStringLiteral(" / ") + smoNum(p.n);
}

template <typename F> TSMO_50 *TSMO::findSheet(F match) const
{
    const TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    // The first match in matrix order wins, so of two sheets with the same name or abbreviation
    // the later one is not reached.
    for (TElement *column : m->Children())
        for (TElement *s : static_cast<TSpaces *>(column)->Children())
            if (auto *sheet = ElementAs<TSMO_50>(s); sheet && match(sheet))
                return sheet;
    return nullptr;
}

TSMO_50 *TSMO::Get_SMO_50_ByName(const QString &name) const
{
    // The whole name must match, apart from case; blanks kept from the list file count.
    return findSheet([&name](TSMO_50 *s) { return s->GetName().compare(name, Qt::CaseInsensitive) == 0; });
}

TSMO_50 *TSMO::Get_SMO_50_ByAbbrev(const QString &abbrev) const
{
    // Case matters here. Stored abbreviations are cut to 4 characters, so a longer search text
    // never matches.
    return findSheet([&abbrev](TSMO_50 *s) { return s->Zkratka() == abbrev; });
}

void RegisterLayoutSheetClasses()
{
    RegisterSpaceTreeClasses();
    RegisterCadastralSheetClasses();
    RegisterBaseMapSheetClasses();
    // Each class is listed after its base, and TSpaceTree, the base of TMapSpace, belongs to the
    // space tree classes registered first. A new sheet class should keep that order.
    RegisterElementClasses<TMapSpace, TUserMapSpace, TZMSpace, TSMO_2, TSMO_5, TSMO_10, TSMO_25, TSMO_50, TSMO>();
    RegisterGuideClasses();
}

} // namespace pluvo
