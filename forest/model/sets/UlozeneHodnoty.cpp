/*
 * Picks the plain-valued properties of an element and compares two values of one property by the
 * fields its kind uses.
 */
#include "forest/model/sets/UlozeneHodnoty.h"

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

namespace pluvo {

std::vector<const PropInfo *> ZaznamenaneVlastnosti(const TObecnyLesniPrvek &element)
{
    std::vector<const PropInfo *> out;
    const auto &props = element.classInfo().properties();
    // Properties ahead of the first data property are left out.
    for (int i = FirstDataPropertyIndex(element.classInfo()); i < int(props.size()); ++i) {
        const PropInfo *p = props[size_t(i)];
        if (!p->hasGetter() || !p->hasSetter() || !p->storedFor(&element))
            continue;
        if (p->kind != tkClass && p->kind != tkMethod && p->kind != tkVariant && p->kind != tkUnknown)
            out.push_back(p);
    }
    return out;
}

bool StejnaHodnota(const PropInfo &info, const PropValue &a, const PropValue &b)
{
    switch (info.kind) {
    case tkFloat:
        // Compared exactly, without a tolerance, so the smallest change makes two values differ.
        return a.real == b.real;
    case tkUString:
    case tkString:
    case tkLString:
    case tkWString:
        return a.text == b.text;
    default:
        // Other kinds must agree in both fields.
        return a.ordinal == b.ordinal && a.text == b.text;
    }
}

} // namespace pluvo
