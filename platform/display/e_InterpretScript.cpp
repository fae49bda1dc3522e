/*
 * Decides which renderer draws an element and lets scripts edit that choice. Nodes form a tree in
 * which a lookup descends from a class node to the first child covering the element, and insertion
 * keeps derived classes below their bases. The script root overrides GetInstances, so the
 * inherited search, insert, Reset and Close code works on the selected pass. Its editing commands
 * share a cursor and a result code: a command that finds or creates a node moves the cursor there,
 * and later commands change that node. Layers do without the tree and run one renderer over their
 * own children between its Reset and Close.
 */
#include "platform/display/e_InterpretScript.h"

#include "platform/display/e_Device.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/plane/e_Rectangle.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TISInstance, TOwnerEntity, "e_InterpretScript")
PLUVO_DEFINE_CLASS_NOPROPS(TISInstances, TOwnerEntity, "e_InterpretScript")
PLUVO_DEFINE_CLASS(TISClass, TISInstance, "e_InterpretScript")
PLUVO_DEFINE_CLASS(TInterpretScript, TISClass, "e_InterpretScript")
PLUVO_DEFINE_CLASS(TInterpretLayer, TRectEntity, "e_InterpretScript")
PLUVO_DEFINE_CLASS_NOPROPS(TInterpretContainer, TRectEntity, "e_InterpretScript")

void TISInstance::declareProperties(PropertyTable<TISInstance> &t)
{
    t.add("Element", &Self::Element, &Self::SetElement);
    t.add("Interpret", &Self::GetInterpret, &Self::SetInterpret).stored(false);
}

void TISClass::declareProperties(PropertyTable<TISClass> &t)
{
    t.add("ElementClassName", &Self::ElementClassName, &Self::SetElementClassName);
    t.readOnly("NoInstance", &Self::NoInstance);
    t.writeOnly("NextInstance", &Self::SetNextInstanceProp);
    t.writeOnly("NextClass", &Self::SetNextClassProp);
}

void TInterpretScript::declareProperties(PropertyTable<TInterpretScript> &t)
{
    t.add("PassesCount", &Self::PassesCount, &Self::SetPassesCount).stored(false);
    t.add("Pass", &Self::Pass, &Self::SetPass).stored(false);
    t.readOnly("ActualItem", &Self::ActualItem);
    // Writing one of these properties runs a command, so the order of assignments matters. A
    // script writes NewClassName to make a node and put the cursor on it, then ActualInterpretName
    // to give that same node its renderer.
    t.writeOnly("NewElement", &Self::SetNewElement);
    t.writeOnly("NewClassName", &Self::SetNewClassName);
    t.writeOnly("FindElement", &Self::SetFindElement);
    t.writeOnly("FindClassName", &Self::SetFindClassName);
    t.writeOnly("FindInterpretName", &Self::SetFindInterpretName);
    t.add("ActualElement", &Self::ActualElement, &Self::SetActualElement).stored(false);
    t.add("ActualClassName", &Self::ActualClassName, &Self::SetActualClassName).stored(false);
    t.add("ActualInterpret", &Self::ActualInterpret, &Self::SetActualInterpret).stored(false);
    t.add("ActualInterpretName", &Self::ActualInterpretName, &Self::SetActualInterpretName).stored(false);
    t.writeOnly("DeleteActualItem", &Self::SetDeleteActualItem);
    t.readOnly("IsError", &Self::IsError);
    t.add("Error", &Self::Error, &Self::SetError).stored(false);
    t.add("NoRect", &Self::ScriptNoRect, &Self::SetScriptNoRect);
}

