// The area dialog's form while shown: the hierarchy lists following the
// model, the category list, the age-class and non-forest rule, the colour
// per age class, the IFER scheme, the user's colouring scripts run with
// the dialog as their sender, and the cursor schemes of START\PKDET.ini.

#include "gis/forest-editing/editors/t_LHCPDialog.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace pluvo::test {
namespace {

// Each test gets a fresh TLHCPDialog in the world's object model and a temporary program folder. A
// test either runs the dialog through show(), where an installed answerer plays the user and
// returns the pressed button, or takes the form from form() and calls its handlers directly
// without a run. SetText and SetChecked are followed by an explicit handler call such as
// ed_SkupinaChange, because the tests do not rely on a text change to start the form's reaction.
class LHCPDialogFormTest : public ForestEditorsTest {
protected:
    // Sets up the program folder first, then the model, then the dialog. The form itself is left
    // to the tests, so files and dialog properties can still be prepared before it appears.
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        ASSERT_TRUE(folder.isValid());
        SetProgramFolder(folder.path());
        // The units made here are LHC 1 with district 1 (division 1 holding A/1/1 and division 2
        // holding B/c/5) and district 2 (division 7 holding A/1 without a group). The pick-list
        // expectations depend on exactly this tree, so a unit added here changes them. The first
        // group alone has a geometry, which the category test uses as its input area.
        model->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"))
            ->AddGeometry(makeArea({{0, 0}, {100, 0}, {100, 100}, {0, 100}}));
        model->CreateSkupina(1, 1, 2, QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("5"));
        model->CreatePorost(1, 2, 7, QStringLiteral("A"), QStringLiteral("1"));
        model->SetActualLHC(nullptr);
        dialog = new TLHCPDialog;
        // The tests run in DET mode. The cursor-scheme test switches it off to show that the
        // scheme name then stays as it was.
        dialog->SetDET(true);
        world->ObjectModel()->AddElement(dialog);
    }
    void TearDown() override
    {
        // The answerer is shared by all forms and its lambda refers to objects of this test, so it
        // is taken away before the base class tears the world down.
        TPLUVOForm::SetModalAnswerer({});
        SetProgramFolder(QString());
        ForestEditorsTest::TearDown();
    }
    // Creates missing parent folders, so a test can name a nested path at once. The ASSERT leaves
    // this helper alone: the test is marked failed but goes on running after the call.
    void write(const QString &relative, const QByteArray &text)
    {
        const QString path = folder.filePath(relative);
        QDir().mkpath(QFileInfo(path).path());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    // The form as shown for a new area, looked at (and typed into) by `look`.
    int show(std::function<void(TLHCPDIalog_Form &)> look, int button = lhcCancel,
             TAreaElement *area = nullptr)
    {
        // The lambda holds `look` and `button` by reference, and both end with this call. A test
        // that runs the dialog again must therefore install its own answerer first, as the
        // category test does. The cast to a reference throws if another kind of form is shown.
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            look(dynamic_cast<TLHCPDIalog_Form &>(f));
            return button;
        });
        // The default square lies at 500 to 600, well apart from the stored group at 0 to 100. A
        // null output marks the run as one for a new area. To edit an existing group, a test
        // passes that group as the output instead.
        dialog->SetInput(area ? area : makeArea({{500, 500}, {600, 500}, {600, 600}, {500, 600}}));
        dialog->SetOutput(nullptr);
        dialog->DoIt();
        return dialog->Result();
    }
    // Makes the form at the first call and returns the same one afterwards, so texts set through
    // one call are still there in the next. No modal run is involved.
    TLHCPDIalog_Form &form()
    {
        if (!dialog->GetForm())
            dialog->CreateForm();
        return *dialog->LHCForm();
    }
    // Counts the forest units at every depth below the model, so a unit created at any level of
    // the hierarchy changes the number.
    int unitCount() const
    {
        int n = 0;
        // The walk is a std::function because a lambda held in `auto` could not call itself by
        // name. An element that is no entity has no children to visit and ends its branch.
        std::function<void(TElement *)> walk = [&](TElement *e) {
            if (ElementAs<Tgis_ForestUnit>(e))
                ++n;
            if (auto *entity = ElementAs<TEntity>(e))
                for (TElement *child : entity->Children())
                    walk(child);
        };
        walk(model);
        return n;
    }

    QTemporaryDir folder;
    TLHCPDialog *dialog = nullptr;
};

