// The desktop's windows on the offscreen platform: the main window's menus,
// status bar and remembered position, closing through the main tool, the
// protocol window fed from a worker thread, and the progress window.

#include "app/shell/Desktop.h"
#include "app/shell/MainWindow.h"
#include "app/shell/MenuBar.h"
#include "app/shell/ProtocolWindow.h"
#include "app/shell/ProgressWindow.h"
#include "app/shell/QtHost.h"
#include "app/shell/core/t_ProgressMonitor.h"
#include "app/shell/core/tests/ShellTestSupport.h"
#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/world/e_World.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/ui/ScriptEditor.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QAbstractButton>
#include <QTimer>
#include <QToolButton>
#include <QScreen>
#include <QStatusBar>

#include <algorithm>
#include <functional>
#include <thread>

namespace pluvo::test {
namespace {

class ShellWindowsTest : public ShellTest {
protected:
    static void SetUpTestSuite()
    {
        static int argc = 1;
        static char name[] = "test_shell";
        static char *argv[] = {name, nullptr};
        // Made once and kept to the end of the process: Qt's own objects
        // must not outlive it at exit.
        if (!QApplication::instance())
            new QApplication(argc, argv);
    }
    void SetUp() override
    {
        ShellTest::SetUp();
        writeProgramFile("SysReg.Qex", "");
        writeProgramFile("Model.Qex", "");
        desktop = std::make_unique<vorem::shell::Desktop>(false);
        DeliverMessagesFromEventLoop(*World());
    }
    void TearDown() override
    {
        desktop.reset();
        ShellTest::TearDown();
    }
    // Lets the event loop run until the condition holds (at most 10 s).
    template <typename Condition> bool waitFor(Condition condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    vorem::shell::MainWindow *window() const { return desktop->Window(); }

    std::unique_ptr<vorem::shell::Desktop> desktop;
};

TEST_F(ShellWindowsTest, MainWindowMenusAndStatusBar)
{
    mainTool->DoIt();
    ASSERT_NE(window(), nullptr);
    EXPECT_TRUE(window()->isVisible());
    // The title ends with the version, no blank after it; a project's name
    // follows " - ".
    EXPECT_TRUE(window()->windowTitle().startsWith("VOREM verze "));
    EXPECT_EQ(window()->windowTitle(), window()->windowTitle().trimmed());
    EXPECT_EQ(window()->StatusText(), "Inicializace O.K.");
    EXPECT_EQ(mainTool->CaptionString(), window()->windowTitle() + " - ");

    struct Expected {
        const char *name;
        const char *caption;
        const char *shortcut;
    };
    const Expected actions[] = {
        {"a_OpenProject", "&Otevřít Projekt KYRu", ""}, {"a_SaveProject", "&Uložit", "Ctrl+S"},
        {"a_Exit", "&Konec aplikace", ""},
        {"a_QEX", "Editor jazyka QEX", "Ctrl+E"},      {"a_WorldModel", "Struktura světa", "Ctrl+W"},
        {"a_ToolModel", "Struktura nástrojů", "Ctrl+T"}, {"a_ObjectModel", "Struktura objektového modelu", "Ctrl+O"},
        {"a_SilentQex", "QEX v tichém módu", "Ctrl+X"}, {"a_StatusBar", "&Stavový řádek", ""},
        {"a_Options", "Vlastnosti aplikace", ""},
    };
    for (const Expected &e : actions) {
        QAction *action = window()->Action(e.name);
        ASSERT_NE(action, nullptr) << e.name;
        EXPECT_EQ(action->text(), e.caption);
        EXPECT_EQ(action->shortcut().toString(), e.shortcut) << e.name;
    }

    QAction *status = window()->Action("a_StatusBar");
    status->trigger();
    EXPECT_FALSE(window()->statusBar()->isVisible());
    EXPECT_FALSE(status->isChecked());
    status->trigger();
    EXPECT_TRUE(window()->statusBar()->isVisible());
    EXPECT_TRUE(status->isChecked());

    // A tm_ShowText from anywhere lands in the status bar.
    mainTool->PostTextMsg(tm_ShowText, "Načteno", mainTool);
    EXPECT_TRUE(waitFor([&] { return window()->StatusText() == "Načteno"; }));
}

// The start script's list "NABIDKA" fills the menu "LHP": a caption
// "Podnabídka\Položka" goes into that submenu, made where its first item
// stands; "Podnabídka\-" separates inside it; items without a script and
// empty submenu names are left out or kept at the top.
TEST_F(ShellWindowsTest, ScriptMenuPutsBackslashCaptionsIntoSubmenus)
{
    writeProgramFile("SysReg.Qex", QStringLiteral(
        "n:TStringListElement = CREATE(TStringListElement, NABIDKA)\n"
        "WORLD.SystemRegister.NextElement = n\n"
        "n.Simple = 'TRUE'\n"
        "n.NextName = 'První|a.qex'\n"
        "n.NextName = 'Mapa\\Tisk|tisk.qex|Ctrl+Shift+T'\n"
        "n.NextName = '-'\n"
        "n.NextName = 'Katastr\\Import VFK|k.qex'\n"
        "n.NextName = 'Mapa\\-'\n"
        "n.NextName = 'Mapa\\Listy|l.qex'\n"
        "n.NextName = 'Mapa\\Bez skriptu|'\n"
        "n.NextName = '\\Bez nabídky|b.qex'\n"));
    mainTool->DoIt();
    ASSERT_NE(window(), nullptr);
    QMenu *menu = window()->ScriptMenu();
    const auto shape = [](QMenu *m) {
        QStringList out;
        for (QAction *a : m->actions())
            out << (a->isSeparator() ? QStringLiteral("-") : a->menu() ? a->text() + QStringLiteral(">") : a->text());
        return out;
    };
    // Twice: a refresh (each time the menu opens) makes the same menu, no
    // submenu left twice.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        window()->RefreshScriptMenu();
        EXPECT_EQ(shape(menu), (QStringList{"První", "Mapa>", "-", "Katastr>", "\\Bez nabídky"}));
        ASSERT_EQ(menu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly).size(), 2);
        QMenu *map = menu->actions().at(1)->menu();
        ASSERT_TRUE(map);
        EXPECT_EQ(shape(map), (QStringList{"Tisk", "-", "Listy"}));
        EXPECT_EQ(map->actions().at(0)->shortcut().toString(), QStringLiteral("Ctrl+Shift+T"));
        EXPECT_EQ(shape(menu->actions().at(3)->menu()), QStringList{"Import VFK"});
    }
    // An item of a submenu runs its script like one at the top: this one
    // adds an item to the list.
    writeProgramFile("tisk.qex", QStringLiteral("WORLD.SystemRegister.NABIDKA.NextName = 'Spuštěno|s.qex'\n"));
    QMenu *map = menu->actions().at(1)->menu();
    map->actions().at(0)->trigger();
    ASSERT_TRUE(waitFor([&] {
        window()->RefreshScriptMenu();
        return menu->actions().size() == 6;
    })) << host.messages().join('\n').toStdString();
    EXPECT_EQ(menu->actions().last()->text(), QStringLiteral("Spuštěno"));
}

TEST_F(ShellWindowsTest, QexRequestOpensAScriptEditorOnItsElement)
{
    mainTool->DoIt();
    // The menu's request has no element: the editor works on the world.
    window()->Action("a_QEX")->trigger();
    ASSERT_TRUE(waitFor([&] { return desktop->ScriptEditors().size() == 1; }));
    auto *first = dynamic_cast<TCommandLineDlg *>(desktop->ScriptEditors().first());
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->E(), World());
    EXPECT_EQ(first->C()->ActiveElement(), World());
    EXPECT_EQ(TCommandLineDlg::SettingsFile(), mainTool->IniFileName());

