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
//
// TGis_NoteDialog is the editor's dialog: the note's name, its text and
// its picture and sound files (one line, file names separated by ";"),
// written into the note on OK. Its form model holds the controls by name,
// so tests and scripts answer it without a window.

#include "gis/forest-editing/editors/FormControls.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/editing/editors/t_GraphicEditor.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/geometry/spatial/e_QTree.h"

namespace pluvo {

class TForestModelSelector;

enum : int { noteStore = 1, noteCancel = 2 };

// Controls: "l_Nazev" (the note's name), "ed_Text", "ed_Obrazky",
// "ed_Zvuky", "b_OK", "b_Storno".
class TGis_NoteDialog_Form : public TPLUVOForm, public FormControls {
    PLUVO_CLASS(TGis_NoteDialog_Form, TPLUVOForm)
public:
    TGis_NoteDialog_Form();
    // Shows the note (none: an empty form).
    void ShowNote(const Tgis_Note *note, bool newNote);
    // Writes the form into the note; true when anything changed.
    bool StoreNote(Tgis_Note &note) const;
    // The window shows the model again.
    virtual void ModelChanged() {}
};

class TGis_NoteDialog : public TPluvoDialog {
    PLUVO_CLASS(TGis_NoteDialog, TPluvoDialog)
public:
    void CreateForm() override;
    // Shows the input note; on OK writes the form into it and sets
    // Modified when anything changed.
    void DoIt() override;
    TGis_NoteDialog_Form *NoteForm() const;
};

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
    // The note under the event's place while choosing (none: a click
    // places a new one), shown by the cursor.
    void findUnder(TPluvoMouseEvent *event);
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
    // The dialog changed the picked note's text or files.
    bool m_noteChanged = false;
};

} // namespace pluvo