TEST_F(LHCPDialogFormTest, AgeClassAndNonForestFollowTheDesignation)
{
    // The bound itself still belongs to the forest: 101 with bound 100 gives age class 0 and ticks
    // the box, while 101 with bound 101 keeps 101. Leading blanks are skipped and digits are read
    // up to the first other character, so "7b" gives 7. A designation without a leading number
    // gives 0 and leaves the box clear.
    struct Case {
        const char *designation;
        int bound;
        const char *vs;
        bool bezlesi;
    } cases[] = {
        {"  35", 100, "35", false}, {"101", 100, "0", true}, {"101", 101, "101", false},
        {"a", 100, "0", false},     {"", 100, "0", false},   {"7b", 100, "7", false},
    };
    dialog->SetColorList(QStringLiteral("5,6,7"));
    for (const Case &c : cases) {
        TLHCPDIalog_Form &f = form();
        f.SetText(QStringLiteral("ed_MezBezlesi"), QString::number(c.bound));
        // Starts from 12 so that the expected 1 proves the hatch was reset by the change.
        f.SetText(QStringLiteral("ed_Srafa"), QStringLiteral("12"));
        // The same form serves all cases. Without this, the tick left by 101 with bound 100 could
        // carry over into the next case.
        f.SetChecked(QStringLiteral("cb_Bezlesi"), false);
        f.SetText(QStringLiteral("ed_Skupina"), QString::fromLatin1(c.designation));
        f.ed_SkupinaChange();
        EXPECT_EQ(f.Text(QStringLiteral("ed_VS")), c.vs) << c.designation << " " << c.bound;
        EXPECT_EQ(f.Checked(QStringLiteral("cb_Bezlesi")), c.bezlesi) << c.designation << " " << c.bound;
        EXPECT_EQ(f.Text(QStringLiteral("ed_Srafa")), "1") << c.designation;
    }
    // A bound that is no number counts as 100.
    form().SetText(QStringLiteral("ed_MezBezlesi"), QStringLiteral("sto"));
    form().SetText(QStringLiteral("ed_Skupina"), QStringLiteral("101"));
    form().ed_SkupinaChange();
    // The last case of the table left the box clear, so this tick comes from the change just made.
    EXPECT_TRUE(form().Checked(QStringLiteral("cb_Bezlesi")));
}

TEST_F(LHCPDialogFormTest, TheColourOfTheAgeClassColoursThePreview)
{
    dialog->SetColorList(QStringLiteral("5,6,7"));
    EXPECT_EQ(dialog->ColorList(), "5,6,7");
    // The age class is a zero-based index into the list "5,6,7": 0 gives 5 and 2 gives 7. An index
    // past the end (3) or below zero (-1) gives colour 0.
    struct Case {
        int vs, colour;
    } cases[] = {{0, 5}, {2, 7}, {3, 0}, {-1, 0}};
    for (const Case &c : cases) {
        form().SetText(QStringLiteral("ed_Srafa"), QStringLiteral("x"));
        form().SetText(QStringLiteral("ed_VS"), QString::number(c.vs));
        form().ed_VSChange();
        EXPECT_EQ(dialog->Color(), c.colour) << c.vs;
        // The colour is also read by its property name, the way in from outside the class, and
        // must agree with the getter.
        EXPECT_EQ(dialog->GetPropertyIntByName(QStringLiteral("Color")), c.colour);
        EXPECT_EQ(dialog->ARE()->Barva(), c.colour) << c.vs;
        EXPECT_EQ(dialog->ARE()->Znacka(), 1) << "a hatch that is no number previews as 1";
    }
    // With IFER ticked the age class does not recolour the preview.
    form().SetChecked(QStringLiteral("cb_Ifer"), true);
    // The last case left the preview at colour 0. Age class 0 would give 5, so a preview still at
    // 0 shows that the change was held back.
    form().SetText(QStringLiteral("ed_VS"), QStringLiteral("0"));
    form().ed_VSChange();
    EXPECT_EQ(dialog->ARE()->Barva(), 0);
}

