// The note editor in a map window driven through the window's own input:
// a new note named after the stand group under the click, the dialog
// deciding whether it is stored, a note without content refused with a
// message, and a dragged note indexed again where it now lies; the note
// dialog writing the text and files typed into its form.

#include "app/shell/core/e_Project.h"
#include "app/shell/core/t_MainTool.h"
#include "gis/forest-editing/editors/ForestEditorsRegistration.h"
#include "gis/forest-editing/editors/t_GisNoteEditor.h"
#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/editing/editors/tests/EditorTestSupport.h"
#include "platform/geometry/shapes/e_AreaElement.h"

namespace pluvo::test {
namespace {

// Covers x from 100 to 300. Clicks left of 300 fall into the group, and the one at 450 falls
// outside it.
TAreaElement *leftHalf()
{
    auto *area = new TAreaElement;
    for (const QPointF &p : {QPointF(100, 100), QPointF(300, 100), QPointF(300, 500), QPointF(100, 500)})
        area->AddXY(p.x(), p.y());
    area->RecalculateRect();
    return area;
}

// SetUp puts one stand group, an empty note layer and an active editor in place. A test steers the
// dialog through fill, which writes into the note, and answer, and reads back from seenNames and
// seenNew what the editor passed in.
class NoteEditorTest : public EditorWindowTest {
protected:
    void SetUp() override
    {
        EditorWindowTest::SetUp();
        InitGisParcelsModule();
        InitGisForestModule();
        InitForestEditorsModule();
        AddSplitSquare(layer.get());
        auto *data = static_cast<TEntity *>(World()->FindElementName(QStringLiteral("DATA")));
        // The forest model is found in the project data of the object model.
        auto *project = new TOwnerEntity;
        project->SetName(QStringLiteral("DATA"));
        // A second element named DATA, placed in the object model; the one found above in the
        // world holds the note layer.
        World()->ObjectModel()->AddElement(project);
        auto *model = new Tgis_ForestModel;
        model->SetName(QStringLiteral("LHC"));
        project->AddElement(model);
        // Group 3 of stand a of 12A covers the left half of the square.
        model->CreateSkupina(1, 1, 12, QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("3"))
            ->AddGeometry(leftHalf());
        model->SetUpdateAll(true);
        notes = new TRectEntity;
        notes->SetName(QStringLiteral("Poznamky"));
        data->AddElement(notes.get());
        editor = new TGis_Note_Editor;
        editor->SetLevelName(QStringLiteral("DATA.Poznamky"));
        editor->SetPixelTolerance(4);
        dialog = new AnsweringDialog;
        // The name is recorded before fill touches the note, so it is the one the editor gave. The
        // note is filled before the answer goes back, as the editor judges its content afterwards.
        dialog->answer = [this](AnsweringDialog &d) {
            auto *note = dynamic_cast<Tgis_Note *>(d.Input());
            seenNames << (note ? note->GetName() : QString());
            seenNew << d.NewObject();
            if (note && fill)
                fill(*note);
            return answer;
        };
        editor->SetDialog(dialog.get());
        activate(editor.get());
    }
    Tgis_Note *noteAt(int index) const { return dynamic_cast<Tgis_Note *>(notes->Get(index)); }
    // Whether the editor picks a note under the pixel of the model point.
    bool picksAt(double x, double y)
    {
        // Moving the cursor is enough to make the editor pick, and without a click no dialog
        // opens.
        input->move(px(x, y));
        return editor->CursorIndex() == 1;
    }

