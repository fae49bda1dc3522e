/*
 * Walks a dotted path from a start element, one delimiter at a time, and ends in a text, an
 * element or a list according to the mode. The three reading functions each build a walk, run it
 * once and pick up the result member of their mode. Each step replaces the current element, and
 * the next round of the loop raises an error when that step found none. Writing splits the path at
 * its last dot, reaches the target through the element walk and then sets the property from text.
 */
#include "platform/core/elements/ElementPath.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo {

namespace {

enum class Mode { Text, Element, List };

const CharSet &delimiters()
{
    static const CharSet set("().");
    return set;
}

[[noreturn]] void syntaxError(qsizetype position, char expected)
{
    throw EPluvoError(QStringLiteral("Chyba syntaxe. .. na pozici ") + QString::number(position) +
                      QStringLiteral(" očekávám \"") + QChar::fromLatin1(expected) + QLatin1Char('"'));
}

// One walk along a path. The position is 1-based and points at the next
// character to read, as in the scanners of the text helpers.
class PathWalk {
public:
    // Good for one run: the position and current element move on and are not reset.
    PathWalk(TElement *start, const QString &path, Mode mode) : m_text(path), m_mode(mode), m_current(start)
    {}

    // Runs the walk; the answer is the text (Text), the element (Element)
    // or the collected list (List).
    void run()
    {
        for (;;) {
            // A step that found nothing is noticed only here, one round later, so an empty result
            // at the very end of an element path is returned as none instead of raising.
            if (!m_current)
                throw EPluvoError(QStringLiteral("Chyba ... nenalezl jsem objekt ") + m_missing);
            const ScanResult r = read();
            if (r.stop.isNull()) { // end of the text: the last property
                finishAt(r.word);
                return;
            }
            if (r.stop == u'(') {
                if (functionStep(r.word))
                    return;
            } else if (r.stop == u'.') {
                // Only a list walk treats this word specially, in any letter case; in the other
                // modes it is read as an ordinary property name.
                if (m_mode == Mode::List && asciiUpper(r.word) == QLatin1String("ELEMENT")) {
                    listStep();
                    return;
                }
                m_current = GetObjectPropertyByName(m_current, r.word);
                m_missing = r.word;
            }
            // ")" outside a function step: the word is dropped.
        }
    }

    QString text;
    TElement *element = nullptr;
    QStringList list;

private:
    ScanResult read()
    {
        ScanResult r = ScanWordToCharSet(m_text, delimiters(), m_pos);
        m_pos = r.next;
        return r;
    }

    bool atEnd() const { return m_pos > m_text.size(); }

    void finishAt(const QString &word)
    {
        switch (m_mode) {
        case Mode::Text:
            text = m_current->GetPropertyStringByName(word);
            break;
        case Mode::List:
            // A list path without an ELEMENT step gives a list of exactly one text.
            list.append(m_current->GetPropertyStringByName(word));
            break;
        case Mode::Element:
            element = GetObjectPropertyByName(m_current, word);
            break;
        }
    }

    // A FINDELEMENTBYNAME / FINDELEMENTBYCLASS step; true when the walk
    // ends with it (a path to an element may end after the ")").
    bool functionStep(const QString &function)
    {
        auto *entity = dynamic_cast<TEntity *>(m_current);
        if (!entity)
            throw EPluvoError(QStringLiteral("Objekt na pozici ") + QString::number(m_pos - 2) +
                              QStringLiteral(" není Entita ... nelze prohledávat"));
        const ScanResult arg = read();
        const QString name = asciiUpper(function);
        // Stays none for any other function name, which is then reported as an object not found,
        // under the argument's name.
        TElement *found = nullptr;
        if (name == QLatin1String("FINDELEMENTBYNAME"))
            found = entity->FindElementName(arg.word);
        else if (name == QLatin1String("FINDELEMENTBYCLASS"))
            found = entity->FindElementClass(*FindRegisteredClass(arg.word));
        if (arg.stop != u')')
            syntaxError(m_pos - 1, ')');
        // Kept before the next read moves the position, so a missing "." is reported at the ")".
        const qsizetype closeAt = m_pos - 1;
        m_current = found;
        m_missing = arg.word;
        // For FINDELEMENTBYNAME(DATA) the ")" is character 23 and the position is now 24, past the
        // 23 characters, so an element walk ends here, even with none found. A text walk goes on
        // and raises, as it needs a "." and a property.
        if (m_mode == Mode::Element && atEnd()) {
            element = found;
            return true;
        }
        const ScanResult after = read(); // the word after ")" is dropped
        if (m_mode != Mode::Element && after.stop != u'.')
            syntaxError(closeAt, '.');
        return false;
    }

    void listStep()
    {
        auto *entity = dynamic_cast<TEntity *>(m_current);
        if (!entity)
            throw EPluvoError(QStringLiteral("Poslední objekt není Entita - nelze vytvořit seznam !"));
        const ScanResult prop = read();
        // The property after ELEMENT must end the path; any further delimiter is an error.
        if (!prop.stop.isNull())
            throw EPluvoError(QStringLiteral("Chybné zakončení příkazu: ") + prop.stop);
        // Goes through a copy of the child list, so a property read that changes the children
        // can't upset the loop. An empty place gives an empty text, keeping the texts in step with
        // the children.
        for (TElement *child : std::vector<TElement *>(entity->Children()))
            list.append(child ? child->GetPropertyStringByName(prop.word) : QString());
    }

    const QString m_text;
    const Mode m_mode;
    TElement *m_current;
    qsizetype m_pos = 1;
    QString m_missing;
};

} // namespace

QString PathToText(TElement *start, const QString &path)
{
    PathWalk walk(start, path, Mode::Text);
    walk.run();
    return walk.text;
}

TElement *PathToElement(TElement *start, const QString &path)
{
    PathWalk walk(start, path, Mode::Element);
    walk.run();
    return walk.element;
}

QStringList PathToList(TElement *start, const QString &path)
{
    PathWalk walk(start, path, Mode::List);
    walk.run();
    return walk.list;
}

void AssignByPath(TElement *start, const QString &path, const QString &value)
{
    // With no dot the whole path is the property and the start element is the target.
    // X.FINDELEMENTBYNAME(DATA).Count splits into the prefix up to ")" and Count.
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const QString property = TrimSpaces(dot < 0 ? path : path.mid(dot + 1));
    TElement *target = start;
    if (dot >= 0) {
        const QString prefix = path.left(dot);
        target = PathToElement(start, prefix);
        if (!target) {
            // Named as reading names it: the last property, or the argument
            // of a search that found nothing.
            QString missing = TrimSpaces(prefix.mid(prefix.lastIndexOf(QLatin1Char('.')) + 1));
            const qsizetype open = missing.indexOf(QLatin1Char('('));
            // FINDELEMENTBYNAME(DATA) is cut down to DATA for the message.
            if (open >= 0)
                missing = TrimSpaces(missing.mid(open + 1).remove(QLatin1Char(')')));
            throw EPluvoError(QStringLiteral("Chyba ... nenalezl jsem objekt ") + missing);
        }
    }
    // Reached with none only when the path has no dot and the start itself is none.
    if (!target)
        throw EPluvoError(QStringLiteral("Chyba ... nenalezl jsem objekt ") + path);
    const PropInfo *p = target->classInfo().property(property);
    if (!p || !p->hasSetter())
        throw EPluvoError(QStringLiteral("Objekt ") + target->GetName() +
                          QStringLiteral(" nemá zapisovatelnou vlastnost ") + property);
    target->SetPropertyStringByName(property, value);
}

} // namespace pluvo
