/*
 * Prepares what the geometry tests run on: registered element classes, a world around a test, two
 * sample layer trees, and a comparison that names the first difference between two trees. The
 * classes have to be registered before a world is made, because the world's class is looked up by
 * name. Both builders hang the same line or vertex object under several parents on purpose. The
 * comparison remembers the pairs it has met, so it can check that this sharing is kept and need
 * not walk a shared element twice.
 */
#include "GeometryTestSupport.h"

#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/shapes/e_RectElements.h"
#include "platform/geometry/coords/e_WCS.h"

#include <QHash>

namespace pluvo::test {

void registerGeometryClasses()
{
    // GeometryTest::SetUp comes here before each test, so the flag lets the registration steps run
    // once per process.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterCoreClasses();
    InitGeometryModule();
}

// The flag beside each line tells whether it is walked from its first vertex. In buildAreaLayer
// the line (10,10), (10,5), (10,0) is taken with true by the left area and with false by the right
// one, which needs it upwards from (10,0) to join the next line at (10,10).
TPolyLineAreaElement *makeBorder(std::initializer_list<std::pair<TPolyLineElement *, bool>> lines)
{
    auto *area = new TPolyLineAreaElement;
    for (const auto &[line, begin] : lines)
        area->AddPolyLine(line, begin);
    return area;
}

void GeometryWorldTest::SetUp()
{
    GeometryTest::SetUp();
    auto *mainTool = new TOldMainTool;
    // Needs the base SetUp above to have run, since the class is found by its registered name.
    world = mainTool->CreateWorld(GetRegisteredClass(QStringLiteral("TWCSWorld")));
    ASSERT_EQ(World(), world);
}

// World() has to read null again after the delete, so that the next test's SetUp starts without a
// current world.
void GeometryWorldTest::TearDown()
{
    delete world; // frees the main tool and every waiting message
    EXPECT_EQ(World(), nullptr);
}

void GeometryWorldTest::pump()
{
    // Handlers may post new messages while others are delivered, hence the repeated passes. The
    // limit of 100 ends the loop when handlers keep posting for ever; messages still waiting then
    // stay in the queue without a failure here.
    for (int guard = 0; guard < 100 && world->Queue().PendingCount() > 0; ++guard)
        world->ProcessMessages();
}

// Every child gives one entry, so a position in the list is also the child's index.
QStringList namesOf(const TEntity &entity)
{
    QStringList names;
    for (const TElement *e : entity.Children())
        names << e->GetName();
    return names;
}

std::vector<TDoubleCoord> pointsOf(const TPolyElement &line)
{
    std::vector<TDoubleCoord> out;
    line.WalkVertices([&](double x, double y) {
        out.push_back({x, y});
        return true;
    });
    return out;
}

} // namespace pluvo::test

