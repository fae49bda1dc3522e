#pragma once

// The fixed-size records of a TopoL block folder, byte for byte. A record
// file is a plain array of records without a header; integers are little
// endian, every real is the old 6-byte real. Decoding takes exactly one
// record's bytes and never fails; encoding writes exactly one record and
// reports a real that the 6-byte format cannot hold (its bytes are then 0).
//
// Record 0 of the line, area, point and text files is a header record with
// its deleted mark set; object n lives in record n, and every reference from
// one record to another is a record index.

#include "platform/exchange/TopolConnections.h"

#include "platform/core/text/Real48.h"

#include <QByteArray>
#include <QtGlobal>

#include <cstring>

namespace pluvo::topol {

// Object type letters of the readers, the kind filter and the registers.
inline constexpr char kTypePoint = 'B';
inline constexpr char kTypeLine = 'L';
inline constexpr char kTypeArea = 'P';
inline constexpr char kTypeText = 'T';
inline constexpr char kTypeOther = 'X';
inline constexpr char kTypeNone = ' ';

// A vertex: the two national coordinates in metres.
struct TSour {
    static constexpr int kSize = 12;
    double Y = 0;
    double X = 0;
};

// A bounding rectangle: PH is the upper-right corner of the map view, LD the
// lower-left one (in S-JTSK PH holds the smaller values).
struct TObdelnik {
    static constexpr int kSize = 24;
    TSour PH;
    TSour LD;
};

// A line's symbol point and the angle of the perpendicular there (radians).
struct TPolohaSymbolu {
    TSour Sour;
    double UhelKolmice = 0;
};

// Attribute bits of a line record.
enum TLinAtribBit : quint8 {
    ZrusenaL = 0x01,
    Netopologicka = 0x02,
    lnKrivka = 0x04,
    lnKruznice = 0x08,
    lnFerguson = 0x10,
    lnElipsa = 0x20,
    lnOblouk = 0x40,
    lnCoons = 0x80,
};

struct TLin {
    static constexpr int kSize = 103;
    qint32 Cislo = 0;
    qint16 Druh = 0;
    quint8 Presnost = 0;
    quint8 Atributy = 0;
    bool Vybrana = false;
    qint16 Barva = 0;
    qint16 Znacka = 0;
    // Above 999: the line carries a point symbol at PolohaSymbolu.
    qint16 Symbol = 0;
    qint32 Cas = 0;
    qint32 PrvniSour = 0;
    qint32 PosledniSour = 0;
    TDrziSe DrziSe;
    qint32 LevaPlocha = 0;
    qint32 PravaPlocha = 0;
    double Delka = 0;
    TObdelnik OpsanyObdelnik;
    TPolohaSymbolu PolohaSymbolu;

    bool Deleted() const { return Atributy & ZrusenaL; }
    // Curves and circles are described by other means; readers skip them.
    bool IsCurve() const { return Atributy & (lnKrivka | lnKruznice); }
};

// Attribute bits of an area record.
enum TPlochAtribBit : quint8 {
    NeosetrenaP = 0x01,
    PlochaBezVazby = 0x02,
    ZrusenaP = 0x04,
    PAtr4 = 0x08,
    PAtr5 = 0x10,
    PAtr6 = 0x20,
};

struct TPlocha {
    static constexpr int kSize = 71;
    qint32 Cislo = 0;
    qint16 Druh = 0;
    quint8 Atributy = 0;
    bool Vybrana = false;
    qint16 Barva = 0;
    qint16 Znacka = 0;
    qint32 Cas = 0;
    qint32 PrvniLinie = 0;
    qint32 PosledniLinie = 0;
    bool MaEnklavu = false;
    qint32 CisloOtce = 0;
    TSour Sour;
    TObdelnik OpsanyObdelnik;
    double Vymera = 0;

    // Untreated, unconnected and deleted records, and records of no measure,
    // are no areas: never read as one, and no area beside a boundary line.
    bool IsValidArea() const
    {
        return (Atributy & (NeosetrenaP | PlochaBezVazby | ZrusenaP)) == 0 && Vymera > 0.001;
    }
};

struct TBod {
    static constexpr int kSize = 35;
    qint32 Cislo = 0;
    qint16 Druh = 0;
    quint8 Presnost = 0;
    quint8 Atributy = 0;
    bool Vybrana = false;
    qint16 Barva = 0;
    qint16 Znacka = 0;
    TSour Sour;
    double Uhel = 0;

    bool Deleted() const { return Atributy & 0x01; }
    // National coordinates outside 0 to 2,000,000 m are damage, not points.
    bool InRange() const
    {
        return Sour.Y >= 0 && Sour.Y <= 2000000 && Sour.X >= 0 && Sour.X <= 2000000;
    }
};

struct TNapis {
    static constexpr int kSize = 85;
    qint32 Cislo = 0;
    qint16 Druh = 0;
    bool Vybrana = false;
    quint8 TextAtrib = 0;
    quint8 TextMode = 0;
    quint8 TopolFont = 0;
    TSour Sour;
    double Height = 0;
    double WidthCoef = 0;
    double Direction = 0;
    // Degrees; a magnitude of at most 1 means no slope.
    double Slope = 0;
    double Distance = 0;
    qint16 Barva = 0;
    qint16 Znacka = 0;

    bool Deleted() const { return TextAtrib & 0x01; }
};

// Decoding reads exactly T::kSize bytes from `data`; the caller guarantees
// them. Encoding writes T::kSize bytes (the bytes no field covers are 0) and
// answers false when a real was beyond the 6-byte range.
TLin DecodeLin(const char *data);
TPlocha DecodePlocha(const char *data);
TBod DecodeBod(const char *data);
TNapis DecodeNapis(const char *data);

bool EncodeSour(const TSour &r, char *data);
bool EncodeLin(const TLin &r, char *data);
bool EncodePlocha(const TPlocha &r, char *data);
bool EncodeBod(const TBod &r, char *data);
bool EncodeNapis(const TNapis &r, char *data);

// The record as a byte array of its size, for appending to a file.
QByteArray EncodedSour(const TSour &r, bool *ok = nullptr);
QByteArray EncodedLin(const TLin &r, bool *ok = nullptr);
QByteArray EncodedPlocha(const TPlocha &r, bool *ok = nullptr);
QByteArray EncodedBod(const TBod &r, bool *ok = nullptr);
QByteArray EncodedNapis(const TNapis &r, bool *ok = nullptr);

// One 6-byte real at `data`. Inline, as is the vertex: readers decode one
// for every vertex of a block.
inline double DecodeReal(const char *data)
{
    Real48Bytes b;
    std::memcpy(b.data(), data, b.size());
    return Real48ToDouble(b);
}
bool EncodeReal(double value, char *data);

inline TSour DecodeSour(const char *data)
{
    return {DecodeReal(data), DecodeReal(data + 6)};
}

} // namespace pluvo::topol
