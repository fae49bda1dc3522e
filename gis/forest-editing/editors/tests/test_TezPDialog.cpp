// The felling-area dialog without its window: the form prepared for new
// and existing areas in both variants, the element made or updated on OK,
// the official area carried from the frame, and the hatch codes of the
// area-symbol library in the picture list.

#include "gis/forest-editing/editors/t_TezPDialog.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <functional>
#include <tuple>

namespace pluvo::test {
namespace {

using Typed = QMap<QString, QString>;

// Drives the dialog with a modal answerer in place of a person. SetUp builds a group and a frame
// area and hands both to a new dialog; the tests pass an input to run, which installs the
// answerer, lets look read the form, types the entries and returns the button. What the dialog did
// is then read from Result, Output and the elements themselves. One dialog serves all runs of a
// test, so a result or setting left by one run can matter to the next.
class TezPDialogTest : public ForestEditorsTest {
protected:
    // The base fixture goes first because model and world come from it. The group supplies the
    // text of l_Skupina, and the frame area's 2.5 is deliberately unlike the size of newArea, so a
    // carried area can't be mistaken for a computed one.
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        group = model->CreateSkupina(1, 1, 7, QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("2"));
        frameArea = makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}});
        frameArea->SetFixedArea(2.5);
        group->AddGeometry(frameArea);
        dialog = new TTezPDialog;
        world->ObjectModel()->AddElement(dialog);
        dialog->SetBigFrame(group);
        dialog->SetFrame(frameArea);
    }
    // The answerer is set on the form class and not on this object, so it would outlive the test;
    // it is dropped before the base fixture is torn down.
    void TearDown() override
    {
        TPLUVOForm::SetModalAnswerer({});
        SetServiceDirectory(QString());
        ForestEditorsTest::TearDown();
    }
    // Runs the dialog on the input with the entries typed and the button;
    // `look` sees the form as it is shown.
    int run(TElement *input, const Typed &typed, int button = tezStore,
            std::function<void(TTezPDialog_Form &)> look = {})
    {
        // Counted afresh for each run, so 0 afterwards means that this run opened no form.
        shown = 0;
        // The answerer holds run's parameters by reference and so serves this call only; the next
        // run installs its own.
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            // A cast to a reference throws if some other form asks for an answer, so a wrong form
            // can't pass unnoticed.
            auto &form = dynamic_cast<TTezPDialog_Form &>(f);
            ++shown;
            // Called before the typing, so look sees what the dialog prepared and not the test's
            // entries.
            if (look)
                look(form);
            // The map goes by key, not by the order written in the test: cb_ReturnLines is set
            // before ed_Zpusob. Values of cb_ names are check marks, where "1" ticks and anything
            // else unticks.
            for (auto it = typed.begin(); it != typed.end(); ++it) {
                if (it.key().startsWith(QLatin1String("cb_")))
                    form.SetChecked(it.key(), it.value() == QLatin1String("1"));
                else
                    form.SetText(it.key(), it.value());
            }
            return button;
        });
        dialog->SetInput(input);
        dialog->DoIt();
        // When DoIt shows no form this is still the result of the run before.
        return dialog->Result();
    }
    // 30 × 41.1523 m: 1234.569 m².
    TAreaElement *newArea() { return makeArea({{10, 10}, {40, 10}, {40, 51.1523}, {10, 51.1523}}); }

    Tgis_PorostniSkupina *group = nullptr;
    TAreaElement *frameArea = nullptr;
    TTezPDialog *dialog = nullptr;
    int shown = 0;
};

