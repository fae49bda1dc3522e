// The base form and frame: dropped files become messages to the tool, the
// size-move notices, the version element and the folder chooser.

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/t_FormTool.h"

#include <QTemporaryDir>

namespace pluvo::test {
namespace {

// Fixture for the form, frame, version and folder tests. Its recorder tool sits under mainTool and
// logs the text of dropped-file messages; a test points a form or frame at it with SetTool, drops
// files, pumps the queue and compares the log.
class FormBaseTest : public WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitFormsModule();
        recorder = new TRecorderTool;
        mainTool->AddTool(recorder);
    }
    // A tool that records what it receives.
    class TRecorderTool : public TTool {
    public:
        void HandleMessage(TPluvoMessage *&message, bool &handled) override
        {
            // The cast comes first: for a message without text it gives null, and the && then
            // stops before the code is compared.
            if (auto *text = dynamic_cast<TPluvoTextMessage *>(message); text && message->Message() == tm_DropFile)
                drops << text->Text();
            TTool::HandleMessage(message, handled);
        }
        QStringList drops;
    };
    TRecorderTool *recorder = nullptr;
};

TEST_F(FormBaseTest, DroppedFilesOnAFormEndWithAnEmptyMessage)
{
    TPLUVOForm form;
    form.SetTool(recorder);
    form.DropFiles({"/a.txt", "/b.txt", "/c.txt"});
    // Pumping before the check matters, since a message posted by mistake would otherwise still be
    // waiting unseen.
    pump();
    EXPECT_TRUE(recorder->drops.isEmpty()) << "drops are refused until accepted";
    form.SetAcceptDropFiles(true);
    form.DropFiles({"/a.txt", "/b.txt", "/c.txt"});
    pump();
    // Three files give four messages: the empty text closes the batch.
    EXPECT_EQ(recorder->drops, QStringList({"/a.txt", "/b.txt", "/c.txt", ""}));
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(FormBaseTest, DroppedFilesOnAFrameAreShownOneByOne)
{
    TPluvo_Frame frame;
    frame.SetTool(recorder);
    frame.SetAcceptDropFiles(true);
    frame.DropFiles({"/a.txt", "/b.txt", "/c.txt"});
    pump();
    EXPECT_EQ(recorder->drops, QStringList({"/a.txt", "/b.txt", "/c.txt"}));
    // A frame sends no closing empty text, but also shows the names through the host, one message
    // per file.
    EXPECT_EQ(host.messages(), QStringList({"/a.txt", "/b.txt", "/c.txt"}));
}

TEST_F(FormBaseTest, SizeMoveNoticesAndVersion)
{
    TPLUVOForm form;
    QStringList seen;
    // The flag is read inside the callback, so the logged digit shows that it already changed
    // before the notice: 1 at the start, 0 at the end.
    form.OnStartSizeMove = [&] { seen << QStringLiteral("start %1").arg(form.SizeMove()); };
    form.OnEndSizeMove = [&] { seen << QStringLiteral("end %1").arg(form.SizeMove()); };
    form.StartSizeMove();
    form.EndSizeMove();
    EXPECT_EQ(seen, QStringList({"start 1", "end 0"}));

    TVersionInfoElement version;
    version.SetPropertyIntByName("MajorVersion", 2);
    version.SetPropertyIntByName("MinorVersion", 15);
    EXPECT_EQ(version.GetPropertyStringByName("VersionString"), "2.15");
}

TEST_F(FormBaseTest, FolderChooserStartsAtAnExistingFolderOnly)
{
    QTemporaryDir dir;
    TSelectDirDialog dialog;
    // This subfolder is never created, so the dialog is given a path that does not exist.
    dialog.SetDirectory(dir.path() + "/chybi");
    dialog.DoIt(); // the scripted host cancels
    EXPECT_FALSE(dialog.Result());
    EXPECT_EQ(dialog.Directory(), "");

    TSelectDirDialog::SetSelectDirectoryHook([&](const QString &caption, const QString &, QString &folder) {
        EXPECT_EQ(caption, "Kam?");
        folder = dir.path();
        return true;
    });
    dialog.SetCaption("Kam?");
    dialog.DoIt();
    // The hook is static and its lambda refers to the local dir, so it is cleared before this test
    // ends.
    TSelectDirDialog::SetSelectDirectoryHook({});
    EXPECT_TRUE(dialog.Result());
    EXPECT_EQ(dialog.Directory(), dir.path());
}

} // namespace
} // namespace pluvo::test
