// The annotation model: texts read from the labelled objects through the
// layer's class and property, lost anchors left where anchors are taken
// away, the mixed-anchor test, links between annotations, notes' lists and
// text blocks' lines.

#include "../../tests/DisplayTestSupport.h"

#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"

#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Each test starts with an empty layer that labels TTopolPointElement by Barva, or by Znacka as
// the alternative, and with an owner for the labelled objects. The helpers build objects and
// annotations that share geometries, which is what most of these tests turn on.
class Annotations : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        InitExchangeModule();
        InitDisplayAnnotationsModule();
        layer = std::make_unique<TGeometryAnnotationCollection>();
        // The modules must be registered by now: the name is looked up in the registry at once,
        // and an unknown class would leave the layer with Error 1 and no class.
        layer->SetElementClassName(QStringLiteral("TTopolPointElement"));
        layer->SetPropertyName(QStringLiteral("Barva"));
        layer->SetAltPropertyName(QStringLiteral("Znacka"));
        objects = std::make_unique<TOwnerEntity>();
    }
    // A labelled point object with its colour and symbol codes at (x, y).
    TTopolPointElement *object(int colour, int symbol, double x, double y)
    {
        // The owner in the fixture keeps the object, so a test must not delete the pointer it gets
        // back.
        auto *o = new TTopolPointElement;
        auto *point = new TPointElement;
        point->SetByDoubleRect({x, y, x, y});
        o->SetGeometry(point);
        o->SetBarva(qint16(colour));
        o->SetZnacka(qint16(symbol));
        objects->AddElement(o);
        return o;
    }
    // An annotation in the layer anchored on the objects' geometries.
    TGeometryTextAnnotation *annotate(std::initializer_list<TTopolPointElement *> anchors)
    {
        // Each geometry gains the annotation as a second owner beside its object, and the layer
        // keeps the annotation. An empty list gives an annotation without children, for tests that
        // need a leader line before the anchor.
        auto *a = new TGeometryTextAnnotation;
        for (TTopolPointElement *o : anchors)
            a->AddElement(o->Geometry());
        layer->AddElement(a);
        return a;
    }
    static TAnnotationAbscissa *leader(double x1, double y1, double x2, double y2)
    {
        // The line has no owner yet; the caller has to add it to an annotation.
        auto *l = new TAnnotationAbscissa;
        l->SetX1(x1);
        l->SetY1(y1);
        l->SetX2(x2);
        l->SetY2(y2);
        l->Update();
        return l;
    }
    // Objects before the layer, so the layer's annotations let go of the
    // geometries first (their owners decide the order of the free).
    std::unique_ptr<TOwnerEntity> objects;
    std::unique_ptr<TGeometryAnnotationCollection> layer;
};

TEST_F(Annotations, TheTextComesFromTheLabelledObjectThroughTheLayersClassAndProperty)
{
    struct Case {
        const char *what;
        const char *className;
        const char *property;
        const char *altProperty;
        bool altText;
        QString expected;
    };
    const std::vector<Case> cases{
        {"the property of the labelled object", "TTopolPointElement", "Barva", "Znacka", false, "12"},
        {"the alternative property", "TTopolPointElement", "Barva", "Znacka", true, "3"},
        {"an unregistered class", "TNeniTakovaTrida", "Barva", "Znacka", false, ""},
        {"an empty property name", "TTopolPointElement", "", "Znacka", false, "???"},
        {"an empty alternative property name", "TTopolPointElement", "Barva", "", true, "???"},
        {"a class the geometry's owner is not of", "TTopolLineElement", "Barva", "Znacka", false, ""},
    };
    // One annotation serves all cases, which also shows that no text is kept from the settings
    // before.
    TGeometryTextAnnotation *a = annotate({object(12, 3, 0, 0)});
    for (const Case &c : cases) {
        layer->SetElementClassName(QString::fromLatin1(c.className));
        layer->SetPropertyName(QString::fromLatin1(c.property));
        layer->SetAltPropertyName(QString::fromLatin1(c.altProperty));
        a->SetAltText(c.altText);
        EXPECT_EQ(a->Text(), c.expected) << c.what;
        // The published property has to give the same text as the method.
        EXPECT_EQ(a->GetPropertyStringByName(QStringLiteral("Text")), c.expected) << c.what;
    }
    layer->SetElementClassName(QStringLiteral("TNeniTakovaTrida"));
    EXPECT_EQ(layer->Error(), 1);
    // The lookup ignores letter case, and a name that is found clears the error left by the one
    // before.
    layer->SetElementClassName(QStringLiteral("ttopolpointelement"));
    EXPECT_EQ(layer->Error(), 0);
    // Outside any layer there is nothing to read.
    auto loose = std::make_unique<TGeometryTextAnnotation>();
    // Without a layer there is neither a class nor a property name to go by.
    EXPECT_EQ(loose->Text(), QString());
    EXPECT_FALSE(loose->ByText());
}

