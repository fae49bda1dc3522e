/*
 * Pairs the elements of two trees level by level and builds a parallel tree of result nodes that
 * says where they differ. Writing Model2 on the root starts it: CompareModels rates a node, makes
 * a child node for each left element, asks FindSameElement for the partner on the right and calls
 * itself on the child. Children are therefore settled before their parent draws its global status
 * from them. All nodes reach the root through CompareModel, which holds the script, the stop
 * classes, the difference count and the running progress. Model1, the script and the stop classes
 * have to be in place before Model2 is set.
 */
#include "platform/core/tools/e_CompareModel.h"

#include "platform/core/elements/ElementHandles.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/core/tools/e_Models.h"
#include "platform/core/tools/e_SortedEntity.h"
#include "platform/core/tools/t_Tool.h"

#include <QHash>
#include <QSet>

#include <cmath>
#include <memory>

namespace pluvo {

namespace {
// Property texts compared with letters a to z folded; the sign tells which
// sorts first.
int compareFolded(const QString &a, const QString &b)
{
    return QString::compare(asciiUpper(a), asciiUpper(b), Qt::CaseSensitive);
}
} // namespace

// ------------------------------------------------------- TCompareClassModel

PLUVO_DEFINE_CLASS(TCompareClassModel, TInheritanceModel, "e_CompareModel")

void TCompareClassModel::declareProperties(PropertyTable<TCompareClassModel> &t)
{
    t.readOnly("KeyProperties", &Self::KeyProperties);
    t.readOnly("Properties", &Self::Properties);
    t.writeOnly("NextKeyProperty", &Self::SetNextKeyProperty);
    t.writeOnly("NextProperty", &Self::SetNextProperty);
}

TStringListElement *TCompareClassModel::KeyProperties()
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("Key Properties"));
}

TStringListElement *TCompareClassModel::Properties()
{
    return detail::modelChild<TStringListElement>(this, QStringLiteral("Properties"));
}

void TCompareClassModel::SetNextKeyProperty(const QString &name)
{
    if (TStringListElement *keys = KeyProperties())
        keys->SetNextName(name);
}

void TCompareClassModel::SetNextProperty(const QString &name)
{
    if (TStringListElement *props = Properties())
        props->SetNextName(name);
}

// ------------------------------------------------------ TCompareClassModels

PLUVO_DEFINE_CLASS(TCompareClassModels, TInheritanceModelEntity, "e_CompareModel")

void TCompareClassModels::declareProperties(PropertyTable<TCompareClassModels> &t)
{
    t.readOnly("ActualClassModel", &Self::ActualClassModel);
}

// A class is looked up once for as long as it stays the last one asked. A missing model is
// remembered too: of two uncovered elements of one class in a row, the second gets none without
// another walk through the models. Only the class pointer decides whether the answer still holds,
// so whatever changes the tree has to clear it.
TCompareClassModel *TCompareClassModels::CheckClassModel(const TElement *element)
{
    if (!element)
        return nullptr;
    const ClassInfo *c = &element->classInfo();
    if (c != m_lastClass) {
        m_lastClass = c;
        m_lastModel = dynamic_cast<TCompareClassModel *>(GetItemForClass(c));
    }
    return LastClassModel();
}

void TCompareClassModels::SetNextItem(TElement *item)
{
    // A new model can cover a remembered class more closely. If TCompareNode was answered with the
    // model of TOwnerEntity, that answer is out of date once a model for TCompareNode itself is
    // added.
    m_lastClass = nullptr;
    TInheritanceModelEntity::SetNextItem(item);
}

void TCompareClassModels::SetActualClassName(const QString &name)
{
    // The base method frees the old item first and reaches SetNextItem only for a registered name.
    // For an empty or unregistered one, this line alone makes the next lookup start afresh.
    m_lastClass = nullptr;
    TInheritanceModelEntity::SetActualClassName(name);
}

void TCompareClassModels::SetDeleteActualItem(const QString &any)
{
    m_lastClass = nullptr;
    TInheritanceModelEntity::SetDeleteActualItem(any);
}

