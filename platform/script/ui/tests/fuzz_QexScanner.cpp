// The highlighter's scanner on any text: the tokens of a line follow each
// other without gaps or overlaps, each at least one character long, cover
// the line exactly, and the range carried from line to line stays one of
// its values.

#include "platform/core/testing/Fuzzing.h"
#include "platform/script/ui/QexHighlighter.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    using pluvo::test::FuzzCheck;
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    pluvo::QexScanner scanner;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        int end = 0;
        for (scanner.SetLine(line); !scanner.EOL(); scanner.Next()) {
            FuzzCheck(scanner.GetTokenPos() == end, "tokens follow each other");
            FuzzCheck(scanner.GetTokenLength() >= 1, "every token moves on");
            end = scanner.GetTokenPos() + scanner.GetTokenLength();
            FuzzCheck(end <= line.size(), "tokens stay inside the line");
        }
        FuzzCheck(end == line.size(), "the tokens cover the line");
        const int range = int(scanner.GetRange());
        FuzzCheck(range >= int(pluvo::QexRange::Normal) && range <= int(pluvo::QexRange::Property),
                  "the range is one of its values");
    }
    return 0;
}