    WeakRef<TRectEntity> notes;
    WeakRef<TGis_Note_Editor> editor;
    WeakRef<AnsweringDialog> dialog;
    std::function<void(Tgis_Note &)> fill;
    QStringList seenNames;
    QList<bool> seenNew;
    int answer = 1;
};

// The rows separate the reasons for storing: text alone, an image with blank text, and neither,
// which is refused with the message. The last row has text but is cancelled, so it is dropped
// silently.
TEST_F(NoteEditorTest, ANewNoteIsNamedAfterTheStandGroupAndStoredWhenItSaysSomething)
{
    struct Case {
        QPointF at;
        const char *text;
        bool image;
        int answer;
        const char *name;
        bool stored, message;
    } cases[] = {
        {{200, 300}, "Kůrovec", false, 1, "12Aa 3", true, false},
        {{450, 300}, "Mokřad", false, 1, "Mimo les", true, false},
        {{150, 150}, "   ", true, 1, "12Aa 3", true, false},
        {{250, 450}, "  ", false, 1, "12Aa 3", false, true},
        {{200, 200}, "Storno", false, 2, "12Aa 3", false, false},
    };
    int stored = 0;
    for (const Case &c : cases) {
        // Messages pile up over the cases, so the count taken here lets mid() look only at those
        // of the current one.
        const int messagesBefore = int(host.messages().size());
        answer = c.answer;
        // Holds the current case by reference, so it is valid for this pass only. It is cleared
        // after the loop, before the next click could run it.
        fill = [&](Tgis_Note &note) {
            note.SetText(QString::fromUtf8(c.text));
            if (c.image) {
                // Called before Images() so that there is a list to add to; a note without images
                // need not have one.
                note.CheckImages();
                note.Images()->AddString(QStringLiteral("foto.jpg"));
            }
        };
        // The pick follows the cursor, which the case before may have left over its own stored
        // note, so it is moved to the new point ahead of the click.
        input->move(px(c.at.x(), c.at.y()));
        input->click(px(c.at.x(), c.at.y()));
        // The pointer difference is the index of the case, so this demands exactly one dialog run
        // per click, including refused and cancelled ones.
        ASSERT_EQ(seenNames.size(), &c - cases + 1);
        EXPECT_EQ(seenNames.back(), QString::fromUtf8(c.name)) << c.text;
        EXPECT_TRUE(seenNew.back());
        // The flag adds 1 or 0, so after a stored case the new note is at index stored - 1.
        stored += c.stored;
        ASSERT_EQ(notes->GetCount(), stored) << c.text;
        const QStringList said = host.messages().mid(messagesBefore);
        EXPECT_EQ(said.contains(QString::fromUtf8("Poznámka neobsahuje žádné relevantní údaje - takže nic!")),
                  c.message)
            << c.text;
        if (c.stored) {
            EXPECT_EQ(noteAt(stored - 1)->Text(), QString::fromUtf8(c.text));
            EXPECT_TRUE(picksAt(c.at.x(), c.at.y())) << "indexed for picking: " << c.text;
        }
    }
    EXPECT_GE(notes->MaxX(), 450) << "the layer's box covers its notes";

    // A click on a stored note opens the dialog for it, as an existing one.
    fill = {};
    input->move(px(200, 300));
    input->click(px(200, 300));
    EXPECT_FALSE(seenNew.back());
    EXPECT_EQ(notes->GetCount(), stored);
}

// Both ends of the move are checked: a hit at (400, 400) shows that the note was indexed anew, and
// no hit at (200, 300) that the old entry is gone.
TEST_F(NoteEditorTest, ADraggedNoteIsPickedWhereItNowLies)
{
    fill = [](Tgis_Note &note) { note.SetText(QStringLiteral("Hranice")); };
    input->move(px(200, 300));
    input->click(px(200, 300));
    ASSERT_EQ(notes->GetCount(), 1);
    WeakRef<Tgis_Note> note(noteAt(0));
    const int runs = dialog->runs;
    auto *project = new TVOZIRUVEProject;
    mainTool->SetProject(project);
    // Reset after the note was stored, so that only the drag can set the flag again.
    project->SetModified(false);
    input->move(px(200, 300));
    input->drag(px(200, 300), px(400, 400));
    ASSERT_TRUE(note.get());
    // The drop point passes through window pixels, so the position is compared with some slack and
    // not exactly.
    EXPECT_NEAR(note->GetX(), 400, 2.5);
    EXPECT_NEAR(note->GetY(), 400, 2.5);
    EXPECT_EQ(dialog->runs, runs) << "a move asks nothing";
    EXPECT_EQ(notes->GetCount(), 1);
    EXPECT_GE(notes->IndexOf(note.get()), 0) << "it stays in its layer";
    EXPECT_TRUE(picksAt(400, 400));
    EXPECT_FALSE(picksAt(200, 300));
    // Pending events are run first, and the modified flag is read only after that.
    input->pump();
    EXPECT_TRUE(project->Modified()) << "a moved note marks the project modified";
}

// The note dialog in the editor, answered through its form: a new note
// gets what is typed; an existing note shows what it holds, and only a
// change confirmed with OK is written and marks the project modified.
TEST_F(NoteEditorTest, TheNoteDialogWritesWhatIsTypedIntoTheNote)
{
    auto *noteDialog = new TGis_NoteDialog;
    // Replaces the answering dialog from SetUp, so fill, answer and seenNames have no effect here.
    editor->SetDialog(noteDialog);
    struct Typed {
        const char *text, *images, *audios;
        int answer;
    };
    // The answerer reads this by reference, so it has to be set before each click.
    Typed typed{};
    struct Shown {
        QString caption, name, text, images, audios;
    };
    QList<Shown> shown;
    TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
        auto *form = dynamic_cast<TGis_NoteDialog_Form *>(&f);
        // The answerer is asked for any form, not only the note form; another one is simply
        // cancelled.
        if (!form)
            return int(noteCancel);
        // Recorded before the fields are overwritten, so shown holds what the dialog loaded from
        // the note and not what is typed next.
        shown.push_back({form->Caption(), form->Text(QStringLiteral("l_Nazev")), form->Text(QStringLiteral("ed_Text")),
                         form->Text(QStringLiteral("ed_Obrazky")), form->Text(QStringLiteral("ed_Zvuky"))});
        form->SetText(QStringLiteral("ed_Text"), QString::fromUtf8(typed.text));
        form->SetText(QStringLiteral("ed_Obrazky"), QString::fromUtf8(typed.images));
        form->SetText(QStringLiteral("ed_Zvuky"), QString::fromUtf8(typed.audios));
        return typed.answer;
    });
    auto *project = new TVOZIRUVEProject;
    mainTool->SetProject(project);
    // A missing list gives the same empty text as an empty one, so the checks need not tell the
    // two apart.
    auto files = [](const TStringListElement *list) {
        QStringList names;
        for (int i = 0; list && i < list->GetCount(); ++i)
            names << list->GetString(i);
        return names.join(QLatin1Char('|'));
    };