TEST_F(Annotations, AnAnchorTakenAwayLeavesALostAnchorAndItsLeaderLineGoes)
{
    TTopolPointElement *stand = object(12, 3, 100, 200);
    TTopolPointElement *other = object(13, 3, 300, 400);
    {
        SCOPED_TRACE("an anchor after a leader line");
        TGeometryTextAnnotation *a = annotate({});
        // The leader goes in just before its anchor, since this place is the only tie between the
        // two.
        a->AddElement(leader(50, 60, 100, 200));
        a->AddElement(stand->Geometry());
        a->AddElement(other->Geometry());
        a->RemoveElement(stand->Geometry());
        // Three children less the anchor and its leader, plus the lost anchor, make two.
        ASSERT_EQ(a->GetCount(), 2);
        auto *lost = ElementAs<TAnnotationLostAnchor>(a->Get(0));
        ASSERT_TRUE(lost);
        // The leader's start (50, 60) is kept, not the anchor's own point (100, 200).
        EXPECT_EQ(lost->X(), 50);
        EXPECT_EQ(lost->Y(), 60);
        EXPECT_TRUE(lost->Fous());
        EXPECT_EQ(a->Get(1), other->Geometry());
        // The annotation is no longer an owner, and the geometry was not freed with the removal.
        EXPECT_EQ(stand->Geometry()->GetOwnersCount(), 1) << "the object keeps its geometry";
    }
    {
        SCOPED_TRACE("the last anchor, no leader line");
        TGeometryTextAnnotation *a = annotate({stand});
        a->RemoveElement(stand->Geometry());
        ASSERT_EQ(a->GetCount(), 1);
        auto *lost = ElementAs<TAnnotationLostAnchor>(a->Get(0));
        ASSERT_TRUE(lost);
        // With no leader before it, the lost anchor takes the geometry's own point.
        EXPECT_EQ(lost->X(), 100);
        EXPECT_EQ(lost->Y(), 200);
        EXPECT_FALSE(lost->Fous());
    }
    {
        SCOPED_TRACE("NoAnchor: nothing takes the anchor's place");
        TGeometryTextAnnotation *a = annotate({});
        a->AddElement(leader(50, 60, 100, 200));
        a->AddElement(stand->Geometry());
        a->SetNoAnchor(true);
        a->RemoveElement(stand->Geometry());
        // Both children go and no lost anchor comes in.
        EXPECT_EQ(a->GetCount(), 0) << "the leader line goes all the same";
    }
    {
        SCOPED_TRACE("Anchor := TRUE takes every anchor away");
        // The annotation of the first block still holds the geometry of the second object: a
        // geometry may be the anchor of several annotations at once.
        TGeometryTextAnnotation *a = annotate({stand, other});
        // Goes through the published property, so the conversion from text is tested along with
        // SetAnchor.
        a->SetPropertyStringByName(QStringLiteral("Anchor"), QStringLiteral("TRUE"));
        EXPECT_EQ(a->Anchors().size(), 0u);
        EXPECT_EQ(a->GetCount(), 2);
        // The second lost anchor stands where the second anchor was, so the order of children is
        // kept.
        EXPECT_EQ(ElementAs<TAnnotationLostAnchor>(a->Get(1))->X(), 300);
    }
}

