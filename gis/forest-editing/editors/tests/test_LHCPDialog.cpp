// The forest-unit area dialog without its window: a drawn area filed under
// its typed designation (new unit, merge, move, rename, only this area),
// the attributes written on OK, and entries that are refused before
// anything changes.

#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/testing/GeometryTestSupport.h"

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

using Entries = QMap<QString, QString>;

// Each test plays one session with the dialog on a small model: stand 1A1 with two groups and an
// empty stand 1A2. run() installs an answerer that stands in for the user, hands the dialog an
// area and a unit, and starts it. While the dialog waits for its form, the answerer types the
// entries and returns a button code. The tests then read the dialog's Result and Output and
// compare the units in the model. SetUp makes the model contents and the dialog anew, so the
// pointers held here belong to the current SetUp alone.
class LHCPDialogTest : public ForestEditorsTest {
protected:
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        // Surveyors entered on the form are collected here, so a test can count how many a run has
        // made.
        taxators = new Tgis_Taxator_Collection;
        data->AddElement(taxators);
        // Stand 1A1 with groups 1 and 2, stand 1A2 without groups.
        group1 = model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
        group1->AddGeometry(makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        group2 = model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("2"));
        group2->AddGeometry(makeArea({{200, 0}, {300, 0}, {300, 100}, {200, 100}}));
        model->CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("2"));
        model->SetActualLHC(nullptr);
        dialog = new TLHCPDialog;
        // With DET on, the dialog files stand groups. The tests of stand mode switch it off, and
        // the output is then a stand.
        dialog->SetDET(true);
        world->ObjectModel()->AddElement(dialog);
    }
    void TearDown() override
    {
        // The answerer refers to the parameters of run(), which are gone once run() returns, so it
        // must not be left behind for a later modal form.
        TPLUVOForm::SetModalAnswerer({});
        ForestEditorsTest::TearDown();
    }
    // Runs the dialog on the area with the entries typed and the button.
    int run(TAreaElement *area, Tgis_ForestUnit *unit, const Entries &typed, int button = lhcStore,
            std::function<void(TLHCPDIalog_Form &)> look = {})
    {
        // Capturing by reference is enough because DoIt() calls this before run() returns. Each
        // run sets its own answerer, so no entries carry over from the run before.
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            // Casting to a reference throws if some other form opens, so a wrong form ends the
            // test instead of being filled in.
            auto &form = dynamic_cast<TLHCPDIalog_Form &>(f);
            // The look comes before the typing, so it sees the form as the dialog filled it.
            // Anything it sets stays, unless the typed entries name the same control.
            if (look)
                look(form);
            // A QMap is walked in key order, not in the order of insertion: ed_Dilec is typed
            // before ed_LHC. A test can't use the map to try a certain order of typing.
            for (auto it = typed.begin(); it != typed.end(); ++it) {
                // The tick box has no text to type: "1" ticks it and another value clears it.
                if (it.key() == QLatin1String("cb_AreaOnly"))
                    form.SetChecked(it.key(), it.value() == QLatin1String("1"));
                else
                    form.SetText(it.key(), it.value());
            }
            return button;
        });
        dialog->SetInput(area);
        dialog->SetOutput(unit);
        dialog->DoIt();
        // This is the button only if the dialog accepted the entries. A refused entry gives
        // something other than lhcStore although the answerer returned lhcStore.
        return dialog->Result();
    }
    // Gives all six levels, with unit, district and compartment 1 and the letter A fixed.
    // designation("5", "2") thus means group 5 of stand 1A2. Tests change single entries of the
    // returned map to leave a level empty or spoil it.
    static Entries designation(const QString &skupina, const QString &porost = QStringLiteral("1"))
    {
        return {{"ed_LHC", "1"},   {"ed_LS", "1"},        {"ed_Oddeleni", "1"},
                {"ed_Dilec", "A"}, {"ed_Porost", porost}, {"ed_Skupina", skupina}};
    }
    // CreatePorost returns the stand that already has this designation and makes one only if there
    // is none. Asking for an unknown letter therefore changes the model.
    Tgis_Porost *stand(const QString &letter)
    {
        return model->CreatePorost(1, 1, 1, QStringLiteral("A"), letter);
    }
    // The names come in the order of Units(), and the tests compare whole lists, so the order of
    // the groups counts as well as their names.
    static QStringList groupNames(Tgis_Porost *s)
    {
        QStringList names;
        for (Tgis_ForestUnit *u : s->Units())
            names << u->GetName();
        return names;
    }
    // The square lies inside the area of group 1, yet the tests expect it under the typed
    // designation: filing goes by the entries, not by the place on the map.
    TAreaElement *newArea() { return makeArea({{10, 10}, {40, 10}, {40, 40}, {10, 40}}); }

    Tgis_Taxator_Collection *taxators = nullptr;
    Tgis_PorostniSkupina *group1 = nullptr;
    Tgis_PorostniSkupina *group2 = nullptr;
    TLHCPDialog *dialog = nullptr;
};

