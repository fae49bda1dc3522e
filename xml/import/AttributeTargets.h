#pragma once

// The properties the attributes of a plan file's elements are read into.
// An element takes an attribute into its property "<name>_XML", else into
// "<name>" (TObecnyLesniPrvek::NactiProperty). A plan file hands over tens
// of attributes per element, hundreds of thousands in all, under a few
// dozen names: each name is looked up once per class of element, keyed by
// the bytes the file spells it with, and each value then goes straight to
// its property.

#include "platform/core/elements/Reflection.h"

#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <string>
#include <string_view>
#include <unordered_map>

namespace pluvo::xmlimport {

class NameValues;

// Where one attribute goes.
struct AttributeTarget {
    // The attribute's name as the element's loader reads it.
    QString name;
    // "<name>_XML", else "<name>"; none when the class has neither.
    const PropInfo *prop = nullptr;
    // A name the element's own loader must see (an empty one: it reads the
    // name of the list entry instead).
    bool byElementLoader = false;
};

class AttributeTargets {
public:
    // The target of the i-th attribute of `attributes` in an element of
    // the class; the answer stays valid until clear().
    const AttributeTarget &of(const ClassInfo &info, const NameValues &attributes, int i);
    void clear();

private:
    struct BytesHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    struct TextHash {
        size_t operator()(const QString &s) const { return qHash(s); }
    };
    // Node maps: a target stays where it is while others are added.
    struct PerClass {
        // Names as the file spells them, and names given as texts.
        std::unordered_map<std::string, AttributeTarget, BytesHash, std::equal_to<>> byBytes;
        std::unordered_map<QString, AttributeTarget, TextHash> byText;
    };
    static AttributeTarget resolve(const ClassInfo &info, const QString &name);
    PerClass &tableOf(const ClassInfo &info);

    std::unordered_map<const ClassInfo *, PerClass> m_classes;
    // The class asked last: a plan file gives many elements of one kind in
    // a row.
    const ClassInfo *m_lastClass = nullptr;
    PerClass *m_last = nullptr;
};

// Whether the text goes into the property without a conversion failure,
// as the element's loader decides it, for a text or a real property; false
// for the other kinds, which the element's loader then takes itself.
bool TakesTextSurely(const PropInfo &p, const QString &text);

} // namespace pluvo::xmlimport