void TInterpretLayer::declareProperties(PropertyTable<TInterpretLayer> &t)
{
    t.add("LayerClassName", &Self::LayerClassName, &Self::SetLayerClassName);
    t.add("LayerType", &Self::LayerType, &Self::SetLayerType);
    t.add("Path", &Self::Path, &Self::SetPath);
    t.add("Color", &Self::Color, &Self::SetColor);
    t.add("UseColor", &Self::UseColor, &Self::SetUseColor);
    t.add("Symbol", &Self::Symbol, &Self::SetSymbol);
    t.add("UseSymbol", &Self::UseSymbol, &Self::SetUseSymbol);
    t.add("SwitchedOff", &Self::SwitchedOff, &Self::SetSwitchedOff);
    t.add("Interpret", &Self::Interpret, &Self::SetInterpret).stored(false);
    // A renderer created through this name still gets the colour and symbol values set before it,
    // because SetInterpret sends the layer's fields on again.
    t.add("InterpretName", &Self::InterpretName, &Self::SetInterpretName);
    t.add("MinScaleNumber", &Self::MinScaleNumber, &Self::SetMinScaleNumber);
    t.add("MaxScaleNumber", &Self::MaxScaleNumber, &Self::SetMaxScaleNumber);
    t.add("VirtualScale", &Self::VirtualScale, &Self::SetVirtualScale);
    t.add("BackVirtualScale", &Self::BackVirtualScale, &Self::SetBackVirtualScale);
    t.add("AsText", &Self::AsText, &Self::SetAsText);
    t.add("Transparency", &Self::Transparency, &Self::SetTransparency);
}

TInterpret *CreateInterpretByName(const QString &className)
{
    const ClassInfo *c = GetRegisteredClass(className);
    // The inheritance test is what makes the static_cast below valid. A registered class without a
    // create function also ends as nil, so callers have a single failure to check for.
    if (!c || !c->create || !c->inheritsFrom(TInterpret::staticClass()))
        return nullptr;
    return static_cast<TInterpret *>(c->create());
}

namespace {

// A missing element or class counts as no match, so callers can pass a node's unset element or
// class without testing it first.
bool isOfClass(const TElement *element, const ClassInfo *c)
{
    return element && c && element->InheritsFrom(*c);
}

// The binding nodes of a list, in order.
std::vector<TISInstance *> nodesOf(const TEntity *list)
{
    // The result is a copy, which lets InsertClass move nodes between lists while it walks them. A
    // null list gives an empty vector, and children that are not binding nodes are skipped.
    std::vector<TISInstance *> nodes;
    if (list)
        for (TElement *e : list->Children())
            if (auto *n = dynamic_cast<TISInstance *>(e))
                nodes.push_back(n);
    return nodes;
}

} // namespace

// ------------------------------------------------------------ instance

void TISInstance::SetElement(TElement *element)
{
    m_element = element;
    SetCombineName();
}

void TISInstance::SetInterpret(TInterpret *renderer)
{
    // Replacing frees the renderer held so far, so setting the same one again must stop here or
    // the node would be left with a freed object.
    if (renderer == m_interpret.get())
        return;
    m_interpret.replace(*this, renderer);
    SetCombineName();
}

bool TISInstance::ItsMyElement(TElement *element)
{
    return element && element == m_element.get();
}

bool TISInstance::ItsMyClass(const ClassInfo *c)
{
    // Only the element's exact class matches here; the TISClass override also accepts derived
    // classes.
    const TElement *e = m_element;
    return e && c == &e->classInfo();
}

TInterpret *TISInstance::InterpretForElement(TElement *element)
{
    return ItsMyElement(element) ? GetInterpret() : nullptr;
}

void TISInstance::Reset(TDevice *device)
{
    if (TInterpret *r = GetInterpret())
        r->Reset(device);
}

void TISInstance::Close()
{
    if (TInterpret *r = GetInterpret())
        r->Close();
}

QString TISInstance::interpretNamePart() const
{
    const TInterpret *r = m_interpret.get();
    return r ? r->GetName() : QString();
}

// An element "R1" of class TRoad with a renderer named "Line" gives "R1(TRoad):Line"; without an
// element the name is "():Line". Both setters call this so that the name follows the binding.
void TISInstance::SetCombineName()
{
    const TElement *e = m_element;
    SetName(e ? e->GetName() + QStringLiteral("(") + e->ClassName() + QStringLiteral("):") + interpretNamePart()
              : QStringLiteral("():") + interpretNamePart());
}

// --------------------------------------------------------------- class

void TISClass::SetElementClass(const ClassInfo *c)
{
    m_class = c;
    SetCombineName();
}

void TISClass::SetElementClassName(const QString &name)
{
    // A name that is not registered leaves the node with a null class, and such a node covers no
    // element.
    SetElementClass(GetRegisteredClass(name));
}

TISInstances *TISClass::InstancesIfAny() const
{
    return m_instances.get();
}

