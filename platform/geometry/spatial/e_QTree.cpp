#include "platform/geometry/spatial/e_QTree.h"

#include "platform/core/elements/OwnershipEpoch.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/geometry/plane/PlaneGeometry.h"
#include "platform/geometry/plane/e_Coordinate.h"
#include "platform/geometry/shapes/GeometryKinds.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/LineRunBoxes.h"
#include "platform/geometry/spatial/QTreeWalker.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <limits>
#include <type_traits>
#include <typeinfo>

namespace pluvo {

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
// A box that touches nothing, not even another such box.
constexpr TDoubleRect kNoBox{kInf, kInf, -kInf, -kInf};
// The most elements a leaf makes room for before it takes its first one.
constexpr int kRoomAtOnce = 1024;

// Edges the right way round and each of them a finite number below the
// empty box's (a NaN or an infinity fails the comparisons).
bool boxIsUsable(const TDoubleRect &r)
{
    return r.MinX <= r.MaxX && r.MinY <= r.MaxY && std::abs(r.MinX) < kEmptyBoxMin &&
           std::abs(r.MinY) < kEmptyBoxMin && std::abs(r.MaxX) < kEmptyBoxMin &&
           std::abs(r.MaxY) < kEmptyBoxMin;
}

// Whether a box ElementBox answered is a usable one: it answers either
// that or the empty box, whose edges lie the wrong way round.
bool isUsableElementBox(const TDoubleRect &r)
{
    return r.MinX <= r.MaxX;
}

// Whether a line of the line class lies over the cell's square: a box
// wholly in the square, as most lines of a leaf have, has every segment
// there, so the line lies over it when it has a segment at all, with no
// walk; else a segment's box touches the square (through the run boxes of
// the build for a long line).
bool lineLiesOver(const TQTree &cell, const TPolyLineElement &line, const TDoubleRect &box)
{
    const double w = double(cell.Width64());
    const double minX = cell.QXMin(), minY = cell.QYMin();
    if (minX <= box.MinX && box.MaxX <= minX + w && minY <= box.MinY && box.MaxY <= minY + w)
        return line.GetCoordsCount() >= 2;
    const LineRunBoxes *runs = QTreeBuildScope::RunBoxesOf(line);
    return runs ? runs->IsOverRegion(minX, minY, minX + w, minY + w)
                : line.IsOverRegionEx(minX, minY, minX + w, minY + w);
}

// Whether the element is a plain rect entity, most of what trees index:
// told by its exact type at once (the one record of the type the program
// has), without a walk up the class chain, so that a class derived without
// a class record of its own (and so answering with this one) keeps its
// owner hooks: only the plain rect entity is held past them.
bool isPlainRect(const TElement *element)
{
    return element && &typeid(*element) == &typeid(TRectEntity);
}

const TRectEntity *asRectEntity(const TElement *element, bool plain)
{
    return plain ? static_cast<const TRectEntity *>(element) : ElementAs<const TRectEntity>(element);
}

// The box of a plain rect entity (see isPlainRect) or plain line (whose
// class keeps the rect entity's box) as the index of rect entities reads
// it, usable or the empty box (as ElementBox answers), with no virtual
// call on the way.
TDoubleRect plainBox(const TElement *element)
{
    const TRectangle *r = static_cast<const TRectEntity *>(element)->TRectEntity::GetRect();
    const TDoubleRect box{r->MinX(), r->MinY(), r->MaxX(), r->MaxY()};
    return boxIsUsable(box) ? box : kNoBox;
}

// Whether the element is a cell of a quadtree. The elements a tree takes
// come mostly of one class in a row: the class chain is walked once for a
// class that is no cell, not again for each of its elements.
bool isCell(const TElement *element)
{
    thread_local const ClassInfo *lastOther = nullptr;
    const ClassInfo *c = &element->classInfo();
    if (c == lastOther)
        return false;
    const bool cell = c->inheritsFrom(&TQTree::staticClass());
    if (!cell)
        lastOther = c;
    return cell;
}

// A division under way (see TQTree::divide): the element now offered to the
// quarters and the quarter that took it over from the leaf, if one did.
struct Handover {
    const TQTree *from;
    TQTree *const *quarters;
    TElement *element = nullptr;
    TQTree *to = nullptr;
};
thread_local Handover *t_handover = nullptr;

// Opens a division's hand-over on this thread for its lifetime.
class HandoverScope {
public:
    explicit HandoverScope(Handover *h) : m_outer(t_handover) { t_handover = h; }
    ~HandoverScope() { t_handover = m_outer; }
    HandoverScope(const HandoverScope &) = delete;
    HandoverScope &operator=(const HandoverScope &) = delete;

private:
    Handover *m_outer;
};

// The class that declares the member a pointer to member points to.
template <typename M> struct DeclaredIn;
template <typename C, typename R, typename... A> struct DeclaredIn<R (C::*)(A...)> {
    using type = C;
};
template <typename C> constexpr bool kIsOwnersListBase = false;
template <typename B> constexpr bool kIsOwnersListBase<WithOwnerList<B>> = true;

// The owner hooks of T are the owners list's own, none of its classes
// declaring its own (so that changing the list in place does what the
// hooks would).
template <typename T>
constexpr bool kPlainOwnerHooks = kIsOwnersListBase<typename DeclaredIn<decltype(&T::AddOwner)>::type> &&
                                  kIsOwnersListBase<typename DeclaredIn<decltype(&T::RemoveOwner)>::type> &&
                                  kIsOwnersListBase<typename DeclaredIn<decltype(&T::PutOwner)>::type>;

// The element classes whose owners the insertion and the division change
// in the element's list directly (adoptVouched, takeOver), past AddElement
// and the owner hooks: checked here, so that one given hooks of its own
// stops the build until it is taken off the list. An element of any other
// class, a class derived from one of these included, goes the usual way,
// where its hooks run.
template <typename... T> struct PlainOwnerHookClasses {
    static_assert((kPlainOwnerHooks<T> && ...), "a class listed here declares owner hooks of its own");
    static bool holds(const std::type_info &type) { return ((type == typeid(T)) || ...); }
};
using ListedPlainOwnerHookClasses =
    PlainOwnerHookClasses<TRectEntity, TPolyLineElement, TAreaElement, T2DCoordinate, TOwnerElement, TOwnerEntity>;

// The element's exact class is one of those listed: the last class found
// and the last refused are kept (shared by the threads: each only ever
// notes a right answer), as the elements of one tree are mostly of one or
// two classes.
std::atomic<const std::type_info *> s_lastPlainOwnerHooks{nullptr};
std::atomic<const std::type_info *> s_lastOwnOwnerHooks{nullptr};

bool hasPlainOwnerHooks(const TElement *element)
{
    if (!element)
        return false;
    const std::type_info &type = typeid(*element);
    if (&type == s_lastPlainOwnerHooks.load(std::memory_order_relaxed))
        return true;
    if (&type == s_lastOwnOwnerHooks.load(std::memory_order_relaxed))
        return false;
    const bool plain = ListedPlainOwnerHookClasses::holds(type);
    (plain ? s_lastPlainOwnerHooks : s_lastOwnOwnerHooks).store(&type, std::memory_order_relaxed);
    return plain;
}

// The element's own list of owners, to change in place; none for an
// element that keeps no list.
OwnerList *ownersToEdit(TElement *element)
{
    // The element is ours to change: only the list's reader is const.
    return const_cast<OwnerList *>(element->KeptOwners());
}

// Asks the memory for the first two lines of an element: its class and, in
// the usual element, its owners.
void prefetchElement(const TElement *element)
{
    if (element) {
        __builtin_prefetch(element);
        __builtin_prefetch(reinterpret_cast<const char *>(element) + 64);
    }
}

// The widest square whose inner values the way down rounds by floorOf and
// ceilOf: with the origin below 2^52 (as the table requires), every value
// inside it lies below 2^62.
constexpr qint64 kMostForWholeSums = qint64(1) << 61;

// floor and ceil of a value below 2^62 in magnitude, without a call (the
// processors the program is built for have no rounding instruction). From
// 2^52 up every value is whole, and the conversion exact.
double floorOf(double v)
{
    const double t = double(qint64(v));
    return t > v ? t - 1.0 : t;
}

double ceilOf(double v)
{
    const double t = double(qint64(v));
    return t < v ? t + 1.0 : t;
}

// A whole number whose sums with others like it are exact.
bool wholeForSums(double v)
{
    constexpr double kExact = 4503599627370496.0; // 2^52
    return std::abs(v) < kExact && v == std::trunc(v);
}

// A square of whole numbers and an even side, whose quarters' closed
// squares meet on its two middle lines and end on its edges, every sum
// exact: a box that touches the square touches the quarters the middle
// lines give it.
bool halvesByMiddleLines(double originX, double originY, qint64 width)
{
    return width % 2 == 0 && wholeForSums(double(width)) && wholeForSums(originX) && wholeForSums(originY);
}

// The origins of cells are whole numbers; a value set by hand is taken at
// its nearest whole number for the growth arithmetic.
qint64 wholeOf(double v)
{
    return qint64(std::llround(std::clamp(v, -4.0e18, 4.0e18)));
}

} // namespace

