#include "platform/script/line/ElementFreeing.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/tools/t_Technology.h"
#include "platform/core/world/e_World.h"
#include "platform/script/line/t_CommandLine.h"

#include <QSet>

#include <vector>

namespace pluvo {

namespace {

std::vector<const TElement *> &runningInterpreters()
{
    thread_local std::vector<const TElement *> running;
    return running;
}

// The world, the class registry and the world's own containers (main tool,
// registry, system register, object model, work place).
bool isProgramContainer(const TElement *element)
{
    if (!element)
        return false;
    if (element == PluvoClasses())
        return true;
    TWorld *world = World();
    if (!world)
        return false;
    if (element == world)
        return true;
    if (world->IndexOf(element) < 0)
        return false;
    return element == world->MainToolIfAny() || element->Is<TObjectModel>() || element->Is<TWorkPlace>() ||
           element->GetName() == QLatin1String("System register");
}

// What freeing an element would take with it that must not go.
enum class Hazard { None, RunningScript, ProgramContainer, HoldsItself };

// Looks through the tree of children below the root (each element once,
// also in trees with shared children) for a running interpreter, a
// container of the program, or the root itself or `holder` (a tree that
// holds its own root, or the entity being emptied, would be freed twice).
Hazard hazardBelow(const TElement *root, const TElement *holder = nullptr)
{
    const auto &running = runningInterpreters();
    QSet<const TElement *> seen;
    std::vector<const TElement *> stack;
    if (auto *entity = dynamic_cast<const TEntity *>(root))
        for (TElement *child : entity->Children())
            stack.push_back(child);
    while (!stack.empty()) {
        const TElement *e = stack.back();
        stack.pop_back();
        if (!e || seen.contains(e))
            continue;
        seen.insert(e);
        if (e == root || e == holder)
            return Hazard::HoldsItself;
        if (std::find(running.begin(), running.end(), e) != running.end())
            return Hazard::RunningScript;
        if (isProgramContainer(e))
            return Hazard::ProgramContainer;
        if (auto *entity = dynamic_cast<const TEntity *>(e))
            for (TElement *child : entity->Children())
                stack.push_back(child);
    }
    return Hazard::None;
}

bool isRunning(const TElement *element)
{
    const auto &running = runningInterpreters();
    return std::find(running.begin(), running.end(), element) != running.end();
}

// Every entity of the world's tree that lists the element. The element's own
// subtree is not searched.
std::vector<TEntity *> holdersInWorld(const TElement *element)
{
    std::vector<TEntity *> holders;
    TWorld *world = World();
    if (!world)
        return holders;
    QSet<const TElement *> seen{element};
    std::vector<TEntity *> stack{world};
    while (!stack.empty()) {
        TEntity *entity = stack.back();
        stack.pop_back();
        if (seen.contains(entity))
            continue;
        seen.insert(entity);
        bool holds = false;
        for (TElement *child : entity->Children()) {
            if (child == element)
                holds = true;
            else if (auto *sub = dynamic_cast<TEntity *>(child); sub && !seen.contains(sub))
                stack.push_back(sub);
        }
        if (holds)
            holders.push_back(entity);
    }
    return holders;
}

[[noreturn]] void refuse(const TElement *element, const char *reason)
{
    throw EPluvoError(QStringLiteral("Element ") + element->GetName() + QStringLiteral(" nelze uvolnit") +
                      QString::fromUtf8(reason));
}

// Raises for an element whose freeing would take a hazard with it.
void checkBelow(const TElement *element, const TElement *holder = nullptr)
{
    switch (hazardBelow(element, holder)) {
    case Hazard::RunningScript:
        refuse(element, ": běží v něm skript");
    case Hazard::ProgramContainer:
        refuse(element, ": obsahuje část programu");
    case Hazard::HoldsItself:
        refuse(element, ": obsahuje sám sebe");
    case Hazard::None:
        break;
    }
}

} // namespace

RunningScript::RunningScript(TCommandLine *interpreter)
{
    runningInterpreters().push_back(interpreter);
}

RunningScript::~RunningScript()
{
    runningInterpreters().pop_back();
}

int RunningScript::Depth()
{
    return int(runningInterpreters().size());
}

const TCommandLine *RunningScript::Caller(const TCommandLine *interpreter)
{
    const auto &running = runningInterpreters();
    for (size_t i = running.size(); i-- > 1;)
        if (running[i] == interpreter)
            return static_cast<const TCommandLine *>(running[i - 1]);
    return nullptr;
}

bool HoldsRunningScript(const TElement *element)
{
    return isRunning(element) || hazardBelow(element) == Hazard::RunningScript;
}

void CheckScriptDepth()
{
    if (RunningScript::Depth() >= kMaxScriptDepth)
        throw EPluvoError(QStringLiteral("Příliš hluboké vnoření skriptů a funkcí (nejvýše %1 úrovní)")
                              .arg(kMaxScriptDepth));
}

void CheckFreeable(TElement *element)
{
    if (!element)
        return;
    if (isProgramContainer(element))
        refuse(element, ": patří programu");
    if (isRunning(element))
        refuse(element, ": běží v něm skript");
    checkBelow(element);
}

void FreeElementEverywhere(TElement *element)
{
    if (!element)
        return;
    CheckFreeable(element);
    // An element with an owners list leaves its owners when it is destroyed;
    // any other element must be taken out of its holders first, or they
    // would keep listing a freed element.
    if (!KeepsOwners(element))
        for (TEntity *holder : holdersInWorld(element))
            while (holder->IndexOf(element) >= 0)
                holder->RemoveElement(element);
    delete element;
}

namespace {

// The elements below the root (the root too), each once.
QSet<TElement *> treeOf(TElement *root, const QSet<TElement *> &stopAt = {})
{
    QSet<TElement *> tree;
    std::vector<TElement *> stack{root};
    while (!stack.empty()) {
        TElement *e = stack.back();
        stack.pop_back();
        if (!e || tree.contains(e) || stopAt.contains(e))
            continue;
        tree.insert(e);
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                stack.push_back(child);
    }
    return tree;
}

// Takes back the reference number of an element as its free would, on this
// thread: weak references read none from now on.
void retireReferenceNumber(TElement *e)
{
    const quint32 before = e->raiseFlags(TElement::FlagDying);
    if ((before & TElement::FlagHasHandle) && !(before & TElement::FlagDying))
        ElementHandles::release(e);
}

} // namespace

TElement *DetachForBackgroundFree(TElement *element)
{
    if (!element)
        return nullptr;
    CheckFreeable(element);
    // Out of every container that lists it.
    if (const OwnerList *owners = element->KeptOwners()) {
        for (int i = owners->count() - 1; i >= 0; --i)
            if (auto *holder = dynamic_cast<TEntity *>(owners->at(i)))
                while (holder->IndexOf(element) >= 0)
                    holder->RemoveElement(element);
    }
    for (TEntity *holder : holdersInWorld(element))
        while (holder->IndexOf(element) >= 0)
            holder->RemoveElement(element);

    // What the world still reaches stays: the edges from the freed part to
    // it are cut.
    TWorld *world = World();
    const QSet<TElement *> reachable = world ? treeOf(world) : QSet<TElement *>();
    if (reachable.contains(element)) {
        // Still held where it cannot be taken out: freed here, as a script
        // frees it.
        FreeElementEverywhere(element);
        return nullptr;
    }
    const QSet<TElement *> tree = treeOf(element, reachable);
    for (TElement *e : tree)
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : std::vector<TElement *>(entity->Children()))
                if (reachable.contains(child))
                    while (entity->IndexOf(child) >= 0)
                        entity->RemoveElement(child);

