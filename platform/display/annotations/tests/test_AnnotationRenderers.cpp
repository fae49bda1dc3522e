// The renderers of annotations, notes and text blocks drawn on small
// pictures: the note pin standing on its point, an annotation's text with
// its leader line, the same after its anchor was taken away, and the lines
// of a text block that fit its box.

#include "../../tests/DisplayTestSupport.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/display/annotations/NotePin.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/display/annotations/t_AnnotationInterprets.h"
#include "platform/display/symbology/StrokeFont.h"
#include "platform/display/symbology/StrokeFontWriter.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

namespace {

// One pixel is one metre at 96 dots per inch.
constexpr double kMetrePerPixelScale = 96 / 0.0254;

// Each test has its own temporary folder, which serves both as the program's folder, where the pin
// picture is looked for, and as the service directory with the stroke font and the style file. The
// pin is not written here, so that a test can also run without it.
class AnnotationRenderers : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        InitExchangeModule();
        InitDisplayAnnotationsModule();
        SetProgramFolder(dir.path() + QLatin1Char('/'));
        SetServiceDirectory(dir.path());
        // Digits 1 and 2 as boxes of 6 by 8 units; style 7 draws them one
        // metre a unit in palette colour 3.
        StrokeFontGlyph box;
        // Five level strokes at y 0, 2, 4, 6 and 8, each a move to x 0 and a line to x 6. The
        // lowest, at y 0, lies on the text's origin, where a test below looks for ink.
        for (int y = 0; y <= 8; y += 2) {
            box.strokes.push_back({0, y, false});
            box.strokes.push_back({6, y, true});
        }
        box.strokes.push_back({8, 0, false});
        write(QStringLiteral("Simp.LVF"), MakeStrokeFontFile(0x20, 0x7F, 8, {{'1', box}, {'2', box}}, false));
        // DRUH=7 has to match the style number given to the layer in the annotation test.
        write(QStringLiteral("Styly.txt"), "[STYL]\nDRUH=7\nREZIM=X\nFONT=8\nVYSKA=8\nSIRKA=1\nBARVA=3\n[END]\n");
    }
    void TearDown() override
    {
        // These folders are set for the whole process, and the temporary one goes with the
        // fixture, so later tests must not find its path.
        SetProgramFolder(QString());
        SetServiceDirectory(QString());
    }
    void write(const QString &name, const QByteArray &bytes)
    {
        QFile f(dir.filePath(name));
        // A failed ASSERT leaves only this helper; the caller goes on, with the test marked as
        // failed.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The renderer drawn once over the element on a white 40 × 40 picture
    // centred on (0, 0).
    static QImage draw(TInterpret &renderer, TElement *element)
    {
        // The view runs from -20 to 20 m both ways, so a map point (x, y) falls on pixel (20 + x,
        // 20 - y). The pixel positions in the tests below are worked out this way.
        std::unique_ptr<TBitmapDevice> device = makeBitmapDevice(40, 40, {0, 0}, kMetrePerPixelScale);
        device->Reset();
        // Reset comes first, since it hands over the device and, for notes, loads the picture.
        renderer.Reset(device.get());
        renderer.SetInput(element);
        renderer.DoIt();
        renderer.Close();
        device->Close();
        // A deep copy, because the device and its bitmap are freed on return.
        return device->Bitmap()->copy();
    }
    static int nonWhite(const QImage &picture)
    {
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += picture.pixel(x, y) != qRgb(255, 255, 255);
        return n;
    }
    QTemporaryDir dir;
};

TEST_F(AnnotationRenderers, TheNotePinStandsOnTheNotesPoint)
{
    QString reason;
    ASSERT_TRUE(WriteNotePinPicture(dir.filePath(QLatin1String(kNotePinFileName)), &reason)) << reason.toStdString();
    Tgis_Note note;
    // A box of no size, lying wholly in the view; it falls on pixel (18, 32).
    note.SetByDoubleRect({-2, -12, -2, -12});
    TGis_NoteInterpret renderer;
    const QImage picture = draw(renderer, &note);
    EXPECT_TRUE(matchesGolden(picture, QStringLiteral("note_pin"), 4));
    // The needle's tip: the pixel just above the point's pixel row.
    const int tipX = 20 - 2, tipY = 20 + 12;
    // The picture's bottom row is row 31, one above the point's row 32, because Process takes the
    // full picture height off the point's row.
    EXPECT_NE(picture.pixel(tipX, tipY - 1), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(tipX, tipY + 1), qRgb(255, 255, 255)) << "nothing below the point";
}

TEST_F(AnnotationRenderers, NotesWithoutThePictureOrPartlyOutsideTheViewAreNotDrawn)
{
    {
        SCOPED_TRACE("no Bakule.png beside the program");
        Tgis_Note note;
        note.SetByDoubleRect({0, 0, 0, 0});
        TGis_NoteInterpret renderer;
        EXPECT_EQ(nonWhite(draw(renderer, &note)), 0);
        EXPECT_TRUE(renderer.Picture().isNull());
    }
    QString reason;
    // The pin exists from here on, so the next note can stay undrawn only because of its box.
    ASSERT_TRUE(WriteNotePinPicture(dir.filePath(QLatin1String(kNotePinFileName)), &reason));
    {
        SCOPED_TRACE("a note whose box reaches out of the view");
        Tgis_Note note;
        // The view ends at x 20 and the box at 30. Part of it is visible, which is not enough for
        // a note.
        note.SetByDoubleRect({10, 10, 30, 12});
        // A new renderer, since the first one remembers that its picture was missing.
        TGis_NoteInterpret renderer;
        EXPECT_EQ(nonWhite(draw(renderer, &note)), 0);
    }
}