QString QTreeGrowthErrorText()
{
    return QStringLiteral("Chyba při rozšiřování QTree");
}

// ------------------------------------------------------------------- TQTree

PLUVO_DEFINE_CLASS(TQTree, TRectEntity, "e_QTree")

void TQTree::declareProperties(PropertyTable<TQTree> &t)
{
    t.add("QXMin", &TQTree::QXMin, &TQTree::SetQXMin);
    t.add("QYMin", &TQTree::QYMin, &TQTree::SetQYMin);
    t.add("QWidth", &TQTree::QWidth, &TQTree::SetQWidth);
    t.add("QMinWidth", &TQTree::QMinWidth, &TQTree::SetQMinWidth);
    t.add("Level", &TQTree::Level, &TQTree::SetLevel);
    t.add("MaxLeafCount", &TQTree::MaxLeafCount, &TQTree::SetMaxLeafCount);
    t.readOnly("IsLeaf", &TQTree::IsLeaf);
    t.readOnly("Elements_Count", &TQTree::ElementsCount);
    t.readOnly("LeavesCount", &TQTree::LeavesCount);
}

struct TQTree::Nodes {
    std::vector<QTreeNode> table;
    // The leaves' kept boxes, leaf after leaf in the order of a walk; the
    // table's leaves point into it once copied.
    std::vector<HeldElement> held;
    bool made = false;
    bool boxesCopied = false;
    quint64 cellChanges = 0;
    quint64 ownershipEpoch = 0;
    // Walks that found the table out of date since it was last made.
    size_t walksWithout = 0;
    // Leaves walks down the table have read themselves since it was made,
    // and how many make the copy of their boxes pay.
    size_t leafReads = 0;
    size_t leafReadsForCopy = 0;

    // Copies the leaves' kept boxes, read anew first where they are out of
    // date, into one block in the order of a walk: a walk reads the boxes
    // of neighbouring leaves side by side, where each leaf's own list lies
    // wherever it was made. The table itself stays where it is, so that a
    // walk under way goes on down it, reading the copy from then on.
    void copyBoxes()
    {
        size_t total = 0;
        for (const QTreeNode &node : table)
            if (node.firstQuarter < 0)
                total += node.cell->HeldElementsSoFar().size();
        held.clear();
        held.reserve(total);
        std::vector<int> toGo{0};
        while (!toGo.empty()) {
            QTreeNode &node = table[size_t(toGo.back())];
            toGo.pop_back();
            if (node.firstQuarter >= 0) {
                for (int k = 3; k >= 0; --k)
                    toGo.push_back(node.firstQuarter + k);
                continue;
            }
            const LeafContents &leaf = node.cell->HeldAsChecked();
            node.held = held.data() + held.size();
            node.heldCount = int(leaf.size());
            node.asks = node.cell->AsksElementsOverRectangle();
            held.insert(held.end(), leaf.entries.begin(), leaf.entries.end());
        }
        boxesCopied = true;
    }
};

// The cells below the top of an insertion as a table, for the way down:
// each node the cell, where its quarters stand in the table (the four side
// by side; -1 for a leaf) and whether the cell has exactly one owner. The
// squares are not kept: a quarter's follows from its cell's by the same
// sums that placed it, so the way down reads four bytes a level from one
// small block instead of each cell, and only the leaf itself. The table
// holds while no cell and no cell's owners of any tree changed since it
// was made or since the insertion that made the last change brought it up
// to date.
struct TQTree::Descent {
    // Of each node, where its quarters stand times two, plus one when the
    // cell has exactly one owner: a leaf's is -2 or -1. The way down reads
    // only these, a whole tree's in a few pages; the top cell is the first
    // node, followed by three that hold no cell, so that the quarters of
    // every cell begin at a multiple of four.
    std::vector<int> code;
    std::vector<TQTree *> cell;
    bool made = false;
    quint64 cellChanges = 0;
    quint64 cellOwnerChanges = 0;
    // Insertions that went down the cells themselves since the table was
    // made or found out of date.
    size_t walksWithout = 0;

    static int firstQuarter(int code) { return code >> 1; }
    static bool soleOwner(int code) { return code & 1; }
    size_t size() const { return code.size(); }
    void add(TQTree *c, bool sole)
    {
        code.push_back(-2 | int(sole));
        cell.push_back(c);
    }
    // The cell at the node divided: its quarters join the table.
    void addQuartersOf(size_t node)
    {
        const TQTree *c = cell[node];
        code[node] = int(size()) * 2 | (code[node] & 1);
        for (TQTree *q : c->m_quarterOf)
            add(q, q->m_soleOwner);
    }
    bool holds() const
    {
        return made && cellChanges == TQTree::s_cellChanges && cellOwnerChanges == TQTree::s_cellOwnerChanges;
    }
    void stamp()
    {
        cellChanges = TQTree::s_cellChanges;
        cellOwnerChanges = TQTree::s_cellOwnerChanges;
    }
};

TQTree::TQTree() = default;

TQTree::~TQTree()
{
    ++s_cellChanges;
    releaseWalkers();
}

void TQTree::beforeFree()
{
    // Freeing a tree changes no line's list of vertices: long lines' run
    // boxes stay known as checked over it.
    const QTreeBuildScope::FreeingTree freeing;
    // A cell going changes the cells, whichever way it goes.
    ++s_cellChanges;
    // Walkers stop before anything of the tree goes.
    releaseWalkers();
    TRectEntity::beforeFree();
}

void TQTree::AttachWalker(TQTreeWalker *walker) const
{
    m_walkers.push_back(walker);
}

void TQTree::DetachWalker(TQTreeWalker *walker) const
{
    std::erase(m_walkers, walker);
}

void TQTree::releaseWalkers()
{
    std::vector<TQTreeWalker *> walkers;
    walkers.swap(m_walkers);
    for (TQTreeWalker *walker : walkers)
        walker->TreeGone(this);
}

// ------------------------------------------------------- virtual operations

int TQTree::LeafCapacity() const
{
    return m_maxLeafCount;
}

bool TQTree::AddToLeaf(TElement *element)
{
    const TDoubleRect box = ElementBox(element);
    if (!IsOverRectangle(box))
        return false;
    HoldElement(element, box);
    return true;
}

bool TQTree::OfferToLeaf(TElement *element, const TDoubleRect &)
{
    return AddToLeaf(element);
}

bool TQTree::LiesOver(const TElement *, const TDoubleRect &box) const
{
    return IsOverRectangle(box);
}

bool TQTree::ElementIsOverRectangle(const TElement *element, double minX, double minY, double maxX,
                                    double maxY) const
{
    auto *entity = ElementAs<const TRectEntity>(element);
    return entity && entity->IsOverRegion(minX, minY, maxX, maxY);
}

void TQTree::on_tm_DivideGeometry(TPluvoMessage *&message, bool &)
{
    auto *piece = ElementAs<TRectEntity>(message ? message->Data() : nullptr);
    if (!piece)
        return;
    const TDoubleRect box{piece->MinX(), piece->MinY(), piece->MaxX(), piece->MaxY()};
    if (boxIsUsable(box))
        insert(piece, box);
}

void TQTree::HandleMessage(TPluvoMessage *&message, bool &handled)
{
    HandleWithDivide<TRectEntity>(*this, message, handled);
}

// ------------------------------------------------------------------- values

void TQTree::place(double originX, double originY, qint64 width)
{
    ++s_cellChanges;
    m_originX = originX;
    m_originY = originY;
    m_width = width;
    m_side = double(width);
    TRectangle *r = GetRect();
    r->SetMinX(originX);
    r->SetMinY(originY);
    r->SetMaxX(originX + double(width));
    r->SetMaxY(originY + double(width));
}

