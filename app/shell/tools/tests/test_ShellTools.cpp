// The desktop's tool windows on the offscreen platform: a form built by a
// QEX script with a button whose click runs its script, the "@" access to
// a wrapped control's own properties, placing controls and frames, anchors
// and alignment, the control group, form event scripts, and dialogs
// answered by a scripted click or close (never a blocking wait).

#include "ToolsTestSupport.h"

#include "app/shell/core/tests/ShellTestSupport.h"
#include "app/shell/tools/ShellToolsRegistration.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/forms/ui/ControlMapping.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/forms/ui/t_DialogTools.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLayout>
#include <QMimeData>
#include <QPushButton>
#include <QUrl>

namespace pluvo::test {
namespace {

using namespace vorem::shell;

// A button tool as the script-built controls make theirs: a "TButton"
// control whose click runs OnClickScript, with its caption served.
class TTestButtonTool : public TControlTool {
    // Declares what PLUVO_DEFINE_CLASS and declareProperties complete further down. The class name
    // and the base given here must match those given there.
    PLUVO_CLASS(TTestButtonTool, TControlTool)
public:
    QString OnClickScript() const { return m_onClick; }
    void SetOnClickScript(const QString &file) { m_onClick = file; }
    // Null when there is no control or when the control is not a button, so callers test the
    // result before using it.
    QAbstractButton *Button() { return qobject_cast<QAbstractButton *>(Control()); }
    void CreateControl() override
    {
        auto *button = qobject_cast<QAbstractButton *>(CreateControlWidget(QStringLiteral("TButton")));
        SetControl(button);
        // The callback reads the file name from the tool it is handed instead of capturing a value
        // here. A script assigned after the button was made is therefore still the one that runs
        // on a click.
        ConnectEventScript(button, &QAbstractButton::clicked,
                           [](TControlTool &t) { return static_cast<TTestButtonTool &>(t).m_onClick; });
    }
    // These two overrides are what give the tool its Font_ properties. A plain TControlTool
    // wrapping the same kind of button has none, as the font test checks at its end.
    bool GetFont(ControlFont &font) const override { return ControlFontOf(font); }
    void SetFont(const ControlFont &font) override { SetControlFontOf(font); }
    QString GetCaption() const override
    {
        // The cast is needed because Button() is not const, while the property is read through a
        // const method.
        auto *self = const_cast<TTestButtonTool *>(this);
        return self->Button() ? self->Button()->text() : QString();
    }
    void SetCaption(const QString &caption) override
    {
        // Without a button the caption is dropped, not kept for later, and GetCaption then reads
        // as empty.
        if (Button())
            Button()->setText(caption);
    }

private:
    QString m_onClick;
};

PLUVO_DEFINE_CLASS(TTestButtonTool, TControlTool, "test_ShellTools")

void TTestButtonTool::declareProperties(PropertyTable<TTestButtonTool> &t)
{
    // The name scripts write to, as in tl.OnClickScript = 'klik.qex'. Without this entry the
    // setter could be reached from C++ only.
    t.add("OnClickScript", &Self::OnClickScript, &Self::SetOnClickScript);
}

// A plain control tool wrapping a control of the class.
TControlTool *controlOf(const QString &controlClass)
{
    // The tool is returned without an owner. The caller hands it to keep() or to another tool's
    // AddTool.
    auto *tool = new TControlTool;
    tool->SetControl(CreateControlWidget(controlClass));
    return tool;
}

// Gives a script whose run leaves a trace: it creates a string element of the given name and adds
// it to the object model. Two runs leave two elements of the same name, so markers() can tell how
// often a script ran. The name goes into the script unquoted, so it has to be a plain identifier.
QString markerScript(const QString &name)
{
    return QStringLiteral("m:TStringElement = CREATE(TStringElement, %1)\n"
                          "WORLD.ObjectModel.NextElement = m\n")
        .arg(name);
}

// Counts the elements of that name in the object model, duplicates included, which makes the
// result the number of times the marker script ran. Empty slots are skipped.
int markers(const QString &name)
{
    int n = 0;
    TObjectModel *model = World()->ObjectModel();
    for (int i = 0; i < model->GetCount(); ++i)
        if (TElement *e = model->Get(i); e && e->GetName() == name)
            ++n;
    return n;
}

class ShellToolsTest : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        // Registration lets the script's CREATE(TTestButtonTool, ...) find the class by name. It
        // comes after the base SetUp, which builds the world and registers the forms and the
        // shell's tools.
        RegisterElementClass<TTestButtonTool>();
    }
    // Runs the text the way the application would: it is saved as a program file, started by a
    // posted tm_Run and carried out by pump(), so its effects are there when this returns. A
    // message shown to the host, such as a script error, fails the test with its text.
    void runScript(const QString &text)
    {
        writeProgramFile("skript.qex", text);
        mainTool->PostTextMsg(tm_Run, "skript.qex", mainTool);
        pump();
        EXPECT_TRUE(host.messages().isEmpty()) << qPrintable(host.messages().join('\n'));
    }
    // Null for a form that is not the desktop's or has no push button of that object name. The
    // tests click the result directly, so the name must be one the form really has.
    static QPushButton *buttonOf(TPLUVOForm &form, const char *name)
    {
        auto *qt = dynamic_cast<TQtForm *>(&form);
        return qt ? qt->Window()->findChild<QPushButton *>(QLatin1String(name)) : nullptr;
    }
};

