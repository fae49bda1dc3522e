/*
 * Searches the text of a plain text editor and replaces hits, and provides the dialog in which the
 * search is set up. The settings travel in a SearchOptions value: the dialog turns its widgets
 * into one, and SearchAndReplace turns that into a regular expression, whatever kind of search was
 * asked. It then hunts hit by hit, each shown as the editor's selection, so that a later search
 * from the caret goes on behind or in front of it. The dialog does not search; it reports the
 * button pressed and keeps the history of searched texts.
 */
#include "platform/script/ui/SyntaxFindDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

namespace pluvo {

namespace {

// A letter without its diacritics, one character for one, so that the
// positions of a folded text are those of the text.
QChar baseLetter(QChar c)
{
    // ASCII has no marks to strip, so the costly normalisation is skipped for it.
    if (c.unicode() < 128)
        return c;
    // Canonical decomposition puts the base letter first: "č" becomes "c" plus a combining caron,
    // and "c" is returned. A character that does not decompose, such as "ł", stays as it is.
    const QString decomposed = QString(c).normalized(QString::NormalizationForm_D);
    if (decomposed.size() > 1 && !decomposed.at(0).isMark() && !decomposed.at(0).isSurrogate())
        return decomposed.at(0);
    return c;
}

// Keeps the length of the text, so a hit in the folded copy can be selected in the document at the
// same positions.
QString folded(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = baseLetter(c);
    return out;
}

// Both sides have to be folded alike: when diacritics are ignored the pattern loses them here and
// the text loses them in SearchAndReplace. An invalid expression of the user's is returned as it
// is; the caller tests it.
QRegularExpression searchExpression(const QString &findText, const SearchOptions &options)
{
    QString pattern;
    if (options.regularExpression) {
        pattern = options.ignoreNonSpacing ? folded(findText) : findText;
    } else {
        const QString text = options.ignoreNonSpacing ? folded(findText) : findText;
        if (options.spaceCompression) {
            static const QRegularExpression blanks(QStringLiteral("\\s+"));
            // Each run of blanks in the searched text matches a run of any length: "a  b" gives
            // the pieces "a" and "b" and the pattern a\s+b. A leading or trailing blank gives an
            // empty piece, so it still demands at least one blank there.
            QStringList pieces = text.split(blanks);
            for (QString &piece : pieces)
                piece = QRegularExpression::escape(piece);
            pattern = pieces.join(QStringLiteral("\\s+"));
        } else {
            pattern = QRegularExpression::escape(text);
        }
        // Lookarounds are used instead of \b because the searched text may begin or end with a
        // character that is not a word character: \b in front of "+x" would demand a letter before
        // the plus.
        if (options.wholeWords)
            pattern = QStringLiteral("(?<![\\w])") + pattern + QStringLiteral("(?![\\w])");
    }
    // With Unicode properties \w takes in accented letters too, so "lov" as a whole word is not
    // found inside "člov".
    QRegularExpression::PatternOptions flags = QRegularExpression::UseUnicodePropertiesOption;
    if (!options.caseSensitive)
        flags |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(pattern, flags);
}

// A negative start means that nothing was found.
struct Found {
    qsizetype start = -1;
    qsizetype length = 0;
};

// Gives the first hit that starts at or after from and ends by limit. Matches come in ascending
// order without overlapping, so the first one past the limit ends the hunt.
Found findForward(const QRegularExpression &re, const QString &text, qsizetype from, qsizetype limit)
{
    QRegularExpressionMatchIterator it = re.globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > limit)
            break;
        // Empty matches, which an expression like x* yields, are passed over: a hit of no length
        // would not move the search on.
        if (m.capturedLength() > 0)
            return {m.capturedStart(), m.capturedLength()};
    }
    return {};
}

// There is no matching from right to left, so the range is scanned from its start and the last hit
// ending by before is kept. In "ab ab ab" with before at 6, "ab" is found at 3, as the hit at 6
// ends at 8.
Found findBackward(const QRegularExpression &re, const QString &text, qsizetype rangeStart, qsizetype before)
{
    Found last;
    QRegularExpressionMatchIterator it = re.globalMatch(text, rangeStart);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedEnd() > before)
            break;
        if (m.capturedLength() > 0)
            last = {m.capturedStart(), m.capturedLength()};
    }
    return last;
}

} // namespace

