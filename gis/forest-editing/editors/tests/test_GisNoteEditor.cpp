// The note editor in a map window driven through the window's own input:
// a new note named after the stand group under the click, the dialog
// deciding whether it is stored, a note without content refused with a
// message, and a dragged note indexed again where it now lies.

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

TAreaElement *leftHalf()
{
    auto *area = new TAreaElement;
    for (const QPointF &p : {QPointF(100, 100), QPointF(300, 100), QPointF(300, 500), QPointF(100, 500)})
        area->AddXY(p.x(), p.y());
    area->RecalculateRect();
    return area;
}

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
        const int messagesBefore = int(host.messages().size());
        answer = c.answer;
        fill = [&](Tgis_Note &note) {
            note.SetText(QString::fromUtf8(c.text));
            if (c.image) {
                note.CheckImages();
                note.Images()->AddString(QStringLiteral("foto.jpg"));
            }
        };
        input->move(px(c.at.x(), c.at.y()));
        input->click(px(c.at.x(), c.at.y()));
        ASSERT_EQ(seenNames.size(), &c - cases + 1);
        EXPECT_EQ(seenNames.back(), QString::fromUtf8(c.name)) << c.text;
        EXPECT_TRUE(seenNew.back());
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
    project->SetModified(false);
    input->move(px(200, 300));
    input->drag(px(200, 300), px(400, 400));
    ASSERT_TRUE(note.get());
    EXPECT_NEAR(note->GetX(), 400, 2.5);
    EXPECT_NEAR(note->GetY(), 400, 2.5);
    EXPECT_EQ(dialog->runs, runs) << "a move asks nothing";
    EXPECT_EQ(notes->GetCount(), 1);
    EXPECT_GE(notes->IndexOf(note.get()), 0) << "it stays in its layer";
    EXPECT_TRUE(picksAt(400, 400));
    EXPECT_FALSE(picksAt(200, 300));
    input->pump();
    EXPECT_TRUE(project->Modified()) << "a moved note marks the project modified";
}

} // namespace
} // namespace pluvo::test
