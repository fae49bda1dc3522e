#pragma once

// TSortElements: a tool that sorts the elements of its Input entity in
// place. Each element is placed by a binary search among those placed
// before it, after the ones it compares equal to, so equal elements keep
// their order; the elements are then written back in that order, or in the
// reverse order when Down is set. Subclasses say how two elements compare.
//
// The tools that compare by a named property (PropertyName, and for ties
// PropertyName1) read the property of each element as a text or a number:
// TSortElementsByString (texts, any letter case, in Czech order),
// TSortElementsByInteger, TSortElementsBy2Integers and
// TSortElementsByFloat (texts read with either decimal separator, a text
// that is no number counting as 0). Positional parameters: 0 is
// PropertyName, DownPropertyNumber is Down, and 1 is PropertyName1 for the
// tool that reads two.

#include "platform/core/tools/t_Tool.h"

#include <utility>
#include <vector>

namespace pluvo {

class TSortElements : public TTool {
    PLUVO_CLASS(TSortElements, TTool)
public:
    void DoIt() override;
    // Negative, 0 or positive as `first` comes before, with or after
    // `second`. Here every element comes after the others: the order stays.
    virtual int CompareElements(TElement *first, TElement *second);

    // The place of Down among the positional parameters.
    virtual int DownPropertyNumber() const { return 1; }
    QString NumberToPropertyName(int number) override;

    bool Down() const { return m_down; }
    void SetDown(bool v) { m_down = v; }
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    QString PropertyName1() const { return m_propertyName1; }
    void SetPropertyName1(const QString &v) { m_propertyName1 = v; }

protected:
    // Reads what the comparisons need of each element once, before any is
    // placed, for CompareKeys to compare by place in `elements`; false
    // (here) when CompareElements reads the elements at every comparison.
    virtual bool ReadKeys(const std::vector<TElement *> &elements);
    virtual int CompareKeys(int first, int second) const;
    // Puts the entity's children into the order given as their places in
    // the present list (reversed when Down is set), by exchanges: every
    // child stays listed throughout, so the fields that hold one keep it.
    void ArrangeInOrder(TEntity &entity, std::vector<int> order) const;

private:
    QString m_propertyName;
    QString m_propertyName1;
    bool m_down = false;
};

class TSortElementsByString : public TSortElements {
    PLUVO_CLASS(TSortElementsByString, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;
};

// The numbers are read once per element for a sort: a comparison asked by
// the search would read two properties by name each time.
class TSortElementsByInteger : public TSortElements {
    PLUVO_CLASS(TSortElementsByInteger, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;

protected:
    bool ReadKeys(const std::vector<TElement *> &elements) override;
    int CompareKeys(int first, int second) const override;

private:
    std::vector<qint64> m_keys;
};

class TSortElementsBy2Integers : public TSortElements {
    PLUVO_CLASS(TSortElementsBy2Integers, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;
    int DownPropertyNumber() const override { return 2; }
    QString NumberToPropertyName(int number) override;

protected:
    bool ReadKeys(const std::vector<TElement *> &elements) override;
    int CompareKeys(int first, int second) const override;

private:
    std::vector<std::pair<qint64, qint64>> m_keys;
};

class TSortElementsByFloat : public TSortElements {
    PLUVO_CLASS(TSortElementsByFloat, TSortElements)
public:
    int CompareElements(TElement *first, TElement *second) override;
};

} // namespace pluvo