TISInstances *TISClass::GetInstances()
{
    if (!m_instances.getOrFind(*this))
        m_instances.getOrCreate(*this);
    return m_instances;
}

bool TISClass::NoInstance() const
{
    // Looks for the list without creating one, so reading the property does not change the node.
    // The cast is needed because getOrFind takes a non-const owner.
    auto *self = const_cast<TISClass *>(this);
    TISInstances *list = self->m_instances.getOrFind(*self);
    return !list || list->GetCount() == 0;
}

bool TISClass::ItsMyElement(TElement *element)
{
    return isOfClass(element, m_class);
}

bool TISClass::ItsMyClass(const ClassInfo *c)
{
    return c && m_class && c->inheritsFrom(m_class);
}

// The first child that covers the element gives the final answer, even a null one; there is no
// fallback to this node's renderer. That renderer serves only the elements no child covers.
TInterpret *TISClass::InterpretForElement(TElement *element)
{
    if (!isOfClass(element, m_class))
        return nullptr;
    const std::vector<TISInstance *> children = nodesOf(GetInstances());
    if (&element->classInfo() == m_class && children.empty())
        return GetInterpret();
    for (TISInstance *child : children)
        if (child->ItsMyElement(element))
            return child->InterpretForElement(element);
    return GetInterpret();
}

// Walks the children in the same order as InterpretForElement, so both reach the same class node.
// The caller must set byElement to false first, since this only ever raises it.
TInterpret *TISClass::InterpretForClass(const ClassInfo &c, bool &byElement)
{
    for (TISInstance *child : nodesOf(GetInstances())) {
        auto *cls = dynamic_cast<TISClass *>(child);
        if (!cls) {
            // An instance node answers only its own element, one of its
            // exact class.
            const TElement *bound = child->Element();
            if (bound && &bound->classInfo() == &c)
                byElement = true;
            continue;
        }
        // Instance nodes after this child need no look: InterpretForElement would also hand every
        // element of the class to this child before reaching them.
        if (cls->ItsMyClass(&c))
            return cls->InterpretForClass(c, byElement);
    }
    return GetInterpret();
}

void TISClass::Reset(TDevice *device)
{
    // This node's own renderer is reset outside the try. If it throws, the nodes below are skipped
    // and the parent's loop reports the error, then goes on with the next sibling.
    TISInstance::Reset(device);
    for (TISInstance *child : nodesOf(GetInstances())) {
        // Each child has its own try, so one failing renderer is shown to the user and does not
        // keep its siblings from being reset.
        try {
            child->Reset(device);
        } catch (const std::exception &e) {
            port::host().showMessage(ExceptionText(e), QString(), port::MsgIcon::Error);
        }
    }
}

void TISClass::Close()
{
    TISInstance::Close();
    for (TISInstance *child : nodesOf(GetInstances()))
        child->Close();
}

void TISClass::SetCombineName()
{
    SetName(QStringLiteral("(") + ElementClassName() + QStringLiteral("):") + interpretNamePart());
}

void TISClass::AddInstance(TISInstance *node)
{
    if (node)
        GetInstances()->AddElement(node);
}

// Places only a node that has no owner yet. Having an owner is also the sign that a deeper level
// took the node, which ends the loop. A node without an element matches no class child and lands
// in this list.
void TISClass::SetNextInstance(TISInstance *node)
{
    if (!node)
        return;
    const std::vector<TISInstance *> children = nodesOf(GetInstances());
    for (auto it = children.rbegin(); it != children.rend() && node->NoOwners(); ++it) {
        auto *child = dynamic_cast<TISClass *>(*it);
        if (child && isOfClass(node->Element(), child->ElementClass()))
            child->SetNextInstance(node);
    }
    if (node->NoOwners())
        AddInstance(node);
}

