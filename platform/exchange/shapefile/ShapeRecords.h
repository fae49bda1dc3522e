#pragma once

// The byte records of a shapefile: the 100-byte header of ".shp" and
// ".shx", the 12-byte record header with the shape type, the 8-byte index
// record, the 40-byte head of a polyline or polygon and the 16-byte point.
//
// Each record keeps the file's bytes, so one block read or written from the
// first byte fills or writes it. Fields the format stores most significant
// byte first ("big") are reversed by their accessors; every other integer
// and every double is little-endian. Lengths and offsets in the file count
// 16-bit words; the length getters of the headers answer bytes, their
// setters take words, as the format's writers and readers use them.

#include <QtEndian>
#include <QtGlobal>

#include <array>
#include <cstring>

namespace pluvo {

namespace shp {

// Shape types the system reads or writes.
enum ShapeType : int {
    kNullShape = 0,
    kPoint = 1,
    kPolyLine = 3,
    kPolygon = 5,
    kPolyLineZ = 13,
    kPolygonZ = 15,
    kPolyLineM = 23,
};

inline constexpr int kFileCode = 9994;
inline constexpr int kVersion = 1000;
inline constexpr int kHeaderSize = 100;
inline constexpr int kRecordHeaderSize = 12;

// The kind of record a shape type is read as: 'A' area, 'L' line, 'P'
// point, 'N' nothing.
char KindOfShapeType(int shapeType);

// Fixed-size byte block with typed access at byte offsets.
template <int N> class ByteRecord {
public:
    static constexpr int Size = N;
    ByteRecord() { m_bytes.fill(0); }
    char *data() { return m_bytes.data(); }
    const char *data() const { return m_bytes.data(); }
    void assign(const char *bytes) { std::memcpy(m_bytes.data(), bytes, N); }

protected:
    qint32 big(int offset) const { return qFromBigEndian<qint32>(m_bytes.data() + offset); }
    void setBig(int offset, qint32 v) { qToBigEndian<qint32>(v, m_bytes.data() + offset); }
    qint32 little(int offset) const { return qFromLittleEndian<qint32>(m_bytes.data() + offset); }
    void setLittle(int offset, qint32 v) { qToLittleEndian<qint32>(v, m_bytes.data() + offset); }
    double real(int offset) const
    {
        const quint64 bits = qFromLittleEndian<quint64>(m_bytes.data() + offset);
        double v;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }
    void setReal(int offset, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, sizeof bits);
        qToLittleEndian<quint64>(bits, m_bytes.data() + offset);
    }

private:
    std::array<char, N> m_bytes;
};

} // namespace shp

class TShpFileHeader : public shp::ByteRecord<100> {
public:
    qint32 FileCode() const { return big(0); }
    void SetFileCode(qint32 v) { setBig(0, v); }
    // Bytes; the file stores words.
    qint64 FileLength() const { return 2 * qint64(big(24)); }
    void SetFileLength(qint32 words) { setBig(24, words); }
    qint32 Version() const { return little(28); }
    void SetVersion(qint32 v) { setLittle(28, v); }
    qint32 ShapeType() const { return little(32); }
    void SetShapeType(qint32 v) { setLittle(32, v); }
    double XMin() const { return real(36); }
    double YMin() const { return real(44); }
    double XMax() const { return real(52); }
    double YMax() const { return real(60); }
    void SetBox(double xMin, double yMin, double xMax, double yMax)
    {
        setReal(36, xMin);
        setReal(44, yMin);
        setReal(52, xMax);
        setReal(60, yMax);
    }
};

class TShpFileRecHeader : public shp::ByteRecord<12> {
public:
    qint32 RecNo() const { return big(0); }
    void SetRecNo(qint32 v) { setBig(0, v); }
    // Bytes after the first eight; the file stores words.
    qint64 RecLength() const { return 2 * qint64(big(4)); }
    void SetRecLength(qint32 words) { setBig(4, words); }
    qint32 ShapeType() const { return little(8); }
    void SetShapeType(qint32 v) { setLittle(8, v); }
};

class TShpIndexRec : public shp::ByteRecord<8> {
public:
    // Both in words, as stored.
    qint32 Offset() const { return big(0); }
    void SetOffset(qint32 words) { setBig(0, words); }
    qint32 ContentLength() const { return big(4); }
    void SetContentLength(qint32 words) { setBig(4, words); }
};

class TShpArcRec : public shp::ByteRecord<40> {
public:
    double Xmin() const { return real(0); }
    double Ymin() const { return real(8); }
    double Xmax() const { return real(16); }
    double Ymax() const { return real(24); }
    void SetBox(double xMin, double yMin, double xMax, double yMax)
    {
        setReal(0, xMin);
        setReal(8, yMin);
        setReal(16, xMax);
        setReal(24, yMax);
    }
    qint32 NumParts() const { return little(32); }
    void SetNumParts(qint32 v) { setLittle(32, v); }
    qint32 NumPoints() const { return little(36); }
    void SetNumPoints(qint32 v) { setLittle(36, v); }
};

// Polygons share the polyline head.
class TShpPolygonRec : public TShpArcRec {};

class TShpPointRec : public shp::ByteRecord<16> {
public:
    double X() const { return real(0); }
    double Y() const { return real(8); }
    void SetX(double v) { setReal(0, v); }
    void SetY(double v) { setReal(8, v); }
};

namespace shp {

// Content length in words of a polyline or polygon record of the counts.
inline qint64 PolyContentWords(qint64 numParts, qint64 numPoints)
{
    return (16 * numPoints + 4 * numParts + 44) / 2;
}
inline constexpr int kPointContentWords = 10;

} // namespace shp

} // namespace pluvo
