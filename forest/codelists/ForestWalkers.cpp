/*
 * Implements walkers that a recursor drives over an element tree, handing each visited element to
 * Process, which adds to a result kept in the walker. Parameters and results are published as
 * named properties, so a walker can be configured and read by text names alone. Set the parameters
 * first, run the walk, then read the result. Class walkers select elements through WalkClass;
 * property walkers skip elements that lack the property. Reading a number from text that does not
 * parse raises EPluvoError, which ends the walk with the partial result still in place.
 */
#include "forest/codelists/ForestWalkers.h"

#include "forest/codelists/ForestTexts.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/values/e_TypeElements.h"

namespace pluvo {

namespace {

[[noreturn]] void notANumber(const QString &text, const QString &property)
{
    throw EPluvoError(QStringLiteral("„%1“ není platné číslo (vlastnost %2).").arg(text, property));
}

// Surrounding blanks are tolerated, so " 35 " gives 35, but the error message quotes the text as
// it was read, untrimmed.
int integerOf(const QString &text, const QString &property)
{
    bool ok = false;
    const int n = TextToInt(text.trimmed(), &ok);
    if (!ok)
        notANumber(text, property);
    return n;
}

} // namespace

void WalkClass::setName(const QString &name)
{
    // An empty name clears the class, after which matches() is false for every element and the
    // walker selects nothing.
    m_class = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

// --------------------------------------------------------------- counting

PLUVO_DEFINE_CLASS(TPocetPrvku, TRecursor, "ForestWalkers")

void TPocetPrvku::declareProperties(PropertyTable<TPocetPrvku> &t)
{
    t.add("AClass", &TPocetPrvku::AClassName, &TPocetPrvku::SetAClassName);
    t.add("pocetElement", &TPocetPrvku::pocetElement, &TPocetPrvku::SetpocetElement);
}

void TPocetPrvku::Process(TElement *element)
{
    // matches() goes by inheritance, so elements of derived classes count too.
    if (m_class.matches(element))
        ++m_count;
}

PLUVO_DEFINE_CLASS_NOPROPS(TPocetHolin, TPocetPrvku, "ForestWalkers")

void TPocetHolin::Process(TElement *element)
{
    // Replaces the inherited test rather than adding to it, so an element is counted at most once;
    // the result is still read through the inherited pocetElement.
    if (m_class.matches(element) && element->NoElements())
        ++m_count;
}

PLUVO_DEFINE_CLASS(TPocetPrvkuVEntite, TRecursor, "ForestWalkers")

void TPocetPrvkuVEntite::declareProperties(PropertyTable<TPocetPrvkuVEntite> &t)
{
    t.add("AClass", &TPocetPrvkuVEntite::AClassName, &TPocetPrvkuVEntite::SetAClassName);
    t.add("AEntiClass", &TPocetPrvkuVEntite::AEntiClassName, &TPocetPrvkuVEntite::SetAEntiClassName);
    t.add("pocetElement", &TPocetPrvkuVEntite::pocetElement, &TPocetPrvkuVEntite::SetpocetElement);
}

// Counts owners, not elements, so one element can add more than one. With two owners, one of
// AEntiClass and the other of a different class but itself owned by two entities of AEntiClass,
// the element adds 1 + 2 = 3. The search stops at this second level.
void TPocetPrvkuVEntite::Process(TElement *element)
{
    if (!m_class.matches(element) || !m_entiClass.get())
        return;
    for (int i = 0; i < element->GetOwnersCount(); ++i) {
        TElement *owner = element->GetOwnerEntity(i);
        if (!owner)
            continue;
        if (m_entiClass.matches(owner)) {
            ++m_count;
            // A matching owner ends its branch; without this, an AEntiClass entity nested in
            // another one would be counted along with its outer entity.
            continue;
        }
        for (int j = 0; j < owner->GetOwnersCount(); ++j)
            if (TElement *outer = owner->GetOwnerEntity(j); m_entiClass.matches(outer))
                ++m_count;
    }
}

// ---------------------------------------------------------------- sums

PLUVO_DEFINE_CLASS(TSumaPodleProperty, TRecursor, "ForestWalkers")

void TSumaPodleProperty::declareProperties(PropertyTable<TSumaPodleProperty> &t)
{
    t.add("PropertaStr", &TSumaPodleProperty::PropertaStr, &TSumaPodleProperty::SetPropertaStr);
    t.add("Suma", &TSumaPodleProperty::Suma, &TSumaPodleProperty::SetSuma);
}

double TSumaPodleProperty::number(const TElement *element, const QString &property)
{
    const QString text = element->GetPropertyStringByName(property);
    bool ok = false;
    const double n = TextToFloat(text.trimmed(), &ok);
    if (!ok)
        notANumber(text, property);
    return n;
}

void TSumaPodleProperty::Process(TElement *element)
{
    if (element->HasPropertyByName(m_property))
        m_sum += number(element, m_property);
}

PLUVO_DEFINE_CLASS_NOPROPS(TSumVychovaDo40LET, TSumaPodleProperty, "ForestWalkers")

void TSumVychovaDo40LET::Process(TElement *element)
{
    const QString age = QStringLiteral("VEK");
    // The presence test must come first, because integerOf raises an error on text that is no
    // integer. Age 40 still passes, 41 does not.
    if (!element->HasPropertyByName(age) || integerOf(element->GetPropertyStringByName(age), age) > 40)
        return;
    // The two areas are independent: TV_P 1.5 and PRO_P 0.5 add 2.0, and an element with just one
    // of them adds that one. PropertaStr plays no part here.
    for (const QString &area : {QStringLiteral("TV_P"), QStringLiteral("PRO_P")})
        if (element->HasPropertyByName(area))
            m_sum += number(element, area);
}

PLUVO_DEFINE_CLASS(TSumRetezecPodleProperty, TRecursor, "ForestWalkers")

void TSumRetezecPodleProperty::declareProperties(PropertyTable<TSumRetezecPodleProperty> &t)
{
    t.add("PropertaStr", &TSumRetezecPodleProperty::PropertaStr, &TSumRetezecPodleProperty::SetPropertaStr);
    t.add("Retezec", &TSumRetezecPodleProperty::Retezec, &TSumRetezecPodleProperty::SetRetezec);
    t.add("Oddelovac", &TSumRetezecPodleProperty::Oddelovac, &TSumRetezecPodleProperty::SetOddelovac);
}

void TSumRetezecPodleProperty::Process(TElement *element)
{
    if (!element->HasPropertyByName(m_property))
        return;
    const QString value = element->GetPropertyStringByName(m_property);
    // The first value goes in without a separator. Later ones are compared as whole items: with
    // "," and the text "12,3", the value "2" is appended, since ",2," does not occur in ",12,3,".
    if (m_text.isEmpty())
        m_text = value;
    else if (!forest::IsInSeparatedList(m_separator, value, m_text))
        m_text += m_separator + value;
}

// ---------------------------------------------------------------- lists

PLUVO_DEFINE_CLASS(TVytvorSeznamPodleProperty, TRecursor, "ForestWalkers")

void TVytvorSeznamPodleProperty::declareProperties(PropertyTable<TVytvorSeznamPodleProperty> &t)
{
    t.add("PropertaStr", &TVytvorSeznamPodleProperty::PropertaStr,
          &TVytvorSeznamPodleProperty::SetPropertaStr);
}

void TVytvorSeznamPodleProperty::PrepareWalk()
{
    // List() is also null when Output holds an element of another type, so such an Output is
    // replaced by the walker's own list.
    if (!List())
        SetOutput(m_ownList.getOrCreate(*this));
}

void TVytvorSeznamPodleProperty::Process(TElement *element)
{
    TIntegerListElement *list = List();
    if (!list || !element->HasPropertyByName(m_property))
        return;
    const QString text = element->GetPropertyStringByName(m_property);
    const int value = integerOf(text, m_property);
    // Comparison is by number, not by text: after "07", a later "7" is a duplicate and the item
    // keeps the name "07".
    if (list->ValueExists(value))
        return;
    list->AddInteger(value);
    // Finds the new item by its value instead of assuming where AddInteger placed it. The
    // ValueExists test above ensures that no older item has the same value.
    for (int i = list->GetCount() - 1; i >= 0; --i)
        if (list->GetInteger(i) == value) {
            list->Get(i)->SetName(text);
            break;
        }
}

// ------------------------------------------------------- setting, freeing

PLUVO_DEFINE_CLASS(TNastavHodnotuProperty, TRecursor, "ForestWalkers")

void TNastavHodnotuProperty::declareProperties(PropertyTable<TNastavHodnotuProperty> &t)
{
    t.add("PropertaStr", &TNastavHodnotuProperty::PropertaStr, &TNastavHodnotuProperty::SetPropertaStr);
    t.add("HodnotaStr", &TNastavHodnotuProperty::HodnotaStr, &TNastavHodnotuProperty::SetHodnotaStr);
}

void TNastavHodnotuProperty::Process(TElement *element)
{
    // Elements without the property are left alone, so a mixed subtree can be walked.
    if (element->HasPropertyByName(m_property))
        element->SetPropertyStringByName(m_property, m_value);
}

PLUVO_DEFINE_CLASS(TMazacTridy, TRecursor, "ForestWalkers")

void TMazacTridy::declareProperties(PropertyTable<TMazacTridy> &t)
{
    t.add("AClass", &TMazacTridy::AClassName, &TMazacTridy::SetAClassName);
}

void TMazacTridy::Process(TElement *element)
{
    auto *entity = dynamic_cast<TEntity *>(element);
    if (!entity || !m_class.get())
        return;
    // Counting down keeps the remaining indexes valid while children are removed. Since an entity
    // is processed before the walk enters it, the freed children are gone before they could be
    // visited.
    for (int i = entity->GetCount() - 1; i >= 0; --i)
        if (TElement *child = entity->Get(i); m_class.matches(child))
            entity->FreeElement(child);
}

PLUVO_DEFINE_CLASS(TRecurursivniGroupper, TRecursor, "ForestWalkers")

void TRecurursivniGroupper::declareProperties(PropertyTable<TRecurursivniGroupper> &t)
{
    t.add("Groupper", &TRecurursivniGroupper::Groupper, &TRecurursivniGroupper::SetGroupper,
          {tkClass, StoredMode::Never});
}

void TRecurursivniGroupper::Process(TElement *element)
{
    // Fetched anew for each element because the walker holds just a weak reference; without a tool
    // the walk does nothing.
    TGroupper *groupper = Groupper();
    if (!groupper || !dynamic_cast<TEntity *>(element))
        return;
    // Input has to be set before DoIt. The tool runs on an entity before the walk goes into its
    // children, and its Input is not restored afterwards.
    groupper->SetInput(element);
    groupper->DoIt();
}

} // namespace pluvo