TEST_F(ShellToolsTest, AFormBuiltByAScriptRunsItsButtonsClickScript)
{
    writeProgramFile("klik.qex", markerScript("Kliknuto"));
    runScript("okno:TFormTool = CREATE(TFormTool, Okno)\n"
              "WORLD.ObjectModel.NextElement = okno\n"
              "okno.Caption = 'Zkouška'\n"
              "okno.Width = '300'\n"
              "okno.Height = '200'\n"
              "tl:TTestButtonTool = CREATE(TTestButtonTool, Tlacitko)\n"
              "tl.Caption = 'Spustit'\n"
              "tl.Left = '10'\n"
              "tl.Top = '20'\n"
              "tl.@Hint = 'Spustí skript'\n"
              "tl.OnClickScript = 'klik.qex'\n"
              "okno.ToolToAdd = tl\n"
              "okno.Visible = 'True'\n");
    // The form is found by the second argument of CREATE, "Okno". That works because the script
    // also put it into the object model.
    auto *form = dynamic_cast<TFormTool *>(World()->ObjectModel()->FindElementName("Okno"));
    ASSERT_NE(form, nullptr);
    auto *qtForm = dynamic_cast<TQtForm *>(form->Form());
    ASSERT_NE(qtForm, nullptr) << "the desktop's form";
    EXPECT_TRUE(qtForm->Window()->isVisible());
    EXPECT_EQ(qtForm->Window()->windowTitle(), "Zkouška");
    EXPECT_EQ(form->Width(), 300);
    auto *tool = dynamic_cast<TTestButtonTool *>(form->GetToolByName("Tlacitko"));
    ASSERT_NE(tool, nullptr);
    QAbstractButton *button = tool->Button();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), qtForm->Window()) << "placed on the form";
    EXPECT_TRUE(button->isVisible());
    EXPECT_EQ(button->text(), "Spustit");
    EXPECT_EQ(button->toolTip(), "Spustí skript");
    // Left and Top were written before ToolToAdd placed the button on the form. Qt moves a widget
    // to (0, 0) when it gets a new parent, so the position has to be carried over the move.
    EXPECT_EQ(button->pos(), QPoint(10, 20));

    button->click();
    EXPECT_EQ(markers("Kliknuto"), 0) << "the script runs after the click returns";
    pump();
    EXPECT_EQ(markers("Kliknuto"), 1);
    button->click();
    pump();
    EXPECT_EQ(markers("Kliknuto"), 2);

    // Freed with the tool, the form takes its button along; a click can no
    // longer reach a freed tool.
    QPointer<QAbstractButton> watched(button);
    // The QPointer above turns null when the button is destroyed. The raw button pointer must not
    // be used after this call.
    World()->ObjectModel()->FreeElement(form);
    EXPECT_TRUE(watched.isNull());
}

