/*
 * Runs a text file of commands against the input element. DoIt reads the file named by GetName
 * into m_lines, and Interpret passes each line to line(), reporting a failed one and going on with
 * the next. A line sets a property of the input or of a named element, runs a tool on an element,
 * or opens the dialog for marked texts. The marks are left in the texts by earlier lines with the
 * "?:" prefix, so the dialog line has to follow them.
 */
#include "platform/layout/sheets/production/t_MSCInterpret.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextFile.h"
#include "platform/editing/dialogs/t_VarTextDialogs.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TMSCInterpret, TTool, "t_MSCInterpret")

void TMSCInterpret::declareProperties(PropertyTable<TMSCInterpret> &t)
{
    t.add("Lines", &Self::LinesText, &Self::SetLinesText).stored(false);
    t.readOnly("Entity", &Self::Entity);
}

namespace {

// A failed line: its detail for the message.
struct MscLineError {
    QString detail;
};

// Joins two steps: line() puts this mark before a value, and queryTexts finds the texts by it and
// takes it off again.
const QString kMscQueryMark = QStringLiteral("?:");

// Where the first of "(", ")", "." and ":" stands; -1 when none.
qsizetype mscDelimiter(const QString &text)
{
    // All four characters matter because the first one decides: in "f(a:b)" the bracket comes
    // first, so the colon inside is not taken for the end of a prefix.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('(') || c == QLatin1Char(')') || c == QLatin1Char('.') || c == QLatin1Char(':'))
            return i;
    }
    return -1;
}

void mscSetElementProperty(TElement *element, const QString &name, TElement *value)
{
    // A property that is unknown or has no setter is passed over without an error. A null value
    // does reach the setter.
    const PropInfo *p = element->classInfo().property(name);
    if (!p || !p->setter)
        return;
    PropValue v;
    v.object = value;
    p->setter(element, v);
}

} // namespace

TMSCInterpret::Value TMSCInterpret::ReadPrefixes(const QString &value)
{
    Value out;
    QString rest = value;
    // Takes one prefix a turn, in any order: "!:LIST:abc" sets evaluate and list and leaves "abc".
    // A word that is none of the three is dropped with its colon.
    for (;;) {
        const qsizetype at = mscDelimiter(rest);
        if (at < 0 || rest[at] != QLatin1Char(':'))
            break;
        const QString word = rest.left(at);
        // A drive letter, ":" and a separator begin a path, not a prefix.
        if (word.size() == 1 && word[0].isLetter() && at + 1 < rest.size() &&
            (rest[at + 1] == QLatin1Char('\\') || rest[at + 1] == QLatin1Char('/')))
            break;
        if (word == QLatin1String("?"))
            out.query = true;
        else if (word == QLatin1String("!"))
            out.evaluate = true;
        else if (word.compare(QLatin1String("LIST"), Qt::CaseInsensitive) == 0)
            out.list = true;
        rest = rest.mid(at + 1);
    }
    out.rest = rest;
    return out;
}

void TMSCInterpret::DoIt()
{
    TElement *input = Input();
    if (!input)
        return;
    // Set before the file is looked at, so the input is passed on as output even when there is
    // nothing to run.
    SetOutput(input);
    try {
        const QString path = GetName();
        if (!QFileInfo::exists(path))
            return;
        DecodedText decoded;
        if (!ReadTextFile(path, decoded))
            return;
        m_lines = SplitTextLines(decoded.text);
    } catch (const std::exception &) {
        // A failure while reading ends the run quietly; errors within single lines are reported by
        // Interpret.
        return;
    }
    if (!m_lines.isEmpty())
        Interpret();
}

void TMSCInterpret::Interpret()
{
    for (qsizetype n = 0; n < m_lines.size(); ++n) {
        QString detail;
        try {
            line(m_lines[n]);
            // Leaves the message below to failed lines; a line that went well moves straight on to
            // the next.
            continue;
        } catch (const MscLineError &e) {
            detail = e.detail;
        } catch (const std::exception &e) {
            detail = ExceptionText(e);
        }
        port::showError(QStringLiteral("Čtení souboru ") + GetName() + QStringLiteral("\rChyba na řádku ") +
                        QString::number(n + 1) + QStringLiteral(": ") + detail);
    }
}