// Keeps the tree ordered by inheritance. Existing children that the new class covers move below
// it, or the new node goes down into a child that covers it; if no child takes it, it joins this
// list.
void TISClass::InsertClass(TISClass *node)
{
    if (!node)
        return;
    TISInstances *list = GetInstances();
    const std::vector<TISInstance *> children = nodesOf(list);
    // Walking backwards while inserting at position 0 keeps the order of the moved nodes. If A, B
    // and C all move, C goes in first, then B before it, then A, giving A, B, C again.
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        TISInstance *child = *it;
        if (child == node)
            continue;
        if (auto *cls = dynamic_cast<TISClass *>(child)) {
            if (cls->ElementClass() && node->ElementClass() && cls->ElementClass()->inheritsFrom(node->ElementClass())) {
                // RemoveElement only detaches the node, so it can be inserted below the new one
                // with its own subtree intact.
                list->RemoveElement(cls);
                node->GetInstances()->InsertElement(0, cls);
            } else if (node->NoOwners() && node->ElementClass() && cls->ElementClass() &&
                       node->ElementClass()->inheritsFrom(cls->ElementClass())) {
                cls->InsertClass(node);
            }
        } else if (isOfClass(child->Element(), node->ElementClass())) {
            // An element bound directly at this level must also move down. Otherwise the lookup
            // could stop at the new class node and never reach the element's own binding.
            list->RemoveElement(child);
            node->GetInstances()->InsertElement(0, child);
        }
    }
    if (node->NoOwners())
        AddInstance(node);
}

TISInstance *TISClass::CreateAndAddInstance(TElement *element, TInterpret *renderer)
{
    auto *node = new TISInstance;
    // The element has to be set before SetNextInstance, which chooses the place in the tree by it.
    node->SetElement(element);
    node->SetInterpret(renderer);
    SetNextInstance(node);
    return node;
}

TISClass *TISClass::CreateAndAddClass(const ClassInfo *c, TInterpret *renderer)
{
    auto *node = new TISClass;
    // The class comes first because InsertClass compares it with the classes already in the list.
    node->SetElementClass(c);
    node->SetInterpret(renderer);
    SetNextClass(node);
    return node;
}

void TISClass::Smaz()
{
    port::host().beep();
}

// Never returns null: when no child covers the class, the answer is this node, even if its own
// class is unrelated. The class passed in must not be null.
TISClass *TISClass::FindClassNode(const ClassInfo *c)
{
    const std::vector<TISInstance *> children = nodesOf(GetInstances());
    if (c == m_class || children.empty())
        return this;
    for (TISInstance *child : children)
        if (auto *cls = dynamic_cast<TISClass *>(child))
            if (cls->ElementClass() && c->inheritsFrom(cls->ElementClass()))
                return cls->FindClassNode(c);
    return this;
}

// An instance node directly in this list wins at once. Matches from class children are only kept,
// and the last one kept is returned if no direct node turns up.
TISInstance *TISClass::FindElementNode(TElement *element)
{
    TISInstance *kept = nullptr;
    for (TISInstance *child : nodesOf(GetInstances())) {
        if (auto *cls = dynamic_cast<TISClass *>(child)) {
            if (isOfClass(element, cls->ElementClass()))
                if (TISInstance *found = cls->FindElementNode(element))
                    kept = found;
        } else if (child->Element() == element) {
            return child;
        }
    }
    return kept;
}

// Compares the renderer object's own name, not its class name. This node's own renderer is not
// tested, only those below it.
TISInstance *TISClass::FindInterpretNode(const QString &name)
{
    for (TISInstance *child : nodesOf(GetInstances())) {
        if (TInterpret *r = child->GetInterpret())
            if (r->GetName().compare(name, Qt::CaseInsensitive) == 0)
                return child;
        if (auto *cls = dynamic_cast<TISClass *>(child))
            if (TISInstance *found = cls->FindInterpretNode(name))
                return found;
    }
    return nullptr;
}

// -------------------------------------------------------------- script

TInterpretScript::TInterpretScript()
{
    // With TElement as the class, the class test in InterpretForElement lets every element
    // through. The call also names the script, since SetCombineName already resolves to this
    // class's version inside its constructor.
    SetElementClass(&TElement::staticClass());
}

void TInterpretScript::SetCombineName()
{
    SetName(QStringLiteral("Interpret Script"));
}

TISInstances *TInterpretScript::PassList(int index) const
{
    // Counts only the lists among the children, so other children, such as the script's own
    // renderer, do not shift the pass numbers. A negative or too large index gives null.
    int i = 0;
    for (TElement *e : Children())
        if (auto *pass = dynamic_cast<TISInstances *>(e))
            if (i++ == index)
                return pass;
    return nullptr;
}

int TInterpretScript::PassesCount() const
{
    int n = 0;
    for (TElement *e : Children())
        n += dynamic_cast<TISInstances *>(e) != nullptr;
    return n;
}