TEST_F(AnnotationRenderers, AnAnnotationIsDrawnInItsStyleWithItsLeaderLineAndWithoutItOnceTheAnchorIsLost)
{
    TOwnerEntity objects;
    auto labelled = [&objects](int colour, double x, double y) {
        auto *o = new TTopolPointElement;
        auto *point = new TPointElement;
        point->SetByDoubleRect({x, y, x, y});
        o->SetGeometry(point);
        o->SetBarva(qint16(colour));
        objects.AddElement(o);
        return o;
    };
    TTopolPointElement *first = labelled(12, -15, -15);
    TTopolPointElement *second = labelled(12, 15, -15);
    TGeometryAnnotationCollection layer;
    layer.SetElementClassName(QStringLiteral("TTopolPointElement"));
    layer.SetPropertyName(QStringLiteral("Barva"));
    layer.SetStyle(7);
    auto *annotation = new TGeometryTextAnnotation;
    annotation->SetByDoubleRect({-8, 2, 8, 10});
    annotation->SetAbsRefX(-8);
    annotation->SetAbsRefY(2);
    annotation->AddElement(first->Geometry());
    auto *leader = new TAnnotationAbscissa;
    leader->SetX1(10);
    leader->SetY1(-15);
    leader->SetX2(10);
    leader->SetY2(-2);
    leader->Update();
    // The order of children matters: the leader stands just before the second geometry, so it
    // belongs to that anchor and goes with it when the anchor is removed.
    annotation->AddElement(leader);
    annotation->AddElement(second->Geometry());
    layer.AddElement(annotation);
    // The layer's box must cover the annotation, as the renderer tests it against the view before
    // going inside.
    layer.Update();
    ASSERT_EQ(annotation->Text(), QStringLiteral("12"));

    TGeometryTextAnnotationInterpret renderer;
    const QImage withLeader = draw(renderer, &layer);
    EXPECT_TRUE(matchesGolden(withLeader, QStringLiteral("annotation_leader"), 4));
    // The leader's middle, in the style's colour (palette code 3).
    const QRgb middle = withLeader.pixel(20 + 10, 20 + 8);
    EXPECT_EQ(middle, withLeader.pixel(20 - 8 + 1, 20 - 2)) << "the text's bottom stroke";
    EXPECT_NE(middle, qRgb(255, 255, 255));

    annotation->RemoveElement(second->Geometry());
    const QImage lost = draw(renderer, &layer);
    EXPECT_TRUE(matchesGolden(lost, QStringLiteral("annotation_lost_anchor"), 4));
    EXPECT_EQ(lost.pixel(20 + 10, 20 + 8), qRgb(255, 255, 255)) << "the leader line went with its anchor";
    EXPECT_LT(nonWhite(lost), nonWhite(withLeader));
    // The first anchor is still there, so the text can still be read from its object.
    EXPECT_GT(nonWhite(lost), 20) << "the text stays";

    // Process returns before both the text and the leader lines.
    annotation->SetVisible(false);
    EXPECT_EQ(nonWhite(draw(renderer, &layer)), 0) << "an invisible annotation";
}

TEST_F(AnnotationRenderers, ATextBlockWritesOnlyTheLinesThatStartInsideItsBox)
{
    struct Case {
        const char *what;
        double minY;
        int linesDrawn;
    };
    // Lines start at 18, 8, -2 and -12 m; the box ends at minY.
    const std::vector<Case> cases{{"all four", -15, 4}, {"two", 0, 2}, {"one, exactly at the bottom", 18, 1}};
    for (const Case &c : cases) {
        TTextBlock block;
        block.SetByDoubleRect({-18, c.minY, 18, 18});
        // The last case has no height: top and bottom are both 18, and the first line still counts
        // as inside.
        block.SetLineHeight(10);
        // Letters of 6 m at a step of 10 m leave blank rows between lines, so each line makes a
        // band of its own.
        block.SetTextHeight(6);
        block.SetLines(TStringListElement::CreateFromStringList({"WWW", "WWW", "WWW", "WWW"}));
        TTextBlockInterpret renderer;
        const QImage picture = draw(renderer, &block);
        // Count bands of rows that hold ink.
        int bands = 0;
        bool inBand = false;
        for (int y = 0; y < picture.height(); ++y) {
            bool ink = false;
            // Only fairly dark pixels count as ink, so the pale edges of smoothed letters do not
            // join two bands.
            for (int x = 0; x < picture.width() && !ink; ++x)
                ink = qGray(picture.pixel(x, y)) < 160;
            // A band is counted at its first row with ink: blank, ink, ink, blank, ink gives 2.
            bands += ink && !inBand;
            inBand = ink;
        }
        EXPECT_EQ(bands, c.linesDrawn) << c.what;
    }
}

} // namespace