// Covers the full variant with a bare area as input: there is no element yet to delete, and OK has
// to make one around the given geometry.
TEST_F(TezPDialogTest, ANewFellingAreaShowsItsSizeAndIsMadeOnOk)
{
    TAreaElement *area = newArea();
    QString skupina, size, vymera;
    bool deleteEnabled = true, returnEnabled = true;
    // The official area typed here replaces the one proposed: look still reads 0.1235, which is
    // 1234.569 m² / 10000 rounded to four decimals, and 0.25 is what gets stored.
    run(area, {{"ed_Zpusob", "2"}, {"ed_Nalehavost", "1"}, {"ed_Srafa", "1042"}, {"ed_Area", "0,25"}}, tezStore,
        [&](TTezPDialog_Form &form) {
            skupina = form.Text(QStringLiteral("l_Skupina"));
            size = form.Text(QStringLiteral("l_Area"));
            vymera = form.Text(QStringLiteral("ed_Area"));
            deleteEnabled = form.ControlEnabled(QStringLiteral("b_Delete"));
            returnEnabled = form.ControlEnabled(QStringLiteral("cb_ReturnLines"));
            EXPECT_TRUE(form.ControlVisible(QStringLiteral("ed_Zpusob")));
            EXPECT_FALSE(form.ControlVisible(QStringLiteral("b_SLU")));
        });
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(skupina, QStringLiteral("1 7 B 3 2"));
    EXPECT_EQ(size, QStringLiteral("1234.569"));
    EXPECT_EQ(vymera, QStringLiteral("0.1235")) << "hectares to four decimals";
    EXPECT_FALSE(deleteEnabled);
    EXPECT_FALSE(returnEnabled);
    auto *made = dynamic_cast<TTEZPlocha *>(dialog->Output());
    ASSERT_NE(made, nullptr);
    // The new element takes the input area itself as its geometry, not a copy; the official area
    // is therefore checked on area further down.
    EXPECT_EQ(made->Geometry(), area);
    EXPECT_EQ(made->Zpusob(), 2);
    EXPECT_EQ(made->Nalehavost(), 1);
    EXPECT_EQ(made->Znacka(), 1042);
    EXPECT_EQ(made->Barva(), 15);
    EXPECT_DOUBLE_EQ(area->FixedArea(), 0.25) << "a comma reads as the decimal separator";
}

// Checks where the proposed official area comes from when it isn't computed: 2.5 is the fixed area
// SetUp gave the frame, while newArea alone would give 0.1235.
TEST_F(TezPDialogTest, TheOfficialAreaIsCarriedFromTheFrameOrWrittenAsZeros)
{
    dialog->SetCarryAreaFromFrame(true);
    QString vymera;
    run(newArea(), {}, tezCancel, [&](TTezPDialog_Form &form) { vymera = form.Text(QStringLiteral("ed_Area")); });
    EXPECT_EQ(vymera, QStringLiteral("2.5"));
    EXPECT_EQ(dialog->Output(), nullptr) << "Storno makes nothing";

    // The set-area button: without an area the entry reads "000".
    dialog->SetInput(nullptr);
    dialog->TezForm()->SetAreaClick();
    EXPECT_EQ(dialog->TezForm()->Text(QStringLiteral("ed_Area")), QStringLiteral("000"));
    // A frame that is no area carries nothing.
    dialog->SetFrame(group);
    dialog->SetCarryAreaFromFrame(true);
    // vymera still holds 2.5 from the first run, so the check after this also proves that look was
    // called again.
    run(newArea(), {}, tezCancel, [&](TTezPDialog_Form &form) { vymera = form.Text(QStringLiteral("ed_Area")); });
    EXPECT_EQ(vymera, QString());
}

// Without a big frame there is no group to name, hence the asterisks in l_Skupina. The hidden
// entries still exist in the form and accept text, so typing into ed_Zpusob is harmless here.
TEST_F(TezPDialogTest, TheHatchedVariantAsksOnlyTheHatch)
{
    dialog->SetSRFOnly(true);
    dialog->SetBordToSluAllow(true);
    dialog->SetBigFrame(nullptr);
    TAreaElement *area = newArea();
    QString skupina;
    run(area, {{"ed_Srafa", "hustá"}, {"ed_Zpusob", "5"}}, tezStore, [&](TTezPDialog_Form &form) {
        skupina = form.Text(QStringLiteral("l_Skupina"));
        for (const char *c : {"b_SetArea", "ed_Nalehavost", "ed_Zpusob", "ed_Area"})
            EXPECT_FALSE(form.ControlVisible(QString::fromLatin1(c))) << c;
        EXPECT_TRUE(form.ControlVisible(QStringLiteral("ed_Srafa")));
        EXPECT_TRUE(form.ControlVisible(QStringLiteral("b_SLU")));
    });
    EXPECT_EQ(skupina, QStringLiteral("***"));
    // The variant decides the class of the output: TSRFPlocha here, TTEZPlocha when the hatch
    // isn't asked alone.
    auto *made = dynamic_cast<TSRFPlocha *>(dialog->Output());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Barva(), 15);
    EXPECT_EQ(made->Znacka(), 0) << "a hatch that is no number stores 0";
    EXPECT_DOUBLE_EQ(area->FixedArea(), 0) << "no official area in the hatched variant";
}

