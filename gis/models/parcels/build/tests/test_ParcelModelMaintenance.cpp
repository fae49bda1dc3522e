// The maintenance tools of the parcel model: the upgrade of both layout
// steps, joining a second model, duplicating a selection, removing empty
// units, renumbering and colouring parcel groups, and the messages of
// missing parameters.

#include "gis/models/forest/build/tests/BuildTestSupport.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/build/ParcelsBuildRegistration.h"
#include "gis/models/parcels/build/t_ParcelModelMaintenance.h"

#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Properties.h"

using namespace pluvo;
using namespace pluvo::buildtest;

namespace {

// Each test builds its models by hand and reads the tool's messages from host. Messages stay there
// until host.clear(), so a test clears them before it checks the next batch.
class ParcelMaintenance : public BuildTest {
protected:
    static void SetUpTestSuite()
    {
        BuildTest::SetUpTestSuite();
        InitParcelsBuildModule();
    }
};

// The corner (x, y) is the lower left one, and the default side is 10. The tests space their
// squares by at least 10, so they never overlap.
TAreaElement *square(double x, double y, double size = 10)
{
    return test::makeArea({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}});
}

// Gives the element a new property list, so values set by an earlier call are not kept.
void setValues(TPropertyGeometryElement *e, std::initializer_list<std::pair<const char *, QString>> values)
{
    auto *list = new TDynamicProperties;
    for (const auto &[name, value] : values)
        list->SetPropertyStringByName(QLatin1String(name), value);
    e->SetProperties(list);
}

} // namespace

// Covers a parcel with three areas, one with a single area and one with none, because the upgrade
// treats each differently. The model starts at version 0.
TEST_F(ParcelMaintenance, UpgradeFromParcelsToParts)
{
    Tgis_ParcelModel model;
    TAreaCollection areas;
    Tgis_Katastr *k = model.CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *g = k->CreateSkupinaParcelCislo(1);
    // A parcel of three areas, known only to its group.
    auto *three = new Tgis_Parcela;
    three->SetCislo(10);
    three->SetVymera(3);
    three->SetBarva(4);
    three->SetParZar(true);
    // The squares start at x = 0, 10 and 20, so the common box ends at 30. That is the MaxX
    // expected from the parts after the upgrade.
    auto *multi = new TMultiAreaElement;
    for (int i = 0; i < 3; ++i)
        multi->AddElement(square(i * 10, 0));
    multi->RecalculateRect();
    three->SetGeometry(multi);
    setValues(three, {{"POZN", QStringLiteral("les")}});
    g->SetNextParcela(three);
    Tgis_Parcela *one = k->CreateParcelaCislo(11, 0, 0, g);
    one->SetVymera(1.25);
    one->SetGeometry(square(40, 0));
    Tgis_Parcela *bare = k->CreateParcelaCislo(12, 0, 0, g);
    bare->SetVymera(0.5);
    bare->SetLV(17);
    // Before the upgrade the area layer holds the parcels themselves; afterwards it must hold
    // their parts.
    for (Tgis_Parcela *p : {three, one, bare})
        areas.AddElement(p);

    TUpgradeParcelModel tool;
    tool.SetParcelModel(&model);
    // Without the area layer the tool reports and leaves the version at 0, so the same upgrade can
    // be started again once the layer is set.
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral(
                                   "Upgrade parcely: Hrubá chyba - není nastaven Parcel model nebo vrstva ploch !!!!")}));
    EXPECT_EQ(model.Version(), 0);
    host.clear();
    tool.SetAreas(&areas);
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList());
    // One call does both steps, from 0 to 2. The missing list of managers brings no message here;
    // the tool asks for it when it starts from version 2, as the next test shows.
    EXPECT_EQ(model.Version(), 2);
    EXPECT_EQ(k->Parcely()->IndexOf(three) >= 0, true) << "phase 1 enters the group's parcel in the area";
    ASSERT_EQ(three->PartCount(), 3);
    // Children that are not parts are passed by. The PartCount check above makes sure that the
    // loop still sees three parts.
    for (TElement *e : three->Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        if (!part)
            continue;
        // Each part gets one plain area, so the multi-area has been taken apart and not just
        // handed on.
        EXPECT_TRUE(ElementAs<TAreaElement>(part->Geometry()) && !part->Geometry()->Is<TMultiAreaElement>());
        EXPECT_EQ(part->Vymera(), 0.0) << "several parts: the parcel's area stays the parcel's";
        EXPECT_EQ(part->Barva(), 4);
        EXPECT_TRUE(part->ParZar());
        EXPECT_EQ(part->GetPropertyStringByName(QStringLiteral("POZN")), QStringLiteral("les"));
    }
    // Geometry and free attributes have moved to the parts, so the parcel keeps neither.
    EXPECT_EQ(three->Geometry(), nullptr);
    EXPECT_EQ(three->Properties(), nullptr);
    // With a single part there is no doubt whose area it is, so here the part does take the
    // official area, unlike the three parts above.
    EXPECT_DOUBLE_EQ(one->FirstPart()->Vymera(), 1.25);
    EXPECT_DOUBLE_EQ(three->MaxX(), 30.0) << "the parcel's box from its parts";
    // Three parts of parcel 10 and one of parcel 11. Parcel 12 has no geometry, so it gives no
    // part and leaves the layer.
    EXPECT_EQ(areas.GetCount(), 4);
    for (TElement *e : areas.Children())
        EXPECT_TRUE(ElementAs<Tgis_ParcelaCast>(e));
    // The parcel without geometry keeps its deed and official area.
    EXPECT_EQ(k->GetParcelaCislo(12, 0, -1), bare);
    EXPECT_EQ(bare->PartCount(), 0);
    EXPECT_EQ(bare->LV(), 17);
    EXPECT_DOUBLE_EQ(bare->Vymera(), 0.5);

    // A layer that already holds parts is only marked.
    Tgis_ParcelModel marked;
    // The model is empty while the layer already holds parts from the first upgrade. The tool has
    // to recognise them and raise the version without creating units.
    TUpgradeParcelModel again;
    again.SetParcelModel(&marked);
    again.SetAreas(&areas);
    again.DoIt();
    EXPECT_EQ(marked.Version(), 2);
    EXPECT_EQ(marked.GetCount(), 0);
    // The parts also hang under their parcels, so the layer lets go of them before the locals are
    // destroyed.
    areas.Clear();
}

