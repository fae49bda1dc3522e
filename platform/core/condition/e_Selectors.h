#pragma once

// Walkers driven by conditions, the selectors that collect the elements
// passing a condition, and the grouping tool that files elements into
// groups keyed by their property values.

#include "platform/core/condition/ConditionNameIndex.h"
#include "platform/core/condition/ConditionOperators.h"
#include "platform/core/tools/t_Recursor.h"
#include "platform/core/values/e_ListElements.h"

namespace pluvo {

class TCondCreator;

// A walker whose tools run only on the elements that pass its conditions:
// the before and after tools on the elements passing BeforeCondition and
// AfterCondition, and the walk enters only the entities passing
// GoInsideCondition. Empty conditions: no before or after work, every
// entity entered.
class TCustomRecursor : public TRecursorWithTools {
    PLUVO_CLASS(TCustomRecursor, TRecursorWithTools)
public:
    QString BeforeCondition() const { return m_texts[0]; }
    void SetBeforeCondition(const QString &text) { m_texts[0] = text; }
    QString AfterCondition() const { return m_texts[1]; }
    void SetAfterCondition(const QString &text) { m_texts[1] = text; }
    QString GoInsideCondition() const { return m_texts[2]; }
    void SetGoInsideCondition(const QString &text) { m_texts[2] = text; }
    // The Output: a "Selected elements" entity, created on first read as a
    // child of the walker.
    TOwnerEntity *SelectedElements();

    // Compiles the conditions; a parser error reaches the caller of DoIt.
    void PrepareWalk() override;
    bool QProcessBefore(TElement *element) override;
    bool QProcessAfter(TElement *element) override;
    bool QGoInside(TElement *element) override;

private:
    bool passes(int which, TElement *element) const;
    QString m_texts[3];
    ChildField<TCondition> m_conditions[3];
};

// The base of the selectors: every visited element is tested against
// Condition; subclasses decide where the walk goes and what is selected.
// Selected elements are added to SelectedElements (they gain it as an
// owner and stay where they were); a second run adds to the first.
class TSelector : public TRecursor {
    PLUVO_CLASS(TSelector, TRecursor)
public:
    QString Condition() const { return m_condition; }
    void SetCondition(const QString &text) { m_condition = text; }
    // The compiled condition, kept as one of the tool's parameters.
    TCondition *CondTree() const { return m_condTree.get(); }
    void SetCondTree(TCondition *tree);
    // The creator that compiles Condition, one of the selector's tools.
    TCondCreator *CondCreator();
    void SetCondCreator(TCondCreator *creator);
    // The Output; when the caller set none, a "Selected elements" entity
    // created on first read as a child of the selector.
    TEntity *SelectedElements();
    // Hands the selection over to the caller, who then owns it; the next
    // run starts a new one.
    TEntity *TakeSelectedElements();

    // Compiles Condition; an empty one raises "Ocekavam indentifikator".
    void PrepareWalk() override;
    bool QProcessBefore(TElement *) override { return true; }
    bool QProcessAfter(TElement *) override { return false; }

protected:
    bool Passes(TElement *element);
    void Select(TElement *element);
    static bool KeepsOwnersList(const TElement *element);

private:
    QString m_condition;
    ChildField<TCondition> m_condTree;  // a child of the parameter list
    ChildField<TCondCreator> m_creator; // a child of the tool list
    ChildField<TEntity> m_selection;    // the selection made here, while kept
};

// Selects every passing element that keeps an owners list.
class TAllSelector : public TSelector {
    PLUVO_CLASS(TAllSelector, TSelector)
public:
    void Process(TElement *element) override;
};

// Selects the topmost passing elements of every branch, without looking
// inside them; the search goes on among their siblings.
class TFirstSelector : public TSelector {
    PLUVO_CLASS(TFirstSelector, TSelector)
public:
    void PrepareWalk() override;
    bool QGoInside(TElement *element) override;
    void GoInside(TElement *element) override;
    void Process(TElement *element) override;

private:
    bool m_found = false;
};

// Selects the first passing element of the walk and stops looking.
class TAbsFirstSelector : public TSelector {
    PLUVO_CLASS(TAbsFirstSelector, TSelector)
public:
    void PrepareWalk() override;
    bool QGoInside(TElement *element) override;
    void Process(TElement *element) override;

private:
    bool m_found = false;
};

// Selects passing elements down to Maxlevel (the input is level 1); with
// OnlyLevel only those at Maxlevel are tested.
class TLevelSelector : public TSelector {
    PLUVO_CLASS(TLevelSelector, TSelector)
public:
    int Maxlevel() const { return m_maxLevel; }
    void SetMaxlevel(int level) { m_maxLevel = level; }
    bool OnlyLevel() const { return m_onlyLevel; }
    void SetOnlyLevel(bool on) { m_onlyLevel = on; }

    bool QGoInside(TElement *element) override;
    void Process(TElement *element) override;

private:
    int m_maxLevel = 0;
    bool m_onlyLevel = false;
};

// A property list that also names the class of the groups it creates and an
// inner "socket" element of each new group into which elements are filed.
class TPropsAndClass : public TPropertyList {
    PLUVO_CLASS(TPropsAndClass, TPropertyList)
public:
    QString OwnerClassName() const { return m_ownerClassName; }
    void SetOwnerClassName(const QString &v) { m_ownerClassName = v; }
    QString SocketName() const { return m_socketName; }
    void SetSocketName(const QString &v) { m_socketName = v; }
    QString SocketClassName() const { return m_socketClassName; }
    void SetSocketClassName(const QString &v) { m_socketClassName = v; }

private:
    QString m_ownerClassName;
    QString m_socketName;
    QString m_socketClassName;
};

// Files its Input into a group of Output keyed by the input's property
// values: Criterion is a property list, or an entity of property lists
// giving nested levels of grouping. Groups are found through an index per
// parent, so filing many elements into many groups stays linear.
class TGroupper : public TTool {
    PLUVO_CLASS(TGroupper, TTool)
public:
    ~TGroupper() override;

    TEntity *Criterion() const { return m_criterion.get(); }
    // Owned: the previous criterion is freed.
    void SetCriterion(TEntity *criterion);
    QString OwnerClass() const { return m_ownerClass ? m_ownerClass->name : QString(); }
    // Looked up in the registry; none when unknown.
    void SetOwnerClass(const QString &name);
    // name=value: the group's property name takes the input's property value.
    void SetNextAssigment(const QString &text);
    TStringListElement *Assignments() const { return m_assignments.get(); }
    bool DoItEmpty() const { return m_doItEmpty; }
    void SetDoItEmpty(bool on) { m_doItEmpty = on; }

    void SetOutput(TElement *output) override;
    void DoIt() override;

private:
    TElement *FindGroup(TElement *parent, TPropertyList *list);

    ChildField<TEntity> m_criterion;
    const ClassInfo *m_ownerClass = nullptr;
    ChildField<TStringListElement> m_assignments;
    bool m_doItEmpty = false;
    ChildNameIndex m_groups;
};

// Called after an element was filed into a group, so that groups that keep
// a rectangle (the geometry's rectangle entities) extend it by the element
// and so do their owners. The geometry module installs it.
using GroupFiledHook = void (*)(TElement *group, TElement *element);
void SetGroupFiledHook(GroupFiledHook hook);

// Registers TCustomRecursor, TAllSelector, TFirstSelector, TLevelSelector,
// TAbsFirstSelector, TGroupper and TPropsAndClass (after the recursor
// module's TRecursorWithTools).
void RegisterSelectorClasses();

} // namespace pluvo