TEST_F(LHCPDialogFormTest, TheIferSchemeColoursAndHatchesByAgeClassAndStand)
{
    dialog->SetIfer_ColorList(QStringLiteral("20,21,22,23"));
    dialog->SetIfer_SrafaList(QStringLiteral("31,32,33,34"));
    dialog->SetIfer_PorostList(QStringLiteral("abc"));
    dialog->SetIfer(true);
    // The stand letter's place in "abc" picks the colour one entry further on: a gives 21, b 22, c
    // 23. A letter not in the list, or none, gives 13. Age classes 2 to 5 pick pattern and hatch
    // in order, so 2 gives DiagCross with 31 and 5 gives Cross with 34. Class 1 keeps the stand's
    // colour but shows no pattern and has hatch 1. Classes 0 and 7 give colour 15 and hatch 1
    // whatever the stand. With IFER on, 35 counts as class 3 and 45 as class 4.
    struct Case {
        const char *stand, *group;
        const char *vs;
        bool shown;
        const char *pattern;
        int colour, hatch;
    } cases[] = {
        {"x", "35", "3", true, "FDiagonal", 13, 32},  {"x", "7", "7", false, "", 15, 1},
        {"b", "2", "2", true, "DiagCross", 22, 31},   {"x", "2", "2", true, "DiagCross", 13, 31},
        {"a", "1", "1", false, "", 21, 1},            {"c", "45", "4", true, "BDiagonal", 23, 33},
        {"", "5", "5", true, "Cross", 13, 34},        {"b", "a", "0", false, "", 15, 1},
        {"b", "  150", "0", false, "", 15, 1},        {"b", "", "0", false, "", 15, 1},
    };
    for (const Case &c : cases) {
        TLHCPDIalog_Form &f = form();
        f.SetText(QStringLiteral("ed_Porost"), QString::fromLatin1(c.stand));
        f.SetText(QStringLiteral("ed_Skupina"), QString::fromLatin1(c.group));
        // Both texts must be in place before this, since writing the property makes the form work
        // out age class, pattern, colour and hatch from them together.
        dialog->SetPropertyBooleanByName(QStringLiteral("IferChange"), true);
        const std::string at = std::string(c.stand) + "/" + c.group;
        EXPECT_EQ(f.Text(QStringLiteral("ed_VS")), c.vs) << at;
        // The cases alternate between shown and hidden on one form, so the pattern must also be
        // hidden again, not merely left unset.
        EXPECT_EQ(f.ControlVisible(QStringLiteral("Sh_Ifer")), c.shown) << at;
        EXPECT_EQ(f.Text(QStringLiteral("Sh_Ifer")), c.pattern) << at;
        EXPECT_EQ(dialog->Color(), c.colour) << at;
        EXPECT_EQ(f.Text(QStringLiteral("ed_Srafa")), QString::number(c.hatch)) << at;
        EXPECT_EQ(dialog->ARE()->Barva(), c.colour) << at;
        EXPECT_EQ(dialog->ARE()->Znacka(), c.hatch) << at;
    }
}

