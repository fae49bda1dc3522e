/*
 * A text window that a running output writes into line by line and that the user can also edit,
 * search, load and save, together with the yes/no question it asks about unsaved changes. Written
 * text gathers in m_s, the unfinished last line, which is put into the document anew at each write
 * until WriteLnText() ends it. m_modified follows the editor's textChanged signal, so code that
 * changes the document without making it unsaved sets the flag back afterwards. m_busy blocks
 * closing while output runs, and an accepted close also deletes the device that writes here.
 */
#include "app/shell/TextWindow.h"

#include "platform/core/world/e_World.h"
#include "platform/port/codepage/CzechLetters.h"
#include "platform/port/ui/Host.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QToolBar>
#include <QVBoxLayout>

namespace vorem::shell {

namespace {

const QString kSaveQuestion = QStringLiteral("Obsah souboru byl změněn ... uložit?");

// Decides the format by the last suffix, in either case: "a.b.txt" is plain text, while a name
// without a suffix is not.
bool isPlainTextName(const QString &fileName)
{
    return QStringLiteral(".") + QFileInfo(fileName).suffix().toUpper() == QLatin1String(".TXT");
}

} // namespace

// ------------------------------------------------------------ question

TAnoNeDialog::TAnoNeDialog(QWidget *parent) : QDialog(parent), m_memo(new QPlainTextEdit(this))
{
    setWindowTitle(QStringLiteral("Dialog"));
    m_memo->setObjectName(QStringLiteral("Memo1"));
    m_memo->setReadOnly(true);
    auto *yes = new QPushButton(QStringLiteral("&Ano"), this);
    yes->setObjectName(QStringLiteral("Ano"));
    // Enter answers yes. Escape and closing the dialog end in reject(), which AskYesNo() reports
    // as no.
    yes->setDefault(true);
    auto *no = new QPushButton(QStringLiteral("&Ne"), this);
    no->setObjectName(QStringLiteral("Ne"));
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(yes);
    buttons->addWidget(no);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_memo);
    layout->addLayout(buttons);
    resize(360, 160);
}

void TAnoNeDialog::SetText(const QString &text)
{
    // Appends a paragraph, so several calls before the dialog is shown build up one longer
    // question.
    m_memo->appendPlainText(text);
}

bool AskYesNo(const QString &text)
{
    TAnoNeDialog dialog(QApplication::activeWindow());
    dialog.SetText(text);
    return dialog.exec() == QDialog::Accepted;
}

// ------------------------------------------------------------ window

