// Text devices and the Czech code pages: detection, conversions and their
// round trips, the text-file device, the text window's model.

#include "../../tests/DisplayTestSupport.h"

#include "platform/port/codepage/CzechLetters.h"
#include "platform/display/output/e_TextDevices.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <set>

using namespace pluvo;
using namespace pluvo::test;
namespace cp = bde::codepage;

namespace {
// Rich in accented letters, so that its bytes differ enough between the code pages for the
// detection to settle on one.
const QString kWord = QStringLiteral("Žluťoučký kůň");
}

TEST(CzechCodePages, DetectionOfTheThreeCodePages)
{
    struct Case {
        int codePage;
        QString text;
        int detected;
    } cases[] = {
        {cp::kWindows1250, kWord, kDetect1250},
        {cp::kCp852, kWord, kDetect852},
        {cp::kKamenicky, kWord, kDetectKamenicky},
        // Its only accented byte is a letter of the Kamenický table too.
        {cp::kWindows1250, QStringLiteral("Škoda"), kDetectSeveral},
        {cp::kWindows1250, QStringLiteral("Skoda"), kDetectPlain},
    };
    // Each text is encoded into its code page first, because the detection works on bytes and not
    // on characters.
    for (const Case &c : cases)
        EXPECT_EQ(DetectCodePage(cp::encode(c.text, c.codePage)), c.detected) << c.text.toStdString() << c.codePage;
    EXPECT_EQ(CodePageCaption(kDetect852), QStringLiteral("Latin 2"));
    EXPECT_EQ(CodePageCaption(kDetectKamenicky), QStringLiteral("Kameníci"));
    // A number that is no detection result must still give a caption.
    EXPECT_EQ(CodePageCaption(77), QStringLiteral("unknown"));
}

TEST(CzechCodePages, EveryTableRoundTripsTheAlphabet)
{
    const QByteArray windows = cp::encode(CzechLetters(), cp::kWindows1250);
    // One byte for each letter; a letter that encoded to more or fewer bytes would shift the
    // comparisons below.
    ASSERT_EQ(windows.size(), kCzechLetterCount);
    struct Case {
        CzechTable table;
        int codePage;
    } cases[] = {{CzechTable::Iso, cp::kIso8859_2}, {CzechTable::Cp852, cp::kCp852},
                 {CzechTable::Kamenicky, cp::kKamenicky}};
    for (const Case &c : cases) {
        const QByteArray there = ConvertCzech(windows, CzechTable::Windows, c.table);
        // Decoding with the separate codepage module checks the table itself. The round trip alone
        // would also pass if both directions shared the same mistake.
        EXPECT_EQ(cp::decode(there, c.codePage), CzechLetters()) << c.codePage;
        EXPECT_EQ(ConvertCzech(there, c.table, CzechTable::Windows), windows) << c.codePage;
        // The 38 codes of a table are 38 different bytes.
        const auto &codes = CzechTableCodes(c.table);
        EXPECT_EQ(std::set<quint8>(codes.begin(), codes.end()).size(), size_t(kCzechLetterCount));
    }
    const QByteArray word = cp::encode(kWord, cp::kWindows1250);
    EXPECT_EQ(Convert852To1250(Convert1250To852(word)), word);
    EXPECT_EQ(ConvertIso88592To1250(Convert1250ToIso88592(word)), word);
    // The letters lose their accents but keep their case, and the space stays.
    EXPECT_EQ(Convert1250ToAscii(word), QByteArray("Zlutoucky kun"));
    // A byte that is none of the letters passes unchanged.
    const QByteArray other("\x80\xA9\x01 x", 5);
    EXPECT_EQ(Convert1250To852(other), other);
    EXPECT_EQ(Convert852To1250(QByteArray("\xB0")), QByteArray("\xB0"));
}

TEST(TextWindowModel, LinesColoursAndRepairs)
{
    TTextWindowModel w;
    w.WriteText(QStringLiteral("Počet "));
    w.WriteLnText(QStringLiteral("porostů: 5"));
    // Set after the line end, so it colours the new line and not the finished one.
    w.SetTextColor(Qt::red);
    w.WriteText(QStringLiteral("chyba"));
    ASSERT_EQ(w.Lines().size(), 2u);
    EXPECT_EQ(w.Lines()[0].Text, QStringLiteral("Počet porostů: 5"));
    EXPECT_EQ(w.Lines()[1].Text, QStringLiteral("chyba"));
    EXPECT_EQ(w.Lines()[1].Color, QColor(Qt::red));
    EXPECT_TRUE(w.Modified());
    // Text of code page 852 read as Windows-1250 comes back readable.
    const QString garbled = FromAnsi(cp::encode(kWord, cp::kCp852));
    EXPECT_EQ(TTextWindowModel::RepairCzech(garbled), kWord);
    // Text that is already right must come back unchanged, or repairing twice would spoil it.
    EXPECT_EQ(TTextWindowModel::RepairCzech(kWord), kWord);
    EXPECT_EQ(TTextWindowModel::DetectCaption(kWord), QStringLiteral("Windows"));
}

