#pragma once

// The text window: a small editor over a rich-text control that renderers
// write lines into (through a memo device) and that the person can save,
// open, search, give another font, wrap, and repair when Czech text of an
// old DOS file came in the wrong code page. Rich text is saved as HTML,
// which Qt writes and reads back; plain text as Windows-1250.
//
// The yes/no question `AskYesNo` that the window asks before its text is
// lost is here too.

#include "platform/core/elements/WeakRef.h"
#include "platform/display/output/e_TextDevices.h"

#include <QColor>
#include <QDialog>
#include <QMainWindow>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QToolBar;

namespace vorem::shell {

// The question form "Dialog": the question in a memo, "&Ano" and "&Ne".
class TAnoNeDialog : public QDialog {
public:
    explicit TAnoNeDialog(QWidget *parent = nullptr);
    // Adds the text as a line of the memo.
    void SetText(const QString &text);
    QPlainTextEdit *Memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo;
};

// Shows the question modally; true when it was answered "Ano".
bool AskYesNo(const QString &text);

class TStdtxtForm : public QMainWindow {
public:
    TStdtxtForm();
    ~TStdtxtForm() override;

    // The current line continues with the text.
    void WriteText(const QString &text);
    // The current line ends with the text; a new line begins in TextColor.
    void WriteLnText(const QString &text);
    // A renderer writes: the window cannot be closed meanwhile.
    void StartWriting();
    void EndOfWriting() { m_busy = false; }
    // New text, the current line included, in this colour.
    void SetTextColor(const QColor &color);
    QColor TextColor() const { return m_textColor; }

    // The memo device writing into the window; "Přerušit" breaks its
    // renderers. The window frees it when it closes.
    void SetDevice(pluvo::TMemoFormDevice *device) { m_device = device; }
    pluvo::TMemoFormDevice *Device() const { return m_device.get(); }

    // "Uložit" and "Otevřít" with a file already chosen (the actions ask
    // for it through the host's chooser). Errors are Czech messages.
    bool SaveToFile(const QString &fileName);
    bool LoadFromFile(const QString &fileName);
    // "Najít text": the next match after the selection's start; answers
    // whether one was found (else the message "Text … Nenalezen !").
    bool FindNext(const QString &text);
    // "CP" and "česky".
    void DetectCodePage();
    void RepairCzech();

    const QString &S() const { return m_s; }
    bool Busy() const { return m_busy; }
    bool Modified() const { return m_modified; }
    bool Closed() const { return m_closed; }
    QTextEdit *Editor() const { return m_edit; }
    QAction *Action(const QString &name) const;
    QLineEdit *CodePageField() const { return m_codePage; }
    QCheckBox *SelectionOnly() const { return m_selectionOnly; }
    QCheckBox *WrapLines() const { return m_wrap; }
    QString StatusText() const;
    // The initial folder of the open and save choosers.
    const QString &Folder() const { return m_folder; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void openFile();
    void saveFile();
    void findText();
    void changeFont();
    void breakWriting();
    void updateStatus();
    // The last line of the control becomes S, in the current colour.
    void replaceLastLine();

    QTextEdit *m_edit;
    QToolBar *m_codeBar;
    QLineEdit *m_codePage;
    QCheckBox *m_selectionOnly;
    QCheckBox *m_wrap;
    QLabel *m_status;
    pluvo::WeakRef<pluvo::TMemoFormDevice> m_device;
    QString m_s;
    QString m_folder;
    QString m_lastSearch;
    QColor m_textColor{Qt::black};
    bool m_busy = false;
    bool m_modified = false;
    bool m_closed = false;
};

} // namespace vorem::shell