// Covers the step from version 2 to 3, which turns the texts OLH_ID and OLH_PR_TIT on the parts
// into shared manager objects.
TEST_F(ParcelMaintenance, UpgradeMakesForestManagersObjects)
{
    Tgis_ParcelModel model;
    // Starting at 2 skips the steps that make parts, since the parts are created by hand below.
    model.SetVersion(2);
    TAreaCollection areas;
    Tgis_Katastr *k = model.CreateKatastrCislo(5);
    Tgis_Parcela *p = k->CreateParcelaCislo(1, 0, 0, nullptr);
    // The four cases are an id with a title, the same id without one, a title without an id, and a
    // second id. X is an attribute the upgrade has no business with and must survive.
    const struct {
        const char *id, *title;
    } values[] = {{"L1", "Ing."}, {"L1", nullptr}, {"", "x"}, {"L2", nullptr}};
    std::vector<Tgis_ParcelaCast *> parts;
    for (const auto &v : values) {
        Tgis_ParcelaCast *c = p->CreateParCast();
        if (v.title)
            setValues(c, {{"OLH_ID", QLatin1String(v.id)}, {"OLH_PR_TIT", QLatin1String(v.title)}, {"X", QStringLiteral("1")}});
        else
            setValues(c, {{"OLH_ID", QLatin1String(v.id)}, {"X", QStringLiteral("1")}});
        areas.AddElement(c);
        parts.push_back(c);
    }
    // The ids are noted before the upgrade, when they are still plain attributes. Afterwards
    // OLH_ID() has to give the same texts.
    std::vector<QString> before;
    for (Tgis_ParcelaCast *c : parts)
        before.push_back(c->GetPropertyStringByName(QStringLiteral("OLH_ID")));
    TUpgradeParcelModel tool;
    tool.SetParcelModel(&model);
    tool.SetAreas(&areas);
    tool.DoIt();
    EXPECT_EQ(host.messages(),
              QStringList({QStringLiteral("Upgrade parcely: Hrubá chyba - není nastavena entita OLHs !!!!")}));
    // The missing list stops the step as a whole, so the version does not move.
    EXPECT_EQ(model.Version(), 2);
    host.clear();
    TGis_OLHs managers;
    tool.SetOLHs(&managers);
    tool.DoIt();
    EXPECT_EQ(model.Version(), 3);
    // "L1" occurs twice but makes one manager, "L2" makes the second and the empty id makes none.
    EXPECT_EQ(managers.GetCount(), 2);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        EXPECT_EQ(parts[i]->OLH_ID(), before[i]) << i;
        auto *list = ElementAs<TDynamicProperties>(parts[i]->Properties());
        ASSERT_NE(list, nullptr);
        // The old texts must be gone from the list; a leftover copy could later differ from the
        // manager object.
        EXPECT_EQ(list->FindElementName(QStringLiteral("OLH_ID")), nullptr) << i;
        EXPECT_EQ(list->FindElementName(QStringLiteral("OLH_PR_TIT")), nullptr) << i;
        EXPECT_EQ(list->GetPropertyStringByName(QStringLiteral("X")), QStringLiteral("1"));
    }
    EXPECT_EQ(parts[1]->OLH_PR_TIT(), QStringLiteral("Ing.")) << "one manager for both parts";
    // A title alone does not make a manager, so "x" is dropped together with the empty id.
    EXPECT_EQ(parts[2]->OLH(), nullptr);
    tool.DoIt(); // version 3: nothing more
    EXPECT_EQ(managers.GetCount(), 2);
    areas.Clear();
}