// Returns the number of hits found, counting those that the prompt then declined; 0 also stands
// for an empty search text or an invalid expression.
int SearchAndReplace(QPlainTextEdit &area, const QString &findText, const QString &newText,
                     const SearchOptions &asked, const ReplacePrompt &prompt)
{
    if (findText.isEmpty())
        return 0;
    // Worked on as a copy: some settings are overruled below, and the answer All switches the
    // prompt off halfway.
    SearchOptions options = asked;
    if (options.regularExpression || options.ignoreNonSpacing) {
        // A regular expression says itself what it matches, and letters
        // without their diacritics are compared plainly: no compression, no
        // whole-word rule, always forward (as the dialog shows it).
        options.spaceCompression = false;
        options.wholeWords = false;
        options.backwards = false;
    }
    const QRegularExpression re = searchExpression(findText, options);
    if (!re.isValid())
        return 0;

    QTextCursor caret = area.textCursor();
    qsizetype rangeStart = 0;
    // characterCount includes the closing paragraph separator, which is not part of the plain
    // text.
    qsizetype rangeEnd = area.document()->characterCount() - 1;
    // When only the selection is asked for but nothing is selected, the range stays the whole
    // document.
    if (options.selectedOnly && caret.hasSelection()) {
        rangeStart = caret.selectionStart();
        rangeEnd = caret.selectionEnd();
    }
    qsizetype pos;
    // From the caret, the search starts beyond the present selection in its direction, so
    // repeating it does not find the same hit again.
    if (options.fromHome || options.selectedOnly)
        pos = options.backwards ? rangeEnd : rangeStart;
    else
        pos = std::clamp<qsizetype>(options.backwards ? caret.selectionStart() : caret.selectionEnd(), rangeStart,
                                    rangeEnd);

    QTextCursor edit(area.document());
    // Joins all replacements into one undo step. Every way out of the loop must reach
    // endEditBlock, so leave it by break and not by return.
    edit.beginEditBlock();
    int count = 0;
    bool all = options.replaceAll;
    for (;;) {
        // Read anew in each round, since a replacement changes the text and the positions after
        // it.
        QString text = area.document()->toPlainText();
        if (options.ignoreNonSpacing)
            text = folded(text);
        const Found f = options.backwards ? findBackward(re, text, rangeStart, pos)
                                          : findForward(re, text, pos, rangeEnd);
        if (f.start < 0)
            break;
        ++count;
        QTextCursor hit(area.document());
        hit.setPosition(int(f.start));
        hit.setPosition(int(f.start + f.length), QTextCursor::KeepAnchor);
        area.setTextCursor(hit);
        // A plain search ends at its first hit, even with replaceAll set.
        if (!options.replace)
            break;
        ReplaceAnswer answer = ReplaceAnswer::Yes;
        if (options.prompt && prompt) {
            answer = prompt(hit.selectedText());
            if (answer == ReplaceAnswer::Cancel)
                break;
            // All accepts this hit and those that follow without asking again.
            if (answer == ReplaceAnswer::All) {
                all = true;
                options.prompt = false;
                answer = ReplaceAnswer::Yes;
            }
        }
        if (answer == ReplaceAnswer::Yes) {
            hit.insertText(newText);
            // The end of the range moves with the text: replacing 3 characters by 5 shifts it by
            // 2.
            rangeEnd += newText.size() - f.length;
            // The search goes on outside the inserted text. Otherwise replacing "a" by "aa" would
            // find its own result for ever.
            pos = options.backwards ? f.start : f.start + newText.size();
            // The replacement stays selected, as a found text would.
            QTextCursor shown(area.document());
            shown.setPosition(int(f.start));
            shown.setPosition(int(f.start + newText.size()), QTextCursor::KeepAnchor);
            area.setTextCursor(shown);
        } else {
            pos = options.backwards ? f.start : f.start + f.length;
        }
        if (!all)
            break;
    }
    edit.endEditBlock();
    return count;
}

// ------------------------------------------------------------ the dialog

