// The cadastral-area dialog on Qt's offscreen platform, driven by scripted
// input from inside its modal run: a new area written with its owner, a
// code that is no number keeping the dialog open, an area of three areas
// split by the area-only box, a merge into another area, choosing an area
// in the combos, and the message without a parcel model. With
// VOREM_DIALOG_PICTURE set, the shown window is saved as that PNG file.

#include "ParcelDialogTestSupport.h"

#include "gis/models/parcels/ui/t_KUPDialog.h"

#include <QDialog>

using namespace pluvo;
using namespace pluvo::test;
using namespace vorem::shell;

namespace {

// GoogleTest takes ownership of the environment and sets it up before the first test runs.
// Registering it from a namespace-scope initialiser gets it in ahead of the test run, and the
// pointer itself is not needed afterwards.
[[maybe_unused]] ::testing::Environment *const kupApplication =
    ::testing::AddGlobalTestEnvironment(new DialogApplication);

class KUPDialog : public ParcelDialogTest {
protected:
    // The caption texts are joined as they stand, so the trailing space in "Nové KU " is what
    // separates it from "(katastr)" in the expected caption. Colour 6 is the one the tests look
    // for on areas the dialog makes.
    TKUPDialog *dialog(TElement *input, TElement *output)
    {
        auto *d = keep(new TKUPDialog);
        d->SetInput(input);
        d->SetOutput(output);
        d->SetNewObjectText(QStringLiteral("Nové KU "));
        d->SetOldObjectText(QStringLiteral("KU "));
        d->SetComment(QStringLiteral("(katastr)"));
        d->SetColor(6);
        return d;
    }

    // The cast is to a reference, so a form of another type throws std::bad_cast instead of
    // handing the script a null pointer.
    static TKUPDialog_Form &form(TPLUVOForm &f) { return dynamic_cast<TKUPDialog_Form &>(f); }
};

} // namespace

// The script runs inside DoIt() and copies what the form shows into locals, which are checked once
// the dialog has closed. Two OK clicks in one modal run cover the refused code and then the
// accepted one.
TEST_F(KUPDialog, NewAreaWrittenWithItsOwnerAfterABadCode)
{
    addModel();
    // The higher code is created first and the second area gets no name. The combos are expected
    // to list 500002 before 600001, with "?" standing for the missing name, so both lists keep the
    // same order.
    model->CreateKatastrCislo(600001)->SetNazev(QStringLiteral("Lhota"));
    model->CreateKatastrCislo(500002);
    TAreaElement *input = hectare(0);
    TKUPDialog *d = dialog(input, nullptr);
    QString caption, shownArea, count;
    QStringList codes, names;
    bool stayedOpen = false;
    answerWith([&](TPLUVOForm &f) {
        TKUPDialog_Form &k = form(f);
        caption = f.Caption();
        shownArea = k.l_Plocha->text();
        count = k.l_Pocet->text();
        for (int i = 0; i < k.c_KU->count(); ++i)
            codes << k.c_KU->itemText(i);
        for (int i = 0; i < k.c_Nazev->count(); ++i)
            names << k.c_Nazev->itemText(i);
        k.ed_KU->setText(QStringLiteral("12a"));
        k.OKButton()->click();
        // This has to be read before the second OK click. A modal result still at 0 means the
        // refused code did not end the run, so the script can go on with the same form.
        stayedOpen = k.ModalResult() == 0;
        k.ed_KU->setText(QStringLiteral("600777"));
        k.ed_Nazev->setText(QStringLiteral("Horní Lhota"));
        k.ed_ORP->setText(QStringLiteral("3201"));
        k.c_Vlastnik->setCurrentText(QStringLiteral("105"));
        EXPECT_EQ(k.l_Majitel->text(), QStringLiteral("Obec Lhota "));
        // With no output area there is nothing to split: the whole-area box is ticked and locked,
        // and the area-only box is hidden.
        EXPECT_TRUE(k.cb_CeleKU->isChecked());
        EXPECT_FALSE(k.cb_CeleKU->isEnabled());
        EXPECT_TRUE(k.cb_AreaOnly->isHidden());
        picture(f);
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_TRUE(stayedOpen) << "a code that is no number keeps the dialog open";
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Kód katastru musí být celé číslo: \"12a\"")}));
    EXPECT_EQ(caption, QStringLiteral("Nové KU (katastr)"));
    EXPECT_EQ(shownArea, QStringLiteral("1"));
    EXPECT_EQ(count, QStringLiteral("1"));
    EXPECT_EQ(codes, QStringList({QStringLiteral("500002"), QStringLiteral("600001")}));
    EXPECT_EQ(names, QStringList({QStringLiteral("?"), QStringLiteral("Lhota")}));
    EXPECT_EQ(d->Result(), 1);
    auto *written = ElementAs<Tgis_Katastr>(d->Output());
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->Cislo(), 600777);
    EXPECT_EQ(written->Nazev(), QStringLiteral("Horní Lhota"));
    EXPECT_EQ(written->ORP(), 3201);
    // The new area holds the input element itself, not a copy of it.
    EXPECT_EQ(written->Geometry(), input);
    EXPECT_EQ(written->Vlastnik(), QStringLiteral("105"));
    EXPECT_EQ(written->Barva(), 6);
    EXPECT_EQ(written->Znacka(), 1);
    // Two areas were made at the start and one by the dialog; the refused "12a" added none.
    EXPECT_EQ(model->GetCount(), 3);
}

