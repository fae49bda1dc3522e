#pragma once

// TFiltrDruhuObjektu: the kind filter of a TopoL read. It accepts or
// rejects an object by the whole number one of its properties holds (the
// kind, usually DRUH), with a list of numbers per object type. Without
// Exclude only the listed numbers pass; with it every number but the listed
// ones passes, and so does an object whose property is empty or no number.

#include "platform/core/values/e_ListElements.h"
#include "platform/geometry/shapes/OwnedElement.h"

#include <vector>

namespace pluvo {

class TStringListElement;

class TFiltrDruhuObjektu : public TOwnerElement {
    PLUVO_CLASS(TFiltrDruhuObjektu, TOwnerElement)
public:
    TFiltrDruhuObjektu() = default;
    // Frees its lists.
    ~TFiltrDruhuObjektu() override;

    bool Exclude() const { return m_exclude; }
    void SetExclude(bool value) { m_exclude = value; }
    QString PropName() const { return m_propName; }
    void SetPropName(const QString &value) { m_propName = value; }
    TIntegerListElement *ProBod() const { return m_lists[0].get(); }
    TIntegerListElement *ProLin() const { return m_lists[1].get(); }
    TIntegerListElement *ProPlo() const { return m_lists[2].get(); }
    TIntegerListElement *ProTxt() const { return m_lists[3].get(); }

    // Stores the list of object type B, L, P or T in place of the one it
    // had (freed); a null list or another type changes nothing.
    void SetFiltr(char objekt, TIntegerListElement *druhy);
    void SetFiltrByArray(char objekt, const std::vector<qint32> &druhy);
    TIntegerListElement *GetFiltr(char objekt) const;
    // Kept for the callers that add kinds one by one; does nothing.
    void AddFilter(char objekt, qint32 druh);

    // Whether the element of object type `objekt` passes.
    bool OKDruh(char objekt, const TElement *topObjekt) const;

    // A filter from a layer's property list: the first entry whose name
    // begins with "!" (keep only) or "-" (drop) names the property, its
    // text the numbers. Null without such an entry or numbers. aType is the
    // layer type (ARE, PNT, LIN, TXT).
    static TFiltrDruhuObjektu *CreateFiltrFromProps(const QString &aType, const TStringListElement *aProps);

private:
    OwnedElement<TIntegerListElement> *listOf(char objekt);
    const OwnedElement<TIntegerListElement> *listOf(char objekt) const;

    bool m_exclude = false;
    QString m_propName;
    // The lists of B, L, P and T, owned.
    OwnedElement<TIntegerListElement> m_lists[4];
};

} // namespace pluvo