TSyntaxFindDialog::TSyntaxFindDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Hledání a nahrazení textu"));
    setObjectName(QStringLiteral("SyntaxFindDialog"));
    auto *layout = new QVBoxLayout(this);

    auto *texts = new QGridLayout;
    FindTextComboBox = new QComboBox(this);
    FindTextComboBox->setEditable(true);
    // The combo box must not add entries by itself; Accept keeps the history.
    FindTextComboBox->setInsertPolicy(QComboBox::NoInsert);
    FindTextComboBox->setObjectName(QStringLiteral("FindTextComboBox"));
    NewTextComboBox = new QComboBox(this);
    NewTextComboBox->setEditable(true);
    NewTextComboBox->setInsertPolicy(QComboBox::NoInsert);
    NewTextComboBox->setObjectName(QStringLiteral("NewTextComboBox"));
    auto *findLabel = new QLabel(QStringLiteral("Hledaný text:"), this);
    findLabel->setBuddy(FindTextComboBox);
    NewTextLabel = new QLabel(QStringLiteral("Nahradit textem:"), this);
    NewTextLabel->setBuddy(NewTextComboBox);
    texts->addWidget(findLabel, 0, 0);
    texts->addWidget(FindTextComboBox, 0, 1);
    texts->addWidget(NewTextLabel, 1, 0);
    texts->addWidget(NewTextComboBox, 1, 1);
    layout->addLayout(texts);

    auto *optionsBox = new QGroupBox(QStringLiteral("Možnosti"), this);
    auto *optionsLayout = new QVBoxLayout(optionsBox);
    auto check = [&](const char *caption) {
        auto *box = new QCheckBox(QString::fromUtf8(caption), optionsBox);
        optionsLayout->addWidget(box);
        connect(box, &QCheckBox::toggled, this, [this] { UpdateStates(); });
        return box;
    };
    CaseSensitive = check("Rozlišovat &velikost písmen");
    WholeWords = check("Jen &celá slova");
    IgnoreNonSpacing = check("&Nedbat diakritických znamének");
    SpaceCompression = check("Více mezer jako &jedna");
    PromptOnReplace = check("&Ptát se před nahrazením");
    RegularExpression = check("&Regulární výraz");
    layout->addWidget(optionsBox);

    auto group = [&](const char *title, const char *first, const char *second, QRadioButton *&a, QRadioButton *&b) {
        // Each pair gets a group box of its own as parent, because radio buttons exclude one
        // another among those with the same parent.
        auto *box = new QGroupBox(QString::fromUtf8(title), this);
        auto *boxLayout = new QHBoxLayout(box);
        a = new QRadioButton(QString::fromUtf8(first), box);
        b = new QRadioButton(QString::fromUtf8(second), box);
        a->setChecked(true);
        boxLayout->addWidget(a);
        boxLayout->addWidget(b);
        // One connection serves the pair: whenever the second button is switched, the first one
        // toggles as well.
        connect(a, &QRadioButton::toggled, this, [this] { UpdateStates(); });
        layout->addWidget(box);
    };
    group("Směr", "&Dopředu", "D&ozadu", Forward, Backward);
    group("Rozsah", "&Celý text", "&Vybraný text", Global, SelectedText);
    group("Začátek", "Od &kurzoru", "Od &začátku", FromCursor, FromHome);
    group("Činnost", "Jen hledat", "Hledat a nahradit", SearchOnly, SearchReplace);

    auto *buttons = new QHBoxLayout;
    OkButton = new QPushButton(QStringLiteral("OK"), this);
    OkButton->setDefault(true);
    ReplaceAllButton = new QPushButton(QStringLiteral("Nahradit &vše"), this);
    CancelButton = new QPushButton(QStringLiteral("Storno"), this);
    buttons->addWidget(OkButton);
    buttons->addWidget(ReplaceAllButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);
    connect(OkButton, &QPushButton::clicked, this, [this] { Accept(Ok); });
    connect(ReplaceAllButton, &QPushButton::clicked, this, [this] { Accept(ReplaceAll); });
    // Cancelling leaves the history as it was, unlike the other two buttons, which go through
    // Accept.
    connect(CancelButton, &QPushButton::clicked, this, [this] {
        m_outcome = Cancelled;
        done(Cancelled);
    });
    connect(FindTextComboBox, &QComboBox::editTextChanged, this, [this] { UpdateStates(); });
    UpdateStates();
}

QString TSyntaxFindDialog::FindText() const
{
    return FindTextComboBox->currentText();
}

void TSyntaxFindDialog::SetFindText(const QString &text)
{
    FindTextComboBox->setEditText(text);
    UpdateStates();
}

QString TSyntaxFindDialog::NewText() const
{
    return NewTextComboBox->currentText();
}