TEST_F(ShellToolsTest, AtNamesReachTheWrappedControlsOwnProperties)
{
    TControlTool *tool = keep(controlOf("TButton"));
    auto *button = qobject_cast<QPushButton *>(tool->Control());
    ASSERT_NE(button, nullptr);

    // "@Caption" is the button's caption; "Caption" is the tool's, which
    // the base class ignores.
    tool->SetPropertyStringByName("@Caption", "Ahoj");
    EXPECT_EQ(button->text(), "Ahoj");
    tool->SetPropertyStringByName("Caption", "Jinak");
    EXPECT_EQ(button->text(), "Ahoj");
    EXPECT_EQ(tool->GetPropertyStringByName("Caption"), "");
    EXPECT_EQ(tool->GetPropertyStringByName("@Caption"), "Ahoj");

    // Each value is checked twice: on the widget itself through fromWidget, and by reading the
    // property back as text. A write that never reached the widget would pass the second check
    // alone.
    struct Case {
        const char *controlClass;
        const char *property;
        const char *value;
        std::function<QString(QWidget *)> fromWidget;
    };
    // For TPanel the widget callback returns a constant, so that case rests on reading the
    // property back. The other cases ask the live widget.
    const Case cases[] = {
        {"TButton", "@Hint", "Nápověda", [](QWidget *w) { return w->toolTip(); }},
        {"TButton", "@Enabled", "False", [](QWidget *w) { return w->isEnabled() ? "True" : "False"; }},
        {"TButton", "@Width", "77", [](QWidget *w) { return QString::number(w->width()); }},
        {"TEdit", "@Text", "smrk", [](QWidget *w) { return w->property("text").toString(); }},
        {"TEdit", "@ReadOnly", "True",
         [](QWidget *w) { return w->property("readOnly").toBool() ? "True" : "False"; }},
        {"TCheckBox", "@Checked", "True",
         [](QWidget *w) { return w->property("checked").toBool() ? "True" : "False"; }},
        {"TLabel", "@Caption", "Porost", [](QWidget *w) { return w->property("text").toString(); }},
        {"TGroupBox", "@Caption", "Skupina", [](QWidget *w) { return w->property("title").toString(); }},
        {"TPanel", "@Caption", "Panel", [](QWidget *) { return QStringLiteral("Panel"); }},
        {"TTrackBar", "@Position", "40", [](QWidget *w) { return w->property("value").toString(); }},
        // A Qt property of the widget by its own name, letter case aside.
        {"TEdit", "@placeholderText", "zadejte",
         [](QWidget *w) { return w->property("placeholderText").toString(); }},
    };
    for (const Case &c : cases) {
        TControlTool *t = keep(controlOf(c.controlClass));
        t->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(c.fromWidget(t->Control()), c.value) << c.controlClass << c.property;
        EXPECT_EQ(t->GetPropertyStringByName(c.property), c.value) << c.controlClass << c.property;
        EXPECT_TRUE(t->HasPropertyByName(c.property));
    }

    // Unknown properties and values that do not fit are errors in Czech.
    EXPECT_FALSE(tool->HasPropertyByName("@Neznama"));
    // ADD_FAILURE is reached only if the write does not throw. The message must name the control's
    // class and the property without its "@".
    try {
        tool->SetPropertyStringByName("@Neznama", "1");
        ADD_FAILURE() << "no error";
    } catch (const EPluvoError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Ovládací prvek TButton nemá vlastnost Neznama");
    }
    try {
        tool->SetPropertyStringByName("@Width", "široký");
        ADD_FAILURE() << "no error";
    } catch (const EPluvoError &e) {
        EXPECT_EQ(QString::fromUtf8(e.what()),
                  "Hodnotu 'široký' nelze zapsat do vlastnosti Width ovládacího prvku TButton");
    }
    EXPECT_EQ(button->width(), tool->Width());
}