TEST_F(LHCPDialogTest, NewAreaFoundsItsGroupWithTheAttributes)
{
    // The first three columns are typed, the last three expected. Hatch 998 is stored as 1 while
    // 999 is kept. An empty or blank area gives 0, and both "1,25" and "0.5" are read as decimals.
    // A dash, blanks or nothing at all means no surveyor, and a real name loses its outer blanks.
    struct Case {
        const char *srafa, *vymera, *taxator;
        int znacka;
        double fixed;
        bool surveyor;
    } cases[] = {
        {"998", "", "-", 1, 0, false},
        {"999", " ", "   ", 999, 0, false},
        {"5", "1,25", "", 1, 1.25, false},
        {"1200", "0.5", " Novák Jan ", 1200, 0.5, true},
    };
    // The age class counts into this list from zero, so class 2 takes the third colour, 13.
    dialog->SetColorList(QStringLiteral("11,12,13"));
    int n = 0;
    for (const Case &c : cases) {
        // A fresh name for each case, N1 to N4, makes each run found a group of its own instead of
        // merging into the one before.
        const QString name = QStringLiteral("N%1").arg(++n);
        Entries typed = designation(name, QStringLiteral("2"));
        typed[QStringLiteral("ed_Srafa")] = c.srafa;
        typed[QStringLiteral("ed_Vymera")] = c.vymera;
        typed[QStringLiteral("combo_Taxator")] = c.taxator;
        typed[QStringLiteral("ed_VS")] = QStringLiteral("2");
        typed[QStringLiteral("ed_KATS")] = QStringLiteral("10,1");
        TAreaElement *area = newArea();
        // Both flags start at the opposite of what is expected, so the test also fails if the look
        // is never called.
        bool achtung = false, areaOnlyShown = true;
        ASSERT_EQ(run(area, nullptr, typed, lhcStore,
                      [&](TLHCPDIalog_Form &form) {
                          achtung = form.ControlVisible(QStringLiteral("p_Achtung"));
                          areaOnlyShown = form.ControlVisible(QStringLiteral("cb_AreaOnly"));
                      }),
                  lhcStore);
        auto *group = ElementAs<Tgis_PorostniSkupina>(dialog->Output());
        ASSERT_TRUE(group) << name.toStdString();
        EXPECT_TRUE(achtung) << "no parcel model: no parcel group under the area";
        EXPECT_FALSE(areaOnlyShown) << "a new area has no other parts";
        EXPECT_EQ(group->Get_Porost(), stand(QStringLiteral("2"))) << name.toStdString();
        EXPECT_EQ(group->GetName(), name);
        EXPECT_EQ(group->Geometry(), area);
        EXPECT_EQ(group->Znacka(), c.znacka) << c.srafa;
        EXPECT_DOUBLE_EQ(area->FixedArea(), c.fixed) << c.vymera;
        EXPECT_EQ(group->Barva(), 13) << "the colour of age class 2";
        EXPECT_EQ(int(group->VEK_ST()), 2);
        EXPECT_EQ(group->KATS(), "10,1");
        EXPECT_EQ(group->Taxator(), c.surveyor ? QStringLiteral("Novák Jan") : QStringLiteral("-"))
            << c.taxator;
        // The typed stand can still be read from the dialog after its form has been answered.
        EXPECT_EQ(dialog->txPorost(), "2");
    }
    EXPECT_EQ(taxators->GetCount(), 1) << "one surveyor made, and only for a real name";
    EXPECT_EQ(groupNames(stand(QStringLiteral("2"))), (QStringList{"N1", "N2", "N3", "N4"}));
}

