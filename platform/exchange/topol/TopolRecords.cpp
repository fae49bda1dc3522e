/*
 * Translates vertex, line, area, point and text records between raw bytes and structs, field by
 * field at fixed byte offsets. In and Out wrap a pointer to the start of one record: the Decode
 * functions fill a struct through In, and the Encode functions for records zero the whole record
 * and then fill it through Out. Out gathers the success of the reals it writes into one flag,
 * which becomes the answer of the Encode function and, through encoded(), the ok of the byte-array
 * versions. The offsets of a Decode and Encode pair have to change together, and kSize with them.
 */
#include "platform/exchange/topol/TopolRecords.h"

#include "platform/core/text/Real48.h"

#include <QtEndian>

#include <cstring>

namespace pluvo::topol {

namespace {

// Field readers and writers at a byte offset of a record. The writers keep
// the first overflow of a real in `ok`.
struct In {
    // Fields are packed without alignment, such as the 4-byte integer at offset 15 of a line;
    // qFromLittleEndian accepts any address.
    const char *p;
    qint32 i32(int at) const { return qFromLittleEndian<qint32>(p + at); }
    qint16 i16(int at) const { return qFromLittleEndian<qint16>(p + at); }
    quint8 u8(int at) const { return quint8(p[at]); }
    // Any nonzero byte reads as set, while Out::flag writes 1, so such a byte can change when a
    // record is read and written back.
    bool flag(int at) const { return p[at] != 0; }
    double real(int at) const { return DecodeReal(p + at); }
    TSour sour(int at) const { return {real(at), real(at + 6)}; }
    // Four reals in a row: a rectangle at 61 has PH.Y at 61, PH.X at 67, LD.Y at 73 and LD.X at
    // 79, and the next field starts at 85.
    TObdelnik rect(int at) const { return {sour(at), sour(at + TSour::kSize)}; }
    TKohoZaco koho(int at) const { return {i32(at), flag(at + 4)}; }
    TRukouNohou rukou(int at) const { return {koho(at), koho(at + TKohoZaco::kSize)}; }
};

struct Out {
    char *p;
    bool ok = true;
    void i32(int at, qint32 v) { qToLittleEndian<qint32>(v, p + at); }
    void i16(int at, qint16 v) { qToLittleEndian<qint16>(v, p + at); }
    void u8(int at, quint8 v) { p[at] = char(v); }
    void flag(int at, bool v) { p[at] = v ? 1 : 0; }
    // EncodeReal stands before the && so that it runs even after an earlier failure; the other way
    // round, the reals after the first bad one would not be written.
    void real(int at, double v) { ok = EncodeReal(v, p + at) && ok; }
    void sour(int at, const TSour &s)
    {
        real(at, s.Y);
        real(at + 6, s.X);
    }
    void rect(int at, const TObdelnik &r)
    {
        sour(at, r.PH);
        sour(at + TSour::kSize, r.LD);
    }
    void koho(int at, const TKohoZaco &k)
    {
        i32(at, k.Koho);
        flag(at + 4, k.Zaruku);
    }
    void rukou(int at, const TRukouNohou &r)
    {
        koho(at, r.Rukou);
        koho(at + TKohoZaco::kSize, r.Nohou);
    }
};

// Line and point records begin alike: number, kind, precision, attributes,
// selection, colour and style at the same offsets.
template <typename Record> void readObjectHead(const In &in, Record &r)
{
    r.Cislo = in.i32(0);
    r.Druh = in.i16(4);
    r.Presnost = in.u8(6);
    r.Atributy = in.u8(7);
    r.Vybrana = in.flag(8);
    r.Barva = in.i16(9);
    r.Znacka = in.i16(11);
}

// The mirror of readObjectHead. The shared head fills bytes 0 to 12, so the fields of a record's
// own start at 13 or later.
template <typename Record> void writeObjectHead(Out &o, const Record &r)
{
    o.i32(0, r.Cislo);
    o.i16(4, r.Druh);
    o.u8(6, r.Presnost);
    o.u8(7, r.Atributy);
    o.flag(8, r.Vybrana);
    o.i16(9, r.Barva);
    o.i16(11, r.Znacka);
}

// The array comes back at full kSize even when a real did not fit, so its length says nothing
// about success; only `ok` does, and a caller that passes null does not learn of the failure.
template <typename Record, bool (*Encode)(const Record &, char *)>
QByteArray encoded(const Record &r, bool *ok)
{
    QByteArray bytes(Record::kSize, '\0');
    const bool good = Encode(r, bytes.data());
    if (ok)
        *ok = good;
    return bytes;
}

} // namespace

bool EncodeReal(double value, char *data)
{
    Real48Bytes b;
    const bool ok = DoubleToReal48(value, b);
    // Copied whether or not the value fitted, so the six bytes of the field are written in both
    // cases.
    std::memcpy(data, b.data(), b.size());
    return ok;
}

bool EncodeSour(const TSour &r, char *data)
{
    std::memset(data, 0, TSour::kSize);
    Out o{data};
    o.sour(0, r);
    return o.ok;
}

TLin DecodeLin(const char *data)
{
    const In in{data};
    TLin r;
    readObjectHead(in, r);
    r.Symbol = in.i16(13);
    r.Cas = in.i32(15);
    r.PrvniSour = in.i32(19);
    r.PosledniSour = in.i32(23);
    r.DrziSe.Levou = in.rukou(27);
    // Each side takes two pairs of a 4-byte integer and a flag byte, 10 bytes in all: the left
    // side covers 27 to 36, the right one 37 to 46.
    r.DrziSe.Pravou = in.rukou(37);
    r.LevaPlocha = in.i32(47);
    r.PravaPlocha = in.i32(51);
    r.Delka = in.real(55);
    r.OpsanyObdelnik = in.rect(61);
    r.PolohaSymbolu.Sour = in.sour(85);
    r.PolohaSymbolu.UhelKolmice = in.real(97);
    return r;
}

bool EncodeLin(const TLin &r, char *data)
{
    std::memset(data, 0, TLin::kSize);
    Out o{data};
    writeObjectHead(o, r);
    o.i16(13, r.Symbol);
    o.i32(15, r.Cas);
    o.i32(19, r.PrvniSour);
    o.i32(23, r.PosledniSour);
    o.rukou(27, r.DrziSe.Levou);
    o.rukou(37, r.DrziSe.Pravou);
    o.i32(47, r.LevaPlocha);
    o.i32(51, r.PravaPlocha);
    o.real(55, r.Delka);
    o.rect(61, r.OpsanyObdelnik);
    o.sour(85, r.PolohaSymbolu.Sour);
    // The last field: six bytes from 97 end the record at 103, which is TLin::kSize.
    o.real(97, r.PolohaSymbolu.UhelKolmice);
    return o.ok;
}

// An area has no precision byte, so its attributes sit at 6 and everything after them differs from
// the head of lines and points; readObjectHead would misread it.
TPlocha DecodePlocha(const char *data)
{
    const In in{data};
    TPlocha r;
    r.Cislo = in.i32(0);
    r.Druh = in.i16(4);
    r.Atributy = in.u8(6);
    r.Vybrana = in.flag(7);
    r.Barva = in.i16(8);
    r.Znacka = in.i16(10);
    r.Cas = in.i32(12);
    r.PrvniLinie = in.i32(16);
    r.PosledniLinie = in.i32(20);
    r.MaEnklavu = in.flag(24);
    r.CisloOtce = in.i32(25);
    r.Sour = in.sour(29);
    r.OpsanyObdelnik = in.rect(41);
    r.Vymera = in.real(65);
    return r;
}

bool EncodePlocha(const TPlocha &r, char *data)
{
    std::memset(data, 0, TPlocha::kSize);
    Out o{data};
    o.i32(0, r.Cislo);
    o.i16(4, r.Druh);
    o.u8(6, r.Atributy);
    o.flag(7, r.Vybrana);
    o.i16(8, r.Barva);
    o.i16(10, r.Znacka);
    o.i32(12, r.Cas);
    o.i32(16, r.PrvniLinie);
    o.i32(20, r.PosledniLinie);
    o.flag(24, r.MaEnklavu);
    o.i32(25, r.CisloOtce);
    o.sour(29, r.Sour);
    o.rect(41, r.OpsanyObdelnik);
    o.real(65, r.Vymera);
    return o.ok;
}

TBod DecodeBod(const char *data)
{
    const In in{data};
    TBod r;
    readObjectHead(in, r);
    // Bytes 13 to 16 belong to no field: decoding passes over them and EncodeBod leaves them 0,
    // whatever the record held before.
    r.Sour = in.sour(17);
    r.Uhel = in.real(29);
    return r;
}

bool EncodeBod(const TBod &r, char *data)
{
    std::memset(data, 0, TBod::kSize);
    Out o{data};
    writeObjectHead(o, r);
    o.sour(17, r.Sour);
    o.real(29, r.Uhel);
    return o.ok;
}

// Only number and kind sit where the other records have them; the deleted mark is in TextAtrib at
// 11, and colour and style come near the end. Bytes 7 to 10 and 61 to 84 are not read, and
// EncodeNapis writes them as 0.
TNapis DecodeNapis(const char *data)
{
    const In in{data};
    TNapis r;
    r.Cislo = in.i32(0);
    r.Druh = in.i16(4);
    r.Vybrana = in.flag(6);
    r.TextAtrib = in.u8(11);
    r.TextMode = in.u8(12);
    r.TopolFont = in.u8(13);
    r.Sour = in.sour(14);
    r.Height = in.real(26);
    r.WidthCoef = in.real(32);
    r.Direction = in.real(38);
    // Direction ends at 43 and byte 44 is passed over, so the slope starts at 45.
    r.Slope = in.real(45);
    r.Distance = in.real(51);
    r.Barva = in.i16(57);
    r.Znacka = in.i16(59);
    return r;
}

bool EncodeNapis(const TNapis &r, char *data)
{
    std::memset(data, 0, TNapis::kSize);
    Out o{data};
    o.i32(0, r.Cislo);
    o.i16(4, r.Druh);
    o.flag(6, r.Vybrana);
    o.u8(11, r.TextAtrib);
    o.u8(12, r.TextMode);
    o.u8(13, r.TopolFont);
    o.sour(14, r.Sour);
    o.real(26, r.Height);
    o.real(32, r.WidthCoef);
    o.real(38, r.Direction);
    // A flag byte TopoL expects set; nothing reads it.
    o.u8(44, 1);
    o.real(45, r.Slope);
    o.real(51, r.Distance);
    o.i16(57, r.Barva);
    o.i16(59, r.Znacka);
    return o.ok;
}

QByteArray EncodedSour(const TSour &r, bool *ok)
{
    return encoded<TSour, EncodeSour>(r, ok);
}

QByteArray EncodedLin(const TLin &r, bool *ok)
{
    return encoded<TLin, EncodeLin>(r, ok);
}

QByteArray EncodedPlocha(const TPlocha &r, bool *ok)
{
    return encoded<TPlocha, EncodePlocha>(r, ok);
}

QByteArray EncodedBod(const TBod &r, bool *ok)
{
    return encoded<TBod, EncodeBod>(r, ok);
}

QByteArray EncodedNapis(const TNapis &r, bool *ok)
{
    return encoded<TNapis, EncodeNapis>(r, ok);
}

} // namespace pluvo::topol
