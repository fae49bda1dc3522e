/*
 * Builds and searches a tree of nested rectangles, where a node's matrix holds columns and a
 * column holds the nodes of the next level. Adding goes down from node to matrix to column, which
 * keep their order by position, and the rectangles grow on the way back up. Lookups pick the
 * column by X and then the space by Y, relying on the stored rectangles, so these have to be
 * current. Queries go through ExistingMatrix and leave the tree as it is, whereas Matrix makes a
 * missing matrix.
 */
#include "platform/layout/sheets/e_SpaceTree.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_PluvoClasses.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TSpaces, TRectEntity, "e_SpaceTree")
PLUVO_DEFINE_CLASS(TSpaceMatrix, TRectEntity, "e_SpaceTree")
PLUVO_DEFINE_CLASS(TSpaceTree, TRectEntity, "e_SpaceTree")

void TSpaces::declareProperties(PropertyTable<TSpaces> &t)
{
    t.readOnly("NoSpaces", &Self::NoSpaces);
}

void TSpaceMatrix::declareProperties(PropertyTable<TSpaceMatrix> &t)
{
    t.readOnly("NoSpaces", &Self::NoSpaces);
}

void TSpaceTree::declareProperties(PropertyTable<TSpaceTree> &t)
{
    // The matrix is an ordinary child: a model file brings it back with the
    // other children, and the node finds it there.
    t.add("Matrix", &Self::Matrix, &Self::SetMatrix).stored(false);
    t.readOnly("NoSpaces", &Self::NoSpaces);
    // Reading ColumnCount goes through Matrix() and so gives a node without a matrix an empty one;
    // reading NoSpaces does not.
    t.readOnly("ColumnCount", &Self::ColumnCount);
}

namespace {

// The element at a place of a list the tree fills itself: columns hold
// spaces, matrices hold columns.
template <typename T> T *spaceTreeItem(const TSuperList &items, int index)
{
    if (index < 0 || index >= int(items.size()))
        return nullptr;
    return ElementAs<T>(items[size_t(index)]);
}

// The first item whose range on one axis covers v: Min < v <= Max, else,
// at an outer west or south edge, Min <= v <= Max.
template <typename T, typename Lo, typename Hi>
T *spaceTreeCovering(const TSuperList &items, double v, Lo lo, Hi hi)
{
    // With neighbours 0..10 and 10..20, v = 10 is taken by the first, through its upper edge. For
    // v = 0 this pass finds nothing, and the next one gives the first item.
    for (TElement *e : items) {
        const TRectangle *r = static_cast<TRectEntity *>(e)->GetRect();
        if (lo(r) < v && v <= hi(r))
            return static_cast<T *>(e);
    }
    // This has to be a separate pass: accepting the lower edge in the first loop could give a
    // shared edge to whichever neighbour is listed first.
    for (TElement *e : items) {
        const TRectangle *r = static_cast<TRectEntity *>(e)->GetRect();
        if (lo(r) <= v && v <= hi(r))
            return static_cast<T *>(e);
    }
    return nullptr;
}

} // namespace

// ---------------------------------------------------------------- TSpaces

TSpaceTree *TSpaces::GetSpace(int index)
{
    return spaceTreeItem<TSpaceTree>(Children(), index);
}

// Places the space at the index as it is: neither the order by MinY nor the column's rectangle is
// adjusted here, unlike in AddSpace.
void TSpaces::PutSpace(int index, TSpaceTree *space)
{
    Put(index, space);
}

void TSpaces::AddSpace(TSpaceTree *space)
{
    if (!space)
        return;
    // The centre decides the place because neighbours share edges. Among spaces with MinY 0 and
    // 20, a new one from 10 to 20 has its centre at 15 and goes before the second.
    const double cy = space->GetRect()->CenterCoord().Y;
    GetRect()->UpdateByRectangle(space->GetRect());
    const auto &items = Children();
    for (int i = 0; i < int(items.size()); ++i)
        if (static_cast<TRectEntity *>(items[size_t(i)])->MinY() > cy) {
            InsertElement(i, space);
            return;
        }
    AddElement(space);
}

TSpaceTree *TSpaces::FindSpaceByCoord(double, double y) const
{
    const auto &items = Children();
    if (items.empty())
        return nullptr;
    return spaceTreeCovering<TSpaceTree>(
        items, y, [](const TRectangle *r) { return r->MinY(); }, [](const TRectangle *r) { return r->MaxY(); });
}

