// The parcel attribute dialog on Qt's offscreen platform, driven by
// scripted input from inside its modal run. Parcel mode: a new part in the
// group under its area, a part given another parcel number (its emptied
// parcel goes), owners and forest managers by the texts typed, "Stavební"
// for parcel 0, a number that is no number keeping the dialog open, the
// dynamic properties. Group mode: a merge into another group, a number no
// group has, a new group without an area.

#include "ParcelDialogTestSupport.h"

#include "gis/models/parcels/ui/t_KatastrPDialog.h"
#include "platform/geometry/shapes/e_AreaElement.h"

using namespace pluvo;
using namespace pluvo::test;
using namespace vorem::shell;

namespace {

class KatastrPDialog : public ParcelDialogTest {
protected:
    TKatastrPDialog *dialog(TElement *input, TElement *output, bool parcelMode)
    {
        auto *d = keep(new TKatastrPDialog);
        d->SetInput(input);
        d->SetOutput(output);
        d->SetPAR(parcelMode);
        d->SetNewObjectText(QStringLiteral("Nová parcela "));
        d->SetOldObjectText(QStringLiteral("Parcela "));
        d->SetColor(3);
        return d;
    }

    static TKatastrPDialog_Form &form(TPLUVOForm &f) { return dynamic_cast<TKatastrPDialog_Form &>(f); }

    // Area 600001 with group 4 over x 0-400 and parcel 57 of one part
    // (x 0-100) in it, owned by 105 and managed by L1.
    Tgis_ParcelaCast *addParcel57()
    {
        addModel();
        Tgis_Katastr *area = model->CreateKatastrCislo(600001);
        Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(4);
        auto *wide = new TAreaElement;
        for (const auto &[x, y] : {std::pair{0.0, 0.0}, {400.0, 0.0}, {400.0, 100.0}, {0.0, 100.0}, {0.0, 0.0}})
            wide->AddXY(x, y);
        wide->RecalculateRect();
        group->SetGeometry(wide);
        Tgis_Parcela *parcel = area->CreateParcelaCislo(57, 0, 0, group);
        Tgis_ParcelaCast *part = parcel->CreateParCast();
        part->SetGeometry(hectare(0));
        part->SetMajitel(owners->GetMajitelCislo(QStringLiteral("105")));
        part->SetOLH(managers->GetOLH_ID(QStringLiteral("L1")));
        model->SetUpdateAll(true);
        return part;
    }
};

} // namespace