TEST_F(LHCPDialogTest, WholeUnitMergesMovesOrRenames)
{
    // The two lists are the group names expected in stands 1 and 2 after the run. Group 2 is the
    // one edited each time: it becomes 7, joins group 1, or leaves for stand 2 as 5.
    struct Case {
        const char *label, *porost, *skupina;
        QStringList stand1, stand2;
        bool merged;
    } cases[] = {
        {"rename under the same stand", "1", "7", {"1", "7"}, {}, false},
        {"merge into the group of that designation", "1", "1", {"1", "2"}, {}, true},
        {"move to another stand", "2", "5", {"1"}, {"5"}, false},
    };
    bool first = true;
    for (const Case &c : cases) {
        // Each case on a fresh model.
        if (!first) {
            // The framework prepares only the first case, so later ones rebuild the fixture by
            // hand. This replaces group1, group2 and dialog, and nothing read from them earlier
            // may be used afterwards.
            TearDown();
            SetUp();
        }
        first = false;
        // Both areas are noted before the run, because a merge replaces the single area of group 1
        // by a multi-area holding the two.
        TGeometry *ownArea = group2->Geometry();
        TGeometry *otherArea = group1->Geometry();
        ASSERT_EQ(run(ElementAs<TAreaElement>(ownArea), group2, designation(c.skupina, c.porost)), lhcStore)
            << c.label;
        EXPECT_EQ(groupNames(stand(QStringLiteral("1"))), c.stand1) << c.label;
        EXPECT_EQ(groupNames(stand(QStringLiteral("2"))), c.stand2) << c.label;
        if (c.merged) {
            EXPECT_EQ(dialog->Output(), group1) << c.label;
            // The merged group is emptied but not removed, which is why stand 1 still lists "1"
            // and "2" in this case.
            EXPECT_TRUE(group2->NoGeometry()) << "the merged group is left without geometry";
            auto *multi = ElementAs<TMultiAreaElement>(group1->Geometry());
            ASSERT_TRUE(multi) << c.label;
            EXPECT_EQ(multi->GetCount(), 2);
            EXPECT_TRUE(multi->IndexOf(ownArea) >= 0 && multi->IndexOf(otherArea) >= 0);
        } else {
            // A rename or a move keeps the object itself and changes only its name or its stand,
            // so pointers to the group stay good.
            EXPECT_EQ(dialog->Output(), group2) << c.label;
            EXPECT_EQ(group2->Geometry(), ownArea) << c.label;
            EXPECT_EQ(group2->GetName(), QString::fromLatin1(c.skupina));
        }
    }
}

TEST_F(LHCPDialogTest, OnlyThisAreaLeavesTheOtherPartsWhereTheyWere)
{
    TAreaElement *first = ElementAs<TAreaElement>(group2->Geometry());
    TAreaElement *second = makeArea({{400, 0}, {500, 0}, {500, 100}, {400, 100}});
    // A second area turns the group's geometry into a multi-area, the state in which the choice of
    // only this area has a meaning.
    group2->AddGeometry(second);
    ASSERT_TRUE(ElementAs<TMultiAreaElement>(group2->Geometry()));
    bool shown = false;
    QString count;
    Entries typed = designation(QStringLiteral("9"));
    typed[QStringLiteral("cb_AreaOnly")] = QStringLiteral("1");
    // The run is given the second part, so that is the one to leave. The look reads the count
    // before anything is filed, hence 2.
    ASSERT_EQ(run(second, group2, typed, lhcStore,
                  [&](TLHCPDIalog_Form &form) {
                      shown = form.ControlVisible(QStringLiteral("cb_AreaOnly"));
                      count = form.Text(QStringLiteral("l_AreaCount"));
                  }),
              lhcStore);
    EXPECT_TRUE(shown) << "a unit of two parts offers the choice";
    EXPECT_EQ(count, "2");
    auto *founded = ElementAs<Tgis_PorostniSkupina>(dialog->Output());
    ASSERT_TRUE(founded);
    EXPECT_NE(founded, group2);
    EXPECT_EQ(founded->GetName(), "9");
    EXPECT_EQ(founded->Geometry(), second);
    EXPECT_EQ(group2->GetName(), "2") << "the edited group keeps its name";
    // With one part left the geometry stays a multi-area of one and is not turned back into a
    // single area.
    auto *rest = ElementAs<TMultiAreaElement>(group2->Geometry());
    ASSERT_TRUE(rest);
    EXPECT_EQ(rest->GetCount(), 1);
    EXPECT_EQ(rest->Get(0), first);
}

