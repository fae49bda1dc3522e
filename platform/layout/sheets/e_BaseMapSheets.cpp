/*
 * Selects one base map sheet on each of five levels and derives its corners, name, centre and
 * angle. Each setter cuts its corners out of those of the coarser level, so the levels have to be
 * set from coarse to fine; a later change of a coarse level does not recompute the finer ones. The
 * scale does not alter the selection, it picks the level that the reading methods answer for.
 * GetNameByCoords searches by running the same setters over the candidates, so it overwrites the
 * selection.
 */
#include "platform/layout/sheets/e_BaseMapSheets.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// National X and Y of the 1:200000 corner entries 1 to 58 (missing ones 0).
struct ZmEntry {
    int entry;
    double x, y;
};
// The entries form a lattice: adding 1 steps east (national Y falls) and adding 10 steps south
// (national X grows). A sheet therefore has its corners at n, n + 1, n + 10 and n + 11, and its
// number is that of its north-west corner.
constexpr ZmEntry kZmTable[] = {
    {1, 909652.431, 898025.984},    {2, 924005.96, 805128.319},     {3, 936890.985, 712015.612},
    {4, 948304.295, 618711.076},    {5, 958243.045, 525237.972},    {11, 984669.564, 910223.928},
    {12, 999206.329, 816140.335},   {13, 1012255.843, 721838.956},  {14, 1023814.856, 627343.298},
    {15, 1033880.484, 532676.92},   {16, 1042450.217, 437863.421},  {21, 1059686.696, 922421.873},
    {22, 1074406.698, 827152.352},  {23, 1087620.702, 731662.299},  {24, 1099325.417, 635975.52},
    {25, 1109517.92, 540115.869},   {26, 1118195.676, 444107.241},  {27, 1125356.52, 347973.572},
    {28, 1130998.67, 251738.83},    {29, 1135120.7, 155427.0},      {31, 1134703.829, 934619.816},
    {32, 1149607.067, 838164.368},  {33, 1162985.561, 741485.642},  {34, 1174835.977, 644607.742},
    {35, 1185155.36, 547554.817},   {36, 1193941.137, 450351.061},  {37, 1201191.119, 353020.707},
    {38, 1206903.5, 255588.02},     {39, 1211076.85, 158077.29},    {42, 1224807.436, 849176.384},
    {43, 1238350.418, 751308.986},  {44, 1250346.538, 653239.964},  {45, 1260792.797, 554993.765},
    {46, 1269686.596, 456594.881},  {47, 1277025.72, 358067.84},    {48, 1282808.33, 259437.21},
    {49, 1287033.0, 160727.58},     {54, 1325857.1, 661872.19},     {55, 1336430.24, 562432.71},
    {56, 1345432.06, 462838.7},     {57, 1352860.32, 363114.98},    {58, 1358713.16, 263286.4},
};

// The internal point of a table entry: (-Y, -X) of the national one.
TDoubleCoord zmEntry(int entry)
{
    for (const ZmEntry &e : kZmTable)
        if (e.entry == entry)
            return {-e.y, -e.x};
    // Reached for an entry the table lacks. SetMap200 lets through just the numbers in kZmValid,
    // whose four entries are all present.
    return {0, 0};
}

TDoubleCoord zmMid(const TDoubleCoord &a, const TDoubleCoord &b)
{
    return {(a.X + b.X) / 2, (a.Y + b.Y) / 2};
}

TDoubleCoord zmAt(const TDoubleCoord &a, const TDoubleCoord &b, double t)
{
    return {a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t};
}

// Quarters are numbered like the corners: 1 north-west, 2 north-east, 3 south-west, 4 south-east.
// Neighbouring quarters share the same computed midpoints, so no gap opens between them. Callers
// check the range first, since any number other than 1 to 3 gives quarter 4.
TMapsZM::Corners zmQuarter(const TMapsZM::Corners &c, int quarter)
{
    const TDoubleCoord m12 = zmMid(c[0], c[1]), m13 = zmMid(c[0], c[2]), m24 = zmMid(c[1], c[3]),
                       m34 = zmMid(c[2], c[3]), m = zmMid(m12, m34);
    switch (quarter) {
    case 1: return {c[0], m12, m13, m};
    case 2: return {m12, c[1], m, m24};
    case 3: return {m13, m, c[2], m34};
    default: return {m, m24, m34, c[3]};
    }
}

