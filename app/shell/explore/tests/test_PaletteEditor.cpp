// The palette editor on the offscreen platform: opened by the main tool on
// tm_SetPalette over the program-wide palette; a colour changed by its
// channels becomes the palette on OK (after the question whether to save,
// answered with a file), and nothing changes on Storno.

#include "app/shell/controls/tests/ControlsTestSupport.h"
#include "app/shell/explore/ExploreRegistration.h"
#include "app/shell/explore/t_PaletteEditor.h"
#include "platform/core/world/e_World.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QSpinBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include <functional>

namespace pluvo::test {
namespace {

class PaletteEditorTest : public ControlsTest {
protected:
    // The palette and its file name belong to the whole program, so they are reset here and again
    // in TearDown; otherwise the colours of one test would show up in the next.
    void SetUp() override
    {
        ControlsTest::SetUp();
        InitShellExploreModule();
        ResetGlobalPalette();
        SetGlobalPaletteFileName(QString());
    }
    void TearDown() override
    {
        ResetGlobalPalette();
        SetGlobalPaletteFileName(QString());
        ControlsTest::TearDown();
    }
    // Posts tm_SetPalette; `answer` plays the person on the editor.
    void edit(std::function<void(TFormColorDialog &)> answer)
    {
        // Started before the message, because the modal editor runs inside pump() and holds it
        // until the form is closed. The answer must therefore end with OK or Storno.
        QTimer::singleShot(0, [answer] {
            auto *dialog = dynamic_cast<TFormColorDialog *>(QApplication::activeModalWidget());
            ASSERT_TRUE(dialog) << "the editor is not shown";
            answer(*dialog);
        });
        mainTool->PostMsg(tm_SetPalette, mainTool, nullptr, false);
        pump();
    }
    static void click(TFormColorDialog &dialog, const char *name)
    {
        dialog.findChild<QPushButton *>(QString::fromLatin1(name))->click();
    }
};

TEST_F(PaletteEditorTest, AChangedColourBecomesThePaletteAndIsSavedWhenAsked)
{
    const QString file = configFolder() + QStringLiteral("PALETA.TXT");
    // Both replies are queued in advance, as the question whether to save and the choice of a file
    // come up while the OK click is still being handled.
    host.answers.push_back(port::MsgButton::Yes);
    host.chosenFiles.push_back(file);
    edit([](TFormColorDialog &dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Color palette"));
        EXPECT_EQ(dialog.Grid()->rowCount(), 16);
        // The row is chosen first, since the channels change the selected colour, here number 3.
        dialog.Grid()->setCurrentCell(3, 2);
        EXPECT_EQ(dialog.Selecti(), 3);
        dialog.Channel(0)->setValue(128);
        dialog.Channel(1)->setValue(64);
        dialog.Channel(2)->setValue(255);
        EXPECT_TRUE(dialog.Modified());
        EXPECT_TRUE(dialog.Marker()->isVisibleTo(&dialog));
        click(dialog, "OK");
    });
    const std::vector<PaletteEntry> palette = GlobalPaletteEntries();
    ASSERT_EQ(palette.size(), 16u);
    // Red is in the lowest byte, then green, then blue: 128, 64 and 255 give 0x00ff4080.
    EXPECT_EQ(palette[3].rgb, 128u | (64u << 8) | (255u << 16));
    EXPECT_EQ(GlobalPaletteFileName(), file);
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = written.readAll().split('\n');
    ASSERT_GE(lines.size(), 4);
    // The file has one line per colour from its first line on, so colour 3 is at index 3. Each
    // channel is divided by four: 128 gives 32, 64 gives 16 and 255 gives 63.
    EXPECT_EQ(lines[3].trimmed(), QByteArray(" 32  16  63 Color 3").trimmed()) << "6-bit channels";
}

TEST_F(PaletteEditorTest, StornoLeavesThePaletteAsItWas)
{
    // A copy taken before the edit. Both a channel and the colour count are changed, and neither
    // may reach the palette of the program.
    const std::vector<PaletteEntry> before = GlobalPaletteEntries();
    edit([](TFormColorDialog &dialog) {
        dialog.Grid()->setCurrentCell(0, 2);
        dialog.Channel(0)->setValue(200);
        dialog.ColourCount()->setValue(20);
        EXPECT_TRUE(dialog.ConfirmCount()->isVisibleTo(&dialog)) << "another count offers the confirmation";
        click(dialog, "Storno");
    });
    EXPECT_EQ(GlobalPaletteEntries(), before);
    EXPECT_TRUE(GlobalPaletteFileName().isEmpty());
}

TEST_F(PaletteEditorTest, AFileReadBackLosesOnlyTheTwoLowBits)
{
    TFormColorDialog dialog;
    dialog.SetPalette({{0x00ff8041u, QStringLiteral("zelena")}, {0, QString()}});
    const QString file = configFolder() + QStringLiteral("moje.txt");
    ASSERT_TRUE(dialog.SaveFile(file));
    // Puts the 16 standard rows back, so the two entries read afterwards can come only from the
    // file.
    dialog.Original();
    EXPECT_EQ(dialog.Grid()->rowCount(), 16);
    ASSERT_TRUE(dialog.LoadFile(file));
    const std::vector<PaletteEntry> read = dialog.Palette();
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0].name, QStringLiteral("zelena"));
    // 0x41 = 65 → 16 → 64; 0x80 → 32 → 128; 0xff → 63 → 252 + 3 = 255.
    EXPECT_EQ(read[0].rgb, 64u | (128u << 8) | (255u << 16));
    // A failed load returns false and keeps the name of the last file that was read.
    EXPECT_FALSE(dialog.LoadFile(configFolder() + QStringLiteral("neni.txt")));
    EXPECT_EQ(dialog.PaletteFileName(), file) << "a file that does not open changes nothing";
}

} // namespace
} // namespace pluvo::test
