#pragma once

// The quadtree: the spatial index every geometry tool builds for itself
// from a layer, queries and frees. Each cell is a rect entity over a square
// with a whole-number origin and a power-of-two width; it holds either the
// indexed elements (a leaf) or exactly four smaller cells of its own class,
// in the order lower-left, lower-right, upper-left, upper-right.
//
// A leaf holding an element is one of its owners, so an element freed by
// its layer leaves the tree by itself, and freeing or emptying the tree
// frees an element only when no layer holds it. One element may be held by
// several leaves: every leaf whose square it lies over.
//
// A leaf keeps beside its elements the box each had when it entered, so
// that a query scans plain numbers and reads an element itself only when
// its box answers. An element is therefore found through the box it had
// when it entered the tree; a tool that moves elements builds a new tree
// (pieces cut off an indexed element enter the leaves with message 64).
//
// Cells of a growing root: the root keeps its identity and takes a larger
// square; the cells it had are hung, unchanged, deeper in the new square,
// which the whole-number power-of-two grid allows without touching an
// element. The new cells are made first and the root changes only once
// they are all there, so a growth that cannot be done leaves the tree as
// it was.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/plane/e_RectEntity.h"

#include <memory>
#include <vector>

namespace pluvo {

class TPluvoMessage;
class TQTree;
class TQTreeWalker;

// One element of a leaf and the box it had when it entered.
struct HeldElement {
    TDoubleRect box;
    TElement *element;
};

// The elements of a leaf with their boxes: a query runs over the boxes and
// reads an element only when its box answers.
struct LeafContents {
    std::vector<HeldElement> entries;

    size_t size() const { return entries.size(); }
    void clear() { entries.clear(); }
    void add(TElement *element, const TDoubleRect &box) { entries.push_back({box, element}); }
    TElement *element(size_t i) const { return entries[i].element; }
    const TDoubleRect &box(size_t i) const { return entries[i].box; }
    bool holdsTheSameAs(const std::vector<TElement *> &children) const
    {
        if (children.size() != entries.size())
            return false;
        for (size_t i = 0; i < children.size(); ++i)
            if (children[i] != entries[i].element)
                return false;
        return true;
    }
};

// A cell as walks meet it, in a table of a whole tree made beside its top
// cell: the cell's square, and where its quarters stand in the table (the
// four side by side; -1 for a leaf). The table is a few dozen bytes a cell
// in one block, where the cells themselves lie apart in memory, several
// hundred bytes each: a walk down the table reads no cell but the leaves,
// and once the table has a copy of the leaves' kept boxes beside it, only
// that copy of a leaf. Each node fills one line of the memory.
struct alignas(64) QTreeNode {
    double x, y, side;
    // Half the side, as the quarters' squares follow from it.
    double half;
    TQTree *cell;
    // Of a leaf, once the table has copied the leaves' kept boxes: the copy
    // of its boxes and their count; the leaf's own stay the same while the
    // table holds (every change of a leaf's elements changes the cells or
    // the owners of an element). Before the copy the count is -1 and the
    // pointer where the leaf's own boxes were when the table was made: only
    // a hint for asking the memory ahead of the walk, never read through.
    const HeldElement *held;
    int firstQuarter;
    int heldCount;
    // Of an inner cell: the quarters that are leaves (bit k for quarter k),
    // and whether every quarter's square is the one that follows from this
    // cell's, so that a walk tests the quarters without reading them.
    unsigned char leafQuarters;
    bool regularQuarters;
    // Of a leaf: its AsksElementsOverRectangle.
    bool asks;
};

class TQTree : public TRectEntity {
    PLUVO_CLASS(TQTree, TRectEntity)
public:
    TQTree();
    ~TQTree() override;

