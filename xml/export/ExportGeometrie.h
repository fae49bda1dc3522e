#pragma once

// The map side of the plan exchange document: the value forms of map
// attributes (angles, decimal points), the choice of the property an
// attribute of a map element comes from, the vertex pair "S", and the
// writer of points, lines, rings and areas under a schema-driven writer.
//
// Vertices are internal coordinates (national S-JTSK values negated); the
// file holds the national values, first X then Y, each with six decimals
// and a decimal point whatever the locale. In the WGS84 form the file holds
// the longitude, "$" and the latitude instead.

#include <QString>

#include <functional>

namespace pluvo {

class TAreaElement;
class TDTDModelElement;
class TElement;
class TGeometry;
class TPolyElement;
class TXMLSaver;

namespace xml {

// An angle in radians (either decimal separator) reduced by whole turns to
// 0..2π, a negative angle counted back from 2π, with two decimals and a
// point: -0.5 gives "5.78", 7 gives "0.72". A text that is no number gives
// an empty value.
QString AngleXml(const QString &text);

// The absolute value with six decimals and a point.
QString ZDoubleStr(double value);

// The "S" value of an internal vertex: |y| "$" |x|.
QString VertexPairText(double x, double y);

// The "S" value of an internal vertex in WGS84 degrees: longitude "$"
// latitude. False (and the text untouched) when the national point has no
// position in the area the conversion accepts.
bool Wgs84VertexPairText(double x, double y, QString &text);

// Where the value of one attribute of a map element comes from.
struct MapAttributeSource {
    // The property read from the map element; empty for none.
    QString property;
    // The value is the name of the layer being written.
    bool layerName = false;
    // The value is an angle in radians, written in the angle form.
    bool angle = false;
    // Every "," of the value is written as ".".
    bool decimalPoint = false;
};

// The rule for attribute `attribute` of element `element`; hasProperty
// answers whether the map element has a property of a name (letter case
// ignored).
MapAttributeSource ChooseMapAttributeSource(const QString &element, const QString &attribute,
                                            const std::function<bool(const QString &)> &hasProperty);

// The attribute value of a property text: the five special characters as
// entities, then the angle form when asked, then "," as "." when asked.
QString MapAttributeValue(const QString &propertyText, bool angle, bool decimalPoint);

// Empties every attribute of the declaration and fills each by the rules
// above from the map element's properties; the layer's name stands in the
// attribute "L_".
void FillGElementAttributes(TDTDModelElement *element, const TElement *mapElement, const QString &layerName);

// Writes vertices, lines, rings and areas as lines of a schema-driven
// writer at its current depth. Error texts go to the given function; a
// schema or geometry that does not fit sets the writer's error code to 1.
class MapGeometryWriter {
public:
    using ErrorSink = std::function<void(const QString &)>;
    MapGeometryWriter(TXMLSaver &saver, ErrorSink error, bool wgs84);

    // One "B" line; with `multi` wrapped as "<MB> <B .../> </MB>". In the
    // WGS84 form a vertex that has no position is reported and left out.
    void WritePoint(double x, double y, bool multi);
    // "<L>", one "B" per vertex one level deeper, "</L>".
    void WriteLine(const TPolyElement &line);
    // A ring one level deeper than the current depth, its vertices two
    // levels deeper, closed by the first vertex written again.
    void WriteSimpleArea(const TPolyElement &ring);
    // "<P>", the outer ring, each hole in list order, "</P>".
    void WriteArea(const TAreaElement &area);
    // An area geometry: one "P" per part of a multi-area, else one; with
    // `withMP` inside the schema's "MP" element. False, with the error code
    // 1 and nothing written, when the geometry is no area or "MP" is asked
    // for and the schema lacks it.
    bool SaveMP(TGeometry *geometry, bool withMP);

    TXMLSaver &Saver() const { return m_saver; }

protected:
    TXMLSaver &saver() const { return m_saver; }
    void reportError(const QString &text) const
    {
        if (m_error)
            m_error(text);
    }

private:
    bool vertexText(double x, double y, QString &text);
    void writeVertex(double x, double y, int depth);

    TXMLSaver &m_saver;
    ErrorSink m_error;
    bool m_wgs84 = false;
};

} // namespace xml
} // namespace pluvo
