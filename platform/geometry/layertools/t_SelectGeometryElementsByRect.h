#pragma once

// TSelectGeometryElementsByRect: the rect entities of the Input layer
// whose boxes overlap or touch a rectangle (closed bounds) go into
// ResultElements. The rectangle is the tool's MinX, MinY, MaxX, MaxY, or
// the box of RectElement when that is set; a rectangle of all zeros
// selects nothing.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TSelectGeometryElementsByRect : public TTool {
    PLUVO_CLASS(TSelectGeometryElementsByRect, TTool)
public:
    void DoIt() override;
    // 0 RectElement; 1 Output when RectElement is set, else MinX; 2 MinY;
    // 3 MaxX; 4 MaxY; 5 Output.
    QString NumberToPropertyName(int number) override;

    TElement *RectElement() const { return m_rectElement; }
    void SetRectElement(TElement *v) { m_rectElement = v; }
    double MinX() const { return m_minX; }
    void SetMinX(double v) { m_minX = v; }
    double MinY() const { return m_minY; }
    void SetMinY(double v) { m_minY = v; }
    double MaxX() const { return m_maxX; }
    void SetMaxX(double v) { m_maxX = v; }
    double MaxY() const { return m_maxY; }
    void SetMaxY(double v) { m_maxY = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    // The Output, when it is an entity.
    TEntity *ResultElements() const { return dynamic_cast<TEntity *>(Output()); }

private:
    // A rect entity of someone else's layer.
    WeakRef<TElement> m_rectElement;
    double m_minX = 0.0;
    double m_minY = 0.0;
    double m_maxX = 0.0;
    double m_maxY = 0.0;
    QString m_comment;
    ChildField<TOwnerEntity> m_made;
};

} // namespace pluvo