TEST_F(KUPDialog, StornoAndDropAreaChangeNothing)
{
    addModel();
    for (int button : {int(mrCancel), int(mrDropArea)}) {
        TKUPDialog *d = dialog(hectare(0), nullptr);
        answerWith([&](TPLUVOForm &f) {
            // A code is typed so that a wrongly accepted form would show up as one area in the
            // model instead of none.
            form(f).ed_KU->setText(QStringLiteral("5"));
            (button == mrCancel ? form(f).StornoButton() : form(f).b_ZrusitPlochu)->click();
            return 0;
        });
        d->DoIt();
        EXPECT_EQ(d->Result(), button);
        EXPECT_EQ(model->GetCount(), 0);
        // Neither button gives the input to an area, so the test frees it before the next round
        // makes its own.
        delete d->Input();
    }
}

TEST_F(KUPDialog, OneOfThreeAreasMovesToANewCode)
{
    addModel();
    Tgis_Katastr *area = model->CreateKatastrCislo(10);
    area->SetMajitel(owners->GetMajitelCislo(QStringLiteral("105")));
    TAreaElement *pieces[3] = {hectare(0), hectare(200), hectare(400)};
    for (TAreaElement *piece : pieces)
        area->AddGeometry(piece);
    // The input is only the middle piece while the output is the area holding all three, which is
    // the case that offers the area-only box.
    TKUPDialog *d = dialog(pieces[1], area);
    QString count, total, owner;
    bool areaOnly = false;
    answerWith([&](TPLUVOForm &f) {
        TKUPDialog_Form &k = form(f);
        count = k.l_Pocet->text();
        total = k.l_Celkem->text();
        areaOnly = !k.cb_AreaOnly->isHidden() && k.cb_AreaOnly->isChecked();
        owner = k.c_Vlastnik->currentText();
        k.ed_KU->setText(QStringLiteral("11"));
        // The form opens with the area's owner 105; text 0 replaces it before the piece is
        // written.
        k.c_Vlastnik->setCurrentText(QStringLiteral("0"));
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_EQ(count, QStringLiteral("3"));
    EXPECT_EQ(total, QStringLiteral("3"));
    EXPECT_TRUE(areaOnly);
    EXPECT_EQ(owner, QStringLiteral("105"));
    // No area had code 11 before, so finding one shows that the dialog made it for the piece.
    Tgis_Katastr *moved = model->GetKatastrCislo(11);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(moved->Geometry(), pieces[1]);
    // Three pieces less the moved one leave two, and the old area keeps code 10: it was split, not
    // renumbered.
    EXPECT_EQ(area->Geometry()->GetCount(), 2);
    EXPECT_EQ(area->Cislo(), 10);
    EXPECT_EQ(moved->Vlastnik(), QStringLiteral("0")) << "owner text 0 leaves the owner as it was";
    EXPECT_EQ(moved->Barva(), 6) << "the area made for the piece takes the dialog's colour";
    EXPECT_EQ(moved->Znacka(), 1);
}

// The edited area 21 is given the code of area 20, so its geometry should join area 20 instead of
// a second area with that code appearing.
TEST_F(KUPDialog, AnExistingCodeMergesAndChoosingShowsAnArea)
{
    addModel();
    Tgis_Katastr *target = model->CreateKatastrCislo(20);
    target->SetNazev(QStringLiteral("Cíl"));
    target->SetKraj(QStringLiteral("CZ031"));
    target->AddGeometry(hectare(0));
    // The colour and hatch it is drawn with, which the form does not show.
    target->SetBarva(9);
    target->SetZnacka(1042);
    Tgis_Katastr *edited = model->CreateKatastrCislo(21);
    edited->AddGeometry(hectare(200));
    TKUPDialog *d = dialog(edited->Geometry(), edited);
    QString shownKraj;
    answerWith([&](TPLUVOForm &f) {
        TKUPDialog_Form &k = form(f);
        const int at = k.c_KU->findText(QStringLiteral("20"));
        k.c_KU->setCurrentIndex(at);
        // Setting the index from code does not emit Qt's activated signal, so the script calls
        // c_KUClick itself. After that the form shows the chosen area's values and the model has
        // it as the actual area.
        k.c_KUClick();
        shownKraj = k.ed_Kraj->text();
        EXPECT_EQ(model->ActualKatastr(), target);
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_EQ(shownKraj, QStringLiteral("CZ031"));
    // The output began as the edited area and now names the one that received the geometry.
    EXPECT_EQ(d->Output(), target);
    EXPECT_EQ(target->Barva(), 9) << "kept, not the dialog's colour for a new area";
    EXPECT_EQ(target->Znacka(), 1042);
    // One hectare from each area makes two, held together in a multi-area element.
    EXPECT_EQ(ElementAs<TMultiAreaElement>(target->Geometry())->GetCount(), 2);
    EXPECT_EQ(edited->Geometry(), nullptr);
    EXPECT_EQ(model->GetKatastrCislo(21), edited) << "the emptied area remains";
}

// The model is left out on purpose by not calling addModel(). The flag would be set only if the
// script ran, so it tells a dialog that never opened from one that was closed again.
TEST_F(KUPDialog, WithoutAParcelModelNothingIsShownOrWritten)
{
    TKUPDialog *d = dialog(nullptr, nullptr);
    bool shown = false;
    answerWith([&](TPLUVOForm &) {
        shown = true;
        return 1;
    });
    d->DoIt();
    EXPECT_FALSE(shown);
    EXPECT_EQ(d->Result(), 0);
    EXPECT_EQ(host.messages(),
              QStringList({QStringLiteral("V datech projektu (DATA) není model parcel: katastrální území nelze zapsat.")}));
}
