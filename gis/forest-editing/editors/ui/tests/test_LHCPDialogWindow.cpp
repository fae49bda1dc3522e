// The area dialog's window: what the person does in the widgets reaches
// the dialog's form model and runs its handlers; OK files the area. With
// VOREM_SCREENSHOT_DIR set (a run under xvfb-run) the window is saved
// there as a picture while it is shown.

#include "gis/forest-editing/editors/ui/t_LHCPDialogWindow.h"
#include "gis/forest-editing/editors/ui/tests/ForestEditorsUiTestSupport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/display/Colors.h"
#include "platform/display/topol/t_TopoLInterprets.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/forms/t_MapView.h"
#include "platform/forms/ui/t_GraphicFrame.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QSet>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace pluvo::test {
namespace {

// Gives each test a forest with one unit, whose only stand has one group, and a dialog set up but
// not yet run. A test sets the answerer and the input area, then calls DoIt.
class LHCPDialogWindowTest : public ForestEditorsWindowTest {
protected:
    void SetUp() override
    {
        ForestEditorsWindowTest::SetUp();
        // The group is named 2 and covers the square from 0 to 100. The tests lay their new area
        // at x 200 to 300, clear of it, and file under the name 3.
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"))
            ->AddGeometry(makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        // The same stand that holds the group gets category 10, which the window must show once
        // the person has chosen that stand.
        model->CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"))->SetKATS(QStringLiteral("10"));
        // No unit is current, so the person has to choose every level, starting with the unit.
        model->SetActualLHC(nullptr);
        dialog = new TLHCPDialog;
        dialog->SetDET(true);
        dialog->SetNewObjectText(QStringLiteral("Nová skupina"));
        // The window's title is the new object's text followed directly by this one, hence the
        // leading blank.
        dialog->SetComment(QStringLiteral(" (vzor)"));
        dialog->SetKATSList(QStringLiteral("10,21,32"));
        // Colours are taken by age class, counted from zero: class 3 gives the fourth number, 4,
        // which the first test expects as the new group's colour.
        dialog->SetColorList(QStringLiteral("0,2,3,4,5,6,7,8,9"));
        dialog->SetDynamicProps(QStringLiteral("POZN"));
        world->ObjectModel()->AddElement(dialog);
    }
    void TearDown() override
    {
        // Drops the lambda before the world is torn down, since it refers to locals of a test body
        // that has already ended.
        TPLUVOForm::SetModalAnswerer({});
        ForestEditorsWindowTest::TearDown();
    }
    // The cast to a reference throws std::bad_cast if the form is not the desktop's window. A
    // missing widget gives null with no message of its own, so the name and type must match.
    template <class W> static W *child(TPLUVOForm &form, const char *name)
    {
        return dynamic_cast<TLHCPDialog_Window &>(form).Window()->findChild<W *>(QString::fromLatin1(name));
    }

    TLHCPDialog *dialog = nullptr;
};

// Follows a person from the unit down to the group. Each choice has to fill the list or field that
// the next step reads, so the order of the steps matters. OK then files the area as a new group
// under the existing stand.
TEST_F(LHCPDialogWindowTest, ThePersonFilesANewAreaThroughTheWidgets)
{
    bool shown = false;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        auto &window = dynamic_cast<TLHCPDialog_Window &>(form);
        shown = window.Window()->isVisible();
        EXPECT_EQ(window.Window()->windowTitle(), "Nová skupina (vzor)");
        EXPECT_TRUE(child<QLabel>(form, "p_Achtung")->isVisible());
        EXPECT_EQ(child<QLabel>(form, "p_Achtung")->text(), "! ! ! SKP nenalezena ! ! !");
        EXPECT_EQ(child<QPushButton>(form, "BitBtn1")->text(), QString::fromUtf8("Z&rušit plochu"));
        auto *lhc = child<QComboBox>(form, "ed_LHC");
        EXPECT_EQ(lhc->count(), 1);
        lhc->setEditText(QStringLiteral("1"));
        // setEditText alone does not emit textActivated, the signal of a pick from the list. It is
        // emitted after the text is set, so that a handler reading the box already finds the new
        // value.
        emit lhc->textActivated(QStringLiteral("1"));
        auto *ls = child<QComboBox>(form, "ed_LS");
        EXPECT_EQ(ls->count(), 1) << "the districts of the chosen unit";
        ls->setEditText(QStringLiteral("1"));
        emit ls->textActivated(QStringLiteral("1"));
        child<QComboBox>(form, "ed_Oddeleni")->setEditText(QStringLiteral("1"));
        emit child<QComboBox>(form, "ed_Oddeleni")->textActivated(QStringLiteral("1"));
        child<QComboBox>(form, "ed_Dilec")->setEditText(QStringLiteral("A"));
        emit child<QComboBox>(form, "ed_Dilec")->textActivated(QStringLiteral("A"));
        child<QComboBox>(form, "ed_Porost")->setEditText(QStringLiteral("1"));
        emit child<QComboBox>(form, "ed_Porost")->textActivated(QStringLiteral("1"));
        EXPECT_EQ(child<QLineEdit>(form, "ed_KATS")->text(), "10") << "the stand's categories";
        EXPECT_EQ(child<QComboBox>(form, "ed_Skupina")->count(), 1);
        // Here only the text changes and no pick is signalled, so the age-class rule must run on
        // the edit itself. "  35" gives 35 despite the leading blanks, and the "3" typed next
        // brings it to 3.
        child<QComboBox>(form, "ed_Skupina")->setEditText(QStringLiteral("  35"));
        EXPECT_EQ(child<QSpinBox>(form, "ed_VS")->value(), 35) << "the age-class rule ran";
        child<QComboBox>(form, "ed_Skupina")->setEditText(QStringLiteral("3"));
        EXPECT_EQ(child<QSpinBox>(form, "ed_VS")->value(), 3);
        auto *newKat = child<QComboBox>(form, "ed_NewKAT");
        newKat->setEditText(QStringLiteral("21"));
        emit newKat->textActivated(QStringLiteral("21"));
        // A picked category is added to those of the stand and does not replace them: "10" and
        // "21" give "10,21".
        EXPECT_EQ(child<QLineEdit>(form, "ed_KATS")->text(), "10,21");
        if (const QByteArray folder = qgetenv("VOREM_SCREENSHOT_DIR"); !folder.isEmpty())
            window.Window()->grab().save(QString::fromLocal8Bit(folder) +
                                         QStringLiteral("/vorem_lhcp_dialog_xvfb.png"));
        child<QPushButton>(form, "b_OK")->click();
        return 0;
    });
    TAreaElement *area = makeArea({{200, 0}, {300, 0}, {300, 100}, {200, 100}});
    dialog->SetInput(area);
    // With no output element given, the dialog treats the area as new, as the title checked above
    // shows.
    dialog->SetOutput(nullptr);
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), lhcStore);
    auto *group = ElementAs<Tgis_PorostniSkupina>(dialog->Output());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->GetName(), "3");
    EXPECT_EQ(group->Get_Porost()->GetName(), "1");
    EXPECT_EQ(int(group->VEK_ST()), 3);
    EXPECT_EQ(group->Barva(), 4) << "the colour of age class 3";
    EXPECT_EQ(group->KATS(), "10,21");
    // On the offscreen platform the window's visibility is not required; the remaining checks hold
    // on every platform.
    if (QGuiApplication::platformName() != QLatin1String("offscreen")) {
        EXPECT_TRUE(shown);
    }
}