bool TSpaces::IsIn(double x) const
{
    const TRectangle *r = GetRect();
    // Both edges are excluded, so a centre lying exactly on a column's edge does not count as in
    // that column.
    return r->MinX() < x && x < r->MaxX();
}

void TSpaces::UpdateRect()
{
    GetRect()->Reset();
    for (TElement *e : Children())
        GetRect()->UpdateByRectangle(static_cast<TRectEntity *>(e)->GetRect());
}

void TSpaces::FreeEmptySpaces()
{
    // Runs backwards because freeing an element moves the later ones down by one index.
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto *space = ElementAs<TSpaceTree>(Get(i));
        if (space && space->NoSpaces())
            FreeElementIndex(i);
    }
}

// ----------------------------------------------------------- TSpaceMatrix

bool TSpaceMatrix::NoSpaces() const
{
    // Columns without spaces do not count, so a matrix can have columns and still report no
    // spaces.
    for (TElement *e : Children())
        if (auto *column = ElementAs<TSpaces>(e); column && !column->NoSpaces())
            return false;
    return true;
}

TSpaces *TSpaceMatrix::GetColumn(int index)
{
    return spaceTreeItem<TSpaces>(Children(), index);
}

void TSpaceMatrix::PutColumn(int index, TSpaces *column)
{
    Put(index, column);
}

void TSpaceMatrix::AddSpace(TSpaceTree *space)
{
    if (!space)
        return;
    // The column is chosen by the centre, since an edge may be common to two columns. A space from
    // 10 to 20 has its centre at 15 and joins a column whose X range is 10 to 20.
    const double cx = space->GetRect()->CenterCoord().X;
    TSpaces *column = nullptr;
    for (TElement *e : Children())
        if (static_cast<TSpaces *>(e)->IsIn(cx)) {
            column = static_cast<TSpaces *>(e);
            break;
        }
    if (!column) {
        column = new TSpaces;
        // The new column takes the X range of its first space, by which IsIn finds it for the next
        // spaces of that column.
        column->GetRect()->Assign(space->GetRect());
        const auto &items = Children();
        int at = int(items.size());
        // Inserting before the first column that begins east of the centre keeps the west to east
        // order; without such a column the new one goes last.
        for (int i = 0; i < int(items.size()); ++i)
            if (static_cast<TRectEntity *>(items[size_t(i)])->MinX() > cx) {
                at = i;
                break;
            }
        InsertElement(at, column);
    }
    // The column updates its rectangle while adding, so the matrix has to take it in after this
    // call.
    column->AddSpace(space);
    GetRect()->UpdateByRectangle(column->GetRect());
}

TSpaces *TSpaceMatrix::FindColumnByCoord(double x, double) const
{
    const auto &items = Children();
    if (items.empty())
        return nullptr;
    return spaceTreeCovering<TSpaces>(
        items, x, [](const TRectangle *r) { return r->MinX(); }, [](const TRectangle *r) { return r->MaxX(); });
}

void TSpaceMatrix::UpdateRect()
{
    GetRect()->Reset();
    const auto &items = Children();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        auto *column = static_cast<TSpaces *>(items[size_t(i)]);
        // Each column is brought up to date first, because the matrix is put together from the
        // column rectangles.
        column->UpdateRect();
        GetRect()->UpdateByRectangle(column->GetRect());
    }
}

void TSpaceMatrix::FreeEmptySpaces()
{
    for (int i = GetCount() - 1; i >= 0; --i) {
        auto *column = ElementAs<TSpaces>(Get(i));
        if (!column)
            continue;
        // The spaces go first, as that may be what leaves the column empty and due to be freed
        // itself.
        column->FreeEmptySpaces();
        if (column->NoSpaces())
            FreeElementIndex(i);
    }
}

// ------------------------------------------------------------- TSpaceTree

TSpaceMatrix *TSpaceTree::Matrix()
{
    // Looks among the children before creating: a matrix that came from a model file is there
    // already, and a second one would hide its spaces.
    if (TSpaceMatrix *m = m_matrix.getOrFind(*this))
        return m;
    return m_matrix.getOrCreate(*this);
}