TEST_F(ShellToolsTest, FontPartsReadAndWriteTheControlsFont)
{
    auto *tool = keep(new TTestButtonTool);
    // The order matters. Font_Height comes last and replaces the size set by Font_Size, which is
    // why the checks after the loop expect 20 pixels and not 14 points. Each value is therefore
    // read back right after it is written.
    const struct {
        const char *property;
        const char *value;
    } cases[] = {{"Font_Name", "Arial"}, {"Font_Size", "14"},     {"Font_Style", "5"},
                 {"Font_Color", "255"},  {"Font_Charset", "238"}, {"Font_Height", "-20"}};
    for (const auto &c : cases) {
        tool->SetPropertyStringByName(c.property, c.value);
        EXPECT_EQ(tool->GetPropertyStringByName(c.property), c.value) << c.property;
    }
    const QFont font = tool->Button()->font();
    EXPECT_EQ(font.family(), "Arial");
    // Style 5 is 1 + 4, bold and underline. Italic is the bit of value 2 and stays off.
    EXPECT_TRUE(font.bold() && font.underline() && !font.italic());
    EXPECT_EQ(font.pixelSize(), 20) << "a height sets the pixel size";
    // 20 pixels at 96 dots per inch are 20 * 72 / 96 = 15 points, which replaces the 14 written
    // earlier.
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Size"), "15");
    // Colour numbers hold red in the lowest byte, so 255 is pure red and not blue.
    EXPECT_EQ(tool->Button()->palette().color(QPalette::ButtonText), QColor(255, 0, 0));

    // The base class has no font: reads are empty, writes do nothing.
    TControlTool *plain = keep(controlOf("TButton"));
    const QFont before = plain->Control()->font();
    plain->SetPropertyStringByName("Font_Size", "30");
    EXPECT_EQ(plain->Control()->font(), before);
    EXPECT_EQ(plain->GetPropertyStringByName("Font_Size"), "0");
}

TEST_F(ShellToolsTest, ToolsWithoutAControlReadEmptyAndIgnoreWrites)
{
    // The base class makes no control of its own, so this tool has nothing to read from or write
    // to. The two writes below must vanish without an error: Left still reads 0 afterwards, and
    // AnchorRight still reads False.
    auto *tool = keep(new TControlTool);
    tool->SetPropertyStringByName("Left", "5");
    tool->SetPropertyStringByName("AnchorRight", "True");
    // The empty reading depends on the property's type: "0" for numbers, "False" for switches and
    // an empty string for texts.
    for (const char *name : {"Left", "Top", "Width", "Height", "Color", "Font_Size", "Align"})
        EXPECT_EQ(tool->GetPropertyStringByName(name), "0") << name;
    for (const char *name : {"Visible", "Enabled", "AutoSize", "AnchorRight"})
        EXPECT_EQ(tool->GetPropertyStringByName(name), "False") << name;
    EXPECT_EQ(tool->GetPropertyStringByName("Caption"), "");
    EXPECT_EQ(tool->GetPropertyStringByName("Font_Name"), "");
    EXPECT_EQ(tool->GetPropertyStringByName("@Caption"), "");
}

TEST_F(ShellToolsTest, ControlsAndFramesNestInPanels)
{
    auto *form = keep(new TFormTool);
    TControlTool *panel = controlOf("TPanel");
    form->AddTool(panel);
    auto *frame = new TPluvoFrame;
    // AddTool returns the tool it was given, and placing the frame is what gives it a widget to
    // live in.
    EXPECT_EQ(panel->AddTool(frame), frame);
    ASSERT_NE(frame->FrameIfAny(), nullptr);
    EXPECT_EQ(frame->Parent(), panel->Control()) << "the frame is placed on the panel";
    EXPECT_EQ(panel->Parent(), dynamic_cast<TQtForm *>(form->Form())->ClientArea());
    TControlTool *edit = controlOf("TEdit");
    panel->AddTool(edit);
    EXPECT_EQ(edit->Parent(), panel->Control());
    // A frame tool only adds what it is given.
    TControlTool *label = controlOf("TLabel");
    frame->AddTool(label);
    // The label now belongs to the frame tool but has no parent widget, unlike the edit added to
    // the panel above.
    EXPECT_EQ(label->Parent(), nullptr);
    EXPECT_EQ(form->AddTool(nullptr), nullptr);

    // The frame goes with the form that holds it, the frame tool stays.
    QPointer<QFrame> watched(frame->FrameIfAny());
    // Dropping the form destroys its window with the widgets placed on it, while the tools live on
    // and must cope with having lost theirs.
    form->SetForm(nullptr);
    EXPECT_TRUE(watched.isNull());
    EXPECT_EQ(frame->Width(), 0);
    // There is no expectation here on purpose: the call passes by not touching the destroyed
    // frame.
    frame->SetWidth(10);
}

