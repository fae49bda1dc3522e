// Fuzz entry of the tablet configuration: the input's text lines are the
// configuration (up to a line "01234,05678,1"-like tail of records), and
// whatever it accepts decodes the input's bytes as records, so that every
// accepted layout is driven over arbitrary records.

#include "platform/exchange/devices/TabletFormat.h"

#include <QStringList>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    QString error;
    const std::optional<pluvo::TabletConfiguration> c =
        pluvo::ParseTabletConfiguration(lines, QStringLiteral("fuzz.tot"), &error);
    if (!c)
        return 0;
    for (qsizetype at = 0; at + 1 < bytes.size(); at += 7) {
        const QByteArray piece = bytes.mid(at, c->BinarniFormat ? 10 : c->DelkaVystupnihoRetezce);
        if (c->BinarniFormat)
            (void)pluvo::DecodeBinaryRecord(*c, piece);
        else if (piece.size() == c->DelkaVystupnihoRetezce)
            (void)pluvo::DecodeTextRecord(*c, QString::fromLatin1(piece));
    }
    return 0;
}
