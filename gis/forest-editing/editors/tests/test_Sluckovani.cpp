// The loop-symbol editor in a map window: a loop placed on a DET line moves
// the line to SLU and back, refused lines, the dialog's check box, and the
// repair mode that keeps or restores the loop's place, angle and symbol.

#include "app/shell/core/e_Project.h"
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_Sluckovani.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <gtest/gtest.h>

namespace pluvo::test {

// A line test that refuses every line.
class SluRefusingTest : public TBooleanTool {
    PLUVO_CLASS(SluRefusingTest, TBooleanTool)
public:
    // Sets the result without looking at any line. The editor asks this tool after its own checks
    // and takes false as a refusal.
    void DoIt() override { m_result = false; }
};
PLUVO_DEFINE_CLASS_NOPROPS(SluRefusingTest, TBooleanTool, "test_Sluckovani")

class SluckovaniTest : public EditorWindowTest {
protected:
    // Builds a picture with the DET lines in `layer`, an empty SLU collection beside it and a
    // project whose Modified flag shows whether an edit was stored. The test of refused lines
    // calls this again for each case, so everything a test changes must be made anew here.
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InitExchangeModule();
        InitForestEditorsModule();
        auto *data = static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")));
        slu = new TGeometryElementCollection;
        // The editor finds its target layer by the path DATA.SLU, so the name must match the one
        // given in start().
        slu->SetName(QStringLiteral("SLU"));
        data->AddElement(slu.get());
        // The frame of the picture and the line between two pieces of one
        // stand group.
        for (const auto &[a, b] : {std::pair{QPointF(100, 100), QPointF(500, 100)},
                                   std::pair{QPointF(500, 100), QPointF(500, 500)},
                                   std::pair{QPointF(500, 500), QPointF(100, 500)},
                                   std::pair{QPointF(100, 500), QPointF(100, 100)}})
            addLine(layer.get(), {a, b});
        // The line runs straight through a middle vertex at x = 300. It thus has two segments to
        // place a loop on, and a vertex count of 3 shows that placing one added no point.
        inner = addLine(layer.get(), {{200, 300}, {300, 300}, {400, 300}});
        project = new TVOZIRUVEProject;
        mainTool->SetProject(project.get());
    }

    // Gives each line a kind from the editor's list "5,6" and connections 12 and 13. These values
    // differ from the -1 of a cleared connection, so the tests can tell whether a move to SLU cut
    // them or a refusal kept them.
    TTopolLineElement *addLine(TRectEntity *to, std::initializer_list<QPointF> points, int druh = 5)
    {
        auto *line = new TTopolLineElement;
        line->SetGeometry(MakeLine(points));
        line->SetDruh(qint16(druh));
        topol::TDrziSe tied;
        tied.Levou.Rukou.Koho = 12;
        tied.Pravou.Nohou.Koho = 13;
        line->SetDrziSe(tied);
        to->AddAndUpdateRect(line);
        return line;
    }

    // Configures the editor and its dialog completely before activating it. In repair mode it
    // works on loops already in SLU and moves no line between the layers.
    void start(bool repair = false)
    {
        editor = new TSluckovani;
        editor->SetName(QStringLiteral("SLUCKY"));
        editor->SetDetLevel(QStringLiteral("DATA.Linie"));
        editor->SetSLULevel(QStringLiteral("DATA.SLU"));
        editor->SetPixelTolerance(4);
        editor->SetSlucka(7012);
        editor->SetRepairOnly(repair);
        editor->SetDruhyList(QStringLiteral("5,6"));
        editor->SetErrorDruhMessage(QStringLiteral("Druh linie nelze"));
        editor->SetErrorAreaBorderMessage(QStringLiteral("Hranice plochy"));
        editor->SetErrorToolMessage(QStringLiteral("Test linie"));
        dialog = new TSluckovaniDialog;
        editor->SetDialog(dialog.get());
        activate(editor.get());
        // Comes last, so that Modified reports what the test does and not what the setup did.
        project->SetModified(false);
    }

    // Answers the dialog's runs in turn; each answer may act on the form
    // first.
    void answer(std::vector<std::function<int(TSluckovaniDialog_Form &)>> answers)
    {
        // Installing new answers also starts the count of runs again, so `runs` tells how often
        // the dialog opened since then.
        queue = std::move(answers);
        runs = 0;
        TPLUVOForm::SetModalAnswerer([this](TPLUVOForm &f) {
            auto &form = dynamic_cast<TSluckovaniDialog_Form &>(f);
            const size_t i = size_t(runs++);
            // A run beyond the prepared answers is cancelled instead of reading past the queue. It
            // still raises `runs`, so an unexpected dialog shows up in the count.
            return i < queue.size() ? queue[i](form) : int(sluCancel);
        });
    }
    static std::function<int(TSluckovaniDialog_Form &)> press(int result)
    {
        return [result](TSluckovaniDialog_Form &) { return result; };
    }

