/*
 * DgnBytes grows one byte buffer through chained calls: a builder method zero-fills a body of the
 * element's size, sets its fields at fixed offsets and hands it to add(), which writes type, level
 * and length and appends it. The order of the calls is the order in the file, so header() comes
 * first unless a test wants it otherwise. CadWorldTest gives the tests a world with the drawing
 * imports registered and access to what they wrote in the protocol.
 */
#pragma once

// Design files for the tests, written element by element: the design-file
// header, lines, line strings, cells, arcs, texts, text nodes and elements
// of any type and size.

#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/topol/testing/TopolTestSupport.h"

#include <QByteArray>
#include <QtEndian>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace pluvo::cad::test {

// Design-file bytes, element by element.
class DgnBytes {
public:
    // The design-file header with its scale and global origin (in master
    // units; stored values are measured from it).
    DgnBytes &header(int subPerMaster, int uorPerSub, double ox, double oy, bool is3d = false)
    {
        QByteArray e(1264, '\0');
        putI32(e, 1112, subPerMaster);
        putI32(e, 1116, uorPerSub);
        if (is3d)
            e[1214] = 0x40;
        // The origin is stored in the smallest units: 10 sub-units of 100 units make 1000 to a
        // master unit, so an ox of 700000 is written as 700000000.
        const double scale = double(subPerMaster) * uorPerSub;
        putVax(e, 1240, ox * scale);
        putVax(e, 1248, oy * scale);
        return add(9, 0, e);
    }
    DgnBytes &line(int level, int x1, int y1, int x2, int y2, int props = 2, int symb = 3 << 8)
    {
        QByteArray e = body(52, props, symb);
        putI32(e, 36, x1);
        putI32(e, 40, y1);
        putI32(e, 44, x2);
        putI32(e, 48, y2);
        return add(3, level, e);
    }
    DgnBytes &lineString(int level, const std::vector<std::pair<int, int>> &points, int type = 4)
    {
        // A vertex takes 8 bytes after the first 38, so 3 points make 62 bytes. No points still
        // make an element, of 38 bytes and with a count of 0.
        QByteArray e = body(38 + 8 * int(points.size()), 0, 0);
        qToLittleEndian<quint16>(quint16(points.size()), e.data() + 36);
        for (size_t i = 0; i < points.size(); ++i) {
            putI32(e, 38 + 8 * int(i), points[i].first);
            putI32(e, 42 + 8 * int(i), points[i].second);
        }
        return add(type, level, e);
    }
    DgnBytes &cell(int level, quint16 name1, quint16 name2, int x, int y)
    {
        QByteArray e = body(92, 0, 0);
        // A name word packs three characters in base 40: 1683 = 1 * 1600 + 2 * 40 + 3 is ABC, and
        // 0 is three blanks.
        qToLittleEndian<quint16>(name1, e.data() + 38);
        qToLittleEndian<quint16>(name2, e.data() + 40);
        putI32(e, 84, x);
        putI32(e, 88, y);
        return add(2, level, e);
    }
    DgnBytes &arc(int level, double startDeg, double sweepDeg, double a, double b, double cx, double cy, double scale)
    {
        QByteArray e = body(80, 0, 0);
        putI32(e, 36, qint32(std::lround(startDeg * 360000)));
        // The sweep is a magnitude with its sign in the top bit, not two's complement: -90 degrees
        // becomes 32400000 with bit 31 set.
        const qint32 sweep = qint32(std::lround(std::fabs(sweepDeg) * 360000)) | (sweepDeg < 0 ? qint32(0x80000000u) : 0);
        putI32(e, 40, sweep);
        putVax(e, 44, a * scale);
        putVax(e, 52, b * scale);
        putVax(e, 64, cx * scale);
        putVax(e, 72, cy * scale);
        return add(16, level, e);
    }
    DgnBytes &text(int level, int font, int x, int y, const QByteArray &chars, bool complex = false)
    {
        // An odd text gets a padding byte because add() stores the length in 16-bit words: Les
        // makes 64 bytes while the count at byte 58 stays 3. That count is a single byte, so a
        // text may have at most 255 characters.
        QByteArray e = body(60 + int(chars.size()) + (chars.size() % 2), 0, 0);
        e[36] = char(font);
        putI32(e, 38, 2000);
        putI32(e, 42, 1000);
        putI32(e, 50, x);
        putI32(e, 54, y);
        e[58] = char(chars.size());
        std::memcpy(e.data() + 60, chars.constData(), size_t(chars.size()));
        return add(17, level, e, complex);
    }
    DgnBytes &textNode(int level, int x, int y)
    {
        QByteArray e = body(70, 0, 0);
        putI32(e, 62, x);
        putI32(e, 66, y);
        return add(7, level, e);
    }
    // size must be even and at least 36: body() writes up to byte 35, and add() rounds the length
    // down to whole words.
    DgnBytes &raw(int type, int level, int size, bool deleted = false)
    {
        return add(type, level, body(size, 0, 0), false, deleted);
    }
    QByteArray bytes(bool withEnd = true) const { return withEnd ? m_bytes + QByteArray(2, '\xFF') : m_bytes; }

