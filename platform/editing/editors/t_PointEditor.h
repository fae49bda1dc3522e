#pragma once

// The point editor: places, moves, turns and deletes the point objects
// (map symbols) of one layer. A click on empty map places a new point with
// the attributes of the point dialog; a click on a point takes it out of
// its layer, and it can then be dragged, turned by the mouse, given other
// attributes or deleted. While it is held the point is drawn by its own
// renderer (the one that draws such points on the map) in NOT-XOR mode, so
// the user sees the real symbol; drawing it twice leaves the map as it was.
// The editor picks through a quadtree of the layer and uses no select tool.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/editing/editors/t_GraphicEditor.h"

#include <functional>

namespace pluvo {

class TGeometryElement;
class TInterpret;
class TRectEntityQTree;

class TPointEditor : public TGraphicEditor {
    PLUVO_CLASS(TPointEditor, TGraphicEditor)
public:
    // Setting the path resolves the layer at once.
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name);
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    // The renderer's class; writing drops the renderer held and makes one
    // of the class when it is a registered renderer class.
    QString InterpretName() const;
    void SetInterpretName(const QString &name);

    bool IsDraged() const { return m_isDraged; }
    TEntity *Level() const { return m_level.get(); }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    TInterpret *Interpret() const { return m_interpret.get(); }
    // The point being edited, held as the editor's child.
    TGeometryElement *Point() const { return m_point.get(); }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    double OldX() const { return m_oldX; }
    double OldY() const { return m_oldY; }
    double OldAngle() const { return m_oldAngle; }
    double ActX() const { return m_actX; }
    double ActY() const { return m_actY; }

    void PrepareQTree();
    void CHangeSelectCursor();
    // Turns the held point towards (ActX, ActY): the pointer straight above
    // it gives angle 0, to its right -pi/2.
    void ChangeAngle();
    // Stores the held point by the dialog's answer (without showing the
    // dialog when asked, taken as "store").
    void StorePoint(bool dontShowDialog);

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Resize(TPluvoMessage *&message, bool &handled) override;
    void On_Activate() override;
    void XORDraw() override;

    // The direction from (x0, y0) to (x1, y1) as a point's angle: 0 straight
    // up, counter-clockwise, -pi/2 to the right.
    static double PointAngleTowards(double x0, double y0, double x1, double y1);

private:
    // One step of a drag or turn: the window messages run, the drawing is
    // erased, changed and drawn again; further steps wait till it ends.
    void dragStep(const std::function<void()> &change);
    void movePointTo(double x, double y);
    // Puts the held point into the layer and its quadtree.
    void putBack();
    // Lets go of the held point: one stored lives on in its layer, any
    // other is freed.
    void releasePoint(bool stored);
    bool isNewPoint() const { return m_newPoint; }

    QString m_levelName;
    WeakRef<TEntity> m_level;
    ChildField<TRectEntityQTree> m_levelQT;
    ChildField<TInterpret> m_interpret;
    ChildField<TGeometryElement> m_point;
    WeakRef<TGeometryElement> m_found;
    int m_pixelTolerance = 0;
    bool m_isDraged = false;
    bool m_newPoint = false;
    double m_x = 0, m_y = 0, m_oldX = 0, m_oldY = 0, m_oldAngle = 0, m_actX = 0, m_actY = 0;
};

} // namespace pluvo