    // A request for an element opens a further editor on it.
    TElement *model = World()->ObjectModel();
    mainTool->PostMsg(tm_QEX, mainTool, model, false);
    ASSERT_TRUE(waitFor([&] { return desktop->ScriptEditors().size() == 2; }));
    auto *second = dynamic_cast<TCommandLineDlg *>(desktop->ScriptEditors().last());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->E(), model);
}

TEST_F(ShellWindowsTest, MenuBarShowsAMainMenuAsButtons)
{
    QMenuBar three, two;
    for (const char *caption : {"&Soubor", "&Zobrazení", "&Nastavení"})
        three.addMenu(caption)->addAction("x");
    for (const char *caption : {"&A", "&B"})
        two.addMenu(caption);
    vorem::shell::MenuBar bar;
    bar.SetMenu(&three);
    EXPECT_EQ(bar.ButtonCount(), 3);
    const QList<QToolButton *> first = bar.findChildren<QToolButton *>("MenuButton");
    bar.SetMenu(&three);
    EXPECT_EQ(bar.findChildren<QToolButton *>("MenuButton"), first) << "the same menu keeps its buttons";
    bar.SetMenu(&two);
    ASSERT_EQ(bar.ButtonCount(), 2) << "no button of the old menu is left";
    QStringList captions;
    for (QToolButton *button : bar.findChildren<QToolButton *>("MenuButton"))
        captions << button->text();
    EXPECT_EQ(captions, QStringList({"&A", "&B"}));
    bar.SetMenu(nullptr);
    EXPECT_EQ(bar.ButtonCount(), 0);
}