TEST_F(LHCPDialogFormTest, CategoryCodesAreComparedWhole)
{
    // The list offers both 10 and 1, so a comparison by substring would take 1 as already present
    // in "10" and refuse to add it.
    dialog->SetKATSList(QStringLiteral("10,20,1"));
    show([](TLHCPDIalog_Form &f) {
        f.SetText(QStringLiteral("ed_KATS"), QStringLiteral("10"));
        f.ed_KATSChange();
        f.SetText(QStringLiteral("ed_NewKAT"), QStringLiteral("1"));
        f.ed_NewKATClick();
        EXPECT_EQ(f.Text(QStringLiteral("ed_KATS")), "10,1") << "code 1 is not part of code 10";
        f.ed_NewKATClick();
        EXPECT_EQ(f.Text(QStringLiteral("ed_KATS")), "10,1") << "no code twice";
        EXPECT_EQ(f.Text(QStringLiteral("ed_KAT")), "10");
        EXPECT_FALSE(f.KATSRed());

        // A code not offered shows the list red; the first code is the main one.
        f.SetText(QStringLiteral("ed_KATS"), QStringLiteral("02, 10"));
        f.ed_KATSChange();
        EXPECT_TRUE(f.KATSRed());
        EXPECT_EQ(f.FontColor(QStringLiteral("ed_KATS")), fcRed);
        EXPECT_EQ(f.Text(QStringLiteral("ed_KAT")), "02");

        // Chosen in the drop-down, a later code moves to the front.
        f.ed_KATDropDown();
        EXPECT_EQ(f.Items(QStringLiteral("ed_KAT")), (QStringList{"02", "10"}));
        f.SetText(QStringLiteral("ed_KAT"), QStringLiteral("10"));
        f.ed_KATClick();
        EXPECT_EQ(f.Text(QStringLiteral("ed_KATS")), "10,02");
        // An empty list has no main code and nothing that could be missing from the offer, so it
        // is not red.
        f.SetText(QStringLiteral("ed_KATS"), QString());
        f.ed_KATSChange();
        EXPECT_EQ(f.Text(QStringLiteral("ed_KAT")), "");
        EXPECT_FALSE(f.KATSRed());
    });

    // An existing stand's list not all offered: red, main code shown.
    Tgis_Porost *stand = model->CreatePorost(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"));
    stand->SetKATS(QStringLiteral("10,02"));
    // 02 is missing from this offer, so the form must turn red on opening, without a change
    // handler being called.
    dialog->SetKATSList(QStringLiteral("10,20"));
    auto *group = ElementAs<Tgis_PorostniSkupina>(stand->Units().front());
    TLHCPDIalog_Form *seen = nullptr;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        // Records that the form was shown. If the run ended without it, the expectations in this
        // lambda would be skipped silently, and the check after DoIt catches that.
        seen = dynamic_cast<TLHCPDIalog_Form *>(&f);
        EXPECT_TRUE(seen->KATSRed());
        EXPECT_EQ(seen->Text(QStringLiteral("ed_KAT")), "10");
        return lhcCancel;
    });
    dialog->SetInput(group->Geometry());
    dialog->SetOutput(group);
    dialog->DoIt();
    EXPECT_TRUE(seen);
}

TEST_F(LHCPDialogFormTest, ThePickListsFollowTheModelLevelByLevel)
{
    // Each click handler reads the level chosen above it and fills the list one level down, so the
    // clicks must go from LHC to stand in order.
    show([&](TLHCPDIalog_Form &f) {
        EXPECT_EQ(f.Items(QStringLiteral("ed_LHC")), QStringList{"1"});
        f.SetText(QStringLiteral("ed_LHC"), QStringLiteral("1"));
        f.ed_LHCClick();
        EXPECT_EQ(f.Items(QStringLiteral("ed_LS")), (QStringList{"1", "2"}));
        f.SetText(QStringLiteral("ed_LS"), QStringLiteral("1"));
        f.ed_LSClick();
        EXPECT_EQ(f.Items(QStringLiteral("ed_Oddeleni")), (QStringList{"1", "2"}));
        f.SetText(QStringLiteral("ed_Oddeleni"), QStringLiteral("2"));
        f.ed_OddeleniClick();
        // The list belongs to the chosen division: division 2 has B, while A stands under division
        // 1 of the same district.
        EXPECT_EQ(f.Items(QStringLiteral("ed_Dilec")), QStringList{"B"});
        f.SetText(QStringLiteral("ed_Dilec"), QStringLiteral("B"));
        f.ed_DilecClick();
        f.SetText(QStringLiteral("ed_Porost"), QStringLiteral("c"));
        f.ed_PorostClick();
        EXPECT_EQ(f.Items(QStringLiteral("ed_Skupina")), QStringList{"5"});

        // Another district: everything below it is cleared.
        f.SetText(QStringLiteral("ed_LS"), QStringLiteral("2"));
        f.ed_LSClick();
        EXPECT_EQ(f.Items(QStringLiteral("ed_Oddeleni")), QStringList{"7"});
        EXPECT_EQ(f.Text(QStringLiteral("ed_Oddeleni")), "");
        for (const char *below : {"ed_Dilec", "ed_Porost"}) {
            EXPECT_EQ(f.Text(QString::fromLatin1(below)), "") << below;
            EXPECT_TRUE(f.Items(QString::fromLatin1(below)).isEmpty()) << below;
        }
        // A district typed as letters finds none; nothing is raised.
        f.SetText(QStringLiteral("ed_LS"), QStringLiteral("x"));
        f.ed_LSClick();
        EXPECT_TRUE(f.Items(QStringLiteral("ed_Oddeleni")).isEmpty());
        EXPECT_EQ(f.FocusedControl(), "ed_Skupina");
    });
}

