/*
 * Turns map elements into the attribute values and coordinate lines of the plan exchange document.
 * For each declared attribute one function chooses where the value comes from, another brings the
 * text into its written form, and the result is stored in the schema's declaration. The geometry
 * writer sends out the shapes: points, lines and rings take their vertex text from one method that
 * picks the national or the WGS84 form, and areas are broken down into parts, outer rings and
 * holes. It shares the indentation level with the saver, so a method that changes the level sets
 * it back before it returns.
 */
#include "xml/export/ExportGeometrie.h"

#include "platform/geometry/coords/NationalConversions.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XMLSaver.h"

#include <cmath>
#include <numbers>

namespace pluvo::xml {

// Reduces the absolute value first and mirrors it afterwards. -7 becomes 7, less one turn of
// 6.2832 leaves 0.7168, and counted back from a full turn this gives "5.57".
QString AngleXml(const QString &text)
{
    double v = 0.0;
    // Infinity and not-a-number have to stop here too, since the reduction below has no meaning
    // for them.
    if (!ParseXmlNumber(text, v) || !std::isfinite(v))
        return QString();
    constexpr double fullTurn = 2.0 * std::numbers::pi;
    // The truncated quotient is the number of whole turns, 0 for an angle below 2π, which then
    // stays as it is.
    double a = std::fabs(v) - std::trunc(std::fabs(v) / fullTurn) * fullTurn;
    if (v < 0.0)
        a = fullTurn - a;
    return QString::number(a, 'f', 2);
}

QString ZDoubleStr(double value)
{
    // QString::number never uses the locale, so the separator is a point.
    return QString::number(std::fabs(value), 'f', 6);
}

QString VertexPairText(double x, double y)
{
    return ZDoubleStr(y) + QLatin1Char('$') + ZDoubleStr(x);
}

bool Wgs84VertexPairText(double x, double y, QString &text)
{
    // The map keeps S-JTSK negated: the national Y is -x, the national X -y.
    TJTSKPoint point;
    point.Y = -x;
    point.X = -y;
    double latitude = 0.0;
    double longitude = 0.0;
    if (!ConvertJTSKToWGS84(point, latitude, longitude))
        return false;
    // The converted position takes the place of the vertex: latitude as x,
    // longitude as y, so the pair reads longitude first.
    text = VertexPairText(latitude, longitude);
    return true;
}

// The order of the tests is the rule. The fixed names come first and win over a property of the
// same name; then the map element's own property counts, and only after that is the name taken
// apart.
MapAttributeSource ChooseMapAttributeSource(const QString &element, const QString &attribute,
                                            const std::function<bool(const QString &)> &hasProperty)
{
    MapAttributeSource s;
    if (attribute.compare(element + QStringLiteral("_ZNACKA"), Qt::CaseInsensitive) == 0) {
        s.property = QStringLiteral("Znacka");
    } else if (attribute.compare(element + QStringLiteral("_UHELZN"), Qt::CaseInsensitive) == 0) {
        s.property = QStringLiteral("Angle");
        s.angle = s.decimalPoint = true;
    } else if (attribute.compare(QLatin1String("PARVYM"), Qt::CaseInsensitive) == 0) {
        s.property = QStringLiteral("PARVYM");
        s.decimalPoint = true;
    } else if (attribute.compare(QLatin1String("TXT_UHEL"), Qt::CaseInsensitive) == 0) {
        s.property = QStringLiteral("Direction");
        s.angle = s.decimalPoint = true;
    } else if (attribute.compare(QLatin1String("L_"), Qt::CaseInsensitive) == 0) {
        // The property stays empty here, and the caller tests this flag before it looks at the
        // property.
        s.layerName = true;
    } else if (hasProperty(attribute)) {
        s.property = attribute;
    } else {
        // The attribute's name after its four-character prefix ("BOD_",
        // "LIN_", "PLO_", "TXT_") names what it holds.
        const QString rest = attribute.mid(4);
        // "BOD_UHELZN" of the element "KBO" arrives here, because the test above looks for
        // "KBO_UHELZN". Unless the map element has a property of that name, the rest "UHELZN"
        // leads to "Angle".
        if (rest.startsWith(QLatin1String("UHEL"), Qt::CaseInsensitive)) {
            s.property = QStringLiteral("Angle");
            s.angle = s.decimalPoint = true;
        } else if (rest.startsWith(QLatin1String("STYL"), Qt::CaseInsensitive) ||
                   rest.startsWith(QLatin1String("DRUH"), Qt::CaseInsensitive)) {
            s.property = QStringLiteral("Group");
        } else {
            // Not checked against the map element here; the caller asks again before it reads. A
            // name of four characters or fewer leaves an empty property, which means no source.
            s.property = rest;
        }
    }
    return s;
}

// The order matters little for numbers, which hold no special characters, but the comma is
// replaced last so that it works on the final text. A text that is no number ends up empty when
// the angle form is asked for.
QString MapAttributeValue(const QString &propertyText, bool angle, bool decimalPoint)
{
    QString value = EscapeXmlText(propertyText);
    if (angle)
        value = AngleXml(value);
    if (decimalPoint)
        value.replace(QLatin1Char(','), QLatin1Char('.'));
    return value;
}

// The declaration is shared by all objects written as this element. Clearing it first keeps a
// value of the previous object from showing up in an attribute this object has no value for.
void FillGElementAttributes(TDTDModelElement *element, const TElement *mapElement, const QString &layerName)
{
    if (!element)
        return;
    element->ClearAttributes();
    if (element->NoAttributes())
        return;
    Txs_Attributes *attributes = element->Attributes();
    const QString elementName = element->GetName();
    // Also guards the read below: without a map element it is false for every name, so only the
    // layer name can be filled in.
    const auto hasProperty = [mapElement](const QString &name) {
        return mapElement && !name.isEmpty() && mapElement->HasPropertyByName(name);
    };
    for (int i = 0; i < attributes->GetCount(); ++i) {
        Txs_Attribute *attribute = attributes->GetAttribute(i);
        if (!attribute)
            continue;
        const MapAttributeSource source = ChooseMapAttributeSource(elementName, attribute->GetName(), hasProperty);
        if (source.layerName)
            attribute->SetValue(EscapeXmlText(layerName));
        else if (hasProperty(source.property))
            attribute->SetValue(MapAttributeValue(mapElement->GetPropertyStringByName(source.property), source.angle,
                                                  source.decimalPoint));
    }
}

// ------------------------------------------------------------ geometry writer

MapGeometryWriter::MapGeometryWriter(TXMLSaver &saver, ErrorSink error, bool wgs84)
    : m_saver(saver), m_error(std::move(error)), m_wgs84(wgs84)
{
}

// False means that the vertex has been reported already and the caller only has to leave it out.
bool MapGeometryWriter::vertexText(double x, double y, QString &text)
{
    if (!m_wgs84) {
        text = VertexPairText(x, y);
        return true;
    }
    if (Wgs84VertexPairText(x, y, text))
        return true;
    // A vertex at 0/0 degrees would put the object on the other side of the
    // world: the vertex is left out and said so.
    reportError(QStringLiteral("Bod S=\"%1\" nelze převést do WGS84").arg(VertexPairText(x, y)));
    return false;
}

// The text is made before the level is touched, so the early return has nothing to restore.
void MapGeometryWriter::writeVertex(double x, double y, int depth)
{
    QString pair;
    if (!vertexText(x, y, pair))
        return;
    const int level = m_saver.Level();
    m_saver.SetLevel(level + depth);
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("<B S=\"") + pair + QStringLiteral("\"/>"));
    m_saver.SetLevel(level);
}