// Follows the preview from the creation of the form to the freeing of its frame. The pixels are
// compared before and after a change of hatch and colour, so both the first drawing and the
// redrawing are covered.
TEST_F(LHCPDialogWindowTest, ThePreviewFrameDrawsThePreviewAreaOverTheSwatch)
{
    InitExchangeModule();
    RegisterDisplayTopoLClasses();
    // The form is made ahead of DoIt so that its frame can be examined first. The answerer later
    // uses the same frame pointer.
    dialog->CreateForm();
    auto *frame = dynamic_cast<TPluvoGraphicFrame *>(dialog->GFrame());
    ASSERT_NE(frame, nullptr) << "the desktop made the preview frame";
    // A weak reference tells at the end whether the frame was freed, which the raw pointer could
    // not.
    const WeakRef<TPluvoGraphicFrame> frameRef(frame);
    EXPECT_EQ(frame->PageColor(), 255);
    EXPECT_DOUBLE_EQ(frame->Scale(), 2000);
    ASSERT_TRUE(frame->Envelope());
    EXPECT_EQ(frame->Envelope()->IndexOf(dialog->ARE()), 0) << "the preview area is the frame's input";
    bool inSwatch = false;
    int drawnBefore = -1;
    // The colours of the picture's pixels (one set per picture); an empty
    // set without a picture.
    const auto previewColours = [](const QImage *picture) {
        // A QRgb is laid out as 0xAARRGGBB. The mask drops the alpha byte, so that only the colour
        // itself is compared with what screen() returns.
        QSet<QRgb> colours;
        if (picture)
            for (int y = 0; y < picture->height(); ++y)
                for (int x = 0; x < picture->width(); ++x)
                    colours.insert(picture->pixel(x, y) & 0xFFFFFF);
        return colours;
    };
    // A picture's pixel in the palette colour of a code (0x00BBGGRR).
    const auto screen = [](int code) { return QColor(RGBToQColor(ColorCodeToColor(code))).rgb() & 0xFFFFFF; };
    QSet<QRgb> colourBefore, colourAfter;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &form) {
        QWidget *swatch = child<QLabel>(form, "p_Color");
        // Starts as false and is set only here, so the check after DoIt also fails if the answerer
        // never ran.
        inSwatch = frame->Frame() && frame->Frame()->parentWidget() == swatch;
        pump();
        // Counted after the first round of events, so a higher number at the end comes from
        // drawings made after this point.
        drawnBefore = frame->Drawings();
        // It drew into a picture of its place in the window: the preview
        // area covers the whole swatch in its colour.
        const QImage *picture = frame->ImageDevice() ? frame->ImageDevice()->Bitmap() : nullptr;
        EXPECT_TRUE(picture && picture->width() == frame->Image()->width());
        colourBefore = previewColours(picture);
        // A new hatch and colour are drawn again.
        dialog->SetEdSrafa(5);
        dialog->SetEdBarva(4);
        // Pending events are handled before the picture is read again; otherwise the colours could
        // still be those of the first drawing.
        pump();
        colourAfter = previewColours(frame->ImageDevice()->Bitmap());
        if (const QByteArray dir = qgetenv("VOREM_SCREENSHOT_DIR"); !dir.isEmpty())
            frame->ImageDevice()->Bitmap()->save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("lhcp_preview.png")));
        return int(lhcCancel);
    });
    TAreaElement *area = makeArea({{200, 0}, {300, 0}, {300, 100}, {200, 100}});
    dialog->SetInput(area);
    dialog->DoIt();
    EXPECT_TRUE(inSwatch);
    EXPECT_GT(frame->Drawings(), drawnBefore);
    // The default preview area is drawn in colour 15, then in colour 4.
    ASSERT_NE(screen(15), screen(4));
    // A set with exactly one colour means that every pixel has it: neither the page colour 255 nor
    // an outline shows anywhere in the swatch.
    EXPECT_EQ(colourBefore, QSet<QRgb>{screen(15)});
    EXPECT_EQ(colourAfter, QSet<QRgb>{screen(4)});
    // The answer was cancel, yet the preview area keeps the hatch and colour set while the window
    // was open.
    EXPECT_EQ(dialog->ARE()->Znacka(), 5);
    EXPECT_EQ(dialog->ARE()->Barva(), 4);
    // Another frame frees the one held before.
    dialog->SetGFrame(nullptr);
    EXPECT_FALSE(frameRef);
}

} // namespace
} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it. Under X11 the platform's D-Bus
// connection keeps a buffer the same way.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer calls this hook by its name and reads one suppression per line. Each hides the
    // leaks whose stack passes through the named library, so leaks elsewhere are still reported.
    return "leak:libfontconfig.so\nleak:libdbus-1.so";
}