PLUVO_DEFINE_CLASS_NOPROPS(TCompareStops, TCompareClassModels, "e_CompareModel")

// ------------------------------------------------------------- TCompareNode

PLUVO_DEFINE_CLASS(TCompareNode, TOwnerEntity, "e_CompareModel")

void TCompareNode::declareProperties(PropertyTable<TCompareNode> &t)
{
    t.add("Status", &Self::Status, &Self::SetStatus);
    t.add("GlobalStatus", &Self::GlobalStatus, &Self::SetGlobalStatus);
    t.add("Model1", &Self::Model1, &Self::SetModel1).stored(false);
    t.add("Model2", &Self::Model2, &Self::SetModel2).stored(false);
    t.readOnly("Model1Name", &Self::Model1Name);
    t.readOnly("Model2Name", &Self::Model2Name);
    t.readOnly("ErrProps", &Self::ErrProps);
    t.readOnly("Nodes", &Self::Nodes);
}

TCompareNode::~TCompareNode()
{
    letGoOfModels();
}

void TCompareNode::beforeFree()
{
    letGoOfModels();
    TOwnerEntity::beforeFree();
}

// A model with other owners is taken out of the children, so that it outlives the node; one whose
// single owner is this node stays and goes with it. This runs from beforeFree and again from the
// destructor, and the IndexOf test makes the second run skip what is already out.
void TCompareNode::letGoOfModels()
{
    // An element that keeps no owners list was never the node's to free.
    for (TElement *e : {m_model1.get(), m_model2.get()})
        if (e && e->GetOwnersCount() != 1 && IndexOf(e) >= 0)
            RemoveElement(e);
}

// One element may fill both slots but is a child only once, hence the test against the other slot.
// With the same element as Model1 and Model2, replacing Model1 must not remove it, because Model2
// still needs it among the children; replacing Model2 as well then does.
void TCompareNode::storeModel(WeakRef<TElement> &slot, TElement *e)
{
    TElement *old = slot;
    if (old == e)
        return;
    slot = e;
    const TElement *other = &slot == &m_model1 ? m_model2.get() : m_model1.get();
    if (old && old != other && IndexOf(old) >= 0)
        RemoveElement(old);
    // The node becomes an owner of what it compares; an element that keeps
    // no owners list could not tell the node when it is freed, so the node
    // only refers to it.
    if (e && KeepsOwners(e) && IndexOf(e) < 0)
        AddElement(e);
}

void TCompareNode::SetModel1(TElement *e)
{
    storeModel(m_model1, e);
}

void TCompareNode::SetModel2(TElement *e)
{
    storeModel(m_model2, e);
}

QString TCompareNode::Model1Name() const
{
    TElement *e = Model1();
    return e ? e->GetName() : QString();
}

QString TCompareNode::Model2Name() const
{
    TElement *e = Model2();
    return e ? e->GetName() : QString();
}

// The list is made on first use, so merely reading the property on a node without differences adds
// an empty one.
TStringListElement *TCompareNode::ErrProps()
{
    for (TElement *e : Children())
        if (auto *list = dynamic_cast<TStringListElement *>(e);
            list && list->GetName() == QLatin1String("Differences"))
            return list;
    auto *list = new TStringListElement;
    list->SetName(QStringLiteral("Differences"));
    AddElement(list);
    return list;
}

TCompareNodes *TCompareNode::Nodes()
{
    if (auto *nodes = FindChild<TCompareNodes>())
        return nodes;
    auto *nodes = new TCompareNodes;
    AddElement(nodes);
    return nodes;
}

// The root is handed on here because FindSameElement and CompareProperties use CompareModel
// without testing it. The child is a plain TCompareNode even below a TCompareModel, so setting its
// Model2 only stores the element and starts no comparison.
TCompareNode *TCompareNode::NewNode()
{
    auto *node = new TCompareNode;
    node->CompareModel = CompareModel;
    Nodes()->AddElement(node);
    return node;
}