TEST_F(ShellWindowsTest, ClosingAsksTheMainToolWhichWritesTheOptions)
{
    mainTool->DoIt();
    host.answers = {port::MsgButton::No};
    window()->close();
    EXPECT_TRUE(waitFor([&] { return QFile::exists(iniPath()); })) << "the quit request wrote the options";
    EXPECT_TRUE(window()->isVisible()) << "No keeps the application running";
    ASSERT_EQ(host.calls.size(), 1u);
    EXPECT_EQ(host.calls[0].text, "Opravdu ukončit aplikaci?");

    host.answers = {port::MsgButton::Yes};
    window()->Action("a_Exit")->trigger();
    EXPECT_TRUE(waitFor([&] { return host.calls.size() == 2; }));
}

// Answering "Ano" ends the application: its event loop returns and the
// question was asked once, from the close button and from the menu alike.
TEST_F(ShellWindowsTest, AnsweringYesToTheQuitQuestionEndsTheApplication)
{
    mainTool->DoIt();
    struct Case {
        const char *name;
        std::function<void()> ask;
    };
    const Case cases[] = {
        {"close button", [&] { window()->close(); }},
        {"Soubor, Konec aplikace", [&] { window()->Action("a_Exit")->trigger(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        host.clear();
        host.answers = {port::MsgButton::Yes, port::MsgButton::Yes, port::MsgButton::Yes};
        QTimer::singleShot(0, c.ask);
        // A loop that keeps asking is ended from outside, with another code.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        guard.start(5000);
        EXPECT_EQ(QApplication::exec(), 0);
        const auto asked = std::count_if(host.calls.begin(), host.calls.end(),
                                         [](const auto &call) { return call.text == "Opravdu ukončit aplikaci?"; });
        EXPECT_EQ(asked, 1);
    }
}

// Hands the message box to `answer` once it shows (polled every 10 ms).
void onMessageBox(QTimer &poll, const std::function<void(QMessageBox &)> &answer)
{
    QObject::connect(&poll, &QTimer::timeout, [&poll, answer] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *box = qobject_cast<QMessageBox *>(w);
            if (!box || !box->isVisible())
                continue;
            poll.stop();
            answer(*box);
            return;
        }
    });
    poll.start(10);
}

// The desktop's message boxes show our own Czech captions on their buttons
// and answer the button clicked.
TEST_F(ShellWindowsTest, MessageBoxButtonsAreCzech)
{
    vorem::shell::QtHost qtHost;
    struct Case {
        int buttons; // 0: a message with its one button
        QStringList captions;
        const char *click;
        port::MsgButton answer;
    };
    using B = port::MsgButton;
    const Case cases[] = {
        {int(B::Yes) | int(B::No) | int(B::Cancel), {"Ano", "Ne", "Storno"}, "Ne", B::No},
        {int(B::Yes) | int(B::No), {"Ano", "Ne"}, "Ano", B::Yes},
        {int(B::Ok) | int(B::Cancel), {"OK", "Storno"}, "Storno", B::Cancel},
        {int(B::Yes) | int(B::YesToAll) | int(B::No) | int(B::NoToAll), {"Ano", "Ano všem", "Ne", "Ne všem"},
         "Ne všem", B::NoToAll},
        {0, {"OK"}, "OK", B::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.captions.join(',').toStdString());
        QStringList shown;
        QTimer poll;
        onMessageBox(poll, [&](QMessageBox &box) {
            QAbstractButton *chosen = nullptr;
            for (QAbstractButton *b : box.buttons()) {
                shown << b->text();
                if (b->text() == QString::fromUtf8(c.click))
                    chosen = b;
            }
            if (chosen)
                chosen->click();
            else
                box.reject();
        });
        if (c.buttons == 0) {
            qtHost.showMessage(QStringLiteral("Hotovo"), QString(), port::MsgIcon::Information);
        } else {
            EXPECT_EQ(qtHost.ask(QStringLiteral("Uložit změny ?"), QString(), c.buttons, port::MsgIcon::Question), c.answer);
        }
        shown.sort();
        QStringList expected = c.captions;
        expected.sort();
        EXPECT_EQ(shown, expected);
    }
}

// Enter answers a question's default button: the first one offered, but
// for a question that overwrites someone else's data (another planner's
// map in the central database) the one that keeps it.
TEST_F(ShellWindowsTest, EnterKeepsDataOnlyAnOverwriteQuestionProtects)
{
    vorem::shell::QtHost qtHost;
    using B = port::MsgButton;
    struct Case {
        bool overwrite;
        int buttons;
        const char *byDefault;
        B answer;
    };
    const Case cases[] = {
        {false, int(B::Yes) | int(B::No), "Ano", B::Yes},
        {true, int(B::Yes) | int(B::No), "Ne", B::No},
        {true, int(B::Yes) | int(B::No) | int(B::Cancel), "Ne", B::No},
        {true, int(B::Ok) | int(B::Cancel), "Storno", B::Cancel},
        {true, int(B::Ok), "OK", B::Ok},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.overwrite ? "overwrite " : "") + c.byDefault);
        QString shownDefault;
        QTimer poll;
        onMessageBox(poll, [&](QMessageBox &box) {
            shownDefault = box.defaultButton() ? box.defaultButton()->text() : QString();
            QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
            QApplication::sendEvent(&box, &enter);
        });
        const QString text = QStringLiteral("V centrální databázi je jiná mapa LHC, než jaká byla načtena. Přepsat ji?");
        const B answer = c.overwrite ? qtHost.askOverwrite(text, QString(), c.buttons, port::MsgIcon::Question)
                                     : qtHost.ask(text, QString(), c.buttons, port::MsgIcon::Question);
        EXPECT_EQ(shownDefault, QString::fromUtf8(c.byDefault));
        EXPECT_EQ(answer, c.answer);
    }
}