void TSyntaxFindDialog::SetNewText(const QString &text)
{
    NewTextComboBox->setEditText(text);
}

// The latest text comes first, as Accept inserts at the top.
QStringList TSyntaxFindDialog::FindHistory() const
{
    QStringList list;
    for (int i = 0; i < FindTextComboBox->count(); ++i)
        list << FindTextComboBox->itemText(i);
    return list;
}

bool TSyntaxFindDialog::Replacing() const
{
    return SearchReplace->isChecked();
}

void TSyntaxFindDialog::SetReplacing(bool on)
{
    (on ? SearchReplace : SearchOnly)->setChecked(true);
    UpdateStates();
}

bool TSyntaxFindDialog::SelectedScope() const
{
    return SelectedText->isChecked();
}

void TSyntaxFindDialog::SetSelectedScope(bool on)
{
    (on ? SelectedText : Global)->setChecked(true);
}

// Reads the ticks even of disabled boxes; SearchAndReplace drops those that do not apply. The
// replaceAll field is not filled in here, as it depends on the button that closed the dialog.
SearchOptions TSyntaxFindDialog::Options() const
{
    SearchOptions o;
    o.caseSensitive = CaseSensitive->isChecked();
    o.wholeWords = WholeWords->isChecked();
    o.backwards = Backward->isChecked();
    o.fromHome = FromHome->isChecked();
    o.selectedOnly = SelectedText->isChecked();
    o.ignoreNonSpacing = IgnoreNonSpacing->isChecked();
    o.spaceCompression = SpaceCompression->isChecked();
    o.regularExpression = RegularExpression->isChecked();
    o.prompt = PromptOnReplace->isChecked();
    o.replace = SearchReplace->isChecked();
    return o;
}

// Of each radio pair the wanted button is checked, since unchecking the checked one of an
// exclusive pair has no effect.
void TSyntaxFindDialog::SetOptions(const SearchOptions &o)
{
    CaseSensitive->setChecked(o.caseSensitive);
    WholeWords->setChecked(o.wholeWords);
    (o.backwards ? Backward : Forward)->setChecked(true);
    (o.fromHome ? FromHome : FromCursor)->setChecked(true);
    (o.selectedOnly ? SelectedText : Global)->setChecked(true);
    IgnoreNonSpacing->setChecked(o.ignoreNonSpacing);
    SpaceCompression->setChecked(o.spaceCompression);
    RegularExpression->setChecked(o.regularExpression);
    PromptOnReplace->setChecked(o.prompt);
    (o.replace ? SearchReplace : SearchOnly)->setChecked(true);
    UpdateStates();
}

void TSyntaxFindDialog::UpdateStates()
{
    // The constructor creates the buttons after the options, and calls this itself once they all
    // exist.
    if (!OkButton)
        return;
    const bool replacing = SearchReplace->isChecked();
    const bool hasText = !FindTextComboBox->currentText().isEmpty();
    NewTextComboBox->setEnabled(replacing);
    NewTextLabel->setEnabled(replacing);
    PromptOnReplace->setEnabled(replacing);
    OkButton->setEnabled(hasText);
    ReplaceAllButton->setEnabled(hasText && replacing);
    // The same rule as in SearchAndReplace: a regular expression or ignored diacritics rule out
    // these four. They are only disabled and keep their ticks, which apply again when the rule is
    // lifted.
    const bool free = !RegularExpression->isChecked() && !IgnoreNonSpacing->isChecked();
    SpaceCompression->setEnabled(free);
    WholeWords->setEnabled(free);
    Forward->setEnabled(free);
    Backward->setEnabled(free);
}

// Moves the text to the top of the history without doubling it: with "b", "a" in the list,
// accepting "a" leaves "a", "b". Case counts, so "Abc" and "abc" are separate entries.
void TSyntaxFindDialog::Accept(Outcome outcome)
{
    // Read before the list is changed, because removing the current item may change the edit
    // field.
    const QString text = FindTextComboBox->currentText();
    const int earlier = FindTextComboBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (earlier >= 0)
        FindTextComboBox->removeItem(earlier);
    FindTextComboBox->insertItem(0, text);
    FindTextComboBox->setCurrentIndex(0);
    m_outcome = outcome;
    done(outcome);
}

void TSyntaxFindDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    UpdateStates();
    FindTextComboBox->setFocus();
}

} // namespace pluvo