TEST_F(ParcelMaintenance, JoinWithGroupsNegatedAndForestOnly)
{
    // The join is never given an owners list. It has to find the one that lies beside the target
    // model under the entity named DATA.
    auto data = std::make_unique<TOwnerEntity>();
    data->SetName(QStringLiteral("DATA"));
    auto *target = new Tgis_ParcelModel;
    auto *owners = new Tgis_Majitele;
    data->AddElement(target);
    data->AddElement(owners);
    Tgis_ParcelModel source;
    Tgis_Majitele sourceOwners;
    Tgis_Katastr *k1 = source.CreateKatastrCislo(7);
    k1->SetNazev(QStringLiteral("Lhota"));
    Tgis_SkupinaParcel *g3 = k1->CreateSkupinaParcelCislo(3);
    g3->SetKVAL_P(2);
    Tgis_SkupinaParcel *g4 = k1->CreateSkupinaParcelCislo(4);
    Tgis_Porost stand;
    // The stand makes group 3 a forest group. Group 4 has none, so ForestOnly passes it by.
    g3->SetNextPorost(&stand);
    Tgis_Parcela *p1 = k1->CreateParcelaCislo(100, 1, 0, g3);
    p1->SetLV(9);
    Tgis_ParcelaCast *c1 = p1->CreateParCast();
    c1->SetGeometry(square(0, 0));
    // The label point inside the area, as imported areas have it.
    c1->Geometry()->SetAbsRefX(5);
    c1->Geometry()->SetAbsRefY(5);
    c1->SetPKCIS(55);
    // The owner sits in the source's own list, so the join must make a record in the target's list
    // and not link to this one.
    c1->SetMajitel(sourceOwners.CreateMajitelCislo(QStringLiteral("301")));
    Tgis_Parcela *p2 = k1->CreateParcelaCislo(200, 0, 0, g4);
    p2->CreateParCast()->SetGeometry(square(20, 0));

    TJoinParcelModel join;
    join.SetParcelModel(target);
    join.DoIt();
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Chybí jeden z modelů Parcel pro spojení!")}));
    EXPECT_EQ(join.NumberToPropertyName(2), QStringLiteral("SKPOnly"));
    join.SetParcelModel1(&source);
    // SKPOnly turns the group number negative, so group 3 arrives as -3.
    join.SetSKPOnly(true);
    join.SetForestOnly(true);
    join.DoIt();
    EXPECT_EQ(join.Majitele(), owners) << "the owners list under the target's DATA";
    Tgis_Katastr *k = target->GetKatastrCislo(7);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Nazev(), QStringLiteral("Lhota"));
    EXPECT_EQ(namesOf(*k->SkupinyParcel()), QStringList({QStringLiteral("-3")}));
    Tgis_Parcela *p = k->GetParcelaCislo(100, 1, -1);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->LV(), 9);
    ASSERT_EQ(p->PartCount(), 1);
    EXPECT_EQ(p->FirstPart()->PKCIS(), 55);
    EXPECT_EQ(p->FirstPart()->SKUPAR_CIS(), -3);
    EXPECT_EQ(p->FirstPart()->GetMajitel()->GetOwnerEntity(0), owners) << "the owner copied into the target's list";
    Tgis_Parcela *skipped = k->GetParcelaCislo(200, 0, -1);
    ASSERT_NE(skipped, nullptr) << "the parcel is made even when its parts are passed by";
    EXPECT_EQ(skipped->PartCount(), 0);
    // Joined again: the part under the same point is found, not doubled.
    join.DoIt();
    EXPECT_EQ(p->PartCount(), 1);
    EXPECT_EQ(owners->GetCount(), 1);
    target->FreeAll();
}

