/*
 * Holds an XML element's attributes in a list made on first need, and finds the document element
 * under a file element. A new attribute comes in by two ways that treat repeats differently:
 * SetNextAttribute parses a "name=value" text and appends without looking for the name, while
 * PutAttribute takes name and value apart and overwrites an entry already there. Both go through
 * Attributes(), which makes the missing list, whereas NoAttributes() asks without making one.
 */
#include "xml/core/e_XMLNodes.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"

namespace pluvo {

namespace {
constexpr const char *kXmlNodesUnit = "e_XMLNodes";
}

PLUVO_DEFINE_CLASS(TXML_NodeElement, TOwnerEntity, kXmlNodesUnit)

void TXML_NodeElement::declareProperties(PropertyTable<TXML_NodeElement> &t)
{
    t.add("Attributes", &Self::Attributes, &Self::SetAttributes).stored(false);
    t.add("NoAttributes", &Self::NoAttributes, &Self::SetNoAttributes).stored(false);
    t.writeOnly("NextAttribute", &Self::SetNextAttribute);
    t.add("Text", &Self::Text, &Self::SetText);
}

TXML_NodeElement::~TXML_NodeElement() = default;

TStringListElement *TXML_NodeElement::Attributes()
{
    if (!m_attributes)
        m_attributes = std::make_unique<TStringListElement>();
    return m_attributes.get();
}

void TXML_NodeElement::SetAttributes(TStringListElement *list)
{
    // Resetting the pointer to the list it already holds would free that list and leave the node
    // pointing at freed memory.
    if (list == m_attributes.get())
        return;
    m_attributes.reset(list);
}

bool TXML_NodeElement::NoAttributes() const
{
    return !m_attributes || m_attributes->GetCount() == 0;
}

void TXML_NodeElement::SetNoAttributes(bool none)
{
    // False changes nothing: a list appears with the first attribute.
    if (none)
        m_attributes.reset();
}

void TXML_NodeElement::SetNextAttribute(const QString &text)
{
    QString name;
    QString value;
    if (!SplitNameValue(text, name, value)) {
        // A text that does not split is kept whole as a name with an empty value.
        Attributes()->AddNameString(TrimSpaces(text), QString());
        return;
    }
    // A quoted value loses its quotes; a quote doubled inside stands for one.
    if (!value.isEmpty() && (value[0] == QLatin1Char('"') || value[0] == QLatin1Char('\''))) {
        const QChar quote = value[0];
        QString unquoted;
        qsizetype i = 1;
        // From "a""b"x the loop takes a, turns the doubled quote into one, takes b and stops at
        // the single quote, giving a"b; the x is dropped. Without a closing quote the value runs
        // to the end.
        while (i < value.size()) {
            if (value[i] == quote) {
                if (i + 1 < value.size() && value[i + 1] == quote) {
                    unquoted.append(quote);
                    i += 2;
                    continue;
                }
                break;
            }
            unquoted.append(value[i]);
            ++i;
        }
        value = unquoted;
    }
    Attributes()->AddNameString(name, value);
}

void TXML_NodeElement::PutAttribute(const QString &name, const QString &value)
{
    TStringListElement *list = Attributes();
    // Entries are looked up by name among the items only, never through the
    // list's own properties: "Count" or "Separator" is an attribute here.
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetNameAtIndex(i) == name) {
            // The entry keeps its place in the list, so overwriting does not change the attribute
            // order.
            list->PutString(i, value);
            return;
        }
    list->AddNameString(name, value);
}

PLUVO_DEFINE_CLASS(TXML_FileElement, TOwnerEntity, kXmlNodesUnit)

void TXML_FileElement::declareProperties(PropertyTable<TXML_FileElement> &t)
{
    t.add("Header", &Self::Header, &Self::SetHeader);
}

TXML_NodeElement *TXML_FileElement::RootNode() const
{
    for (int i = 0; i < GetCount(); ++i)
        if (auto *node = ElementAs<TXML_NodeElement>(const_cast<TXML_FileElement *>(this)->Get(i)))
            return node;
    return nullptr;
}

} // namespace pluvo