// The elements of the right entity, indexed the way the comparison pairs
// them, so that pairing a whole level costs one pass over each side. Each
// index keeps the first element of a key, as a search in order would find.
class CompareRightIndex {
    static void insertFirst(QHash<QString, TElement *> &hash, const QString &key, TElement *e)
    {
        // QHash::insert replaces the value of a key already present, so without this test the last
        // duplicate would win.
        if (!hash.contains(key))
            hash.insert(key, e);
    }

public:
    CompareRightIndex(TEntity *right, TCompareType type) : m_right(right), m_type(type) {}

    // This and byNameAndClass fill the same hash under the same flag, but with different keys. An
    // index must therefore serve one of them only, which holds because FindSameElement chooses by
    // the fixed compare type.
    TElement *byName(const QString &name)
    {
        if (!m_namesBuilt) {
            for (TElement *c : m_right->Children())
                if (c)
                    insertFirst(m_names, c->GetName().toCaseFolded(), c);
            m_namesBuilt = true;
        }
        return m_names.value(name.toCaseFolded());
    }

    TElement *byNameAndClass(const TElement *e)
    {
        if (!m_namesBuilt) {
            for (TElement *c : m_right->Children())
                if (c)
                    insertFirst(m_names, classKey(c) + asciiUpper(c->GetName()), c);
            m_namesBuilt = true;
        }
        return m_names.value(classKey(e) + asciiUpper(e->GetName()));
    }

    // The first element of exactly e's class whose key properties all read
    // as e's (letters a to z folded).
    TElement *byKeys(const TElement *e, const TStringListElement *keys)
    {
        const ClassInfo *c = &e->classInfo();
        // Each class gets its own index when it first comes up. The key list shapes the stored
        // texts, so later calls for that class have to bring the same names in the same order.
        auto it = m_byKeys.find(c);
        if (it == m_byKeys.end()) {
            QHash<QString, TElement *> index;
            for (TElement *candidate : m_right->Children())
                if (candidate && &candidate->classInfo() == c) {
                    insertFirst(index, keyOf(candidate, keys), candidate);
                }
            it = m_byKeys.insert(c, index);
        }
        return it.value().value(keyOf(e, keys));
    }

    TCompareType type() const { return m_type; }

private:
    static QString classKey(const TElement *e)
    {
        return QString::number(quintptr(&e->classInfo()), 16) + QLatin1Char('\x1f');
    }
    static QString keyOf(const TElement *e, const TStringListElement *keys)
    {
        // The separator keeps neighbouring values apart: "ab" and "c" must not give the same key
        // as "a" and "bc". With no key properties the text is empty, and each left element of a
        // class pairs with the first right element of that class.
        QString key;
        for (int k = 0; keys && k < keys->GetCount(); ++k)
            key += asciiUpper(e->GetPropertyStringByName(keys->GetNameAtIndex(k))) + QLatin1Char('\x1f');
        return key;
    }

    TEntity *m_right;
    TCompareType m_type;
    bool m_namesBuilt = false;
    QHash<QString, TElement *> m_names;
    QHash<const ClassInfo *, QHash<QString, TElement *>> m_byKeys;
};

TElement *TCompareNode::FindSameElement(TElement *e, CompareRightIndex *right)
{
    // There is no index when the right side is no entity or has no children; each left child then
    // stays without a partner.
    if (!right)
        return nullptr;
    switch (right->type()) {
    case ctCompareNames:
        return right->byName(e->GetName());
    case ctCompareNameAndClass:
        return right->byNameAndClass(e);
    case ctCompareAll: {
        TCompareClassModel *cm = CompareModel->CompareScript()->CheckClassModel(e);
        if (!cm) {
            // The status goes to this node, the parent, and not to the child being paired. The
            // child gets no partner and ends as csRightNotFound.
            m_status = csClassNotFound;
            return nullptr;
        }
        return right->byKeys(e, cm->KeyProperties());
    }
    }
    return nullptr;
}