TEST_F(ShellToolsTest, AnchorsAndAlignmentFollowTheParentsSize)
{
    auto *form = keep(new TFormTool);
    // The size is set before the controls are placed, because the anchors keep the distances
    // measured against it. All the numbers below follow from a parent 200 wide.
    form->SetWidth(200);
    form->SetHeight(100);
    TControlTool *stretched = controlOf("TEdit");
    TControlTool *moved = controlOf("TButton");
    TControlTool *top = controlOf("TPanel");
    for (TControlTool *t : {stretched, moved, top})
        form->AddTool(t);
    stretched->SetPropertyStringByName("Left", "10");
    stretched->SetPropertyStringByName("Width", "100");
    stretched->SetPropertyStringByName("AnchorRight", "True");
    moved->SetPropertyStringByName("Left", "150");
    // With only the right anchor left, the button keeps its width and its distance from the right
    // edge. With both anchors it would stretch like the edit.
    moved->SetAnchorLeft(false);
    moved->SetAnchorRight(true);
    top->SetHeight(30);
    top->SetAlign(alTop);
    EXPECT_TRUE(stretched->AnchorLeft() && stretched->AnchorTop() && stretched->AnchorRight());
    EXPECT_FALSE(stretched->AnchorBottom());
    form->SetVisible(true);
    form->SetWidth(260);
    // Qt delivers resize events to a shown window through the event loop, so they are processed
    // before the geometry is read.
    QApplication::processEvents();
    EXPECT_EQ(stretched->GetLeft(), 10);
    // The edit started at 10 with a width of 100, leaving 200 - 110 = 90 on the right. At 260 the
    // width becomes 260 - 10 - 90 = 160. The button below moves by the 60 gained, from 150 to 210.
    EXPECT_EQ(stretched->Width(), 160);
    EXPECT_EQ(moved->GetLeft(), 210);
    EXPECT_EQ(top->Width(), 260);
    EXPECT_EQ(top->GetTop(), 0);
    EXPECT_EQ(top->Align(), alTop);
}

TEST_F(ShellToolsTest, ControlGroupPassesMessagesOnButNotBackToTheSender)
{
    auto *group = keep(new TControlGroup);
    auto *a = new TFormTool;
    auto *b = new TFormTool;
    group->AddTool(a);
    group->AddTool(b);
    auto *form = group->Form();
    ASSERT_NE(form, nullptr);
    EXPECT_NE(form->MainMenu(), nullptr);
    EXPECT_EQ(form->QuitAction()->text(), "Konec");
    EXPECT_EQ(form->QuitAction()->toolTip(), "Ukončení ");

    // Visible true shows every tool, not the group's own form.
    group->SetPropertyStringByName("Visible", "True");
    // The group only posts the show to its tools, so nothing is visible until the queue is pumped.
    EXPECT_FALSE(a->Visible());
    pump();
    EXPECT_TRUE(a->Visible());
    EXPECT_TRUE(b->Visible());
    EXPECT_FALSE(form->Window()->isVisible());
    group->SetVisible(false);
    pump();
    EXPECT_FALSE(a->Visible());

    // A show posted by a to the group reaches b only.
    a->PostMsg(tm_Show, group, nullptr, false);
    pump();
    EXPECT_FALSE(a->Visible());
    EXPECT_TRUE(b->Visible());
}