TEST_F(Annotations, AFreedObjectLeavesItsAnchorUnlabelledAndAFreedAnnotationLeavesTheObjectsWhole)
{
    TTopolPointElement *stand = object(12, 3, 100, 200);
    TTopolPointElement *kept = object(13, 3, 5, 6);
    TGeometryTextAnnotation *a = annotate({stand, kept});
    ASSERT_EQ(a->Text(), QStringLiteral("12"));
    // The object goes but its geometry stays, as the annotation still owns it. The pointer to the
    // object must not be used from here on.
    objects->FreeElement(stand);
    ASSERT_EQ(a->Anchors().size(), 2u) << "the annotation still holds the geometry";
    // The second anchor still has its object, with colour 13, yet the text does not fall back on
    // it.
    EXPECT_EQ(a->Text(), QString()) << "its object is gone";
    layer->FreeElement(a);
    ASSERT_TRUE(kept->Geometry());
    EXPECT_EQ(kept->Geometry()->AbsRefX(), 5) << "the object's geometry outlives the annotation";
    // Back from two owners to one: freeing the annotation only gives up its share in the geometry.
    EXPECT_EQ(kept->Geometry()->GetOwnersCount(), 1);
}

TEST_F(Annotations, AnchorsOfDifferentObjectsAreMixedUnlessTheirTextsAgreeByText)
{
    struct Case {
        const char *what;
        int secondColour;
        bool sameObject;
        bool byText;
        bool mishMash;
    };
    // Colours are the texts here, so 12 and 12 agree by text while 12 and 14 do not. Without
    // ByText the objects themselves are compared, and equal texts do not help.
    const std::vector<Case> cases{
        {"two objects", 12, false, false, true},
        {"two objects of equal text by text", 12, false, true, false},
        {"two objects of different texts by text", 14, false, true, true},
        {"one object twice", 12, true, false, false},
    };
    for (const Case &c : cases) {
        TTopolPointElement *first = object(12, 0, 0, 0);
        TTopolPointElement *second = c.sameObject ? first : object(c.secondColour, 0, 10, 10);
        auto *a = new TGeometryTextAnnotation;
        a->AddElement(first->Geometry());
        // One geometry added twice would not test this; two separate geometries with the same
        // object as owner do.
        if (c.sameObject) {
            // A second part of the same object.
            auto *part = new TPointElement;
            part->SetByDoubleRect({5, 5, 5, 5});
            first->AddElement(part);
            a->AddElement(part);
        } else {
            a->AddElement(second->Geometry());
        }
        layer->AddElement(a);
        // The flag belongs to the layer and so changes the answer of every annotation in it; it is
        // set anew for each case, before the question is asked.
        layer->SetByText(c.byText);
        EXPECT_EQ(a->MishMash(), c.mishMash) << c.what;
        EXPECT_TRUE(a->Multi()) << c.what;
    }
    layer->SetNoGeometry(true);
    // The first annotation has two different objects, and ByText was left off by the last case, so
    // only NoGeometry can make the answer false.
    EXPECT_FALSE(ElementAs<TGeometryTextAnnotation>(layer->Get(0))->MishMash()) << "NoGeometry";
}

