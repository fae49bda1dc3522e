#pragma once

// Finding and replacing text in the script editor: the search options, the
// search over a text area, and the dialog that asks for them.

#include <QDialog>
#include <QString>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pluvo {

// What one search (or replacement) is asked to do.
struct SearchOptions {
    bool caseSensitive = false;
    bool wholeWords = false;
    bool backwards = false;
    bool fromHome = false;        // from the start (the end, backwards) instead of the caret
    bool selectedOnly = false;    // only inside the selection
    bool ignoreNonSpacing = false; // letters match whatever diacritics they carry
    bool spaceCompression = false; // a run of blanks in the text to find matches any run of blanks
    bool regularExpression = false;
    bool prompt = false;          // ask before each replacement
    bool replace = false;
    bool replaceAll = false;
};

// The answer of the question asked before a replacement.
enum class ReplaceAnswer { Yes, No, Cancel, All };
using ReplacePrompt = std::function<ReplaceAnswer(const QString &found)>;

// Searches the text area from the caret (or the start) for the text and,
// when asked, replaces it. A found text is selected. Answers how many
// occurrences were found (replaced ones included); 0 leaves the caret.
int SearchAndReplace(QPlainTextEdit &area, const QString &findText, const QString &newText,
                     const SearchOptions &options, const ReplacePrompt &prompt = {});

class TSyntaxFindDialog : public QDialog {
public:
    // How the dialog was closed.
    enum Outcome { Cancelled = 0, Ok = 1, ReplaceAll = 2 };

    explicit TSyntaxFindDialog(QWidget *parent = nullptr);

    QString FindText() const;
    void SetFindText(const QString &text);
    QString NewText() const;
    void SetNewText(const QString &text);
    // The earlier texts to find, the latest first.
    QStringList FindHistory() const;

    bool Replacing() const;
    void SetReplacing(bool on);
    bool SelectedScope() const;
    void SetSelectedScope(bool on);
    // The options as the controls show them (replace all is not among them).
    SearchOptions Options() const;
    void SetOptions(const SearchOptions &options);

    // Enables and disables the controls as the choices stand.
    void UpdateStates();
    // Closes the dialog as OK or "Replace all" would: the text to find
    // moves to the top of its list.
    void Accept(Outcome outcome);
    Outcome LastOutcome() const { return m_outcome; }

    QComboBox *FindTextComboBox = nullptr;
    QComboBox *NewTextComboBox = nullptr;
    QLabel *NewTextLabel = nullptr;
    QCheckBox *CaseSensitive = nullptr;
    QCheckBox *WholeWords = nullptr;
    QCheckBox *IgnoreNonSpacing = nullptr;
    QCheckBox *SpaceCompression = nullptr;
    QCheckBox *PromptOnReplace = nullptr;
    QCheckBox *RegularExpression = nullptr;
    QRadioButton *Forward = nullptr;
    QRadioButton *Backward = nullptr;
    QRadioButton *Global = nullptr;
    QRadioButton *SelectedText = nullptr;
    QRadioButton *FromCursor = nullptr;
    QRadioButton *FromHome = nullptr;
    QRadioButton *SearchOnly = nullptr;
    QRadioButton *SearchReplace = nullptr;
    QPushButton *OkButton = nullptr;
    QPushButton *ReplaceAllButton = nullptr;
    QPushButton *CancelButton = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    Outcome m_outcome = Cancelled;
};

} // namespace pluvo