    void TearDown() override
    {
        // The answerer holds `this`, so it is removed before the fixture's elements go.
        TPLUVOForm::SetModalAnswerer({});
        EditorWindowTest::TearDown();
    }

    static TPolyElement *polyOf(TTopolLineElement *line) { return dynamic_cast<TPolyElement *>(line->Geometry()); }

    // The elements are held weakly: a reference becomes empty when its element is deleted, and a
    // test can check that a line survived being moved between layers.
    WeakRef<TGeometryElementCollection> slu;
    WeakRef<TTopolLineElement> inner;
    WeakRef<TVOZIRUVEProject> project;
    WeakRef<TSluckovani> editor;
    WeakRef<TSluckovaniDialog> dialog;
    std::vector<std::function<int(TSluckovaniDialog_Form &)>> queue;
    int runs = 0;
};

TEST_F(SluckovaniTest, AConfirmedLoopMovesTheLineToSluAndAClickBringsItBack)
{
    start();
    answer({press(sluStore)});
    // The cursor is 2 pixels off the line, within the tolerance of 4 set in start().
    input->move(px(250, 302));
    EXPECT_EQ(editor->CursorIndex(), 1) << "a DET line that may take a loop";
    input->click(px(250, 302));
    EXPECT_EQ(runs, 1);
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->IsMyOwner(slu.get()));
    EXPECT_FALSE(inner->IsMyOwner(layer.get()));
    EXPECT_EQ(inner->Symbol(), 7012);
    const topol::TDrziSe &drzi = inner->DrziSe();
    // Moving to SLU cuts the line from its neighbours. All four ends lose the 12 or 13 they were
    // given and are set to -1.
    for (const topol::TRukouNohou *side : {&drzi.Levou, &drzi.Pravou})
        for (const topol::TKohoZaco *end : {&side->Rukou, &side->Nohou}) {
            EXPECT_EQ(end->Koho, -1);
            EXPECT_FALSE(end->Zaruku);
        }
    // The loop sits at the foot of the perpendicular on the first segment,
    // turned towards it from the click.
    double mx = 0, my = 0;
    // Pixels are whole numbers, so the exact model place of the click is read back instead of
    // assuming x = 250. The y is exactly 300 because the loop is projected onto the horizontal
    // line.
    input->modelOf(px(250, 302), mx, my);
    EXPECT_NEAR(polyOf(inner.get())->AbsRefX(), mx, 1e-9);
    EXPECT_DOUBLE_EQ(polyOf(inner.get())->AbsRefY(), 300);
    EXPECT_TRUE(project->Modified());
    EXPECT_EQ(editor->Line(), nullptr);
    EXPECT_FALSE(editor->HighActivity());

    // The next hover finds it in its new layer; a click takes the loop off
    // without a dialog.
    project->SetModified(false);
    // The pointer is now over the second segment, away from the loop. The whole line is the
    // target, so its loop can be taken off from here as well.
    input->move(px(350, 300));
    EXPECT_EQ(editor->CursorIndex(), 2);
    input->click(px(350, 300));
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(inner->IsMyOwner(layer.get()));
    EXPECT_FALSE(inner->IsMyOwner(slu.get()));
    EXPECT_EQ(inner->Symbol(), 0);
    EXPECT_TRUE(project->Modified());
    input->move(px(250, 300));
    EXPECT_EQ(editor->CursorIndex(), 1) << "the DET quadtree holds it again";
}

TEST_F(SluckovaniTest, StornoOnAPickLeavesTheLineInDetWithoutALoop)
{
    start();
    const TDoubleRect before{inner->MinX(), inner->MinY(), inner->MaxX(), inner->MaxY()};
    int symbolDuringRun = -1;
    // The symbol is read during the run, because the editor sets it before opening the dialog and
    // takes it back on cancel. Afterwards the line would show 0 either way.
    answer({[&](TSluckovaniDialog_Form &) {
        symbolDuringRun = inner->Symbol();
        return int(sluCancel);
    }});
    input->click(px(250, 300));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(symbolDuringRun, 7012) << "the loop shows while the dialog is open";
    EXPECT_TRUE(inner->IsMyOwner(layer.get()));
    EXPECT_EQ(slu->GetCount(), 0);
    EXPECT_EQ(inner->Symbol(), 0);
    EXPECT_EQ(polyOf(inner.get())->GetCoordsCount(), 3);
    EXPECT_DOUBLE_EQ(inner->MinX(), before.MinX);
    EXPECT_DOUBLE_EQ(inner->MaxX(), before.MaxX);
    EXPECT_FALSE(project->Modified());
    EXPECT_EQ(inner->DrziSe().Levou.Rukou.Koho, 12) << "a line staying in DET keeps its connections";
}

