#pragma once

// The script editor: a window in which the person writes, opens, saves and
// runs scripts. A text whose first line contains PROGRAM is compiled and
// run as a program; any other runs in line mode through the window's own
// interpreter, which keeps its variables and functions from one run to the
// next. F9 runs; an error names its line in the result area, and the line
// is marked in the text. The find-and-replace dialog and the watch window
// belong to it; its place, size, last folder and file history are kept in
// the program's settings file.

#include "platform/core/elements/WeakRef.h"
#include "platform/script/ui/SyntaxFindDialog.h"

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAction;
class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace pluvo {

class TCommandLine;
class TElement;
class TQEXHighlighter;

// A window of expressions: each row's expression (first column) runs as a
// line in the window's own interpreter, and its first result line is shown
// beside it.
class TWatchForm : public QWidget {
public:
    static constexpr int kRows = 20;
    static constexpr int kFirstSectionWidth = 200;

    explicit TWatchForm(QWidget *parent = nullptr);
    ~TWatchForm() override;

    TCommandLine *C() const;
    QTableWidget *SG() const { return m_grid; }
    void SetExpression(int row, const QString &expression);
    QString Value(int row) const;
    // Evaluates every row; errors of the expressions are not shown.
    void Run();
    // The columns follow the header's sections (the second 20 narrower).
    void FitColumns();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTableWidget *m_grid = nullptr;
    WeakRef<TCommandLine> m_c;
};

// One error of the last run: its number, text and line (from 0; -1 when
// no line is known) and, for programs, the column (from 1).
struct ScriptRunError {
    int code = 0;
    QString text;
    int line = -1;
    int column = 0;
};

class TCommandLineDlg : public QMainWindow {
public:
    // The editor of the element (the world when none).
    explicit TCommandLineDlg(TElement *element = nullptr, QWidget *parent = nullptr);
    ~TCommandLineDlg() override;

    // The settings file the editors read and write (the program's).
    static void SetSettingsFile(const QString &path);
    static QString SettingsFile();
    static constexpr int kHistorySize = 10;

    // The window's element; it is the interpreter's active element.
    TElement *E() const;
    void SetE(TElement *element);
    TCommandLine *C() const;

    QPlainTextEdit *TextArea() const { return m_text; }
    QPlainTextEdit *RMemo() const { return m_results; }
    QCheckBox *cb_Vycet() const { return m_vycet; }
    QPushButton *b_Run() const { return m_run; }
    TQEXHighlighter *QEXHighlighter() const { return m_highlighter; }
    TSyntaxFindDialog *FindDialog() const { return m_findDialog; }
    TWatchForm *Watches() const { return m_watches; }
    QString StatusPanel(int index) const;
    const QStringList &History() const { return m_history; }
    QString OpenDir() const { return m_openDir; }
    QString FileName() const { return m_fileName; }
    bool Modified() const;
    // The diode: red while a run is in progress, green otherwise.
    bool Running() const { return m_running; }

    // ---- actions
    void FileNew();
    void FileOpen();
    // Writes the text (UTF-8) to its file; a text without one asks for a
    // name as Save As does.
    bool FileSave();
    // Asks for a name and writes the text there.
    bool FileSaveAs();
    // Runs the text (F9 in the text area too).
    void FileRun();
    void SearchFind();
    void SearchNext();
    void SearchReplace();
    void LinkOpen();
    void ClassOpen();
    void ToggleWatches();

    // Writes the text to the file as UTF-8; false (with a message) when it
    // cannot be written.
    bool SaveToFile(const QString &path);
    // Loads a dropped or linked file (".QEX", ".TXT", ".MSD", ".MSC",
    // ".INI", ".XML"); any other kind is refused with a message.
    bool LoadFile(const QString &path, bool readOnly = false);
    // The first of the dropped files is loaded.
    void DropFiles(const QStringList &paths);

    // The errors of the last run, the first one marked in the text.
    const std::vector<ScriptRunError> &RunErrors() const { return m_errors; }
    // The line (from 0) marked as the first error's, -1 when none.
    int ErrorLine() const { return m_errorLine; }

    // How the find dialog is shown: by default modally; tests answer it.
    std::function<int(TSyntaxFindDialog &)> findDialogRunner;
    const SearchOptions &LastSearchOptions() const { return m_lastOptions; }

    QAction *action(const QString &objectName) const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildWindow();
    void buildActions();
    void readSettings();
    void writeSettings();
    void runLines(const QStringList &lines);
    void runProgram(const QStringList &lines);
    void markError();
    void updateStatus();
    void setCaption(const QString &caption) { setWindowTitle(caption); }
    void rememberFile(const QString &path);
    void search(bool replacing);
    void doSearch(const QString &findText, const QString &newText, const SearchOptions &options);
    void freeProgram();
    void setRunning(bool on);

    WeakRef<TElement> m_element;
    WeakRef<TCommandLine> m_c;
    QPlainTextEdit *m_text = nullptr;
    QPlainTextEdit *m_results = nullptr;
    QCheckBox *m_vycet = nullptr;
    QPushButton *m_run = nullptr;
    QLabel *m_diode = nullptr;
    QSpinBox *m_charWidth = nullptr;
    QPushButton *m_watchButton = nullptr;
    QLabel *m_panels[4] = {};
    TQEXHighlighter *m_highlighter = nullptr;
    TSyntaxFindDialog *m_findDialog = nullptr;
    QPointer<TWatchForm> m_watches;
    QStringList m_history;
    QString m_openDir;
    QString m_fileName;
    bool m_hasFile = false;
    bool m_running = false;
    std::vector<ScriptRunError> m_errors;
    int m_errorLine = -1;
    SearchOptions m_lastOptions;
    QString m_lastFindText;
    QString m_lastNewText;
};

} // namespace pluvo