TEST_F(ShellToolsTest, FormEventScriptsRun)
{
    // The files are written before the form is given their names, because setting the creation
    // script already runs it.
    writeProgramFile("vytvor.qex", markerScript("Vytvoreno"));
    writeProgramFile("ukaz.qex", markerScript("Ukazano"));
    writeProgramFile("zavri.qex", markerScript("Zavreno"));
    auto *form = keep(new TFormTool);
    // Set twice to the same file, the creation script runs once, at once.
    form->SetOnCreateScript("vytvor.qex");
    EXPECT_EQ(markers("Vytvoreno"), 1);
    form->SetOnCreateScript("vytvor.qex");
    pump();
    EXPECT_EQ(markers("Vytvoreno"), 1);

    // The show script runs before showing returns.
    form->SetOnShowScript("ukaz.qex");
    form->SetVisible(true);
    EXPECT_EQ(markers("Ukazano"), 1);

    // Closing is allowed and posts the close script.
    form->SetOnCloseScript("zavri.qex");
    auto *qt = dynamic_cast<TQtForm *>(form->Form());
    // close() returns true when the window accepts being closed, so this checks that the form does
    // not refuse.
    EXPECT_TRUE(qt->Window()->close());
    EXPECT_FALSE(form->Visible());
    EXPECT_EQ(markers("Zavreno"), 0);
    pump();
    EXPECT_EQ(markers("Zavreno"), 1);
    EXPECT_EQ(mainTool->ScriptSender(), nullptr) << "the sender is known only while the script runs";

    // tm_Show and tm_Hide show and hide the form and stay unhandled.
    form->PostMsg(tm_Show, form, nullptr, false);
    pump();
    EXPECT_TRUE(form->Visible());
    // The message is handed to the form directly instead of being posted, so that the handled flag
    // can be seen. The test owns it and frees it through the first pointer, since HandleMessage
    // takes the other by reference and may change it.
    TPluvoMessage *hide = TPluvoMessage::CreateAll(tm_Hide, nullptr, form, nullptr, false);
    TPluvoMessage *m = hide;
    // Starts as true, so the false expected below proves that the handler set it.
    bool handled = true;
    form->HandleMessage(m, handled);
    delete hide;
    EXPECT_FALSE(handled);
    EXPECT_FALSE(form->Visible());
}

TEST_F(ShellToolsTest, DialogResultComesFromTheButtonPressed)
{
    writeProgramFile("po.qex", markerScript("PoDoIt"));
    // One dialog serves all the runs, so each case also shows that the result of the run before it
    // does not stick.
    auto *dialog = keep(new TPluvoDialog);
    EXPECT_EQ(dialog->Result(), 0) << "before the first run";
    EXPECT_EQ(dialog->OKText(), "&OK");
    EXPECT_EQ(dialog->StornoText(), "&Storno");
    dialog->SetAfterDoItScript("po.qex");

    struct Case {
        const char *what;
        std::function<int(TPLUVOForm &)> answer;
        int result;
    };
    // The answers return 0 in all four cases. The result comes from what was done to the form: a
    // click, closing the window, or a modal result set outright. Closing the window counts as
    // Storno.
    const Case cases[] = {
        {"OK clicked", [](TPLUVOForm &f) { return buttonOf(f, "b_OK")->click(), 0; }, mrOk},
        {"Storno clicked", [](TPLUVOForm &f) { return buttonOf(f, "b_Storno")->click(), 0; }, mrCancel},
        {"window closed", [](TPLUVOForm &f) { return dynamic_cast<TQtForm &>(f).Window()->close(), 0; },
         mrCancel},
        {"modal result set", [](TPLUVOForm &f) { return f.SetModalResult(7), 0; }, 7},
    };
    int runs = 0;
    for (const Case &c : cases) {
        bool shownWhenAnswered = false;
        // The callback runs inside DoIt, so visibility is recorded here. By the time DoIt returns
        // the dialog is hidden again.
        answerWith([&](TPLUVOForm &f) {
            shownWhenAnswered = dynamic_cast<TQtForm &>(f).Window()->isVisible();
            return c.answer(f);
        });
        dialog->DoIt();
        EXPECT_TRUE(shownWhenAnswered) << c.what;
        EXPECT_EQ(dialog->Result(), c.result) << c.what;
        EXPECT_EQ(markers("PoDoIt"), ++runs) << c.what << ": the after-run script runs before DoIt returns";
        EXPECT_FALSE(dialog->Visible());
    }

    // DontShowForm answers 1 without showing and still runs the script.
    bool asked = false;
    // The answer 2 is there to be ignored: if the form were shown after all, both asked and the
    // result would give it away.
    answerWith([&](TPLUVOForm &) { return asked = true, 2; });
    dialog->SetDontShowForm(true);
    dialog->DoIt();
    EXPECT_FALSE(asked);
    EXPECT_EQ(dialog->Result(), 1);
    EXPECT_EQ(markers("PoDoIt"), ++runs);

    // Offscreen, nobody to answer: the form is not shown and 1 answers.
    TPLUVOForm::SetModalAnswerer(nullptr);
    // Showing is allowed again, so the 1 expected now comes from having nobody to answer and not
    // from DontShowForm.
    dialog->SetDontShowForm(false);
    dialog->DoIt();
    EXPECT_EQ(dialog->Result(), 1);
}