// Adds or frees passes at the end, so the remaining ones keep their index. Going from 1 to 3 adds
// "Pass 1" and "Pass 2"; going back to 1 frees index 2, then index 1. A negative count is ignored.
void TInterpretScript::SetPassesCount(int n)
{
    if (n < 0)
        return;
    for (int c = PassesCount(); c < n; ++c) {
        auto *pass = new TISInstances;
        pass->SetName(QStringLiteral("Pass ") + QString::number(c));
        AddElement(pass);
    }
    for (int c = PassesCount(); c > n; --c)
        FreeElement(PassList(c - 1));
    // The selected index must not point past the last pass, so it returns to the first when its
    // pass has been removed.
    if (m_pass >= n)
        m_pass = 0;
}

// Makes a first pass if there is none. An index out of range selects pass 0 and reports kBadPass:
// with two passes, 5 ends as pass 0.
void TInterpretScript::SetPass(int n)
{
    m_error = kDone;
    if (PassesCount() == 0)
        SetPassesCount(1);
    if (n < 0 || n >= PassesCount()) {
        m_error = kBadPass;
        n = 0;
    }
    m_pass = n;
}

// Every inherited tree method reaches its children through this override, so lookups, insertions,
// Reset and Close touch the selected pass only.
TISInstances *TInterpretScript::GetInstances()
{
    // SetPass also writes m_error. The Find commands therefore store their result after the
    // search, not before it.
    if (PassesCount() == 0)
        SetPass(0);
    TISInstances *pass = PassList(m_pass);
    return pass ? pass : PassList(0);
}

// Never null: without a cursor the script itself stands in, and commands recognise that case
// through cursorIsScript.
TISInstance *TInterpretScript::ActualItem() const
{
    TISInstance *cursor = m_cursor;
    return cursor ? cursor : const_cast<TInterpretScript *>(this);
}

bool TInterpretScript::cursorIsScript() const
{
    return ActualItem() == this;
}

void TInterpretScript::SetNewElement(TElement *element)
{
    if (!element) {
        m_error = kNoElement;
        return;
    }
    m_error = kDone;
    auto *node = new TISInstance;
    node->SetElement(element);
    // The cursor goes to the new node so that the next command, such as setting the renderer,
    // applies to it.
    setCursor(node);
    SetNextInstance(node);
}

void TInterpretScript::SetNewClassName(const QString &name)
{
    m_error = kDone;
    // An empty name creates nothing and leaves the cursor where it was, yet counts as done.
    if (name.isEmpty())
        return;
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c) {
        m_error = kNoClass;
        return;
    }
    SetNewClass(c);
}

void TInterpretScript::SetNewClass(const ClassInfo *c)
{
    if (!c) {
        m_error = kNoClass;
        return;
    }
    m_error = kDone;
    auto *node = new TISClass;
    node->SetElementClass(c);
    setCursor(node);
    SetNextClass(node);
}

void TInterpretScript::SetNewClassAndInterpret(const ClassInfo *c, TInterpret *renderer)
{
    SetNewClass(c);
    // Without this test a failed SetNewClass would bind the renderer to whatever node the cursor
    // was on before. In that case the renderer is not taken over.
    if (m_error == kDone)
        SetActualInterpret(renderer);
}

void TInterpretScript::SetFindElement(TElement *element)
{
    TISInstance *node = element ? FindElementNode(element) : nullptr;
    m_error = node ? kDone : kNotFound;
    // A failed search clears the cursor, so a following write to ActualElement or ActualInterpret
    // is refused with kWrongItem and cannot change the node found earlier.
    setCursor(node);
}

void TInterpretScript::SetFindClassName(const QString &name)
{
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c) {
        m_error = kNoClass;
        setCursor(nullptr);
        return;
    }
    TISClass *node = FindClassNode(c);
    // The nearest covering class node counts as found, not only an exact match. Getting the script
    // back means that no class node in the pass covers the class.
    m_error = node == this ? kNotFound : kDone;
    setCursor(node == this ? nullptr : node);
}

void TInterpretScript::SetFindInterpretName(const QString &name)
{
    TISInstance *node = FindInterpretNode(name);
    m_error = node ? kDone : kNotFound;
    setCursor(node);
}