// The login form shows the preset alias and user name, never a password,
// masks what is typed, and changes the values only by "OK".
TEST_F(ShellWindowsTest, LoginFormChangesTheValuesOnlyByOk)
{
    vorem::shell::QtHost qtHost;
    struct Case {
        const char *button;
        bool answer;
    };
    const Case cases[] = {{"ButOK", true}, {"ButStorno", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        port::LoginData login{QStringLiteral("O'Neil"), QStringLiteral("staré"), QStringLiteral("LHP")};
        QString presetAlias, presetUser, presetPassword;
        QLineEdit::EchoMode echo = QLineEdit::Normal;
        QString title;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget *form = QApplication::activeModalWidget();
            if (!form || form->objectName() != QLatin1String("TFVybBase"))
                return;
            poll.stop();
            title = form->windowTitle();
            auto *alias = form->findChild<QLineEdit *>("EAlias");
            auto *user = form->findChild<QLineEdit *>("EUserName");
            auto *password = form->findChild<QLineEdit *>("EPassword");
            presetAlias = alias->text();
            presetUser = user->text();
            presetPassword = password->text();
            echo = password->echoMode();
            alias->setText(QStringLiteral("LHP_NOVA"));
            user->setText(QStringLiteral("novák"));
            password->setText(QStringLiteral("tajné"));
            form->findChild<QAbstractButton *>(c.button)->click();
        });
        poll.start(10);
        EXPECT_EQ(qtHost.askLogin(QStringLiteral("Vyběr database LHP :"), login), c.answer);
        EXPECT_EQ(title, "Vyběr database LHP :");
        EXPECT_EQ(presetAlias, "LHP");
        EXPECT_EQ(presetUser, "O'Neil");
        EXPECT_EQ(presetPassword, "") << "a password is never preset";
        EXPECT_EQ(echo, QLineEdit::Password);
        if (c.answer) {
            EXPECT_EQ(login.alias, "LHP_NOVA");
            EXPECT_EQ(login.userName, "novák");
            EXPECT_EQ(login.password, "tajné");
        } else {
            EXPECT_EQ(login.alias, "LHP");
            EXPECT_EQ(login.userName, "O'Neil");
            EXPECT_EQ(login.password, "staré");
        }
    }
}