TEST_F(LHCPDialogFormTest, StornoCreatesNoUnitEvenWithAutoCreate)
{
    // Auto-create is switched on so that looking up an unknown designation would be free to add
    // units. The count taken next must survive all four cancelled runs.
    model->SetAutoCreate(true);
    const int before = unitCount();
    // The first run leaves a designation of units that do not exist in the
    // combos; the next new area shows them again.
    show([](TLHCPDIalog_Form &f) {
        f.SetText(QStringLiteral("ed_LHC"), QStringLiteral("9"));
        f.SetText(QStringLiteral("ed_LS"), QStringLiteral("8"));
        f.SetText(QStringLiteral("ed_Oddeleni"), QStringLiteral("7"));
        f.SetText(QStringLiteral("ed_Dilec"), QStringLiteral("Z"));
        f.SetText(QStringLiteral("ed_Porost"), QStringLiteral("z"));
    });
    // LHC 9 is not in the model, so the next run opens with the field empty instead of creating
    // the unit.
    show([](TLHCPDIalog_Form &f) { EXPECT_EQ(f.Text(QStringLiteral("ed_LHC")), ""); });
    EXPECT_EQ(unitCount(), before);

    // An existing designation left in the combos is found again and its lists filled.
    show([](TLHCPDIalog_Form &f) {
        for (const auto &[control, text] : {std::pair{"ed_LHC", "1"}, {"ed_LS", "1"}, {"ed_Oddeleni", "2"},
                                            {"ed_Dilec", "B"}, {"ed_Porost", "c"}})
            f.SetText(QString::fromLatin1(control), QString::fromLatin1(text));
    });
    // No click handler is called in this run. The list with group 5 comes from the form looking up
    // the texts kept from the run before.
    show([](TLHCPDIalog_Form &f) {
        EXPECT_EQ(f.Text(QStringLiteral("ed_Porost")), "c");
        EXPECT_EQ(f.Items(QStringLiteral("ed_Skupina")), QStringList{"5"});
    });
    EXPECT_EQ(unitCount(), before);
}