void TQTree::SetQXMin(double v)
{
    ++s_cellChanges;
    m_originX = v;
    GetRect()->SetMinX(v);
}

void TQTree::SetQYMin(double v)
{
    ++s_cellChanges;
    m_originY = v;
    GetRect()->SetMinY(v);
}

int TQTree::QWidth() const
{
    return int(std::min<qint64>(m_width, std::numeric_limits<int>::max()));
}

void TQTree::SetQWidth(int w)
{
    // A negative side would make a square that holds nothing and a growth
    // that never ends: it counts as unplaced.
    place(m_originX, m_originY, std::max(w, 0));
}

bool TQTree::IsLeaf() const
{
    const auto &children = Children();
    return children.empty() || !children.front() || !children.front()->Is<TQTree>();
}

int TQTree::ElementsCount() const
{
    if (HasQuarters()) {
        int n = 0;
        for (const auto &q : m_quarters)
            n += q->ElementsCount();
        return n;
    }
    return GetCount();
}

int TQTree::LeavesCount() const
{
    if (HasQuarters()) {
        int n = 0;
        for (const auto &q : m_quarters)
            n += q->LeavesCount();
        return n;
    }
    return 1;
}

// -------------------------------------------------------------- the leaves

void TQTree::AddElement(TElement *element)
{
    childrenChanged();
    TRectEntity::AddElement(element);
}

void TQTree::InsertElement(int index, TElement *element)
{
    childrenChanged();
    TRectEntity::InsertElement(index, element);
}

void TQTree::Put(int index, TElement *item)
{
    childrenChanged();
    TRectEntity::Put(index, item);
}

void TQTree::RemoveElement(TElement *element)
{
    childrenChanged();
    TRectEntity::RemoveElement(element);
    syncQuarters();
}

void TQTree::RemoveElementIndex(int index)
{
    childrenChanged();
    TRectEntity::RemoveElementIndex(index);
    syncQuarters();
}

void TQTree::FreeElement(TElement *element)
{
    childrenChanged();
    TRectEntity::FreeElement(element);
    syncQuarters();
}

void TQTree::FreeElementIndex(int index)
{
    childrenChanged();
    TRectEntity::FreeElementIndex(index);
    syncQuarters();
}

void TQTree::FreeAll()
{
    childrenChanged();
    TRectEntity::FreeAll();
    syncQuarters();
}

void TQTree::AddOwner(TElement *owner)
{
    ++s_cellOwnerChanges;
    TRectEntity::AddOwner(owner);
    m_soleOwner = GetOwnersCount() == 1;
}

void TQTree::PutOwner(int index, TElement *item)
{
    ++s_cellOwnerChanges;
    TRectEntity::PutOwner(index, item);
    m_soleOwner = GetOwnersCount() == 1;
}

void TQTree::RemoveOwner(TElement *owner)
{
    ++s_cellOwnerChanges;
    TRectEntity::RemoveOwner(owner);
    m_soleOwner = GetOwnersCount() == 1;
}

void TQTree::syncQuarters()
{
    bool all = true;
    for (int k = 0; k < 4; ++k)
        all = all && m_quarters[k].get();
    for (int k = 0; k < 4; ++k)
        m_quarterOf[k] = all ? m_quarters[k].get() : nullptr;
}

void TQTree::childrenChanged()
{
    m_heldStale = true;
    ++m_heldVersion;
    ++s_cellChanges;
}

void TQTree::makeRoom(size_t room)
{
    m_held.entries.reserve(room);
    list().reserve(room);
}

void TQTree::roomForOne()
{
    if (const size_t room = m_held.entries.capacity(); m_held.entries.size() == room) {
        // A leaf takes elements until it holds one more than its capacity
        // and divides: room for them all at once instead of a copy at every
        // doubling (the last one just before the division). A quarter made
        // by a division starts with room for what it was given, and grows
        // so when it takes more.
        const size_t full = size_t(std::clamp(LeafCapacity(), 0, kRoomAtOnce - 1)) + 1;
        makeRoom(room < full ? full : 2 * room);
    }
}

void TQTree::HoldElement(TElement *element, const TDoubleRect &box)
{
    ++m_heldVersion;
    roomForOne();
    // The list and the boxes grow together; when they had gone apart the
    // boxes are read anew on the next query anyway.
    // The owner operations of element classes speak only to containers of
    // their own kinds (a set, an owners list), which a cell is not: an
    // element's list of owners is changed here directly. A cell among the
    // elements keeps its own bookkeeping and goes the usual way.
    const bool cell = isCell(element);
    if (cell || !((t_handover && takeOver(element)) || adoptVouched(element)))
        TEntity::AddElement(element);
    m_held.add(element, cell ? kNoBox : box);
}

bool TQTree::adoptVouched(TElement *element)
{
    // What AddElement does for an element the insertion vouched for (see
    // insert): the walk up the owners is left out there as well, and this
    // cell has no class of children to check.
    if (element == this || ChildClass() || !KnownNotOwnerScope::Vouches(element, this) ||
        !hasPlainOwnerHooks(element))
        return false;
    OwnerList *owners = ownersToEdit(element);
    if (!owners)
        return false;
    owners->add(this);
    list().push_back(element);
    return true;
}

inline TQTree::Plain TQTree::plainKindOf(const TElement *element)
{
    // Told by the exact type at once (the one record of the type the
    // program has), without a walk up the class chain, so that a class
    // derived without a class record of its own (and so answering with one
    // of these) keeps its owner hooks: only the plain rect entity and the
    // plain line are held past them.
    if (!element)
        return Plain::No;
    const std::type_info *const type = &typeid(*element);
    if (type == &typeid(TRectEntity))
        return Plain::Rect;
    if (type == &typeid(TPolyLineElement))
        return Plain::Line;
    return Plain::No;
}

inline bool TQTree::takesPlainByBox() const
{
    // Its exact type: a class derived from it may take elements otherwise.
    return &typeid(*this) == &typeid(TRectEntityQTree);
}

bool TQTree::holdPlain(TElement *element, const TDoubleRect &box, TQTree *from)
{
    // What HoldElement and takeOver or adoptVouched do for such an element,
    // without asking its class again: the lists have room before the owner
    // entry changes, so that nothing fails after it.
    ++m_heldVersion;
    roomForOne();
    // A plain rect entity or line keeps its owners in the list of owner
    // entities.
    auto *owners = const_cast<OwnerList *>(static_cast<TRectEntity *>(element)->TOwnerEntity::KeptOwners());
    const bool tookOver = from && owners->moveFirst(from, this);
    if (!tookOver)
        owners->add(this);
    list().push_back(element);
    m_held.add(element, box);
    return tookOver;
}

bool TQTree::takeOver(TElement *element)
{
    // In a division, the first quarter that takes an element of the leaf
    // takes the leaf's place in the element's owners. The quarter is new
    // and owned by nothing, so the element (which the leaf owns) can be
    // neither the quarter nor above it, and only a typed container would
    // have a class to check.
    Handover *h = t_handover;
    if (!h || h->element != element || h->to || ChildClass())
        return false;
    if (this != h->quarters[0] && this != h->quarters[1] && this != h->quarters[2] && this != h->quarters[3])
        return false;
    if (!hasPlainOwnerHooks(element))
        return false;
    OwnerList *owners = ownersToEdit(element);
    if (!owners || !owners->moveFirst(const_cast<TQTree *>(h->from), this))
        return false;
    list().push_back(element);
    h->to = this;
    return true;
}

void TQTree::giveBack(TElement *element, TQTree *to)
{
    const auto &children = Children();
    for (size_t i = children.size(); i-- > 0;)
        if (children[i] == element) {
            eraseAt(int(i));
            break;
        }
    ownersToEdit(element)->moveFirst(this, to);
    childrenChanged();
}

TDoubleRect TQTree::ElementBox(const TElement *element) const
{
    TDoubleRect box = kNoBox;
    GetElementRect(element, box.MinX, box.MinY, box.MaxX, box.MaxY);
    return boxIsUsable(box) ? box : kNoBox;
}

const LeafContents &TQTree::HeldElements() const
{
    const auto &children = Children();
    bool same = !m_heldStale && m_held.holdsTheSameAs(children);
    if (!same)
        readHeldAnew();
    return m_held;
}

