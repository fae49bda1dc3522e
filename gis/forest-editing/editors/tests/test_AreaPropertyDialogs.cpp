// The district, water and typology area dialogs without their windows:
// districts merged by number, the water area's named property, the
// typology fields with SLT following LT and the change memo joined, the
// area shown in hectares and in square metres, the delete button only for
// an existing element; OK on an existing element keeps its colour and
// hatch.

#include "gis/forest-editing/editors/t_AreaPropertyDialogs.h"
#include "gis/forest-editing/editors/tests/ForestEditorsTestSupport.h"
#include "gis/models/forest/build/BuildRegistration.h"
#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/script/run/ScriptRegistration.h"

#include <QLocale>

#include <functional>

namespace pluvo::test {
namespace {

// Plays the user without a window: run installs an answerer that types into the form model and
// returns the number of the pressed button, 1 for OK, 2 for Storno, 3 for delete. The expectations
// then look at the dialog's output and at the elements themselves.
class AreaPropertyDialogsTest : public ForestEditorsTest {
protected:
    void SetUp() override
    {
        ForestEditorsTest::SetUp();
        // Layer paths are lines of the script language.
        RegisterScriptClasses();
        // The C locale makes the decimal point certain on any machine. It is set before each test
        // because one of them switches to Czech.
        QLocale::setDefault(QLocale::c());
    }
    void TearDown() override
    {
        // The answerer refers to the arguments of the run call that installed it, so it must not
        // outlive the test.
        TPLUVOForm::SetModalAnswerer({});
        ForestEditorsTest::TearDown();
    }
    // Runs the dialog with the form typed into by `type`, answered `button`.
    template <class Form>
    int run(TPluvoDialog &dialog, TElement *input, TElement *output, std::function<void(Form &)> type,
            int button = 1)
    {
        TPLUVOForm::SetModalAnswerer([&](TPLUVOForm &f) {
            if (type)
                type(dynamic_cast<Form &>(f));
            return button;
        });
        dialog.SetInput(input);
        // Output works both ways: it brings in the existing element, or null for a new area, and
        // after DoIt it holds the element the dialog settled on.
        dialog.SetOutput(output);
        dialog.DoIt();
        return dialog.Result();
    }
    // The district layer "VRSTVY.Reviry": the layer path is a line of the
    // script language over the world.
    TOwnerEntity *districtLayer()
    {
        // The two names together form the path given to SetLayerName, so they must change along
        // with it.
        auto *layers = new TOwnerEntity;
        layers->SetName(QStringLiteral("VRSTVY"));
        world->AddElement(layers);
        auto *layer = new TOwnerEntity;
        layer->SetName(QStringLiteral("Reviry"));
        layers->AddElement(layer);
        return layer;
    }
    // A square of 12 345 m².
    static TAreaElement *area12345(double x0 = 0)
    {
        // The side is about 111.11 m, giving an area whose digits show the unit: 12345 in square
        // metres, 1.2345 in hectares. x0 moves the square sideways to keep areas apart.
        const double side = std::sqrt(12345.0);
        return makeArea({{x0, 0}, {x0 + side, 0}, {x0 + side, side}, {x0, side}});
    }
};

// The steps share one layer and build on each other: after the first run district 7 is the only
// one left, and the later runs expect it with its new name.
TEST_F(AreaPropertyDialogsTest, ADistrictRenumberedOntoAnotherMergesIntoIt)
{
    TOwnerEntity *layer = districtLayer();
    auto *d5 = new Tgis_LS;
    d5->SetCislo(5);
    d5->AddGeometry(makeArea({{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
    layer->AddElement(d5);
    auto *d7 = new Tgis_LS;
    d7->SetCislo(7);
    d7->SetNazev(QStringLiteral("Staré"));
    d7->AddGeometry(makeArea({{20, 0}, {30, 0}, {30, 10}, {20, 10}}));
    layer->AddElement(d7);
    auto *dialog = new TRevPDialog;
    world->ObjectModel()->AddElement(dialog);
    dialog->SetLayerName(QStringLiteral("VRSTVY.Reviry"));
    dialog->SetOldObjectText(QStringLiteral("Revír "));
    dialog->SetComment(QStringLiteral("(LS)"));
    // The colour is written by property name and read back as a number; below, the newly founded
    // district 9 must carry it.
    dialog->SetPropertyStringByName(QStringLiteral("Color"), QStringLiteral("12"));
    EXPECT_EQ(dialog->GetPropertyIntByName(QStringLiteral("Color")), 12);

    // District 5 is expected to be deleted by the run, so afterwards it is asked about only
    // through this weak reference.
    const WeakRef<Tgis_LS> five(d5);
    bool deleteOn = false;
    ASSERT_EQ(run<TRevPDialog_Form>(*dialog, d5->Geometry(), d5,
                                    [&](TRevPDialog_Form &f) {
                                        // The caption is OldObjectText followed directly by
                                        // Comment, so the space between them comes from the end of
                                        // "Revír ".
                                        EXPECT_EQ(f.Caption(), "Revír (LS)");
                                        EXPECT_EQ(f.Text("ed_Cislo"), "5");
                                        deleteOn = f.ControlEnabled("b_Delete");
                                        f.SetText("ed_Cislo", "7");
                                        f.SetText("ed_Nazev", QString::fromUtf8("Horní"));
                                    }),
              1);
    EXPECT_TRUE(deleteOn);
    EXPECT_FALSE(five.get()) << "district 5 is freed from the layer";
    EXPECT_EQ(dialog->Output(), d7);
    // Here an existing district was edited, so the typed name replaces "Staré"; a new area joining
    // by number, tested below, leaves the name alone.
    EXPECT_EQ(d7->Nazev(), QString::fromUtf8("Horní"));
    auto *multi = ElementAs<TMultiAreaElement>(d7->Geometry());
    ASSERT_TRUE(multi);
    // The merged district holds both squares, its own and the one from district 5.
    EXPECT_EQ(multi->GetCount(), 2);
    EXPECT_EQ(layer->GetCount(), 1);

    // A new area numbered 7 joins district 7; numbered 9 founds a district
    // the caller stores, with the dialog's colour.
    struct Case {
        const char *number;
        Tgis_LS *joins;
    } cases[] = {{"7", d7}, {"9", nullptr}};
    for (const Case &c : cases) {
        // Each pass draws its own area, since the first one goes to district 7.
        TAreaElement *area = area12345(100);
        ASSERT_EQ(run<TRevPDialog_Form>(*dialog, area, nullptr,
                                        [&](TRevPDialog_Form &f) {
                                            deleteOn = f.ControlEnabled("b_Delete");
                                            f.SetText("ed_Cislo", QString::fromLatin1(c.number));
                                            f.SetText("ed_Nazev", QStringLiteral("Nový"));
                                        }),
                  1);
        EXPECT_FALSE(deleteOn) << "no delete for a new area";
        auto *district = ElementAs<Tgis_LS>(dialog->Output());
        ASSERT_TRUE(district);
        if (c.joins) {
            EXPECT_EQ(district, c.joins);
            EXPECT_EQ(district->Nazev(), QString::fromUtf8("Horní")) << "a new area keeps the district's name";
        } else {
            EXPECT_EQ(district->Cislo(), 9);
            EXPECT_EQ(district->Barva(), 12);
            EXPECT_EQ(district->Znacka(), 1);
            // The new district is only handed out through Output and must not be in the layer yet.
            EXPECT_EQ(layer->IndexOf(district), -1) << "the caller stores it";
            // The district holds the very area that was passed in, not a copy.
            EXPECT_EQ(district->Geometry(), area);
        }
    }
    // A layer path that finds nothing: a district is made afresh.
    auto *other = new TRevPDialog;
    world->ObjectModel()->AddElement(other);
    other->SetLayerName(QStringLiteral("VRSTVY.Nic"));
    // Number 7 exists in Reviry, but this dialog's path leads elsewhere, so it must not find d7.
    run<TRevPDialog_Form>(*other, area12345(), nullptr, [](TRevPDialog_Form &f) { f.SetText("ed_Cislo", "7"); });
    ASSERT_TRUE(other->Output());
    EXPECT_NE(other->Output(), d7);
    // Storno changes nothing.
    run<TRevPDialog_Form>(*dialog, d7->Geometry(), d7, [](TRevPDialog_Form &f) { f.SetText("ed_Cislo", "3"); }, 2);
    // The number 3 was typed, but button 2 leaves the district as it was.
    EXPECT_EQ(d7->Cislo(), 7);
}

TEST_F(AreaPropertyDialogsTest, AWaterAreaShowsHectaresAndKeepsItsNamedProperty)
{
    auto *dialog = new TVodPDialog;
    world->ObjectModel()->AddElement(dialog);
    // The name typed into ed_Name is kept under the property named here, and the expectations read
    // it back from there.
    dialog->SetDynamicProp(QStringLiteral("NAZEV_VOD"));
    dialog->SetGroup(44);
    dialog->SetColor(3);
    dialog->SetSymbol(17);
    TAreaElement *area = area12345();
    // Starts as true so that the later false proves the form was really asked.
    bool deleteOn = true;
    QString shown;
    ASSERT_EQ(run<TVodPDialog_Form>(*dialog, area, nullptr,
                                    [&](TVodPDialog_Form &f) {
                                        shown = f.Text("l_Area");
                                        deleteOn = f.ControlEnabled("b_Delete");
                                        f.SetText("ed_Name", QString::fromUtf8("Rybník Pilský"));
                                    }),
              1);
    // 12345 square metres divided by 10000.
    EXPECT_EQ(shown, "1.2345");
    EXPECT_FALSE(deleteOn);
    auto *water = ElementAs<TTopolAreaElement>(dialog->Output());
    ASSERT_TRUE(water);
    EXPECT_EQ(water->Druh(), 44);
    EXPECT_EQ(water->Barva(), 3);
    EXPECT_EQ(water->Znacka(), 17);
    EXPECT_EQ(water->Geometry(), area);
    EXPECT_EQ(water->Properties()->GetPropertyStringByName("NAZEV_VOD"), QString::fromUtf8("Rybník Pilský"));

    QString read;
    // The element made by the first run goes in as the output, so the dialog opens on its stored
    // name. Another name is typed and button 3 pressed: the result goes to the caller and the
    // typed text is dropped.
    run<TVodPDialog_Form>(*dialog, area, water, [&](TVodPDialog_Form &f) {
        read = f.Text("ed_Name");
        deleteOn = f.ControlEnabled("b_Delete");
        f.SetText("ed_Name", QStringLiteral("Jiný"));
    }, 3);
    EXPECT_EQ(read, QString::fromUtf8("Rybník Pilský"));
    EXPECT_TRUE(deleteOn);
    EXPECT_EQ(water->Properties()->GetPropertyStringByName("NAZEV_VOD"), QString::fromUtf8("Rybník Pilský"))
        << "delete changes nothing";
    // A decimal comma where the user's locale has one.
    QLocale::setDefault(QLocale(QLocale::Czech));
    // Closed with button 2, as only the label's text matters here.
    run<TVodPDialog_Form>(*dialog, area, nullptr, [&](TVodPDialog_Form &f) { shown = f.Text("l_Area"); }, 2);
    EXPECT_EQ(shown, "1,2345");
}

TEST_F(AreaPropertyDialogsTest, TypologyFieldsFollowLTAndJoinTheChangeLines)
{
    InitForestBuildModule();
    auto *dialog = new TTypPDialog;
    world->ObjectModel()->AddElement(dialog);
    TAreaElement *area = area12345();
    QString shown, tvl;
    bool deleteOn = true;
    ASSERT_EQ(run<TTypPDialog_Form>(*dialog, area, nullptr,
                                    [&](TTypPDialog_Form &f) {
                                        shown = f.Text("l_Area");
                                        tvl = f.Text("ed_TVL");
                                        deleteOn = f.ControlEnabled("b_Delete");
                                        f.SetText("ed_LT", "3K11");
                                        // No window sends change events, so the handlers are
                                        // called by hand once the text is set.
                                        f.ed_LTChange();
                                        f.SetText("ed_Zmena", "oprava hranice\r\npodle LHP");
                                        f.ed_ZmenaChange();
                                        // The line break is not counted: "oprava hranice" has 14
                                        // characters and "podle LHP" 9, together 23.
                                        EXPECT_EQ(f.Text("l_Zmena"), QString::fromUtf8("Změna [23]"));
                                        f.SetText("ed_Vymera", "1.23");
                                        // An empty field and a text that is no number, such as the
                                        // "x" below, both have to end up as 0.
                                        f.SetText("ed_LO", "");
                                        f.SetText("ed_CHS", "x");
                                        f.SetText("ed_Udrzba", "2");
                                        f.SetText("ed_PLT", "3K1-x");
                                    }),
              1);
    // This dialog shows square metres, where the water dialog shows hectares for the same square.
    EXPECT_EQ(shown, "12345");
    EXPECT_EQ(tvl, "  -");
    EXPECT_FALSE(deleteOn);
    auto *lt = ElementAs<Tgis_LT>(dialog->Output());
    ASSERT_TRUE(lt);
    EXPECT_EQ(lt->Geometry(), area);
    EXPECT_EQ(lt->m_lt, "3K11");
    // SLT is the first two characters of LT, so 3K11 gives 3K.
    EXPECT_EQ(lt->m_slt, "3K");
    // The two lines are joined with nothing between them, which is why "hranice" and "podle" run
    // together.
    EXPECT_EQ(lt->m_zmena, "oprava hranicepodle LHP");
    EXPECT_EQ(lt->m_lesObl, 0) << "PLO left empty";
    EXPECT_EQ(lt->m_chs, 0);
    EXPECT_EQ(lt->m_udrzba, 2);
    // The typed official area is stored as it stands, not the 1.2345 that the shape would give.
    EXPECT_DOUBLE_EQ(lt->GetVymera(), 1.23);
    EXPECT_EQ(lt->Barva(), 9);
    EXPECT_EQ(lt->Znacka(), 1);

    // An existing area: its SLT replaced by LT's first two characters at
    // once; its colour and hatch, which the form does not show, kept.
    lt->m_slt = QStringLiteral("9Z");
    lt->SetBarva(4);
    lt->SetZnacka(7);
    QString slt;
    run<TTypPDialog_Form>(*dialog, area, lt, [&](TTypPDialog_Form &f) {
        // Read before anything is typed: the stored 9Z must already have given way to 3K, taken
        // from the LT 3K11.
        slt = f.Text("ed_SLT");
        deleteOn = f.ControlEnabled("b_Delete");
        f.SetText("ed_LT", "5");
        f.ed_LTChange();
    });
    EXPECT_EQ(slt, "3K");
    EXPECT_TRUE(deleteOn);
    // An LT shorter than two characters gives an equally short SLT.
    EXPECT_EQ(lt->m_slt, "5");
    EXPECT_EQ(lt->Barva(), 4);
    EXPECT_EQ(lt->Znacka(), 7);
    // The next new area: the delete button is off again.
    run<TTypPDialog_Form>(*dialog, area12345(500), nullptr,
                          [&](TTypPDialog_Form &f) { deleteOn = f.ControlEnabled("b_Delete"); }, 2);
    EXPECT_FALSE(deleteOn);
}

// OK on an existing area, nothing typed, from each dialog: the element's
// colour and hatch (Barva, Znacka) stay as stored, whatever the dialog
// gives a new area; its own fields are written back unchanged.
TEST_F(AreaPropertyDialogsTest, OkOnAnExistingAreaKeepsItsColourAndHatch)
{
    InitForestBuildModule();
    TOwnerEntity *layer = districtLayer();
    auto *district = new Tgis_LS;
    district->SetCislo(5);
    district->SetNazev(QStringLiteral("Horní"));
    district->AddGeometry(area12345());
    // The district sits in the layer because its dialog looks districts up there by number; the
    // other two elements go straight into the object model.
    layer->AddElement(district);
    auto *water = new TTopolAreaElement;
    water->AddGeometry(area12345(200));
    auto *typology = new Tgis_LT;
    typology->AddGeometry(area12345(400));
    typology->m_lt = QStringLiteral("3K11");
    typology->m_slt = QStringLiteral("3K");
    auto *revDialog = new TRevPDialog;
    revDialog->SetLayerName(QStringLiteral("VRSTVY.Reviry"));
    auto *vodDialog = new TVodPDialog;
    vodDialog->SetDynamicProp(QStringLiteral("NAZEV_VOD"));
    auto *typDialog = new TTypPDialog;
    // The dialogs do not all have both properties, hence the test by name. The value 12 differs
    // from the stored codes, so a dialog that wrote its own would be noticed.
    for (TPluvoDialog *d : std::initializer_list<TPluvoDialog *>{revDialog, vodDialog, typDialog}) {
        // Each gives a new area other codes than the stored ones.
        for (const char *code : {"Color", "Symbol"})
            if (d->HasPropertyByName(QString::fromLatin1(code)))
                d->SetPropertyIntByName(QString::fromLatin1(code), 12);
        world->ObjectModel()->AddElement(d);
    }
    world->ObjectModel()->AddElement(water);
    world->ObjectModel()->AddElement(typology);
    struct Case {
        const char *dialog;
        TPluvoDialog *d;
        TGeometryElement *element;
    } cases[] = {{"TRevPDialog", revDialog, district}, {"TVodPDialog", vodDialog, water}, {"TTypPDialog", typDialog, typology}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dialog);
        // 4 and 1042 differ from each other as well, so swapped fields would also show.
        c.element->SetPropertyIntByName(QStringLiteral("Barva"), 4);
        c.element->SetPropertyIntByName(QStringLiteral("Znacka"), 1042);
        // The empty function means nothing is typed, and the base class TPLUVOForm fits the forms
        // of all three dialogs.
        ASSERT_EQ(run<TPLUVOForm>(*c.d, c.element->Geometry(), c.element, {}), 1);
        EXPECT_EQ(c.d->Output(), c.element);
        EXPECT_EQ(c.element->GetPropertyIntByName(QStringLiteral("Barva")), 4);
        EXPECT_EQ(c.element->GetPropertyIntByName(QStringLiteral("Znacka")), 1042);
    }
    // These values went through the form as text and back, so the check covers both directions.
    EXPECT_EQ(district->Cislo(), 5);
    EXPECT_EQ(district->Nazev(), QStringLiteral("Horní"));
    EXPECT_EQ(typology->m_lt, QStringLiteral("3K11"));
}

} // namespace
} // namespace pluvo::test