TEST_F(LHCPDialogFormTest, UserScriptsRunWithTheDialogAsSender)
{
    // The script classes must be known before any script runs, because the scripts reach the
    // dialog through WORLD.MainTool.ScriptSender.
    RegisterScriptClasses();
    // Each script leaves a different trace, which tells the checks which one ran: the first sets
    // the label, the setup script colour 4 and the user's own script colour 9 with hatch 999.
    write(QStringLiteral("KYR/Etc/DET/Dialog/Get_user_script.qex"),
          "WORLD.MainTool.ScriptSender.UserText = \"Vek\"\n");
    write(QStringLiteral("KYR/Etc/DET/Dialog/Setup_user_script.qex"),
          "WORLD.MainTool.ScriptSender.EdBarva = \"4\"\n");
    write(QStringLiteral("Barvy/moje.qex"), "WORLD.MainTool.ScriptSender.EdBarva = \"9\"\n"
                                            "WORLD.MainTool.ScriptSender.EdSrafa = \"999\"\n");
    dialog->SetUser(true);
    // The name has a backslash while the file was written with a forward slash, and both must lead
    // to the same file in the program folder.
    dialog->SetUserScript(QStringLiteral("Barvy\\moje.qex"));
    // The form's message loop runs the posted scripts.
    show(
        [](TLHCPDIalog_Form &f) {
            // Scripts are posted, not run on the spot. The label has its text only after the
            // waiting messages are processed.
            ProcessPendingMessages();
            EXPECT_EQ(f.Text(QStringLiteral("l_User")), QStringLiteral("Vek"));
            for (const auto &[control, text] : {std::pair{"ed_LHC", "1"}, {"ed_LS", "1"}, {"ed_Oddeleni", "1"},
                                                {"ed_Dilec", "A"}, {"ed_Porost", "1"}, {"ed_Skupina", "3"}})
                f.SetText(QString::fromLatin1(control), QString::fromLatin1(text));
            // This change resets the hatch to 1 in the age-class test. The user's script runs
            // later, from the message loop, so its 999 is what remains.
            f.ed_SkupinaChange();
            ProcessPendingMessages();
            EXPECT_EQ(f.Text(QStringLiteral("ed_Srafa")), "999");
        },
        lhcStore);
    auto *group = ElementAs<Tgis_PorostniSkupina>(dialog->Output());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->Barva(), 9) << "the colour the user's script set";
    EXPECT_EQ(group->Znacka(), 999);
    EXPECT_TRUE(dialog->User()) << "read back from the form";

    // A script name that is no file: the setup script runs instead; so does a click on the label.
    dialog->SetUserScript(QStringLiteral("Barvy\\chybi.qex"));
    form().SetChecked(QStringLiteral("cb_user"), true);
    dialog->SetPropertyBooleanByName(QStringLiteral("UserChange"), true);
    ProcessPendingMessages();
    EXPECT_EQ(dialog->Color(), 4);
    // Moves the colour away from 4, so that the 4 read after the click must come from a second run
    // of the setup script.
    dialog->SetEdBarva(1);
    form().l_UserClick();
    ProcessPendingMessages();
    EXPECT_EQ(dialog->Color(), 4);
    EXPECT_EQ(dialog->EdBarva(), 0) << "written only";
}

// Adds a schemes file with three cursor schemes and two rows for the grid. The file is written
// before a test asks for the form, because combo_PK takes its entries from the file's keys.
class LHCPDialogSchemeTest : public LHCPDialogFormTest {
protected:
    void SetUp() override
    {
        LHCPDialogFormTest::SetUp();
        write(QStringLiteral("START/PKDET.ini"), "[PK]\r\n"
                                                 "Rychle=ed_LHC, ed_LS,SG_DIL_PLO\r\n"
                                                 "Default=ed_Skupina,ed_VS,ed_Srafa\r\n"
                                                 "Skryte=ed_Skupina,ed_Vymera\r\n");
        // The order counts: POZN becomes grid row 0 and DIL_PLO row 1, the row that SG_DIL_PLO in
        // a scheme leads to.
        dialog->SetDynamicProps(QStringLiteral("POZN,DIL_PLO"));
    }
};