void TQTree::readHeldAnew() const
{
    const auto &children = Children();
    m_held.clear();
    for (TElement *child : children)
        m_held.add(child, !child || isCell(child) ? kNoBox : ElementBox(child));
    m_heldStale = false;
    ++m_heldVersion;
}

void TQTree::releaseElements(const std::vector<TQTree *> *handedOver)
{
    // Each element leaves the list before it is freed, so that nothing a
    // free runs meets a freed element listed here.
    while (!m_elements.empty()) {
        TElement *child = m_elements.back();
        m_elements.pop_back();
        // One a quarter took over lists the quarter in the leaf's place.
        if (!child || (handedOver && (*handedOver)[m_elements.size()]))
            continue;
        child->RemoveOwner(this);
        // Freed only when this leaf was its one holder.
        if (!child->KeepsOwnersList() || child->NoOwners())
            delete child;
    }
    m_held.clear();
    m_heldStale = false;
    ++m_heldVersion;
}

// ---------------------------------------------------------------- insertion

TQTree *TQTree::newCell(double originX, double originY, qint64 width, int level) const
{
    TElement *made = classInfo().create ? classInfo().create() : nullptr;
    auto *cell = ElementAs<TQTree>(made);
    if (!cell) {
        delete made;
        throw EPluvoError(QStringLiteral("TQTree: no cell of class ") + ClassName());
    }
    cell->place(originX, originY, width);
    cell->m_level = level;
    cell->m_maxLeafCount = m_maxLeafCount;
    return cell;
}

void TQTree::insertDown(TElement *element, const TDoubleRect &box, bool byTable, Plain plain)
{
    // The leaf the element ends in adds itself to the element's owners: the
    // owners are asked for now and come while the insertion goes down.
    prefetchElement(element);
    // The element is checked once here against this cell's owners; below,
    // a cell with this one owner chain cannot have the element among its
    // owners either, so the leaves leave out their walk up to the root.
    // Elsewhere, and for an element that is a cell itself, each leaf
    // checks for itself.
    // (A top cell that no owner holds, as an index usually is, has only
    // itself to compare.)
    const bool aboveThis = GetOwnersCount() == 0 ? element == this : IsSelfOrOwnerOf(element, this);
    const bool vouched = !aboveThis && (plain != Plain::No || !isCell(element));
    if (byTable && ((m_descent && m_descent->holds()) || descentReady())) {
        if (IsOverRectangle(box))
            insertByTable(0, m_originX, m_originY, m_width, element, box, vouched, plain);
    } else
        insertBelow(element, box, vouched, plain);
}

void TQTree::insert(TElement *element, const TDoubleRect &box, bool byTable)
{
    insertOfKind(element, box, byTable, takesPlainByBox() ? plainKindOf(element) : Plain::No);
}

void TQTree::insertOfKind(TElement *element, const TDoubleRect &box, bool byTable, Plain plain)
{
    // A long line is tested in many cells, here and in the divisions this
    // insertion brings: its run boxes are made once for all of them. A
    // plain rect entity that a cell takes by its box alone is no line, and
    // a division opens a scope of its own.
    if (plain == Plain::Rect) {
        insertDown(element, box, byTable, plain);
        return;
    }
    const QTreeBuildScope scope;
    insertDown(element, box, byTable, plain);
}

bool TQTree::descentReady()
{
    if (!m_descent)
        m_descent = std::make_unique<Descent>();
    Descent &d = *m_descent;
    if (d.holds())
        return true;
    // Making the table reads every cell once; an insertion down the cells
    // reads a few. It is made again once the insertions without it have
    // read about as many cells as it had.
    d.made = false;
    if (++d.walksWithout * 8 < d.size())
        return false;
    d.walksWithout = 0;
    d.code.clear();
    d.cell.clear();
    d.add(this, m_soleOwner);
    for (int k = 1; k < 4; ++k)
        d.add(nullptr, false);
    // The sums of the way down are exact for a square of whole numbers
    // (as the growth makes it); one set by hand otherwise has the
    // insertion go down the cells themselves.
    if (m_side != double(m_width) || !wholeForSums(m_originX) || !wholeForSums(m_originY) ||
        !wholeForSums(m_side))
        return false;
    for (size_t i = 0; i < d.size(); ++i) {
        const TQTree *cell = d.cell[i];
        if (!cell || !cell->HasQuarters())
            continue;
        // Only quarters placed as the division places them: a square set
        // by hand has the insertion go down the cells themselves.
        const qint64 h = cell->m_width / 2;
        for (int k = 0; k < 4; ++k) {
            const TQTree *q = cell->m_quarterOf[k];
            const double qx = k & 1 ? cell->m_originX + double(h) : cell->m_originX;
            const double qy = k & 2 ? cell->m_originY + double(h) : cell->m_originY;
            if (!q || q->m_originX != qx || q->m_originY != qy || q->m_width != h || q->m_side != double(h))
                return false;
        }
        d.addQuartersOf(i);
    }
    d.made = true;
    d.stamp();
    return true;
}

void TQTree::insertByTable(size_t node, double x, double y, qint64 width, TElement *element, const TDoubleRect &box,
                           bool vouched, Plain plain)
{
    // As insertBelow, with the squares reckoned on the way (the same sums
    // as the cells' own: the same numbers) and the cells read from the
    // table. The box touches the square of the node it comes to: in whole
    // numbers the quarters the middle lines give it are exactly the ones it
    // touches, and no square needs asking again. (An element that is a cell
    // itself is never vouched for: the way down need not look for it.)
    Descent &d = *m_descent;
    const int *const code = d.code.data();
    // Where the box lies inside the square, off its edges, the levels down
    // to the first middle line it touches follow from whole numbers alone:
    // in a square of a power-of-two side, the middle lines of the cells of
    // half side 2^s are the multiples of 2^s (relative to the square), and
    // the box, from l to h once rounded inwards to whole numbers, touches
    // one exactly when l - 1 and h differ in bit s or a higher one. Down to
    // there bit s of h names the quarter, with no sums and no branch on the
    // box; the level where the box touches a middle line, and the leaf,
    // go on the usual way below.
    if (width >= 2 && width <= kMostForWholeSums && (width & (width - 1)) == 0 && x < box.MinX &&
        box.MaxX < x + double(width) && y < box.MinY && box.MaxY < y + double(width)) {
        const qint64 lx = qint64(ceilOf(box.MinX) - x), hx = qint64(floorOf(box.MaxX) - x);
        const qint64 ly = qint64(ceilOf(box.MinY) - y), hy = qint64(floorOf(box.MaxY) - y);
        const int lowest =
            std::max(std::bit_width(quint64((lx - 1) ^ hx)), std::bit_width(quint64((ly - 1) ^ hy)));
        int level = std::countr_zero(quint64(width)) - 1;
        for (int c = code[node]; level >= lowest && c >= 0; --level) {
            node = size_t(Descent::firstQuarter(c) + int((hx >> level) & 1) + int(((hy >> level) & 1) << 1));
            c = code[node];
            vouched = vouched & Descent::soleOwner(c);
        }
        const int side = level + 1;
        x += double(hx >> side << side);
        y += double(hy >> side << side);
        width = qint64(1) << side;
    }
    for (;;) {
        const int first = Descent::firstQuarter(code[node]);
        if (first < 0)
            break;
        const qint64 h = width / 2;
        const double midX = x + double(h), midY = y + double(h);
        // The columns the box touches, in the rows it touches.
        const unsigned columns = unsigned(box.MinX <= midX) | unsigned(box.MaxX >= midX) << 1;
        const unsigned low = box.MinY <= midY, high = box.MaxY >= midY;
        const unsigned over = columns * low | (columns * high) << 2;
        if ((over & (over - 1)) == 0) {
            // Which way the usual element goes is a toss: the sums, not a
            // branch, pick the quarter's corner (a half times 1 or 0, the
            // numbers the cells were placed with).
            const int k = std::countr_zero(over);
            node = size_t(first + k);
            x += double(h) * double(k & 1);
            y += double(h) * double(k >> 1);
            width = h;
            // The parent holds the quarter: one owner is the parent alone.
            vouched = vouched & Descent::soleOwner(code[node]);
            continue;
        }
        // A failure in one quarter leaves the others their chance.
        for (unsigned m = over; m; m &= m - 1) {
            const int k = std::countr_zero(m);
            const size_t q = size_t(first + k);
            try {
                // (Read from the table itself: the insertion into the
                // quarter before may have grown it.)
                insertByTable(q, k & 1 ? midX : x, k & 2 ? midY : y, h, element, box,
                              vouched && Descent::soleOwner(d.code[q]), plain);
            } catch (...) {
            }
        }
        return;
    }
    TQTree *cell = d.cell[node];
    // The leaf is the one cell the insertion reads: the lines it reads of
    // it (its class and list of elements, its square and its boxes) are
    // asked for together.
    __builtin_prefetch(cell);
    cell->PrefetchForQuery();
    const bool held = d.holds();
    // A failure in a leaf below the cell the insertion came to leaves the
    // rest of the tree as it is.
    try {
        cell->holdInLeaf(element, box, vouched, plain);
    } catch (...) {
        if (cell == this)
            throw;
        return;
    }
    // A division is the one change of the cells the leaf makes: its
    // quarters join the table, which then holds again. Any other change
    // leaves the table to be made anew.
    if (!held || !cell->HasQuarters())
        return;
    d.addQuartersOf(node);
    d.stamp();
}