TElement *TInterpretScript::ActualElement()
{
    // Reading the property also sets the result code, replacing that of the command before it.
    m_error = cursorIsScript() ? kWrongItem : kDone;
    return ActualItem()->Element();
}

void TInterpretScript::SetActualElement(TElement *element)
{
    if (!element) {
        m_error = kNoElement;
        return;
    }
    TISInstance *node = ActualItem();
    if (node == this || dynamic_cast<TISClass *>(node)) {
        m_error = kWrongItem;
        return;
    }
    m_error = kDone;
    node->SetElement(element);
    // Taken out of its list (not freed) and placed again for the element.
    for (int i = node->GetOwnersCount() - 1; i >= 0; --i)
        if (auto *list = dynamic_cast<TEntity *>(node->GetOwnerEntity(i)))
            list->RemoveElement(node);
    // SetNextInstance ignores a node that still has an owner, hence the removal above. The node
    // lands in the pass selected now, whichever pass it came from.
    SetNextInstance(node);
}

QString TInterpretScript::ActualClassName()
{
    if (cursorIsScript()) {
        m_error = kWrongItem;
        return ElementClassName();
    }
    m_error = kDone;
    auto *cls = dynamic_cast<TISClass *>(ActualItem());
    // An instance node has no class of its own and answers with the text "NIL".
    return cls ? cls->ElementClassName() : QStringLiteral("NIL");
}

void TInterpretScript::SetActualClassName(const QString &name)
{
    auto *node = dynamic_cast<TISClass *>(ActualItem());
    if (!node || node == this) {
        m_error = kWrongItem;
        return;
    }
    const ClassInfo *c = GetRegisteredClass(name);
    if (!c) {
        m_error = kNoClass;
        return;
    }
    m_error = kDone;
    node->SetElementClass(c);
    // Runs from the last owner down because each removal shortens the owner list. The node must be
    // free of owners before SetNextClass can place it again by its new class.
    for (int i = node->GetOwnersCount() - 1; i >= 0; --i)
        if (auto *list = dynamic_cast<TEntity *>(node->GetOwnerEntity(i)))
            list->RemoveElement(node);
    SetNextClass(node);
}

TInterpret *TInterpretScript::ActualInterpret()
{
    m_error = cursorIsScript() ? kWrongItem : kDone;
    return ActualItem()->GetInterpret();
}

void TInterpretScript::bindToCursor(TInterpret *renderer)
{
    // The setting is copied when the renderer is bound, so changing NoRect later reaches only
    // renderers bound after that. A null renderer goes straight to SetInterpret.
    if (renderer)
        renderer->SetNoRect(m_noRect);
    ActualItem()->SetInterpret(renderer);
}

void TInterpretScript::SetActualInterpret(TInterpret *renderer)
{
    if (cursorIsScript()) {
        m_error = kWrongItem;
        return;
    }
    m_error = kDone;
    bindToCursor(renderer);
}

QString TInterpretScript::ActualInterpretName()
{
    if (cursorIsScript()) {
        m_error = kWrongItem;
        return QString();
    }
    TInterpret *r = ActualItem()->GetInterpret();
    m_error = r ? kDone : kNoInterpret;
    return r ? r->GetName() : QString();
}

void TInterpretScript::SetActualInterpretName(const QString &name)
{
    if (cursorIsScript()) {
        m_error = kWrongItem;
        return;
    }
    // The renderer is created before the node is touched, so an unknown class name leaves the old
    // binding in place.
    TInterpret *renderer = CreateInterpretByName(name);
    if (!renderer) {
        m_error = kNoClass;
        return;
    }
    m_error = kDone;
    bindToCursor(renderer);
}

void TInterpretScript::SetDeleteActualItem(bool)
{
    TISInstance *node = ActualItem();
    if (node != this) {
        // The cursor is cleared and the node taken out of its lists before the delete, so neither
        // refers to it once it is freed. The script itself is never deleted here.
        setCursor(nullptr);
        for (int i = node->GetOwnersCount() - 1; i >= 0; --i)
            if (auto *list = dynamic_cast<TEntity *>(node->GetOwnerEntity(i)))
                list->RemoveElement(node);
        delete node;
    }
    m_error = kWrongItem;
}

// --------------------------------------------------------------- layer