TEST_F(LHCPDialogSchemeTest, EnterFollowsTheSchemeThroughTheGridAndWraps)
{
    EXPECT_EQ(form().Items(QStringLiteral("combo_PK")), (QStringList{"Rychle", "Default", "Skryte"}))
        << "the keys in file order";
    show([&](TLHCPDIalog_Form &f) {
        f.SetText(QStringLiteral("combo_PK"), QStringLiteral("Rychle"));
        f.combo_PKChange();
        // The entries are trimmed, so " ed_LS" is listed without its blank, while the hint repeats
        // the line as written in the file.
        EXPECT_EQ(f.Items(QStringLiteral("combo_PKD")), (QStringList{"ed_LHC", "ed_LS", "SG_DIL_PLO"}));
        // The grid is one control in the tab order, so SG_DIL_PLO appears there as SG. Its row is
        // applied when the cursor arrives.
        EXPECT_EQ(f.TabOrder(), (QStringList{"ed_LHC", "ed_LS", "SG"}));
        EXPECT_EQ(f.Hint(QStringLiteral("combo_PK")), "Pohyb ed_LHC, ed_LS,SG_DIL_PLO");
        EXPECT_EQ(f.FocusedControl(), "ed_LHC") << "a visible form goes to the scheme's first control";
        f.Control_KeyPress(QStringLiteral("ed_LHC"), 13);
        EXPECT_EQ(f.FocusedControl(), "ed_LS");
        f.Control_KeyPress(QStringLiteral("ed_LS"), 13);
        EXPECT_EQ(f.FocusedControl(), "SG");
        EXPECT_EQ(f.SGRow(), 1);
        f.Control_KeyPress(QStringLiteral("SG"), 13);
        EXPECT_EQ(f.FocusedControl(), "ed_LHC") << "past the last it wraps";
        f.Control_KeyPress(QStringLiteral("ed_LHC"), 9);
        EXPECT_EQ(f.FocusedControl(), "ed_LHC") << "only Enter moves";
        EXPECT_FALSE(f.MoveKurzor(QStringLiteral("ed_Vymera"))) << "not in the scheme";
    });
    // The scheme holds for the next run: the form opens on its first control.
    show([](TLHCPDIalog_Form &f) { EXPECT_EQ(f.FocusedControl(), "ed_LHC"); });
}

TEST_F(LHCPDialogSchemeTest, AHiddenControlPassesTheFocusOnAndAnUnknownSchemeKeepsTheTabOrder)
{
    TLHCPDIalog_Form &f = form();
    f.SetDynamicProps({QStringLiteral("POZN"), QStringLiteral("DIL_PLO")});
    // Taken before a scheme is chosen, as the order that must come back once an unknown scheme is
    // named.
    const QStringList defaultOrder = f.TabOrder();
    EXPECT_TRUE(defaultOrder.contains(QStringLiteral("ed_LHC")));
    EXPECT_FALSE(defaultOrder.contains(QStringLiteral("ed_KU")));
    dialog->SetCursorMovingName(QStringLiteral("Skryte"));
    // Hiding the panel also hides ed_Skupina inside it, the scheme's first control.
    f.SetControlVisible(QStringLiteral("Panel_Skupina"), false);
    EXPECT_TRUE(f.MoveKurzor());
    EXPECT_EQ(f.FocusedControl(), "SG") << "the first control shown from ed_Skupina on";
    // From ed_Skupina the move follows the scheme again and reaches its next entry, although
    // ed_Skupina itself is hidden. SG is no entry of this scheme.
    EXPECT_TRUE(f.MoveKurzor(QStringLiteral("ed_Skupina")));
    EXPECT_EQ(f.FocusedControl(), "ed_Vymera");

    // The name is kept although no scheme has it, as the last check of this test shows. The list
    // of controls is empty, so there is nowhere to move.
    dialog->SetCursorMovingName(QStringLiteral("Neni"));
    EXPECT_TRUE(f.Items(QStringLiteral("combo_PKD")).isEmpty());
    EXPECT_EQ(f.TabOrder(), defaultOrder);
    EXPECT_FALSE(f.MoveKurzor());

    // In stand mode the scheme does not change.
    dialog->SetDET(false);
    dialog->SetCursorMovingName(QStringLiteral("Rychle"));
    EXPECT_EQ(dialog->CursorMovingName(), "Neni");
}

TEST_F(LHCPDialogFormTest, WithoutTheSchemesFileThereIsOnlyDefault)
{
    // This test uses the base fixture, which writes no PKDET.ini. The form then offers one
    // built-in entry that has no controls behind it, so choosing it leaves MoveKurzor with nothing
    // to do.
    EXPECT_EQ(form().Items(QStringLiteral("combo_PK")), QStringList{"Výchozí"});
    EXPECT_EQ(form().Hint(QStringLiteral("combo_PK")), "Pohyb kurzoru v dialogu");
    dialog->SetCursorMovingName(QStringLiteral("Výchozí"));
    EXPECT_FALSE(form().MoveKurzor());
}

} // namespace
} // namespace pluvo::test
