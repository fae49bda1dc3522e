/*
 * Builds shapefile bytes in memory and puts them on disk for the tests. ShpBytes gathers records,
 * each point or polygon going through raw() for its header, and bytes() sets the file header
 * before them. ShapeWorldTest registers the DBF and shapefile classes, writes files into its
 * temporary folder and reads the protocol back.
 */
#include "ShapeTestSupport.h"

#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/dbase/DbaseRegistration.h"
#include "platform/exchange/shapefile/ShapefileRegistration.h"

#include <QFile>

#include <cstring>

namespace pluvo::shp::test {

namespace {
// Counts, part starts and coordinates inside a record are little-endian whatever the machine's
// byte order.
void putLittle(QByteArray &b, qint32 v)
{
    char bytes[4];
    qToLittleEndian<qint32>(v, bytes);
    b.append(bytes, 4);
}
void putDouble(QByteArray &b, double v)
{
    quint64 bits;
    std::memcpy(&bits, &v, 8);
    char bytes[8];
    qToLittleEndian<quint64>(bits, bytes);
    b.append(bytes, 8);
}
} // namespace

ShpBytes &ShpBytes::raw(int type, const QByteArray &content)
{
    TShpFileRecHeader header;
    header.SetRecNo(m_next++);
    // The length counts 16-bit words and includes the 4 bytes of the shape type: a point's 16
    // content bytes give (16 + 4) / 2 = 10.
    header.SetRecLength(qint32((content.size() + 4) / 2));
    header.SetShapeType(type);
    m_records.append(header.data(), TShpFileRecHeader::Size);
    m_records.append(content);
    return *this;
}

ShpBytes &ShpBytes::poly(int type, const std::vector<Ring> &parts)
{
    QByteArray content;
    // The first point replaces these extremes; a record without points keeps them, so its box is
    // written inverted.
    double minX = 1e300, minY = 1e300, maxX = -1e300, maxY = -1e300;
    int count = 0;
    for (const Ring &r : parts)
        for (const TDoubleCoord &p : r) {
            minX = std::min(minX, p.X);
            minY = std::min(minY, p.Y);
            maxX = std::max(maxX, p.X);
            maxY = std::max(maxY, p.Y);
            ++count;
        }
    for (double v : {minX, minY, maxX, maxY})
        putDouble(content, v);
    putLittle(content, qint32(parts.size()));
    putLittle(content, count);
    // Each part is given by the index of its first point: two rings of five points start at 0 and
    // 5.
    int start = 0;
    for (const Ring &r : parts) {
        putLittle(content, start);
        start += int(r.size());
    }
    for (const Ring &r : parts)
        for (const TDoubleCoord &p : r) {
            putDouble(content, p.X);
            putDouble(content, p.Y);
        }
    return raw(type, content);
}

ShpBytes &ShpBytes::point(double x, double y, int type)
{
    QByteArray content;
    putDouble(content, x);
    putDouble(content, y);
    return raw(type, content);
}

QByteArray ShpBytes::bytes() const
{
    TShpFileHeader header;
    header.SetFileCode(kFileCode);
    header.SetVersion(kVersion);
    header.SetShapeType(m_fileType);
    header.SetFileLength(qint32((kHeaderSize + m_records.size()) / 2));
    return QByteArray(header.data(), kHeaderSize) + m_records;
}

Ring squareCW(double x, double y, double size)
{
    return {{x, y}, {x, y + size}, {x + size, y + size}, {x + size, y}, {x, y}};
}

Ring squareCCW(double x, double y, double size)
{
    return {{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}, {x, y}};
}

void ShapeWorldTest::SetUp()
{
    TopolWorldTest::SetUp();
    // Registration holds for the process, so later tests skip it while their world is still set up
    // anew.
    static bool registered = false;
    if (!registered) {
        registered = true;
        InitDbaseModule();
        InitShapefileModule();
    }
    ASSERT_TRUE(dir.isValid());
}

QString ShapeWorldTest::writeFile(const QString &name, const QByteArray &bytes)
{
    // A folder within the name must exist already. The file is closed when `f` goes, before the
    // caller uses the path.
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
}

QStringList ShapeWorldTest::protocol()
{
    pump();
    return dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol();
}

} // namespace pluvo::shp::test
