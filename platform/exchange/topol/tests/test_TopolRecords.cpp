// The block records byte for byte: the 6-byte real, the field offsets of
// every record type, and the validity rules of areas and points.

#include "platform/exchange/topol/TopolRecords.h"

#include <gtest/gtest.h>

#include <QtEndian>

#include <cmath>

using namespace pluvo::topol;

namespace {

QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// Six bytes are read from the offset without a bounds check, so the tests assert the record's size
// before they use it.
double realAt(const QByteArray &bytes, int offset)
{
    return DecodeReal(bytes.constData() + offset);
}

// Records are packed, so numbers lie at odd offsets such as 15 or 19. The Qt call reads from
// unaligned bytes and gives the same value on a host of either byte order.
qint32 i32At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

qint16 i16At(const QByteArray &bytes, int offset)
{
    return qFromLittleEndian<qint16>(bytes.constData() + offset);
}

} // namespace

TEST(TopolReal, HandComputedVectorsReadAndWrite)
{
    // value = (-1)^s * 2^(e-129) * (1 + f/2^39), fraction low byte first.
    struct Case {
        // The first byte is the exponent, 0x81 = 129 for a factor of 1. The last byte holds the
        // sign in its top bit and the highest seven fraction bits below it, so 0xc0 means minus
        // and a half.
        const char *bytes;
        double value;
    } const cases[] = {
        {"810000000000", 1.0},
        {"820000000000", 2.0},
        {"8100000000c0", -1.5},   // f = 2^38: top fraction bit, and the sign
        {"800000000000", 0.5},
        {"8a000000007a", 1000.0}, // 2^9 * (1 + 61/64): f = 61 * 2^33, top byte 0x7A
        {"000000000000", 0.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(DecodeReal(hex(c.bytes).constData()), c.value);
        char out[6];
        ASSERT_TRUE(EncodeReal(c.value, out));
        // toHex writes small letters, so the vectors in the table must be in small letters too.
        EXPECT_EQ(QByteArray(out, 6).toHex(), QByteArray(c.bytes));
    }
}

TEST(TopolReal, ExponentZeroIsZeroWhateverTheFraction)
{
    // Only the exponent byte decides. Both vectors have fraction bits and the sign bit set, and
    // the comparison would accept a negative zero as well.
    EXPECT_EQ(DecodeReal(hex("00ffffffffff").constData()), 0.0);
    EXPECT_EQ(DecodeReal(hex("0012345678ab").constData()), 0.0);
}

TEST(TopolReal, OverflowIsReportedAndStoresZero)
{
    // The buffer starts with ones, so the zeros found after the failed call must have been written
    // by it.
    char out[6] = {1, 1, 1, 1, 1, 1};
    EXPECT_FALSE(EncodeReal(1e39, out));
    EXPECT_EQ(QByteArray(out, 6), QByteArray(6, '\0'));
    EXPECT_FALSE(EncodeReal(std::nan(""), out));
    // The format reaches to just under 2^127, about 1.7014e38, so this value still fits while 1e39
    // does not.
    EXPECT_TRUE(EncodeReal(-1.7e38, out));

    TBod p;
    p.Uhel = 5e38;
    // `ok` starts as true to show that the encoder itself clears it. The record still comes out at
    // full length, so a caller has to look at the flag and not at the size.
    bool ok = true;
    const QByteArray bytes = EncodedBod(p, &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes.size(), TBod::kSize);
}

TEST(TopolRecords, LineFieldsLieAtTheirOffsets)
{
    // Nearly every field gets a value of its own, so two fields swapped in the layout cannot pass
    // unnoticed.
    TLin r;
    r.Cislo = 70000;
    r.Druh = -3;
    r.Presnost = 4;
    r.Atributy = Netopologicka | lnOblouk;
    r.Vybrana = true;
    r.Barva = 12;
    r.Znacka = 13;
    r.Symbol = 1001;
    r.Cas = 123456;
    r.PrvniSour = 10;
    r.PosledniSour = 20;
    r.DrziSe.Levou.Rukou = {31, true};
    r.DrziSe.Levou.Nohou = {32, false};
    r.DrziSe.Pravou.Rukou = {33, true};
    // The number -1 shows that this field is signed; the flag next to it is kept even so.
    r.DrziSe.Pravou.Nohou = {-1, true};
    r.LevaPlocha = 5;
    r.PravaPlocha = 6;
    r.Delka = 12.5;
    r.OpsanyObdelnik = {{100, 200}, {300, 400}};
    r.PolohaSymbolu = {{1.25, 2.5}, 0.75};

    bool ok = false;
    const QByteArray b = EncodedLin(r, &ok);
    ASSERT_TRUE(ok);
    // The last real starts at 97 and takes 6 bytes, which gives 103 with no padding.
    ASSERT_EQ(b.size(), 103);
    EXPECT_EQ(i32At(b, 0), 70000);
    EXPECT_EQ(i16At(b, 4), -3);
    EXPECT_EQ(quint8(b[6]), 4);
    EXPECT_EQ(quint8(b[7]), 0x42);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(i16At(b, 9), 12);
    EXPECT_EQ(i16At(b, 11), 13);
    EXPECT_EQ(i16At(b, 13), 1001);
    EXPECT_EQ(i32At(b, 15), 123456);
    EXPECT_EQ(i32At(b, 19), 10);
    EXPECT_EQ(i32At(b, 23), 20);
    // The four connections follow each other in steps of 5 bytes, a 4-byte number and a flag byte,
    // in the order Levou.Rukou, Levou.Nohou, Pravou.Rukou, Pravou.Nohou.
    const struct {
        int offset;
        qint32 koho;
        char zaruku;
    } connections[] = {{27, 31, 1}, {32, 32, 0}, {37, 33, 1}, {42, -1, 1}};
    for (const auto &c : connections) {
        SCOPED_TRACE(c.offset);
        EXPECT_EQ(i32At(b, c.offset), c.koho);
        EXPECT_EQ(b[c.offset + 4], c.zaruku);
    }
    EXPECT_EQ(i32At(b, 47), 5);
    EXPECT_EQ(i32At(b, 51), 6);
    EXPECT_EQ(realAt(b, 55), 12.5);
    EXPECT_EQ(realAt(b, 61), 100);
    EXPECT_EQ(realAt(b, 67), 200);
    EXPECT_EQ(realAt(b, 73), 300);
    EXPECT_EQ(realAt(b, 79), 400);
    EXPECT_EQ(realAt(b, 85), 1.25);
    EXPECT_EQ(realAt(b, 91), 2.5);
    EXPECT_EQ(realAt(b, 97), 0.75);

    const TLin back = DecodeLin(b.constData());
    // Encoding the decoded record must give the same bytes, which covers each stored field without
    // comparing them one by one.
    EXPECT_EQ(EncodedLin(back), b);
    EXPECT_FALSE(back.Deleted());
    // The line carries lnOblouk, which does not count as a curve here.
    EXPECT_FALSE(back.IsCurve());
}

TEST(TopolRecords, AreaPointAndTextFieldsLieAtTheirOffsets)
{
    TPlocha a;
    a.Cislo = 9;
    a.Druh = 2;
    a.Atributy = PAtr5;
    a.Barva = 7;
    a.Znacka = 8;
    a.PrvniLinie = 44;
    a.PosledniLinie = 45;
    a.MaEnklavu = true;
    a.CisloOtce = 3;
    a.Sour = {10.5, 20.25};
    a.OpsanyObdelnik = {{1, 2}, {3, 4}};
    a.Vymera = 2500;
    const QByteArray ab = EncodedPlocha(a);
    ASSERT_EQ(ab.size(), 71);
    EXPECT_EQ(i32At(ab, 0), 9);
    // An area has its attributes at byte 6, where a line has Presnost, so the offsets of the two
    // records must not be mixed up.
    EXPECT_EQ(quint8(ab[6]), 0x10);
    EXPECT_EQ(i16At(ab, 8), 7);
    EXPECT_EQ(i16At(ab, 10), 8);
    EXPECT_EQ(i32At(ab, 16), 44);
    EXPECT_EQ(i32At(ab, 20), 45);
    EXPECT_EQ(ab[24], 1);
    EXPECT_EQ(i32At(ab, 25), 3);
    EXPECT_EQ(realAt(ab, 29), 10.5);
    EXPECT_EQ(realAt(ab, 35), 20.25);
    // The rectangle is four reals from 41 on, at 41, 47, 53 and 59; only the first and the last
    // are checked by offset, the middle two by the round trip below.
    EXPECT_EQ(realAt(ab, 41), 1);
    EXPECT_EQ(realAt(ab, 59), 4);
    EXPECT_EQ(realAt(ab, 65), 2500);
    EXPECT_EQ(EncodedPlocha(DecodePlocha(ab.constData())), ab);

    TBod p;
    p.Cislo = 4;
    p.Druh = 5;
    p.Presnost = 2;
    p.Atributy = 0;
    p.Barva = 6;
    p.Znacka = 1005;
    p.Sour = {600000, 1100000};
    p.Uhel = 0.5;
    const QByteArray pb = EncodedBod(p);
    ASSERT_EQ(pb.size(), 35);
    EXPECT_EQ(i16At(pb, 11), 1005);
    // Bytes 13 to 16, between Znacka and the coordinates, are zero for a point that sets nothing
    // there.
    EXPECT_EQ(QByteArray(pb.constData() + 13, 4), QByteArray(4, '\0'));
    EXPECT_EQ(realAt(pb, 17), 600000);
    EXPECT_EQ(realAt(pb, 23), 1100000);
    EXPECT_EQ(realAt(pb, 29), 0.5);
    EXPECT_EQ(EncodedBod(DecodeBod(pb.constData())), pb);

    TNapis t;
    t.Cislo = 3;
    t.Druh = 1;
    t.TextAtrib = 0x02;
    t.TextMode = 5;
    t.TopolFont = 6;
    t.Sour = {1, 2};
    t.Height = 3;
    t.WidthCoef = 0.5;
    t.Direction = 0.25;
    t.Slope = 30;
    t.Distance = 1.5;
    t.Barva = 9;
    t.Znacka = 10;
    const QByteArray tb = EncodedNapis(t);
    ASSERT_EQ(tb.size(), 85);
    EXPECT_EQ(quint8(tb[11]), 2);
    EXPECT_EQ(quint8(tb[12]), 5);
    EXPECT_EQ(quint8(tb[13]), 6);
    EXPECT_EQ(realAt(tb, 14), 1);
    EXPECT_EQ(realAt(tb, 26), 3);
    EXPECT_EQ(realAt(tb, 32), 0.5);
    EXPECT_EQ(realAt(tb, 38), 0.25);
    EXPECT_EQ(tb[44], 1); // the flag byte TopoL expects
    // The flag takes one byte between Direction and Slope, so the reals after it start at 45 and
    // not at 44.
    EXPECT_EQ(realAt(tb, 45), 30);
    EXPECT_EQ(realAt(tb, 51), 1.5);
    EXPECT_EQ(i16At(tb, 57), 9);
    EXPECT_EQ(i16At(tb, 59), 10);
    // The fields looked at above end at byte 61 of 85; the rest is covered only by this round
    // trip.
    EXPECT_EQ(EncodedNapis(DecodeNapis(tb.constData())), tb);
}

TEST(TopolRecords, AreaValidityAndPointRange)
{
    // The measure must be greater than 0.001, so the limit itself fails and 0.0011 passes. Each of
    // the three marks is enough to refuse an area of measure 10, while the PAtr bits change
    // nothing.
    struct AreaCase {
        const char *what;
        quint8 attributes;
        double vymera;
        bool valid;
    } areas[] = {
        {"ordinary", 0, 10, true},
        {"PAtr bits do not matter", PAtr4 | PAtr6, 10, true},
        {"measure exactly 0.001", 0, 0.001, false},
        {"measure just above 0.001", 0, 0.0011, true},
        {"untreated", NeosetrenaP, 10, false},
        {"without connection", PlochaBezVazby, 10, false},
        {"deleted", ZrusenaP, 10, false},
    };
    for (const AreaCase &c : areas) {
        SCOPED_TRACE(c.what);
        TPlocha a;
        a.Atributy = c.attributes;
        a.Vymera = c.vymera;
        // Through the file's bytes, as the readers see it.
        EXPECT_EQ(DecodePlocha(EncodedPlocha(a).constData()).IsValidArea(), c.valid);
    }

    // Both ends belong to the range, 0 and 2000000, and each coordinate is tested by itself: one
    // value outside is enough to refuse the point.
    struct PointCase {
        double y, x;
        bool inRange;
    } points[] = {
        {2000000, 1000, true}, {0, 0, true}, {1000, -0.5, false}, {1000, 2000000.5, false}, {-1, 5, false}};
    for (const PointCase &c : points) {
        SCOPED_TRACE(testing::Message() << c.y << ' ' << c.x);
        TBod p;
        p.Sour = {c.y, c.x};
        EXPECT_EQ(DecodeBod(EncodedBod(p).constData()).InRange(), c.inRange);
    }
}

TEST(TopolRecords, DeletedMarksAndCurves)
{
    TLin l;
    l.Atributy = lnKrivka;
    EXPECT_TRUE(l.IsCurve());
    l.Atributy = lnKruznice;
    EXPECT_TRUE(l.IsCurve());
    // Four other shape marks are set together, so one check shows that none of them makes the line
    // a curve.
    l.Atributy = lnFerguson | lnElipsa | lnOblouk | lnCoons;
    EXPECT_FALSE(l.IsCurve());
    EXPECT_FALSE(l.Deleted());
    // The deleted mark is added to the shape marks and must be recognised among them.
    l.Atributy |= ZrusenaL;
    EXPECT_TRUE(l.Deleted());

    TNapis t;
    // Every bit but the lowest is set, which shows that the lowest alone decides whether a text is
    // deleted.
    t.TextAtrib = 0xFE;
    EXPECT_FALSE(t.Deleted());
    t.TextAtrib = 0x01;
    EXPECT_TRUE(t.Deleted());
}