TStdtxtForm::TStdtxtForm()
    : m_edit(new QTextEdit(this)), m_codeBar(new QToolBar(this)), m_codePage(new QLineEdit(this)),
      m_selectionOnly(new QCheckBox(QStringLiteral("výběr"), this)),
      m_wrap(new QCheckBox(QStringLiteral("Zalamovat řádky"), this)), m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("StdtxtForm"));
    // Qt deletes the window once a close is accepted, so it has to be created with new and not
    // used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlag(Qt::WindowStaysOnTopHint);
    m_edit->setObjectName(QStringLiteral("RichEdit1"));
    m_edit->setAcceptRichText(true);
    m_edit->setLineWrapMode(QTextEdit::NoWrap);
    setCentralWidget(m_edit);

    auto *actions = addToolBar(QStringLiteral("Akce"));
    actions->setObjectName(QStringLiteral("ToolBar1"));
    struct ActionDef {
        const char *name;
        const char *caption;
        const char *hint;
        void (TStdtxtForm::*slot)();
    };
    // A null slot stands for QWidget::close(), which returns bool and so does not fit the member
    // pointer type used here.
    const ActionDef defs[] = {
        {"a_Open", "Otevřít", "Otevření souboru", &TStdtxtForm::openFile},
        {"a_Save", "Uložit", "Uložení do souboru", &TStdtxtForm::saveFile},
        {"a_Find", "Najít text", "Vyhledání textu", &TStdtxtForm::findText},
        {"a_Font", "Změna písma", "Nastavení písma", &TStdtxtForm::changeFont},
        {"a_Break", "Přerušit", "Přerušení výpisu", &TStdtxtForm::breakWriting},
        {"a_Close", "Zavřít", "Zavření formuláře", nullptr},
    };
    for (const ActionDef &d : defs) {
        auto *action = new QAction(QString::fromUtf8(d.caption), this);
        // Action() finds the action by this object name, as the lookup of the break button below
        // does, so the two must stay in step.
        action->setObjectName(QString::fromLatin1(d.name));
        action->setToolTip(QString::fromUtf8(d.hint));
        action->setStatusTip(QString::fromUtf8(d.hint));
        if (d.slot)
            connect(action, &QAction::triggered, this, [this, slot = d.slot] { (this->*slot)(); });
        else
            connect(action, &QAction::triggered, this, &QWidget::close);
        actions->addAction(action);
    }
    // The break button has its own hint.
    if (QWidget *button = actions->widgetForAction(Action(QStringLiteral("a_Break"))))
        button->setToolTip(QStringLiteral("Přerušit výpis"));

    // The code-page controls, shown and hidden together.
    auto *toggle = new QAction(QStringLiteral("CP…"), this);
    toggle->setObjectName(QStringLiteral("a_CodePageTools"));
    toggle->setCheckable(true);
    actions->addAction(toggle);
    addToolBarBreak();
    addToolBar(m_codeBar);
    m_codeBar->setObjectName(QStringLiteral("ToolBar2"));
    // The wrap box sits on the bar itself and stays visible; the toggle shows and hides only the
    // widget that holds the code-page controls.
    m_codeBar->addWidget(m_wrap);
    auto *codeTools = new QWidget(m_codeBar);
    auto *row = new QHBoxLayout(codeTools);
    row->setContentsMargins(0, 0, 0, 0);
    m_codePage->setObjectName(QStringLiteral("ed_CP"));
    m_codePage->setReadOnly(true);
    m_codePage->setMaximumWidth(90);
    auto *detect = new QPushButton(QStringLiteral("CP"), codeTools);
    detect->setObjectName(QStringLiteral("b_CP"));
    auto *czech = new QPushButton(QStringLiteral("česky"), codeTools);
    czech->setObjectName(QStringLiteral("b_Cesky"));
    m_selectionOnly->setObjectName(QStringLiteral("cb_Vyber"));
    row->addWidget(m_codePage);
    row->addWidget(detect);
    row->addWidget(m_selectionOnly);
    row->addWidget(czech);
    m_codeBar->addWidget(codeTools);
    // Matches the toggle's unchecked start. The connection reports changes only, so the first
    // state has to be set by hand.
    codeTools->setVisible(false);
    connect(toggle, &QAction::toggled, codeTools, &QWidget::setVisible);
    connect(detect, &QPushButton::clicked, this, [this] { DetectCodePage(); });
    connect(czech, &QPushButton::clicked, this, [this] { RepairCzech(); });
    connect(m_wrap, &QCheckBox::toggled, this, [this](bool on) {
        m_edit->setLineWrapMode(on ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    });

    statusBar()->addWidget(m_status, 1);
    connect(m_edit, &QTextEdit::cursorPositionChanged, this, [this] { updateStatus(); });
    connect(m_edit, &QTextEdit::selectionChanged, this, [this] { updateStatus(); });
    // Fires for changes made by the program as well as by typing. SetTextColor() and
    // LoadFromFile() therefore put m_modified right after they have touched the document.
    connect(m_edit, &QTextEdit::textChanged, this, [this] {
        m_modified = true;
        updateStatus();
    });
    m_edit->setTextColor(m_textColor);
    // Setting the colour may already have raised textChanged; a new window starts with nothing to
    // save.
    m_modified = false;
    updateStatus();
    resize(640, 400);
}

TStdtxtForm::~TStdtxtForm() = default;

// Searches the window's children by object name and gives null for a name that is not there.
QAction *TStdtxtForm::Action(const QString &name) const
{
    return findChild<QAction *>(name);
}

// Selects the document's last block and replaces it with m_s in the current colour.
// WriteText("ab") followed by WriteText("cd") thus first shows "ab" and then "abcd" on the same
// line. It works on a cursor of its own, not through the user's caret.
void TStdtxtForm::replaceLastLine()
{
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
    QTextCharFormat format;
    format.setForeground(m_textColor);
    cursor.insertText(m_s, format);
}

void TStdtxtForm::WriteText(const QString &text)
{
    m_s += text;
    replaceLastLine();
    m_modified = true;
}