void TQTree::insertBelow(TElement *element, const TDoubleRect &box, bool vouched, Plain plain, const TQTree *parent)
{
    // The usual element is far smaller than the cells above its leaf: the
    // insertion goes down one way as long as the box touches one quarter
    // only, and branches only where it touches several.
    TQTree *cell = this;
    for (;;) {
        if (!cell->IsOverRectangle(box))
            return;
        // The parent holds this cell as its quarter: one owner is the
        // parent alone.
        if (vouched && parent)
            vouched = cell != element && cell->m_soleOwner;
        if (!cell->HasQuarters())
            break;
        // A quarter's square follows from its cell's (as the walker reads
        // it). The box touches the cell, so the quarters it touches follow
        // from the two middle lines alone (a quarter it cannot touch after
        // all turns it away on entry); the others are not read at all.
        const double h = double(cell->m_width / 2);
        const double midX = cell->m_originX + h, midY = cell->m_originY + h;
        const unsigned left = box.MinX <= midX, right = box.MaxX >= midX;
        const unsigned low = box.MinY <= midY, high = box.MaxY >= midY;
        const unsigned over = (left & low) | (right & low) << 1 | (left & high) << 2 | (right & high) << 3;
        // Asked for at once, before the walk goes down into the first.
        for (unsigned m = over; m; m &= m - 1)
            cell->m_quarterOf[std::countr_zero(m)]->PrefetchForQuery();
        // (A bit test, not a count of bits: this build has no instruction
        // for the count and would call a library function.)
        if ((over & (over - 1)) == 0) {
            if (over == 0)
                return;
            parent = cell;
            cell = cell->m_quarterOf[std::countr_zero(over)];
            continue;
        }
        // A failure in one quarter leaves the others their chance.
        for (unsigned m = over; m; m &= m - 1) {
            try {
                cell->m_quarterOf[std::countr_zero(m)]->insertBelow(element, box, vouched, plain, cell);
            } catch (...) {
            }
        }
        return;
    }
    // A failure in a leaf below the cell the insertion came to leaves the
    // rest of the tree as it is.
    if (cell == this) {
        holdInLeaf(element, box, vouched, plain);
        return;
    }
    try {
        cell->holdInLeaf(element, box, vouched, plain);
    } catch (...) {
    }
}

void TQTree::holdInLeaf(TElement *element, const TDoubleRect &box, bool vouched, Plain plain)
{
    // The list's size and room lie in its block: asked for now, while the
    // element is tested against the leaf, they are at hand when it is added.
    __builtin_prefetch(m_elements.data());
    if (vouched && plain == Plain::Rect) {
        // A plain rect entity lies over the leaf by its box alone.
        if (IsOverRectangle(box))
            holdPlain(element, box);
    } else if (vouched && plain == Plain::Line) {
        // A plain line is taken as a plain rect entity is once it lies
        // over the leaf (the test LiesOver makes for it).
        if (lineLiesOver(*this, *static_cast<const TPolyLineElement *>(element), box))
            holdPlain(element, box);
    } else {
        const KnownNotOwnerScope vouch(vouched ? element : nullptr, this);
        OfferToLeaf(element, box);
    }
    if (m_width >= 2 && GetCount() > LeafCapacity())
        divide();
}

void TQTree::divide()
{
    // Long lines among the elements are tested in several quarters: their
    // run boxes are made once for all of them.
    const QTreeBuildScope buildScope;
    // Plain rect entities go to the quarters their boxes touch without
    // being asked (see takesPlainByBox); the quarters are new and owned by
    // nothing, so none of them can be an owner of what they take.
    const bool plainByBox = takesPlainByBox();
    TQTree *quarters[4] = {};
    // The quarter that took over each element of the leaf (its owner entry
    // moved from the leaf to the quarter), by the element's place.
    std::vector<TQTree *> handedOver;
    Handover handover{this, quarters};
    size_t offering = 0;
    try {
        makeQuarters(quarters);
        // Every element is offered to the quarters its box touches; the
        // quarters are not divided further now, even when one of them holds
        // more than its capacity. Each quarter first makes room for the
        // elements whose boxes touch it, not for a whole leaf: most quarters
        // of a division stay far below their capacity.
        const LeafContents &held = HeldElements();
        handedOver.assign(held.size(), nullptr);
        // The quarters each box touches, noted once for both passes. In a
        // square of whole numbers and an even side (as the growth and the
        // divisions make them) the quarters' closed squares meet on the two
        // middle lines and end on the leaf's edges, all sums exact: a box
        // that touches the leaf touches the quarters the middle lines give
        // it, one that does not touches none. Any other square asks each
        // quarter.
        std::vector<unsigned char> over(held.size());
        size_t touching[4] = {};
        const bool byMiddle = halvesByMiddleLines(m_originX, m_originY, m_width);
        const double midX = m_originX + double(m_width / 2), midY = m_originY + double(m_width / 2);
        for (size_t i = 0; i < held.size(); ++i) {
            const TDoubleRect &b = held.box(i);
            unsigned mask = 0;
            if (!byMiddle) {
                for (int k = 0; k < 4; ++k)
                    mask |= unsigned(quarters[k]->IsOverRectangle(b)) << k;
            } else if (IsOverRectangle(b)) {
                const unsigned columns = unsigned(b.MinX <= midX) | unsigned(b.MaxX >= midX) << 1;
                mask = columns * unsigned(b.MinY <= midY) | (columns * unsigned(b.MaxY >= midY)) << 2;
            }
            over[i] = static_cast<unsigned char>(mask);
            for (unsigned m = mask; m; m &= m - 1)
                ++touching[std::countr_zero(m)];
        }
        for (int k = 0; k < 4; ++k)
            quarters[k]->makeRoom(std::max<size_t>(touching[k], 1));
        // The first quarter to take an element takes the leaf's place among
        // its owners (see takeOver): no owner entry is added and removed
        // again, and no owner block is made or given up.
        const HandoverScope scope(&handover);
        // The elements of a leaf came at any time and lie anywhere in
        // memory: each is asked for ahead of its turn (its class and, in
        // the usual element, its owners), and its owner block a little
        // later, once the owners are there to say where the block is.
        constexpr size_t kAhead = 6;
        const size_t n = held.size();
        for (size_t i = 0; i < std::min(n, 2 * kAhead); ++i)
            prefetchElement(held.element(i));
        for (; offering < n; ++offering) {
            if (offering + 2 * kAhead < n)
                prefetchElement(held.element(offering + 2 * kAhead));
            if (offering + kAhead < n)
                if (TElement *ahead = held.element(offering + kAhead))
                    if (const OwnerList *owners = ahead->KeptOwners())
                        owners->prefetch();
            TElement *element = held.element(offering);
            handover.element = element;
            handover.to = nullptr;
            if (!element)
                continue;
            // A plain line goes to the quarters it lies over as a plain rect
            // entity goes to those its box touches.
            const unsigned mask = over[offering];
            if (const TDoubleRect &box = held.box(offering); plainByBox && box.MinX <= box.MaxX) {
                if (const Plain plain = plainKindOf(element); plain != Plain::No) {
                    for (unsigned m = mask; m; m &= m - 1)
                        if (TQTree *q = quarters[std::countr_zero(m)];
                            (plain == Plain::Rect ||
                             lineLiesOver(*q, *static_cast<const TPolyLineElement *>(element), box)) &&
                            q->holdPlain(element, box, handover.to ? nullptr : this))
                            handover.to = q;
                    handedOver[offering] = handover.to;
                    continue;
                }
            }
            if (isCell(element))
                continue;
            for (unsigned m = mask; m; m &= m - 1)
                quarters[std::countr_zero(m)]->OfferToLeaf(element, held.box(offering));
            handedOver[offering] = handover.to;
        }
    } catch (...) {
        // The leaf stays as it was: the elements taken over come back to
        // it, and the quarters only let go of the others, which the leaf
        // still holds.
        if (offering < handedOver.size())
            handedOver[offering] = handover.to;
        for (size_t i = 0; i < handedOver.size(); ++i)
            if (TQTree *q = handedOver[i])
                q->giveBack(m_held.element(i), this);
        for (TQTree *q : quarters)
            delete q;
        throw;
    }
    releaseElements(&handedOver);
    hangQuarters(quarters);
    // An inner cell keeps no boxes.
    m_held.entries.shrink_to_fit();
}

