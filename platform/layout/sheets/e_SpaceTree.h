#pragma once

// The space tree: the spatial index under every map-sheet system. A node is
// a rectangle (a map space, one map sheet say) that holds finer map spaces
// in a matrix of columns: the columns ordered west to east, the spaces of a
// column south to north. A point is found by walking down the levels: the
// column by X, then the space in it by Y.
//
// A space covers its rectangle without its west and south edges, so that a
// point on the common edge of two neighbours belongs to exactly one of them:
// the one whose east or north edge it lies on, as the sheet names count
// columns and rows from those edges. Only a point on the outer west or south
// edge of a level, which no space has as its east or north edge, is taken by
// the space it touches.

#include "platform/core/elements/ChildField.h"
#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

class TSpaceTree;

// One column of a matrix: its children are the spaces of the column,
// ordered by MinY (south to north).
class TSpaces : public TRectEntity {
    PLUVO_CLASS(TSpaces, TRectEntity)
public:
    using TRectEntity::UpdateRect;

    bool NoSpaces() const { return GetCount() == 0; }
    TSpaceTree *GetSpace(int index);
    void PutSpace(int index, TSpaceTree *space);
    // Inserts the space before the first one whose MinY lies north of the
    // new space's centre.
    virtual void AddSpace(TSpaceTree *space);
    // The space covering y (see the top of the file), or none. X is not
    // looked at: the column is chosen by it.
    TSpaceTree *FindSpaceByCoord(double x, double y) const;
    // Whether x lies strictly inside the column's X range.
    bool IsIn(double x) const;
    // The rectangle made again from the spaces.
    void UpdateRect();
    // Frees, last first, every space that holds no finer spaces.
    void FreeEmptySpaces();
};

// The matrix of one node: its children are columns ordered by MinX (west to
// east).
class TSpaceMatrix : public TRectEntity {
    PLUVO_CLASS(TSpaceMatrix, TRectEntity)
public:
    using TRectEntity::UpdateRect;

    bool NoSpaces() const;
    int ColumnCount() const { return GetCount(); }
    TSpaces *GetColumn(int index);
    void PutColumn(int index, TSpaces *column);
    // Puts the space into the column whose X range holds its centre, a new
    // column when there is none.
    virtual void AddSpace(TSpaceTree *space);
    // The column covering x (see the top of the file), or none.
    TSpaces *FindColumnByCoord(double x, double y) const;
    void UpdateRect();
    // Frees the spaces without finer spaces, then the columns left empty.
    void FreeEmptySpaces();
};

// A node of the tree: a map space that can hold finer map spaces. Besides
// its matrix it may hold other children, which the matrix operations do
// not look at.
class TSpaceTree : public TRectEntity {
    PLUVO_CLASS(TSpaceTree, TRectEntity)
public:
    using TRectEntity::UpdateRect;

    // The matrix, made as a child on first use.
    TSpaceMatrix *Matrix();
    // The matrix when there is one; never makes it.
    TSpaceMatrix *ExistingMatrix() const;
    // Frees the present matrix and holds the given one as a child (taken as
    // it is when the node lists it already).
    void SetMatrix(TSpaceMatrix *matrix);
    bool HasMatrix() const { return ExistingMatrix() != nullptr; }
    // True without a matrix or when the matrix holds no space; never makes
    // the matrix.
    bool NoSpaces() const;
    int ColumnCount() { return Matrix()->ColumnCount(); }

    virtual void AddSpace(TSpaceTree *space);
    virtual void FreeEmptySpaces();

    // The space of the next level at the point, or none.
    TSpaceTree *FindSpaceByCoord(double x, double y) const;
    // The node itself when the point lies inside or on its rectangle, then
    // `level` steps down; none when a level finds nothing.
    TSpaceTree *FindLevelSpace(double x, double y, int level);
    TSpaces *GetColumn(int index);
    // Space `row` of column `col`; none when either is out of range.
    TSpaceTree *GetSpace(int col, int row) const;
    void UpdateRect();
    // The deepest space of the class whose rectangle holds the point (edges
    // included), looking at the direct children from the last to the first
    // and into each one's children first; none when there is none.
    TSpaceTree *FindSpaceOfClassAt(const ClassInfo &c, double x, double y);

    // Old stream format: the rect entity's record, then the ID of the
    // matrix (-1 without one).
    void Load(TValueReader &reader, TEntity *index) override;
    void Save(TValueWriter &writer) override;

private:
    ChildField<TSpaceMatrix> m_matrix;
};

void RegisterSpaceTreeClasses();

} // namespace pluvo