TEST_F(SluckovaniTest, RefusedLinesShowTheirMessageAndStayInDet)
{
    // Each case makes one check fail, except the last, which makes all three fail to show that the
    // kind is tested first and gives the single message.
    struct Case {
        const char *what;
        QString druhy;
        bool bordersArea;
        bool tool;
        QString message;
    };
    const Case cases[] = {
        {"an empty kind list refuses every line", QString(), false, false, QStringLiteral("Druh linie nelze")},
        {"a kind not in the list", QStringLiteral("6,8"), false, false, QStringLiteral("Druh linie nelze")},
        {"a line bordering an area of the class", QStringLiteral("5"), true, false, QStringLiteral("Hranice plochy")},
        {"the line test refuses it", QStringLiteral("5"), false, true, QStringLiteral("Test linie")},
        {"the kind wins over the other two", QString(), true, true, QStringLiteral("Druh linie nelze")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The area is built on the inner line's own geometry, so it is released before TearDown
        // destroys that line.
        std::unique_ptr<TPolyLineAreaElement> area;
        if (c.bordersArea) {
            area = std::make_unique<TPolyLineAreaElement>();
            area->AddPolyLine(polyOf(inner.get()), true);
        }
        start();
        // Replaces the "5,6" set by start(). The inner line has kind 5, so "6,8" refuses it and
        // "5" lets it through to the later checks.
        editor->SetDruhyList(c.druhy);
        editor->SetCheckAreaClassName(QStringLiteral("TPolyLineAreaElement"));
        if (c.tool)
            editor->SetCheckTool(new SluRefusingTest);
        answer({press(sluStore)});
        host.clear();
        input->move(px(250, 300));
        EXPECT_EQ(editor->CursorIndex(), 6) << "SLUVAR";
        input->click(px(250, 300));
        // The refusal comes before the dialog. The prepared sluStore answer stays unused, so the
        // line cannot have been stored by it.
        EXPECT_EQ(runs, 0);
        EXPECT_EQ(host.messages(), QStringList{c.message});
        EXPECT_TRUE(inner->IsMyOwner(layer.get()));
        EXPECT_EQ(inner->Symbol(), 0);
        EXPECT_FALSE(project->Modified());
        EXPECT_FALSE(editor->HighActivity());
        area.reset();
        // Rebuilds the whole fixture by hand for the next case. After the last case the new set is
        // left for the framework's own TearDown.
        TearDown();
        SetUp();
    }
}

TEST_F(SluckovaniTest, TheCheckBoxShowsOrHidesTheLoopWhileTheDialogIsOpen)
{
    start();
    // Neither -1 nor the `true` below is an expected result, so a run that skipped the lambda
    // could not pass.
    int hidden = -1, shown = -1;
    bool angleEnabled = true;
    answer({[&](TSluckovaniDialog_Form &form) {
        form.SetChecked(QStringLiteral("cb_Slucka"), false);
        form.cb_SluckaClick();
        hidden = inner->Symbol();
        // One button still enabled is enough to make this true, so the check requires both to be
        // disabled while no loop is shown.
        angleEnabled = form.ControlEnabled(QStringLiteral("b_Angle")) ||
                       form.ControlEnabled(QStringLiteral("b_Position"));
        form.SetChecked(QStringLiteral("cb_Slucka"), true);
        form.cb_SluckaClick();
        shown = inner->Symbol();
        form.SetChecked(QStringLiteral("cb_Slucka"), false);
        form.cb_SluckaClick();
        return int(sluStore);
    }});
    input->click(px(250, 300));
    EXPECT_EQ(hidden, 0);
    EXPECT_FALSE(angleEnabled);
    EXPECT_EQ(shown, 7012);
    // Stored without a loop shown: in SLU with Symbol 0.
    EXPECT_TRUE(inner->IsMyOwner(slu.get()));
    EXPECT_EQ(inner->Symbol(), 0);
    // The dialog remembers the last state of the box, which was cleared just before storing.
    EXPECT_FALSE(dialog->Slucka());
}

TEST_F(SluckovaniTest, RepairModeKeepsOrRestoresThePlaceAngleAndSymbol)
{
    // The line is in SLU with the editor's loop at x 250, angle 0.3.
    layer->RemoveElement(inner.get());
    // The line is taken out of DET before it goes into SLU, as if an earlier pick had stored it.
    // Its connections are not cut here, as the repair does not depend on them.
    slu->AddAndUpdateRect(inner.get());
    TPolyElement *poly = polyOf(inner.get());
    const double minX = inner->MinX(), maxX = inner->MaxX();
    start(true);
    // One editor and one line serve all cases, so place, angle, symbol and the Modified flag must
    // be put back before each of them.
    auto reset = [&](int symbol) {
        inner->SetSymbol(qint16(symbol));
        poly->SetAbsRefX(250);
        poly->SetAbsRefY(300);
        poly->SetAngle(0.3);
        project->SetModified(false);
    };

    // `buttons` are the answers of successive dialog runs and `mode` is the editor's state once
    // the first run has closed. An `angle` of -1 means that the angle must have changed, without
    // naming the new value.
    struct Case {
        const char *what;
        int symbol;
        std::vector<int> buttons;
        TSluckovaniStatus mode;
        QPoint moveTo;
        bool modified;
        double x, angle;
        int symbolAfter;
    };
    double mx = 0, my = 0;
    input->modelOf(px(350, 330), mx, my);
    // Angle or Position closes the dialog, the next click ends the turning or sliding, and the
    // dialog opens again for the second answer. Storno after a slide brings back x 250, angle 0.3
    // and even the foreign symbol 9, though the project still counts as modified. A slide to x 480
    // lies past the line's end at 400, so the loop stays at 250 and nothing is modified.
    const Case cases[] = {
        {"OK with nothing changed", 7012, {sluStore}, ssFind, {}, false, 250, 0.3, 7012},
        {"the angle turned and OK", 7012, {sluAngle, sluStore}, ssAngle, px(350, 330), true, 250, -1, 7012},
        {"the loop slid and Storno", 9, {sluPosition, sluCancel}, ssPosition, px(350, 330), true, 250, 0.3, 9},
        {"slid beyond the line's end, OK", 7012, {sluPosition, sluStore}, ssPosition, px(480, 300), false, 250, 0.3,
         7012},
        {"slid along the line, OK", 7012, {sluPosition, sluStore}, ssPosition, px(350, 330), true, mx, -1, 7012},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        reset(c.symbol);
        std::vector<std::function<int(TSluckovaniDialog_Form &)>> answers;
        bool boxOn = false;
        for (int button : c.buttons)
            answers.push_back([button, &boxOn](TSluckovaniDialog_Form &form) {
                // Every run overwrites this value. It is checked after the first click, before a
                // second run can replace it.
                boxOn = form.Checked(QStringLiteral("cb_Slucka"));
                return button;
            });
        answer(answers);
        input->move(px(250, 301));
        EXPECT_EQ(editor->CursorIndex(), 5) << "SLUREPAIR";
        input->click(px(250, 301));
        EXPECT_TRUE(boxOn) << "the box shows the line's loop";
        EXPECT_EQ(editor->SluckovaniStatus(), c.mode);
        // The first case is finished by a single click. The others wait for a place in the map,
        // and this second click leads to the dialog's second run.
        if (c.mode != ssFind) {
            EXPECT_TRUE(editor->HighActivity()) << "the pick goes on";
            input->move(c.moveTo);
            input->click(c.moveTo);
        }
        EXPECT_EQ(runs, int(c.buttons.size()));
        EXPECT_EQ(editor->SluckovaniStatus(), ssFind);
        EXPECT_TRUE(inner->IsMyOwner(slu.get())) << "nothing moves between layers";
        EXPECT_EQ(project->Modified(), c.modified);
        if (c.angle >= 0)
            EXPECT_DOUBLE_EQ(poly->Angle(), c.angle);
        else
            EXPECT_NE(poly->Angle(), 0.3);
        // For the slide along the line the expected x is that of the second click, read back from
        // its pixel. The cases that keep or restore the place expect 250.
        EXPECT_NEAR(poly->AbsRefX(), c.x, 1e-9);
        EXPECT_DOUBLE_EQ(poly->AbsRefY(), 300);
        EXPECT_EQ(inner->Symbol(), c.symbolAfter);
        EXPECT_DOUBLE_EQ(inner->MinX(), minX) << "the vertices and the box stay";
        EXPECT_DOUBLE_EQ(inner->MaxX(), maxX);
        EXPECT_EQ(poly->GetCoordsCount(), 3);
        EXPECT_FALSE(editor->HighActivity());
    }
}

} // namespace pluvo::test