// OK on an existing stand group: its colour and hatch (which draw it on
// the map) stay as stored unless a field that sets them changed; then the
// group takes the form's. A merge into another group of the designation,
// nothing changed, keeps that group's. In stand mode an existing stand
// keeps its own colour too.
TEST_F(LHCPDialogTest, OkKeepsTheStoredLookUnlessTheFieldsThatSetItChanged)
{
    // The last two columns are the expected colour and hatch. Group 2 starts with 5 and 0. A
    // change of either field takes both values from the form: age class 2 gives colour 13 and also
    // hatch 1, and hatch 1042 also brings colour 11, the first of the list. The merged case
    // expects 6 and 1042, the values of group 1.
    struct Case {
        const char *label, *skupina;
        Entries changed;
        bool user, merged;
        int barva, znacka;
    } cases[] = {
        {"nothing changed", "2", {}, false, false, 5, 0},
        {"the age class changed", "2", {{"ed_VS", "2"}}, false, false, 13, 1},
        {"the hatch changed", "2", {{"ed_Srafa", "1042"}}, false, false, 11, 1042},
        {"a user script's colour", "2", {}, true, false, 9, 1},
        {"merged, nothing changed", "1", {}, false, true, 6, 1042},
    };
    bool first = true;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        // Must follow SetUp, which makes a new dialog without this list.
        dialog->SetColorList(QStringLiteral("11,12,13"));
        group1->SetBarva(6);
        group1->SetZnacka(1042);
        group2->SetBarva(5);
        // A stored 0 differs from the 1 that the form gives, so a look that was kept can be told
        // from one that was written again.
        group2->SetZnacka(0);
        Entries typed = designation(QString::fromLatin1(c.skupina));
        for (auto it = c.changed.begin(); it != c.changed.end(); ++it)
            typed[it.key()] = it.value();
        ASSERT_EQ(run(ElementAs<TAreaElement>(group2->Geometry()), group2, typed, lhcStore,
                      [&](TLHCPDIalog_Form &form) {
                          // The colour is set while the form is open, and with cb_user ticked it
                          // wins over the age class list: 9 is expected, not 11.
                          if (c.user) {
                              form.SetChecked(QStringLiteral("cb_user"), true);
                              dialog->SetEdBarva(9);
                          }
                      }),
                  lhcStore);
        Tgis_PorostniSkupina *filed = c.merged ? group1 : group2;
        EXPECT_EQ(dialog->Output(), filed);
        EXPECT_EQ(filed->Barva(), c.barva);
        EXPECT_EQ(filed->Znacka(), c.znacka);
    }

    // Goes on with the model of the last case. A new stand would get 21, so finding 3 afterwards
    // shows that the stored colour was kept.
    dialog->SetDET(false);
    dialog->SetZAKColor(21);
    Tgis_Porost *own = stand(QStringLiteral("2"));
    own->AddGeometry(newArea());
    own->SetBarva(3);
    own->SetZnacka(0);
    ASSERT_EQ(run(ElementAs<TAreaElement>(own->Geometry()), own, designation(QString(), QStringLiteral("2"))), lhcStore);
    EXPECT_EQ(dialog->Output(), own);
    EXPECT_EQ(own->Barva(), 3) << "an existing stand keeps its colour";
    EXPECT_EQ(own->Znacka(), 0);
}

