#pragma once

// The selectors: window tools that turn a click on the map into a chosen
// element. Frame selectors pick the line, area or point of the frame
// element under the click and post it (tm_ElementSelected, 7) to their
// owners, an editor among them; layer selectors pick from one layer
// through a quadtree and keep the chosen elements in a selection layer
// (one, or several with Shift and a dragged rectangle).

#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"

namespace pluvo {

class TGraphicSelector : public TFrameTool {
    PLUVO_CLASS(TGraphicSelector, TFrameTool)
public:
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }
    QString LocalLevelName() const { return m_localLevelName; }
    void SetLocalLevelName(const QString &name) { m_localLevelName = name; }
    bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool on) { m_multiSelect = on; }
    QString SelectLevelName() const { return m_selectLevelName; }
    void SetSelectLevelName(const QString &name) { m_selectLevelName = name; }
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name) { m_levelName = name; }
    TEntity *SelectLevel() const { return m_selectLevel.get(); }
    TEntity *Level() const { return m_level.get(); }
    QString DialogScript() const { return m_dialogScript; }
    void SetDialogScript(const QString &file) { m_dialogScript = file; }
    QString OnSelectScript() const { return m_onSelectScript; }
    void SetOnSelectScript(const QString &file) { m_onSelectScript = file; }
    bool InterpretAlways() const { return m_interpretAlways; }
    void SetInterpretAlways(bool on) { m_interpretAlways = on; }
    double SelX() const { return m_selX; }
    void SetSelX(double v) { m_selX = v; }
    double SelY() const { return m_selY; }
    void SetSelY(double v) { m_selY = v; }
    QRect ShR() const { return m_shR; }
    bool Dragging() const { return m_dragging; }

    virtual void ProcessSelect(TElement *selected, bool multiSel);
    virtual void ProcessSelectForRect(double x1, double y1, double x2, double y2, int mode)
    {
        (void)x1, (void)y1, (void)x2, (void)y2, (void)mode;
    }

    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_Review(TPluvoMessage *&message, bool &handled) override;
    void On_Activate() override;
    void On_DeActivate() override;
    bool IsPossibleToDeactivate() override;

    // A level path without the "$USR" word.
    TEntity *FindLevel(const QString &level);

protected:
    void PostScript(const QString &file);
    void PostToMainTool(int code);
    // Draws the element (or a layer) with the tool's renderer.
    void Highlight(TElement *element);
    double ModelTolerance() const;
    bool ModelPoint(const TPluvoMouseEvent *event, double &x, double &y) const;
    // Picks with the picker class at the click inside the frame under it.
    void FramePick(TPluvoMouseEvent *event, bool &handled, const char *pickerClass, bool areaPick,
                   const QString &protocolPrefix);
    WeakRef<TEntity> m_selectLevel;
    WeakRef<TEntity> m_level;

private:
    void drawShR();

    int m_pixelTolerance = 0;
    QString m_localLevelName;
    bool m_multiSelect = false;
    QString m_selectLevelName;
    QString m_levelName;
    QString m_dialogScript;
    QString m_onSelectScript;
    bool m_interpretAlways = false;
    double m_selX = 0, m_selY = 0;
    QRect m_shR;
    bool m_dragging = false;
};

class TPolyLineSelector : public TGraphicSelector {
    PLUVO_CLASS(TPolyLineSelector, TGraphicSelector)
public:
    void RegisterCursors() override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
};

class TAreaSelector : public TGraphicSelector {
    PLUVO_CLASS(TAreaSelector, TGraphicSelector)
public:
    void RegisterCursors() override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
};

class TPointSelector : public TGraphicSelector {
    PLUVO_CLASS(TPointSelector, TGraphicSelector)
public:
    void RegisterCursors() override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
};

class TGraphicSelectorNoFrame : public TGraphicSelector {
    PLUVO_CLASS(TGraphicSelectorNoFrame, TGraphicSelector)
public:
    TFindRectEntityInQTreeByXY *QTFinder() { return m_qtFinder.getOrCreate(*this); }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    QString Cursor1Name() const { return m_cursor1; }
    void SetCursor1Name(const QString &name) { m_cursor1 = name; }
    QString Cursor0Name() const { return m_cursor0; }
    void SetCursor0Name(const QString &name) { m_cursor0 = name; }
    QString Cursor2Name() const { return m_cursor2; }
    void SetCursor2Name(const QString &name) { m_cursor2 = name; }

    virtual void PrepareQTree();
    void ProcessSelectForRect(double x1, double y1, double x2, double y2, int mode) override;
    void RegisterCursors() override;
    void On_Activate() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;

protected:
    virtual bool NeedsSelectLevel() const { return false; }

private:
    // The element of the layer under the event's place, by the finder
    // whose answer the release takes; the cursor says whether it is
    // selected.
    void findUnder(TPluvoMouseEvent *event);
    ChildField<TFindRectEntityInQTreeByXY> m_qtFinder;
    ChildField<TRectEntityQTree> m_levelQT;
    QString m_cursor1, m_cursor0, m_cursor2;
};

class TPolyLineSelectorNoFrame : public TGraphicSelectorNoFrame {
    PLUVO_CLASS(TPolyLineSelectorNoFrame, TGraphicSelectorNoFrame)
public:
    void RegisterCursors() override;

protected:
    bool NeedsSelectLevel() const override { return true; }
};

// Selectors that only carry quadtrees for their users.
class TQTreeSelector : public TGraphicSelector {
    PLUVO_CLASS(TQTreeSelector, TGraphicSelector)
public:
    TRectEntityQTree *QTree() const { return m_qTree.get(); }
    void SetQTree(TRectEntityQTree *tree) { m_qTree = tree; }

private:
    WeakRef<TRectEntityQTree> m_qTree;
};

class TDoubleQTreeSelector : public TQTreeSelector {
    PLUVO_CLASS(TDoubleQTreeSelector, TQTreeSelector)
public:
    TRectEntityQTree *QTree1() const { return m_qTree1.get(); }
    void SetQTree1(TRectEntityQTree *tree) { m_qTree1 = tree; }

private:
    WeakRef<TRectEntityQTree> m_qTree1;
};

} // namespace pluvo
