/*
 * Places, edits and moves notes on the map with the mouse, and runs the dialog that fills a note
 * in. A press takes the note found in the quadtree under the pointer or makes a new one, and keeps
 * it as the tool's output, where the later handlers find it. A plain release then opens the
 * dialog, while a drag moves the note with the pointer until the drop; both ways end in storeNote,
 * which stores or drops the note and reports the change. The handlers also share the new-note flag
 * and the place the note had at the press. Activation has to build the quadtree before notes can
 * be picked.
 */
#include "gis/forest-editing/editors/t_GisNoteEditor.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/t_ForestModelSelector.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/forms/t_PluvoDialog.h"
#include "platform/geometry/spatial/e_QTree.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

#include <utility>

namespace pluvo {

PLUVO_DEFINE_CLASS(TGis_Note_Editor, TGraphicEditor, "t_GisNoteEditor")
PLUVO_DEFINE_CLASS_NOPROPS(TGis_NoteDialog_Form, TPLUVOForm, "t_GisNoteEditor")
PLUVO_DEFINE_CLASS_NOPROPS(TGis_NoteDialog, TPluvoDialog, "t_GisNoteEditor")

namespace {

// Cursor numbers follow the order of the names in RegisterCursors; a name added or moved there
// needs the same change here.
enum : int { noteCurNew = 0, noteCurOld = 1, noteCurMove = 2 };

const QString noteNothingMessage = QStringLiteral("Poznámka neobsahuje žádné relevantní údaje - takže nic!");

const QLatin1Char noteFileSeparator(';');

// The file names of a list, joined by ";".
QString noteFilesText(const TStringListElement *list)
{
    // Without a list the loop does not start and the text comes out empty, so callers may pass
    // nullptr.
    QStringList names;
    for (int i = 0; list && i < list->GetCount(); ++i)
        names << list->GetString(i);
    return names.join(noteFileSeparator);
}

// The file names typed, trimmed, blanks between the separators dropped.
QStringList noteFilesOf(const QString &text)
{
    // For example, " a.jpg ;; b.jpg;" gives the two names "a.jpg" and "b.jpg".
    QStringList names;
    for (const QString &part : text.split(noteFileSeparator))
        if (const QString name = part.trimmed(); !name.isEmpty())
            names << name;
    return names;
}

// A list of those names named as the note names its lists ("IMG", "AUD");
// none for no names.
TStringListElement *noteFileList(const QStringList &names, const char *listName)
{
    if (names.isEmpty())
        return nullptr;
    auto *list = new TStringListElement;
    list->SetName(QString::fromLatin1(listName));
    for (const QString &name : names)
        list->AddString(name);
    return list;
}

} // namespace

// ------------------------------------------------------------------ dialog

TGis_NoteDialog_Form::TGis_NoteDialog_Form()
{
    SetWidth(360);
    SetHeight(180);
    SetText(QStringLiteral("b_OK"), QStringLiteral("&OK"));
    SetText(QStringLiteral("b_Storno"), QStringLiteral("&Storno"));
}

void TGis_NoteDialog_Form::ShowNote(const Tgis_Note *note, bool newNote)
{
    SetCaption(newNote ? QStringLiteral("Nová poznámka") : QStringLiteral("Poznámka"));
    SetText(QStringLiteral("l_Nazev"), note ? note->GetName() : QString());
    SetText(QStringLiteral("ed_Text"), note ? note->Text() : QString());
    SetText(QStringLiteral("ed_Obrazky"), noteFilesText(note ? note->Images() : nullptr));
    SetText(QStringLiteral("ed_Zvuky"), noteFilesText(note ? note->Audios() : nullptr));
    // Called once after the last text is set, so a window that overrides it does not show a
    // half-filled form.
    ModelChanged();
}

// Writes back only what differs, so an OK without a change leaves the note untouched and returns
// false. The name is shown by ShowNote but not read back.
bool TGis_NoteDialog_Form::StoreNote(Tgis_Note &note) const
{
    bool changed = false;
    // The text is compared as typed, without trimming: one added blank counts as a change.
    if (const QString text = Text(QStringLiteral("ed_Text")); text != note.Text()) {
        note.SetText(text);
        changed = true;
    }
    const QStringList images = noteFilesOf(Text(QStringLiteral("ed_Obrazky")));
    // Both sides go through noteFilesOf, so blanks around a stored name do not pass for an edit.
    // The order does count: "a;b" turned into "b;a" is a change, and an emptied box puts nullptr
    // in place of the list.
    if (images != noteFilesOf(noteFilesText(note.Images()))) {
        note.SetImages(noteFileList(images, "IMG"));
        changed = true;
    }
    const QStringList audios = noteFilesOf(Text(QStringLiteral("ed_Zvuky")));
    if (audios != noteFilesOf(noteFilesText(note.Audios()))) {
        note.SetAudios(noteFileList(audios, "AUD"));
        changed = true;
    }
    return changed;
}

void TGis_NoteDialog::CreateForm()
{
    auto *form = AdoptFormModel<TGis_NoteDialog_Form>(TGis_NoteDialog::staticClass());
    form->SetIsPossibleToClose(false);
}

TGis_NoteDialog_Form *TGis_NoteDialog::NoteForm() const
{
    // The const cast serves only to call GetForm. A form of another class gives nullptr, which
    // DoIt checks before using it.
    return dynamic_cast<TGis_NoteDialog_Form *>(const_cast<TGis_NoteDialog *>(this)->GetForm());
}

void TGis_NoteDialog::DoIt()
{
    if (!GetForm())
        CreateForm();
    // Held weakly, because the note may be freed while the dialog is open; the form is then not
    // written anywhere.
    const WeakRef<Tgis_Note> note(ElementAs<Tgis_Note>(Input()));
    // Cleared before the run, so a cancelled dialog does not report the change of an earlier one.
    SetModified(false);
    if (TGis_NoteDialog_Form *form = NoteForm())
        form->ShowNote(note.get(), NewObject());
    const WeakRef<TGis_NoteDialog> self(this);
    TPluvoDialog::DoIt();
    // Tested before any member is read: the dialog object itself may be gone when the base call
    // returns.
    if (!self)
        return;
    // Fetched again after the run instead of keeping a pointer across it.
    TGis_NoteDialog_Form *form = NoteForm();
    if (Result() == noteStore && form && note)
        SetModified(form->StoreNote(*note));
}

// ------------------------------------------------------------------ editor

void TGis_Note_Editor::declareProperties(PropertyTable<TGis_Note_Editor> &t)
{
    t.add("LevelName", &Self::LevelName, &Self::SetLevelName);
    t.add("PixelTolerance", &Self::PixelTolerance, &Self::SetPixelTolerance);
}

void TGis_Note_Editor::SetLevelName(const QString &name)
{
    m_levelName = name;
    m_level = FindLevel(name);
}

void TGis_Note_Editor::SetLevelQT(TRectEntityQTree *tree)
{
    m_levelQT.replace(*this, tree);
}

Tgis_Note *TGis_Note_Editor::Note() const
{
    return ElementAs<Tgis_Note>(Output());
}

void TGis_Note_Editor::SetNote(Tgis_Note *note)
{
    SetOutput(note);
}

TForestModelSelector *TGis_Note_Editor::FMSelector()
{
    // Set up once, on first use. The frame class is the stand group because NameAt reads its text
    // from a group.
    if (!m_fmSelector.get()) {
        TForestModelSelector *selector = m_fmSelector.getOrCreate(*this);
        selector->SetFrameClassName(QStringLiteral("Tgis_PorostniSkupina"));
        selector->FindInput();
    }
    return m_fmSelector.get();
}

void TGis_Note_Editor::RegisterCursors()
{
    for (const char *name : {"NOTE_NEW", "NOTE_OLD", "NOTE_WMOVE"})
        NewCursorname(QString::fromLatin1(name));
}

void TGis_Note_Editor::prepareQTree()
{
    TEntity *level = m_level.get();
    if (!level)
        return;
    StartProgress(QStringLiteral("Příprava vrstev..."), 0, 1);
    SetLevelQT(BuildLevelQTree(level));
    EndProgress();
}

void TGis_Note_Editor::On_Activate()
{
    // Looked up again by name, since the level may have appeared or changed after SetLevelName
    // ran.
    m_level = FindLevel(m_levelName);
    if (!m_level.get())
        return;
    SetHighActivity(true);
    // In this status findUnder and the press handler do nothing, so a mouse event that arrives
    // during the build cannot search an unfinished tree.
    SetEditorStatus(gesPrepare);
    // An editor that is already active keeps its tree, which storeNote keeps up to date; otherwise
    // the tree is built anew from the layer.
    if (!Active() || !m_levelQT.get())
        prepareQTree();
    SetEditorStatus(gesSelect);
    // findUnder gives up while the finder is busy, so a flag left standing would stop the picking.
    QTFinder()->SetBusy(false);
    TGraphicEditor::On_Activate();
    FMSelector()->FindInput();
    SetHighActivity(false);
}

QString TGis_Note_Editor::NameAt(double x, double y)
{
    TForestModelSelector *selector = FMSelector();
    selector->SetX(x);
    selector->SetY(y);
    selector->DoIt();
    auto *group = ElementAs<Tgis_PorostniSkupina>(selector->ActualFrame());
    if (!group)
        return QStringLiteral("Mimo les");
    const auto text = [&](const char *name) { return group->GetPropertyStringByName(QString::fromLatin1(name)); };
    return text("Oddeleni") + text("Dilec") + text("Porost") + QLatin1Char(' ') + text("Skupina");
}

void TGis_Note_Editor::On_tm_MouseMove(TPluvoMouseEvent *event, bool &handled)
{
    (void)handled;
    findUnder(event);
}

// Sets m_hovered and the cursor from the note at the event's place. In another status, or while
// the finder is busy, both stay as they were.
void TGis_Note_Editor::findUnder(TPluvoMouseEvent *event)
{
    if (EditorStatus() != gesSelect || !event)
        return;
    ModelPointOf(event->X(), event->Y(), m_x, m_y);
    TFindRectEntityInQTreeByXY *finder = QTFinder();
    if (finder->Busy())
        return;
    finder->SetInput(m_levelQT.get());
    finder->SetX(m_x);
    finder->SetY(m_y);
    // Converted at each search, because the model length of a pixel changes with the zoom.
    finder->SetTolerance(PixelsToModel(m_pixelTolerance));
    finder->DoIt();
    m_hovered = ElementAs<Tgis_Note>(finder->Output());
    // The result is already in m_hovered; the finder is detached so that it holds on to neither
    // the tree nor the note between searches.
    finder->SetInput(nullptr);
    finder->SetOutput(nullptr);
    SetCursorIndex(m_hovered.get() ? noteCurOld : noteCurNew);
}

void TGis_Note_Editor::On_tm_MouseDown(TPluvoMouseEvent *event, bool &handled)
{
    if (EditorStatus() == gesPrepare || EditorStatus() == gesSetup || ZeroActivity() || !event)
        return;
    SetHighActivity(true);
    m_oldX = m_oldY = 0;
    handled = true;
    if (event->Button() != mbLeft)
        return;
    // The note opened is the one under the press: a second click in place
    // (no move since the first placed its note) opens that note.
    findUnder(event);
    // On_tm_DragOver ignores moves while this is set, so the note is not moved before it has its
    // name and its first drawing.
    m_busy = true;
    Tgis_Note *picked = m_hovered.get();
    SetInput(picked);
    m_newNote = !picked;
    if (!picked) {
        double x = 0, y = 0;
        ModelPointOf(event->X(), event->Y(), x, y);
        auto *note = new Tgis_Note;
        note->SetX(x);
        note->SetY(y);
        // Made the output before it is named. A new note is not in the layer yet, and storeNote
        // drops a refused one by clearing the output.
        SetNote(note);
        note->SetName(NameAt(x, y));
    } else {
        SetNote(picked);
        // storeNote compares the note's place with this one to tell a click from a move.
        m_oldX = picked->GetX();
        m_oldY = picked->GetY();
    }
    // First drawing of the note; the first XORDraw of moveNoteTo takes it away again.
    XORDraw();
    m_busy = false;
}

// Drawing twice in XOR mode at one place erases. The first XORDraw therefore has to run with the
// old coordinates and the second with the new ones; changing the place outside this pair would
// leave a ghost on the map.
void TGis_Note_Editor::moveNoteTo(int px, int py)
{
    Tgis_Note *note = Note();
    if (!note)
        return;
    double x = 0, y = 0;
    ModelPointOf(px, py, x, y);
    XORDraw();
    note->SetX(x);
    note->SetY(y);
    XORDraw();
}

void TGis_Note_Editor::On_tm_DragOver(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    if (m_busy || m_isDraged || !event || !Note())
        return;
    // Guards against re-entry: RunMessages below may deliver the next drag event, which then
    // returns at the test above instead of moving the note from inside this call.
    m_isDraged = true;
    const WeakRef<TGis_Note_Editor> self(this);
    RunMessages();
    // A message handled meanwhile may have freed the editor, so members are off limits until this
    // test.
    if (!self)
        return;
    SetCursorIndex(noteCurMove);
    moveNoteTo(event->X(), event->Y());
    m_isDraged = false;
}

// Ends a drag at the drop's place. An existing note is stored without the dialog; the 1 passed for
// it has no effect, as storeNote looks at the result only for a new note.
void TGis_Note_Editor::On_tm_DragDrop(TPluvoMouseEvent *event, bool &handled)
{
    handled = true;
    SetCursorIndex(m_newNote ? noteCurNew : noteCurOld);
    m_isDraged = false;
    if (event)
        moveNoteTo(event->X(), event->Y());
    // A new note dragged before release is still a new note: the user
    // fills it in before it is stored.
    storeNote(m_newNote, m_newNote ? runDialog(true) : 1);
    SetHighActivity(false);
}

void TGis_Note_Editor::On_tm_MouseUp(TPluvoMouseEvent *event, bool &handled)
{
    if (!event || event->Button() != mbLeft || EditorStatus() == gesPrepare || (ZeroActivity() && !HighActivity()))
        return;
    handled = true;
    // A release in this status only returns the editor to choosing; no dialog opens and nothing is
    // stored.
    if (EditorStatus() == gesSetup) {
        SetEditorStatus(gesSelect);
        SetHighActivity(false);
        return;
    }
    const WeakRef<TGis_Note_Editor> self(this);
    const int result = runDialog(m_newNote);
    if (!self)
        return;
    storeNote(m_newNote, result);
    SetHighActivity(false);
}

// Returns the dialog's result, or 1 when there is no dialog or no note. m_noteChanged is raised
// only for an existing note that was confirmed and really altered; a new note is reported by
// storeNote anyway.
int TGis_Note_Editor::runDialog(bool newNote)
{
    m_noteChanged = false;
    TPluvoDialog *dialog = Dialog();
    Tgis_Note *note = Note();
    if (!dialog || !note)
        return 1;
    dialog->SetNewObject(newNote);
    dialog->SetInput(note);
    dialog->DoIt();
    m_noteChanged = !newNote && dialog->Result() == noteStore && dialog->Modified();
    return dialog->Result();
}

// Decides what becomes of the note in work. A new one is added to the layer or dropped; an
// existing one at its old place is reported only if the dialog changed it; a moved one is indexed
// again and reported. The coordinates are compared exactly, which works because the press copied
// these same values.
void TGis_Note_Editor::storeNote(bool newNote, int result)
{
    Tgis_Note *note = Note();
    TEntity *level = m_level.get();
    if (!note)
        return;
    if (newNote) {
        // Cleared before the checks, so no way out of this branch leaves the flag set for the next
        // action.
        m_newNote = false;
        if (result != 1 || !level) {
            SetNote(nullptr);
            return;
        }
        // A text of blanks counts as empty. The name does not count, because On_tm_MouseDown gives
        // one to each new note.
        if (note->Text().trimmed().isEmpty() && note->NoImages() && note->NoAudios()) {
            port::showMessage(noteNothingMessage);
            SetNote(nullptr);
            return;
        }
        if (auto *layer = dynamic_cast<TRectEntity *>(level))
            layer->AddAndUpdateRect(note);
        else
            level->AddElement(note);
    } else if (note->GetX() == m_oldX && note->GetY() == m_oldY) {
        // Written in the dialog, the note still belongs to the project's
        // changes; its place is as it was.
        if (std::exchange(m_noteChanged, false)) {
            PostToMainTool(tm_ModelChanged);
            PostMsgToOwners(tm_ReviewByElement, note, false);
        }
        return;
    }
    // The report below covers the dialog's change too, so it must not be sent again later.
    m_noteChanged = false;
    // Indexed (again) at its place, so that it is picked where it is drawn.
    if (TRectEntityQTree *tree = m_levelQT.get()) {
        // Taken out before it is put in: a moved note was filed under its old place, and without
        // this step it would be in the tree twice.
        RemoveFromQTree(note, tree);
        tree->SetNextRectEntity(note);
    }
    // The notes belong to the open project: it is marked modified.
    PostToMainTool(tm_ModelChanged);
    PostMsgToOwners(tm_ReviewByElement, note, false);
}

} // namespace pluvo
