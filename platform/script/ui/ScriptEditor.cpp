/*
 * Shows a window for editing, saving and searching script text and for running it, with a separate
 * watch window that evaluates a grid of expressions. A run splits the text into lines and hands
 * them to the compiler as a program or to the window's own line interpreter. Errors arrive through
 * sinks installed for the length of the run, collect in m_errors, and the first one with a place
 * in the text is then marked. The widgets must exist before the menu actions, and both before a
 * document is started. Window place, folder and file history are kept in one settings file shared
 * by the editors.
 */
#include "platform/script/ui/ScriptEditor.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "platform/script/line/t_CommandLine.h"
#include "platform/script/program/QexErrors.h"
#include "platform/script/program/e_QexProgram.h"
#include "platform/script/program/t_ProgramCompiler.h"
#include "platform/script/ui/QexHighlighter.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QToolBar>
#include <QVBoxLayout>

namespace pluvo {

namespace {

// The path lives in a function-local static, so the editors in the process share it and it is
// constructed at first use. While it is empty, settings are neither read nor written.
QString &settingsFile()
{
    static QString path;
    return path;
}

// The two section names differ by one letter and are both in use: Left is kept in this one, while
// Top, the size, the folder and the history are kept in the next. Merging them would lose the
// values in existing settings files.
const QString kFormSection = QStringLiteral("QEXForm");
const QString kFormSizeSection = QStringLiteral("QEXFForm");
const QString kOpenTitle = QStringLiteral("Oteření scriptu PLUVOu");
const QString kOpenFilter = QStringLiteral("PLUVO script (*.QEX)|*.qex|Všechny soubory|*.*");
const QString kSaveTitle = QStringLiteral("Uložení scriptu PLUVOu do souboru");
const QString kSaveFilter = QStringLiteral("PLUVO script (*QEX)|*.qex|text (*.txt)|*.txt");
const QString kRunCaption = QStringLiteral("Spustit QEX [F9]");
const QString kRunningCaption = QStringLiteral("QEX běží...");

// Catches the errors a run reports for as long as it lives, then puts the
// sinks that were installed before back.
class CaughtErrors {
public:
    CaughtErrors(ScriptErrorSink scriptSink, ProgramErrorSink programSink)
        : m_script(CurrentScriptErrorSink()), m_program(CurrentProgramErrorSink())
    {
        // The members have already taken copies of the current sinks in the initializer list, so
        // replacing them here loses nothing. Objects of this class must end in the reverse order
        // of their creation, or an outdated sink is put back; keeping them as local variables in a
        // block ensures that.
        SetScriptErrorSink(std::move(scriptSink));
        SetProgramErrorSink(std::move(programSink));
    }
    ~CaughtErrors()
    {
        SetScriptErrorSink(std::move(m_script));
        SetProgramErrorSink(std::move(m_program));
    }
    // A copy would put the old sinks back a second time, possibly over ones installed since.
    CaughtErrors(const CaughtErrors &) = delete;
    CaughtErrors &operator=(const CaughtErrors &) = delete;

private:
    ScriptErrorSink m_script;
    ProgramErrorSink m_program;
};

QString errorLine(const ScriptRunError &e)
{
    QString where;
    if (e.line >= 0)
        where = e.column > 0 ? QStringLiteral(" (řádek %1, sloupec %2)").arg(e.line + 1).arg(e.column)
                             : QStringLiteral(" (řádek %1)").arg(e.line + 1);
    QString text = e.text;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    // The place and the message go in through one arg call with two values, so a "%1" or "%3"
    // inside the message is not taken for a placeholder. simplified() turns the remaining line
    // breaks into blanks, which keeps an error on one line.
    return QStringLiteral("ERROR %1%2: %3").arg(e.code).arg(where, text.simplified());
}

// Null when there is no world, or when the world has no model; callers must test it.
TObjectModel *objectModel()
{
    return World() ? World()->ObjectModel() : nullptr;
}

// The text area: a plain text edit that can show line numbers in a margin.
class ScriptTextArea : public QPlainTextEdit {
public:
    explicit ScriptTextArea(QWidget *parent) : QPlainTextEdit(parent), m_numbers(new NumberMargin(this))
    {
        // Hidden at first, which matches the "Show line numbers" option starting unchecked.
        m_numbers->hide();
        // The width depends on the number of digits, so it is worked out again when the line count
        // changes, for example from 99 to 100.
        connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { updateMargin(); });
        // Keeps the margin in step with the text: a vertical scroll moves the pixels already drawn
        // by dy, and another update repaints just the strip at the same height.
        connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect &rect, int dy) {
            if (dy)
                m_numbers->scroll(0, dy);
            else
                m_numbers->update(0, rect.y(), m_numbers->width(), rect.height());
        });
    }
    void setLineNumbers(bool on)
    {
        m_numbers->setVisible(on);
        updateMargin();
    }
    int marginWidth() const
    {
        // isVisibleTo asks whether the margin would show if the text area did. isVisible would be
        // false before the window is shown, and the margin would then get no room.
        if (!m_numbers->isVisibleTo(this))
            return 0;
        // With 120 lines there are three digits, so the width is 8 pixels plus three times the
        // width of "9".
        const int digits = int(QString::number(std::max(1, blockCount())).size());
        return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * digits;
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QPlainTextEdit::resizeEvent(event);
        const QRect inner = contentsRect();
        // A resize leaves the line count and so the width of the margin unchanged; just its height
        // and place need to follow.
        m_numbers->setGeometry(inner.left(), inner.top(), marginWidth(), inner.height());
    }

