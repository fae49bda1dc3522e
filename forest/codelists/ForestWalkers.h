#pragma once

// Small walkers over a forest subtree, each a recursor with its own work per
// element: counting elements of a class, clearings, elements by their
// owners; summing a property; joining distinct values; listing distinct
// integers; setting a property everywhere; freeing children of a class;
// grouping under every entity. Every walker processes each element once,
// before its children, and goes into every entity. Counters and sums are not
// reset by a walk: a caller makes a walker per question or resets the value.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/condition/e_Selectors.h"
#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

// The questions every forestry walker answers alike: process each element
// before its children, go into every entity.
template <typename Base> class ForestWalk : public Base {
public:
    bool QGoInside(TElement *) override { return true; }
    bool QProcessBefore(TElement *) override { return true; }
    bool QProcessAfter(TElement *) override { return false; }
};

// A class parameter of a walker, published by its registered name.
class WalkClass {
public:
    const ClassInfo *get() const { return m_class; }
    void set(const ClassInfo *c) { m_class = c; }
    QString name() const { return m_class ? m_class->name : QString(); }
    void setName(const QString &name);
    bool matches(const TElement *element) const
    {
        return m_class && element && element->InheritsFrom(*m_class);
    }

private:
    const ClassInfo *m_class = nullptr;
};

// A walker with the class parameter AClass.
template <typename Base> class WithAClass : public ForestWalk<Base> {
public:
    const ClassInfo *AClass() const { return m_class.get(); }
    void SetAClass(const ClassInfo *c) { m_class.set(c); }
    QString AClassName() const { return m_class.name(); }
    void SetAClassName(const QString &name) { m_class.setName(name); }

protected:
    WalkClass m_class;
};

class TPocetPrvku : public WithAClass<TRecursor> {
    PLUVO_CLASS(TPocetPrvku, TRecursor)
public:
    int pocetElement() const { return m_count; }
    void SetpocetElement(int n) { m_count = n; }
    void Process(TElement *element) override;

protected:
    int m_count = 0;
};

// Elements of the class without child elements (clearings, for stands).
class TPocetHolin : public TPocetPrvku {
    PLUVO_CLASS(TPocetHolin, TPocetPrvku)
public:
    void Process(TElement *element) override;
};

// For each element of AClass, its owners of AEntiClass, or their owners of
// that class where an owner is not one.
class TPocetPrvkuVEntite : public WithAClass<TRecursor> {
    PLUVO_CLASS(TPocetPrvkuVEntite, TRecursor)
public:
    const ClassInfo *AEntiClass() const { return m_entiClass.get(); }
    void SetAEntiClass(const ClassInfo *c) { m_entiClass.set(c); }
    QString AEntiClassName() const { return m_entiClass.name(); }
    void SetAEntiClassName(const QString &name) { m_entiClass.setName(name); }
    int pocetElement() const { return m_count; }
    void SetpocetElement(int n) { m_count = n; }
    void Process(TElement *element) override;

private:
    WalkClass m_entiClass;
    int m_count = 0;
};

// The sum of a property read as a number; a text that is no number stops the
// walk with an EPluvoError (what was summed stays in Suma).
class TSumaPodleProperty : public ForestWalk<TRecursor> {
    PLUVO_CLASS(TSumaPodleProperty, TRecursor)
public:
    QString PropertaStr() const { return m_property; }
    void SetPropertaStr(const QString &name) { m_property = name; }
    double Suma() const { return m_sum; }
    void SetSuma(double v) { m_sum = v; }
    void Process(TElement *element) override;

protected:
    static double number(const TElement *element, const QString &property);
    QString m_property;
    double m_sum = 0;
};

// Tending areas of storeys up to 40 years: TV_P and PRO_P of every element
// whose VEK is at most 40.
class TSumVychovaDo40LET : public TSumaPodleProperty {
    PLUVO_CLASS(TSumVychovaDo40LET, TSumaPodleProperty)
public:
    void Process(TElement *element) override;
};

// The distinct values of a property joined by a separator.
class TSumRetezecPodleProperty : public ForestWalk<TRecursor> {
    PLUVO_CLASS(TSumRetezecPodleProperty, TRecursor)
public:
    QString PropertaStr() const { return m_property; }
    void SetPropertaStr(const QString &name) { m_property = name; }
    QString Retezec() const { return m_text; }
    void SetRetezec(const QString &text) { m_text = text; }
    QString Oddelovac() const { return m_separator; }
    void SetOddelovac(const QString &separator) { m_separator = separator; }
    void Process(TElement *element) override;

private:
    QString m_property;
    QString m_text;
    QString m_separator;
};

// The distinct integer values of a property into the Output list (a
// TIntegerListElement; one is made as the walker's child when the Output is
// none), each item named with the text of the first element that gave it.
class TVytvorSeznamPodleProperty : public ForestWalk<TRecursor> {
    PLUVO_CLASS(TVytvorSeznamPodleProperty, TRecursor)
public:
    QString PropertaStr() const { return m_property; }
    void SetPropertaStr(const QString &name) { m_property = name; }
    TIntegerListElement *List() const { return dynamic_cast<TIntegerListElement *>(Output()); }
    void PrepareWalk() override;
    void Process(TElement *element) override;

private:
    QString m_property;
    ChildField<TIntegerListElement> m_ownList;
};

class TNastavHodnotuProperty : public ForestWalk<TRecursor> {
    PLUVO_CLASS(TNastavHodnotuProperty, TRecursor)
public:
    QString PropertaStr() const { return m_property; }
    void SetPropertaStr(const QString &name) { m_property = name; }
    QString HodnotaStr() const { return m_value; }
    void SetHodnotaStr(const QString &value) { m_value = value; }
    void Process(TElement *element) override;

private:
    QString m_property;
    QString m_value;
};

// Frees, in every entity, the direct children of the class, last to first.
class TMazacTridy : public WithAClass<TRecursor> {
    PLUVO_CLASS(TMazacTridy, TRecursor)
public:
    void Process(TElement *element) override;
};

// Runs the grouping tool with every entity as its input.
class TRecurursivniGroupper : public ForestWalk<TRecursor> {
    PLUVO_CLASS(TRecurursivniGroupper, TRecursor)
public:
    TGroupper *Groupper() const { return m_groupper.get(); }
    void SetGroupper(TGroupper *g) { m_groupper = g; }
    void Process(TElement *element) override;

private:
    WeakRef<TGroupper> m_groupper; // not owned
};

} // namespace pluvo