TEST_F(LHCPDialogTest, OnePartUnitHidesAndClearsTheAreaOnlyChoice)
{
    // Both start as true, so the expected false can only come from the look at the form.
    bool shown = true, ticked = true;
    ASSERT_EQ(run(ElementAs<TAreaElement>(group2->Geometry()), group2, designation(QStringLiteral("2")),
                  lhcStore,
                  [&](TLHCPDIalog_Form &form) {
                      shown = form.ControlVisible(QStringLiteral("cb_AreaOnly"));
                      ticked = form.Checked(QStringLiteral("cb_AreaOnly"));
                  }),
              lhcStore);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(ticked);
    EXPECT_FALSE(dialog->ChangeAreaOnly());
}

TEST_F(LHCPDialogTest, EntriesThatAreNoNumbersChangeNothing)
{
    // The last column is the piece of the caption that the message must contain. "1.5" is refused
    // too, as a compartment takes whole numbers only.
    struct Case {
        const char *control, *text, *field;
    } cases[] = {
        {"ed_LHC", "1a", "LHC"},       {"ed_LS", "x", "LS"},           {"ed_Oddeleni", "1.5", "Oddělení"},
        {"ed_VS", "a", "Věk. stupeň"}, {"ed_Srafa", "šrafa", "Šrafa"},
    };
    TAreaElement *area = ElementAs<TAreaElement>(group2->Geometry());
    // The typed area below is a valid 3, so finding 7.5 afterwards shows that it is not written
    // before the other entries are checked.
    area->SetFixedArea(7.5);
    for (const Case &c : cases) {
        // Drops the messages of the case before, so the count of one belongs to this case.
        host.clear();
        // Apart from the one bad entry, this would move the group to stand 2 as 8, so a half-done
        // change would show in the names below. The cases share one model because none of them may
        // alter it.
        Entries typed = designation(QStringLiteral("8"), QStringLiteral("2"));
        typed[QStringLiteral("ed_Vymera")] = QStringLiteral("3");
        typed[QString::fromLatin1(c.control)] = QString::fromUtf8(c.text);
        EXPECT_NE(run(area, group2, typed), lhcStore) << c.control;
        ASSERT_EQ(host.messages().size(), 1) << c.control;
        EXPECT_TRUE(host.messages().front().contains(QString::fromUtf8(c.field)))
            << host.messages().front().toStdString();
        EXPECT_EQ(dialog->RefusalMessage(), host.messages().front());
        EXPECT_DOUBLE_EQ(area->FixedArea(), 7.5) << c.control;
        EXPECT_EQ(dialog->Output(), group2);
        EXPECT_EQ(group2->GetName(), "2");
        EXPECT_EQ(groupNames(stand(QStringLiteral("1"))), (QStringList{"1", "2"})) << c.control;
        EXPECT_TRUE(groupNames(stand(QStringLiteral("2"))).isEmpty()) << c.control;
    }
    EXPECT_EQ(model->GetLHCCislo(1)->Units().size(), 1u) << "no district made by a refused entry";
}

TEST_F(LHCPDialogTest, StornoAndDeleteLeaveTheModel)
{
    for (int button : {lhcCancel, lhcDeleteArea}) {
        TAreaElement *area = newArea();
        EXPECT_EQ(run(area, nullptr, designation(QStringLiteral("3")), button), button);
        EXPECT_EQ(dialog->Output(), nullptr);
        EXPECT_EQ(groupNames(stand(QStringLiteral("1"))), (QStringList{"1", "2"}));
        // Neither button hands the area to a unit, and lhcDeleteArea is only reported back without
        // deleting it. The area is therefore still the test's to free.
        delete area;
    }
}

TEST_F(LHCPDialogTest, EmptyLevelMakesAGroupOutsideTheHierarchy)
{
    Entries typed = designation(QStringLiteral("4"));
    // One empty level above the group is enough to break the chain: the stand is typed, yet the
    // group is filed under none.
    typed[QStringLiteral("ed_Dilec")] = QString();
    TAreaElement *area = newArea();
    ASSERT_EQ(run(area, nullptr, typed), lhcStore);
    auto *group = ElementAs<Tgis_PorostniSkupina>(dialog->Output());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Get_Porost(), nullptr);
    EXPECT_EQ(group->GetName(), "4");
    EXPECT_EQ(group->Geometry(), area);
}