private:
    // Only forwards painting to the text area, because the block geometry it needs is available
    // through protected methods of QPlainTextEdit. The text area is its parent and frees it, so
    // the back pointer stays valid.
    class NumberMargin : public QWidget {
    public:
        explicit NumberMargin(ScriptTextArea *area) : QWidget(area), m_area(area) {}

    protected:
        void paintEvent(QPaintEvent *event) override { m_area->paintNumbers(event); }

    private:
        ScriptTextArea *m_area;
    };

    void updateMargin()
    {
        // Moves the text to the right to make room for the numbers. With a width of 0, when the
        // numbers are hidden, the text gets the full width back.
        setViewportMargins(marginWidth(), 0, 0, 0);
        const QRect inner = contentsRect();
        m_numbers->setGeometry(inner.left(), inner.top(), marginWidth(), inner.height());
    }
    // Walks the blocks from the first visible one downwards, adding up their heights, and stops
    // below the area to be repainted, so the cost depends on what is on screen and not on the
    // length of the text. The margin and the viewport start at the same height, so block positions
    // can be used here unchanged.
    void paintNumbers(QPaintEvent *event)
    {
        QPainter painter(m_numbers);
        painter.fillRect(event->rect(), palette().window());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        QTextBlock block = firstVisibleBlock();
        int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
        while (block.isValid() && top <= event->rect().bottom()) {
            const int height = qRound(blockBoundingRect(block).height());
            // A hidden block draws no number but still counts, so the numbers after it stay those
            // of the document.
            if (block.isVisible())
                painter.drawText(0, top, m_numbers->width() - 4, height, Qt::AlignRight,
                                 QString::number(block.blockNumber() + 1));
            top += height;
            block = block.next();
        }
    }

    NumberMargin *m_numbers;
};

} // namespace

// ------------------------------------------------------------- TWatchForm

TWatchForm::TWatchForm(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setWindowTitle(QStringLiteral("Sledování"));
    setObjectName(QStringLiteral("WatchForm"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_grid = new QTableWidget(kRows, 2, this);
    m_grid->setObjectName(QStringLiteral("SG"));
    m_grid->setHorizontalHeaderLabels({QStringLiteral("Vlastnost"), QStringLiteral("Hodnota")});
    m_grid->horizontalHeader()->resizeSection(0, kFirstSectionWidth);
    layout->addWidget(m_grid);
    // Expressions are evaluated on a double click in the grid, or when the editor calls Run after
    // running lines.
    connect(m_grid, &QTableWidget::cellDoubleClicked, this, [this] { Run(); });
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] { FitColumns(); });
    // The watch window has an interpreter of its own, so evaluating expressions does not disturb
    // the lines, results or source position of the editor's. ToggleWatches gives it the editor's
    // element to work on.
    auto *c = new TCommandLine;
    m_c = c;
    resize(420, 300);
}

TWatchForm::~TWatchForm()
{
    // The interpreter is not a child of the widget, so it is freed here. The reference may already
    // be null, and deleting null does nothing.
    delete m_c.get();
}

TCommandLine *TWatchForm::C() const
{
    return m_c.get();
}

// Rows outside the grid are ignored. The new item replaces the old one in the cell, and the grid
// owns it; the value column keeps its old text until the next Run.
void TWatchForm::SetExpression(int row, const QString &expression)
{
    if (row < 0 || row >= m_grid->rowCount())
        return;
    m_grid->setItem(row, 0, new QTableWidgetItem(expression));
}

// Gives the text left by the last Run, or an empty string for a row that has not been evaluated or
// does not exist.
QString TWatchForm::Value(int row) const
{
    const QTableWidgetItem *item = m_grid->item(row, 1);
    return item ? item->text() : QString();
}

// Evaluates the rows from top to bottom with the same interpreter, so what one expression changes
// can be seen by those below it. The result column is rewritten in full: a row with an empty
// expression gets an empty value, which clears what an earlier run left there.
void TWatchForm::Run()
{
    // The expressions' own errors are not shown.
    CaughtErrors quiet([](const TCommandLine &, int, const QString &) {}, [](const TLangError &) {});
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        // A cell that was never filled has no item at all, hence the test for null.
        const QTableWidgetItem *item = m_grid->item(row, 0);
        const QString expression = item ? item->text().trimmed() : QString();
        QString value;
        // Fetched for every row: a line lets messages run.
        TCommandLine *c = C();
        if (c && !expression.isEmpty()) {
            // Emptied before each evaluation, so that an expression giving no result does not show
            // the result of the row above.
            c->SetResultLines({});
            c->SetLine(expression);
            c->DoIt();
            value = c->ResultLine();
        }
        m_grid->setItem(row, 1, new QTableWidgetItem(value));
    }
}

// Gives the second column the width the first one leaves, less 20 pixels: with a viewport of 400
// and a first column of 150 it becomes 230. When nothing is left, the second column keeps its
// width.
void TWatchForm::FitColumns()
{
    QHeaderView *header = m_grid->horizontalHeader();
    const int second = m_grid->viewport()->width() - header->sectionSize(0) - 20;
    if (second > 0) {
        // Resizing a section emits sectionResized, which is connected to this method; without the
        // blocker it would call itself again.
        const QSignalBlocker block(header);
        header->resizeSection(1, second);
    }
}

void TWatchForm::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    FitColumns();
}

// -------------------------------------------------------- TCommandLineDlg

void TCommandLineDlg::SetSettingsFile(const QString &path)
{
    settingsFile() = path;
}

QString TCommandLineDlg::SettingsFile()
{
    return settingsFile();
}

// The order matters: buildActions connects to the widgets made by buildWindow, SetE needs the
// interpreter, and FileNew writes to the text and the status panels. The window deletes itself
// when closed, so it must be made with new and not kept by a plain pointer after closing.
TCommandLineDlg::TCommandLineDlg(TElement *element, QWidget *parent) : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("CommandLineDlg"));
    auto *c = new TCommandLine;
    c->SetName(QStringLiteral("QEX editor"));
    m_c = c;
    buildWindow();
    buildActions();
    // Without an element of its own the editor works on the world, which may itself be null.
    SetE(element ? element : World());
    readSettings();
    FileNew();
    setAcceptDrops(true);
}

// Covers an editor destroyed without being closed. After a normal close the watch window is
// already gone, so m_watches has to read null by then.
TCommandLineDlg::~TCommandLineDlg()
{
    delete m_watches.data();
    delete m_c.get();
}

TElement *TCommandLineDlg::E() const
{
    return m_element.get();
}