    // Split at the semicolons this gives three parts. The middle one is blank and falls away, and
    // the first loses its spaces, which leaves two names.
    typed = {"Kůrovec", " les1.jpg ; ;les2.jpg", "", noteStore};
    input->move(px(200, 300));
    input->click(px(200, 300));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].caption, QString::fromUtf8("Nová poznámka"));
    EXPECT_EQ(shown[0].name, "12Aa 3");
    EXPECT_EQ(shown[0].text, "");
    ASSERT_EQ(notes->GetCount(), 1);
    WeakRef<Tgis_Note> note(noteAt(0));
    EXPECT_EQ(note->Text(), QString::fromUtf8("Kůrovec"));
    EXPECT_EQ(files(note->Images()), "les1.jpg|les2.jpg") << "names trimmed, empty ones dropped";
    ASSERT_TRUE(note->Images());
    EXPECT_EQ(note->Images()->GetName(), "IMG");
    EXPECT_TRUE(note->NoAudios());

    // The stored note clicked again: (what is typed, answer, text, images,
    // audios afterwards, project modified).
    struct Case {
        // The rows build on each other, since they all edit the same note. The first confirms
        // unchanged values and must not mark the project; the second changes the text but cancels,
        // so the third starts from the old text again. The last empties the images and adds a
        // sound.
        Typed typed;
        const char *text, *images, *audios;
        bool modified;
    } cases[] = {
        {{"Kůrovec", "les1.jpg;les2.jpg", "", noteStore}, "Kůrovec", "les1.jpg|les2.jpg", "", false},
        {{"Vývrat", "les1.jpg;les2.jpg", "", noteCancel}, "Kůrovec", "les1.jpg|les2.jpg", "", false},
        {{"Vývrat", "les1.jpg;les2.jpg", "", noteStore}, "Vývrat", "les1.jpg|les2.jpg", "", true},
        {{"Vývrat", "", "hlas.wav", noteStore}, "Vývrat", "", "hlas.wav", true},
    };
    for (const Case &c : cases) {
        // Cleared on every pass, otherwise a change in one row would hide that the next one made
        // none.
        project->SetModified(false);
        typed = c.typed;
        const qsizetype before = shown.size();
        input->move(px(200, 300));
        input->click(px(200, 300));
        input->pump();
        ASSERT_EQ(shown.size(), before + 1) << c.typed.text;
        EXPECT_EQ(shown.back().caption, QString::fromUtf8("Poznámka"));
        ASSERT_TRUE(note.get());
        EXPECT_EQ(note->Text(), QString::fromUtf8(c.text)) << c.typed.text;
        EXPECT_EQ(files(note->Images()), QString::fromUtf8(c.images)) << c.typed.text;
        EXPECT_EQ(files(note->Audios()), QString::fromUtf8(c.audios)) << c.typed.text;
        EXPECT_EQ(project->Modified(), c.modified) << c.typed.text << " " << c.typed.answer;
        EXPECT_EQ(notes->GetCount(), 1);
    }
    // The dialog showed the note as it was before each click.
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[1].images, "les1.jpg;les2.jpg");
    EXPECT_EQ(shown[3].text, QString::fromUtf8("Kůrovec")) << "Storno wrote nothing";
    EXPECT_EQ(shown[4].text, QString::fromUtf8("Vývrat"));
    // The answerer refers to typed and shown, which end with this test, so it must not stay set.
    TPLUVOForm::SetModalAnswerer(nullptr);
}

} // namespace
} // namespace pluvo::test