void TQTree::makeQuarters(TQTree *(&quarters)[4]) const
{
    const qint64 half = m_width / 2;
    const double x[4] = {m_originX, m_originX + double(half), m_originX, m_originX + double(half)};
    const double y[4] = {m_originY, m_originY, m_originY + double(half), m_originY + double(half)};
    try {
        for (int k = 0; k < 4; ++k)
            quarters[k] = newCell(x[k], y[k], half, m_level + 1);
    } catch (...) {
        for (TQTree *&q : quarters) {
            delete q;
            q = nullptr;
        }
        throw;
    }
}

void TQTree::hangQuarters(TQTree *const quarters[4])
{
    for (int k = 0; k < 4; ++k)
        m_quarters[k].select(*this, quarters[k]);
    syncQuarters();
    m_held.clear();
    m_heldStale = false;
    ++m_heldVersion;
    ++s_cellChanges;
}

void TQTree::Add(TElement *element)
{
    if (!element)
        return;
    const TDoubleRect box = ElementBox(element);
    if (isUsableElementBox(box))
        insert(element, box, true);
}

bool TQTree::growFor(const TElement *element, TDoubleRect &box, bool plain)
{
    if (!element)
        return false;
    box = plain ? plainBox(element) : ElementBox(element);
    if (!isUsableElementBox(box))
        return false;
    // Most boxes lie in the square already: asked here, before a call.
    const double w = double(m_width);
    if (m_width != 0 && box.MinX >= m_originX && box.MaxX <= m_originX + w && box.MinY >= m_originY &&
        box.MaxY <= m_originY + w)
        return true;
    if (m_width == 0)
        SetForRectangle(box.MinX, box.MinY, box.MaxX, box.MaxY);
    else
        ExtendQuad(box.MinX, box.MinY, box.MaxX, box.MaxY);
    return true;
}

void TQTree::Extend(TElement *element)
{
    // A plain rect entity or line in the index of rect entities is told
    // once here and its box read straight from it (see plainBox).
    const Plain plain = takesPlainByBox() ? plainKindOf(element) : Plain::No;
    TDoubleRect box;
    if (!growFor(element, box, plain != Plain::No))
        return;
    if (plain == Plain::Rect)
        insertDown(element, box, true, plain);
    else
        insertOfKind(element, box, true, plain);
}

void TQTree::ExtendByAll(const std::vector<TElement *> &elements)
{
    if (!IsLeaf() || GetCount() > 0) {
        for (TElement *element : elements)
            Extend(element);
        return;
    }
    // The tree and its owners: an element among them is never indexed
    // (it would own itself); every other one is checked here once for the
    // whole structure, whose new cells have one owner each.
    std::vector<const TElement *> above{this};
    for (size_t i = 0; i < above.size(); ++i)
        for (int k = 0; k < above[i]->GetOwnersCount(); ++k)
            if (const TElement *owner = above[i]->GetOwnerEntity(k);
                owner && std::find(above.begin(), above.end(), owner) == above.end())
                above.push_back(owner);
    std::sort(above.begin(), above.end());
    // The quarters of a plain rect entity down to the level where a middle
    // line first meets its box follow from the bits of its edges (as the
    // way down the table reads them), for one inside the square off its
    // edges, in a square of whole numbers, a power-of-two side and at most
    // 2^32 wide; the levels below are told by the middle lines. Each entry
    // carries the element, its box and those bits, so that the passes over
    // a cell's entries read them one after another.
    const bool byBox = takesPlainByBox();
    std::vector<FillEntry> all;
    all.reserve(elements.size());
    for (TElement *element : elements) {
        TDoubleRect box;
        const bool plain = byBox && isPlainRect(element);
        if (element && !std::binary_search(above.begin(), above.end(), element) &&
            growFor(element, box, plain))
            all.push_back({box, element, 0, 0, std::numeric_limits<int>::max(), plain});
    }
    if (byBox && m_width >= 2 && m_width <= (qint64(1) << 32) && (m_width & (m_width - 1)) == 0 &&
        wholeForSums(m_originX) && wholeForSums(m_originY)) {
        const double x = m_originX, y = m_originY, w = double(m_width);
        for (FillEntry &entry : all) {
            const TDoubleRect &box = entry.box;
            if (!entry.plain || !(x < box.MinX && box.MaxX < x + w && y < box.MinY && box.MaxY < y + w))
                continue;
            const qint64 lx = qint64(ceilOf(box.MinX) - x), ly = qint64(ceilOf(box.MinY) - y);
            const qint64 hx = qint64(floorOf(box.MaxX) - x), hy = qint64(floorOf(box.MaxY) - y);
            entry.hx = quint32(hx);
            entry.hy = quint32(hy);
            entry.lowest =
                std::max(std::bit_width(quint64((lx - 1) ^ hx)), std::bit_width(quint64((ly - 1) ^ hy)));
        }
    }
    const QTreeBuildScope scope;
    fillAtOnce(std::move(all));
}

