// The interpret script: class trees per pass, finding the renderer of an
// element, the cursor commands with their error codes; interpret layers.

#include "DisplayTestSupport.h"

#include "platform/display/e_InterpretScript.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/port/ui/ScriptedHost.h"

using namespace pluvo;
using namespace pluvo::test;

namespace {

// Makes a renderer whose name serves as a label, so that a test can tell which node supplied it.
// The script or node it is given to takes it over.
TInterpret *named(const char *name)
{
    auto *r = new TRectInterpret;
    r->SetName(QString::fromUtf8(name));
    return r;
}

} // namespace

class InterpretScript : public DisplayTest {
protected:
    TInterpretScript script;
    // The three classes go from general to specific: geometry covers poly elements, and these
    // cover areas. The tree tests rely on this order.
    const ClassInfo &geometry = TGeometry::staticClass();
    const ClassInfo &poly = TPolyElement::staticClass();
    const ClassInfo &area = TAreaElement::staticClass();
};

TEST_F(InterpretScript, GeneralClassNodeTakesTheSpecificOnesUnderIt)
{
    script.CreateAndAddClass(&area, named("plochy"));
    // Added after the more specific area node on purpose. The new node must take the existing one
    // under itself, so the pass ends with one top node instead of two side by side.
    script.CreateAndAddClass(&geometry, named("geometrie"));
    TISInstances *pass = script.GetInstances();
    ASSERT_EQ(pass->GetCount(), 1);
    auto *top = dynamic_cast<TISClass *>(pass->Get(0));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->ElementClass(), &geometry);
    EXPECT_EQ(top->GetInstances()->GetCount(), 1);

    std::unique_ptr<TAreaElement> a(makeArea({{0, 0}, {1, 1}, {1, 0}}));
    std::unique_ptr<TPolyLineElement> l(makeLine({{0, 0}, {1, 1}}));
    EXPECT_TRUE(script.ItsMyElement(a.get()));
    EXPECT_EQ(script.InterpretForElement(a.get())->GetName(), QStringLiteral("plochy"));
    // A line is no area, so the search stops at the geometry node and uses its renderer. The area
    // above went one level deeper.
    EXPECT_EQ(script.InterpretForElement(l.get())->GetName(), QStringLiteral("geometrie"));
    TOwnerEntity other;
    EXPECT_EQ(script.InterpretForElement(&other), nullptr);
}

TEST_F(InterpretScript, NodeWithoutRendererHidesItsElementsAndInstancesOverride)
{
    script.CreateAndAddClass(&geometry, named("geometrie"));
    // A node with a null renderer still counts as the best match for its class. The search does
    // not fall back to the geometry renderer above it, which is how a class is hidden.
    script.CreateAndAddClass(&poly, nullptr);
    std::unique_ptr<TPolyLineElement> l(makeLine({{0, 0}, {1, 1}}));
    std::unique_ptr<TPolyLineElement> special(makeLine({{0, 0}, {2, 2}}));
    EXPECT_EQ(script.InterpretForElement(l.get()), nullptr);
    script.CreateAndAddInstance(special.get(), named("zvlášť"));
    // A node for one object wins over the class node that hides its class. The other line, of the
    // same class, stays hidden.
    EXPECT_EQ(script.InterpretForElement(special.get())->GetName(), QStringLiteral("zvlášť"));
    EXPECT_EQ(script.InterpretForElement(l.get()), nullptr);
    // The instance went under the most specific class node.
    script.SetFindElement(special.get());
    EXPECT_EQ(script.Error(), 0);
    EXPECT_EQ(script.ActualItem()->Element(), special.get());
    // Two steps up, because the owner of an item is the list of instances and the owner of that
    // list is the class node.
    EXPECT_EQ(script.ActualItem()->GetOwnerEntity(0)->GetOwnerEntity(0)->ClassName(), QStringLiteral("TISClass"));
}

TEST_F(InterpretScript, CursorCommandsAndTheirErrorCodes)
{
    // The steps run in order on one script, and each starts from the cursor the previous one left.
    // Code 1 stands for a search without result, 2 for an unknown class name, 3 goes with the
    // cursor being on the script itself, and 8 for a pass that does not exist. Moving a row
    // changes what the later rows should expect.
    struct Step {
        const char *property;
        const char *value;
        int error;
    } steps[] = {
        {"NewClassName", "TNeniTakova", 2},
        {"NewClassName", "", 0},
        {"ActualInterpretName", "TRectInterpret", 3}, // the cursor is the script
        {"NewClassName", "TPolyElement", 0},
        {"ActualInterpretName", "TNeniTakova", 2},
        {"ActualInterpretName", "TRectInterpret", 0},
        {"FindClassName", "TNeniTakova", 2},
        {"FindClassName", "TAreaElement", 0},       // the poly node covers areas
        {"FindClassName", "TOwnerEntity", 1},       // only the script covers it
        {"FindInterpretName", "trectinterpret", 0}, // case ignored
        {"FindInterpretName", "nikdo", 1},
        {"ActualClassName", "TAreaElement", 3},
        {"FindInterpretName", "TRECTINTERPRET", 0},
        {"ActualClassName", "TAreaElement", 0},
        {"DeleteActualItem", "1", 3},
        {"Pass", "5", 8},
    };
    for (const Step &s : steps) {
        script.SetPropertyStringByName(QString::fromLatin1(s.property), QString::fromUtf8(s.value));
        EXPECT_EQ(script.Error(), s.error) << s.property << " " << s.value;
    }
    // The refused pass 5 leaves the current pass as it was.
    EXPECT_EQ(script.Pass(), 0);
    EXPECT_EQ(script.GetInstances()->GetCount(), 0); // deleted
    EXPECT_EQ(script.ActualItem(), &script);
    EXPECT_EQ(script.ActualInterpretName(), QString());
    // The last step left 8 and nothing but getters ran since, so reading can set the error too:
    // here a renderer name was asked for while the cursor was on the script. Read Error() before
    // other getters.
    EXPECT_EQ(script.Error(), 3);
}