void TStdtxtForm::WriteLnText(const QString &text)
{
    // Finishes the line with the whole of m_s, which must be cleared only afterwards. An empty
    // text on a fresh line just removes its placeholder blank and leaves an empty line.
    WriteText(text);
    m_s.clear();
    QTextCursor cursor(m_edit->document());
    cursor.movePosition(QTextCursor::End);
    QTextCharFormat format;
    format.setForeground(m_textColor);
    // The next line holds one blank until text is written into it.
    cursor.insertBlock(QTextBlockFormat(), format);
    cursor.insertText(QStringLiteral(" "), format);
    // Takes the caret to the end, so the view follows the output; a selection the user had made is
    // lost.
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

// Sets the busy state before events are handled, so a close request waiting in the queue is
// already refused by closeEvent().
void TStdtxtForm::StartWriting()
{
    m_busy = true;
    QCoreApplication::processEvents();
}

void TStdtxtForm::SetTextColor(const QColor &color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    // The current line goes on in the new colour.
    if (!m_edit->document()->isEmpty()) {
        // Putting the same text back in another colour raises textChanged, though there is nothing
        // new to save, so the flag is kept and restored. The whole last line changes colour,
        // including what was written in the old one, just as replaceLastLine() gives the line a
        // single colour.
        const bool modified = m_modified;
        QTextCursor cursor(m_edit->document());
        cursor.movePosition(QTextCursor::End);
        cursor.movePosition(QTextCursor::StartOfBlock, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setForeground(m_textColor);
        cursor.insertText(cursor.selectedText(), format);
        m_modified = modified;
    }
    // Sets the colour for what the user types at the caret; the writing methods pass their own
    // format.
    m_edit->setTextColor(color);
}

void TStdtxtForm::closeEvent(QCloseEvent *event)
{
    // Lets waiting events run first, so that m_busy is tested in its latest state.
    QCoreApplication::processEvents();
    if (m_busy) {
        event->ignore();
        return;
    }
    if (m_modified && AskYesNo(kSaveQuestion))
        saveFile();
    m_closed = true;
    event->accept();
    QCoreApplication::processEvents();
    // The device writing here goes with its window.
    if (pluvo::TMemoFormDevice *device = m_device.get()) {
        // Cleared before the delete, so anything called back from the device's destructor, such as
        // breakWriting(), finds no device here. The catch keeps an exception from passing through
        // Qt's event handling, which does not support that.
        m_device.reset();
        try {
            delete device;
        } catch (...) {
        }
    }
}

void TStdtxtForm::openFile()
{
    // Asked before the file chooser, because loading replaces the whole document.
    if (m_modified && AskYesNo(kSaveQuestion))
        saveFile();
    QString fileName;
    if (!port::host().chooseFile(QStringLiteral("Otevření souboru"), m_folder, QStringLiteral("Text, HTML|*.txt;*.htm;*.html"),
                                 false, fileName))
        return;
    LoadFromFile(fileName);
}

void TStdtxtForm::saveFile()
{
    QString fileName;
    if (!port::host().chooseFile(QStringLiteral("Uložení protokolu do souboru"), m_folder,
                                 QStringLiteral("textový soubor (*.TXT)|*.txt|HTML soubor (HTML)|*.html"), true,
                                 fileName))
        return;
    // Without an extension the file is a text file, as the first filter.
    if (QFileInfo(fileName).suffix().isEmpty())
        fileName += QStringLiteral(".TXT");
    SaveToFile(fileName);
}

// A .txt name gets the bare text in the ANSI code page, without colours or fonts; any other name
// gets HTML in UTF-8. The folder and the unsaved mark change only after a successful commit, so
// after a failure the window still counts as modified.
bool TStdtxtForm::SaveToFile(const QString &fileName)
{
    const QByteArray bytes = isPlainTextName(fileName) ? pluvo::ToAnsi(m_edit->toPlainText())
                                                       : m_edit->document()->toHtml().toUtf8();
    // Written beside and renamed over: a failed save leaves the old file.
    QSaveFile file(fileName);
    // The order matters: commit() is reached only when the file was opened and every byte was
    // accepted, and only commit() replaces the old file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        port::showError(QStringLiteral("Soubor %1 nelze uložit: %2").arg(fileName, file.errorString()));
        return false;
    }
    m_folder = QFileInfo(fileName).absolutePath();
    m_modified = false;
    return true;
}

bool TStdtxtForm::LoadFromFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        port::showError(QStringLiteral("Soubor %1 nelze otevřít: %2").arg(fileName, file.errorString()));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // Recognised by content, not by name, so an RTF file with a .txt suffix is refused too. The
    // document shown is still untouched at this point.
    if (bytes.startsWith("{\\rtf")) {
        port::showError(QStringLiteral("Soubor %1 je ve formátu RTF, který program nečte; uložte jej jako text nebo HTML.")
                            .arg(fileName));
        return false;
    }
    m_folder = QFileInfo(fileName).absolutePath();
    // Only .htm and .html are read as HTML in UTF-8; every other name, or one without a suffix, is
    // read as ANSI text.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == QLatin1String("htm") || suffix == QLatin1String("html"))
        m_edit->setHtml(QString::fromUtf8(bytes));
    else
        m_edit->setPlainText(pluvo::FromAnsi(bytes));
    // Drops the unfinished line of the former document, which the next WriteText() would otherwise
    // put in front of its text.
    m_s.clear();
    // Has to follow setHtml() and setPlainText(), since both raise textChanged and so set the
    // flag.
    m_modified = false;
    return true;
}

