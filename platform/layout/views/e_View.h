#pragma once

// Views and page layouts. A view (TView) is a rectangle on a page layout
// (TDesktop) in which a model is shown with its own centre, scale,
// rotation and reference scale; its projection (TViewProjection) converts
// between the view's own coordinates (layout lengths from the view's
// lower-left corner, y upwards) and model coordinates. A view may follow
// the centre of a sibling view (its controlling view) at an offset.
//
// The tile template turns a layout holding one view into a grid of views
// that each show the next piece of the view's model area.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/display/e_Page.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/layout/sheets/e_MapSheetClasses.h"

namespace pluvo {

class TModelScript;
class TView;

class TViewProjection : public TProjection {
    PLUVO_CLASS(TViewProjection, TProjection)
public:
    TView *View() const { return m_view.get(); }
    void SetView(TView *view);

    // Centre and scale for the bound view; nothing while none is bound.
    void ChangeProjection(TDoubleCoord centre, double scale, TView *view);
    void ChangeProjectionByRect(const TDoubleRect &modelRect, TView *view);

    TDoubleRect GetModelView() const override;
    TDoubleRect GetCLipModelView() const override { return GetModelView(); }
    void SetCenterPoint(TDoubleCoord centre) override;
    void SetCenter_X(double x) override;
    void SetCenter_Y(double y) override;
    void SetScale(double scale) override;
    void SetModelView(const TDoubleRect &rect) override;
    void SetCLipModelView(const TDoubleRect &rect) override { SetModelView(rect); }

    double GetModelX(double viewX) const { return m_multX * viewX + m_addX; }
    double GetModelY(double viewY) const { return m_multY * viewY + m_addY; }
    // For a scale of 0 the view coordinates are 0.
    double GetViewX(double modelX) const { return m_multX != 0 ? (modelX - m_addX) / m_multX : 0; }
    double GetViewY(double modelY) const { return m_multY != 0 ? (modelY - m_addY) / m_multY : 0; }
    double GetViewLength(double modelLength) const { return m_multX != 0 ? modelLength / m_multX : 0; }
    TDoubleRect GetModelRect(double minX, double minY, double maxX, double maxY) const;

private:
    void recompute();
    WeakRef<TView> m_view;
};

class TView : public TDrawRectangle {
    PLUVO_CLASS(TView, TDrawRectangle)
public:
    TView();

    TElement *Model() const { return m_model.get(); }
    // The view lists the model among its children; the model it showed
    // before leaves them without being freed.
    void SetModel(TElement *model);
    void AddToModel(TElement *element);
    virtual TRectEntity *CreateDefaultModel();
    TModelScript *ModelScript();
    void AddToModelScript(TElement *element);

    TViewProjection *Projection();
    void SetProjection(TViewProjection *projection);

    // The centre shown: with a controlling view its centre plus the
    // offsets (and the projection follows), else the projection's centre.
    double ModelCenterX();
    double ModelCenterY();
    void SetModelCenterX(double x);
    void SetModelCenterY(double y);
    double ModelMinX() { return ModelRectBoundary().MinX; }
    double ModelMinY() { return ModelRectBoundary().MinY; }
    double ModelMaxX() { return ModelRectBoundary().MaxX; }
    double ModelMaxY() { return ModelRectBoundary().MaxY; }
    TDoubleRect ModelRectBoundary();
    void ResetBoundary() { ModelRectBoundary(); }

    double Scale() { return Projection()->Scale(); }
    void SetScale(double v) { Projection()->SetScale(v); }
    double Angle() { return Projection()->Angle(); }
    void SetAngle(double v) { Projection()->SetAngle(v); }
    double RotateCenterX() { return Projection()->RotateCenter_X(); }
    void SetRotateCenterX(double v) { Projection()->SetRotateCenter_X(v); }
    double RotateCenterY() { return Projection()->RotateCenter_Y(); }
    void SetRotateCenterY(double v) { Projection()->SetRotateCenter_Y(v); }
    double VirtualScale() { return Projection()->VirtualScale(); }
    void SetVirtualScale(double v) { Projection()->SetVirtualScale(v); }

