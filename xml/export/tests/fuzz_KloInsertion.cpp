/*
 * Hands the bytes to the KLO line reader and aborts the process when line ends do not grow or the
 * joined lines differ from the input.
 */
#include "fuzz_KloInsertion.h"

#include "xml/export/KloInsertion.h"

#include <QByteArray>

#include <cstdlib>

int FuzzKloInsertion(const std::uint8_t *data, std::size_t size)
{
    using namespace pluvo;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    (void)xml::CheckKloSource(bytes);
    QByteArray joined;
    // Starting at 0 makes an empty first line abort too.
    qint64 last = 0;
    xml::ForEachLine(bytes, [&](QByteArrayView line, qint64 end) {
        (void)xml::LineStartsElement(line, "KLO");
        joined += line;
        if (end <= last)
            std::abort(); // positions must grow
        last = end;
        return true;
    });
    if (joined != bytes)
        std::abort();
    return 0;
}