TEST_F(KatastrPDialog, NewPartJoinsTheGroupUnderItsArea)
{
    addParcel57();
    TAreaElement *input = hectare(200);
    // The label point inside the area, as the editor's areas have it.
    input->SetAbsRefX(250);
    input->SetAbsRefY(50);
    TKatastrPDialog *d = dialog(input, nullptr, true);
    d->SetDynamicProps(QStringLiteral("POZN, TYP"));
    QString area, group, code;
    answerWith([&](TPLUVOForm &f) {
        TKatastrPDialog_Form &k = form(f);
        area = k.c_KU->currentText();
        group = k.c_SkParc->currentText();
        EXPECT_EQ(k.l_PlochaCasti->text(), QStringLiteral("1"));
        EXPECT_EQ(k.l_Plocha->text(), QStringLiteral("?"));
        EXPECT_FALSE(k.cb_AreaOnly->isHidden());
        k.ed_Cislo->setText(QStringLiteral("-88"));
        k.ed_CisloChange();
        EXPECT_TRUE(k.cb_Stavebni->isChecked());
        k.ed_PKCislo->setText(QStringLiteral("12"));
        k.ed_CisloChange();
        code = k.l_ParSkuKn->text();
        k.ed_VymeraCasti->setText(QStringLiteral("0,75"));
        k.SetDynamicProp(QStringLiteral("POZN"), QStringLiteral("u cesty"));
        picture(f);
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_EQ(area, QStringLiteral("600001")) << "the area under the input";
    EXPECT_EQ(group, QStringLiteral("4"));
    EXPECT_EQ(code, QStringLiteral("4"));
    auto *part = ElementAs<Tgis_ParcelaCast>(d->Output());
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->ParName(), QStringLiteral("-88"));
    EXPECT_EQ(part->SKUPAR_CIS(), 4);
    EXPECT_EQ(part->Geometry(), input);
    EXPECT_DOUBLE_EQ(part->Vymera(), 0.75);
    EXPECT_EQ(part->PKCIS(), 12);
    EXPECT_EQ(part->Barva(), 3);
    EXPECT_EQ(part->Znacka(), 1);
    EXPECT_EQ(part->Vlastnik(), QStringLiteral("0")) << "no owner typed";
    EXPECT_EQ(part->GetPropertyStringByName(QStringLiteral("POZN")), QStringLiteral("u cesty"));
}

TEST_F(KatastrPDialog, AnotherNumberMovesThePartAndTheEmptyParcelGoes)
{
    Tgis_ParcelaCast *part = addParcel57();
    // The colour and hatch it is drawn with, which the form does not show.
    part->SetBarva(8);
    part->SetZnacka(1042);
    Tgis_Katastr *area = model->GetKatastrCislo(600001);
    WeakRef<Tgis_Parcela> old(part->Parcela());
    TKatastrPDialog *d = dialog(part->Geometry(), part, true);
    QString hint;
    bool stayedOpen = false;
    answerWith([&](TPLUVOForm &f) {
        TKatastrPDialog_Form &k = form(f);
        hint = k.c_Vlastnik->toolTip();
        EXPECT_TRUE(k.cb_AreaOnly->isHidden());
        EXPECT_EQ(k.c_Vlastnik->currentText(), QStringLiteral("105"));
        EXPECT_EQ(k.ed_OLH_PR_TIT->text(), QStringLiteral("Ing."));
        k.ed_LV->setText(QStringLiteral("x1"));
        k.OKButton()->click();
        stayedOpen = k.ModalResult() == 0;
        k.ed_LV->setText(QStringLiteral("31"));
        k.ed_Cislo->setText(QStringLiteral("58"));
        k.ed_Podlomeni->setText(QStringLiteral("2"));
        k.c_Vlastnik->setCurrentText(QStringLiteral("0"));
        k.c_OLH->setCurrentText(QStringLiteral("0"));
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("LV musí být číslo: \"x1\"")}));
    EXPECT_EQ(hint, QStringLiteral("Obec Lhota\r\n"));
    EXPECT_EQ(old.get(), nullptr) << "the parcel left without parts is gone";
    EXPECT_EQ(area->GetParcelaCislo(57, 0, -1), nullptr);
    ASSERT_NE(part->Parcela(), nullptr);
    EXPECT_EQ(part->Parcela()->GetName(), QStringLiteral("58/2"));
    EXPECT_EQ(part->LV(), 31);
    EXPECT_EQ(part->SKUPAR_CIS(), 4);
    EXPECT_EQ(part->Barva(), 8) << "kept, not the dialog's colour for a new part";
    EXPECT_EQ(part->Znacka(), 1042);
    EXPECT_EQ(part->Vlastnik(), QStringLiteral("0")) << "owner text 0 removes the part's owner";
    EXPECT_EQ(part->OLH_ID(), QStringLiteral("L1")) << "manager text 0 leaves the manager";
}