TEST_F(Annotations, NumberAndUpperCaseTestsOfTheText)
{
    // A string entity lets each case set any text, where the colour codes could give only numbers.
    layer->SetElementClassName(QStringLiteral("TStringEntity"));
    layer->SetPropertyName(QStringLiteral("Value"));
    struct Case {
        const char *text;
        bool isNumber;
        bool isUpperCase;
    };
    // An empty text passes both tests because no character fails them. Digits have no case, so
    // "0123" counts as upper case. The accented words show that letters outside ASCII are compared
    // by case too.
    const std::vector<Case> cases{
        {"0123", true, true}, {"12a", false, false}, {"", true, true}, {"ČÁST", false, true}, {"Část", false, false},
        {"1A", false, true},
    };
    auto *labelled = new TStringEntity;
    auto *point = new TPointElement;
    // The string entity becomes the owner of the point, and through this owner the annotation
    // finds its text.
    labelled->AddElement(point);
    objects->AddElement(labelled);
    auto *a = new TGeometryTextAnnotation;
    a->AddElement(point);
    layer->AddElement(a);
    for (const Case &c : cases) {
        labelled->SetValue(QString::fromUtf8(c.text));
        // Checked first, so a failure in reading the text is not taken for one in the two tests
        // below.
        ASSERT_EQ(a->Text(), labelled->Value());
        EXPECT_EQ(a->IsNumber(), c.isNumber) << c.text;
        EXPECT_EQ(a->IsUpperCase(), c.isUpperCase) << c.text;
    }
}

TEST_F(Annotations, UnlinkingPutsTheFreedAnnotationBackIntoTheLayer)
{
    TGeometryTextAnnotation *holder = annotate({object(1, 0, 0, 0)});
    auto *linked = new TGeometryTextAnnotation;
    // The linked annotation is not a child of the layer itself; it reaches the layer through its
    // holder.
    holder->AddElement(linked);
    EXPECT_TRUE(holder->HasLink());
    EXPECT_TRUE(linked->Linked());
    EXPECT_EQ(linked->GACollection(), layer.get());
    // Here the link is broken from the held side, and further down from the holder's side. In both
    // cases it is the held annotation that moves.
    linked->SetUnLink(true);
    EXPECT_FALSE(holder->HasLink());
    EXPECT_FALSE(linked->Linked());
    // The holder is at 0, so the freed annotation was added at the end.
    EXPECT_EQ(layer->IndexOf(linked), 1);

    auto *held = new TGeometryTextAnnotation;
    holder->AddElement(held);
    holder->SetPropertyStringByName(QStringLiteral("UnLink"), QStringLiteral("TRUE"));
    EXPECT_FALSE(holder->HasLink());
    EXPECT_EQ(layer->IndexOf(held), 2);
}

TEST_F(Annotations, NotesMakeTheirListsOnceAndTakeAChildOnce)
{
    Tgis_Note note;
    EXPECT_TRUE(note.NoImages());
    EXPECT_TRUE(note.CheckImages());
    TStringListElement *images = note.Images();
    ASSERT_TRUE(images);
    EXPECT_EQ(images->GetName(), QStringLiteral("IMG"));
    // A missing list and an empty one give the same answer, so NoImages does not tell whether
    // CheckImages has run.
    EXPECT_TRUE(note.NoImages()) << "an empty list";
    images->AddString(QStringLiteral("foto.jpg"));
    EXPECT_FALSE(note.NoImages());
    EXPECT_TRUE(note.CheckImages());
    EXPECT_EQ(note.Images(), images) << "the list is made once";
    EXPECT_TRUE(note.CheckAudios());
    EXPECT_EQ(note.Audios()->GetName(), QStringLiteral("AUD"));
    const int count = note.GetCount();
    // The list is already a child; a second entry would raise the count.
    note.AddElement(images);
    EXPECT_EQ(note.GetCount(), count);
    // A new list replaces the old one, which goes.
    auto *other = new TStringListElement;
    note.SetImages(other);
    EXPECT_EQ(note.Images(), other);
    // One list out and one in leave the count as it was. The pointer to the old list is no longer
    // valid.
    EXPECT_EQ(note.GetCount(), count);
}

