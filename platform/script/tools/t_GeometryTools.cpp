/*
 * Turns a script's properties and Input into an Output element, or into a Result text for the
 * angle, reversal and colour tools. Each DoIt runs TTool::DoIt first and reads Input after it. The
 * four coordinate conversions share two DoIt bodies: these choose the receiving coordinate,
 * publish it as Output and store the numbers, while the virtual convert supplies the formula,
 * which the Gauss-Krüger classes replace. For the other tools that use Input, an element of the
 * wrong type is no error; it gives a null Output or the result "0".
 */
#include "platform/script/tools/t_GeometryTools.h"

#include "platform/core/values/e_TypeElements.h"
#include "platform/geometry/coords/NationalConversions.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/display/Colors.h"
#include "platform/geometry/coords/e_ColorPalette.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/tools/t_FileTools.h"

#include <numbers>

namespace pluvo {

using script::parameterAt;

namespace {

// The line of Input: a polyline, or a map object whose geometry is one.
TPolyLineElement *lineOf(TElement *input)
{
    // A null Input needs no test of its own, since dynamic_cast of a null pointer gives null.
    if (auto *line = dynamic_cast<TPolyLineElement *>(input))
        return line;
    if (auto *object = dynamic_cast<TGeometryElement *>(input))
        return dynamic_cast<TPolyLineElement *>(object->Geometry());
    return nullptr;
}

// An element made for the caller stays reachable by its reference number
// until a script adds it somewhere or frees it.
template <typename T> T *handedOut(T *element)
{
    // Null passes through, so a caller can wrap the result of a creating call without testing it
    // first. refOf is called for its effect only; the number it yields is not used here.
    if (element)
        ElementHandles::refOf(element);
    return element;
}

// The coordinate that receives a conversion: Input when that is a
// coordinate, else Coord, made when missing; it becomes the tool's Output.
TCoordinate *receivingCoordinate(TTool &tool, WeakRef<TCoordinate> &coord)
{
    // coord is the tool's own m_coord, so a coordinate given as Input replaces the one set before
    // and stays the target of later runs that have no coordinate as Input.
    if (auto *input = dynamic_cast<TCoordinate *>(tool.Input()))
        coord = input;
    // The new coordinate is kept in m_coord, so a repeated run writes into the same one and
    // overwrites the values a script got from the run before.
    if (!coord)
        coord = handedOut<TCoordinate>(new T2DCoordinate);
    // Output is set before the conversion is tried, so a non-null Output does not tell a script
    // that the conversion succeeded.
    tool.SetOutput(coord);
    return coord;
}

// A conversion that failed leaves the coordinate as it was and says why.
void reportOutside(TTool &tool, const char *what, double a, double b)
{
    // The three texts go into one arg call, which fills the places in a single pass; a percent
    // sign inside one of them cannot be taken for a place.
    ReportToProtocol(&tool, QStringLiteral("%1 %2, %3 leží mimo oblast převodu")
                                .arg(QString::fromUtf8(what), GeneralFloatText(a), GeneralFloatText(b)));
}

} // namespace

// -------------------------------------------------- TGetSimpleGeometryByXY

PLUVO_DEFINE_CLASS(TGetSimpleGeometryByXY, TTool, "t_GeometryTools")

void TGetSimpleGeometryByXY::declareProperties(PropertyTable<TGetSimpleGeometryByXY> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
}

// The order of the names is the order of a script's unnamed arguments, so a change here alters the
// meaning of existing calls.
QString TGetSimpleGeometryByXY::NumberToPropertyName(int number)
{
    return parameterAt(number, {"X", "Y", "Tolerance"});
}

void TGetSimpleGeometryByXY::DoIt()
{
    TTool::DoIt();
    auto *object = dynamic_cast<TGeometryElement *>(Input());
    // Output is set to null for an Input that is no map object, so the geometry found by an
    // earlier run does not remain there.
    SetOutput(object ? object->GetSimpleGeometryByXY(m_x, m_y, m_tolerance) : nullptr);
}

// --------------------------------------------------------- TGetAreaElement

PLUVO_DEFINE_CLASS_NOPROPS(TGetAreaElement, TTool, "t_GeometryTools")

void TGetAreaElement::DoIt()
{
    TTool::DoIt();
    auto *area = dynamic_cast<TPolyLineAreaElement *>(Input());
    // The created area is put nowhere by this tool, so handedOut makes it reachable for the script
    // that must place or free it.
    SetOutput(area ? handedOut(area->CreateAreaElement()) : nullptr);
}

// ---------------------------------------------------------- TLineAngleAtXY

PLUVO_DEFINE_CLASS(TLineAngleAtXY, TResultTool, "t_GeometryTools")

void TLineAngleAtXY::declareProperties(PropertyTable<TLineAngleAtXY> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("Tolerance", &Self::Tolerance, &Self::SetTolerance);
}

QString TLineAngleAtXY::NumberToPropertyName(int number)
{
    return parameterAt(number, {"X", "Y", "Tolerance"});
}

// Walks the segments in vertex order and stops at the first match, not the nearest. Near a bend
// where two segments both match, the one with the lower index decides the angle.
void TLineAngleAtXY::DoIt()
{
    TTool::DoIt();
    SetResult(QStringLiteral("0"));
    TPolyLineElement *line = lineOf(Input());
    if (!line)
        return;
    // The comparison below is strict, so with the default tolerance 0 even a point exactly on the
    // line would fail (0 < 0). Raised to 0.001 it passes; negative tolerances are raised in the
    // same way.
    const double tolerance = m_tolerance < 0.001 ? 0.001 : m_tolerance;
    const int n = line->GetCoordsCount();
    // Three vertices give the segments 0-1 and 1-2; a line with fewer than two gives none and the
    // result stays "0". No segment from the last vertex back to the first is tried.
    for (int i = 0; i + 1 < n; ++i) {
        const double ax = line->GetX(i), ay = line->GetY(i);
        const double bx = line->GetX(i + 1), by = line->GetY(i + 1);
        const SegmentProjection p = ProjectPointOnSegment(ax, ay, bx, by, m_x, m_y);
        if (p.OnSegment && p.Distance < tolerance) {
            // The angle is in radians. The quarter turn is added without bringing the sum back
            // into one turn; a script that needs that can use TAngle22PI.
            SetResult(GeneralFloatText(GetVectorAngle(bx - ax, by - ay) + std::numbers::pi / 2));
            return;
        }
    }
}

// ------------------------------------------------------ TLineSwapDirection

PLUVO_DEFINE_CLASS_NOPROPS(TLineSwapDirection, TResultTool, "t_GeometryTools")

void TLineSwapDirection::DoIt()
{
    TTool::DoIt();
    SetResult(QStringLiteral("0"));
    // Without a line the "0" above stands. Otherwise the vertices are exchanged from both ends
    // inwards: with five, 0 and 4, then 1 and 3, while 2 stays. An empty line starts with j = -1
    // and exchanges nothing.
    TPolyLineElement *line = lineOf(Input());
    if (!line)
        return;
    // The vertices in reverse order; they stay the same (shared) objects.
    for (int i = 0, j = line->GetCount() - 1; i < j; ++i, --j)
        line->ExchangeElementsIndex(i, j);
    // The origin flag an area keeps for a border line depends on the line's vertex order, so it
    // has to be toggled together with the reversal. Owners of other types are passed over.
    if (const OwnerList *owners = line->KeptOwners())
        for (int k = 0; k < owners->count(); ++k)
            if (auto *area = dynamic_cast<TPolyLineAreaElement *>(owners->at(k))) {
                // A negative index means the area does not list the line, and there is then no
                // flag to toggle.
                const int index = area->IndexOf(line);
                if (index >= 0)
                    area->SetOrigin(index, !area->GetOrigin(index));
            }
    line->CalculateLabelProps();
    SetResult(QStringLiteral("1"));
}

// ------------------------------------------------------------ conversions

PLUVO_DEFINE_CLASS(TWGS84toJTSK, TTool, "t_GeometryTools")

void TWGS84toJTSK::declareProperties(PropertyTable<TWGS84toJTSK> &t)
{
    t.add("Latitude", &Self::Latitude, &Self::SetLatitude);
    t.add("Longitude", &Self::Longitude, &Self::SetLongitude);
    t.add("Coord", &Self::Coord, &Self::SetCoord);
}

// Defined here because the header only forward-declares TCoordinate.
TCoordinate *TWGS84toJTSK::Coord() const
{
    return m_coord;
}

// The reference is weak, so the tool does not keep the coordinate alive. DoIt replaces it when
// Input is a coordinate.
void TWGS84toJTSK::SetCoord(TCoordinate *c)
{
    m_coord = c;
}

QString TWGS84toJTSK::NumberToPropertyName(int number)
{
    return parameterAt(number, {"Latitude", "Longitude", "Coord"});
}

bool TWGS84toJTSK::convert(double latitude, double longitude, double &x, double &y) const
{
    // The national point goes into a local, so x and y are not assigned when the conversion fails.
    TJTSKPoint p;
    if (!ConvertWGS84ToJTSK(latitude, longitude, p))
        return false;
    // The map keeps the national values negated.
    x = -p.Y;
    // The axes change places as well as sign: national Y = 740000 and X = 1040000 are kept as x =
    // -740000 and y = -1040000.
    y = -p.X;
    return true;
}

void TWGS84toJTSK::DoIt()
{
    TTool::DoIt();
    // A coordinate as Input is both source and target, so its values are copied before anything is
    // written to it. They replace the Latitude and Longitude properties, and a second run on the
    // same coordinate would take the converted values for degrees.
    if (auto *input = dynamic_cast<TCoordinate *>(Input())) {
        m_latitude = input->GetX();
        m_longitude = input->GetY();
    }
    TCoordinate *c = receivingCoordinate(*this, m_coord);
    double x = 0;
    double y = 0;
    if (!convert(m_latitude, m_longitude, x, y)) {
        reportOutside(*this, "Poloha", m_latitude, m_longitude);
        return;
    }
    c->SetX(x);
    c->SetY(y);
}

PLUVO_DEFINE_CLASS(TJTSKtoWGS84, TTool, "t_GeometryTools")

void TJTSKtoWGS84::declareProperties(PropertyTable<TJTSKtoWGS84> &t)
{
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("Coord", &Self::Coord, &Self::SetCoord);
}

TCoordinate *TJTSKtoWGS84::Coord() const
{
    return m_coord;
}

void TJTSKtoWGS84::SetCoord(TCoordinate *c)
{
    m_coord = c;
}

QString TJTSKtoWGS84::NumberToPropertyName(int number)
{
    return parameterAt(number, {"X", "Y", "Coord"});
}

// Undoes the swap and negation of TWGS84toJTSK::convert: x = -740000 and y = -1040000 go in as Y =
// 740000 and X = 1040000. The braces rely on Y being the first member of TJTSKPoint.
bool TJTSKtoWGS84::convert(double x, double y, double &latitude, double &longitude) const
{
    // Internal values are the national ones negated: x = -Y, y = -X.
    return ConvertJTSKToWGS84(TJTSKPoint{-x, -y}, latitude, longitude);
}

void TJTSKtoWGS84::DoIt()
{
    TTool::DoIt();
    // A coordinate as Input only receives the result here; the position to convert comes from the
    // X and Y properties.
    TCoordinate *c = receivingCoordinate(*this, m_coord);
    double latitude = 0;
    double longitude = 0;
    if (!convert(m_x, m_y, latitude, longitude)) {
        reportOutside(*this, "Bod", m_x, m_y);
        return;
    }
    // Latitude goes to X and longitude to Y, the order in which TWGS84toJTSK::DoIt reads its
    // Input, so the result can be fed back to it.
    c->SetX(latitude);
    c->SetY(longitude);
}

PLUVO_DEFINE_CLASS_NOPROPS(TWGS84toGK, TWGS84toJTSK, "t_GeometryTools")

bool TWGS84toGK::convert(double latitude, double longitude, double &x, double &y) const
{
    // The grid values go straight into x and y, with neither swap nor sign change. The constant
    // true means the inherited DoIt never reports a position as outside.
    ConvertWGS84ToGK(latitude, longitude, x, y);
    return true;
}

PLUVO_DEFINE_CLASS_NOPROPS(TGKtoWGS84, TJTSKtoWGS84, "t_GeometryTools")

bool TGKtoWGS84::convert(double x, double y, double &latitude, double &longitude) const
{
    // Succeeds for every input, as in TWGS84toGK, so the inherited DoIt always stores the result.
    ConvertGKToWGS84(x, y, latitude, longitude);
    return true;
}

// ------------------------------------------------------------- the palette

PLUVO_DEFINE_CLASS(TPaletteColorToRGB, TResultTool, "t_GeometryTools")

void TPaletteColorToRGB::declareProperties(PropertyTable<TPaletteColorToRGB> &t)
{
    t.add("aColor", &Self::aColor, &Self::SetaColor);
    t.add("ZidEvira", &Self::ZidEvira, &Self::SetZidEvira);
}

QString TPaletteColorToRGB::NumberToPropertyName(int number)
{
    return parameterAt(number, {"aColor", "ZidEvira"});
}

void TPaletteColorToRGB::DoIt()
{
    TTool::DoIt();
    // Both forms are written in decimal, so the text does not show which one it is. In the
    // 0x00BBGGRR layout pure red reads 255 and pure blue 16711680.
    SetResult(m_zidEvira ? QString::number(ColorCodeToColor15(m_color))
                         : QString::number(ColorCodeToColor(m_color)));
}

} // namespace pluvo
