#pragma once

// The nodes of the condition language that look at the element under test:
// reading a property (by name or dotted path), testing its class, and
// asking whether it publishes a property.

#include "platform/core/condition/ConditionOperators.h"

#include <QHash>

namespace pluvo {

class TEntity;

// EXISTSPROP(name): whether the element's class publishes a property of
// that name. In simple mode no operand is evaluated: the answer is about
// aElement and aPropName.
class TPropExistsOperator : public TOnePtrOperator {
    PLUVO_CLASS(TPropExistsOperator, TOnePtrOperator)
public:
    bool SimpleMode() const { return m_simpleMode; }
    TElement *aElement() const { return m_element; }
    QString aPropName() const { return m_propName; }
    void Set_SimpleMode(bool mode, TElement *element, const QString &propName);

    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }

private:
    bool m_simpleMode = false;
    WeakRef<TElement> m_element;
    QString m_propName;
};

// The node of every bare word and dotted path: the value of a property of
// the element under test, or of an element reached from it.
class TReadPropOperator : public TOnePtrOperator {
    PLUVO_CLASS(TReadPropOperator, TOnePtrOperator)
public:
    // Built with its first operand, a property test of a text constant.
    TReadPropOperator();

    QString ComparedName() const { return m_comparedName; }
    void SetComparedName(const QString &name);
    TEntity *Vars() const { return m_vars; }
    void SetVars(TEntity *vars) { m_vars = vars; }
    TEntity *LocalVars() const { return m_localVars; }
    void SetLocalVars(TEntity *vars) { m_localVars = vars; }

    // Walks the path from the element (changed to the element reached, none
    // when the walk fails) and answers the final property name.
    QString FindElementAndProperty(const QString &path, TElement *&element) const;

    bool Evaluate(CondValue &out) override;
    // A property may hold any type.
    TypeMask ResultTypes() const override { return kAllTypes; }

private:
    struct Step {
        QString word;
        bool moves = false; // followed by "." (moves the walk); "\" is skipped
        // The published property of the word for the class last met here.
        mutable const ClassInfo *lastClass = nullptr;
        mutable const PropInfo *lastProp = nullptr;
        const PropInfo *PropertyFor(const ClassInfo &c) const;
    };
    static void SplitPath(const QString &path, std::vector<Step> &steps, QString &propName);
    TElement *Walk(const std::vector<Step> &steps, TElement *element) const;
    TElement *Variable(const QString &name) const;
    // The published property of the final name for the class, resolved
    // once per class.
    const PropInfo *PropertyFor(const ClassInfo &c)
    {
        if (&c == m_lastClass)
            return m_lastProp;
        return propertyForOtherClass(c);
    }
    const PropInfo *propertyForOtherClass(const ClassInfo &c);

    QString m_comparedName;
    std::vector<Step> m_steps;
    QString m_propName;
    // The script's variables; not owned.
    WeakRef<TEntity> m_vars;
    WeakRef<TEntity> m_localVars;
    const ClassInfo *m_lastClass = nullptr;
    const PropInfo *m_lastProp = nullptr;
    QHash<const ClassInfo *, const PropInfo *> m_propCache;
};

// The value of a published property by its kind (whole numbers as
// Integers, characters and texts as Strings, Boolean enumerations as
// Booleans, floats as Floats, element references as Pointers); false for
// kinds a condition cannot read.
bool ReadPropertyValue(const TElement *element, const PropInfo &prop, CondValue &out);
// The value of a property text: empty and other texts as Strings, numbers
// as Integers when whole within 32 bits, else as Floats.
CondValue ValueOfPropertyText(const QString &text);

// CLASS(name): the element's class is exactly that class.
class TClassIsOperator : public TOnePtrOperator {
    PLUVO_CLASS(TClassIsOperator, TOnePtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }
};

// ANCESTOR(name): the element's class or one of its parents has that name.
class TIsAncestorOperator : public TOnePtrOperator {
    PLUVO_CLASS(TIsAncestorOperator, TOnePtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }
};

// a IS 'name': the referenced element's class or one of its parents has
// that name.
class TIsOperator : public TTwoPtrOperator {
    PLUVO_CLASS(TIsOperator, TTwoPtrOperator)
public:
    bool Evaluate(CondValue &out) override;
    TypeMask ResultTypes() const override { return typeBit(ctBoolean); }
};

// Whether the class or one of its ancestors is named so (letter case ignored).
bool ClassOrAncestorNamed(const ClassInfo *c, const QString &name);

} // namespace pluvo