void TStdtxtForm::findText()
{
    bool ok = false;
    const QString text = QInputDialog::getText(this, QStringLiteral("Najít text"), QStringLiteral("Text:"),
                                               QLineEdit::Normal, m_lastSearch, &ok);
    if (!ok || text.isEmpty())
        return;
    // Offered as the preset text the next time, so repeating the command and confirming goes on to
    // the next match.
    m_lastSearch = text;
    FindNext(text);
}

bool TStdtxtForm::FindNext(const QString &text)
{
    const QTextCursor current = m_edit->textCursor();
    // Starts one character after the beginning of the selection, so a match just found is not
    // found again: after a hit at 10 the search goes on from 11. Overlapping matches are still
    // met. It ignores case, runs forward and does not wrap round; without a match the caret stays
    // where it was.
    const QTextCursor found = m_edit->document()->find(text, current.selectionStart() + 1);
    if (found.isNull()) {
        port::showMessage(QStringLiteral("Text ") + text + QStringLiteral(" Nenalezen !"));
        return false;
    }
    m_edit->setTextCursor(found);
    m_edit->ensureCursorVisible();
    m_edit->setFocus();
    return true;
}

void TStdtxtForm::changeFont()
{
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, m_edit->font(), this);
    if (ok)
        m_edit->setFont(font);
}

void TStdtxtForm::breakWriting()
{
    pluvo::TMemoFormDevice *device = m_device.get();
    if (!device)
        return;
    try {
        // The notice is written only when the device reports that it did break. It goes through
        // WriteLnText(), so it is added to whatever m_s still holds, and two empty lines follow.
        // Exceptions stop here because this runs from a Qt signal.
        if (device->BreakWriting()) {
            WriteLnText(QStringLiteral("***** Přerušeno uživatelem !!!!!! *****"));
            WriteLnText(QString());
            WriteLnText(QString());
        }
    } catch (...) {
    }
}

// Only names the code page in the read-only field; the document is not changed. With the box
// checked and nothing selected, the text examined is empty.
void TStdtxtForm::DetectCodePage()
{
    const QString text = m_selectionOnly->isChecked() ? m_edit->textCursor().selectedText() : m_edit->toPlainText();
    m_codePage->setText(pluvo::TTextWindowModel::DetectCaption(text));
}

// Works on the selection alone, whatever the check box says. selectedText() marks line ends with
// the paragraph separator U+2029, which insertText() turns back into paragraphs.
void TStdtxtForm::RepairCzech()
{
    QTextCursor cursor = m_edit->textCursor();
    if (!cursor.hasSelection())
        return;
    const QString selected = cursor.selectedText();
    const QString repaired = pluvo::TTextWindowModel::RepairCzech(selected);
    // Skipped when nothing differs, so the document gets neither an undo step nor the unsaved
    // mark.
    if (repaired != selected)
        cursor.insertText(repaired);
}

QString TStdtxtForm::StatusText() const
{
    return m_status->text();
}

// Shows line/column - position/length, with line, column and position counted from 0.
// characterCount() includes the closing paragraph mark, hence the 1 taken off. For "ab" and "cd"
// on two lines with the caret after "c" the text is "1/1 - 4/5".
void TStdtxtForm::updateStatus()
{
    const QTextCursor cursor = m_edit->textCursor();
    m_status->setText(QStringLiteral("%1/%2 - %3/%4")
                          .arg(cursor.blockNumber())
                          .arg(cursor.positionInBlock())
                          .arg(cursor.position())
                          .arg(m_edit->document()->characterCount() - 1));
}

} // namespace vorem::shell