// Only a part is selected, yet its parcel, parcel group and cadastral area must be created in the
// target with their own values.
TEST_F(ParcelMaintenance, DuplicateSelectionIntoAnotherModel)
{
    Tgis_ParcelModel source;
    Tgis_Katastr *k1 = source.CreateKatastrCislo(8);
    k1->SetNazev(QStringLiteral("Dolní"));
    Tgis_SkupinaParcel *g1 = k1->CreateSkupinaParcelCislo(2);
    g1->SetComment(QStringLiteral("u cesty"));
    Tgis_Parcela *p1 = k1->CreateParcelaCislo(-5, 0, 0, g1);
    p1->SetVymera(0.3);
    Tgis_ParcelaCast *c1 = p1->CreateParCast();
    c1->SetGeometry(square(0, 0));
    // SuperID is set so that the check can tell whether the copy carries the part's own value
    // along.
    c1->SetSuperID(77);
    TAreaCollection select;
    select.AddElement(c1);

    TDuplicateParcelModelForSelect dup;
    // With no target model set the tool reports and stops.
    dup.DoIt();
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Chybí Model Parcel!")}));
    host.clear();
    Tgis_ParcelModel target;
    Tgis_Majitele owners;
    TAreaCollection layer;
    dup.SetParcelModel(&target);
    dup.SetSelect(&select);
    dup.SetMajitele(&owners);
    dup.SetPARAreas(&layer);
    dup.DoIt();
    Tgis_Katastr *k = target.GetKatastrCislo(8);
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->Nazev(), QStringLiteral("Dolní"));
    Tgis_Parcela *p = k->GetParcelaCislo(-5, 0, -1);
    ASSERT_NE(p, nullptr);
    EXPECT_DOUBLE_EQ(p->Vymera(), 0.3);
    EXPECT_EQ(p->FirstPart()->SuperID(), 77);
    EXPECT_EQ(p->FirstPart()->SkupinaParcel()->Comment(), QStringLiteral("u cesty"));
    // The new part is entered in the layer given as PARAreas; the selection itself stays as it
    // was.
    EXPECT_EQ(layer.GetCount(), 1);
    // Into itself: stopped with a message.
    dup.SetParcelModel(&source);
    dup.DoIt();
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Pokoušíte se duplikovat model parcel do sebe sama!")}));
    // The refusal comes before any copying, so the source parcel still has its single part.
    EXPECT_EQ(p1->PartCount(), 1);
    select.Clear();
    layer.Clear();
}