namespace pluvo::test {

TRectEntity *buildRichLayer()
{
    auto *layer = new TRectEntity;
    layer->SetName(QStringLiteral("vrstva"));
    layer->SetIndex(3);

    // Three lines; the second starts at the first's end vertex, the third
    // shares the second's middle vertex.
    auto *l1 = makeLine({{0, 0}, {10, 0}, {10, 10}});
    auto *l2 = new TPolyLineElement;
    // Adds the vertex object itself, not a copy of its position: l2 starts with the very object
    // that ends l1 at (10,10). Using AddXY(10, 10) here would draw the same line but lose the
    // sharing the tests look for.
    l2->AddElement(l1->GetCoord(2));
    l2->AddXY(20, 15);
    l2->AddXY(30, 10);
    l2->RecalculateRect();
    auto *l3 = new TPolyLineElement;
    // Index 1 of l2 is the vertex at (20,15), so here a middle vertex is shared, not an end.
    l3->AddElement(l2->GetCoord(1));
    l3->AddXY(20, 40);
    l3->RecalculateRect();
    l1->CreateUUID();
    l1->SetUID(QStringLiteral("úsek 1"));
    l1->SetAngle(0.75);
    l1->SetGIndex(11);
    l1->SetTimeStamp(45000.25);
    l2->CalculateLabelProps();
    // The lines go in first and the multi-line follows; the model file test fetches them as
    // children 0 to 2 and 3, so new elements belong further down.
    for (TPolyLineElement *l : {l1, l2, l3})
        layer->AddAndUpdateRect(l);

    auto *multi = new TMultiPolyLineElement;
    multi->AddPolyLine(l1, true);
    multi->AddPolyLine(l2, false);
    multi->AddPolyLine(l3, true);
    // The origins true, false, true set bits 0 and 2 of the first byte, which is 05. Index 9 lies
    // in the second byte and is false, so that byte is 00 and the whole text reads 0500.
    multi->SetOrigin(9, false); // a second byte in the text
    layer->AddAndUpdateRect(multi);

    auto *poly = new TPolyElement;
    poly->AddXY(-1, -1);
    auto *z = new T3DCoordinate(-2, -3, 412.5);
    z->SetCS(2);
    poly->AddElement(z);
    poly->RecalculateRect();
    layer->AddAndUpdateRect(poly);

    auto *point = new TPointElement;
    point->SetMinX(5);
    point->SetMinY(6);
    layer->AddAndUpdateRect(point);
    auto *text = new TTextElement;
    text->SetText(QStringLiteral("Lesní úsek č. 12"));
    text->SetByDoubleRect({1, 2, 9, 4});
    text->SetRefPosition(5);
    layer->AddAndUpdateRect(text);

    auto *strings = new TPolyLineString;
    // l3 now hangs under the layer, the multi-line and this string, so its sharing spans different
    // depths of the tree. The elements added after it are empty ones, there for their classes.
    strings->AddAndUpdateRect(l3);
    strings->AddAndUpdateRect(new TPointString);
    strings->AddAndUpdateRect(new TTextString);
    strings->AddAndUpdateRect(new TAreaString);
    strings->AddAndUpdateRect(new TGeometryString);
    strings->AddAndUpdateRect(new TGeometry);
    layer->AddAndUpdateRect(strings);

    auto *frame = new TDrawRectangle;
    frame->SetByDoubleRect({0, 0, 100, 50});
    frame->SetPenColor(0x0000FF);
    frame->SetPenStyle(TPenStyle::psDashDot);
    frame->SetPenWidth(0.35);
    frame->SetBrushColor(0xC0C0C0);
    frame->SetBrushStyle(TBrushStyle::bsClear);
    // AddElement, unlike AddAndUpdateRect, leaves the layer's box as it is, so this frame does not
    // stretch it to 100 by 50.
    layer->AddElement(frame);
    auto *label = new TText;
    label->SetByDoubleRect({3, 3, 13, 5});
    label->SetText(QStringLiteral("Popis porostu"));
    label->SetOrientation(1.25);
    label->SetColor(0x00FF00);
    label->SetFontName(QStringLiteral("Arial"));
    // One bit for each style, shifted by the enumerator, so the two styles combine with a bitwise
    // or.
    label->SetFontStyle((1 << fsBold) | (1 << fsUnderline));
    label->SetCharset(238);
    label->SetRefPosition(3);
    layer->AddElement(label);
    auto *selected = new TSelectedElement;
    // The label is already a child of the layer, so the selection refers to a sibling and not to
    // an element of its own.
    selected->SetSelected(label);
    layer->AddElement(selected);
    auto *info = new TPathRectInfoElement;
    info->SetPath(QStringLiteral("D:\\Mapy\\LHC 123"));
    info->SetaTime(44927.5);
    info->SetCheckSum(123456789.0);
    info->SetA(true);
    info->SetT(true);
    info->SetByDoubleRect({-5, -5, 5, 5});
    layer->AddElement(info);

    auto *box = new TRectangle(TDoubleRect{7, 8, 9, 10});
    layer->AddElement(box);
    auto *base = new TBGIBaseElement;
    base->setXY(12.5, 13.5);
    // 70000 does not fit into 16 bits and the next value is negative, so storing either too
    // narrowly or without a sign would show.
    base->SetCislo(70000);
    base->SetDruh(-2);
    base->SetBarva(12);
    base->SetZnacka(301);
    base->SetPresnost(4);
    layer->AddElement(base);
    layer->AddElement(new TRectBGIElement);
    auto *bgi = new TBGIText;
    bgi->setXY(-1.5, 2.5);
    bgi->SetCS(5);
    bgi->SetCislo(9);
    bgi->SetCodePage(TCodePage::cpLatin2);
    // Raw bytes rather than a QString, several of them above 0x7F, so any conversion on the way to
    // the file or back would change them.
    bgi->SetVetaBytes(QByteArray("Kr\x81lovsk\x98 \xA0\x90"));
    layer->AddElement(bgi);
    layer->AddElement(new TCoordinate);
    return layer;
}

TRectEntity *buildAreaLayer()
{
    auto *root = new TRectEntity;
    root->SetName(QStringLiteral("mapa"));

    // Lines shared by the line layer and the area borders.
    auto *lines = new TPolyLineCollection;
    lines->SetName(QStringLiteral("LIN"));
    lines->SetColor(4);
    lines->SetUseColor(true);
    TPolyLineElement *borders[] = {makeLine({{0, 0}, {0, 10}, {10, 10}}),
                                   makeLine({{10, 10}, {10, 5}, {10, 0}}), makeLine({{10, 0}, {0, 0}}),
                                   makeLine({{10, 10}, {20, 10}, {20, 0}, {10, 0}}),
                                   makeLine({{2, 2}, {3, 2}, {3, 3}, {2, 2}})};
    for (TPolyLineElement *line : borders) {
        auto *object = new TGeometryElement;
        // The same line objects are used again for the area borders below, which makes them shared
        // between the two layers.
        object->SetGeometry(line);
        lines->AddAndUpdateRect(object);
    }
    root->AddAndUpdateRect(lines);

    auto *areas = new TAreaCollection;
    areas->SetName(QStringLiteral("ARE"));
    areas->SetSymbol(301);
    areas->SetUseSymbol(true);

    auto *stand = new TPropertyGeometryElement;
    stand->SetName(QStringLiteral("1A"));
    stand->SetUID(QStringLiteral("porost 1A"));
    stand->SetUUID(QStringLiteral("{6F9619FF-8B86-D011-B42D-00C04FC964FF}"));
    stand->SetTimeStamp(45123.75);
    auto *square = makeArea({{30, 0}, {30, 10}, {40, 10}, {40, 0}});
    // Differs from what the shape gives, 100 for the square or 96 without its 2 by 2 hole, so a
    // recomputed area cannot pass for the stored one.
    square->SetFixedArea(99.25);
    square->SetFixedAreaIndex(7);
    square->AddHole(makeArea({{34, 4}, {36, 4}, {36, 6}, {34, 6}}));
    stand->SetGeometry(square);
    auto *attributes = new TDynamicProperties;
    attributes->SetPropertyStringByName(QStringLiteral("DRUH"), QStringLiteral("smrk ztepilý"));
    attributes->SetPropertyIntByName(QStringLiteral("VEK"), 85);
    attributes->SetPropertyBooleanByName(QStringLiteral("LES"), true);
    stand->SetProperties(attributes);
    areas->AddAndUpdateRect(stand);

    auto *boxOnly = new TGeometryElement;
    boxOnly->SetName(QStringLiteral("bez geometrie"));
    boxOnly->SetRefPosition(5);
    boxOnly->SetByDoubleRect({-5, -5, -1, -2}); // the box where it was, the point in its centre
    areas->AddElement(boxOnly);

    auto *multi = new TMultiAreaElement;
    TAreaElement *holed = makeArea({{50, 0}, {50, 5}, {55, 5}, {55, 0}});
    holed->AddHole(makeArea({{51, 1}, {52, 1}, {52, 2}, {51, 2}}));
    multi->AddAndUpdateRect(holed);
    multi->AddAndUpdateRect(makeArea({{60, 0}, {60, 5}, {65, 5}, {65, 0}}));
    auto *multiObject = new TGeometryElement;
    multiObject->SetGeometry(multi);
    areas->AddAndUpdateRect(multiObject);

    TPolyLineAreaElement *left = makeBorder({{borders[0], true}, {borders[1], true}, {borders[2], true}});
    left->AddHole(makeBorder({{borders[4], true}}));
    TPolyLineAreaElement *right = makeBorder({{borders[1], false}, {borders[3], true}});
    for (TPolyLineAreaElement *area : {left, right}) {
        auto *object = new TGeometryElement;
        object->SetGeometry(area);
        areas->AddAndUpdateRect(object);
    }
    root->AddAndUpdateRect(areas);

    auto *tree = new TComplicatedGECollection;
    tree->SetName(QStringLiteral("strom"));
    tree->SetText(QStringLiteral("Vrstvy"));
    tree->SetVisible(true);
    tree->GetLayer(QStringLiteral("porosty"))->SetUseSymbol(2);
    // Keep this ahead of the next line, which uses the result of Properties() without a null
    // check.
    tree->CHeckProperties();
    tree->Properties()->SetPropertyStringByName(QStringLiteral("ZDROJ"), QStringLiteral("LHP"));
    root->AddElement(tree);

    auto *library = new TWCSLibrary;
    library->GetWCSID(1);
    library->GetWCSID(2);
    root->AddElement(library);
    return root;
}

namespace {

// Walks both trees in step, depth first. The first mismatch writes its text and returns false
// through all levels, so later ones cannot overwrite it.
struct Comparer {
    QHash<const TElement *, const TElement *> seen;
    QString difference;