void TMSCInterpret::line(const QString &text)
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    // The first "=" divides the line, so the value may contain more of them.
    const qsizetype eq = text.indexOf(QLatin1Char('='));
    if (eq < 0) {
        // The command is matched in any letter case. Other lines without "=", blank ones included,
        // are ignored.
        if (text.trimmed().toUpper() == QLatin1String("QUERYTEXTDLG"))
            queryTexts();
        return;
    }
    const QString target = text.left(eq).trimmed();
    const Value value = ReadPrefixes(text.mid(eq + 1).trimmed());
    TElement *element = input;
    QString property = target;
    const qsizetype at = mscDelimiter(target);
    const QString word = at < 0 ? target : target.left(at);
    // In "Name.Prop" the part before the dot is an element looked up from the input, and the rest
    // is its property. An unknown element fails the line.
    if (at >= 0 && target[at] == QLatin1Char('.')) {
        element = input->FindElementName(word);
        if (!element)
            throw MscLineError{QStringLiteral("neznámý objekt (") + word + QLatin1Char(')')};
        property = target.mid(at + 1);
    } else if (!input->HasPropertyByName(word)) {
        // A tool run on the element the value names.
        TElement *on = input->ExecuteCommandLineToElement(value.rest);
        if (!on)
            throw MscLineError{QStringLiteral("neznámý objekt (") + value.rest + QLatin1Char(')')};
        const ClassInfo *c = GetRegisteredClass(word);
        // The instance is owned here and freed after its run; one that turns out not to be a tool
        // is freed as well when the error is thrown.
        std::unique_ptr<TElement> made(c && c->create ? c->create() : nullptr);
        auto *tool = ElementAs<TTool>(made.get());
        if (!tool)
            throw MscLineError{QStringLiteral("neznámá vlastnost (") + word + QLatin1Char(')')};
        tool->SetInput(on);
        tool->DoIt();
        return;
    }
    // With both prefixes the result is assigned as an object, not as text, so the query mark does
    // not apply on this path.
    if (value.evaluate && value.list) {
        mscSetElementProperty(element, property, input->ExecuteCommandLineToElement(value.rest));
        return;
    }
    QString result = value.rest;
    if (value.evaluate) {
        // An evaluated result is kept as it comes; quotes are stripped from literal values alone.
        // The size test keeps a lone quote as it is, while two quotes give an empty text.
        result = input->ExecuteCommandLine(value.rest);
    } else if (result.size() >= 2 && result.startsWith(QLatin1Char('\'')) && result.endsWith(QLatin1Char('\''))) {
        result = result.mid(1, result.size() - 2);
    }
    // Added after the quotes are gone, so that the mark stands at the very start: "?:'Name'"
    // becomes "?:Name".
    if (value.query)
        result.prepend(kMscQueryMark);
    if (element->HasPropertyByName(property))
        element->SetPropertyStringByName(property, result);
}

void TMSCInterpret::queryTexts()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    // The texts only referred to while the dialog shows them: the sheet
    // keeps them.
    std::unique_ptr<TQuickEntity> texts(new TQuickEntity);
    for (TElement *child : input->Children())
        if (auto *text = ElementAs<TText>(child); text && text->Text().startsWith(kMscQueryMark)) {
            // The mark comes off before the dialog shows the text. A later dialog line therefore
            // passes over it unless it has been marked again.
            text->SetText(text->Text().mid(kMscQueryMark.size()));
            texts->AddElement(text);
        }
    if (texts->GetCount() == 0)
        return;
    // The dialog is not registered (scripts never make it by name): the
    // command files reach it here.
    auto dialog = std::make_unique<TVarTextDialog>();
    // `texts` is declared before the dialog and so destroyed after it, which keeps the dialog's
    // input alive throughout.
    dialog->SetInput(texts.get());
    dialog->DoIt();
}

} // namespace pluvo
