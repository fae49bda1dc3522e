/*
 * Models one cadastral sheet and the grid that holds many. The grid is a tree of quadrant groups,
 * column groups and sheets; SetNextMap files sheets into it, SortGrid orders it and
 * UpdateAllSheets refreshes its rectangles. Sorting must come before a search by numbers, which
 * goes by position, and updating before a search by internal point, which skips groups by their
 * rectangles. The searches keep the last sheet found in m_actual and try it first. Sheets carry
 * two geometries: four stored corners in internal coordinates, and a square in the cadastral
 * system computed from their numbers.
 */
#include "platform/layout/sheets/e_CadastralSheets.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/t_SortElements.h"

#include <cmath>

namespace pluvo {

namespace {

// The point at fraction t along the segment from a to b.
TDoubleCoord cadLerp(const TDoubleCoord &a, const TDoubleCoord &b, double t)
{
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// Whether the point is beyond (to the right of, seen from a to b) the line
// through a and b; a point on the line is not.
bool cadBeyond(const TDoubleCoord &a, const TDoubleCoord &b, double x, double y)
{
    // With a at (0, 1) and b at (0, 0) the sum comes down to x, so x = 2 is beyond and x = -2 is
    // not. SectionByXY relies on this sign by drawing its lines from north to south and from east
    // to west.
    return (a.Y - b.Y) * x + (b.X - a.X) * y + (a.X * b.Y - a.Y * b.X) > 0;
}

// The words of a sheet name: split at "-", trimmed of blanks.
QStringList cadWords(const QString &text)
{
    // Empty parts are kept, so the list has at least one word even for an empty name, and callers
    // may read words[0] without a check.
    QStringList words = text.split(QLatin1Char('-'));
    for (QString &w : words)
        w = w.trimmed();
    return words;
}

} // namespace

PLUVO_DEFINE_CLASS(TMap_SK, TRectEntity, "e_CadastralSheets")

void TMap_SK::declareProperties(PropertyTable<TMap_SK> &t)
{
    t.add("Quadrant", &Self::Quadrant, &Self::SetQuadrant);
    t.readOnly("Quadrant_Text", &Self::Quadrant_Text);
    t.add("Column", &Self::Column, &Self::SetColumn);
    t.readOnly("Column_Text", &Self::Column_Text);
    t.add("Row", &Self::Row, &Self::SetRow);
    t.add("Section", &Self::Section, &Self::SetSection);
    t.field("X1", &Self::X1);
    t.field("Y1", &Self::Y1);
    t.field("X2", &Self::X2);
    t.field("Y2", &Self::Y2);
    t.field("X3", &Self::X3);
    t.field("Y3", &Self::Y3);
    t.field("X4", &Self::X4);
    t.field("Y4", &Self::Y4);
    t.add("Klad_Code", &Self::Klad_Code, &Self::SetKlad_Code);
    t.readOnly("MinX_SK", &Self::MinX_SK);
    t.readOnly("MaxX_SK", &Self::MaxX_SK);
    t.readOnly("MinY_SK", &Self::MinY_SK);
    t.readOnly("MaxY_SK", &Self::MaxY_SK);
    t.add("FullName", &Self::FullName, &Self::SetFullName);
    t.writeOnly("ByGeometry", &Self::SetByGeometry);
}

// The quadrants run counterclockwise from the north-east: 1 is X and Y positive, 2 is X negative,
// 3 is both negative, 4 is Y negative. QuadrantOfText is the inverse, except that "?" reads as 0.
QString TMap_SK::QuadrantText(int quadrant)
{
    switch (quadrant) {
    case 1: return QStringLiteral("VS");
    case 2: return QStringLiteral("ZS");
    case 3: return QStringLiteral("ZJ");
    case 4: return QStringLiteral("VJ");
    default: return QStringLiteral("?");
    }
}

// Looks at the first two characters alone, so a whole sheet name may be passed, as GetMapByName
// does. Gives 0 for a short or unknown text.
int TMap_SK::QuadrantOfText(const QString &text)
{
    const QString upper = text.left(2).toUpper();
    if (text.size() < 2)
        return 0;
    if (upper == QLatin1String("VS"))
        return 1;
    if (upper == QLatin1String("ZS"))
        return 2;
    if (upper == QLatin1String("ZJ"))
        return 3;
    if (upper == QLatin1String("VJ"))
        return 4;
    return 0;
}

// The number of the northern row whose south edge passes through the origin. Codes other than 1
// and 2 share 45.
int TMap_SK::BaseRow(int kladCode)
{
    return kladCode == 1 ? 33 : kladCode == 2 ? 32 : 45;
}

QString TMap_SK::Quadrant_Text() const { return QuadrantText(m_quadrant); }

// The text also names the column's group in the grid, so sheets with no usable column number would
// gather under "?".
QString TMap_SK::Column_Text() const
{
    const QString roman = m_column > 0 ? IntToRoman(m_column) : QString();
    return roman.isEmpty() ? QStringLiteral("?") : roman;
}

QString TMap_SK::GetName() const
{
    return Quadrant_Text() + QLatin1Char('-') + Column_Text() + QLatin1Char('-') + QString::number(m_row);
}

void TMap_SK::SetName(const QString &name)
{
    // Everything is cleared first, so a part that the name lacks stays 0. "ZS-IV-12-7" gives
    // quadrant 2, column 4, row 12 and section 7.
    m_quadrant = m_column = m_row = m_section = 0;
    const QStringList words = cadWords(name);
    // Each further word is read only when the one before it was ended by
    // "-", which the split tells by there being a next word.
    if (words[0].size() < 2)
        return;
    m_quadrant = QuadrantOfText(words[0]);
    if (words.size() > 1)
        m_column = RomanToInt(words[1]);
    if (words.size() > 2)
        m_row = words[2].toInt();
    if (words.size() > 3)
        m_section = words[3].toInt();
}

QString TMap_SK::FullName() const
{
    return m_section > 0 ? GetName() + QLatin1Char('-') + QString::number(m_section) : GetName();
}

bool TMap_SK::containsXY(double x, double y) const
{
    // The western corner goes before the southern one, which matches the order zmContains uses for
    // the same test: the first two corners, then the one below each.
    return IsPointInQuadrangle({X1, Y1}, {X2, Y2}, {X4, Y4}, {X3, Y3}, x, y);
}

bool TMap_SK::IsHit(const TCoordinate *c, double) const { return c && containsXY(c->GetX(), c->GetY()); }

bool TMap_SK::IsHitByXY(double x, double y, double) const { return containsXY(x, y); }

// Each bound comes from a single corner: 4 the west, 3 the south, 2 the east, 1 the north. This
// holds as long as the corners are the outermost vertices in those directions, so the corners must
// be set before the call.
void TMap_SK::Update()
{
    TRectangle *rect = GetRect();
    rect->SetMinX(X4);
    rect->SetMinY(Y3);
    rect->SetMaxX(X2);
    rect->SetMaxY(Y1);
}

// Column 3 spans 8000 to 12000 fathoms in the eastern quadrants and -12000 to -8000 in the western
// ones, so the smaller value is the inner edge in the east and the outer edge in the west. An
// unset quadrant gives 0.
double TMap_SK::MinX_SK() const
{
    if (m_quadrant == 1 || m_quadrant == 4)
        return (m_column - 1) * 4000.0 * kCadastralFathom;
    if (m_quadrant == 2 || m_quadrant == 3)
        return -(m_column * 4000.0) * kCadastralFathom;
    return 0;
}

double TMap_SK::MaxX_SK() const
{
    if (m_quadrant == 1 || m_quadrant == 4)
        return m_column * 4000.0 * kCadastralFathom;
    if (m_quadrant == 2 || m_quadrant == 3)
        return -((m_column - 1) * 4000.0) * kCadastralFathom;
    return 0;
}

// Northern rows count down from the base row upwards of the origin; the
// southern ones mirror them below it, so that a row found from |Y| (see
// GetQCRSByXY_SK) is the row whose bounds hold the point.
double TMap_SK::MinY_SK() const
{
    // With base row 45, row 43 gives rows = 2: the sheet starts 8000 fathoms north of the origin,
    // or in a southern quadrant at -12000, and reaches one mile up from there.
    const double rows = BaseRow(m_kladCode) - m_row;
    if (m_quadrant == 3 || m_quadrant == 4)
        return -((rows + 1) * 4000.0) * kCadastralFathom;
    return rows * 4000.0 * kCadastralFathom;
}

double TMap_SK::MaxY_SK() const { return MinY_SK() + kCadastralMile; }

bool TMap_SK::XY_SK_IsInside(double x, double y) const
{
    // Both edges count as inside, so a point on a shared edge belongs to either neighbour, and the
    // cached sheet wins in GetMapByXY_SK.
    return x >= MinX_SK() && x <= MaxX_SK() && y >= MinY_SK() && y <= MaxY_SK();
}

// Sections lie 4 across and 5 down, numbered from the north-west corner eastwards. A point in the
// third column and second row has indexes 2 and 1, which gives 2 + 1 + 4 * 1 = 7.
int TMap_SK::SectionByXY_SK(double x, double y) const
{
    if (!XY_SK_IsInside(x, y))
        return 0;
    // The limits 3 and 4 catch a point exactly on the east or south edge, where the division would
    // give one index too many.
    const int column = std::min(3, int((x - MinX_SK()) / (kCadastralMile / 4)));
    const int row = std::min(4, int((MaxY_SK() - y) / (kCadastralMile / 5)));
    return column + 1 + 4 * row;
}

// Undoes the numbering above: section 7 gives b = 2 and a = 1, the third column and second row.
// The new sheet has the numbers of this one plus the section, and it is added to no group, so the
// caller has to take care of it. Gives null outside 1 to 20.
TMap_SK *TMap_SK::CreateSection(int section) const
{
    if (section < 1 || section > 20)
        return nullptr;
    const int b = (section - 1) % 4, a = (section - 1) / 4;
    const TDoubleCoord c1{X1, Y1}, c2{X2, Y2}, c3{X3, Y3}, c4{X4, Y4};
    // The strip of column b, then row a within it.
    const TDoubleCoord s1 = cadLerp(c1, c2, b / 4.0), s2 = cadLerp(c1, c2, (b + 1) / 4.0);
    // Corner 4 lies below corner 1 and corner 3 below corner 2, so the lower edge runs from 4 to 3
    // to match the upper one.
    const TDoubleCoord s4 = cadLerp(c4, c3, b / 4.0), s3 = cadLerp(c4, c3, (b + 1) / 4.0);
    const TDoubleCoord r1 = cadLerp(s1, s4, a / 5.0), r4 = cadLerp(s1, s4, (a + 1) / 5.0);
    const TDoubleCoord r2 = cadLerp(s2, s3, a / 5.0), r3 = cadLerp(s2, s3, (a + 1) / 5.0);
    auto *sheet = new TMap_SK;
    sheet->m_quadrant = m_quadrant;
    sheet->m_column = m_column;
    sheet->m_row = m_row;
    sheet->m_kladCode = m_kladCode;
    sheet->m_section = section;
    sheet->X1 = r1.X, sheet->Y1 = r1.Y, sheet->X2 = r2.X, sheet->Y2 = r2.Y;
    sheet->X3 = r3.X, sheet->Y3 = r3.Y, sheet->X4 = r4.X, sheet->Y4 = r4.Y;
    sheet->Update();
    return sheet;
}

// Does for internal coordinates what SectionByXY_SK does for cadastral ones, but on the turned
// square, so it compares the point with dividing lines instead of dividing distances.
void TMap_SK::SectionByXY(double x, double y)
{
    const TDoubleCoord c1{X1, Y1}, c2{X2, Y2}, c3{X3, Y3}, c4{X4, Y4};
    int column = 0, row = 0;
    // The first line the point is not beyond closes its column. The near edges are not tested, so
    // a point west or north of the sheet still lands in the first column or row; GetMapByXY calls
    // this after a hit test.
    for (int i = 1; i <= 4 && !column; ++i)
        if (!cadBeyond(cadLerp(c1, c2, i / 4.0), cadLerp(c4, c3, i / 4.0), x, y))
            column = i;
    for (int j = 1; j <= 5 && !row; ++j)
        if (!cadBeyond(cadLerp(c2, c3, j / 5.0), cadLerp(c1, c4, j / 5.0), x, y))
            row = j;
    // Column 3 and row 2 count from 1 here and give 3 + 4 * 1 = 7. A point past the last line
    // leaves 0, no section.
    m_section = column && row ? column + 4 * (row - 1) : 0;
}

void TMap_SK::SetByGeometry(TGeometry *geometry)
{
    auto *poly = dynamic_cast<TPolyElement *>(geometry);
    if (!poly)
        return;
    // Internal coordinates in the national area are negative and far above -5000000, so the first
    // vertex replaces every starting value.
    Y1 = -5000000;
    X2 = -5000000;
    Y3 = 0;
    X4 = 0;
    // Picks the outermost vertex in each direction, the corner order Update expects. The strict
    // comparisons keep the first of equal vertices.
    poly->WalkVertices([this](double x, double y) {
        if (y > Y1)
            X1 = x, Y1 = y;
        if (x > X2)
            X2 = x, Y2 = y;
        if (y < Y3)
            X3 = x, Y3 = y;
        if (x < X4)
            X4 = x, Y4 = y;
        return true;
    });
    Update();
}

PLUVO_DEFINE_CLASS(TMaps_SK, TRectEntity, "e_CadastralSheets")

void TMaps_SK::declareProperties(PropertyTable<TMaps_SK> &t)
{
    t.add("Klad_Code", &Self::Klad_Code, &Self::SetKlad_Code);
    t.add("ActualMap", &Self::ActualMap, &Self::SetActualMap);
    t.add("Sections", &Self::Sections, &Self::SetSections);
    // The point for the FindMapXY and FindMapXY_SK commands, so both fields have to be set before
    // either command.
    t.field("FindX", &Self::FindX);
    t.field("FindY", &Self::FindY);
    t.writeOnly("NextMap", &Self::SetNextMap);
    t.writeOnly("Sort", &Self::setSort);
    t.writeOnly("UpdateAll", &Self::setUpdateAll);
    t.writeOnly("ResetSections", &Self::setResetSections);
    t.writeOnly("FindMapName", &Self::setFindMapName);
    t.writeOnly("FindMapXY", &Self::setFindMapXY);
    t.writeOnly("FindMapXY_SK", &Self::setFindMapXY_SK);
}

// The write-only properties act as commands. Sort, ResetSections and the two point searches run on
// true and ignore false, while UpdateAll runs on either value.
void TMaps_SK::setSort(bool v)
{
    if (v)
        SortGrid();
}
void TMaps_SK::setUpdateAll(bool) { UpdateAllSheets(); }
void TMaps_SK::setResetSections(bool v)
{
    if (v)
        ResetAllSections();
}
void TMaps_SK::setFindMapName(const QString &name) { GetMapByName(name); }
void TMaps_SK::setFindMapXY(bool v)
{
    if (v)
        GetMapByXY(FindX, FindY);
}
void TMaps_SK::setFindMapXY_SK(bool v)
{
    if (v)
        GetMapByXY_SK(FindX, FindY);
}

TMap_SK *TMaps_SK::GetMapByName(const QString &name)
{
    // Clearing the current sheet first means that a name with fewer than three parts leaves none
    // selected. It also makes the search below go through the tree.
    m_actual.reset();
    const QStringList words = cadWords(name);
    if (words.size() < 3)
        return nullptr;
    const int quadrant = TMap_SK::QuadrantOfText(name.toUpper());
    const int column = RomanToInt(words[1]);
    const int row = words[2].toInt();
    const int section = words.size() > 3 ? words[3].toInt() : 0;
    return GetMapByQXRS(quadrant, column, row, section);
}

// Goes down the tree by arithmetic instead of comparing each child: the position is the number
// asked for minus the number of the first child. In a group whose columns start at 3, column 5 is
// at position 2. This needs sorted children with no gaps; a search that fails leaves m_actual
// empty.
TMap_SK *TMaps_SK::GetMapByQXRS(int quadrant, int column, int row, int section)
{
    if (TMap_SK *cached = m_actual.get();
        cached && cached->Quadrant() == quadrant && cached->Column() == column && cached->Row() == row) {
        cached->SetSection(section);
        return cached;
    }
    m_actual.reset();
    auto childAt = [](TEntity *parent, int first, int number) -> TElement * {
        const int position = number - first;
        return parent && position >= 0 && position < parent->GetCount() ? parent->Get(position) : nullptr;
    };
    // A child that is not a group counts as number 0; the casts that follow then decide whether
    // the search can go on.
    auto indexOf = [](TElement *e) {
        auto *r = dynamic_cast<TRectEntity *>(e);
        return r ? r->Index() : 0;
    };
    if (GetCount() == 0)
        return nullptr;
    auto *quadrantGroup = dynamic_cast<TRectEntity *>(childAt(this, indexOf(Get(0)), quadrant));
    if (!quadrantGroup || quadrantGroup->GetCount() == 0)
        return nullptr;
    auto *columnGroup =
        dynamic_cast<TRectEntity *>(childAt(quadrantGroup, indexOf(quadrantGroup->Get(0)), column));
    if (!columnGroup || columnGroup->GetCount() == 0)
        return nullptr;
    auto *firstSheet = dynamic_cast<TMap_SK *>(columnGroup->Get(0));
    if (!firstSheet)
        return nullptr;
    auto *sheet = dynamic_cast<TMap_SK *>(childAt(columnGroup, firstSheet->Row(), row));
    // A gap in a sequence moves every later number off its place: the sheet
    // found there must carry the numbers asked for.
    if (!sheet || sheet->Quadrant() != quadrant || sheet->Column() != column || sheet->Row() != row)
        return nullptr;
    sheet->SetSection(section);
    m_actual = sheet;
    return sheet;
}

TMap_SK *TMaps_SK::GetMapByXY(double x, double y)
{
    // Successive points often fall on one sheet, so the current one is tried before the tree is
    // searched.
    if (TMap_SK *cached = m_actual.get(); cached && cached->IsHitByXY(x, y, 0)) {
        if (m_sections)
            cached->SectionByXY(x, y);
        return cached;
    }
    m_actual.reset();
    // A rectangle is a coarse test. The sheets are turned in internal coordinates, so rectangles
    // of neighbouring columns can overlap, and a group that holds the point but has no hit must
    // not end the search.
    auto holds = [x, y](TRectEntity *e) {
        return e && x >= e->MinX() && x <= e->MaxX() && y >= e->MinY() && y <= e->MaxY();
    };
    if (!holds(this))
        return nullptr;
    for (int q = 0; q < GetCount(); ++q) {
        auto *quadrantGroup = dynamic_cast<TRectEntity *>(Get(q));
        if (!holds(quadrantGroup))
            continue;
        for (int c = 0; c < quadrantGroup->GetCount(); ++c) {
            auto *columnGroup = dynamic_cast<TRectEntity *>(quadrantGroup->Get(c));
            if (!holds(columnGroup))
                continue;
            for (int s = 0; s < columnGroup->GetCount(); ++s) {
                auto *sheet = dynamic_cast<TMap_SK *>(columnGroup->Get(s));
                if (!sheet || !sheet->IsHitByXY(x, y, 0))
                    continue;
                m_actual = sheet;
                // With sections off, the sheet keeps the section it had, unlike in GetMapByXY_SK,
                // which sets it to 0.
                if (m_sections)
                    sheet->SectionByXY(x, y);
                return sheet;
            }
        }
    }
    return nullptr;
}

// Computes the numbers without looking at the tree, so it gives an answer even where the grid has
// no sheet. With base row 45, a point 2.5 miles west and 1.2 miles north gives quadrant 2, column
// 3 and row 44. Zero counts as east and as north.
bool TMaps_SK::GetQCRSByXY_SK(double x, double y, int &quadrant, int &column, int &row, int &section) const
{
    if (x >= 0)
        quadrant = y >= 0 ? 1 : 4;
    else
        quadrant = y >= 0 ? 2 : 3;
    column = int(std::trunc(std::fabs(x) / kCadastralMile)) + 1;
    row = TMap_SK::BaseRow(m_kladCode) - int(std::trunc(std::fabs(y) / kCadastralMile));
    section = 0;
    return true;
}

TMap_SK *TMaps_SK::GetMapByXY_SK(double x, double y)
{
    TMap_SK *sheet = m_actual.get();
    if (!sheet || !sheet->XY_SK_IsInside(x, y)) {
        int q = 0, c = 0, r = 0, s = 0;
        GetQCRSByXY_SK(x, y, q, c, r, s);
        // The numbers may name a sheet the grid lacks; the result is then null and no section is
        // set.
        sheet = GetMapByQXRS(q, c, r, s);
    }
    // With sections on, the section follows from the point as well.
    if (sheet)
        sheet->SetSection(m_sections ? sheet->SectionByXY_SK(x, y) : 0);
    return sheet;
}

// Files the sheet under its quadrant and column, making the groups when they are not there yet.
// Quadrant and column must therefore be set on the sheet beforehand; its own Klad_Code is replaced
// by the grid's. A null sheet is ignored.
void TMaps_SK::SetNextMap(TMap_SK *sheet)
{
    if (!sheet)
        return;
    auto *quadrantGroup = static_cast<TRectEntity *>(
        FindOrCreateElementName(TRectEntity::staticClass(), sheet->Quadrant_Text()));
    // SortGrid orders the groups by this index and GetMapByQXRS computes positions from it; the
    // name serves to find the group again.
    quadrantGroup->SetIndex(sheet->Quadrant());
    auto *columnGroup = static_cast<TRectEntity *>(
        quadrantGroup->FindOrCreateElementName(TRectEntity::staticClass(), sheet->Column_Text()));
    columnGroup->SetIndex(sheet->Column());
    columnGroup->AddElement(sheet);
    sheet->SetKlad_Code(m_kladCode);
}

// Orders quadrants and columns by Index and the sheets of a column by Row, which is what
// GetMapByQXRS counts on. Call it again after adding sheets.
void TMaps_SK::SortGrid()
{
    auto sortBy = [](TEntity *entity, const QString &property) {
        TSortElementsByInteger sort;
        sort.SetPropertyName(property);
        sort.SetInput(entity);
        sort.DoIt();
    };
    sortBy(this, QStringLiteral("Index"));
    for (int q = 0; q < GetCount(); ++q)
        if (auto *quadrantGroup = dynamic_cast<TEntity *>(Get(q))) {
            sortBy(quadrantGroup, QStringLiteral("Index"));
            for (int c = 0; c < quadrantGroup->GetCount(); ++c)
                if (auto *columnGroup = dynamic_cast<TEntity *>(quadrantGroup->Get(c)))
                    sortBy(columnGroup, QStringLiteral("Row"));
        }
    m_actual.reset();
}

// Works from the bottom up: sheets, then their column, then the quadrant, then the grid, so each
// group is updated after its members. GetMapByXY depends on these rectangles.
void TMaps_SK::UpdateAllSheets()
{
    for (int q = 0; q < GetCount(); ++q) {
        auto *quadrantGroup = dynamic_cast<TRectEntity *>(Get(q));
        if (!quadrantGroup)
            continue;
        for (int c = 0; c < quadrantGroup->GetCount(); ++c) {
            auto *columnGroup = dynamic_cast<TRectEntity *>(quadrantGroup->Get(c));
            if (!columnGroup)
                continue;
            for (int s = 0; s < columnGroup->GetCount(); ++s)
                if (auto *sheet = dynamic_cast<TRectEntity *>(columnGroup->Get(s)))
                    sheet->Update();
            columnGroup->Update();
        }
        quadrantGroup->Update();
    }
    Update();
}

// Clears the section on every sheet of the tree, including the current one, and leaves m_actual
// selected.
void TMaps_SK::ResetAllSections()
{
    for (int q = 0; q < GetCount(); ++q)
        if (auto *quadrantGroup = dynamic_cast<TEntity *>(Get(q)))
            for (int c = 0; c < quadrantGroup->GetCount(); ++c)
                if (auto *columnGroup = dynamic_cast<TEntity *>(quadrantGroup->Get(c)))
                    for (int s = 0; s < columnGroup->GetCount(); ++s)
                        if (auto *sheet = dynamic_cast<TMap_SK *>(columnGroup->Get(s)))
                            sheet->SetSection(0);
}

void RegisterCadastralSheetClasses() { RegisterElementClasses<TMap_SK, TMaps_SK>(); }

} // namespace pluvo