    // Virtual operations, in this order after those of rect entities.
    // The capacity of a leaf: MaxLeafCount when above 0, else the class's
    // default (this base has none).
    virtual int LeafCapacity() const;
    // Takes the element into this leaf when it lies over the cell (here:
    // its box overlaps the square); answers whether it did. An element
    // taken by a cell must be taken by every quarter that holds its whole
    // box, as "lies over" rules do.
    virtual bool AddToLeaf(TElement *element);
    // The same for an element whose box the tree has read already (box is
    // what ElementBox gives for it): the insertion and the division offer
    // elements this way, so that the box is read once per insertion and not
    // again in every cell and division. Here: AddToLeaf.
    virtual bool OfferToLeaf(TElement *element, const TDoubleRect &box);
    // The element's box; the outputs stay as they were for an element the
    // class does not index.
    virtual void GetElementRect(const TElement *element, double &minX, double &minY, double &maxX,
                                double &maxY) const = 0;
    // Whether an indexed element lies over the rectangle (here: a rect
    // entity whose box touches or overlaps it). Where this is the overlap
    // of the element's box from GetElementRect, as here, queries answer by
    // the box the leaf kept and do not ask; a class with another rule says
    // so with AsksElementsOverRectangle, and is then asked for every
    // element whose kept box touches the rectangle.
    virtual bool ElementIsOverRectangle(const TElement *element, double minX, double minY, double maxX,
                                        double maxY) const;
    // A piece cut off an element this leaf holds: it enters the cell.
    virtual void on_tm_DivideGeometry(TPluvoMessage *&message, bool &handled);

    // Published values.
    double QXMin() const { return m_originX; }
    double QYMin() const { return m_originY; }
    void SetQXMin(double v);
    void SetQYMin(double v);
    // The side of the square; 0 while the tree is empty and unplaced.
    int QWidth() const;
    void SetQWidth(int w);
    qint64 Width64() const { return m_width; }
    // The side as a number, for the overlap tests.
    double Side() const { return m_side; }
    // Kept and stored for callers; the tree itself does not consult it.
    int QMinWidth() const { return m_minWidth; }
    void SetQMinWidth(int v) { m_minWidth = v; }
    int Level() const { return m_level; }
    void SetLevel(int v) { m_level = v; }
    int MaxLeafCount() const { return m_maxLeafCount; }
    void SetMaxLeafCount(int v) { m_maxLeafCount = v; }
    // No elements, or a first element that is not a cell.
    bool IsLeaf() const;
    // The elements of all leaves, an element counted once per leaf.
    int ElementsCount() const;
    int LeavesCount() const;

    // Places an empty root over the square of GetQuadForRectangle.
    void SetForRectangle(double minX, double minY, double maxX, double maxY);
    // Grows the root so that its square covers the rectangle. Raises
    // EPluvoError (QTreeGrowthErrorText) when the old cells cannot be
    // placed in the new square; the tree is then as it was.
    void ExtendQuad(double minX, double minY, double maxX, double maxY);
    // Places or grows the root for the element's box, then indexes it. An
    // element without a valid box is not indexed.
    void Extend(TElement *element);
    // Indexes the element without growing: what lies outside the root's
    // square is not indexed.
    void Add(TElement *element);
    // Extend for all the elements at once, into a tree that holds nothing
    // yet (one that does takes them one by one): the root is placed and
    // grown over every box first, then the cells are made from all the
    // elements together, a cell divided while more than its capacity lie
    // over it, and each element enters only the leaves it ends in, in the
    // list's order. Leaves are never re-filed, so no leaf keeps more than
    // its capacity (unless its side is 1).
    void ExtendByAll(const std::vector<TElement *> &elements);
    // Empties every leaf: each element is detached, or freed when no other
    // holder keeps it. The cells stay.
    void Empty();

    // The closed square and the rectangle touch or overlap.
    bool IsOverRectangle(double minX, double minY, double maxX, double maxY) const
    {
        return !(maxX < m_originX || minX > m_originX + m_side || maxY < m_originY ||
                 minY > m_originY + m_side);
    }
    bool IsOverRectangle(const TDoubleRect &r) const
    {
        return IsOverRectangle(r.MinX, r.MinY, r.MaxX, r.MaxY);
    }
    // The point lies in the cell: the upper and right edges belong to it,
    // the lower and left ones to the neighbour below or left of it, except
    // where they are the root's own edges, which belong to the root.
    bool XYIsIn(double x, double y) const;
    // Some leaf's square touches the rectangle.
    bool HasLeafOverRectangle(const TDoubleRect &r) const;
    // Some indexed element lies over the rectangle.
    bool HasElementOverRectangle(const TDoubleRect &r) const;
    // The nearest owner that is a cell and this cell's index in it; none
    // (and the index untouched) for a root.
    TQTree *GetPaterAndSelfIndex(int &index) const;

