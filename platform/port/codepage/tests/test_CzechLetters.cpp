// The Czech letters' one conversion: the 8-bit form and the form of texts
// held as 1250 reads them move the same letters to the same codes.

#include "platform/port/codepage/CodePage.h"
#include "platform/port/codepage/CzechLetters.h"

#include <gtest/gtest.h>

namespace pluvo {
namespace {

namespace cp = bde::codepage;

TEST(CzechLetters, BytesAndTextsMoveTheSameLettersBothWays)
{
    const QString text = QStringLiteral("Příliš žluťoučký kůň úpěl ďábelské ódy; ĽAĽO ŔÁÄÔ äô Öö 25 € §");
    struct Case {
        CzechTable table;
        int codePage;
    } cases[] = {{CzechTable::Cp852, cp::kCp852}, {CzechTable::Iso, cp::kIso8859_2},
                 {CzechTable::Kamenicky, cp::kKamenicky}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.codePage);
        const QByteArray bytes = ConvertCzech(ToAnsi(text), CzechTable::Windows, c.table);
        EXPECT_EQ(ToAnsi(ConvertCzech(text, CzechTable::Windows, c.table)), bytes);
        // Every letter reads back in the target code page; "€" and "§" are
        // no letters and keep their bytes.
        EXPECT_EQ(cp::decode(bytes, c.codePage).left(text.size() - 4), text.left(text.size() - 4));
        const QString letters = text.left(text.size() - 4);
        EXPECT_EQ(ConvertCzech(ConvertCzech(letters, CzechTable::Windows, c.table), c.table, CzechTable::Windows),
                  letters);
    }
    EXPECT_EQ(RemoveDiacritics1250(QStringLiteral("ŽÄÔÖ ťô")), QStringLiteral("ZAOO to"));
    // A character beyond the system code page is left alone.
    EXPECT_EQ(Convert1250To852(QStringLiteral("ř∑")), FromAnsi(QByteArray("\xFD")) + QStringLiteral("∑"));
}

TEST(CzechLetters, DetectionNamesTheCodePagesEveryAccentedByteFits)
{
    const QByteArray windows = ToAnsi(QStringLiteral("kůň"));
    EXPECT_TRUE(IsCodePage1250Text(windows));
    EXPECT_FALSE(IsCodePage852Text(windows));
    EXPECT_TRUE(IsCodePage852Text(Convert1250To852(windows)));
    EXPECT_TRUE(IsPlainText(QByteArray("kun")));
    EXPECT_EQ(DetectCodePage(QByteArray("kun")), kDetectPlain);
    EXPECT_EQ(DetectCodePage(windows), kDetect1250);
}

} // namespace
} // namespace pluvo
