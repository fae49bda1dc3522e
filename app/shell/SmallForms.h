#pragma once

// Small forms the shell shares: the folder chooser with its new-folder
// button, the modal two-field question, the loaders' gauge window and the
// jump into the application's help.

#include <QDialog>
#include <QUrl>
#include <QWidget>

#include <functional>

class QCheckBox;
class QFileSystemModel;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeView;

namespace vorem::shell {

class ElidingStatusBar;

// "Výběr složky": the folder tree, the status bar with the selected folder
// and on the right "Nový adr.", OK and "Storno". "Nový adr." shows an edit
// and "Použít", which makes the named folder inside the selected one.
class Tf_SelectDir : public QDialog {
public:
    explicit Tf_SelectDir(QWidget *parent = nullptr);
    // Starts at the folder, shown in the tree's middle once the tree has
    // read the folders down to it; one that is not there leaves the
    // tree's start.
    void SetDirectory(const QString &folder);
    // The selected folder (absolute, '/' separated).
    QString Directory() const;
    QString StatusText() const;
    QLineEdit *NewDirEdit() const { return m_newDir; }
    QPushButton *UseButton() const { return m_use; }
    // "Nový adr." and "Použít".
    void StartNewDir();
    void ApplyNewDir();
    // Leaving the right-hand panel puts the edit away unused.
    void CancelNewDir();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void showSelected();
    // The start folder selected and scrolled into sight, as far as the
    // tree has read it.
    void revealStart();

    QString m_start;
    QFileSystemModel *m_model;
    QTreeView *m_tree;
    ElidingStatusBar *m_status;
    QWidget *m_panel;
    QLineEdit *m_newDir;
    QPushButton *m_use;
};

// The modal question of two edits: four labels, "Aplikuj" answers 1,
// "Storno" (focused first) 0 in `odpoved`.
class TFdotazZad : public QDialog {
public:
    explicit TFdotazZad(QWidget *parent = nullptr);
    QLabel *Label1, *Label2, *Label3, *Label4;
    QLineEdit *Edit1, *Edit2;
    QCheckBox *CheckBox1;
    QPushButton *OKBtn, *CancelBtn;
    int odpoved = 0;

protected:
    void showEvent(QShowEvent *event) override;
};

// The loaders' progress window: one bar, 0 to 100 at first. While shown
// the mouse cursor is the hourglass.
class TF_gaugeForm : public QWidget {
public:
    TF_gaugeForm();
    ~TF_gaugeForm() override;
    int MaxValue() const;
    void SetMaxValue(int max);
    int Progress() const;
    // Taken only while the maximum is above 0.
    void SetProgress(int value);
    // A close was asked for (always granted).
    bool DoCloseQuery() const { return m_closeQuery; }
    // OK / Cancel confirmation of the text; true on OK.
    static bool RealyClose(const QString &text);
    QProgressBar *ProgressBar() const { return m_bar; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void restoreCursor();

    QProgressBar *m_bar;
    bool m_closeQuery = false;
    bool m_hourglass = false;
};

// Opens the application's help (the world's ApplicHelpFile, taken from
// the program's folder) at the topic; false when there is no help file or
// it could not be opened.
bool ShowHelpTopic(const QString &topic);
// What opens the help's address (the desktop's default program unless
// replaced); an empty function restores that.
void SetHelpOpener(std::function<bool(const QUrl &)> opener);

} // namespace vorem::shell