    QString ControlViewName() const { return m_controlViewName; }
    void SetControlViewName(const QString &v) { m_controlViewName = v; }
    TView *ControlView() const;
    double ModelDeltaX() const { return m_deltaX; }
    void SetModelDeltaX(double v) { m_deltaX = v; }
    double ModelDeltaY() const { return m_deltaY; }
    void SetModelDeltaY(double v) { m_deltaY = v; }
    bool ReadAfter() const { return m_readAfter; }
    void SetReadAfter(bool v) { m_readAfter = v; }
    QString DataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const QString &v) { m_dataDirectory = v; }
    bool NoMIND() const { return m_noMind; }
    void SetNoMIND(bool v) { m_noMind = v; }

    // The model built from the view's layer script for its model area.
    void ReadGraphics();
    virtual void SetReadModel(bool read);

    // The interpret script the view's model is drawn with, when the view
    // shows a map window's data as that window draws it (its symbology,
    // labels and marks); none draws the model with the default script.
    // Only referred to, not stored: the window keeps the script.
    TElement *DrawScript() const { return m_drawScript.get(); }
    void SetDrawScript(TElement *script) { m_drawScript = script; }

private:
    QString m_controlViewName;
    double m_deltaX = 0;
    double m_deltaY = 0;
    bool m_readAfter = false;
    QString m_dataDirectory;
    bool m_noMind = false;
    ChildField<TElement> m_model;
    ChildField<TViewProjection> m_projection;
    ChildField<TModelScript> m_modelScript;
    WeakRef<TElement> m_drawScript;
};

class TTopolView : public TView {
    PLUVO_CLASS(TTopolView, TView)
};

// A page layout: its children are what it shows, in drawing order.
class TDesktop : public TDrawRectangle {
    PLUVO_CLASS(TDesktop, TDrawRectangle)
public:
    TDesktop();

    // The map space (a sheet of a map-sheet series) the layout was made
    // for, held as a child; read back from a model file, the first map
    // space among the children. Setting frees the one held before (only
    // its link when another owner keeps it).
    TMapSpace *MapSpace() const;
    void SetMapSpace(TMapSpace *space);

    // The paper a tool laid the layout out for (metres, width and height as
    // the sheet lies) and the overlap of its neighbouring sheets (metres of
    // paper): its print takes that paper, whole, and that overlap. An empty
    // paper (a layout read from a file) prints on the printer's own paper
    // without an overlap. Not stored.
    double PrintPaperWidth() const { return m_paperWidth; }
    double PrintPaperHeight() const { return m_paperHeight; }
    void SetPrintPaper(double width, double height)
    {
        m_paperWidth = width;
        m_paperHeight = height;
    }
    bool HasPrintPaper() const { return m_paperWidth > 0 && m_paperHeight > 0; }
    double PrintOverlap() const { return m_printOverlap; }
    void SetPrintOverlap(double overlap) { m_printOverlap = overlap; }

private:
    ChildField<TMapSpace> m_mapSpace;
    double m_paperWidth = 0;
    double m_paperHeight = 0;
    double m_printOverlap = 0;
};

class TTileTemplate : public TTool {
    PLUVO_CLASS(TTileTemplate, TTool)
public:
    double TileX() const { return m_tileX; }
    void SetTileX(double v) { m_tileX = v; }
    double TileY() const { return m_tileY; }
    void SetTileY(double v) { m_tileY = v; }
    double dX() const { return m_dX; }
    void SetdX(double v) { m_dX = v; }
    double dy() const { return m_dY; }
    void Setdy(double v) { m_dY = v; }
    double Margin() const { return m_margin; }
    void SetMargin(double v) { m_margin = v; }
    bool Frame() const { return m_frame; }
    void SetFrame(bool v) { m_frame = v; }
    qint32 FrameColor() const { return m_frameColor; }
    void SetFrameColor(qint32 v) { m_frameColor = v; }
    double FrameWidth() const { return m_frameWidth; }
    void SetFrameWidth(double v) { m_frameWidth = v; }
    TRectEntity *ReferSpace() const { return m_referSpace.get(); }
    void SetReferSpace(TRectEntity *v) { m_referSpace = v; }

    // Tiles of a positive size only: a size of 0 or less is a protocol
    // line and changes nothing.
    void DoIt() override;

private:
    double m_tileX = 0, m_tileY = 0, m_dX = 0, m_dY = 0, m_margin = 0;
    bool m_frame = false;
    qint32 m_frameColor = 0;
    double m_frameWidth = 0;
    WeakRef<TRectEntity> m_referSpace;
};

void RegisterLayoutViewsClasses();

} // namespace pluvo