void TQTree::fillAtOnce(std::vector<FillEntry> taken)
{
    const size_t n = taken.size();
    if (n <= size_t(std::max(LeafCapacity(), 0)) || m_width < 2) {
        makeRoom(n);
        // An element whose whole box is in the leaf lies over it without
        // asking (as a quarter takes it above), and a plain rect entity of
        // the index of rect entities by its box alone.
        const double lx = m_originX, ly = m_originY, ls = m_side;
        // The elements lie anywhere in memory: each is asked for a few
        // turns ahead (its class and owners), as a division does.
        constexpr size_t kAhead = 6;
        for (size_t p = 0; p < std::min(n, kAhead); ++p)
            prefetchElement(taken[p].element);
        for (size_t p = 0; p < n; ++p) {
            if (p + kAhead < n)
                prefetchElement(taken[p + kAhead].element);
            const FillEntry &h = taken[p];
            const TDoubleRect &b = h.box;
            if (h.plain) {
                if (IsOverRectangle(b))
                    holdPlain(h.element, b);
                continue;
            }
            const bool inside = lx <= b.MinX && b.MaxX <= lx + ls && ly <= b.MinY && b.MaxY <= ly + ls;
            if (!inside && !LiesOver(h.element, b))
                continue;
            const KnownNotOwnerScope vouch(h.element, this);
            HoldElement(h.element, h.box);
        }
        return;
    }
    TQTree *quarters[4] = {};
    makeQuarters(quarters);
    // A quarter is given what lies over it; an element whose whole box is
    // in the quarter goes down without asking it (its leaves ask), and a
    // plain rect entity of the index of rect entities goes to the quarters
    // its box touches: by the bits of its entry down to its lowest level,
    // then by the middle lines in a whole-number square of an even side
    // (see divide). One pass notes the quarters of each element, so that
    // each quarter's list is made once at its final size.
    const qint64 half = m_width / 2;
    const double h = double(half);
    const double xs[3] = {m_originX, m_originX + h, m_originX + h + h};
    const double ys[3] = {m_originY, m_originY + h, m_originY + h + h};
    const bool byMiddle = halvesByMiddleLines(m_originX, m_originY, m_width);
    std::unique_ptr<unsigned char[]> over(new unsigned char[n]);
    size_t counts[4] = {};
    const double minX = m_originX, minY = m_originY, maxX = m_originX + m_side, maxY = m_originY + m_side;
    const double midX = xs[1], midY = ys[1];
    // (Entries carry bits only below a square of a power-of-two side, as
    // every cell below it is.)
    const int level = std::countr_zero(quint64(m_width)) - 1;
    for (size_t p = 0; p < n; ++p) {
        const FillEntry &entry = taken[p];
        if (level >= entry.lowest) {
            const unsigned mask = 1u << (((entry.hx >> level) & 1u) | ((entry.hy >> level) & 1u) << 1);
            over[p] = static_cast<unsigned char>(mask);
            ++counts[std::countr_zero(mask)];
            continue;
        }
        const TDoubleRect &b = entry.box;
        unsigned mask = 0;
        if (byMiddle && entry.plain) {
            // (Sums, not branches: which way an element goes is a toss.)
            const unsigned touches = unsigned(b.MaxX >= minX) & unsigned(b.MinX <= maxX) &
                                     unsigned(b.MaxY >= minY) & unsigned(b.MinY <= maxY);
            const unsigned columns = (unsigned(b.MinX <= midX) | unsigned(b.MaxX >= midX) << 1) * touches;
            mask = columns * unsigned(b.MinY <= midY) | (columns * unsigned(b.MaxY >= midY)) << 2;
        } else {
            for (int k = 0; k < 4; ++k) {
                const double qx = xs[k & 1], qy = ys[k >> 1], qx2 = xs[(k & 1) + 1], qy2 = ys[(k >> 1) + 1];
                if (b.MaxX < qx || b.MinX > qx2 || b.MaxY < qy || b.MinY > qy2)
                    continue;
                const bool inside = qx <= b.MinX && b.MaxX <= qx2 && qy <= b.MinY && b.MaxY <= qy2;
                if (inside || entry.plain || quarters[k]->LiesOver(entry.element, b))
                    mask |= 1u << k;
            }
        }
        over[p] = static_cast<unsigned char>(mask);
        for (unsigned m = mask; m; m &= m - 1)
            ++counts[std::countr_zero(m)];
    }
    std::vector<FillEntry> parts[4];
    FillEntry *to[4];
    for (int k = 0; k < 4; ++k) {
        parts[k].resize(counts[k]);
        to[k] = parts[k].data();
    }
    for (size_t p = 0; p < n; ++p)
        for (unsigned mask = over[p]; mask; mask &= mask - 1)
            *to[std::countr_zero(mask)]++ = taken[p];
    taken = {};
    over.reset();
    hangQuarters(quarters);
    // A failure in one quarter leaves the others their chance.
    for (int k = 0; k < 4; ++k) {
        try {
            quarters[k]->fillAtOnce(std::move(parts[k]));
        } catch (...) {
        }
    }
}

void TQTree::Empty()
{
    if (HasQuarters()) {
        for (const auto &q : m_quarters)
            q->Empty();
        return;
    }
    releaseElements();
}

// ------------------------------------------------------------------- growth

void TQTree::SetForRectangle(double minX, double minY, double maxX, double maxY)
{
    const TQuadCell cell = GetQuadForRectangle(minX, minY, maxX, maxY);
    place(double(cell.OriginX), double(cell.OriginY), cell.Width);
}

void TQTree::ExtendQuad(double minX, double minY, double maxX, double maxY)
{
    const double w = double(m_width);
    if (minX >= m_originX && maxX <= m_originX + w && minY >= m_originY && maxY <= m_originY + w)
        return;
    const qint64 oldX = wholeOf(m_originX);
    const qint64 oldY = wholeOf(m_originY);
    const TQuadAxis ax = ExtendQuadForRectangle(oldX, m_width, minX, maxX);
    const TQuadAxis ay = ExtendQuadForRectangle(oldY, m_width, minY, maxY);
    const qint64 width = std::max(ax.Width, ay.Width);
    if (!HasQuarters()) {
        if (m_level == 0)
            place(double(ax.Origin), double(ay.Origin), width);
        return;
    }
    // Rectangles far outside any map are clipped by the cell arithmetic; a
    // square that did not grow keeps the cells where they are.
    if (width <= m_width && ax.Origin == oldX && ay.Origin == oldY)
        return;

    TQTree *top[4] = {};
    TQTree *holder = nullptr;
    try {
        const qint64 h = width / 2;
        const double x[4] = {double(ax.Origin), double(ax.Origin + h), double(ax.Origin),
                             double(ax.Origin + h)};
        const double y[4] = {double(ay.Origin), double(ay.Origin), double(ay.Origin + h),
                             double(ay.Origin + h)};
        if (width > m_width && h >= m_width)
            for (int k = 0; k < 4; ++k)
                top[k] = newCell(x[k], y[k], h, m_level + 1);
        holder = top[0] ? buildGrowth(top, double(oldX), double(oldY), m_width) : nullptr;
    } catch (...) {
        for (TQTree *q : top)
            delete q;
        throw;
    }
    if (!holder) {
        for (TQTree *q : top)
            delete q;
        throw EPluvoError(QTreeGrowthErrorText());
    }

    // Everything is in place: the old quarters move under the holder (last
    // to first out of the root, then in their order), the new ones under
    // the root.
    TQTree *old[4] = {};
    for (int k = 3; k >= 0; --k)
        old[k] = m_quarters[k].take();
    place(double(ax.Origin), double(ay.Origin), width);
    hangQuarters(top);
    holder->hangQuarters(old);
}

TQTree *TQTree::buildGrowth(TQTree *top[4], double oldX, double oldY, qint64 oldWidth) const
{
    auto contains = [&](const TQTree *cell) {
        return cell->m_originX <= oldX && cell->m_originY <= oldY &&
               oldX + double(oldWidth) <= cell->m_originX + double(cell->m_width) &&
               oldY + double(oldWidth) <= cell->m_originY + double(cell->m_width);
    };
    TQTree *level[4] = {top[0], top[1], top[2], top[3]};
    for (;;) {
        TQTree *chosen = nullptr;
        for (int k = 0; k < 4 && !chosen; ++k)
            if (contains(level[k]))
                chosen = level[k];
        if (!chosen || chosen->m_width < oldWidth)
            return nullptr;
        if (chosen->m_width == oldWidth)
            return chosen->m_originX == oldX && chosen->m_originY == oldY ? chosen : nullptr;
        const qint64 h = chosen->m_width / 2;
        TQTree *quarters[4] = {};
        try {
            for (int k = 0; k < 4; ++k)
                quarters[k] =
                    chosen->newCell(chosen->m_originX + double(k % 2 ? h : 0),
                                    chosen->m_originY + double(k / 2 ? h : 0), h, chosen->m_level + 1);
        } catch (...) {
            for (TQTree *q : quarters)
                delete q;
            throw;
        }
        // Hung at once: freeing the top cells after a failure frees them all.
        chosen->hangQuarters(quarters);
        for (int k = 0; k < 4; ++k)
            level[k] = quarters[k];
    }
}

// ------------------------------------------------------------------ queries

const TQTree *TQTree::root() const
{
    const TQTree *cell = this;
    int index = 0;
    while (const TQTree *parent = cell->GetPaterAndSelfIndex(index))
        cell = parent;
    return cell;
}

bool TQTree::onRootEdgeX(double x) const
{
    return x == root()->m_originX;
}

bool TQTree::onRootEdgeY(double y) const
{
    return y == root()->m_originY;
}

bool TQTree::XYIsIn(double x, double y) const
{
    const double w = double(m_width);
    if (x > m_originX + w || y > m_originY + w || x < m_originX || y < m_originY)
        return false;
    if (x == m_originX && !onRootEdgeX(x))
        return false;
    if (y == m_originY && !onRootEdgeY(y))
        return false;
    return true;
}

bool TQTree::HasLeafOverRectangle(const TDoubleRect &r) const
{
    if (HasQuarters()) {
        for (const auto &q : m_quarters)
            if (q->HasLeafOverRectangle(r))
                return true;
        return false;
    }
    return IsOverRectangle(r);
}

bool TQTree::HasElementOverRectangle(const TDoubleRect &r) const
{
    if (HasQuarters()) {
        for (const auto &q : m_quarters)
            if (q->IsOverRectangle(r) && q->HasElementOverRectangle(r))
                return true;
        return false;
    }
    if (!IsOverRectangle(r))
        return false;
    const LeafContents &held = HeldElementsSoFar();
    for (size_t i = 0; i < held.size(); ++i)
        if (HeldIsOverRectangle(held, i, r))
            return true;
    return false;
}