TEST_F(ShellToolsTest, DialogButtonsCaptionsAndPanel)
{
    auto *dialog = keep(new TPluvoDialog);
    dialog->SetPropertyStringByName("OKText", "&Uložit");
    dialog->SetPropertyStringByName("StornoText", "&Zpět");
    EXPECT_EQ(DialogFormOf(dialog)->OKButton()->text(), "&Uložit");
    EXPECT_EQ(dialog->GetPropertyStringByName("StornoText"), "&Zpět");
    QWidget *panel = DialogFormOf(dialog)->ButtonPanel();
    dialog->SetHideStandardButtons(true);
    // isHidden() is used because the dialog itself is not shown. isVisible() would be false in
    // both states and prove nothing.
    EXPECT_TRUE(panel->isHidden());
    dialog->SetHideStandardButtons(false);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_FALSE(DialogFormOf(dialog)->IsPossibleToClose());

    // The status script is posted, not run at once.
    writeProgramFile("stav.qex", markerScript("Stav"));
    dialog->SetStatusScript("stav.qex");
    dialog->SendStatus();
    EXPECT_EQ(markers("Stav"), 0);
    pump();
    EXPECT_EQ(markers("Stav"), 1);
}

TEST_F(ShellToolsTest, ConfirmationOffersThreeButtons)
{
    // An empty button name stands for closing the window, which must answer like Storno. The
    // numbers do not follow the order on screen: Ano is 1, Ne is 3 and Storno is 2.
    struct Case {
        const char *button;
        int result;
        bool confirmed;
    };
    const Case cases[] = {{"b_OK", 1, true}, {"b_No", 3, false}, {"b_Storno", 2, false}, {"", 2, false}};
    for (const Case &c : cases) {
        QString text, caption;
        QStringList buttons;
        // Kept in a variable because it is installed twice, once for each function under test. It
        // fills the locals above by reference, so they must outlive both calls.
        auto answer = [&](TPLUVOForm &f) {
            auto &qt = dynamic_cast<TQtForm &>(f);
            caption = qt.Caption();
            text = qt.Window()->findChild<QLabel *>("l_Message")->text();
            // The buttons are read from the layout in sequence, which gives their order on screen
            // whatever order they were created in. Items that are not push buttons, such as
            // spacers, are skipped.
            QLayout *row = qt.Window()->findChild<QWidget *>("p_Buttons")->layout();
            for (int i = 0; i < row->count(); ++i)
                if (auto *b = qobject_cast<QPushButton *>(row->itemAt(i)->widget()))
                    buttons << b->objectName() + "=" + b->text();
            if (*c.button)
                buttonOf(f, c.button)->click();
            else
                qt.Window()->close();
            return 0;
        };
        answerWith(answer);
        EXPECT_EQ(AskConfirmationCaption("Mazání", "Smazat porost?"), c.result) << c.button;
        EXPECT_EQ(caption, "Mazání");
        EXPECT_EQ(text, "Smazat porost?");
        EXPECT_EQ(buttons, QStringList({"b_OK=&Ano", "b_No=&Ne", "b_Storno=&Storno"})) << "in this order";
        // Cleared so that the caption checked after the second question cannot be left over from
        // the first, and so that the button list does not grow.
        caption.clear();
        buttons.clear();
        answerWith(answer);
        // The short form reduces three answers to yes or no: Ne, Storno and closing the window all
        // give false.
        EXPECT_EQ(AskConfirmation("Opravdu?"), c.confirmed) << c.button;
        EXPECT_EQ(caption, "?");
    }
}