    bool compare(const TElement *e, const TElement *a, const QString &where)
    {
        if (!e || !a) {
            if (e != a)
                difference = where + QStringLiteral(": one side is none");
            return e == a;
        }
        // An expected element met again must pair with the same actual element as the first time;
        // its values and children are not compared again.
        if (seen.contains(e)) {
            if (seen.value(e) != a)
                difference = where + QStringLiteral(": sharing not kept");
            return seen.value(e) == a;
        }
        // Entered before the children are visited, so a path leading back to this element ends at
        // the check above.
        seen.insert(e, a);
        // Must come before the properties: the loop below applies the getters of e's class to both
        // elements.
        if (e->ClassName() != a->ClassName()) {
            difference =
                where + QStringLiteral(": class ") + e->ClassName() + QStringLiteral(" vs ") + a->ClassName();
            return false;
        }
        const QString here = where + QLatin1Char('/') + e->GetName();
        for (const PropInfo *p : e->classInfo().properties()) {
            // Leaves out values that cannot be both read and written, values the expected element
            // would not store, and references to objects.
            if (!p->hasGetter() || !p->hasSetter() || !p->storedFor(e) || p->kind == tkClass)
                continue;
            const QString ev = GetPropertyText(e, *p), av = GetPropertyText(a, *p);
            // Sizes are stored and read back as Max - Min: a rounding of
            // the last bits is no difference.
            if (p->kind == tkFloat) {
                const double x = p->getter(e).real, y = p->getter(a).real;
                // The allowance grows with the value: 1e-9 for 0.75, but about 4.5e-5 for
                // 45000.25. Numbers further apart still go on to the comparison of their texts.
                if (std::abs(x - y) <= 1e-9 * std::max(1.0, std::abs(x)))
                    continue;
            }
            if (ev != av) {
                difference = here + QLatin1Char('.') + p->name + QStringLiteral(": ") + ev +
                             QStringLiteral(" vs ") + av;
                return false;
            }
        }
        auto *ee = dynamic_cast<const TEntity *>(e);
        auto *ae = dynamic_cast<const TEntity *>(a);
        if (ee && ae) {
            // The counts must agree first, because the loop below uses one index for both child
            // lists.
            if (ee->GetCount() != ae->GetCount()) {
                difference = here + QStringLiteral(": child count");
                return false;
            }
            for (int i = 0; i < ee->GetCount(); ++i)
                if (!compare(ee->Children()[size_t(i)], ae->Children()[size_t(i)], here))
                    return false;
        }
        return true;
    }
};

} // namespace

QString compareGeometryTrees(const TElement *expected, const TElement *actual)
{
    // The path starts empty and grows by a slash and a name at each level, so a differing value in
    // the line layer is reported under /mapa/LIN with the property's name and both texts. Two null
    // trees count as equal.
    Comparer c;
    c.compare(expected, actual, QString());
    return c.difference;
}

} // namespace pluvo::test
