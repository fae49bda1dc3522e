// The unit finder without its window: the boxes filled level by level, the
// find fitting the map window to the unit or only highlighting it, typed
// texts that are no numbers, the labels under the mouse and the close box.

#include "gis/forest-editing/editors/t_LHCFinder.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

namespace pluvo::test {
namespace {

class LHCFinderTest : public ForestEditorsTest {
protected:
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        // Unit 1: district 1 with compartment 1 (1A1 groups 1 and 2),
        // district 2 with compartment 12 (12B3 group 1).
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"))
            ->AddGeometry(makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"))
            ->AddGeometry(makeArea({{100, 0}, {200, 0}, {200, 100}, {100, 100}}));
        target =
            model->CreateSkupina(1, 2, 12, QStringLiteral("B"), QStringLiteral("3"), QStringLiteral("1"));
        target->AddGeometry(makeArea({{1000, 1000}, {1200, 1000}, {1200, 1100}, {1000, 1100}}));
        model->SetActualLHC(nullptr);
        window = new TMapViewTarget;
        world->ObjectModel()->AddElement(window);
        finder = new TLHCFinderFrame;
        window->AddElement(finder);
    }
    TLHCFinder_Form *open()
    {
        finder->SetPropertyBooleanByName(QStringLiteral("Active"), true);
        return finder->Form();
    }