// Keeps the editor's element and the interpreter's active element the same. A watch window that is
// already open keeps the element it was given.
void TCommandLineDlg::SetE(TElement *element)
{
    m_element = element;
    if (TCommandLine *c = C())
        c->SetActiveElement(element);
}

TCommandLine *TCommandLineDlg::C() const
{
    return m_c.get();
}

// Panel 0 holds the caret's place, 1 the modified mark, 2 the editing mode and 3 the line of the
// marked error. Other indexes give an empty string.
QString TCommandLineDlg::StatusPanel(int index) const
{
    return index >= 0 && index < 4 ? m_panels[index]->text() : QString();
}

// The document's own flag is the single record of unsaved changes; loading and saving reset it,
// and its signal refreshes the status bar.
bool TCommandLineDlg::Modified() const
{
    return m_text->document()->isModified();
}

// Looks an action up by its object name and gives null for an unknown one. The names are therefore
// part of how the window works: renaming an action or option in buildActions breaks the lookups by
// string elsewhere.
QAction *TCommandLineDlg::action(const QString &objectName) const
{
    return findChild<QAction *>(objectName);
}

void TCommandLineDlg::buildWindow()
{
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(2, 2, 2, 2);

    auto *bar = new QHBoxLayout;
    m_run = new QPushButton(kRunCaption, central);
    m_run->setObjectName(QStringLiteral("b_Run"));
    m_diode = new QLabel(central);
    m_diode->setObjectName(QStringLiteral("diode"));
    m_diode->setFixedSize(14, 14);
    m_vycet = new QCheckBox(QStringLiteral("Výčet"), central);
    m_vycet->setObjectName(QStringLiteral("cb_Vycet"));
    m_charWidth = new QSpinBox(central);
    m_charWidth->setRange(1, 16);
    // Set before the signal is connected, so the first tab width is applied separately further
    // down.
    m_charWidth->setValue(4);
    m_charWidth->setToolTip(QStringLiteral("Šířka tabulátoru ve znacích"));
    m_watchButton = new QPushButton(QStringLiteral("Sledování"), central);
    m_watchButton->setObjectName(QStringLiteral("b_Watch"));
    bar->addWidget(m_run);
    bar->addWidget(m_diode);
    bar->addWidget(m_vycet);
    bar->addStretch();
    bar->addWidget(m_charWidth);
    bar->addWidget(m_watchButton);
    layout->addLayout(bar);

    auto *split = new QSplitter(Qt::Vertical, central);
    m_text = new ScriptTextArea(split);
    m_text->setObjectName(QStringLiteral("SynEdit"));
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    // Drops are turned off in the text area so that a dropped file reaches the window, which opens
    // it, instead of having its address inserted as text.
    m_text->setAcceptDrops(false);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_text->setFont(mono);
    // Lets eventFilter see the keys before the text area does, for F9 and for tabs made of blanks.
    m_text->installEventFilter(this);
    m_results = new QPlainTextEdit(split);
    m_results->setObjectName(QStringLiteral("RMemo"));
    m_results->setReadOnly(true);
    split->addWidget(m_text);
    split->addWidget(m_results);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    layout->addWidget(split);
    setCentralWidget(central);

    for (QLabel *&panel : m_panels) {
        panel = new QLabel(this);
        statusBar()->addWidget(panel, 1);
    }
    m_highlighter = new TQEXHighlighter(m_text->document());
    m_highlighter->setObjectName(QStringLiteral("QEXHighlighter"));

    connect(m_run, &QPushButton::clicked, this, [this] { FileRun(); });
    connect(m_watchButton, &QPushButton::clicked, this, [this] { ToggleWatches(); });
    // Tab stops are set in pixels, so the chosen number of characters is multiplied by the width
    // of a blank in the current font. A change of font has to repeat this, as the font action
    // does.
    connect(m_charWidth, &QSpinBox::valueChanged, this, [this](int width) {
        m_text->setTabStopDistance(m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * width);
    });
    m_text->setTabStopDistance(m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) * m_charWidth->value());
    connect(m_text, &QPlainTextEdit::cursorPositionChanged, this, [this] { updateStatus(); });
    connect(m_text->document(), &QTextDocument::modificationChanged, this, [this] { updateStatus(); });
    setRunning(false);
    resize(640, 480);
}

