/*
 * Writes a version 3.0 model file into a byte array, one record after another. For each object the
 * property record comes first, then the vertices, then the geometry, so that references point back
 * to records already written. The root comes last and lists the property and geometry records by
 * number. Class records are put in on the way, before the first element of their class.
 */
#include "gis/models/forest/build/tests/Kyr30Fixtures.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/Reflection.h"

#include <QBuffer>
#include <QHash>

namespace pluvo::buildtest {

QByteArray Kyr30ModelFile(const std::vector<Kyr30Object> &objects)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The writer lives in a block of its own and is flushed at its end, so the bytes are complete
    // before they are returned.
    buffer.open(QIODevice::WriteOnly);
    {
        TValueWriter w(&buffer, 4096);
        w.WriteSignature("ZUK0");
        w.WriteString(QStringLiteral("KYR"));
        w.WriteString(QStringLiteral("3.0"));
        w.WriteString(QStringLiteral("Mapa verze 3.0"));
        w.WriteListBegin();
        QHash<QString, int> classes;
        int record = 0;
        // The class record before the first element of the class.
        auto element = [&](const QString &name, std::initializer_list<std::pair<const char *, int>> props) {
            // Classes and elements are numbered separately, both from 0 in order of writing; -1
            // announces a class record. In the sample objects the area's properties are record 0,
            // its vertices 1 to 5 and its geometry 6; the line takes 7 to 10 and the root 11.
            // Names are compared with letter case, so another spelling gets its own class record.
            if (!classes.contains(name)) {
                const int number = int(classes.size());
                classes.insert(name, number);
                w.WriteInteger(-1);
                w.WriteString(name);
                w.WriteInteger(number);
                w.WriteListBegin();
                for (const auto &[prop, kind] : props) {
                    w.WriteString(QLatin1String(prop));
                    w.WriteInteger(kind);
                }
                w.WriteListEnd();
            }
            w.WriteInteger(classes.value(name));
            w.WriteInteger(record);
            return record++;
        };
        std::vector<int> top;
        for (const Kyr30Object &o : objects) {
            const int props = element(o.propsClass, {{"Druh", tkInteger}, {"Barva", tkInteger}, {"Znacka", tkInteger},
                                                     {"Presnost", tkInteger}});
            w.WriteListBegin();
            // The order must match the property names passed above, since each value is written
            // under its index there.
            const int values[] = {o.druh, o.barva, o.znacka, o.presnost};
            for (int i = 0; i < 4; ++i) {
                w.WriteInteger(i);
                w.WriteInteger(values[i]);
            }
            w.WriteListEnd();
            w.WriteInteger(0);
            std::vector<int> vertices;
            for (const TDoubleCoord &p : o.vertices) {
                vertices.push_back(element(QStringLiteral("T2DCoordinate"), {{"X", tkFloat}, {"Y", tkFloat}}));
                w.WriteListBegin();
                w.WriteInteger(0);
                w.WriteFloat(p.X);
                w.WriteInteger(1);
                w.WriteFloat(p.Y);
                w.WriteListEnd();
                w.WriteInteger(0);
            }
            const int geometry = element(o.geometryClass, {{"TopolProps", tkClass}});
            w.WriteListBegin();
            w.WriteInteger(0);
            w.WriteInteger(props);
            w.WriteListEnd();
            // 1 announces a list of children and 0 says none follows.
            w.WriteInteger(vertices.empty() ? 0 : 1);
            if (!vertices.empty()) {
                w.WriteListBegin();
                for (int v : vertices)
                    w.WriteInteger(v);
                w.WriteListEnd();
            }
            top.push_back(props);
            top.push_back(geometry);
        }
        element(QStringLiteral("TOwnerEntity"), {{"Name", tkLString}});
        w.WriteListBegin();
        w.WriteInteger(0);
        w.WriteString(QStringLiteral("DATA"));
        w.WriteListEnd();
        w.WriteInteger(1);
        w.WriteListBegin();
        for (int t : top)
            w.WriteInteger(t);
        w.WriteListEnd();
        // Closes the list opened before the first record.
        w.WriteListEnd();
        w.FlushBuffer();
    }
    return bytes;
}

// The area's ring repeats its first vertex at the end; the line is left open.
std::vector<Kyr30Object> Kyr30SampleObjects()
{
    return {
        {QStringLiteral("TTopolAreaProps"), QStringLiteral("TAreaElement"), 3, 12, 0, 2,
         {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {QStringLiteral("TTopolLineProps"), QStringLiteral("TPolyLineElement"), 5, 2, 1001, 1, {{0, 0}, {20, 5}}},
    };
}

} // namespace pluvo::buildtest