    Tgis_PorostniSkupina *target = nullptr;
    TMapViewTarget *window = nullptr;
    TLHCFinderFrame *finder = nullptr;
};

TEST_F(LHCFinderTest, OpeningFillsTheBoxesOfTheFirstUnit)
{
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    EXPECT_TRUE(finder->LFFrame()->Down());
    EXPECT_EQ(form->Items("ed_LHC"), QStringList{"1"});
    EXPECT_EQ(form->Text("ed_LHC"), "1");
    EXPECT_EQ(form->Items("ed_LS"), (QStringList{"1", "2"}));
    EXPECT_EQ(form->Items("ed_Oddeleni"), (QStringList{"1", "12"})) << "every district's compartments";
    form->SetText("ed_Oddeleni", "1");
    form->ed_OddeleniClick();
    EXPECT_EQ(form->Items("ed_Dilec"), QStringList{"A"});
    form->SetText("ed_Dilec", "A");
    form->ed_DilecClick();
    form->SetText("ed_Porost", "1");
    form->ed_PorostClick();
    EXPECT_EQ(form->Items("ed_Skupina"), (QStringList{"1", "2"}));
}

TEST_F(LHCFinderTest, FindFitsTheViewAndHighlightKeepsIt)
{
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    // "12" with no district: the compartment is found in the district
    // that has it.
    form->SetText("ed_LS", "");
    form->SetText("ed_Oddeleni", "12");
    form->SetText("ed_Dilec", "");
    auto *compartment = ElementAs<Tgis_Oddeleni>(form->FindTarget());
    ASSERT_TRUE(compartment);
    EXPECT_EQ(compartment->Cislo(), 12);
    EXPECT_EQ(compartment->Get_LS()->Cislo(), 2);
    form->BitBtn3Click();
    EXPECT_TRUE(window->ProjectedRectangle().MaxX == 0) << "Zvýrazni keeps the view";
    form->SetText("ed_Dilec", "B");
    form->SetText("ed_Porost", "3");
    form->SetText("ed_Skupina", "1");
    form->BitBtn1Click();
    EXPECT_DOUBLE_EQ(window->ProjectedRectangle().MinX, 1000);
    EXPECT_DOUBLE_EQ(window->ProjectedRectangle().MaxX, 1200);
}

TEST_F(LHCFinderTest, TextsThatAreNoNumbersFindNothing)
{
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    struct Case {
        const char *control, *text;
    } cases[] = {{"ed_LHC", "x"}, {"ed_LS", "druhý"}, {"ed_Oddeleni", "12a"}};
    for (const Case &c : cases) {
        form->SetText("ed_LHC", "1");
        form->SetText("ed_LS", "2");
        form->SetText("ed_Oddeleni", "12");
        form->SetText(c.control, QString::fromUtf8(c.text));
        EXPECT_EQ(form->FindTarget(), nullptr) << c.control;
        form->BitBtn1Click();
        EXPECT_TRUE(window->ProjectedRectangle().MaxX == 0) << c.control;
    }
    form->SetText("ed_LHC", "x");
    form->ed_LHCClick();
    EXPECT_TRUE(form->Items("ed_LS").isEmpty()) << "a unit typed as letters lists nothing";
    form->SetText("ed_LHC", "1");
    form->SetText("ed_LS", "?");
    form->ed_LSClick();
    EXPECT_TRUE(form->Items("ed_Oddeleni").isEmpty());
}

TEST_F(LHCFinderTest, MouseLabelsFollowTheUnitUnderThePoint)
{
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    finder->TrackPoint(150, 50);
    EXPECT_EQ(form->Text("l_Skupina"), "2");
    EXPECT_EQ(form->Text("l_Oddeleni"), "1");
    // The group under the labels freed: the next move there finds none.
    model->SetActualLHC(nullptr);
    Tgis_PorostniSkupina *second =
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
    second->Get_Porost()->Items()->FreeElement(second);
    finder->TrackPoint(150, 50);
    EXPECT_EQ(form->Text("l_Skupina"), "?") << "no group left under the point";
    finder->TrackPoint(50, 50);
    EXPECT_EQ(form->Text("l_Skupina"), "1");
    finder->TrackPoint(-50, -50);
    for (const char *label : {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"})
        EXPECT_EQ(form->Text(QString::fromLatin1(label)), "?") << label;
    // Stands of the base level carry their own areas.
    target->Get_Porost()->AddGeometry(makeArea({{1000, 1000}, {1200, 1000}, {1200, 1100}, {1000, 1100}}));
    form->SetChecked("cb_ZAK", true);
    form->cb_ZAKClick();
    EXPECT_TRUE(finder->FindByZAK());
    finder->TrackPoint(1100, 1050);
    // A stand found by the base level: its own designation and the units
    // above it; no group.
    const char *standLabels[] = {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"};
    const char *standTexts[] = {"1", "2", "12", "B", "3", ""};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(form->Text(QString::fromLatin1(standLabels[i])), QString::fromLatin1(standTexts[i]))
            << "stand: " << standLabels[i];
    form->PageControl1Change(true);
    EXPECT_TRUE(finder->PAR());
    finder->TrackPoint(1100, 1050);
    for (const char *label : {"l_KU", "l_SKP", "l_PAR"})
        EXPECT_EQ(form->Text(QString::fromLatin1(label)), "?") << "no parcel model: " << label;
}

TEST_F(LHCFinderTest, EveryLabelIsRightWhenTheMouseMovesBetweenStandsAndGroups)
{
    // Group 2 of the stand under the labels changes only the group; a
    // group of another stand, then the first stand again, changes them all.
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    // The district label shows the group's district (a group has no
    // value of its own named so).
    const char *labels[] = {"l_LHC", "l_LS", "l_Oddeleni", "l_Dilec", "l_Porost", "l_Skupina"};
    struct Move {
        double x, y;
        const char *expected[6];
    } moves[] = {
        {50, 50, {"1", "1", "1", "A", "1", "1"}},      {150, 50, {"1", "1", "1", "A", "1", "2"}},
        {1100, 1050, {"1", "2", "12", "B", "3", "1"}}, {150, 50, {"1", "1", "1", "A", "1", "2"}},
        {-50, -50, {"?", "?", "?", "?", "?", "?"}},    {50, 50, {"1", "1", "1", "A", "1", "1"}},
    };
    for (const Move &m : moves) {
        finder->TrackPoint(m.x, m.y);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(form->Text(QString::fromLatin1(labels[i])), QString::fromLatin1(m.expected[i]))
                << m.x << " " << m.y << " " << labels[i];
    }
}

TEST_F(LHCFinderTest, TheCloseBoxReleasesTheButtonAndKeepsThePlace)
{
    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    form->SetLeft(120);
    form->SetTop(80);
    EXPECT_TRUE(form->FormCloseQuery());
    pump();
    EXPECT_FALSE(finder->GetPropertyBooleanByName(QStringLiteral("Active")));
    EXPECT_EQ(finder->Form(), nullptr);
    EXPECT_FALSE(finder->LFFrame()->Down());
    EXPECT_EQ(finder->FormLeft(), 120);
    EXPECT_EQ(finder->FormTop(), 80);
    finder->LFFrame()->SetDown(true);
    finder->LFFrame()->ButClick();
    ASSERT_TRUE(finder->Form());
    EXPECT_EQ(finder->Form()->Left(), 120);
}

TEST_F(LHCFinderTest, ParcelPageFindsAreaGroupOrParcel)
{
    // Area 600001 "Dolní Lhota": group 3 holds parcel 12/1 and a part of
    // parcel 40; area 600002 without a name.
    auto *parcels = new Tgis_ParcelModel;
    data->AddElement(parcels);
    Tgis_Katastr *area = parcels->CreateKatastrCislo(600001);
    area->SetNazev(QString::fromUtf8("Dolní Lhota"));
    parcels->CreateKatastrCislo(600002);
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(3);
    Tgis_Parcela *p12 = area->CreateParcelaCislo(12, 1, 0, group);
    p12->AddGeometry(makeArea({{0, 0}, {50, 0}, {50, 40}, {0, 40}}));
    Tgis_Parcela *p40 = area->CreateParcelaCislo(40, 0, 0, nullptr);
    group->SetNextParCast(p40->CreateParCast());

    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Items("ed_KU"), (QStringList{"600001", "600002"}));
    EXPECT_EQ(form->Items("ed_KUNazev"), (QStringList{QString::fromUtf8("Dolní Lhota"), "?"}));
    form->SetText("ed_KU", "600001");
    form->ed_KUClick();
    EXPECT_EQ(form->Text("ed_KUNazev"), QString::fromUtf8("Dolní Lhota"));
    EXPECT_EQ(form->Items("ed_SkParc"), QStringList{group->GetName()});
    EXPECT_EQ(form->Items("ed_Parcela"), (QStringList{"12/1", "40"}));
    form->SetText("ed_SkParc", group->GetName());
    form->ed_SkParcClick();
    EXPECT_EQ(form->Items("ed_ParcelaSK"), (QStringList{"12/1", "40"})) << "own parcels, then the parts' parcels";
    form->SetText("ed_ParcelaSK", "12/1");
    form->ed_ParcelaSKClick();
    EXPECT_EQ(form->Text("ed_Parcela"), "12/1");

    // Chosen by name: the number follows, the typed texts stay.
    form->SetText("ed_KUNazev", "?");
    form->ed_KUNazevClick();
    EXPECT_EQ(form->Text("ed_KU"), "600002");
    EXPECT_TRUE(form->Items("ed_Parcela").isEmpty());
    EXPECT_EQ(form->Text("ed_Parcela"), "12/1");
    form->SetText("ed_KUNazev", QString::fromUtf8("Dolní Lhota"));
    form->ed_KUNazevClick();
    EXPECT_EQ(form->Text("ed_KU"), "600001");

    struct Case {
        const char *ku, *group, *parcel;
        TElement *found;
    } cases[] = {
        {"600001", "3", "12/1", p12}, {"600001", "3", "", group}, {"600001", "x", "", area},
        {"600001", "", "40", p40},    {"abc", "3", "12/1", nullptr},
    };
    for (const Case &c : cases) {
        form->SetText("ed_KU", QString::fromLatin1(c.ku));
        form->SetText("ed_SkParc", QString::fromLatin1(c.group));
        form->SetText("ed_Parcela", QString::fromLatin1(c.parcel));
        EXPECT_EQ(form->FindParcelTarget(), c.found) << c.ku << " " << c.group << " " << c.parcel;
    }
    form->SetText("ed_KU", "600001");
    form->SetText("ed_SkParc", "3");
    form->SetText("ed_Parcela", "12/1");
    form->BitBtn4Click();
    EXPECT_TRUE(window->ProjectedRectangle().MaxX == 0) << "Zvýrazni keeps the view";
    form->BitBtn2Click();
    EXPECT_DOUBLE_EQ(window->ProjectedRectangle().MaxX, 50);
    EXPECT_DOUBLE_EQ(window->ProjectedRectangle().MaxY, 40);
    // Choosing another area by hand clears the texts below it.
    form->ed_KUClick();
    for (const char *control : {"ed_SkParc", "ed_Parcela", "ed_ParcelaSK"})
        EXPECT_EQ(form->Text(QString::fromLatin1(control)), "") << control;
}

// The parcel page lists parcels as the cadastre lists and writes them,
// whatever order the model holds them in: building parcels first,
// ascending, "st. 45" rather than "-45"; the group's list holds its own
// parcels and those of the parts it holds one by one, each once. A parcel
// chosen from a list, or typed so, is found; the label under the mouse
// writes the part as the cadastre does.
TEST_F(LHCFinderTest, ParcelListsShowBuildingParcelsAsTheCadastreDoes)
{
    auto *parcels = new Tgis_ParcelModel;
    data->AddElement(parcels);
    Tgis_Katastr *area = parcels->CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(3);
    Tgis_SkupinaParcel *other = area->CreateSkupinaParcelCislo(4);
    for (const auto &[parcis, parpod] : {std::pair{-45, 0}, {100, 3}, {-13, 2}, {-12, 0}, {-2, 0}, {7, 0}, {-1, 0}})
        area->CreateParcelaCislo(parcis, parpod, 0, group);
    // st. 13/1 of three parts, two of them held by the group one by one;
    // 2 wholly in the other group.
    Tgis_Parcela *split = area->CreateParcelaCislo(-13, 1, 0, group);
    std::vector<Tgis_ParcelaCast *> parts;
    for (int i = 0; i < 3; ++i) {
        parts.push_back(split->CreateParCast());
        parts.back()->AddGeometry(makeArea({{100.0 * i, 0}, {100.0 * i + 100, 0}, {100.0 * i + 100, 50}, {100.0 * i, 50}}));
    }
    parts[2]->SetSkupinaParcel(other);
    ASSERT_EQ(split->SkupinaParcel(), nullptr) << "the parcel is split between the groups";
    area->CreateParcelaCislo(2, 0, 0, other);
    parcels->SetUpdateAll(true);

    TLHCFinder_Form *form = open();
    ASSERT_TRUE(form);
    form->SetText("ed_KU", "600001");
    form->ed_KUClick();
    EXPECT_EQ(form->Items("ed_Parcela").join(", ").toStdString(),
              "st. 1, st. 2, st. 12, st. 13/1, st. 13/2, st. 45, 2, 7, 100/3");
    form->SetText("ed_SkParc", "3");
    form->ed_SkParcClick();
    EXPECT_EQ(form->Items("ed_ParcelaSK").join(", ").toStdString(),
              "st. 1, st. 2, st. 12, st. 13/1, st. 13/2, st. 45, 7, 100/3");
    const struct {
        const char *typed;
        int number, subdivision;
    } finds[] = {{"st. 13/2", -13, 2}, {"st. 45", -45, 0}, {"ST.1", -1, 0}, {"-12", -12, 0}, {"100/3", 100, 3},
                 {"st. 13/2\\0", -13, 2}};
    for (const auto &f : finds) {
        SCOPED_TRACE(f.typed);
        form->SetText("ed_KU", "600001");
        form->SetText("ed_SkParc", "");
        form->SetText("ed_Parcela", QString::fromLatin1(f.typed));
        EXPECT_EQ(form->FindParcelTarget(), area->GetParcelaCislo(f.number, f.subdivision, -1));
    }
    // Chosen from the group's list.
    form->SetText("ed_ParcelaSK", "st. 13/1");
    form->ed_ParcelaSKClick();
    EXPECT_EQ(form->FindParcelTarget(), split);

    form->PageControl1Change(true);
    finder->TrackPoint(150, 25);
    EXPECT_EQ(form->Text("l_PAR"), "st. 13/1.2");
    EXPECT_EQ(form->Text("l_KU"), "600001");
}

} // namespace
} // namespace pluvo::test
