#pragma once

// TCreateAreasFromLinesAndPoints: map objects of a chosen class made from
// the areas the Input lines enclose, one for each label point. An area
// that holds a point becomes the geometry of a new object; the object
// takes the point's reference point and, by the rows of TransferModel,
// values of the point's properties. Points in no area, or in an area an
// earlier point claimed, give nothing.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TAreasFromClearLines;
class TStringListElement;

class TCreateAreasFromLinesAndPoints : public TTool {
    PLUVO_CLASS(TCreateAreasFromLinesAndPoints, TTool)
public:
    // Error 1: Input is no entity with elements; 2: PointsEntity has no
    // elements; 3: AreaClassName names no registered map object class;
    // 4: the Output is no entity. Otherwise 0 and the objects go into the
    // Output (a new layer when none was set).
    void DoIt() override;

    TEntity *PointsEntity() const { return m_points; }
    void SetPointsEntity(TEntity *v) { m_points = v; }
    QString AreaClassName() const { return m_areaClassName; }
    void SetAreaClassName(const QString &v) { m_areaClassName = v; }
    // Rows: name = the point's property, value = the object's property;
    // made on first use.
    TStringListElement *TransferModel();
    bool NoLines() const { return m_noLines; }
    void SetNoLines(bool v) { m_noLines = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    QString CommentAreas() const { return m_commentAreas; }
    void SetCommentAreas(const QString &v) { m_commentAreas = v; }
    QString CommentModel() const { return m_commentModel; }
    void SetCommentModel(const QString &v) { m_commentModel = v; }

    // Working values of a run.
    QString AreaClass() const;
    TEntity *Lines() const { return dynamic_cast<TEntity *>(Input()); }
    // The areas built from the lines; kept until the next run.
    TEntity *Areas() const;
    TEntity *AreasEntity() const { return dynamic_cast<TEntity *>(Output()); }

private:
    WeakRef<TEntity> m_points;
    QString m_areaClassName;
    bool m_noLines = false;
    QString m_comment;
    QString m_commentAreas = QStringLiteral("Areas");
    QString m_commentModel = QStringLiteral("Model");
    const ClassInfo *m_areaClass = nullptr;
    ChildField<TStringListElement> m_transferModel;
    ChildField<TAreasFromClearLines> m_builder;
    ChildField<TRectEntityQTree> m_areasTree;
    ChildField<TOwnerEntity> m_used;
    ChildField<TEntity> m_made;
};

} // namespace pluvo
