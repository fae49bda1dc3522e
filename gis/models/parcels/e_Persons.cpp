/*
 * Keeps a person's two names trimmed and builds the full name from them on request, so no third
 * text has to be kept in step. Both directions ask the swap flag which name leads: with it set,
 * "Novák Jan" is split into the second name Novák and the first name Jan. Changing the flag alone
 * reorders the full name and leaves the stored names as they are.
 */
#include "gis/models/parcels/e_Persons.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TPersonElement, TOwnerEntity, "e_Persons")
PLUVO_DEFINE_CLASS_NOPROPS(TPerson_Collection, TOwnerEntity, "e_Persons")

void TPersonElement::declareProperties(PropertyTable<TPersonElement> &t)
{
    t.add("FirstName", &Self::FirstName, &Self::SetFirstName);
    t.add("SecondName", &Self::SecondName, &Self::SetSecondName);
    t.add("FullName", &Self::FullName, &Self::SetFullName).stored(false);
    t.add("SwapName", &Self::SwapName, &Self::SetSwapName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("PIN", &Self::PIN, &Self::SetPIN);
}

namespace {

// Blanks and NUL characters removed at both ends.
QString trimmedPersonName(const QString &text)
{
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c.isSpace() || c.unicode() == 0; };
    while (from < to && blank(text.at(from)))
        ++from;
    while (to > from && blank(text.at(to - 1)))
        --to;
    return text.mid(from, to - from);
}

} // namespace

void TPersonElement::SetFirstName(const QString &v)
{
    m_firstName = trimmedPersonName(v);
}

void TPersonElement::SetSecondName(const QString &v)
{
    m_secondName = trimmedPersonName(v);
}

QString TPersonElement::FullName() const
{
    const QString &leading = m_swapName ? m_secondName : m_firstName;
    const QString &other = m_swapName ? m_firstName : m_secondName;
    return other.isEmpty() ? leading : leading + QLatin1Char(' ') + other;
}

void TPersonElement::SetFullName(const QString &text)
{
    qsizetype start = 0;
    while (start < text.size() && text.at(start).isSpace())
        ++start;
    const QString rest = text.mid(start);
    // Blanks in front are already skipped, or the split would yield an empty leading name. "Jan
    // Karel Novák" gives "Jan" and "Karel Novák"; a text without a blank becomes the leading name
    // and empties the other.
    const qsizetype blank = rest.indexOf(QLatin1Char(' '));
    const QString first = blank < 0 ? rest.trimmed() : rest.left(blank).trimmed();
    const QString second = blank < 0 ? QString() : rest.mid(blank + 1).trimmed();
    if (m_swapName) {
        SetSecondName(first);
        SetFirstName(second);
    } else {
        SetFirstName(first);
        SetSecondName(second);
    }
}

} // namespace pluvo