// The pair is made before anything is written, so a vertex without a position leaves no empty "MB"
// behind.
void MapGeometryWriter::WritePoint(double x, double y, bool multi)
{
    QString pair;
    if (!vertexText(x, y, pair))
        return;
    const QString b = QStringLiteral("<B S=\"") + pair + QStringLiteral("\"/>");
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + (multi ? QStringLiteral("<MB> ") + b + QStringLiteral(" </MB>") : b));
}

void MapGeometryWriter::WriteLine(const TPolyElement &line)
{
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("<L>"));
    const int n = line.GetCoordsCount();
    for (int i = 0; i < n; ++i)
        writeVertex(line.GetX(i), line.GetY(i), 1);
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("</L>"));
}

// Vertices A, B, C come out as A, B, C, A. An empty ring still writes its "L" pair, but the first
// vertex is not asked for.
void MapGeometryWriter::WriteSimpleArea(const TPolyElement &ring)
{
    m_saver.IncLevel();
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("<L>"));
    const int n = ring.GetCoordsCount();
    for (int i = 0; i < n; ++i)
        writeVertex(ring.GetX(i), ring.GetY(i), 1);
    // The ring is closed in the file whether or not it is in memory.
    if (n > 0)
        writeVertex(ring.GetX(0), ring.GetY(0), 1);
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("</L>"));
    m_saver.DecLevel();
}

void MapGeometryWriter::WriteArea(const TAreaElement &area)
{
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("<P>"));
    WriteSimpleArea(area);
    area.ForEachHole([this](const TAreaElement *hole) { WriteSimpleArea(*hole); });
    m_saver.WriteLnToXML(m_saver.GetLevelSpace() + QStringLiteral("</P>"));
}

// Both checks come before the first output, so a refusal leaves no open tag in the document.
bool MapGeometryWriter::SaveMP(TGeometry *geometry, bool withMP)
{
    // Stays null when no "MP" is wanted, and so decides on the start and the end tag alike.
    TDTDModelElement *mp = nullptr;
    if (withMP) {
        mp = m_saver.DTD()->FindDTDElement(QStringLiteral("MP"));
        if (!mp) {
            m_saver.SetError(1);
            return false;
        }
    }
    auto *area = dynamic_cast<TAreaElement *>(geometry);
    if (!area) {
        m_saver.SetError(1);
        return false;
    }
    if (mp)
        m_saver.SaveDTDElementSTART(mp);
    // Has to be tested before the geometry is taken as one area, because a multi-area passes the
    // area cast above as well. Parts that are no areas are skipped.
    if (auto *multi = dynamic_cast<TMultiAreaElement *>(area)) {
        for (int i = 0; i < multi->GetCount(); ++i)
            if (auto *part = dynamic_cast<const TAreaElement *>(multi->GetAreaElement(i)))
                WriteArea(*part);
    } else {
        WriteArea(*area);
    }
    if (mp)
        m_saver.SaveDTDElementEND(mp);
    return true;
}

} // namespace pluvo::xml