// The input is now the felling element, not its geometry. Each value differs from the others and
// from what a new area gets, such as colour 11 against 15, so a swapped or reset field shows up.
TEST_F(TezPDialogTest, OkOnAnExistingAreaUpdatesThatElementInItsGroup)
{
    auto *existing = new TTEZPlocha;
    TAreaElement *area = newArea();
    area->SetFixedArea(0.75);
    existing->SetGeometry(area);
    existing->SetZpusob(3);
    existing->SetNalehavost(2);
    existing->SetZnacka(1001);
    existing->SetBarva(11);
    existing->Set_Skupina(group);
    ASSERT_EQ(existing->_Skupina(), group);
    Typed before;
    bool deleteEnabled = false;
    // Only Zpusob is retyped; Nalehavost and the hatch must come back from the form exactly as it
    // showed them.
    run(existing, {{"ed_Zpusob", "4"}, {"cb_ReturnLines", "1"}}, tezStore, [&](TTezPDialog_Form &form) {
        for (const char *c : {"ed_Area", "ed_Zpusob", "ed_Nalehavost", "ed_Srafa"})
            before[QString::fromLatin1(c)] = form.Text(QString::fromLatin1(c));
        deleteEnabled = form.ControlEnabled(QStringLiteral("b_Delete"));
    });
    EXPECT_EQ(before, (Typed{{"ed_Area", "0.75"}, {"ed_Zpusob", "3"}, {"ed_Nalehavost", "2"}, {"ed_Srafa", "1001"}}));
    EXPECT_TRUE(deleteEnabled);
    EXPECT_EQ(dialog->Output(), existing) << "the element itself, no second one";
    EXPECT_EQ(existing->Zpusob(), 4);
    EXPECT_EQ(existing->Nalehavost(), 2);
    EXPECT_EQ(existing->Barva(), 11) << "its colour kept: the form shows none";
    EXPECT_EQ(existing->Znacka(), 1001) << "the hatch shown, written back";
    EXPECT_EQ(existing->_Skupina(), group);
    EXPECT_EQ(existing->Geometry(), area);
    EXPECT_TRUE(dialog->ReturnLines()) << "read back from the check box";

    // Delete and Storno leave the element as it is.
    EXPECT_EQ(run(existing, {{"ed_Zpusob", "9"}}, tezDeleteArea), tezDeleteArea);
    // The 9 did reach the form, but only OK writes the form into the element. For deletion the
    // dialog just reports tezDeleteArea and the element is still there afterwards.
    EXPECT_EQ(existing->Zpusob(), 4);
}

// The first run leaves tezCancel behind. The later ones would answer tezStore if a form appeared,
// so getting tezCancel again shows that DoIt returned early and left Result alone.
TEST_F(TezPDialogTest, NoAreaShowsNothingAndKeepsTheResult)
{
    run(newArea(), {}, tezCancel);
    ASSERT_EQ(dialog->Result(), tezCancel);
    EXPECT_EQ(run(nullptr, {}, tezStore), tezCancel);
    EXPECT_EQ(shown, 0);
    // An input that is an element but gives no area is treated like no input at all.
    EXPECT_EQ(run(data, {}, tezStore), tezCancel);
    EXPECT_EQ(shown, 0);
}

