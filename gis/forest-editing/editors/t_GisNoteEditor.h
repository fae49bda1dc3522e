#pragma once

// TGis_Note_Editor: places notes on the forest map and moves them. A click
// on empty map makes a note there, named after the stand group under it
// ("12Aa 3": compartment, sub-compartment and stand run together, a blank,
// the group; "Mimo les" outside every group), and opens the editor's
// dialog for it; a click on a note opens the dialog for that note; a drag
// moves a note. The notes live in one layer (LevelName), indexed in the
// editor's own quadtree for picking.
//
// A new note is stored only when the dialog answers 1 and the note holds a
// text, a picture or a sound; stored or moved, it is indexed again in the
// quadtree, and the main tool hears that the model changed (the project is
// marked modified) and the window that the note's place needs drawing.

#include "platform/display/annotations/e_Annotations.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TForestModelSelector;

class TGis_Note_Editor : public TGraphicEditor {
    PLUVO_CLASS(TGis_Note_Editor, TGraphicEditor)
public:
    QString LevelName() const { return m_levelName; }
    // Also resolves the level.
    void SetLevelName(const QString &name);
    int PixelTolerance() const { return m_pixelTolerance; }
    void SetPixelTolerance(int v) { m_pixelTolerance = v; }
    TEntity *Level() const { return m_level.get(); }
    void SetLevel(TEntity *level) { m_level = level; }
    TRectEntityQTree *LevelQT() const { return m_levelQT.get(); }
    void SetLevelQT(TRectEntityQTree *tree);
    // The note worked on: the editor's output.
    Tgis_Note *Note() const;
    void SetNote(Tgis_Note *note);
    TForestModelSelector *FMSelector();
    double X() const { return m_x; }
    double Y() const { return m_y; }
    double OldX() const { return m_oldX; }
    double OldY() const { return m_oldY; }
    bool IsDraged() const { return m_isDraged; }

    // The name of a new note at a model point: the stand group there, or
    // "Mimo les".
    QString NameAt(double x, double y);

    void RegisterCursors() override;
    void On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragOver(TPluvoMouseEvent *event, bool &handled) override;
    void On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled) override;
    void On_Activate() override;

private:
    void prepareQTree();
    // Runs the dialog on the note (a new note without a dialog counts as
    // confirmed).
    int runDialog(bool newNote);
    // A new note confirmed and holding something goes into the layer; a
    // moved one stays there. Either is indexed again and reported.
    void storeNote(bool newNote, int result);
    void moveNoteTo(int px, int py);

    QString m_levelName;
    WeakRef<TEntity> m_level;
    ChildField<TRectEntityQTree> m_levelQT;
    ChildField<TForestModelSelector> m_fmSelector;
    WeakRef<Tgis_Note> m_hovered;
    int m_pixelTolerance = 0;
    double m_x = 0, m_y = 0, m_oldX = 0, m_oldY = 0;
    bool m_isDraged = false;
    bool m_busy = false;
    bool m_newNote = false;
};

} // namespace pluvo
