/*
 * Builds the program's main window and turns its menu commands into messages for the main tool,
 * which does the actual work. Fixed commands go through addAction and mostly through post, while
 * the GeoPackage commands make their tool by class name. The "LHP" menu is rebuilt from the list
 * "NABIDKA" in the system register, and its items send the main tool a script to run. The window's
 * place is read from the ini file at the end of construction and written back in the destructor.
 * Hooks added beforehand run on the finished window.
 */
#include "app/shell/MainWindow.h"

#include "app/shell/core/t_MainTool.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_ListElements.h"
#include "platform/core/world/RunScope.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/ui/FormEvents.h"
#include "platform/forms/ui/StatusTexts.h"
#include "platform/port/ui/Host.h"

#include <QAction>
#include <QHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QStatusBar>
#include <QToolTip>
#include <QVBoxLayout>

#include <memory>
#include <vector>

#ifndef VOREM_VERSION
// Any other definition must also be a quoted literal, since InitialCaption passes it to
// QStringLiteral.
#define VOREM_VERSION "0"
#endif

namespace vorem::shell {

namespace {

const QString kSection = QStringLiteral("MainForm");

// Makes the tool of the class (registered by a module of the program)
// and runs it; nothing when the class is not registered.
void runToolByClassName(const QString &className)
{
    // The tool lives only for this call: it is freed as soon as DoIt returns, so DoIt must leave
    // nothing behind that still refers to it.
    std::unique_ptr<pluvo::TTool> tool(dynamic_cast<pluvo::TTool *>(pluvo::CreateElementByClassName(className)));
    if (tool)
        tool->DoIt();
}

std::vector<std::function<void(MainWindow &)>> &creationHooks()
{
    // A local static is made on first use, so hooks can be added even while other static objects
    // are still being set up.
    static std::vector<std::function<void(MainWindow &)>> hooks;
    return hooks;
}

} // namespace

QString MainWindow::InitialCaption()
{
    return QStringLiteral("VOREM verze ") + QStringLiteral(VOREM_VERSION);
}

// Sets up the form object, then the controls, the menus and the saved position, and runs the
// creation hooks last. The object names given on the way are what Action and other lookups by name
// rely on, so they must stay stable.
MainWindow::MainWindow(pluvo::TMainTool *tool, const QString &iniFile)
    : m_tool(tool), m_iniFile(iniFile), m_form(std::make_unique<pluvo::TPLUVOForm>())
{
    m_form->SetName(QStringLiteral("MainForm"));
    m_form->SetTool(tool);
    new FormEvents(this, m_form.get());
    setWindowTitle(InitialCaption());
    setObjectName(QStringLiteral("MainForm"));

    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    m_memo = new QPlainTextEdit(central);
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    m_edit = new QLineEdit(central);
    m_edit->setObjectName(QStringLiteral("Edit1"));
    m_gauge = new QProgressBar(central);
    m_gauge->setObjectName(QStringLiteral("Gauge1"));
    m_gauge->setMinimum(0);
    layout->addWidget(m_memo);
    layout->addWidget(m_edit);
    layout->addWidget(m_gauge);
    m_buttonRow = new QWidget(central);
    m_buttonRow->setObjectName(QStringLiteral("ButtonRow"));
    layout->addWidget(m_buttonRow);
    setCentralWidget(central);
    // Hints and the main tool's texts shortened to the bar with "…", the
    // whole text in the tool tip. The main tool's text is the bar's own
    // field: a hint under the pointer shows in its place, and the text is
    // back once the pointer leaves.
    m_status = new ElidingStatusBar(this);
    m_status->setObjectName(QStringLiteral("StatusBar"));
    setStatusBar(m_status);

    pluvo::TWorld *world = pluvo::World();
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Soubor"));
    // A null QChar means no shortcut, and an empty hint leaves the tool tip and status tip unset.
    addAction(file, "a_OpenProject", QStringLiteral("&Otevřít Projekt KYRu"), QString(), QChar(),
              [this] { post(pluvo::tm_OpenProject); });
    addAction(file, "a_SaveProject", QStringLiteral("&Uložit"),
              QStringLiteral("Uložení změněných dat projektu (Ctrl+S)"), QLatin1Char('S'),
              [this] { post(pluvo::tm_SaveProject); });
    addAction(file, "a_ImportBlk", QStringLiteral("&Import vrstev…"),
              QStringLiteral("Import vrstev (bloky TopoL, shapefily, DGN, DXF) do dat projektu"), QLatin1Char('I'),
              [this] { post(pluvo::tm_ImportBlk); });
    // The GeoPackage tools are made by class name: their library links GDAL.
    addAction(file, "a_ExportGPKG", QStringLiteral("Export vrstev do &GeoPackage…"),
              QStringLiteral("Zápis vybraných vrstev projektu do souboru GeoPackage"), QChar(),
              [] { runToolByClassName(QStringLiteral("TExportVrstevGPKG")); });
    addAction(file, "a_ImportGPKG", QStringLiteral("Import z Geo&Package…"),
              QStringLiteral("Načtení vybraných vrstev souboru GeoPackage do dat projektu"), QChar(),
              [] { runToolByClassName(QStringLiteral("TImportVrstevGPKG")); });
    file->addSeparator();
    addAction(file, "a_Exit", QStringLiteral("&Konec aplikace"), QString(), QChar(),
              [this] { post(pluvo::tm_QuitTask); });

    QMenu *view = menuBar()->addMenu(QStringLiteral("&Zobrazení"));
    addAction(view, "a_QEX", QStringLiteral("Editor jazyka QEX"), QStringLiteral("Zobrazení okna editoru jazyka QEX"),
              QLatin1Char('E'), [this] { post(pluvo::tm_QEX); });
    addAction(view, "a_WorldModel", QStringLiteral("Struktura světa"), QStringLiteral("Zobrazení struktury světa PLUVOu"),
              QLatin1Char('W'), [this] { post(pluvo::tm_Explore, pluvo::World()); });
    addAction(view, "a_ToolModel", QStringLiteral("Struktura nástrojů"),
              QStringLiteral("Zobrazení struktury nástrojového modelu"), QLatin1Char('T'),
              [this] { post(pluvo::tm_Explore, m_tool.get()); });
    addAction(view, "a_ObjectModel", QStringLiteral("Struktura objektového modelu"),
              QStringLiteral("Zobrazení struktury objektového modelu"), QLatin1Char('O'), [this] {
                  // The object model is fetched when the command runs, not when the menu is built,
                  // so it is the one current at that moment.
                  pluvo::TWorld *w = pluvo::World();
                  post(pluvo::tm_Explore, w ? w->ObjectModel() : nullptr);
              });
    addAction(view, "a_ProjectMap", QStringLiteral("&Mapa projektu"),
              QStringLiteral("Okno mapy otevřeného projektu"), QChar(), [] {
                  if (pluvo::MainToolDesktop *desktop = pluvo::TMainTool::Desktop())
                      desktop->ShowProjectMap();
              });
    view->addSeparator();
    addAction(view, "a_SilentQex", QStringLiteral("QEX v tichém módu"),
              QStringLiteral("Umožní vybrat skript a pustí jej bez okna editoru"), QLatin1Char('X'),
              [this] { silentQex(); });
    view->addSeparator();
    // Made with an empty effect, so addAction connects nothing and the handler below is the only
    // one.
    QAction *statusAction = addAction(view, "a_StatusBar", QStringLiteral("&Stavový řádek"),
                                      QStringLiteral("Zobrazení stavového řádku"), QChar(), {});
    statusAction->setCheckable(true);
    statusAction->setChecked(true);
    connect(statusAction, &QAction::triggered, this, [this, statusAction] {
        statusBar()->setVisible(!statusBar()->isVisible());
        // Qt flips the tick by itself before the handler runs; setting it from the bar's real
        // state keeps the two from drifting apart.
        statusAction->setChecked(statusBar()->isVisible());
    });

    // Filled from the system register when start-up ends and each time it
    // opens, so that a script that changed the list is followed.
    m_scriptMenu = menuBar()->addMenu(QStringLiteral("&LHP"));
    m_scriptMenu->setObjectName(QStringLiteral("m_LHP"));
    connect(m_scriptMenu, &QMenu::aboutToShow, this, [this] { RefreshScriptMenu(); });

    QMenu *settings = menuBar()->addMenu(QStringLiteral("&Nastavení"));
    addAction(settings, "a_Options", QStringLiteral("Vlastnosti aplikace"), QString(), QChar(),
              [this] { post(pluvo::tm_SetOptions); });
    (void)world;

    // Hints show as the status-bar text (QAction status tips do that) and,
    // as tool tips, on green.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, QColor(0, 255, 0));
    QToolTip::setPalette(tips);
    // The default place must be set before readPosition, which uses the current place and size for
    // values absent from the ini file.
    move(kLeft, kTop);
    resize(kClientWidth, kClientHeight);
    readPosition();
    // Every close request goes to the main tool.
    m_form->SetIsPossibleToClose(false);
    m_form->SetAcceptDropFiles(true);
    // Hooks find the menus, actions and controls complete. They run over the shared list itself,
    // so a hook must not add another hook.
    for (const auto &hook : creationHooks())
        hook(*this);
}

// Affects windows made later; a window that already exists does not get the hook.
void MainWindow::AddCreationHook(std::function<void(MainWindow &)> hook)
{
    creationHooks().push_back(std::move(hook));
}

// Saving here covers every way the window can end, while its geometry can still be read.
MainWindow::~MainWindow()
{
    writePosition();
}

// Makes an action owned by the window, findable through Action by its name, and puts it at the end
// of the menu. The shortcut is a single letter combined with Ctrl: 'S' gives "Ctrl+S".
QAction *MainWindow::addAction(QMenu *menu, const char *name, const QString &caption, const QString &hint,
                               QChar shortcut, std::function<void()> effect)
{
    auto *action = new QAction(caption, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!hint.isEmpty()) {
        action->setToolTip(hint);
        action->setStatusTip(hint);
    }
    if (!shortcut.isNull())
        action->setShortcut(QKeySequence(QStringLiteral("Ctrl+") + shortcut));
    if (effect)
        connect(action, &QAction::triggered, this, [effect = std::move(effect)] {
            // Must be a named local, so that the scope lasts until effect returns.
            const pluvo::RunScope command;
            effect();
        });
    menu->addAction(action);
    return action;
}

QAction *MainWindow::Action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Sends the message with the main tool as its target; without a main tool the command does
// nothing. The data may be null, as for the object model command when there is no world.
void MainWindow::post(int code, pluvo::TElement *data)
{
    if (pluvo::TMainTool *tool = m_tool)
        tool->PostMsg(code, tool, data, false);
}

void MainWindow::silentQex()
{
    // The dialog starts in the script folder. The chosen path is sent as it is, unlike the paths
    // of the script menu, which are expanded first.
    QString fileName;
    if (!port::host().chooseFile(QStringLiteral("Vyberte skript pro Spuštění"), m_scriptFolder,
                                 QStringLiteral("Skripty PLUVOu (*.QEX)|*.qex"), false, fileName))
        return;
    if (pluvo::TMainTool *tool = m_tool)
        tool->PostTextMsg(pluvo::tm_Run, fileName, tool);
}

// Filling the menu here makes the shortcuts of its items work before the menu is opened for the
// first time.
void MainWindow::SetScriptFolder(const QString &folder)
{
    m_scriptFolder = folder;
    RefreshScriptMenu();
}

// Empties the menu, then goes through the list once, sorting the entries into the main menu or
// into submenus made on demand. A missing register or list counts as an empty one and leads to the
// placeholder at the end.
void MainWindow::RefreshScriptMenu()
{
    // The items are made again; the menu frees the old ones, the submenus
    // (its children) go here.
    m_scriptMenu->clear();
    // clear() only takes the submenus' entries out of the menu. Left undeleted, the submenus would
    // pile up with each opening, together with the actions they own.
    qDeleteAll(m_scriptMenu->findChildren<QMenu *>(Qt::FindDirectChildrenOnly));
    pluvo::TWorld *world = pluvo::World();
    pluvo::TOwnerEntity *reg = world ? world->SystemRegister() : nullptr;
    auto *list = reg ? dynamic_cast<pluvo::TStringListElement *>(reg->FindElementName(QStringLiteral("NABIDKA")))
                     : nullptr;
    const int count = list ? list->GetCount() : 0;
    // "Podnabídka\Položka" puts the item into the submenu "Podnabídka",
    // made where its first item stands, so that a long list fits the
    // screen; "Podnabídka\-" is a separator inside it.
    QHash<QString, QMenu *> submenus;
    for (int i = 0; i < count; ++i) {
        // An entry has up to three fields: "Tisk\Mapa|KYR\mapa.qex|Ctrl+M" gives the item "Mapa"
        // in the submenu "Tisk", the script "KYR\mapa.qex" and the shortcut Ctrl+M. Fields left
        // out read as empty.
        const QStringList parts = list->GetNameAtIndex(i).split(QLatin1Char('|'));
        QString caption = parts.value(0).trimmed();
        const QString script = parts.value(1).trimmed();
        QMenu *menu = m_scriptMenu;
        // Only the first backslash divides: "A\B\C" puts "B\C" into the submenu "A". A caption
        // that begins with a backslash has no title before it and stays whole in the main menu.
        if (const qsizetype slash = caption.indexOf(QLatin1Char('\\')); slash > 0) {
            const QString title = caption.left(slash).trimmed();
            // An unknown title gets a null entry here, and the reference lets the new submenu be
            // stored in that place, so later entries with the same title find it wherever they
            // stand in the list.
            QMenu *&sub = submenus[title];
            if (!sub) {
                sub = m_scriptMenu->addMenu(title);
                sub->setObjectName(QStringLiteral("m_LHP_%1").arg(i + 1));
            }
            menu = sub;
            caption = caption.mid(slash + 1).trimmed();
        }
        // Tested before the check for a script, because a separator has none and would otherwise
        // be skipped.
        if (caption == QLatin1String("-")) {
            menu->addSeparator();
            continue;
        }
        if (caption.isEmpty() || script.isEmpty())
            continue;
        auto *action = new QAction(caption, menu);
        // The number is the entry's position in the list counted from 1, with separators and
        // skipped entries included: after an item and a separator the next item is "a_LHP_3".
        action->setObjectName(QStringLiteral("a_LHP_%1").arg(i + 1));
        const QString hint = QStringLiteral("Spustí skript ") + script;
        action->setToolTip(hint);
        action->setStatusTip(hint);
        // Here the shortcut is written out in full, such as "Ctrl+Shift+T", and not as a single
        // letter as in addAction.
        if (!parts.value(2).trimmed().isEmpty())
            action->setShortcut(QKeySequence(parts.value(2).trimmed()));
        // The script is captured by value, so the action does not depend on the list, which may
        // change before the item is chosen. The program path is expanded at that moment.
        connect(action, &QAction::triggered, this, [this, script] {
            if (pluvo::TMainTool *tool = m_tool)
                tool->PostTextMsg(pluvo::tm_Run, pluvo::ExpandProgramPath(script), tool);
        });
        menu->addAction(action);
    }
    // The disabled line shows why there is nothing to choose; the next refresh clears it like any
    // other item.
    if (m_scriptMenu->isEmpty()) {
        QAction *none = m_scriptMenu->addAction(QStringLiteral("(start skripty nedaly žádné položky)"));
        none->setEnabled(false);
    }
}

// Hands the script straight to the main tool instead of posting tm_Run as the menus do. Without a
// main tool nothing is run, and the caller is not told.
void MainWindow::ScriptExec(const QString &script)
{
    if (pluvo::TMainTool *tool = m_tool)
        tool->SetExecuteScript(script);
}

QString MainWindow::StatusText() const
{
    return m_status->Text();
}

void MainWindow::SetStatusText(const QString &text)
{
    m_status->SetText(text);
}

void MainWindow::readPosition()
{
    if (m_iniFile.isEmpty())
        return;
    const pluvo::IniFile ini(m_iniFile);
    // A key that is absent keeps the present value, so a file with only "Left" moves the window
    // sideways and changes nothing else.
    const int left = ini.ReadInteger(kSection, QStringLiteral("Left"), x());
    const int top = ini.ReadInteger(kSection, QStringLiteral("Top"), y());
    const int width = ini.ReadInteger(kSection, QStringLiteral("Width"), this->width());
    const int height = ini.ReadInteger(kSection, QStringLiteral("Height"), this->height());
    // A width or height of zero or less discards all four values, the position included, so that a
    // damaged entry cannot make the window unusable.
    if (width > 0 && height > 0) {
        move(left, top);
        resize(width, height);
    }
}

// Writes the same four keys that readPosition reads; the names in both must match. Without an ini
// file name nothing is kept.
void MainWindow::writePosition() const
{
    if (m_iniFile.isEmpty())
        return;
    // Failures are ignored: the window keeps its default place next time.
    pluvo::IniFile ini(m_iniFile);
    ini.WriteInteger(kSection, QStringLiteral("Left"), x());
    ini.WriteInteger(kSection, QStringLiteral("Top"), y());
    ini.WriteInteger(kSection, QStringLiteral("Width"), width());
    ini.WriteInteger(kSection, QStringLiteral("Height"), height());
    ini.save();
}

} // namespace vorem::shell