TEST_F(KatastrPDialog, WholeAreaOwnerAndBuildingParcelZero)
{
    Tgis_ParcelaCast *part = addParcel57();
    Tgis_Katastr *area = model->GetKatastrCislo(600001);
    part->Parcela()->SetCislo(0);
    area->SetMajitel(owners->CreateMajitelCislo(QStringLiteral("9")));
    TKatastrPDialog *d = dialog(part->Geometry(), part, true);
    bool building = false, whole = false;
    answerWith([&](TPLUVOForm &f) {
        TKatastrPDialog_Form &k = form(f);
        building = k.cb_Stavebni->isChecked();
        whole = k.cb_CeleKU->isChecked();
        k.c_Vlastnik->setCurrentText(QString());
        k.OKButton()->click();
        return 0;
    });
    d->DoIt();
    EXPECT_TRUE(building) << "parcel 0 shows as a building parcel";
    EXPECT_TRUE(whole);
    EXPECT_EQ(area->Vlastnik(), QStringLiteral("0")) << "an empty owner with (Celé KU) removes the area's owner";
    EXPECT_EQ(part->Tgis_KatastralElement::GetMajitel(), owners->GetMajitelCislo(QStringLiteral("105")))
        << "the part keeps its own owner";
}

TEST_F(KatastrPDialog, GroupsMergeOrKeepTheirNumber)
{
    addModel();
    Tgis_Katastr *area = model->CreateKatastrCislo(7);
    Tgis_SkupinaParcel *a = area->CreateSkupinaParcelCislo(1);
    a->SetGeometry(hectare(0));
    Tgis_SkupinaParcel *b = area->CreateSkupinaParcelCislo(2);
    b->SetGeometry(hectare(200));
    const struct {
        const char *typed;
        bool merged;
    } cases[] = {{"9", false}, {"2", true}};
    for (const auto &c : cases) {
        TKatastrPDialog *d = dialog(a->Geometry(), a, false);
        answerWith([&](TPLUVOForm &f) {
            TKatastrPDialog_Form &k = form(f);
            EXPECT_TRUE(k.ParcelPanel->isHidden());
            EXPECT_EQ(k.l_PocetCaption->text(), QStringLiteral("Počet Geom.ploch"));
            EXPECT_FALSE(k.c_Vlastnik->isEnabled());
            k.c_KU->setCurrentText(QStringLiteral("7"));
            k.c_SkParc->setCurrentText(QLatin1String(c.typed));
            k.OKButton()->click();
            return 0;
        });
        d->DoIt();
        if (c.merged) {
            EXPECT_EQ(d->Output(), b);
            EXPECT_EQ(a->Geometry(), nullptr);
            EXPECT_EQ(AreaPartsOf(b->Geometry()).size(), 2u);
        } else {
            EXPECT_EQ(d->Output(), a);
            EXPECT_EQ(a->Cislo(), 1) << "a number no group has leaves the number";
        }
    }
    // A new group without area and group typed belongs to no area.
    TKatastrPDialog *d = dialog(hectare(500), nullptr, false);
    answerWith([&](TPLUVOForm &f) {
        form(f).c_KU->setCurrentText(QString());
        form(f).OKButton()->click();
        return 0;
    });
    d->DoIt();
    auto *made = ElementAs<Tgis_SkupinaParcel>(d->Output());
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetKatastr(), nullptr);
    EXPECT_NE(made->Geometry(), nullptr);
}