// Writes a small library of its own, so the list depends on these three codes and not on an
// installed one. The list is one longer than the library, as "1" stands in front of the codes.
TEST_F(TezPDialogTest, ThePictureListHoldsOneAndEveryCodeOfTheLibrary)
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Srafy.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Three hatches: horizontal, diagonal and a vertical one twice as dense.
    for (const auto &[code, angle, spacing] : {std::tuple{"1001", "0", "3"}, {"1042", "45", "3"}, {"2000", "90", "1.5"}})
        file.write(QByteArray("[PLOSNAZNACKA]\nKOD = ") + code + "\nPODKLAD = -1\n[VRSTVASRAF]\nUHEL = " + angle +
                   "\n[SRAFA]\nSIRKA = 1\nVZDALENOST = " + spacing + "\nBARVA = -1\n[END]\n[END]\n[END]\n");
    // Closing flushes the text to disk before the dialog reads it through the service directory.
    file.close();
    SetServiceDirectory(dir.path());
    dialog->SetSRFOnly(true);
    dialog->SetSRFPictures(true);
    QStringList items;
    run(newArea(), {{"ComboSRF", "1042"}}, tezStore, [&](TTezPDialog_Form &form) {
        items = form.Items(QStringLiteral("ComboSRF"));
        EXPECT_TRUE(form.ControlVisible(QStringLiteral("ComboSRF")));
        EXPECT_FALSE(form.ControlVisible(QStringLiteral("ed_Srafa")));
    });
    EXPECT_EQ(items, (QStringList{"1", "1001", "1042", "2000"}));
    EXPECT_TRUE(dialog->SrfPrepared());
    // One picture per item, 30 × 20, the first black; side by side they
    // are the golden picture of the list.
    const std::vector<QImage> &pictures = dialog->SrfPictureImages();
    ASSERT_EQ(pictures.size(), size_t(items.size()));
    // Four pictures give 4 × 30 + 3 × 2 = 126 pixels: each one starts 32 after the last, which
    // leaves a white gap of 2 between neighbours.
    QImage strip(30 * int(pictures.size()) + 2 * int(pictures.size() - 1), 20, QImage::Format_RGB32);
    strip.fill(Qt::white);
    for (size_t i = 0; i < pictures.size(); ++i) {
        EXPECT_EQ(pictures[i].size(), QSize(30, 20));
        // The temporary painter ends with the statement, so nothing is still painting on the strip
        // when it is compared.
        QPainter(&strip).drawImage(int(i) * 32, 0, pictures[i]);
    }
    // The middle pixel stands for the black first picture; the two checks after it make sure that
    // angle and spacing really change the drawing.
    EXPECT_EQ(pictures[0].pixel(15, 10), qRgb(0, 0, 0));
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[2], pictures[3]);
    const QString golden = QStringLiteral(VOREM_FOREST_EDITORS_TEST_DATA "/hatch_picture_list.png");
    // With the variable set, the strip replaces the golden file before the comparison, so such a
    // run renews the picture and only a run without it tests the drawing.
    if (qEnvironmentVariableIsSet("VOREM_UPDATE_GOLDEN"))
        strip.save(golden);
    // Images of different pixel formats don't compare equal, so the loaded picture is brought to
    // the strip's format first.
    EXPECT_EQ(strip, QImage(golden).convertToFormat(QImage::Format_RGB32)) << "the golden picture list";
    auto *made = dynamic_cast<TSRFPlocha *>(dialog->Output());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Znacka(), 1042);

    // An existing area's code that is not in the list shows as the text and
    // is stored unchanged; unticking the box is read back.
    QString shownHatch;
    run(made, {{"cb_SRFPictures", "0"}}, tezStore,
        [&](TTezPDialog_Form &form) { shownHatch = form.Text(QStringLiteral("ComboSRF")); });
    EXPECT_EQ(shownHatch, QStringLiteral("1042"));
    made->SetZnacka(777);
    // Needed again because the run before unticked the box and the dialog took that over.
    dialog->SetSRFPictures(true);
    // 777 matches none of the four items, yet it must survive an OK without typing; otherwise
    // merely opening an area would change its hatch.
    run(made, {}, tezStore, [&](TTezPDialog_Form &form) { shownHatch = form.Text(QStringLiteral("ComboSRF")); });
    EXPECT_EQ(shownHatch, QStringLiteral("777"));
    EXPECT_EQ(made->Znacka(), 777);
    EXPECT_TRUE(dialog->SRFPictures());
}

} // namespace
} // namespace pluvo::test