    // The high word comes first, each word little-endian: 200000000 (0x0BEBC200) is written as EB
    // 0B 00 C2.
    static void putI32(QByteArray &e, int o, qint32 v)
    {
        qToLittleEndian<quint16>(quint16(quint32(v) >> 16), e.data() + o);
        qToLittleEndian<quint16>(quint16(quint32(v) & 0xFFFF), e.data() + o + 2);
    }
    // Rebuilds the IEEE double as a VAX D float: the same sign, 8 bits of exponent and the 52
    // fraction bits moved up by 3 to fill 55. Zero stays all zero bits, since its exponent would
    // wrap below.
    static void putVax(QByteArray &e, int o, double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        quint32 hi = quint32(bits >> 32), lo = quint32(bits);
        quint32 vhi = 0, vlo = 0;
        if (v != 0) {
            const quint32 sign = hi & 0x80000000u;
            // The biases differ by 894: 1.0 has 1023 in IEEE and 129 here, giving a first word of
            // 0x4080. The result must stay within 1 to 255, or it spills into the sign bit.
            const quint32 exponent = ((hi >> 20) & 0x7FF) - 894;
            vhi = sign | (exponent << 23) | ((hi & 0xFFFFF) << 3) | (lo >> 29);
            vlo = lo << 3;
        }
        for (int i = 0; i < 4; ++i) {
            const quint32 word = i < 2 ? (i == 0 ? vhi >> 16 : vhi & 0xFFFF) : (i == 2 ? vlo >> 16 : vlo & 0xFFFF);
            qToLittleEndian<quint16>(quint16(word), e.data() + o + 2 * i);
        }
    }

private:
    static QByteArray body(int size, int props, int symb)
    {
        QByteArray e(size, '\0');
        qToLittleEndian<quint16>(quint16(props), e.data() + 32);
        qToLittleEndian<quint16>(quint16(symb), e.data() + 34);
        return e;
    }
    DgnBytes &add(int type, int level, QByteArray e, bool complex = false, bool deleted = false)
    {
        // Level 5 and type 3 give 0x0305. A level above 63 would run into the bits beside it, up
        // to the complex flag at 0x80. The length leaves out the first 4 bytes: 24 words for a
        // line of 52 bytes.
        const quint16 head = quint16(level | (complex ? 0x80 : 0) | (type << 8) | (deleted ? 0x8000 : 0));
        qToLittleEndian<quint16>(head, e.data());
        qToLittleEndian<quint16>(quint16((e.size() - 4) / 2), e.data() + 2);
        m_bytes += e;
        return *this;
    }
    QByteArray m_bytes;
};

// A world with the drawing imports registered, and its protocol lines.
class CadWorldTest : public pluvo::topol::test::TopolWorldTest {
protected:
    void SetUp() override
    {
        TopolWorldTest::SetUp();
        // SetUp runs for each test, but the classes are registered once in the process.
        static bool registered = false;
        if (!registered) {
            registered = true;
            InitCadModule();
        }
    }
    QStringList protocol()
    {
        pump();
        return dynamic_cast<TOldMainTool *>(world->MainTool())->Protocol();
    }
};

} // namespace pluvo::cad::test