void TCommandLineDlg::buildActions()
{
    // Makes one action, owned by the window. The caption is read as UTF-8 because of the Czech
    // letters, while the object name is plain Latin text. An empty work gives an action that does
    // nothing by itself, and a null menu one that is in no menu.
    auto make = [this](QMenu *menu, const char *name, const char *caption, std::function<void()> work) {
        auto *a = new QAction(QString::fromUtf8(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        if (work)
            connect(a, &QAction::triggered, this, [work = std::move(work)] { work(); });
        if (menu)
            menu->addAction(a);
        return a;
    };
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Soubor"));
    make(file, "FileNewAction", "Nový soubor", [this] { FileNew(); });
    make(file, "FileOpenAction", "&Otevřít", [this] { FileOpen(); });
    QAction *save = make(file, "FileSaveAction", "&Uložit", [this] { FileSave(); });
    save->setShortcut(QKeySequence::Save);
    make(file, "FileSaveAsAction", "Uložit jako...", [this] { FileSaveAs(); });
    QAction *run = make(file, "FileRUNAction", "Spustit QEX", [this] { FileRun(); });
    run->setShortcut(Qt::Key_F9);
    make(file, "LinkOpenAction", "Otevřít odkaz", [this] { LinkOpen(); });
    make(file, "ClassOpenAction", "Vlastnosti třídy", [this] { ClassOpen(); });
    file->addSeparator();
    make(file, "FileCloseAction", "Zavřít editor", [this] { close(); });

    QMenu *edit = menuBar()->addMenu(QStringLiteral("Ú&pravy"));
    QAction *cut = make(edit, "EditCutAction", "Vyj&mout", [this] { m_text->cut(); });
    QAction *copy = make(edit, "EditCopyAction", "&Kopírovat", [this] { m_text->copy(); });
    QAction *paste = make(edit, "EditPasteAction", "V&ložit", [this] { m_text->paste(); });
    QAction *undo = make(edit, "EditUndoAction", "&Zpět", [this] { m_text->undo(); });
    QAction *redo = make(edit, "EditRedoAction", "Zn&ovu", [this] { m_text->redo(); });
    undo->setStatusTip(QStringLiteral("Vrátí poslední úpravu"));
    redo->setStatusTip(QStringLiteral("Provede vrácenou úpravu znovu"));
    // The signals below report changes only, so the starting state of an empty text has to be set
    // by hand.
    cut->setEnabled(false);
    copy->setEnabled(false);
    undo->setEnabled(false);
    redo->setEnabled(false);
    connect(m_text, &QPlainTextEdit::copyAvailable, cut, &QAction::setEnabled);
    connect(m_text, &QPlainTextEdit::copyAvailable, copy, &QAction::setEnabled);
    connect(m_text, &QPlainTextEdit::undoAvailable, undo, &QAction::setEnabled);
    connect(m_text, &QPlainTextEdit::redoAvailable, redo, &QAction::setEnabled);
    auto clipboardHasText = [paste] {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        paste->setEnabled(data && data->hasText());
    };
    // The paste action is the context of the connection. The clipboard outlives the editor, and
    // the connection must end together with the action it uses.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, paste, clipboardHasText);
    // Called once directly, since the clipboard may have held text before the editor was opened.
    clipboardHasText();
    QAction *controlChars = make(edit, "EditControlCharAction", "Řídicí zna&ky", nullptr);
    controlChars->setCheckable(true);
    make(edit, "FontAction", "&Písmo...", [this] {
        bool ok = false;
        const QFont font = QFontDialog::getFont(&ok, m_text->font(), this);
        if (!ok)
            return;
        m_text->setFont(font);
        m_text->setTabStopDistance(m_text->fontMetrics().horizontalAdvance(QLatin1Char(' ')) *
                                   m_charWidth->value());
    });

    QMenu *find = menuBar()->addMenu(QStringLiteral("&Hledat"));
    make(find, "SearchFindAction", "Hledat...", [this] { SearchFind(); })->setShortcut(QKeySequence::Find);
    make(find, "SearchNextAction", "Hledat další...", [this] { SearchNext(); })->setShortcut(Qt::Key_F3);
    make(find, "SearchReplaceAction", "Nahradit...", [this] { SearchReplace(); })
        ->setShortcut(QKeySequence::Replace);

    // The text area's options, one item each; those the text area has a
    // counterpart for take effect, the others are kept as chosen.
    QMenu *options = menuBar()->addMenu(QStringLiteral("&Možnosti"));
    // Each item is known by the name of the text area's option (the
    // action's object name "Option <name>") and shown in Czech.
    struct Option {
        const char *name;
        const char *caption;
        bool on;
    };
    const Option list[] = {{"Auto indent mode", "&Automatické odsazování", true},
                           {"Backspace unindents", "Backspace r&uší odsazení", true},
                           {"Cursor beyond EOL", "Kurzor za &koncem řádku", false},
                           {"Cursor through tabs", "Kurzor &přes tabulátory", false},
                           {"Enable triple clicks", "&Trojité kliknutí", false},
                           {"Group Undo", "&Vracet úpravy po skupinách", true},
                           {"Hide selection", "Skrýt výběr", false},
                           {"Insert mode", "Režim vklá&dání", true},
                           {"Keep trailing blanks", "Ponechat mezery na &konci řádků", false},
                           {"Optimal fill", "&Optimální vyplnění", false},
                           {"Smart tab", "&Chytrý tabulátor", false},
                           {"Show control characters", "Zobrazit ř&ídicí znaky", false},
                           {"Show cursor while read only", "Kurzor i v textu jen pro čt&ení", false},
                           {"Show line numbers", "Čísla řá&dků", false},
                           {"Show scroll hint", "Nápověda při &posunu", true},
                           {"Undo after save", "Vracet úpravy i po &uložení", true},
                           {"Use Syntax highlighting", "Zvýrazňovat &syntaxi", true},
                           {"Use tab characters", "Znaky ta&bulátoru", true}};
    // The items are checked before their handlers are connected, so the defaults do not act on the
    // text area. They have to agree with the state buildWindow leaves: inserting, highlighted,
    // without line numbers.
    for (const Option &o : list) {
        QAction *a = options->addAction(QString::fromUtf8(o.caption));
        a->setCheckable(true);
        a->setChecked(o.on);
        a->setObjectName(QStringLiteral("Option ") + QString::fromLatin1(o.name));
    }
    auto showControlChars = [this](bool on) {
        // Starts from the current option and changes two flags, so the other settings of the
        // document's text option are kept.
        QTextOption option = m_text->document()->defaultTextOption();
        QTextOption::Flags flags = option.flags();
        flags.setFlag(QTextOption::ShowTabsAndSpaces, on);
        flags.setFlag(QTextOption::ShowLineAndParagraphSeparators, on);
        option.setFlags(flags);
        m_text->document()->setDefaultTextOption(option);
    };
    QAction *shownChars = action(QStringLiteral("Option Show control characters"));
    // The item in the edit menu and the option mirror each other. This does not go round in
    // circles, because toggled is emitted only when the state really changes; the option alone
    // drives the display.
    connect(controlChars, &QAction::toggled, shownChars, &QAction::setChecked);
    connect(shownChars, &QAction::toggled, controlChars, &QAction::setChecked);
    connect(shownChars, &QAction::toggled, this, showControlChars);
    connect(action(QStringLiteral("Option Insert mode")), &QAction::toggled, this,
            [this](bool on) { m_text->setOverwriteMode(!on); updateStatus(); });
    // The cast is right because buildWindow makes m_text as a ScriptTextArea; the member's type
    // does not show this.
    connect(action(QStringLiteral("Option Show line numbers")), &QAction::toggled, this,
            [this](bool on) { static_cast<ScriptTextArea *>(m_text)->setLineNumbers(on); });
    // Taking the document away removes the colours, and giving it back colours the text again. The
    // highlighter object itself stays alive meanwhile, as it belongs to the document.
    connect(action(QStringLiteral("Option Use Syntax highlighting")), &QAction::toggled, this,
            [this](bool on) { m_highlighter->setDocument(on ? m_text->document() : nullptr); });
}

// ------------------------------------------------------------- settings

void TCommandLineDlg::readSettings()
{
    if (settingsFile().isEmpty())
        return;
    IniFile ini(settingsFile());
    const int left = ini.ReadInteger(kFormSection, QStringLiteral("Left"), 0);
    const int top = ini.ReadInteger(kFormSizeSection, QStringLiteral("Top"), 0);
    const int height = ini.ReadInteger(kFormSizeSection, QStringLiteral("Height"), 200);
    const int width = ini.ReadInteger(kFormSizeSection, QStringLiteral("Width"), 200);
    // Left and Top are where the window's frame lies (its title bar on the
    // screen), as move() takes them; setGeometry would put the inside there
    // and the title bar above the screen's top edge.
    move(left, top);
    resize(std::max(width, 200), std::max(height, 200));
    m_openDir = ini.ReadString(kFormSizeSection, QStringLiteral("OpenDir"));
    m_history.clear();
    // The history is stored under the keys "0", "1" and so on, without gaps; reading stops at the
    // first missing number.
    for (int i = 0; i < kHistorySize; ++i) {
        const QString key = QString::number(i);
        if (!ini.ValueExists(kFormSizeSection, key))
            break;
        m_history << ini.ReadString(kFormSizeSection, key);
    }
}

void TCommandLineDlg::writeSettings()
{
    if (settingsFile().isEmpty())
        return;
    IniFile ini(settingsFile());
    // Cleared first because the history may have become shorter: with three files left, old
    // entries from "3" on would otherwise be read back as part of it. Left is in the other section
    // and is simply overwritten.
    ini.EraseSection(kFormSizeSection);
    // The frame's place, as readSettings gives it back; the inside's size.
    const QRect place = geometry();
    ini.WriteInteger(kFormSizeSection, QStringLiteral("Top"), pos().y());
    ini.WriteInteger(kFormSizeSection, QStringLiteral("Height"), place.height());
    ini.WriteInteger(kFormSizeSection, QStringLiteral("Width"), place.width());
    ini.WriteString(kFormSizeSection, QStringLiteral("OpenDir"), m_openDir);
    for (int i = 0; i < m_history.size(); ++i)
        ini.WriteString(kFormSizeSection, QString::number(i), m_history.at(i));
    ini.WriteInteger(kFormSection, QStringLiteral("Left"), pos().x());
    // The writes above reach the disk with this call, and a failure is shown without stopping the
    // closing of the window.
    if (!ini.save())
        port::showError(QStringLiteral("Nastavení editoru nelze uložit do souboru ") + settingsFile());
}

// ---------------------------------------------------------------- files

void TCommandLineDlg::FileNew()
{
    m_text->clear();
    // LoadFile may have left the text area read-only.
    m_text->setReadOnly(false);
    m_fileName = QStringLiteral("Nový dokument.qex");
    m_hasFile = false;
    m_text->document()->setModified(false);
    setCaption(QStringLiteral("Nový skript QEX – editor"));
    m_panels[1]->clear();
    m_panels[3]->clear();
    m_errors.clear();
    m_errorLine = -1;
    m_text->setExtraSelections({});
    updateStatus();
}

// The file is read before anything in the editor changes, so cancelling or a read error leaves the
// current text, name and folder as they were.
void TCommandLineDlg::FileOpen()
{
    QString name;
    const QString folder = m_openDir.isEmpty() ? ProgramFolder() : m_openDir;
    if (!port::host().chooseFile(kOpenTitle, folder, kOpenFilter, false, name) || name.isEmpty())
        return;
    DecodedText text;
    if (!ReadTextFile(name, text)) {
        port::showError(QStringLiteral("Soubor ") + name + QStringLiteral(" nelze přečíst"));
        return;
    }
    m_openDir = QFileInfo(name).absolutePath();
    m_fileName = name;
    m_hasFile = true;
    m_text->setPlainText(text.text);
    m_text->document()->setModified(false);
    m_panels[1]->clear();
    setCaption(QStringLiteral("QEX: ") + name);
}

// Returns true when the text was written, false when the user cancelled or writing failed. Text
// without a file goes through FileSaveAs.
bool TCommandLineDlg::FileSave()
{
    if (!m_hasFile)
        return FileSaveAs();
    if (!SaveToFile(m_fileName))
        return false;
    rememberFile(m_fileName);
    return true;
}

bool TCommandLineDlg::FileSaveAs()
{
    // The name goes into the chooser as a suggestion and comes back as the choice. An existing
    // file is suggested with its full path, a new document by its default name in the last folder.
    QString name = m_hasFile ? m_fileName : QDir(m_openDir).filePath(m_fileName);
    if (!port::host().chooseFile(kSaveTitle, m_openDir, kSaveFilter, true, name) || name.isEmpty())
        return false;
    // A name without an extension gets one, so "test" is saved as "test.qex" while "test.txt"
    // stays as it is.
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".qex");
    if (!SaveToFile(name))
        return false;
    // Name, folder and history change only after the file was written, so a failed save leaves the
    // editor attached to its former file.
    m_fileName = name;
    m_hasFile = true;
    m_openDir = QFileInfo(name).absolutePath();
    rememberFile(name);
    return true;
}

// Writes the text as UTF-8 with a line feed between lines, whatever the encoding of the loaded
// file was. The modified flag is cleared only on success. The file name and history are left to
// the callers.
bool TCommandLineDlg::SaveToFile(const QString &path)
{
    QString reason;
    const QStringList lines = m_text->toPlainText().split(QLatin1Char('\n'));
    if (!WriteFileSafely(path, lines.join(QLatin1Char('\n')).toUtf8(), &reason)) {
        port::showError(QStringLiteral("Soubor ") + path + QStringLiteral(" nelze uložit: ") + reason);
        return false;
    }
    m_text->document()->setModified(false);
    return true;
}

// Keeps the history ordered from the oldest to the newest. A path saved again moves to the end
// instead of appearing twice, and the oldest entries give way so that the list holds at most
// kHistorySize paths.
void TCommandLineDlg::rememberFile(const QString &path)
{
    m_history.removeAll(path);
    while (m_history.size() > kHistorySize - 1)
        m_history.removeFirst();
    m_history << path;
    setCaption(QStringLiteral("QEX: ") + path);
}

// Accepts a file by its extension in either letter case. A name without an extension gives "."
// here, which is not in the list and is refused. On refusal the current text stays and the result
// is false.
bool TCommandLineDlg::LoadFile(const QString &path, bool readOnly)
{
    static const QStringList known = {QStringLiteral(".QEX"), QStringLiteral(".TXT"), QStringLiteral(".MSD"),
                                      QStringLiteral(".MSC"), QStringLiteral(".INI"), QStringLiteral(".XML")};
    const QString suffix = QLatin1Char('.') + QFileInfo(path).suffix().toUpper();
    if (!known.contains(suffix)) {
        port::showMessage(QStringLiteral("Neznámý typ souboru!"));
        return false;
    }
    DecodedText text;
    // A file that cannot be read leaves an empty text.
    ReadTextFile(path, text);
    m_text->setPlainText(text.text);
    m_openDir = QFileInfo(path).absolutePath();
    m_fileName = path;
    m_hasFile = true;
    m_text->document()->setModified(false);
    m_text->setReadOnly(readOnly);
    m_panels[1]->clear();
    setCaption(path + QStringLiteral(" – editor"));
    return true;
}

// Takes the first path only; further files dropped with it are ignored.
void TCommandLineDlg::DropFiles(const QStringList &paths)
{
    if (!paths.isEmpty())
        LoadFile(paths.first());
}

void TCommandLineDlg::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void TCommandLineDlg::dropEvent(QDropEvent *event)
{
    QStringList paths;
    // Addresses that are not local files are skipped. If none is left, DropFiles gets an empty
    // list and does nothing.
    for (const QUrl &url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    DropFiles(paths);
    event->acceptProposedAction();
}

// Treats the selected text as a file path and opens it in another editor. An empty selection is
// ignored, and a path that is not a file gives a message.
void TCommandLineDlg::LinkOpen()
{
    const QString selected = m_text->textCursor().selectedText().trimmed();
    if (selected.isEmpty())
        return;
    const QString path = ExpandProgramPath(selected);
    if (!QFileInfo(path).isFile()) {
        port::showMessage(QStringLiteral("Soubor ") + path + QStringLiteral(" neexistuje"));
        return;
    }
    // Has no parent and deletes itself when closed, so the pointer need not be kept. If LoadFile
    // refuses the type, the window still opens with the empty document its constructor made.
    auto *editor = new TCommandLineDlg(World());
    editor->LoadFile(path);
    editor->show();
}

// Lists the properties of the class whose name is selected, one "name : kind" line each, in the
// results. The results are emptied even when the class is not found.
void TCommandLineDlg::ClassOpen()
{
    m_results->clear();
    const QString name = m_text->textCursor().selectedText().trimmed();
    TPluvoClass *entry = PluvoClasses() ? PluvoClasses()->GetPluvoClassByName(name) : nullptr;
    if (!entry) {
        port::showMessage(QStringLiteral("Třída ") + name + QStringLiteral(" neexistuje"));
        return;
    }
    QStringList lines{QStringLiteral("   Class ... ") + entry->ElementClassName()};
    const EnumInfo &kinds = enumInfoOf(TypeKind{});
    for (int i = 0; i < entry->PropCount(); ++i)
        lines << entry->GetPropertyName(i) + QStringLiteral(" : ") +
                     kinds.names.value(int(entry->GetPropertyTypeKind(i)));
    m_results->setPlainText(lines.join(QLatin1Char('\n')));
}

// ------------------------------------------------------------------ run

void TCommandLineDlg::setRunning(bool on)
{
    m_running = on;
    m_run->setText(on ? kRunningCaption : kRunCaption);
    m_diode->setStyleSheet(on ? QStringLiteral("background: red; border-radius: 7px;")
                              : QStringLiteral("background: lime; border-radius: 7px;"));
}

// Runs the text and shows the outcome. Both ways of running only collect errors in m_errors;
// marking is done once afterwards, by markError. The text is not saved first.
void TCommandLineDlg::FileRun()
{
    // Messages are processed during a run, so the button or F9 can bring control back here before
    // the first run has ended. The second call must not clear its errors and results.
    if (m_running)
        return;
    setRunning(true);
    // Lets the changed caption and the red light be painted before the run occupies the thread.
    QCoreApplication::processEvents();
    m_results->clear();
    m_errors.clear();
    m_errorLine = -1;
    m_panels[3]->clear();
    m_text->setExtraSelections({});
    // Gives one entry per text block, so a line index in an error is also the block number
    // markError looks for.
    const QStringList lines = m_text->toPlainText().split(QLatin1Char('\n'));
    if (IsProgramText(lines))
        runProgram(lines);
    else
        runLines(lines);
    markError();
    setRunning(false);
}

// Runs the text in the editor's own interpreter, which is reused from run to run; its lines and
// results are therefore replaced first. The errors are appended after the results.
void TCommandLineDlg::runLines(const QStringList &lines)
{
    TCommandLine *c = C();
    if (!c)
        return;
    {
        // The line of the editor's interpreter, as it stands when an error
        // comes (-1 when it is gone).
        auto runningLine = [this] {
            const TCommandLine *running = C();
            return running ? running->SourceLine() : -1;
        };
        CaughtErrors caught(
            [this, runningLine](const TCommandLine &reporter, int code, const QString &text) {
                // The editor's text, or a function it defined, names its own
                // line; a script file it called is named by the line that
                // called it.
                const bool ownText = &reporter == C() || reporter.SourceFile().isEmpty();
                m_errors.push_back({code, text, ownText ? reporter.SourceLine() : runningLine(), 0});
            },
            [this, runningLine](const TLangError &e) {
                m_errors.push_back({e.ErrorNumber(), e.message(), runningLine(), 0});
            });
        c->SetLine(QString());
        c->SetLines(lines);
        c->SetResultLines({});
        c->SetResultLinesNoDuplicates(m_vycet->isChecked());
        c->DoIt();
    }
    // Fetched again because the script may have led to the interpreter being freed. The block
    // above has ended by now, so the former error sinks are back before the watches run.
    c = C();
    if (!c)
        return;
    QStringList results = c->ResultLines();
    // With the "Výčet" box checked the results become a sorted list of distinct lines: "b", "a",
    // "b" gives "a", "b". Errors are added after the sorting and keep the order in which they
    // came.
    if (m_vycet->isChecked()) {
        results.sort();
        results.removeDuplicates();
    }
    for (const ScriptRunError &e : m_errors)
        results << errorLine(e);
    m_results->setPlainText(results.join(QLatin1Char('\n')));
    m_text->setFocus();
    if (m_watches)
        m_watches->Run();
}

// Finds the program by name in the world's model, which the editors share. A program started from
// another editor is therefore freed too, when this one runs a program or closes.
void TCommandLineDlg::freeProgram()
{
    if (TObjectModel *model = objectModel())
        if (TElement *program = model->FindElementName(QStringLiteral("PROGRAM")))
            model->FreeElement(program);
}

// Compiles the lines into a program, places it in the object model and runs it, writing a log of
// the stages into the results. The program stays in the model after the run, until freeProgram
// removes it.
void TCommandLineDlg::runProgram(const QStringList &lines)
{
    QStringList log{QStringLiteral("Překlad...")};
    // Holds the log by reference, so each call shows the log as it stands at that moment.
    auto show = [&] { m_results->setPlainText(log.join(QLatin1Char('\n'))); };
    // The previous program has to go before a new one takes the same name.
    freeProgram();
    TQexProgram *compiled = nullptr;
    try {
        compiled = CompileProgram(lines);
    } catch (const TCompilerError &e) {
        m_errors.push_back({e.ErrorNumber(), e.message(), e.Line(), e.Position()});
        log << QStringLiteral("    [Error]...") + e.message() + QLatin1Char(' ') + QString::number(e.Line() + 1) +
                   QLatin1Char(' ') + QString::number(e.Position());
        freeProgram();
        show();
        return;
    } catch (const std::exception &e) {
        // An error of another kind has no place in the text; with line -1 markError passes it
        // over.
        m_errors.push_back({0, ExceptionText(e), -1, 0});
        log << QStringLiteral("    [Error]...") + ExceptionText(e);
        show();
        return;
    }
    compiled->SetName(QStringLiteral("PROGRAM"));
    TObjectModel *model = objectModel();
    // A running program can be freed by what it does, and a plain pointer would then dangle. The
    // weak reference is asked before the run and again before the delete below.
    WeakRef<TQexProgram> program = compiled;
    if (model)
        model->AddElement(compiled);
    log << QStringLiteral("    [OK]...") << QStringLiteral("Běh...");
    show();
    // Set from two sides: errors that are only reported come through the sinks, while those that
    // end the run arrive as exceptions. Testing for exceptions alone would log a run with reported
    // errors as done.
    bool failed = false;
    {
        auto here = [] {
            const StatementPlace place = RunningStatementPlace();
            return place;
        };
        CaughtErrors caught(
            [this, here, &failed](const TCommandLine &, int code, const QString &text) {
                failed = true;
                const StatementPlace place = here();
                m_errors.push_back({code, text, place.line, place.column});
            },
            [this, here, &failed](const TLangError &e) {
                failed = true;
                const StatementPlace place = here();
                m_errors.push_back({e.ErrorNumber(), e.message(), place.line, place.column});
            });
        try {
            if (TQexProgram *p = program.get())
                p->DoIt();
        } catch (const TLangError &e) {
            failed = true;
            const StatementPlace place = here();
            m_errors.push_back({e.ErrorNumber(), e.message(), place.line, place.column});
        } catch (const std::exception &e) {
            failed = true;
            const StatementPlace place = here();
            m_errors.push_back({0, ExceptionText(e), place.line, place.column});
        }
    }
    // Without an object model the editor owns what it compiled.
    if (!objectModel())
        delete program.get();
    log << (failed ? QStringLiteral("    [Error]...!") : QStringLiteral("    [OK]...Done"));
    for (const ScriptRunError &e : m_errors)
        log << errorLine(e);
    show();
}

// Marks the first error that lies inside the text and leaves the rest to the results. Errors
// without a line, or with one beyond the last block, are skipped. The next run or a new document
// removes the mark.
void TCommandLineDlg::markError()
{
    for (const ScriptRunError &e : m_errors) {
        if (e.line < 0 || e.line >= m_text->document()->blockCount())
            continue;
        m_errorLine = e.line;
        const QTextBlock block = m_text->document()->findBlockByNumber(e.line);
        QTextCursor cursor(block);
        // Columns count from 1 and positions from 0. The end of the block is the limit: the line
        // "abc" has a block length of 4, so column 9 gives min(8, 3) = 3, just after the "c", and
        // the caret does not slip into the next line.
        if (e.column > 0)
            cursor.setPosition(block.position() + std::min(e.column - 1, block.length() - 1));
        m_text->setTextCursor(cursor);
        QTextEdit::ExtraSelection mark;
        // A separate cursor without a selection, as FullWidthSelection needs to colour the whole
        // line and not just some characters.
        mark.cursor = QTextCursor(block);
        mark.format.setBackground(QColor(255, 200, 200));
        mark.format.setProperty(QTextFormat::FullWidthSelection, true);
        m_text->setExtraSelections({mark});
        m_text->centerCursor();
        m_panels[3]->setText(QStringLiteral("Chyba na řádku %1").arg(e.line + 1));
        break;
    }
    updateStatus();
}

// Refreshes the panels for the caret, the modified mark and the mode; the error panel is left
// alone. Places are shown counted from 1, so the start of the text is "1 : 1". A read-only text
// shows as such even when overwriting is on.
void TCommandLineDlg::updateStatus()
{
    const QTextCursor cursor = m_text->textCursor();
    m_panels[0]->setText(QStringLiteral("%1 : %2").arg(cursor.blockNumber() + 1).arg(cursor.positionInBlock() + 1));
    m_panels[1]->setText(Modified() ? QStringLiteral("Změněno") : QString());
    m_panels[2]->setText(m_text->isReadOnly()      ? QStringLiteral("Jen pro čtení")
                         : m_text->overwriteMode() ? QStringLiteral("Přepisování")
                                                   : QStringLiteral("Vkládání"));
    // Saving is possible only with unsaved changes, which also covers its shortcut. The test for
    // null matters while the actions are not built yet.
    if (QAction *save = action(QStringLiteral("FileSaveAction")))
        save->setEnabled(Modified());
}

bool TCommandLineDlg::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_text && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_F9) {
            FileRun();
            return true;
        }
        // Without tab characters a tab fills blanks to the next tab stop.
        const QAction *tabs = action(QStringLiteral("Option Use tab characters"));
        // The read-only test is needed because insertPlainText changes the text even when the area
        // is read-only for the user.
        if (key == Qt::Key_Tab && tabs && !tabs->isChecked() && !m_text->isReadOnly()) {
            const int width = m_charWidth->value();
            const int column = m_text->textCursor().positionInBlock();
            // With a width of 4, column 5 gets 4 - 1 = 3 blanks and ends at 8, while column 4 gets
            // a full 4. The column counts characters, so a tab character already in the line
            // counts as one.
            m_text->insertPlainText(QString(width - column % width, QLatin1Char(' ')));
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// --------------------------------------------------------------- search

void TCommandLineDlg::SearchFind()
{
    search(false);
}

void TCommandLineDlg::SearchReplace()
{
    search(true);
}

// Prepares the find dialog, runs it and keeps its answers for SearchNext. A selection becomes the
// text to find and the scope; without one, the word under the caret is offered, or the dialog's
// former text if there is no word.
void TCommandLineDlg::search(bool replacing)
{
    // Made at the first search and reused, so it keeps its state from one search to the next. The
    // window is its parent and frees it.
    if (!m_findDialog)
        m_findDialog = new TSyntaxFindDialog(this);
    TSyntaxFindDialog &dialog = *m_findDialog;
    dialog.SetReplacing(replacing);
    QTextCursor cursor = m_text->textCursor();
    if (cursor.hasSelection()) {
        dialog.SetFindText(cursor.selectedText());
        dialog.SetSelectedScope(true);
    } else {
        dialog.SetSelectedScope(false);
        // The word is selected in a copy of the cursor, so the user's caret does not move.
        QTextCursor word = cursor;
        word.select(QTextCursor::WordUnderCursor);
        if (word.hasSelection())
            dialog.SetFindText(word.selectedText());
    }
    // findDialogRunner, when set, answers in place of the modal dialog and must return one of the
    // same outcomes.
    const int outcome = findDialogRunner ? findDialogRunner(dialog) : dialog.exec();
    if (outcome == TSyntaxFindDialog::Cancelled)
        return;
    SearchOptions options = dialog.Options();
    // Replacing everything is decided by the button that closed the dialog, not by one of its
    // options.
    options.replaceAll = outcome == TSyntaxFindDialog::ReplaceAll;
    m_lastOptions = options;
    m_lastFindText = dialog.FindText();
    m_lastNewText = dialog.NewText();
    doSearch(m_lastFindText, m_lastNewText, options);
}

// Repeats the last search without the dialog, with the replacement text and options it had. If
// nothing was searched for yet, it opens the dialog instead.
void TCommandLineDlg::SearchNext()
{
    if (m_lastFindText.isEmpty()) {
        SearchFind();
        return;
    }
    SearchOptions options = m_lastOptions;
    // Changed in a copy, so the stored options stay as chosen. Starting from the beginning again
    // would find the first occurrence over and over, and the scope of the former selection no
    // longer applies.
    options.fromHome = false;
    options.selectedOnly = false;
    doSearch(m_lastFindText, m_lastNewText, options);
}

// Searches the text and, when replacing needs an answer, asks about the occurrence. Yes and No
// decide one occurrence, YesToAll the remaining ones; the default branch makes Cancel end the
// search.
void TCommandLineDlg::doSearch(const QString &findText, const QString &newText, const SearchOptions &options)
{
    const int found = SearchAndReplace(
        *m_text, findText, newText, options, [&](const QString &) {
            switch (port::host().ask(QStringLiteral("Nahradit tento výskyt '") + findText + QStringLiteral("' ?"),
                                     QString(),
                                     int(port::MsgButton::Yes) | int(port::MsgButton::No) |
                                         int(port::MsgButton::Cancel) | int(port::MsgButton::YesToAll))) {
            case port::MsgButton::Yes:
                return ReplaceAnswer::Yes;
            case port::MsgButton::No:
                return ReplaceAnswer::No;
            case port::MsgButton::YesToAll:
                return ReplaceAnswer::All;
            default:
                return ReplaceAnswer::Cancel;
            }
        });
    if (found == 0)
        port::host().showMessage(QStringLiteral("Další výskyt '") + findText + QStringLiteral("' nebyl nalezen."),
                                 QString(), port::MsgIcon::Information);
}

// -------------------------------------------------------------- watches

void TCommandLineDlg::ToggleWatches()
{
    if (m_watches) {
        delete m_watches.data();
        return;
    }
    m_watches = new TWatchForm;
    if (TCommandLine *c = m_watches->C())
        c->SetActiveElement(E());
    m_watches->show();
}

// -------------------------------------------------------------- closing

void TCommandLineDlg::closeEvent(QCloseEvent *event)
{
    if (Modified() &&
        port::host().ask(QStringLiteral("Text scriptu byl modifikován ... chcete jej uložit do souboru ?"), QString(),
                         int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes)
        FileSave();
    freeProgram();
    delete m_watches.data();
    writeSettings();
    event->accept();
}

} // namespace pluvo