TEST_F(InterpretScript, PassesAreAddedAndFreedFromTheEnd)
{
    script.SetPassesCount(3);
    EXPECT_EQ(namesOf(script), (QStringList{"Pass 0", "Pass 1", "Pass 2"}));
    script.SetPass(2);
    EXPECT_EQ(script.Error(), 0);
    // The new node goes into the current pass, here 2, and the cursor moves onto it.
    script.SetNewClass(&area);
    EXPECT_EQ(script.PassList(2)->GetCount(), 1);
    EXPECT_EQ(script.PassList(0)->GetCount(), 0);
    // Passes 2 and 1 are freed. The cursor stood on a node of pass 2, so it has to return to the
    // script or it would point to a freed item.
    script.SetPassesCount(1);
    EXPECT_EQ(namesOf(script), (QStringList{"Pass 0"}));
    EXPECT_EQ(script.ActualItem(), &script); // the node went with its pass
    script.SetPass(5);
    EXPECT_EQ(script.Error(), 8);
    EXPECT_EQ(script.Pass(), 0);
    EXPECT_EQ(script.GetName(), QStringLiteral("Interpret Script"));
}

TEST_F(InterpretScript, NewRenderersTakeTheScriptsNoRect)
{
    // Has to be set before the renderer is created, since the test expects the value to be handed
    // over at that moment.
    script.SetScriptNoRect(true);
    script.SetNewClass(&area);
    // Works because SetNewClass has left the cursor on the new class node. With the cursor on the
    // script the same call gives error 3.
    script.SetActualInterpretName(QStringLiteral("TRectInterpret"));
    ASSERT_TRUE(script.ActualInterpret());
    EXPECT_TRUE(script.ActualInterpret()->NoRect());
    EXPECT_EQ(script.ActualItem()->GetName(), QStringLiteral("(TAreaElement):TRectInterpret"));
}

TEST_F(InterpretScript, LayerPassesItsSettingsToItsRenderer)
{
    TInterpretLayer layer;
    layer.SetColor(12); // no renderer yet: only stored
    EXPECT_EQ(layer.InterpretName(), QString());
    layer.SetInterpretName(QStringLiteral("TRectInterpret"));
    EXPECT_EQ(layer.InterpretName(), QStringLiteral("TRectInterpret"));
    TInterpret *first = layer.Interpret();
    layer.SetInterpretName(QStringLiteral("trectinterpret")); // the same: kept
    // Names are compared without regard to case, and an equal name keeps the existing object.
    // Building a new one would lose the settings made on it.
    EXPECT_EQ(layer.Interpret(), first);
    layer.SetInterpretName(QStringLiteral("TNeniTakova"));
    // An unknown name does not keep the previous renderer; the layer is left without one.
    EXPECT_EQ(layer.Interpret(), nullptr);

    layer.SetLayerClassName(QStringLiteral("TAreaElement"));
    EXPECT_EQ(layer.LayerClass(), &area);
    layer.SetLayerClassName(QStringLiteral("TNeniTakova"));
    EXPECT_EQ(layer.LayerClassName(), QString());
}

TEST_F(InterpretScript, LayerVisibilityByScaleSwitchAndTransparency)
{
    TInterpretLayer layer;
    EXPECT_TRUE(layer.IsVisibleAtScale(500));
    layer.SetMinScaleNumber(1000);
    // The lower limit itself is outside the range: with 1000 set, 1000 is hidden and 1001 is
    // shown.
    EXPECT_FALSE(layer.IsVisibleAtScale(1000));
    EXPECT_TRUE(layer.IsVisibleAtScale(1001));
    layer.SetMaxScaleNumber(5000);
    EXPECT_FALSE(layer.IsVisibleAtScale(6000));
    layer.SetTransparency(100);
    // Scale 2000 lies between the limits 1000 and 5000, so full transparency is what hides the
    // layer here.
    EXPECT_FALSE(layer.IsVisibleAtScale(2000));
    // Back to a partly transparent layer, so that the next check depends on the switch alone.
    layer.SetTransparency(30);
    layer.SetSwitchedOff(true);
    EXPECT_FALSE(layer.IsVisibleAtScale(2000));
}