// The parcel list shows the area's parcels as the cadastre lists and
// writes them, whatever order the model holds them in: building parcels
// first, ascending, "st. 45" rather than "-45". It is filled when the
// dialog opens on a part (its parcel chosen) and again when an area is
// chosen; an entry chosen gives its parcel's signed number, subdivision
// and group, and an entry whose parcel is gone since gives nothing.
TEST_F(KatastrPDialog, TheParcelListShowsTheAreasParcelsAsTheCadastreListsThem)
{
    addModel();
    Tgis_Katastr *area = model->CreateKatastrCislo(600001);
    model->CreateKatastrCislo(600002);
    Tgis_SkupinaParcel *g4 = area->CreateSkupinaParcelCislo(4);
    Tgis_SkupinaParcel *g5 = area->CreateSkupinaParcelCislo(5);
    Tgis_ParcelaCast *edited = nullptr;
    for (const auto &[parcis, parpod] : {std::pair{-45, 0}, {100, 3}, {-13, 2}, {-13, 1}, {7, 0}, {-12, 0}, {-2, 0},
                                         {13, 1}, {-1, 0}, {2, 0}}) {
        Tgis_Parcela *parcel = area->CreateParcelaCislo(parcis, parpod, 0, parcis == -13 ? g5 : g4);
        Tgis_ParcelaCast *part = parcel->CreateParCast();
        part->SetGeometry(hectare(200.0 * (parcis + 100)));
        if (parcis == -13 && parpod == 2)
            edited = part;
    }
    ASSERT_NE(edited, nullptr);
    WeakRef<Tgis_Parcela> seven(area->GetParcelaCislo(7, 0, -1));
    TKatastrPDialog *d = dialog(edited->Geometry(), edited, true);
    const auto entries = [](const QComboBox &box) {
        QStringList texts;
        for (int i = 0; i < box.count(); ++i)
            texts << box.itemText(i);
        return texts.join(QLatin1String(", ")).toStdString();
    };
    const std::string listed = "st. 1, st. 2, st. 12, st. 13/1, st. 13/2, st. 45, 2, 7, 13/1, 100/3";
    struct Seen {
        std::string list, shown, number, subdivision, group;
    };
    std::vector<Seen> seen;
    answerWith([&](TPLUVOForm &f) {
        TKatastrPDialog_Form &k = form(f);
        const auto look = [&] {
            seen.push_back({entries(*k.c_Parcely), k.c_Parcely->currentText().toStdString(),
                            k.ed_Cislo->text().toStdString(), k.ed_Podlomeni->text().toStdString(),
                            k.c_SkParc->currentText().toStdString()});
        };
        look(); // as opened on the part of st. 13/2
        const auto choose = [&](const QString &text) {
            const int at = k.c_Parcely->findText(text);
            k.c_Parcely->setCurrentIndex(at);
            Q_EMIT k.c_Parcely->activated(at);
            look();
        };
        choose(QStringLiteral("st. 13/1"));
        choose(QStringLiteral("100/3"));
        // Another area, then this one again: the list follows the area.
        k.c_KU->setCurrentText(QStringLiteral("600002"));
        Q_EMIT k.c_KU->activated(k.c_KU->currentIndex());
        look();
        k.c_KU->setCurrentText(QStringLiteral("600001"));
        Q_EMIT k.c_KU->activated(k.c_KU->currentIndex());
        look();
        // Parcel 7 goes while the list shows it.
        delete seven.get();
        choose(QStringLiteral("7"));
        return int(mrCancel);
    });
    d->DoIt();
    ASSERT_EQ(seen.size(), 6u);
    const struct {
        const char *what;
        std::string list;
        const char *shown, *number, *subdivision, *group;
    } wanted[] = {
        {"opened", listed, "st. 13/2", "-13", "2", "5"},
        {"st. 13/1 chosen", listed, "st. 13/1", "-13", "1", "5"},
        {"100/3 chosen", listed, "100/3", "100", "3", "4"},
        {"the other area", "", "", "100", "3", ""},
        {"the area again", listed, "", "100", "3", ""},
        {"a parcel gone", listed, "7", "100", "3", ""},
    };
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(wanted[i].what);
        EXPECT_EQ(seen[i].list, wanted[i].list);
        EXPECT_EQ(seen[i].shown, wanted[i].shown);
        EXPECT_EQ(seen[i].number, wanted[i].number);
        EXPECT_EQ(seen[i].subdivision, wanted[i].subdivision);
        EXPECT_EQ(seen[i].group, wanted[i].group);
    }
    EXPECT_EQ(seven.get(), nullptr);
    EXPECT_EQ(area->GetParcelaCislo(-45, 0, -1)->GetName(), QStringLiteral("-45")) << "the name stays signed";
}