void TCompareNode::CompareProperties()
{
    TCompareClassModel *cm = CompareModel->CompareScript()->CheckClassModel(Model1());
    if (!cm) {
        m_status = csClassNotFound;
        return;
    }
    m_status = csOK;
    TElement *left = Model1();
    TElement *right = Model2();
    const TStringListElement *props = cm->Properties();
    for (int i = 0; props && i < props->GetCount(); ++i) {
        const QString prop = props->GetNameAtIndex(i);
        // Values are compared as texts, not as numbers: "10" against "9" gives a negative result,
        // because "1" sorts before "9".
        const int c =
            compareFolded(left->GetPropertyStringByName(prop), right->GetPropertyStringByName(prop));
        // The first difference ends the loop, so one run records at most one property, with the
        // comparison result as its value.
        if (c != 0) {
            m_status = csDifference;
            ErrProps()->AddNameString(prop, QString::number(c));
            return;
        }
    }
}

// A node with a left element must leave ActualIndex at its starting value plus ProgressPart,
// whichever way it returns, or the progress of its siblings would shift. The root has 100: four
// left children get 25 each, and one of those with five children of its own hands down 5 each.
void TCompareNode::CompareModels()
{
    TCompareModel *m = CompareModel;
    m_status = csOK;
    TElement *left = Model1();
    TElement *right = Model2();
    if (!left) {
        m_status = csLeftNotFound;
        if (right)
            SetName(right->GetName());
        return;
    }
    const double end = m->ActualIndex + ProgressPart;
    SetName(left->GetName());
    if (!right) {
        m_status = csRightNotFound;
        m->ActualIndex = end;
        return;
    }
    if (m->CompareType() == ctCompareAll)
        CompareProperties();
    // A class without a model (csClassNotFound) ends the descent and counts as a difference just
    // as csDifference does.
    if (m_status != csOK && !m->CompareThruDifference()) {
        m->SetDifferences(m->Differences() + 1);
        m->ActualIndex = end;
        return;
    }
    auto *leftEntity = dynamic_cast<TEntity *>(left);
    // The element itself has been paired and rated by now; a stop class only keeps its children
    // out.
    if (m->StopClasses()->CheckClassModel(left) || !leftEntity || leftEntity->GetCount() == 0) {
        m->ActualIndex = end;
        return;
    }
    // Each left element pairs with an element of the right tree; what the
    // right tree holds beyond those is reported as missing on the left.
    QSet<const TElement *> matched;
    auto *rightEntity = dynamic_cast<TEntity *>(right);
    std::unique_ptr<CompareRightIndex> index;
    if (rightEntity && rightEntity->GetCount() > 0)
        index = std::make_unique<CompareRightIndex>(rightEntity, m->CompareType());
    const std::vector<TElement *> leftItems = leftEntity->Children();
    const double part = ProgressPart / double(leftItems.size());
    for (TElement *e : leftItems) {
        TCompareNode *child = NewNode();
        child->ProgressPart = part;
        child->SetModel1(e);
        TElement *same = FindSameElement(e, index.get());
        child->SetModel2(same);
        // Pairing does not use up a right element. With names compared, two left elements "A" both
        // get the first right "A", and a second right "A" is listed below as missing on the left.
        if (same)
            matched.insert(same);
        child->CompareModels();
        // The own status speaks for the node's element, the global one for what lies beneath it. A
        // difference three levels down thus marks each node above it, while their own statuses can
        // stay csOK.
        if (child->m_status != csOK || child->m_globalStatus != csOK)
            m_globalStatus = csDifference;
    }
    // The children's parts may not add up exactly, as with three thirds of 100, so the end is set
    // outright.
    m->ActualIndex = end;
    const int rounded = int(std::lround(m->ActualIndex));
    // Only a step to a higher whole number is reported, which keeps repaints and message turns
    // few. Leaves return earlier and just move ActualIndex; the next node with children to finish
    // reports their share too.
    if (rounded > m->LastProgr) {
        m->LastProgr = rounded;
        TTool *progress = m->ProgressTool();
        progress->SetProgressText(m->DifferencesText() + QLatin1Char(' ') +
                                  QString::number(m->Differences()));
        progress->SetProgress(rounded);
        ProcessPendingMessages();
    }
    if (rightEntity) {
        const std::vector<TElement *> rightItems = rightEntity->Children();
        for (TElement *e : rightItems) {
            if (!e || matched.contains(e))
                continue;
            // Its ProgressPart stays 0, since the left elements already share out the whole part.
            // CompareModels returns at once for a missing left element, so a whole right subtree
            // gets this single node.
            TCompareNode *child = NewNode();
            child->SetModel2(e);
            child->CompareModels();
            m_globalStatus = csDifference;
        }
    }
}