TSpaceMatrix *TSpaceTree::ExistingMatrix() const
{
    // The cast is needed because getOrFind is not const, although this lookup never creates a
    // matrix.
    return const_cast<ChildField<TSpaceMatrix> &>(m_matrix).getOrFind(*this);
}

void TSpaceTree::SetMatrix(TSpaceMatrix *matrix)
{
    // Called for its effect on the field: a matrix present merely as a child is found first, so
    // that the exchange replaces it.
    ExistingMatrix();
    m_matrix.exchange(*this, matrix);
}

bool TSpaceTree::NoSpaces() const
{
    const TSpaceMatrix *m = ExistingMatrix();
    return !m || m->NoSpaces();
}

void TSpaceTree::AddSpace(TSpaceTree *space)
{
    // Makes the matrix when the node has none, even if `space` is null and nothing is added.
    TSpaceMatrix *m = Matrix();
    m->AddSpace(space);
    GetRect()->UpdateByRectangle(m->GetRect());
}

void TSpaceTree::FreeEmptySpaces()
{
    // The test also guards the pointer, since NoSpaces is true without a matrix. The matrix frees
    // direct spaces that hold nothing finer and does not go down into the others.
    if (!NoSpaces())
        ExistingMatrix()->FreeEmptySpaces();
}

TSpaceTree *TSpaceTree::FindSpaceByCoord(double x, double y) const
{
    const TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    const TSpaces *column = m->FindColumnByCoord(x, y);
    return column ? column->FindSpaceByCoord(x, y) : nullptr;
}

TSpaceTree *TSpaceTree::FindLevelSpace(double x, double y, int level)
{
    // The rectangle test is made for the starting node alone; further down, the column and space
    // lookups decide. Level 0 gives this node, level 2 a space of a space.
    if (!PointIsInside(x, y))
        return nullptr;
    TSpaceTree *space = this;
    for (int i = 0; i < level && space; ++i)
        space = space->FindSpaceByCoord(x, y);
    return space;
}

TSpaces *TSpaceTree::GetColumn(int index)
{
    return Matrix()->GetColumn(index);
}

TSpaceTree *TSpaceTree::GetSpace(int col, int row) const
{
    TSpaceMatrix *m = ExistingMatrix();
    if (!m)
        return nullptr;
    TSpaces *column = m->GetColumn(col);
    return column ? column->GetSpace(row) : nullptr;
}

void TSpaceTree::UpdateRect()
{
    // A node without finer spaces ends with a reset rectangle. The matrix update reads the
    // rectangles of the spaces without calling their UpdateRect, so the lowest spaces keep theirs.
    GetRect()->Reset();
    if (!NoSpaces()) {
        TSpaceMatrix *m = ExistingMatrix();
        m->UpdateRect();
        GetRect()->Assign(m->GetRect());
    }
}

TSpaceTree *TSpaceTree::FindSpaceOfClassAt(const ClassInfo &c, double x, double y)
{
    const auto &items = Children();
    for (int i = int(items.size()) - 1; i >= 0; --i) {
        // The matrix is a child but no TSpaceTree, so the spaces inside it are not searched here.
        auto *child = ElementAs<TSpaceTree>(items[size_t(i)]);
        if (!child || !child->PointIsInside(x, y))
            continue;
        // Descending before testing the child itself is what makes the deepest match win; the
        // child is the answer when nothing inside it fits.
        if (child->GetCount() > 0)
            if (TSpaceTree *found = child->FindSpaceOfClassAt(c, x, y))
                return found;
        if (child->InheritsFrom(c))
            return child;
    }
    return nullptr;
}

void TSpaceTree::Load(TValueReader &reader, TEntity *index)
{
    TRectEntity::Load(reader, index);
    // Has to read in the order Save writes: the base record, then the matrix. Without a matrix in
    // the stream the field is left alone.
    auto *matrix = ElementAs<TSpaceMatrix>(LoadElement(reader, index));
    if (matrix)
        SetMatrix(matrix);
}

void TSpaceTree::Save(TValueWriter &writer)
{
    TRectEntity::Save(writer);
    // Uses ExistingMatrix so that saving does not add a matrix to a node that had none.
    SaveElement(ExistingMatrix(), writer);
}

void RegisterSpaceTreeClasses()
{
    RegisterElementClasses<TSpaces, TSpaceMatrix, TSpaceTree>();
}

} // namespace pluvo