TEST_F(LHCPDialogTest, StandModeFilesStands)
{
    dialog->SetDET(false);
    dialog->SetZAKColor(21);
    Entries typed = designation(QString(), QStringLiteral("3"));
    TAreaElement *area = newArea();
    ASSERT_EQ(run(area, nullptr, typed), lhcStore);
    auto *filed = ElementAs<Tgis_Porost>(dialog->Output());
    ASSERT_TRUE(filed);
    // Only the letter is passed here, so the model itself picks the compartment in which A is
    // looked up.
    EXPECT_EQ(filed->Get_Dilec(), model->CreateDilecName(QStringLiteral("A")));
    EXPECT_EQ(filed->Porost(), QLatin1Char('3'));
    // A new stand takes the ZAK colour, not one from the list of age classes.
    EXPECT_EQ(filed->Barva(), 21);
    EXPECT_EQ(filed->Znacka(), 1);
    EXPECT_EQ(filed->Geometry(), area);
}

TEST_F(LHCPDialogTest, DynamicPropertiesGoThroughTheGrid)
{
    dialog->SetDynamicProps(QStringLiteral("POZN,Druh"));
    // The property list comes first, as the value set next by name is kept in it.
    group2->SetProperties(new TDynamicProperties);
    group2->SetPropertyStringByName(QStringLiteral("POZN"), QStringLiteral("staré"));
    QString shown;
    Entries typed = designation(QStringLiteral("2"));
    ASSERT_EQ(run(ElementAs<TAreaElement>(group2->Geometry()), group2, typed, lhcStore,
                  [&](TLHCPDIalog_Form &form) {
                      shown = form.GetDynamicProp(QStringLiteral("POZN"));
                      // Grid values are set in the look because run() types its entries into
                      // controls, not into the grid.
                      form.SetDynamicProp(QStringLiteral("POZN"), QStringLiteral("nové"));
                      // This name is not among the dynamic properties given above; setting it must
                      // not keep the run from being stored.
                      form.SetDynamicProp(QStringLiteral("missing"), QStringLiteral("x"));
                  }),
              lhcStore);
    EXPECT_EQ(shown, "staré");
    EXPECT_EQ(group2->GetPropertyStringByName(QStringLiteral("POZN")), "nové");

    // A new group without a list gets one for the grid's values.
    Entries fresh = designation(QStringLiteral("6"));
    ASSERT_EQ(run(newArea(), nullptr, fresh, lhcStore,
                  [](TLHCPDIalog_Form &form) {
                      form.SetDynamicProp(QStringLiteral("POZN"), QStringLiteral("první"));
                  }),
              lhcStore);
    EXPECT_EQ(dialog->Output()->GetPropertyStringByName(QStringLiteral("POZN")), "první");
}

TEST_F(LHCPDialogTest, ToolsAreMadeByClassNameAndFormsAreNot)
{
    for (const char *name : {"TLHCPDialog", "TLHCFinderFrame"}) {
        const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(name));
        // Being registered is not enough: without a create function the class could not be made by
        // name.
        ASSERT_TRUE(c && c->create) << name;
        std::unique_ptr<TElement> made(c->create());
        EXPECT_EQ(made->classInfo().name, QString::fromLatin1(name));
    }
    // The last of these names differs from the tool TLHCFinderFrame made above only by its
    // underscore.
    for (const char *name : {"TLHCPDIalog_Form", "TLHCFinder_Form", "TLHCFinder_Frame"})
        EXPECT_EQ(GetRegisteredClass(QString::fromLatin1(name)), nullptr) << name;
    dialog->SetPropertyStringByName(QStringLiteral("ColorList"), QStringLiteral("4,5,6"));
    // The form is made without a run here, so no answerer is needed to set the age class.
    dialog->CreateForm();
    dialog->SetEdVs(1);
    EXPECT_EQ(dialog->GetPropertyStringByName(QStringLiteral("Color")), "5")
        << "the colour of age class 1, by name";
    // The list has the places 0 to 2, so class 3 is the first one past its end and gives colour 0.
    dialog->SetEdVs(3);
    EXPECT_EQ(dialog->GetPropertyIntByName(QStringLiteral("Color")), 0) << "beyond the list";
}

} // namespace
} // namespace pluvo::test