PLUVO_DEFINE_CLASS_NOPROPS(TCompareNodes, TOwnerEntity, "e_CompareModel")

// ------------------------------------------------------------ TCompareModel

PLUVO_DEFINE_CLASS(TCompareModel, TCompareNode, "e_CompareModel")

void TCompareModel::declareProperties(PropertyTable<TCompareModel> &t)
{
    t.add("CompareScript", &Self::CompareScript, &Self::SetCompareScript);
    t.add("StopClasses", &Self::StopClasses, &Self::SetStopClasses);
    t.add("CompareType", &Self::CompareType, &Self::SetCompareType);
    t.add("CompareThruDifference", &Self::CompareThruDifference, &Self::SetCompareThruDifference);
    t.add("Differences", &Self::Differences, &Self::SetDifferences);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("DifferencesText", &Self::DifferencesText, &Self::SetDifferencesText);
}

// The child of exactly that class (a stop-class tree is also a class-model
// tree, so a search by inheritance would mix them up).
template <typename T> T *TCompareModel::exactChild(const QString &name)
{
    for (TElement *e : Children())
        if (e && &e->classInfo() == &T::staticClass())
            return static_cast<T *>(e);
    auto *child = new T;
    child->SetName(name);
    AddElement(child);
    return child;
}

template <typename T> void TCompareModel::replaceChild(T *value)
{
    // The loop runs over a copy because FreeElement changes the list of children. A null value
    // just clears the old child, and the next call of the getter makes an empty one.
    for (TElement *e : std::vector<TElement *>(Children()))
        if (e && e != value && &e->classInfo() == &T::staticClass())
            FreeElement(e);
    if (value && IndexOf(value) < 0)
        AddElement(value);
}

TCompareClassModels *TCompareModel::CompareScript()
{
    return exactChild<TCompareClassModels>(QStringLiteral("Compare Script"));
}

void TCompareModel::SetCompareScript(TCompareClassModels *script)
{
    // exactChild looks for this very class, so a script of a derived class would be stored but
    // never found again, and a TCompareStops would be taken for the stop classes.
    if (script && &script->classInfo() != &TCompareClassModels::staticClass())
        return;
    replaceChild(script);
}

TCompareStops *TCompareModel::StopClasses()
{
    return exactChild<TCompareStops>(QStringLiteral("STOPC"));
}

void TCompareModel::SetStopClasses(TCompareStops *stops)
{
    replaceChild(stops);
}

TTool *TCompareModel::ProgressTool()
{
    for (TElement *e : Children())
        if (auto *tool = dynamic_cast<TTool *>(e); tool && tool->GetName() == QLatin1String("Progress"))
            return tool;
    auto *tool = new TTool;
    tool->SetName(QStringLiteral("Progress"));
    AddElement(tool);
    return tool;
}

// The counters and the full part of 100 must be set before CompareModels, which adds to them.
// Setting the same element again runs the comparison anew, and a null one still runs it, giving
// csRightNotFound when there is a left tree.
void TCompareModel::SetModel2(TElement *e)
{
    LastProgr = 0;
    m_differences = 0;
    TCompareNode::SetModel2(e);
    ProgressPart = 100.0;
    ActualIndex = 0.0;
    if (m_comment.isEmpty())
        m_comment = QStringLiteral("Comparing elements: ");
    if (m_differencesText.isEmpty())
        m_differencesText = QStringLiteral("Difs: ");
    TTool *progress = ProgressTool();
    progress->StartProgress(m_comment, 0, dynamic_cast<TEntity *>(Model1()) ? 100 : 0);
    CompareModels();
    progress->EndProgress();
    ProcessPendingMessages();
}

} // namespace pluvo