// Emptiness spreads upwards: a part without geometry goes, then its owner if nothing else holds
// it, then a parcel left without parts. Groups and cadastral areas without content follow.
TEST_F(ParcelMaintenance, MishMashFreesEmptyUnitsAndCountsThem)
{
    Tgis_ParcelModel model;
    Tgis_Majitele owners;
    Tgis_Katastr *k = model.CreateKatastrCislo(1);
    Tgis_SkupinaParcel *used = k->CreateSkupinaParcelCislo(1);
    k->CreateSkupinaParcelCislo(2); // empty
    Tgis_Parcela *lost = k->CreateParcelaCislo(10, 0, 0, used);
    Tgis_ParcelaCast *lostPart = lost->CreateParCast();
    // The tool gets no owners list, so it can reach this record only through the part.
    lostPart->SetMajitel(owners.CreateMajitelCislo(QStringLiteral("105")));
    Tgis_Parcela *kept = k->CreateParcelaCislo(11, 0, 0, used);
    kept->CreateParCast()->SetGeometry(square(0, 0));
    // A bare part beside a good one: the part must go, but parcel 11 and group 1 must stay.
    kept->CreateParCast(); // no geometry
    Tgis_Katastr *empty = model.CreateKatastrCislo(2);
    (void)empty;
    TAreaCollection layer;
    TSolveParcelModelMishMash tool;
    tool.DoIt();
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("Model Parcel chybí nebo není modelem Parcel!")}));
    host.clear();
    tool.SetParcelModel(&model);
    tool.SetPARAreas(&layer);
    tool.DoIt();
    // The part of 10, its owner, parcel 10, the bare part of 11, group 2
    // and area 2.
    EXPECT_EQ(tool.EmptyUnits(), 6);
    EXPECT_EQ(host.messages(), QStringList({QStringLiteral("V modelu Parcel bylo odstraněno 6 prázdných jednotek")}));
    EXPECT_EQ(owners.GetCount(), 0);
    EXPECT_EQ(namesOf(model), QStringList({QStringLiteral("1")}));
    EXPECT_EQ(namesOf(*k->Parcely()), QStringList({QStringLiteral("11")}));
    EXPECT_EQ(namesOf(*k->SkupinyParcel()), QStringList({QStringLiteral("1")}));
    // The layer was empty before the run; the one part with geometry has been entered in it.
    EXPECT_EQ(layer.GetCount(), 1);
    tool.SetSilentMode(true);
    host.clear();
    tool.DoIt();
    // Nothing is left to remove after the first run, so a second one must count 0.
    EXPECT_EQ(tool.EmptyUnits(), 0);
    EXPECT_TRUE(host.messages().isEmpty());
    layer.Clear();
}

TEST_F(ParcelMaintenance, GroupsRenumberedAndColouredByArea)
{
    Tgis_ParcelModel model;
    Tgis_Katastr *k = model.CreateKatastrCislo(1);
    // Group 7 gets no geometry. Four groups go in and three come out, numbered from 0 without
    // gaps.
    for (int n : {5, 0, 7, 9}) {
        Tgis_SkupinaParcel *g = k->CreateSkupinaParcelCislo(n);
        if (n != 7)
            g->SetGeometry(square(n * 10, 0));
    }
    TRenumberSkupinyParcel renumber;
    renumber.SetParcelModel(&model);
    renumber.DoIt();
    EXPECT_EQ(namesOf(*k->SkupinyParcel()), QStringList({QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2")}));

    // Fifteen cadastral areas in all, each with at least one group, are enough to see the colours
    // run out and start over.
    for (int code = 2; code <= 15; ++code)
        model.CreateKatastrCislo(code)->CreateSkupinaParcelCislo(1);
    TSetPSKColorByKatastr colour;
    colour.SetParcelModel(&model);
    colour.DoIt();
    QStringList colours;
    for (TElement *e : model.Children()) {
        auto *area = ElementAs<Tgis_Katastr>(e);
        // The first group stands for its whole cadastral area, since the colour is chosen by area.
        colours << QString::number(ElementAs<Tgis_SkupinaParcel>(area->SkupinyParcel()->Get(0))->Barva());
    }
    // The thirteenth area gets 14 because 13 is left out, and the fourteenth starts again at 1.
    EXPECT_EQ(colours.join(QLatin1Char(' ')), QStringLiteral("1 2 3 4 5 6 7 8 9 10 11 12 14 1 2"));
}