// Cells run west to east, then row by row southwards. Number 8 gives d = 2 and a = 1, the third
// cell of the second row: it lies between 2/5 and 3/5 along the top and bottom edges and between
// 1/5 and 2/5 of the way down.
TMapsZM::Corners zmCell(const TMapsZM::Corners &c, int number)
{
    const int d = (number - 1) % 5, a = (number - 1) / 5;
    const TDoubleCoord t0 = zmAt(c[0], c[1], d / 5.0), t1 = zmAt(c[0], c[1], (d + 1) / 5.0);
    const TDoubleCoord b0 = zmAt(c[2], c[3], d / 5.0), b1 = zmAt(c[2], c[3], (d + 1) / 5.0);
    return {zmAt(t0, b0, a / 5.0), zmAt(t1, b1, a / 5.0), zmAt(t0, b0, (a + 1) / 5.0), zmAt(t1, b1, (a + 1) / 5.0)};
}

bool zmContains(const TMapsZM::Corners &c, double x, double y)
{
    // Clockwise 1, 2, 4, 3 as the four-corner test takes them.
    return IsPointInQuadrangle(c[0], c[1], c[2], c[3], x, y);
}

// A number may stand here when kZmTable has all four of its corner entries. The length 19 is
// repeated in the type of BaseMapSheetNumbers, so both change together.
constexpr std::array<int, 19> kZmValid = {1, 2, 3, 4, 11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 26, 32, 33, 34, 35};

} // namespace

PLUVO_DEFINE_CLASS(TMapsZM, TRectEntity, "e_BaseMapSheets")

void TMapsZM::declareProperties(PropertyTable<TMapsZM> &t)
{
    t.field("Color", &Self::Color);
    t.field("PenWidth", &Self::PenWidth);
    t.field("PenStyle", &Self::PenStyle);
    t.add("Scale", &Self::Scale, &Self::SetScale);
    t.add("Map200", &Self::Map200, &Self::SetMap200);
    t.add("Map100", &Self::Map100, &Self::SetMap100);
    t.add("Map50", &Self::Map50, &Self::SetMap50);
    t.add("Map25", &Self::Map25, &Self::SetMap25);
    t.add("Map10", &Self::Map10, &Self::SetMap10);
    t.readOnly("ZMCenterX", &Self::ZMCenterX);
    t.readOnly("ZMCenterY", &Self::ZMCenterY);
    t.readOnly("Angle", &Self::Angle);
    // The name is derived from the levels, so it is marked as not stored; setting it also forces
    // the scale to 1:10000.
    t.add("MapName", &Self::MapName, &Self::SetMapName).stored(false);
}

// Selects every valid 1:200000 sheet in turn to gather one rectangle around them all, so the
// element's extent is the whole sheet system and not the selected sheet.
TMapsZM::TMapsZM()
{
    // The box starts inside out, so the first corner replaces all four bounds.
    TDoubleRect box{1e300, 1e300, -1e300, -1e300};
    for (int number : kZmValid) {
        SetMap200(number);
        for (const TDoubleCoord &c : m_corners[0]) {
            box.MinX = std::min(box.MinX, c.X);
            box.MinY = std::min(box.MinY, c.Y);
            box.MaxX = std::max(box.MaxX, c.X);
            box.MaxY = std::max(box.MaxY, c.Y);
        }
    }
    SetRect(new TRectangle(box));
    // The loop used the selection as scratch space; the number goes back to 0, while m_corners[0]
    // keeps the corners of the last sheet, 35.
    m_map[0] = 0;
}

bool TMapsZM::ValidMap200(int number)
{
    return std::find(kZmValid.begin(), kZmValid.end(), number) != kZmValid.end();
}

// The setters of all levels share this pattern: the number is cleared first, so a refused value
// leaves 0 and the old corners. A 0 here also makes SetMap100 refuse.
void TMapsZM::SetMap200(int v)
{
    m_map[0] = 0;
    if (!ValidMap200(v))
        return;
    m_map[0] = v;
    m_corners[0] = {zmEntry(v), zmEntry(v + 1), zmEntry(v + 10), zmEntry(v + 11)};
}

void TMapsZM::SetMap100(int v)
{
    m_map[1] = 0;
    if (!ValidMap200(m_map[0]) || v < 1 || v > 4)
        return;
    m_map[1] = v;
    m_corners[1] = zmQuarter(m_corners[0], v);
}

void TMapsZM::SetMap50(int v)
{
    m_map[2] = 0;
    if (m_map[1] < 1 || m_map[1] > 4 || v < 1 || v > 4)
        return;
    m_map[2] = v;
    m_corners[2] = zmQuarter(m_corners[1], v);
}

void TMapsZM::SetMap25(int v)
{
    m_map[3] = 0;
    if (m_map[2] < 1 || m_map[2] > 4 || v < 1 || v > 4)
        return;
    m_map[3] = v;
    m_corners[3] = zmQuarter(m_corners[2], v);
}

// Cuts the 1:50000 sheet, not the 1:25000 one. Map25 and Map10 are siblings below Map50, and
// neither depends on the other.
void TMapsZM::SetMap10(int v)
{
    m_map[4] = 0;
    if (m_map[2] < 1 || m_map[2] > 4 || v < 1 || v > 25)
        return;
    m_map[4] = v;
    m_corners[4] = zmCell(m_corners[2], v);
}

