#pragma once

// The TopoL text editor: places and edits the TopoL texts of a text level.
// A click where no text is places a new text at the mouse with the wording
// and style chosen in the dialog; a right click on a text edits its
// wording and style, turns, copies or deletes it; a drag moves a text;
// Shift+click turns it, its direction following the mouse. Texts are drawn
// with the map display's stroke font; a text's kind (Druh) selects one of
// the font's text styles. The texts of a level of auxiliary projects are
// edited as well.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/editing/editors/t_GraphicEditor.h"

namespace pluvo {

class TBGIFont;
class TBGIText;
class TRectEntity;
class TRectEntityQTree;
class TTopolTextElement;

class TSimpleTextEditor : public TGraphicEditor {
    PLUVO_CLASS(TSimpleTextEditor, TGraphicEditor)
public:
    // Setting the path finds the level at once.
    QString LevelName() const { return m_levelName; }
    void SetLevelName(const QString &name);
    QString AuxProjectsName() const { return m_auxProjectsName; }
    void SetAuxProjectsName(const QString &name) { m_auxProjectsName = name; }
    QString AuxLevelName() const { return m_auxLevelName; }
    void SetAuxLevelName(const QString &name) { m_auxLevelName = name; }
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int pixels) { m_pixelTolerance = pixels; }

    TEntity *Level() const { return m_level.get(); }
    TEntity *AuxProjects() const { return m_auxProjects.get(); }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    double X() const { return m_x; }
    double Y() const { return m_y; }
    bool DragBusy() const { return m_dragBusy; }
    // The editor's stroke font, made on first use on the editor's device.
    TBGIFont *BGIF();
    TBGIText *TextInfo();
    // The area of the screen to redraw.
    TRectEntity *R();
    // The text under the mouse or being edited.
    TTopolTextElement *Text() const;

    virtual void PrepareQTree();
    // The text's box and reference point from the stroke font (its style
    // not applied).
    void CheckRect(TTopolTextElement *text);
    // Draws the text in copy mode with a solid pen of the colour (0x00BBGGRR).
    void ReDraw(TTopolTextElement *text, int color);
    // A copy 10 units up and right of the text, in its level, drawn pink;
    // it becomes the edited text.
    TTopolTextElement *CopyText(TTopolTextElement *text);

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_StartDrag(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragEnd(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;
    void XORDraw() override;

private:
    // Gathers the level's texts (their boxes made anew) into `work`.
    void gatherTexts(TEntity *level, TEntity &work);
    void pick();
    // The level a text belongs to and the project of that level (none for
    // the editor's own level).
    TEntity *levelOf(TTopolTextElement *text, TEntity *&project) const;
    // Draws the text with its style: XOR with the editor's grey, or copy
    // mode with the colour.
    void drawText(TTopolTextElement *text, bool xorMode, int color);
    // Takes the text out of its owners, measures it and puts it into the
    // level and the quadtree.
    void storeText(TTopolTextElement *text, TEntity *level);
    void eraseXor();
    void turnToMouse();
    // A new text of the record (its style applied) at (X, Y).
    TTopolTextElement *newText(const QString &wording, int druh);

    QString m_levelName, m_auxProjectsName, m_auxLevelName;
    int m_pixelTolerance = 0;
    WeakRef<TEntity> m_level, m_auxProjects;
    ChildField<TRectEntityQTree> m_levelQT;
    ChildField<TBGIFont> m_bgif;
    ChildField<TBGIText> m_textInfo;
    ChildField<TRectEntity> m_r;
    double m_x = 0, m_y = 0;
    bool m_dragBusy = false;
    // The XOR picture of the edited text is on the screen.
    bool m_xorShown = false;
};

} // namespace pluvo