TEST_F(ShellWindowsTest, WindowReopensWhereItWas)
{
    QFile ini(iniPath());
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write("[MainForm]\nLeft=40\nTop=30\nWidth=700\nHeight=400\n");
    ini.close();
    mainTool->DoIt();
    EXPECT_EQ(window()->size(), QSize(700, 400));
    window()->resize(650, 350);
    window()->move(20, 10);
    desktop->CloseMainWindow();
    IniFile written(iniPath());
    EXPECT_EQ(written.ReadInteger("MainForm", "Width", 0), 650);
    EXPECT_EQ(written.ReadInteger("MainForm", "Height", 0), 350);
    EXPECT_EQ(written.ReadInteger("MainForm", "Left", 0), 20);

    // Without a settings file the window takes its default size, as far as
    // the screen holds it (the test's screen is smaller than a desktop's).
    QFile::remove(iniPath());
    mainTool->DoIt();
    const QRect free = window()->screen()->availableGeometry();
    const QSize frame = window()->frameGeometry().size() - window()->size();
    EXPECT_EQ(window()->size(), QSize(vorem::shell::MainWindow::kClientWidth, vorem::shell::MainWindow::kClientHeight)
                                    .boundedTo(free.size() - frame));
    EXPECT_TRUE(free.contains(window()->frameGeometry()));
}

TEST_F(ShellWindowsTest, WorkerProtocolLinesAppearInOrder)
{
    constexpr int kLines = 5000;
    const qint32 mainRef = ElementHandles::refOf(mainTool);
    std::thread worker([mainRef] {
        for (int i = 0; i < kLines; ++i)
            PostTextMessageByRefs(tm_AddToProtocol, 0, mainRef, QStringLiteral("řádek %1").arg(i));
    });
    worker.join();
    ASSERT_TRUE(waitFor([&] { return desktop->Protocol() && desktop->Protocol()->LineCount() == kLines; }));
    desktop->Protocol()->Flush();
    EXPECT_TRUE(waitFor([&] {
        return desktop->Protocol()->document()->blockCount() == kLines;
    }));
    const QStringList lines = desktop->Protocol()->toPlainText().split('\n');
    ASSERT_EQ(lines.size(), kLines);
    for (int i = 0; i < kLines; ++i)
        ASSERT_EQ(lines[i], QStringLiteral("řádek %1").arg(i));

    // A closed protocol window is forgotten; the next line opens a new one.
    desktop->Protocol()->close();
    EXPECT_TRUE(waitFor([&] { return desktop->Protocol() == nullptr; }));
    mainTool->PostTextMsg(tm_AddToProtocol, "znovu");
    EXPECT_TRUE(waitFor([&] { return desktop->Protocol() && desktop->Protocol()->LineCount() == 1; }));
}

TEST_F(ShellWindowsTest, ProgressWindowHasOnePanelPerProcess)
{
    auto *first = new TTool;
    auto *second = new TTool;
    mainTool->AddTool(first);
    mainTool->AddTool(second);
    first->StartProgress("První", 0, 100);
    second->StartProgress("Druhý", 0, 0);
    QApplication::processEvents();
    TProgressMonitor *monitor = mainTool->ProgressMonitor();
    ASSERT_NE(monitor, nullptr);
    auto *view = dynamic_cast<vorem::shell::ProgressWindow *>(monitor->View());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->PanelCount(), 2);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->height(), 210);
    const QList<QWidget *> gauges = view->findChildren<QWidget *>("Gauge");
    ASSERT_EQ(gauges.size(), 2);
    EXPECT_TRUE(gauges[0]->isVisibleTo(view));
    EXPECT_FALSE(gauges[1]->isVisibleTo(view)) << "no range, no bar";
    first->EndProgress();
    QApplication::processEvents();
    EXPECT_EQ(view->PanelCount(), 1);
    EXPECT_EQ(view->height(), 105);
    second->EndProgress();
    EXPECT_TRUE(waitFor([&] { return mainTool->ProgressMonitor() == nullptr; }));
}

} // namespace
} // namespace pluvo::test

// fontconfig keeps a few bytes of its configuration that no call of its API
// frees; the windows' texts load it.
extern "C" const char *__lsan_default_suppressions()
{
    return "leak:libfontconfig.so";
}