TEST(TextWindowModel, CloseIsRefusedWhileWritingAndAsksAboutSaving)
{
    port::ScriptedHost host;
    port::setHost(&host);
    TTextWindowModel w;
    w.StartWriting();
    // Marks the text as changed, which makes the later close query ask about saving.
    w.WriteLnText(QStringLiteral("řádek"));
    int saves = 0;
    EXPECT_FALSE(w.CloseQuery([&] { ++saves; }));
    w.EndOfWriting();
    // The answer is queued only now: the refused query above returns before it asks anything.
    host.answers.push_back(port::MsgButton::Yes);
    EXPECT_TRUE(w.CloseQuery([&] { ++saves; }));
    // One save in total, so the refused query did not call the callback either.
    EXPECT_EQ(saves, 1);
    EXPECT_TRUE(w.Closed());
    // The host is a local object, so the global pointer is cleared before it goes out of scope.
    port::setHost(nullptr);
}

TEST(TextWindowModel, SavesPlainTextAndRichText)
{
    QTemporaryDir dir;
    TTextWindowModel w;
    w.WriteLnText(QStringLiteral("Dřevina"));
    // The first line stays black and the second becomes red, so the colour table needs two
    // entries.
    w.SetTextColor(QColor(255, 0, 0));
    w.WriteText(QStringLiteral("{smrk}"));
    w.SaveToFile(dir.filePath(QStringLiteral("p.txt")));
    EXPECT_FALSE(w.Modified());
    QFile txt(dir.filePath(QStringLiteral("p.txt")));
    ASSERT_TRUE(txt.open(QIODevice::ReadOnly));
    // A bare line feed separates the lines, and none follows the last one, unlike the CR LF of the
    // text-file device.
    EXPECT_EQ(txt.readAll(), cp::encode(QStringLiteral("Dřevina\n{smrk}"), cp::kWindows1250));
    w.SaveToFile(dir.filePath(QStringLiteral("p.rtf")));
    QFile rtf(dir.filePath(QStringLiteral("p.rtf")));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    const QByteArray r = rtf.readAll();
    EXPECT_TRUE(r.startsWith("{\\rtf1"));
    EXPECT_TRUE(r.contains("\\red255\\green0\\blue0;"));
    // Unescaped braces would open and close a group in RTF, and the text would lose them.
    EXPECT_TRUE(r.contains("\\{smrk\\}"));
    // The letter ř is U+0159, decimal 345, followed by the question mark as its replacement.
    EXPECT_TRUE(r.contains("D\\u345?evina"));
}

TEST(TextFileDevice, WritesLinesInTheProgramCodePage)
{
    registerDisplayClasses();
    // Declared before the device, so the device is destroyed and its file closed before the
    // directory is removed.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("vypis.txt"));
    TTextFileDevice device;
    EXPECT_TRUE(device.FileName().isEmpty());
    // Writing before a file is named must raise an error, not drop the text silently.
    EXPECT_THROW(device.WriteText(QStringLiteral("x")), EPluvoError);
    device.SetFileName(path);
    EXPECT_EQ(device.FileName(), path);
    device.SetTx(QStringLiteral("Lesní "));
    device.SetLnTx(QStringLiteral("úsek"));
    device.SetDoReset(true); // a review begins: the file goes on
    device.WriteLnText(QStringLiteral("2"));
    device.Close();
    // The name is reported only while the file is open, so an empty answer shows that it was
    // closed.
    EXPECT_TRUE(device.FileName().isEmpty());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // SetTx adds no line end, so its text joins the next one. The "2" after the reset follows the
    // first line, which shows that nothing was truncated.
    EXPECT_EQ(f.readAll(), cp::encode(QStringLiteral("Lesní úsek\r\n2\r\n"), cp::kWindows1250));
    // The subdirectory does not exist and opening a file does not create it, so the call must
    // throw.
    EXPECT_THROW(device.SetFileName(dir.filePath(QStringLiteral("chybi/x.txt"))), EPluvoError);
}