    // Whether queries ask ElementIsOverRectangle (see there); false here.
    virtual bool AsksElementsOverRectangle() const { return false; }
    // The element at the index of a leaf, with its kept box, lies over the
    // rectangle.
    bool HeldIsOverRectangle(const LeafContents &held, size_t index, const TDoubleRect &r) const
    {
        const TDoubleRect &b = held.box(index);
        return (b.MinX <= r.MaxX) & (r.MinX <= b.MaxX) & (b.MinY <= r.MaxY) & (r.MinY <= b.MaxY) &&
               (!AsksElementsOverRectangle() ||
                ElementIsOverRectangle(held.element(index), r.MinX, r.MinY, r.MaxX, r.MaxY));
    }

    // The quarter 0..3 of an inner cell; none in a leaf.
    TQTree *Quarter(int index) const { return m_quarterOf[index]; }
    // (The quarters kept beside the square count only while the cell still
    // holds them: an entity that let go of all its children at once, by
    // Clear or the fast frees, has forgotten them.)
    bool HasQuarters() const { return m_quarterOf[0] != nullptr && m_quarters[0].get() != nullptr; }

    void HandleMessage(TPluvoMessage *&message, bool &handled) override;
    // Elements added or taken away from outside the tree's own insertion:
    // the kept boxes are read anew at the next query.
    void AddElement(TElement *element) override;
    void InsertElement(int index, TElement *element) override;
    void Put(int index, TElement *item) override;
    void RemoveElement(TElement *element) override;
    void RemoveElementIndex(int index) override;
    void FreeElement(TElement *element) override;
    void FreeElementIndex(int index) override;
    void FreeAll() override;
    // The owners as for any entity; the cell also notes beside its square
    // whether it has exactly one, which every insertion asks.
    void AddOwner(TElement *owner) override;
    void PutOwner(int index, TElement *item) override;
    void RemoveOwner(TElement *owner) override;

    // The leaf's elements with their boxes, in leaf order. Elements that
    // came in another way than through the tree have their boxes read
    // anew first; cells among them get a box that touches nothing.
    const LeafContents &HeldElements() const;
    // The same for queries: read anew when elements came or left since
    // (through the entity's adding, removing and freeing), but not checked
    // element by element for ones that only changed places.
    const LeafContents &HeldElementsSoFar() const
    {
        // Removing through the entity's own operations marks the boxes
        // stale; letting go of all children at once (Clear, the fast frees)
        // shows in the count.
        if (m_heldStale || m_held.size() != size_t(GetCount()))
            readHeldAnew();
        return m_held;
    }
    // The same without a look at the children: for a walk going on in a
    // leaf whose version says it is as it was when the walk came in.
    const LeafContents &HeldAsChecked() const { return m_held; }
    // Asks the memory for what a query reads of the cell, ahead of time.
    void PrefetchForQuery() const
    {
        __builtin_prefetch(&m_originX);
        __builtin_prefetch(reinterpret_cast<const char *>(&m_originX) + 64);
    }
    // Changes whenever the leaf's elements or their kept boxes change.
    quint32 HeldVersion() const { return m_heldVersion; }
    // Changes whenever the children of some cell of any tree change: a
    // walker that sees the same number knows its way down is as it was.
    static quint64 CellChanges() { return s_cellChanges; }

    // The cells from this one down as a table (this cell first, then
    // breadth first), for walks. Made when a walk asks for it after the
    // cells changed and enough walks have gone down the cells themselves
    // since that making it pays (it reads every cell once); none until
    // then. It holds while NodesStillValid says so: no cell of any tree has
    // changed (CellChanges) and no element has changed its owners (a cell
    // freed or let go of by its cell). Queries of one tree come from one
    // thread, as everything of the object model does.
    // The leaves' kept boxes are copied beside the table later, at the
    // start of a walk once the walks down the table have read about as
    // many leaves themselves as the copy would cost (NoteLeafReadOffCopy):
    // a few small queries between changes, as a drag's snapping makes, do
    // not pay for copying every box of the tree.
    const std::vector<QTreeNode> *NodesForWalk() const;
    bool NodesStillValid() const;
    // The table holds and its leaves' boxes are copied beside it.
    bool NodesHoldBoxes() const;
    // A walk down this tree's table has read a leaf itself, its boxes not
    // copied yet.
    void NoteLeafReadOffCopy() const;