    // Ties that are no listing: an owner outside the tree, or an element
    // outside that names one inside as its owner. Their bookkeeping would be
    // touched by the free, so the tree is freed here instead.
    bool tied = false;
    for (TElement *e : tree) {
        if (const OwnerList *owners = e->KeptOwners())
            for (int i = 0; i < owners->count() && !tied; ++i)
                tied = !tree.contains(owners->at(i));
        if (tied)
            break;
    }
    for (auto it = reachable.begin(); it != reachable.end() && !tied; ++it)
        if (const OwnerList *owners = (*it)->KeptOwners())
            for (int i = 0; i < owners->count() && !tied; ++i)
                tied = tree.contains(owners->at(i));
    if (tied) {
        delete element;
        return nullptr;
    }
    for (TElement *e : tree)
        retireReferenceNumber(e);
    return element;
}

void FreeAllChildren(TEntity *entity)
{
    if (!entity)
        return;
    // The containers of the world may be emptied; the world and the
    // registry may not.
    if (entity == World() || entity == PluvoClasses())
        refuse(entity, ": patří programu");
    for (TElement *child : entity->Children()) {
        if (child == entity)
            refuse(entity, ": obsahuje sám sebe");
        if (isRunning(child))
            refuse(child, ": běží v něm skript");
        checkBelow(child, entity);
    }
    entity->FreeAll();
}

} // namespace pluvo