void TInterpretLayer::SetLayerClassName(const QString &name)
{
    // A name that is not registered gives a null class, and Draw then does not filter the children
    // by class.
    m_layerClass = GetRegisteredClass(name);
}

// Does nothing without a renderer or when the renderer lacks the property. The layer's own field
// keeps the value, so SetInterpret can send it to a later renderer.
void TInterpretLayer::passOn(const char *name, qint64 value)
{
    TInterpret *r = m_interpret.get();
    const QString property = QString::fromLatin1(name);
    if (r && r->HasPropertyByName(property))
        r->SetPropertyLongIntByName(property, value);
}

void TInterpretLayer::SetColor(int c)
{
    m_color = c;
    passOn("COLOR", c);
}

void TInterpretLayer::SetUseColor(bool on)
{
    m_useColor = on;
    passOn("USECOLOR", on);
}

void TInterpretLayer::SetSymbol(int s)
{
    m_symbol = s;
    passOn("SYMBOL", s);
}

void TInterpretLayer::SetUseSymbol(bool on)
{
    m_useSymbol = on;
    passOn("USESYMBOL", on);
}

void TInterpretLayer::SetInterpret(TInterpret *renderer)
{
    // The old renderer is freed on replacement, so the same one must not go through it.
    if (renderer == m_interpret.get())
        return;
    m_interpret.replace(*this, renderer);
    // A new renderer knows none of the values set on the layer earlier, so all four are sent
    // again.
    passOn("COLOR", m_color);
    passOn("SYMBOL", m_symbol);
    passOn("USECOLOR", m_useColor);
    passOn("USESYMBOL", m_useSymbol);
}

QString TInterpretLayer::InterpretName() const
{
    const TInterpret *r = m_interpret.get();
    return r ? r->ClassName() : QString();
}

void TInterpretLayer::SetInterpretName(const QString &name)
{
    const TInterpret *r = m_interpret.get();
    if (r && r->GetName().compare(name, Qt::CaseInsensitive) == 0)
        return;
    // An unknown class name yields null here, which takes the current renderer away from the
    // layer.
    SetInterpret(CreateInterpretByName(name));
}

bool TInterpretLayer::IsVisibleAtScale(double scale) const
{
    if (m_switchedOff || m_transparency >= 100)
        return false;
    // Both limits are exclusive, and a limit of 0 or less is off. With 1000 and 5000 the layer
    // shows at 1001 and 4999 but not at 1000 or 5000.
    if (m_minScale > 0 && scale <= m_minScale)
        return false;
    if (m_maxScale > 0 && scale >= m_maxScale)
        return false;
    return true;
}

bool TInterpretLayer::Draw(TDevice *device)
{
    TInterpret *renderer = m_interpret.get();
    if (!renderer || !device || !IsVisibleAtScale(device->Projection()->Scale()))
        return false;
    // The scope has to live until the return, because the device gets its own reference scale and
    // transparency back when it ends. Reset comes after it so that the renderer starts with the
    // layer's settings in force.
    LayerDrawScope scope(device, m_virtualScale, m_transparency);
    m_backVirtualScale = scope.SavedVirtualScale();
    renderer->Reset(device);
    // Iterates over a copy, so the child list may change while the renderer works. The copy holds
    // plain pointers, so the elements themselves must stay alive until the loop ends.
    for (TElement *e : std::vector<TElement *>(Children())) {
        // The renderer is a child of the layer too and must not be drawn as one of its elements.
        if (e == renderer || (m_layerClass && !e->InheritsFrom(*m_layerClass)))
            continue;
        if (!renderer->IsItsClass(e))
            continue;
        renderer->SetInput(e);
        renderer->DoIt();
        // A renderer can end the pass early after any element; it is still closed and the layer
        // counts as drawn.
        if (renderer->BreakWork())
            break;
    }
    renderer->Close();
    return true;
}

// ----------------------------------------------------------- container

void TInterpretContainer::AddElement(TElement *element)
{
    // Only adding extends the box: this class does nothing when a child is removed or changes its
    // size later. Elements without a rectangle are added and leave the box as it is.
    TRectEntity::AddElement(element);
    if (auto *r = dynamic_cast<TRectEntity *>(element))
        GetRect()->UpdateByRectangle(r->GetRect());
}

} // namespace pluvo