TEST_F(InterpretScript, ContainerGrowsWithItsRectElements)
{
    TInterpretContainer container;
    container.AddElement(makeLine({{0, 0}, {10, 5}}));
    container.AddElement(makeLine({{-3, 2}, {4, 20}}));
    // The first line gives 0, 0, 10, 5. The second lowers MinX to -3 and raises MaxY to 20, while
    // MinY 0 and MaxX 10 stay.
    EXPECT_EQ(container.GetRect()->DoubleRect(), (TDoubleRect{-3, 0, 10, 20}));
}

namespace {

// A renderer whose Reset fails, and one that fills every area it is given
// in black and can fail on the second.
class FailingReset : public TInterpret {
public:
    void Reset(TDevice *) override { throw EPluvoError(QStringLiteral("nelze připravit")); }
};

class Filler : public TInterpret {
public:
    int drawn = 0;
    bool failOnSecond = false;
    bool resetSeen = false;
    void Reset(TDevice *device) override
    {
        // Noted before the base call, so the test learns that Reset was reached whatever the base
        // class does with the device.
        resetSeen = true;
        TInterpret::Reset(device);
    }
    void Process(TElement *e) override
    {
        // The count is raised after drawing, so it is 1 exactly when the second element arrives.
        // The throw comes before any drawing, and that area stays unpainted.
        if (failOnSecond && drawn == 1)
            throw EPluvoError(QStringLiteral("chyba"));
        Device()->GetBrush()->setColor(Qt::black);
        Device()->GetBrush()->setStyle(Qt::SolidPattern);
        // The cast is unchecked. It relies on the layer or script passing on elements of the class
        // it was set up for.
        Device()->Polygon(static_cast<TEntity *>(e));
        ++drawn;
    }
};

} // namespace

TEST_F(InterpretScript, FailedResetIsShownAndTheOthersAreStillReset)
{
    // Has to exist before Reset, because it collects the message that would otherwise be shown to
    // the user.
    port::ScriptedHost host;
    script.CreateAndAddClass(&poly, new FailingReset);
    auto *filler = new Filler;
    script.CreateAndAddClass(&TText::staticClass(), filler);
    script.Reset(nullptr);
    EXPECT_TRUE(filler->resetSeen);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("nelze připravit")});
}

TEST_F(InterpretScript, LayerDrawsTransparentlyAndPutsTheDeviceBack)
{
    auto device = makeBitmapDevice(40, 40, {20, 20}, 1);
    device->Page()->SetResolution(1, 1);
    // Done after the resolution is set, because the factors are worked out from the page. Scale 1
    // at one pixel per metre gives one model unit per pixel, so the 40 by 40 page shows the model
    // from 0 to 40 on both axes.
    device->Projection()->ChangeProjection({20, 20}, device->Page(), 1);
    device->Projection()->SetVirtualScale(5000);
    TOwnerEntity holder;
    holder.AddElement(device.get());
    {
        TInterpretLayer layer;
        auto *filler = new Filler;
        filler->failOnSecond = true;
        layer.SetInterpret(filler);
        layer.SetTransparency(50);
        layer.SetVirtualScale(1000);
        layer.SetLayerClassName(QStringLiteral("TAreaElement"));
        layer.AddElement(makeArea({{0, 0}, {0, 40}, {20, 40}, {20, 0}}));
        layer.AddElement(makeArea({{20, 0}, {20, 40}, {40, 40}, {40, 0}}));
        layer.AddElement(makeLine({{0, 0}, {40, 40}})); // not of the layer's class
        // Draw reports that the layer was drawn even though its renderer failed half way. It
        // returns false for a layer that is switched off.
        EXPECT_TRUE(layer.Draw(device.get()));
        EXPECT_EQ(filler->drawn, 1); // the second failed; the walk of it ended
        EXPECT_EQ(filler->LastWalkError(), QStringLiteral("chyba"));
        // The layer remembers the reference scale it found on the device, 5000, while its own 1000
        // is in force, and puts it back afterwards.
        EXPECT_EQ(layer.BackVirtualScale(), 5000);
        layer.SetSwitchedOff(true);
        EXPECT_FALSE(layer.Draw(device.get()));
    }
    EXPECT_EQ(device->Projection()->VirtualScale(), 5000);
    device->Close();
    const QRgb half = device->Bitmap()->pixel(10, 20);
    EXPECT_NEAR(qRed(half), 127, 2); // black at 50 %
    // This pixel belongs to the second area, where the filler threw, so the white background is
    // still there.
    EXPECT_EQ(device->Bitmap()->pixel(30, 20), qRgb(255, 255, 255));
    // The transparency ended with the layer: an opaque fill now.
    device->GetBrush()->setColor(Qt::black);
    // Covers x from 25 to 35 and y from 15 to 25, which includes pixel (30, 20), still white until
    // now. If the 50 % were still in force, it would come out grey.
    device->FillRect({25, 15, 35, 25});
    device->Close();
    EXPECT_EQ(device->Bitmap()->pixel(30, 20), qRgb(0, 0, 0));
    // The holder is destroyed at the end of the test, so it must give up the device that the local
    // pointer still manages.
    holder.RemoveElement(device.get());
}
