#pragma once

// Script tools over elements and their published properties: finding or
// creating children, owner tests, properties by name, copies, moving a
// child within its entity, counting up an integer value, and sums and
// averages of a property over the children of an entity.

#include "platform/core/tools/t_Tool.h"
#include "platform/script/line/t_CoreScriptTools.h"

namespace pluvo {

// The child of the entity Input named ElementName, else a new child of the
// class NameOfClass of that name.
class TFindOrCreateElement : public TCreateElement {
    PLUVO_CLASS(TFindOrCreateElement, TCreateElement)
public:
    void DoIt() override;
};

// The owner of the class NameOfClass that has anOwner among its owners,
// searched up from Input (the first such owner with aFirst).
class TFindClassInOwnersWithOwner : public TTool {
    PLUVO_CLASS(TFindClassInOwnersWithOwner, TTool)
public:
    QString NameOfClass() const { return m_nameOfClass; }
    void SetNameOfClass(const QString &v) { m_nameOfClass = v; }
    TEntity *anOwner() const { return m_owner; }
    void SetanOwner(TEntity *e) { m_owner = e; }
    bool aFirst() const { return m_first; }
    void SetaFirst(bool on) { m_first = on; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_nameOfClass;
    WeakRef<TEntity> m_owner;
    bool m_first = false;
};

// "true" when anEntity is one of the owners of Input.
class TIsMyOwner : public TResultTool {
    PLUVO_CLASS(TIsMyOwner, TResultTool)
public:
    TElement *anEntity() const { return m_entity; }
    void SetanEntity(TElement *e) { m_entity = e; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    WeakRef<TElement> m_entity;
};

// The text of the property PropertyName of Input.
class TGetPropertyStringByName : public TResultTool {
    PLUVO_CLASS(TGetPropertyStringByName, TResultTool)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_propertyName;
};

// Writes PropertyValue into the property PropertyName of Input.
class TSetPropertyStringByName : public TTool {
    PLUVO_CLASS(TSetPropertyStringByName, TTool)
public:
    QString PropertyName() const { return m_propertyName; }
    void SetPropertyName(const QString &v) { m_propertyName = v; }
    QString PropertyValue() const { return m_propertyValue; }
    void SetPropertyValue(const QString &v) { m_propertyValue = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_propertyName;
    QString m_propertyValue;
};

// Output: a copy of Input.
class TCreateElementCopy : public TTool {
    PLUVO_CLASS(TCreateElementCopy, TTool)
public:
    void DoIt() override;
};

// Moves the child anElement of the entity Input down ("D"), up ("U") by
// aNumber places, or to the first ("F") or last ("L") place.
class TMoveElement : public TTool {
    PLUVO_CLASS(TMoveElement, TTool)
public:
    TElement *anElement() const { return m_element; }
    void SetanElement(TElement *e) { m_element = e; }
    QString Where() const { return m_where; }
    void SetWhere(const QString &v) { m_where = v; }
    int aNumber() const { return m_number; }
    void SetaNumber(int n) { m_number = n; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    WeakRef<TElement> m_element;
    QString m_where;
    int m_number = 0;
};

// Adds IncValue to the integer value element Input.
class TInc : public TTool {
    PLUVO_CLASS(TInc, TTool)
public:
    int IncValue() const { return m_incValue; }
    void SetIncValue(int v) { m_incValue = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    int m_incValue = 0;
};

// The sum of the property PropertyToSum over the children of the entity
// Input, rounded by Digit when it is not 0.
class TSumProperty : public TResultTool {
    PLUVO_CLASS(TSumProperty, TResultTool)
public:
    QString PropertyToSum() const { return m_property; }
    void SetPropertyToSum(const QString &v) { m_property = v; }
    int Digit() const { return m_digit; }
    void SetDigit(int v) { m_digit = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

protected:
    QString m_property;
    int m_digit = 0;
};

// The average of PropertyToAverage over the children of Input, weighted by
// PropertyToWeight when it is given (a weight not above 0 counts as 1).
class TAverageProperty : public TResultTool {
    PLUVO_CLASS(TAverageProperty, TResultTool)
public:
    QString PropertyToAverage() const { return m_property; }
    void SetPropertyToAverage(const QString &v) { m_property = v; }
    int Digit() const { return m_digit; }
    void SetDigit(int v) { m_digit = v; }
    QString PropertyToWeight() const { return m_weight; }
    void SetPropertyToWeight(const QString &v) { m_weight = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_property;
    int m_digit = 0;
    QString m_weight;
};

// The direction of the sum of the children's vectors (length
// PropertyToValue, direction PropertyToAngle in radians), in 0..2π.
class TSumVectors : public TResultTool {
    PLUVO_CLASS(TSumVectors, TResultTool)
public:
    QString PropertyToAngle() const { return m_angle; }
    void SetPropertyToAngle(const QString &v) { m_angle = v; }
    QString PropertyToValue() const { return m_value; }
    void SetPropertyToValue(const QString &v) { m_value = v; }
    int Digit() const { return m_digit; }
    void SetDigit(int v) { m_digit = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_angle;
    QString m_value;
    int m_digit = 0;
};

} // namespace pluvo
