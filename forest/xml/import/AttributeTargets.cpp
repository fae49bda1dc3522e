/*
 * Finds which property of a class an attribute of the file sets, and keeps the answer per class so
 * that a repeated attribute costs a lookup. of() takes the class's table from tableOf(), searches
 * it by the name's bytes or by its text, and calls resolve() on a miss. TakesTextSurely() stands
 * apart: it tells whether a text fits a property of a given kind, and refuses when that is not
 * certain.
 */
#include "forest/xml/import/AttributeTargets.h"

#include "forest/codelists/ForestTexts.h"
#include "forest/model/sets/ForestText.h"
#include "forest/xml/import/ImportTokenizer.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/text/TextHelpers.h"

#include <limits>

namespace pluvo::xmlimport {

AttributeTarget AttributeTargets::resolve(const ClassInfo &info, const QString &name)
{
    AttributeTarget t;
    t.name = name;
    if (name.isEmpty()) {
        t.byElementLoader = true;
        return t;
    }
    // A property with the _XML suffix wins: for LHC_KOD, LHC_KOD_XML is tried first and the bare
    // name second.
    t.prop = info.property(name + QStringLiteral("_XML"));
    if (!t.prop)
        t.prop = info.property(name);
    return t;
}

AttributeTargets::PerClass &AttributeTargets::tableOf(const ClassInfo &info)
{
    // Tables are keyed by the description's address, so a description must stay where it is until
    // clear().
    if (m_lastClass != &info) {
        m_last = &m_classes[&info];
        m_lastClass = &info;
    }
    return *m_last;
}

const AttributeTarget &AttributeTargets::of(const ClassInfo &info, const NameValues &attributes, int i)
{
    PerClass &table = tableOf(info);
    QByteArrayView bytes;
    if (attributes.fileNameAt(i, bytes)) {
        const std::string_view key(bytes.data(), size_t(bytes.size()));
        if (const auto it = table.byBytes.find(key); it != table.byBytes.end())
            return it->second;
        return table.byBytes.emplace(std::string(key), resolve(info, attributes.nameAt(i))).first->second;
    }
    const QString name = attributes.nameAt(i);
    if (const auto it = table.byText.find(name); it != table.byText.end())
        return it->second;
    return table.byText.emplace(name, resolve(info, name)).first->second;
}

void AttributeTargets::clear()
{
    m_classes.clear();
    // The remembered class must go with the tables, or tableOf() would hand out a table that no
    // longer exists.
    m_lastClass = nullptr;
    m_last = nullptr;
}

bool TakesTextSurely(const PropInfo &p, const QString &text)
{
    if (!p.hasSetter())
        return false;
    switch (p.kind) {
    case tkString:
    case tkUString:
        return true;
    case tkInteger: {
        bool ok = false;
        // The number is read in 64 bits and then held to 32: 2147483648 is refused, not wrapped.
        const qint64 n = WholeNumberOf(text, &ok);
        return ok && n >= std::numeric_limits<qint32>::min() && n <= std::numeric_limits<qint32>::max();
    }
    case tkFloat: {
        if (forest::TrimText(text).isEmpty())
            return true;
        bool ok = false;
        ReadRealStrict(text, &ok);
        return ok;
    }
    case tkEnumeration: {
        bool complete = false;
        // A whole number counts as the ordinal, other text as a name. With three names "2" passes
        // and "3" does not.
        qint64 v = TextToInt64(text, &complete);
        if (!complete)
            v = p.enumInfo ? p.enumInfo->valueOf(text) : -1;
        return !p.enumInfo || (v >= 0 && v < p.enumInfo->names.size());
    }
    default:
        // The rest (whole numbers of 64 bits, characters, references) is
        // rare in a plan file: the element's loader decides.
        return false;
    }
}

} // namespace pluvo::xmlimport
