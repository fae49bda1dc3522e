/*
 * Finds the property that each attribute of an element goes into and remembers the answer per
 * class. A lookup picks the class's table, then searches it by name; a name not found there is
 * resolved by reflection and stored. A name with no property is stored too, with a null prop, so
 * it is not searched for again.
 */
#include "xml/import/AttributeTargets.h"

#include "forest/model/sets/PropertyFit.h"
#include "xml/import/ImportTokenizer.h"

namespace pluvo::xmlimport {

AttributeTarget AttributeTargets::resolve(const ClassInfo &info, const QString &name)
{
    AttributeTarget t;
    t.name = name;
    if (name.isEmpty()) {
        t.byElementLoader = true;
        return t;
    }
    t.prop = info.property(name + QStringLiteral("_XML"));
    if (!t.prop)
        t.prop = info.property(name);
    return t;
}

AttributeTargets::PerClass &AttributeTargets::tableOf(const ClassInfo &info)
{
    if (m_lastClass != &info) {
        // The pointer stays good while other classes are added, since unordered_map never moves
        // its elements.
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
        // The key only views the attribute's bytes; a string is built from them only when a new
        // name is stored.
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
    // Has to go with the tables: otherwise the next call for the same class would follow m_last
    // into freed memory.
    m_lastClass = nullptr;
    m_last = nullptr;
}

bool TakesTextSurely(const PropInfo &p, const QString &text)
{
    // Reals are the one other kind a plan file gives often (whole numbers
    // mostly come spelled plainly and are read as numbers before this).
    if (p.kind != tkString && p.kind != tkUString && p.kind != tkFloat)
        return false;
    return TextFitsProperty(p, text);
}

} // namespace pluvo::xmlimport