int TMapsZM::levelOfScale() const
{
    switch (m_scale) {
    case 200000: return 0;
    case 100000: return 1;
    case 25000: return 3;
    case 10000: return 4;
    // 1:50000 and any scale not listed above both read level 2.
    default: return 2;
    }
}

const TMapsZM::Corners &TMapsZM::CurrentCorners() const { return m_corners[size_t(levelOfScale())]; }

double TMapsZM::GetXCorn(int index) const { return index >= 1 && index <= 4 ? CurrentCorners()[size_t(index - 1)].X : 0; }

double TMapsZM::GetYCorn(int index) const { return index >= 1 && index <= 4 ? CurrentCorners()[size_t(index - 1)].Y : 0; }

double TMapsZM::ZMCenterX() const
{
    const Corners &c = CurrentCorners();
    return (c[0].X + c[1].X + c[2].X + c[3].X) / 4;
}

double TMapsZM::ZMCenterY() const
{
    const Corners &c = CurrentCorners();
    return (c[0].Y + c[1].Y + c[2].Y + c[3].Y) / 4;
}

double TMapsZM::Angle() const
{
    const Corners &c = CurrentCorners();
    return GetVectorAngle(c[3].X - c[2].X, c[3].Y - c[2].Y);
}

// For levels 12, 3, 4 with Map25 = 1 and Map10 = 5 the name is "12" at 1:200000, "12-3" at
// 1:100000, "12-34" at 1:50000, "12-341" at 1:25000 and "12-34-05" at 1:10000. A level not set
// shows as 0.
QString TMapsZM::MapName() const
{
    if (!ValidMap200(m_map[0]))
        return QString();
    QString name = QStringLiteral("%1").arg(m_map[0], 2, 10, QLatin1Char('0'));
    if (m_scale < 200000)
        name += QLatin1Char('-') + QString::number(m_map[1]);
    if (m_scale < 100000)
        name += QString::number(m_map[2]);
    if (m_scale == 25000)
        name += QString::number(m_map[3]);
    if (m_scale == 10000)
        name += QStringLiteral("-%1").arg(m_map[4], 2, 10, QLatin1Char('0'));
    return name;
}

void TMapsZM::SetMapName(const QString &name)
{
    m_scale = 10000;
    // The name is read at fixed positions: in "12-34-05" the parts are "12" at 0, "3" at 3, "4" at
    // 4 and "05" at 6. They stand from coarse to fine because each setter needs the level before
    // it.
    struct Part {
        int from, length;
        void (TMapsZM::*set)(int);
    } parts[] = {{0, 2, &TMapsZM::SetMap200}, {3, 1, &TMapsZM::SetMap100}, {4, 1, &TMapsZM::SetMap50},
                 {6, 2, &TMapsZM::SetMap10}};
    for (const Part &p : parts) {
        bool ok = false;
        // A name that is too short gives an empty part, which fails to convert. A number that
        // converts but is out of range is left to the setter, which puts that level to 0.
        const int value = name.mid(p.from, p.length).trimmed().toInt(&ok);
        if (!ok) {
            port::host().showMessage(QStringLiteral("Špatné jméno mapy ZM: ") + name);
            return;
        }
        (this->*p.set)(value);
    }
}

// Descends from coarse to fine and enters a sheet's children when the sheet itself holds the
// point.
QString TMapsZM::GetNameByCoords(double x, double y)
{
    const int level = levelOfScale();
    for (int number : kZmValid) {
        SetMap200(number);
        if (!zmContains(m_corners[0], x, y))
            continue;
        if (level == 0)
            return MapName();
        for (int q100 = 1; q100 <= 4; ++q100) {
            SetMap100(q100);
            if (!zmContains(m_corners[1], x, y))
                continue;
            if (level == 1)
                return MapName();
            for (int q50 = 1; q50 <= 4; ++q50) {
                SetMap50(q50);
                if (!zmContains(m_corners[2], x, y))
                    continue;
                if (level == 2)
                    return MapName();
                // The last level has either four quarters (1:25000) or 25 cells (1:10000). If none
                // of them holds the point, the loops go on with the remaining coarser sheets.
                const int finer = level == 3 ? 4 : 25;
                for (int f = 1; f <= finer; ++f) {
                    if (level == 3)
                        SetMap25(f);
                    else
                        SetMap10(f);
                    if (zmContains(m_corners[size_t(level)], x, y))
                        return MapName();
                }
            }
        }
    }
    return QString();
}

void RegisterBaseMapSheetClasses() { RegisterElementClasses<TMapsZM>(); }

const std::array<int, 19> &BaseMapSheetNumbers() { return kZmValid; }

} // namespace pluvo