// A note read back from a model file holds its lists as plain children:
// each is found by its name, not mistaken for the other.
TEST_F(Annotations, ANoteReadBackFindsItsListsByName)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("poznamka.mdl"));
    struct Case {
        const char *images, *audios;
    } cases[] = {{"foto.jpg", "hlas.wav"}, {"", "hlas.wav"}, {"foto.jpg", ""}, {"", ""}};
    // The four cases cover both lists, each one alone and none. The single ones matter most: a
    // note with only sounds must not give that list as its pictures.
    for (const Case &c : cases) {
        {
            Tgis_Note note;
            note.SetText(QStringLiteral("Kůrovec"));
            // Sounds are made before pictures, so a search by position instead of by name would
            // mix the lists up.
            if (*c.audios) {
                note.CheckAudios();
                note.Audios()->AddString(QString::fromLatin1(c.audios));
            }
            if (*c.images) {
                note.CheckImages();
                note.Images()->AddString(QString::fromLatin1(c.images));
            }
            SaveModelFile(&note, file);
        }
        // The caller owns the element that was read, so it is held here and freed at the end of
        // each round.
        std::unique_ptr<TElement> read(LoadModelFile(file));
        auto *note = dynamic_cast<Tgis_Note *>(read.get());
        ASSERT_TRUE(note);
        EXPECT_EQ(note->NoImages(), !*c.images) << c.images << "/" << c.audios;
        EXPECT_EQ(note->NoAudios(), !*c.audios) << c.images << "/" << c.audios;
        // A note without the list gives null, so the text is read only where one was written.
        if (*c.images) {
            EXPECT_EQ(note->Images()->GetString(0), QString::fromLatin1(c.images));
        }
        if (*c.audios) {
            EXPECT_EQ(note->Audios()->GetString(0), QString::fromLatin1(c.audios));
        }
        const int count = note->GetCount();
        EXPECT_TRUE(note->CheckImages());
        EXPECT_TRUE(note->CheckAudios());
        // Each missing list adds one child: with neither in the file the count grows by 2, with
        // both it stays.
        EXPECT_EQ(note->GetCount(), count + !*c.images + !*c.audios) << "a list read back is not made again";
    }
}

TEST_F(Annotations, TextBlockLinesFromAFileAListAndAnotherListJoined)
{
    TTextBlock block;
    EXPECT_EQ(block.LineHeight(), 0.015);
    EXPECT_EQ(block.TextHeight(), 0.01);
    EXPECT_EQ(block.LinesCount(), 0);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("popis.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The line end after the last word does not make a fourth, empty line.
        f.write("smrk\nbuk\ndub\n");
    }
    block.SetFileName(dir.filePath(QStringLiteral("chybi.txt")));
    EXPECT_EQ(block.LinesCount(), 0) << "a missing file reads nothing";
    block.SetFileName(file);
    EXPECT_EQ(block.LineTexts(), (QStringList{"smrk", "buk", "dub"}));
    block.SetFileName(file);
    EXPECT_EQ(block.LinesCount(), 3) << "a second read replaces the lines";

    block.SetDelimiter(QStringLiteral(": "));
    // SetLinesPlus only reads the list, so the test keeps and frees it. A list given to SetLines
    // belongs to the block instead.
    std::unique_ptr<TStringListElement> shorter(TStringListElement::CreateFromStringList({"1", "2"}));
    block.SetLinesPlus(shorter.get());
    // Two items against three lines: nothing is joined, not even the first two.
    EXPECT_EQ(block.LineTexts(), (QStringList{"smrk", "buk", "dub"})) << "lists of different lengths";
    std::unique_ptr<TStringListElement> plus(TStringListElement::CreateFromStringList({"40", "30", "20"}));
    block.SetLinesPlus(plus.get());
    EXPECT_EQ(block.LineTexts(), (QStringList{"smrk: 40", "buk: 30", "dub: 20"}));

    // Sorting works on the joined texts already in the block, and at once, without a new list.
    block.SetSorted(true);
    EXPECT_EQ(block.LineTexts(), (QStringList{"buk: 30", "dub: 20", "smrk: 40"}));
    // Sorted is still on from above, so the order given here does not last.
    block.SetLines(TStringListElement::CreateFromStringList({"olše", "jasan"}));
    EXPECT_EQ(block.LineTexts(), (QStringList{"jasan", "olše"})) << "a new list is sorted too";
}

} // namespace
