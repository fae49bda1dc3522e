#pragma once

// Property lists attached to map objects and layers: descriptive values
// that need no class of their own (the attributes read from exchange
// formats). A dynamic list keeps one typed value element per property,
// named by the property, and grows by one element the first time a
// property is set.

#include "platform/core/values/e_TypeElements.h"

namespace pluvo {

// The base of attached property lists; no behaviour of its own.
class TProperties : public TOwnerEntity {
    PLUVO_CLASS(TProperties, TOwnerEntity)
};

// Its children are typed value elements, one per property: a text value
// is a TStringElement, a whole number a TIntegerElement, a Boolean a
// TBooleanElement. Names are found as the entity finds child names. Every
// property by name is one of these values: a property never set reads as
// an empty text, 0 or false.
class TDynamicProperties : public TProperties {
    PLUVO_CLASS(TDynamicProperties, TProperties)
public:
    bool HasPropertyByName(const QString &name) const override;
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;
    qint64 GetPropertyLongIntByName(const QString &name) const override;
    void SetPropertyLongIntByName(const QString &name, qint64 value) override;
    int GetPropertyIntByName(const QString &name) const override;
    void SetPropertyIntByName(const QString &name, int value) override;
    bool GetPropertyBooleanByName(const QString &name) const override;
    void SetPropertyBooleanByName(const QString &name, bool value) override;

    // A new list holding a copy of every value, in order. Owned by the
    // caller.
    TDynamicProperties *MakeSelfCopy() const;

private:
    // The value element of that name; none when there is none (or the
    // child of that name holds no value).
    TTypeElement *value(const QString &name) const;
};

} // namespace pluvo