    // Walkers that started a walk at this cell; each is told when the cell
    // goes, so that it never steps into a freed tree.
    void AttachWalker(TQTreeWalker *walker) const;
    void DetachWalker(TQTreeWalker *walker) const;

protected:
    void beforeFree() override;
    // Whether the element with its box (as ElementBox gives it) lies over
    // this cell: what OfferToLeaf takes. Here: the box touches the square.
    virtual bool LiesOver(const TElement *element, const TDoubleRect &box) const;

    // Puts the element into this leaf with its box.
    void HoldElement(TElement *element, const TDoubleRect &box);
    // The element's box as GetElementRect gives it; an empty box (touching
    // nothing) when it gives none.
    TDoubleRect ElementBox(const TElement *element) const;

private:
    void place(double originX, double originY, qint64 width);
    TQTree *newCell(double originX, double originY, qint64 width, int level) const;
    // The four quarters of this cell, made unhung; none is left made when
    // one cannot be.
    void makeQuarters(TQTree *(&quarters)[4]) const;
    // Reads the element's box and places or grows the root over it;
    // false (nothing done) for an element without a usable box. plain: the
    // element is a plain rect entity or plain line and this the index of
    // rect entities (see takesPlainByBox), whose box is read straight from
    // it.
    bool growFor(const TElement *element, TDoubleRect &box, bool plain = false);
    // byTable: the insertion may go down the table of this cell's cells
    // (Extend and Add; see Descent).
    void insert(TElement *element, const TDoubleRect &box, bool byTable = false);
    // What an element is to cells that take plain elements past the
    // general checks (takesPlainByBox; every cell of a tree is of its
    // class): a plain rect entity, taken by its box, or a plain line, taken
    // once it lies over the square; No for any other element or cell.
    enum class Plain : unsigned char { No, Rect, Line };
    // The element's kind for such cells: its class and exact type asked
    // once (a class derived without a record of its own answers with its
    // base's record, and keeps its own owner hooks: No).
    static Plain plainKindOf(const TElement *element);
    // insert for an element whose kind is told already.
    void insertOfKind(TElement *element, const TDoubleRect &box, bool byTable, Plain plain);
    // The insertion within the scope insert opened, where it opened one.
    void insertDown(TElement *element, const TDoubleRect &box, bool byTable, Plain plain);
    // The insertion below this cell, within the scope insert opened.
    // vouched: the element is known to be no owner of `parent` (see
    // insert), or of this cell when there is no parent.
    void insertBelow(TElement *element, const TDoubleRect &box, bool vouched, Plain plain,
                     const TQTree *parent = nullptr);
    // The same down the table of the cells below this one, from its node
    // at the square (x, y, width), which the box touches; vouched as
    // checked for that node's cell.
    void insertByTable(size_t node, double x, double y, qint64 width, TElement *element, const TDoubleRect &box,
                       bool vouched, Plain plain);
    // The table of the cells below this one, made anew when it no longer
    // holds and making it pays; false when there is none to use.
    bool descentReady();
    // The leaf's part of it: offers the element (a plain one, see Plain,
    // taken past the general checks) and divides when full.
    void holdInLeaf(TElement *element, const TDoubleRect &box, bool vouched, Plain plain);
    void divide();
    // One element of ExtendByAll as a cell is given it: with its box,
    // whether it is a plain rect entity that the cells take by its box
    // alone (see takesPlainByBox), and, in a square of whole numbers and a
    // power-of-two side, its box's upper edges rounded down relative to the
    // square's origin and the lowest level whose middle lines leave the box
    // in one quarter (see insertByTable; above every level where the bits
    // tell nothing).
    struct FillEntry {
        TDoubleRect box;
        TElement *element;
        quint32 hx, hy;
        int lowest;
        bool plain;
    };
    // The cells below this one for the elements taken (each over its
    // square by its box; only the leaves ask whether it lies over).
    void fillAtOnce(std::vector<FillEntry> taken);
    // Room in the leaf's lists for that many elements.
    void makeRoom(size_t room);
    // Lets go of every element of the leaf: detached where another holder
    // keeps it, else freed. An element whose place in handedOver names a
    // quarter lists that quarter instead of the leaf already and only
    // leaves the list.
    void releaseElements(const std::vector<TQTree *> *handedOver = nullptr);
    // Within a division: takes the element over from the dividing leaf
    // (see divide); false when it is to be added the usual way.
    bool takeOver(TElement *element);
    // Adds an element the insertion vouched for to this leaf without the
    // general checks (see HoldElement); false when it is to be added the
    // usual way.
    bool adoptVouched(TElement *element);
    // Whether a cell of this class takes a plain rect entity exactly when
    // its box touches the square, and a plain line exactly when it lies
    // over the square as LiesOver tells, with nothing else to ask (the
    // index of rect entities itself, no class derived from it).
    bool takesPlainByBox() const;
    // Puts a plain rect entity or plain line that cannot be an owner of
    // this leaf into it, as HoldElement would: listed by the leaf and the
    // leaf by it, or, with `from`, the leaf taking the place of `from`
    // among its owners (a division handing it down); answers whether it
    // took that place.
    bool holdPlain(TElement *element, const TDoubleRect &box, TQTree *from = nullptr);
    // Room in the leaf's lists for one more element.
    void roomForOne();
    // Undoes takeOver: the element leaves this quarter's list and lists
    // `to` again in its place.
    void giveBack(TElement *element, TQTree *to);
    void hangQuarters(TQTree *const quarters[4]);
    // Builds the cells of a grown square below its four new quarters;
    // answers the cell of the old width where the old quarters go, or none.
    TQTree *buildGrowth(TQTree *top[4], double oldX, double oldY, qint64 oldWidth) const;
    bool onRootEdgeX(double x) const;
    bool onRootEdgeY(double y) const;
    const TQTree *root() const;
    void readHeldAnew() const;
    void childrenChanged();
    void syncQuarters();
    void releaseWalkers();