TQTree *TQTree::GetPaterAndSelfIndex(int &index) const
{
    const OwnerList *owners = KeptOwners();
    if (!owners)
        return nullptr;
    for (TElement *owner : *owners) {
        if (auto *cell = ElementAs<TQTree>(owner)) {
            index = cell->IndexOf(this);
            return cell;
        }
    }
    return nullptr;
}

bool TQTree::NodesStillValid() const
{
    return m_nodes && m_nodes->made && m_nodes->cellChanges == s_cellChanges &&
           m_nodes->ownershipEpoch == OwnershipEpoch();
}

bool TQTree::NodesHoldBoxes() const
{
    return NodesStillValid() && m_nodes->boxesCopied;
}

void TQTree::NoteLeafReadOffCopy() const
{
    if (m_nodes)
        ++m_nodes->leafReads;
}

const std::vector<QTreeNode> *TQTree::NodesForWalk() const
{
    if (!m_nodes)
        m_nodes = std::make_unique<Nodes>();
    Nodes &n = *m_nodes;
    if (NodesStillValid()) {
        if (!n.boxesCopied && n.leafReads >= n.leafReadsForCopy)
            n.copyBoxes();
        return &n.table;
    }
    // A walk reads a few cells; making the table reads them all. It is made
    // once the walks that went without it since the last change have read
    // about as many cells as it has (as many as the last one had; the
    // first one waits for 64 walks).
    constexpr size_t kFirstWait = 64;
    if (++n.walksWithout < (n.made ? 16 + n.table.size() / 8 : kFirstWait))
        return nullptr;
    n.table.clear();
    n.held.clear();
    const auto nodeOf = [](const TQTree *cell) {
        QTreeNode node{};
        node.x = cell->m_originX;
        node.y = cell->m_originY;
        node.side = cell->m_side;
        node.half = double(cell->m_width / 2);
        node.cell = const_cast<TQTree *>(cell);
        node.held = cell->m_held.entries.data();
        node.firstQuarter = -1;
        node.heldCount = -1;
        return node;
    };
    n.table.push_back(nodeOf(this));
    size_t leaves = 0, boxes = 0;
    for (size_t i = 0; i < n.table.size(); ++i) {
        const TQTree *cell = n.table[i].cell;
        if (!cell->HasQuarters() || !cell->Quarter(1) || !cell->Quarter(2) || !cell->Quarter(3)) {
            ++leaves;
            boxes += cell->m_held.size();
            continue;
        }
        const int first = int(n.table.size());
        unsigned char leafMarks = 0;
        bool regular = true;
        for (int k = 0; k < 4; ++k) {
            TQTree *q = cell->Quarter(k);
            n.table.push_back(nodeOf(q));
            if (!q->HasQuarters() || !q->Quarter(1) || !q->Quarter(2) || !q->Quarter(3))
                leafMarks |= (unsigned char)(1u << k);
            const double h = n.table[i].half;
            regular = regular && q->m_originX == n.table[i].x + (k & 1 ? h : 0) &&
                      q->m_originY == n.table[i].y + (k & 2 ? h : 0) && q->m_side == h;
        }
        n.table[i].firstQuarter = first;
        n.table[i].leafQuarters = leafMarks;
        n.table[i].regularQuarters = regular;
    }
    // A leaf read from the copy rather than itself saves a miss or two; the
    // copy reads every leaf once and copies each box. It pays once the
    // walks have read about as many leaves as the tree has, and a quarter
    // as many as it has boxes (as the boxes were when the table was made).
    n.boxesCopied = false;
    n.leafReads = 0;
    n.leafReadsForCopy = leaves + boxes / 4;
    n.made = true;
    n.cellChanges = s_cellChanges;
    n.ownershipEpoch = OwnershipEpoch();
    n.walksWithout = 0;
    return &n.table;
}

// ---------------------------------------------------------- TRectEntityQTree

PLUVO_DEFINE_CLASS(TRectEntityQTree, TQTree, "e_QTree")

void TRectEntityQTree::declareProperties(PropertyTable<TRectEntityQTree> &t)
{
    t.writeOnly("NextRectEntity", &TRectEntityQTree::SetNextRectEntity);
}

int TRectEntityQTree::LeafCapacity() const
{
    return MaxLeafCount() > 0 ? MaxLeafCount() : 64;
}

bool TRectEntityQTree::AddToLeaf(TElement *element)
{
    return OfferToLeaf(element, ElementBox(element));
}

bool TRectEntityQTree::OfferToLeaf(TElement *element, const TDoubleRect &box)
{
    if (!LiesOver(element, box))
        return false;
    HoldElement(element, box);
    return true;
}

bool TRectEntityQTree::LiesOver(const TElement *element, const TDoubleRect &box) const
{
    // A plain line whose box lies wholly in the square, as most lines of a
    // leaf do, has every segment there: it lies over the square when it has
    // a segment at all, without a walk. Told by its class at once, before
    // the class chain is asked anything.
    static const ClassInfo *const plainLine = &TPolyLineElement::staticClass();
    static const ClassInfo *const plainRect = &TRectEntity::staticClass();
    const ClassInfo *const kind = element ? &element->classInfo() : nullptr;
    if (kind == plainLine)
        return lineLiesOver(*this, *static_cast<const TPolyLineElement *>(element), box);
    const bool plain = kind == plainRect;
    const TRectEntity *entity = asRectEntity(element, plain);
    if (!entity)
        return false;
    const double w = double(Width64());
    const double minX = QXMin(), minY = QYMin(), maxX = minX + w, maxY = minY + w;
    bool over;
    if (plain && box.MinX <= box.MaxX) {
        // A plain rect entity lies over the region by its box, which the
        // tree has in hand (when it has one).
        over = box.MinX <= maxX && minX <= box.MaxX && box.MinY <= maxY && minY <= box.MaxY;
    } else {
        // A line, or a map object of one, answers through the run boxes of
        // the build when it is long: the same answer as its IsOverRegionEx.
        const TRectEntity *shape = entity;
        if (const auto *object = ElementAs<const TGeometryElement>(entity))
            if (const TGeometry *geometry = object->Geometry())
                shape = geometry;
        const auto *line = ElementAs<const TPolyLineElement>(shape);
        const LineRunBoxes *runs = line ? QTreeBuildScope::RunBoxesOf(*line) : nullptr;
        over = runs ? runs->IsOverRegion(minX, minY, maxX, maxY)
                    : entity->IsOverRegionEx(minX, minY, maxX, maxY);
    }
    return over;
}

void TRectEntityQTree::GetElementRect(const TElement *element, double &minX, double &minY, double &maxX,
                                      double &maxY) const
{
    // A plain rect entity or line is one without a walk up the class chain
    // (a class answering with either record derives from it).
    static const ClassInfo *const plainLine = &TPolyLineElement::staticClass();
    static const ClassInfo *const plainRect = &TRectEntity::staticClass();
    const ClassInfo *const kind = element ? &element->classInfo() : nullptr;
    const TRectEntity *entity = asRectEntity(element, kind == plainRect || kind == plainLine);
    if (!entity)
        return;
    const TRectangle *r = entity->GetRect();
    minX = r->MinX();
    minY = r->MinY();
    maxX = r->MaxX();
    maxY = r->MaxY();
}

void TRectEntityQTree::SetNextRectEntity(TRectEntity *entity)
{
    if (entity)
        Extend(entity);
}

namespace {

// The root of the quadtree a cell belongs to.
const TElement *qtreeRootOf(const TElement *cell)
{
    while (cell) {
        const TElement *up = nullptr;
        for (int i = 0; i < cell->GetOwnersCount() && !up; ++i)
            if (TElement *owner = cell->GetOwnerEntity(i); owner && owner->Is<TQTree>())
                up = owner;
        if (!up)
            return cell;
        cell = up;
    }
    return nullptr;
}

} // namespace

void RemoveFromQTree(TElement *element, const TQTree *tree)
{
    if (!tree || !element)
        return;
    for (int i = element->GetOwnersCount() - 1; i >= 0; --i)
        if (auto *cell = dynamic_cast<TQTree *>(element->GetOwnerEntity(i));
            cell && qtreeRootOf(cell) == tree)
            cell->RemoveElement(element);
}

} // namespace pluvo