// A form tool that lists the files dropped on it.
class TDropForm : public TFormTool {
public:
    // Records the drop instead of passing it on to the base class. A missing message is noted as
    // "?" to tell it apart from the empty name that ends a list.
    void on_tm_DropFile(TPluvoTextMessage *message) override { dropped << (message ? message->Text() : "?"); }
    QStringList dropped;
};

TEST_F(ShellToolsTest, FilesDroppedOnAFormArriveOneByOneAndThenAnEmptyName)
{
    auto *form = keep(new TDropForm);
    QWidget *window = dynamic_cast<TQtForm *>(form->GetForm())->Window();
    QDir dir(programFolder());
    QList<QUrl> urls;
    // The files need not exist, since only their paths travel with the drop.
    for (const char *name : {"a.qex", "b.txt", "c.zuk"})
        urls << QUrl::fromLocalFile(dir.absoluteFilePath(name));
    // Plays a drop in the order Qt does: the enter event first, and the drop only if the window
    // accepted it. sendEvent returns after delivery, so the mime data may live on the stack.
    auto drop = [&] {
        QMimeData mime;
        mime.setUrls(urls);
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        if (!enter.isAccepted())
            return;
        QDropEvent dropped(QPointF(1, 1), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
    };
    drop();
    pump();
    EXPECT_TRUE(form->dropped.isEmpty()) << "refused until AcceptDropFiles";
    form->SetPropertyStringByName("AcceptDropFiles", "True");
    drop();
    pump();
    // The empty last entry marks the end of one drop, so a receiver can tell when it has the whole
    // list.
    EXPECT_EQ(form->dropped, QStringList({dir.absoluteFilePath("a.qex"), dir.absoluteFilePath("b.txt"),
                                          dir.absoluteFilePath("c.zuk"), ""}));
}

// A form tool whose show handler frees it, as a show script may.
class TSelfFreeingForm : public TFormTool {
public:
    // After this returns the tool no longer exists, so the code that called it must not touch its
    // members.
    void OnFormShow() override { delete this; }
};

TEST_F(ShellToolsTest, AToolFreedInsideItsWindowsEventOrModalRunLeavesNothingBehind)
{
    // Freed from inside the window's own show event.
    auto *form = new TSelfFreeingForm;
    form->SetCaption("Jednou");
    // Taken before showing, since the form can no longer be asked for its window afterwards.
    QPointer<QWidget> window = dynamic_cast<TQtForm *>(form->Form())->Window();
    form->SetVisible(true);
    ASSERT_FALSE(window.isNull()) << "the window goes once its event is over";
    EXPECT_FALSE(window->isVisible());
    // A widget cannot be destroyed inside its own event, so its deletion is left to a deferred
    // event. No event loop is running here to deliver it, so it is sent by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    // Freed by a message delivered during its modal run.
    auto *dialog = keep(new TPluvoDialog);
    writeProgramFile("po.qex", markerScript("PoDoIt"));
    dialog->SetAfterDoItScript("po.qex");
    // Watches the dialog from outside: the raw pointer dangles after the run, and only the weak
    // reference may be asked whether the tool is gone.
    WeakRef<TPluvoDialog> ref(dialog);
    answerWith([&](TPLUVOForm &) {
        mainTool->PostMsg(tm_Done, mainTool, nullptr, false);
        // Frees the dialog while its own DoIt is still running. DoIt then has to notice this and
        // return without storing a result or starting the script.
        mainTool->FreeTool(dialog);
        return 0;
    });
    dialog->DoIt();
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_EQ(markers("PoDoIt"), 0) << "a freed dialog runs no after-run script";
    // Lets a window left for deferred deletion go now and not after the test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace
} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    // LeakSanitizer looks this function up by its exact C name, which is why it is extern "C" and
    // stands outside the namespaces. The text is a suppression rule: leaks whose call stack passes
    // through a module matching the name are not reported.
    return "leak:libfontconfig.so";
}