    // The fields every query reads come first, together.
    double m_originX = 0.0;
    double m_originY = 0.0;
    double m_side = 0.0;
    // The side as a whole number, read by every insertion on its way down.
    qint64 m_width = 0;
    // The quarters again, read by every query; they are this cell's own
    // children and go with it.
    TQTree *m_quarterOf[4] = {};
    // Set when the children changed without the tree.
    mutable bool m_heldStale = false;
    // The cell has exactly one owner (kept by the owner operations).
    bool m_soleOwner = false;
    // Read by the leaf's capacity at every insertion.
    int m_maxLeafCount = 0;
    // Beside the children of a leaf: their boxes, in the same order.
    mutable LeafContents m_held;
    mutable quint32 m_heldVersion = 0;
    static inline quint64 s_cellChanges = 0;
    // The four quarters of an inner cell, children of the cell.
    ChildField<TQTree> m_quarters[4];
    int m_minWidth = 0;
    int m_level = 0;
    mutable std::vector<TQTreeWalker *> m_walkers;
    struct Nodes;
    mutable std::unique_ptr<Nodes> m_nodes;
    struct Descent;
    std::unique_ptr<Descent> m_descent;
    // Changes whenever the owners of some cell of any tree change.
    static inline quint64 s_cellOwnerChanges = 0;
};

// The quadtree of rect entities: snapping, picking, topology, line joining,
// overlays, cleaning and checks use it.
class TRectEntityQTree : public TQTree {
    PLUVO_CLASS(TRectEntityQTree, TQTree)
public:
    // MaxLeafCount, else 64.
    int LeafCapacity() const override;
    // Rect entities only, by their own IsOverRegionEx against the square (a
    // line tests its segments).
    bool AddToLeaf(TElement *element) override;
    bool OfferToLeaf(TElement *element, const TDoubleRect &box) override;
    void GetElementRect(const TElement *element, double &minX, double &minY, double &maxX,
                        double &maxY) const override;

    // Extends the tree by a rect entity; anything else does nothing.
    void SetNextRectEntity(TRectEntity *entity);

protected:
    bool LiesOver(const TElement *element, const TDoubleRect &box) const override;
};

// Takes the element out of the cells of one quadtree (not out of other
// trees that hold it), so that it can be indexed again at a new box.
void RemoveFromQTree(TElement *element, const TQTree *tree);

} // namespace pluvo
