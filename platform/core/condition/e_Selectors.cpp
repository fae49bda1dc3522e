/*
 * Runs tree walks whose work is decided by textual conditions, and files single elements into
 * groups keyed by their property values. A walk starts in PrepareWalk, which compiles the
 * condition texts with TCondCreator; the per-element overrides then test against the compiled
 * trees, and selectors add what passes to the tool's Output. When the caller set no Output, one is
 * created as a child of the tool and shares its life unless taken. Grouping does no walk: one DoIt
 * files one Input, and the group index kept between calls belongs to the current Output.
 */
#include "platform/core/condition/e_Selectors.h"

#include "platform/core/condition/ConditionParser.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/TextHelpers.h"

#include <memory>

namespace pluvo {

namespace {

GroupFiledHook g_groupFiledHook = nullptr;

// The Output of a walker that collects elements: the caller's entity, or a
// "Selected elements" entity created as a child of the tool, so that a
// selection nobody took goes with the tool.
TEntity *selectionOf(TTool *tool, TEntity *&created)
{
    if (!tool->Output()) {
        created = new TOwnerEntity;
        created->SetName(QStringLiteral("Selected elements"));
        tool->AddElement(created);
        tool->SetOutput(created);
    }
    return dynamic_cast<TEntity *>(tool->Output());
}

bool isBlankText(const QString &text)
{
    return TrimSpaces(text).isEmpty();
}

} // namespace

void SetGroupFiledHook(GroupFiledHook hook)
{
    g_groupFiledHook = hook;
}

// ---------------------------------------------------------- TCustomRecursor

PLUVO_DEFINE_CLASS(TCustomRecursor, TRecursorWithTools, "e_Selectors")

void TCustomRecursor::declareProperties(PropertyTable<TCustomRecursor> &t)
{
    t.add("BeforeCondition", &Self::BeforeCondition, &Self::SetBeforeCondition);
    t.add("AfterCondition", &Self::AfterCondition, &Self::SetAfterCondition);
    t.add("GoInsideCondition", &Self::GoInsideCondition, &Self::SetGoInsideCondition);
    t.readOnly("SelectedElements", &Self::SelectedElements);
}

TOwnerEntity *TCustomRecursor::SelectedElements()
{
    TEntity *created = nullptr;
    return dynamic_cast<TOwnerEntity *>(selectionOf(this, created));
}

void TCustomRecursor::PrepareWalk()
{
    TCondCreator creator;
    for (int i = 0; i < 3; ++i) {
        // An emptied text drops its condition rather than keep testing the
        // one compiled before.
        TCondition *compiled = nullptr;
        if (!isBlankText(m_texts[i])) {
            creator.SetCommand(m_texts[i]);
            creator.DoIt();
            compiled = static_cast<TCondition *>(creator.Output());
        }
        // The tree becomes a child of the walker and the previous one is freed; null just clears
        // the slot. A parse error in text 1 leaves slot 0 already renewed and slots 1 and 2 as
        // they were.
        m_conditions[i].replace(*this, compiled);
    }
}

bool TCustomRecursor::passes(int which, TElement *element) const
{
    TCondition *condition = m_conditions[which];
    // A missing condition counts as failed here, which is why empty before and after texts mean no
    // work.
    return condition && IsConditionTrue(element, condition);
}

bool TCustomRecursor::QProcessBefore(TElement *element)
{
    if (passes(0, element))
        TRecursorWithTools::QProcessBefore(element);
    return false;
}

bool TCustomRecursor::QProcessAfter(TElement *element)
{
    if (passes(1, element))
        TRecursorWithTools::QProcessAfter(element);
    return false;
}

bool TCustomRecursor::QGoInside(TElement *element)
{
    // passes() would answer false for a missing condition and close every entity, so this case is
    // decided first, without asking the base class.
    if (!m_conditions[2])
        return true;
    return passes(2, element) && TRecursorWithTools::QGoInside(element);
}

// ---------------------------------------------------------------- TSelector

PLUVO_DEFINE_CLASS(TSelector, TRecursor, "e_Selectors")

void TSelector::declareProperties(PropertyTable<TSelector> &t)
{
    t.add("Condition", &Self::Condition, &Self::SetCondition);
    t.readOnly("SelectedElements", &Self::SelectedElements);
}

void TSelector::SetCondTree(TCondition *tree)
{
    m_condTree.replace(*GetParameters(), tree);
}

TCondCreator *TSelector::CondCreator()
{
    return m_creator.getOrCreate(*GetTools(), QStringLiteral("Condition Creator"));
}

void TSelector::SetCondCreator(TCondCreator *creator)
{
    m_creator.replace(*GetTools(), creator);
}

TEntity *TSelector::SelectedElements()
{
    TEntity *created = nullptr;
    TEntity *selection = selectionOf(this, created);
    // Only an entity made here is held, so that TakeSelectedElements can tell it from an Output
    // set by the caller.
    if (created)
        m_selection.hold(*this, created);
    return selection;
}

// An entity made here is released from the selector; a caller's own Output is returned as it is.
// Clearing the Output makes the next SelectedElements create a new entity.
TEntity *TSelector::TakeSelectedElements()
{
    TEntity *selection = SelectedElements();
    if (selection && selection == m_selection.get())
        m_selection.take();
    m_selection.forget();
    SetOutput(nullptr);
    return selection;
}

void TSelector::PrepareWalk()
{
    SelectedElements();
    if (isBlankText(m_condition))
        throw SyntaxExcept(QStringLiteral("Ocekavam indentifikator"), 1);
    TCondCreator *creator = CondCreator();
    creator->SetCommand(m_condition);
    creator->DoIt();
    // The parameter list takes the tree first; then the creator lets go of it, since the creator
    // stays among the tools and is used again on the next run.
    SetCondTree(static_cast<TCondition *>(creator->Output()));
    creator->SetOutput(nullptr);
}

bool TSelector::Passes(TElement *element)
{
    return IsConditionTrue(element, m_condTree);
}

void TSelector::Select(TElement *element)
{
    if (TEntity *selection = SelectedElements())
        selection->AddElement(element);
}

bool TSelector::KeepsOwnersList(const TElement *element)
{
    return element->Is<TOwnerElement>() || element->Is<TOwnerEntity>();
}

// ---------------------------------------------------------------- selectors

PLUVO_DEFINE_CLASS_NOPROPS(TAllSelector, TSelector, "e_Selectors")

void TAllSelector::Process(TElement *element)
{
    // Asks for a class that can record owners, not for an existing owner: a passing TOwnerEntity
    // without owners is selected here but skipped by the other selectors, which want at least one.
    if (Passes(element) && KeepsOwnersList(element))
        Select(element);
}

PLUVO_DEFINE_CLASS_NOPROPS(TFirstSelector, TSelector, "e_Selectors")

void TFirstSelector::PrepareWalk()
{
    m_found = false;
    TSelector::PrepareWalk();
}

bool TFirstSelector::QGoInside(TElement *element)
{
    return !m_found && TSelector::QGoInside(element);
}

void TFirstSelector::GoInside(TElement *element)
{
    TSelector::GoInside(element);
    // A match inside must not close what is visited afterwards: with A(B) followed by D, a hit on
    // B is cleared when A is left.
    m_found = false;
}

void TFirstSelector::Process(TElement *element)
{
    if (!Passes(element)) {
        m_found = false;
        return;
    }
    if (element->GetOwnersCount() >= 1) {
        Select(element);
        m_found = true;
    }
}

PLUVO_DEFINE_CLASS_NOPROPS(TAbsFirstSelector, TSelector, "e_Selectors")

void TAbsFirstSelector::PrepareWalk()
{
    m_found = false;
    TSelector::PrepareWalk();
}

bool TAbsFirstSelector::QGoInside(TElement *element)
{
    return !m_found && TSelector::QGoInside(element);
}

void TAbsFirstSelector::Process(TElement *element)
{
    if (m_found) {
        CondTree()->SetParamItem(0, element);
        return;
    }
    if (Passes(element) && element->GetOwnersCount() >= 1) {
        Select(element);
        m_found = true;
    }
}

PLUVO_DEFINE_CLASS(TLevelSelector, TSelector, "e_Selectors")

void TLevelSelector::declareProperties(PropertyTable<TLevelSelector> &t)
{
    t.add("Maxlevel", &Self::Maxlevel, &Self::SetMaxlevel);
    t.add("OnlyLevel", &Self::OnlyLevel, &Self::SetOnlyLevel);
}

bool TLevelSelector::QGoInside(TElement *element)
{
    // With Maxlevel 2 the input at level 1 is entered, and its children at level 2 are tested but
    // not entered.
    return Level() < m_maxLevel && TSelector::QGoInside(element);
}

void TLevelSelector::Process(TElement *element)
{
    if (m_onlyLevel && Level() != m_maxLevel)
        return;
    if (Passes(element) && element->GetOwnersCount() >= 1)
        Select(element);
}

// ----------------------------------------------------------- TPropsAndClass

PLUVO_DEFINE_CLASS(TPropsAndClass, TPropertyList, "e_Selectors")

void TPropsAndClass::declareProperties(PropertyTable<TPropsAndClass> &t)
{
    t.add("OwnerClassName", &Self::OwnerClassName, &Self::SetOwnerClassName);
    t.add("SocketName", &Self::SocketName, &Self::SetSocketName);
    t.add("SocketClassName", &Self::SocketClassName, &Self::SetSocketClassName);
}

// ---------------------------------------------------------------- TGroupper

PLUVO_DEFINE_CLASS(TGroupper, TTool, "e_Selectors")

void TGroupper::declareProperties(PropertyTable<TGroupper> &t)
{
    t.add("Criterion", &Self::Criterion, &Self::SetCriterion);
    t.add("OwnerClass", &Self::OwnerClass, &Self::SetOwnerClass);
    t.writeOnly("NextAssigment", &Self::SetNextAssigment);
    t.add("DoItEmpty", &Self::DoItEmpty, &Self::SetDoItEmpty);
}

TGroupper::~TGroupper() = default;

void TGroupper::SetCriterion(TEntity *criterion)
{
    m_criterion.replace(*this, criterion);
}

void TGroupper::SetOwnerClass(const QString &name)
{
    m_ownerClass = name.isEmpty() ? nullptr : GetRegisteredClass(name);
}

void TGroupper::SetNextAssigment(const QString &text)
{
    m_assignments.getOrCreate(*this)->AddString(text);
}

void TGroupper::SetOutput(TElement *output)
{
    // The index refers to groups under the old Output, so it is emptied before the switch.
    m_groups.Clear();
    TTool::SetOutput(output);
}

void TGroupper::DoIt()
{
    TTool::DoIt();
    ProcessPendingMessages();
    TElement *input = Input();
    TEntity *criterion = Criterion();
    if (!input || !criterion)
        return;
    if (!m_ownerClass)
        m_ownerClass = &TNameEntity::staticClass();
    if (!Output()) {
        // A grouping nobody asked to keep elsewhere goes with the tool.
        auto *out = new TOwnerEntity;
        AddElement(out);
        SetOutput(out);
    }

    TElement *group = nullptr;
    if (auto *list = dynamic_cast<TPropertyList *>(criterion)) {
        group = FindGroup(Output(), list);
    } else {
        group = Output();
        // Each property list narrows the parent for the next one: keys Red and then 12 give Output
        // / Red / 12. With no list among the children the element goes straight into Output.
        for (TElement *child : criterion->Children()) {
            if (auto *list = dynamic_cast<TPropertyList *>(child)) {
                group = FindGroup(group, list);
                if (!group)
                    break;
            }
        }
    }
    if (!group)
        return;

    if (TStringListElement *assignments = Assignments()) {
        for (TElement *item : assignments->Children()) {
            auto *text = dynamic_cast<TTypeElement *>(item);
            QString name;
            QString value;
            if (!text || !SplitNameValue(text->GetAsString(), name, value))
                continue;
            try {
                // The right side names a property of the input, not a literal: Title=Name copies
                // the input's Name into the group's Title. A later element filed into the same
                // group overwrites it.
                group->SetPropertyStringByName(name, input->GetPropertyStringByName(value));
            } catch (...) {
                // A failing assignment is skipped; the next one runs.
            }
        }
    }

    // With DoItEmpty set, groups are still made and assigned, but the input is not added and the
    // hook is not called.
    if (!m_doItEmpty)
        if (auto *entity = dynamic_cast<TEntity *>(group)) {
            entity->AddElement(input);
            if (g_groupFiledHook)
                g_groupFiledHook(group, input);
        }
}

// Returns the element to file into: the group itself, or its socket when the list names a socket
// class. The key is the catenated property values of Input, looked up among the groups of this
// parent only, so equal keys under different parents stay apart.
TElement *TGroupper::FindGroup(TElement *parent, TPropertyList *list)
{
    auto *entity = dynamic_cast<TEntity *>(parent);
    if (!entity)
        return nullptr;
    list->SetElement(Input());
    QString key = list->Catenation();
    // Elements whose key comes out empty share one group of this name.
    if (key.isEmpty())
        key = QStringLiteral("___");

    auto *props = dynamic_cast<TPropsAndClass *>(list);
    const ClassInfo *socketClass = nullptr;
    if (props && !props->SocketClassName().isEmpty())
        socketClass = GetRegisteredClass(props->SocketClassName());

    if (TElement *existing = m_groups.Find(entity, key)) {
        if (!socketClass)
            return existing;
        if (auto *holder = dynamic_cast<TEntity *>(existing))
            if (TElement *socket = holder->FindElementName(props->SocketName()))
                return socket;
    }

    const ClassInfo *groupClass = nullptr;
    if (props && !props->OwnerClassName().isEmpty())
        groupClass = GetRegisteredClass(props->OwnerClassName());
    // The list's own class comes first, then the tool's OwnerClass; a class that cannot be created
    // gives way to TOwnerEntity.
    if (!groupClass)
        groupClass = m_ownerClass;
    if (!groupClass || !groupClass->create)
        groupClass = &TOwnerEntity::staticClass();
    TElement *group = groupClass->create();
    // The index is passed no key, so the name is set before the group is added and indexed.
    group->SetName(key);
    entity->AddElement(group);
    m_groups.Added(entity, group);
    // A socket class that cannot be created, or a group that cannot hold children, means filing
    // into the group itself.
    if (!socketClass || !socketClass->create)
        return group;
    auto *holder = dynamic_cast<TEntity *>(group);
    if (!holder)
        return group;
    TElement *socket = socketClass->create();
    socket->SetName(props->SocketName());
    holder->AddElement(socket);
    return socket;
}

void RegisterSelectorClasses()
{
    RegisterElementClasses<TCustomRecursor, TAllSelector, TFirstSelector, TLevelSelector, TAbsFirstSelector,
                           TGroupper, TPropsAndClass>();
    LeaveUnregistered<TSelector>();
}

} // namespace pluvo
