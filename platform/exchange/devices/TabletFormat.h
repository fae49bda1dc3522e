#pragma once

// The configuration file of a digitising tablet and the decoding of its
// records, without the port: which line the tablet is on and how, what is
// sent to it when it is switched on, and the layout of its records (text
// records with X, Y and the button at fixed columns, or binary records
// whose first byte carries a sync bit and whose coordinates and button are
// packed into bits of fixed bytes).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace pluvo {

// A byte of a binary record (1-based, 0 for none) and a bit mask in it.
struct TFiltrByte {
    quint8 Filtr = 0;
    quint8 CBytu = 0;
};

struct TBinarniSouradnice {
    quint8 PrvniX = 0, PrvniY = 0;
    quint8 PocetBytuSour = 0;
    quint8 PocetBituSour = 0;
    bool NizsiPakVyssi = false;
    quint8 Filtr1BytuSouradnice = 0;
    quint8 FiltrPBytuSouradnice = 0;
    TFiltrByte ZnamenkoX, ZnamenkoY;
    bool Zaporne1 = true;
};

struct TabletConfiguration {
    QString KanalStr;
    int baudRate = 0;
    // The parity and stop bits the file asks for; none leaves the port's.
    std::optional<int> parityType;
    int dataBits = 8;
    std::optional<int> stopBits;
    QString InitStr;
    QString FormatStr;
    QString PromptStr;
    bool BinarniFormat = false;
    int Xprvni = 0, Xza = 0, Yprvni = 0, Yza = 0, Bprvni = 0, Bza = 0;
    bool JednoZnakoveTlacitko = false;
    int DelkaVystupnihoRetezce = 0;
    QChar ZnakTl[6];
    QString OznaceniTl[6];
    quint8 OdlisovaciBit = 64;
    quint8 ProximityBit = 0;
    TFiltrByte FiltrTlacitek;
    TBinarniSouradnice BinarniSouradnice;
};

// The length of a binary record the layout is checked against.
inline constexpr int kBinaryRecordLength = 10;

// Reads the configuration from the file's lines. A configuration that
// cannot work is refused with one Czech message naming the file and the
// line (1-based) in *error: missing fixed lines, a text layout without an
// X, Y or B run, a button byte with mask 0, byte numbers beyond the record.
std::optional<TabletConfiguration> ParseTabletConfiguration(const QStringList &lines, const QString &fileName,
                                                            QString *error);

// "!" escape, "#ddd" the character of that code, "\" carriage return; a
// "#" not followed by three digits makes the whole string empty.
QString DecodeTabletString(const QString &text);

struct TabletRecord {
    double x = 0;
    double y = 0;
    int button = 0;
};

// A text record of DelkaVystupnihoRetezce characters; none when X or Y do
// not convert.
std::optional<TabletRecord> DecodeTextRecord(const TabletConfiguration &c, const QString &record);
// A binary record, its sync byte first; none when it is shorter than the
// bytes the layout reads.
std::optional<TabletRecord> DecodeBinaryRecord(const TabletConfiguration &c, const QByteArray &record);

} // namespace pluvo
