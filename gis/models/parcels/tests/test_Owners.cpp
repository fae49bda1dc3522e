// Owners, persons, shares, title deeds and forest managers: owner numbers
// and names, look-ups that compare exactly, address texts, partners of a
// joint property, a deed held by two shares, the part snapshot, and the
// whole chain of ownership saved as a model file and read back.

#include "ParcelsTestSupport.h"

#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QTemporaryDir>

#include <memory>

using namespace pluvo;
using namespace pluvo::test;

class Owners : public ParcelTest {};

TEST_F(Owners, OwnerNumbersGiveKindAndCode)
{
    // With FixMaj off, kind and code come from the number and the written 4 and X are passed over:
    // "105" gives its first digit 1 and the rest "05", "7" has no rest and gives code "0", and
    // "A12" has no digit in front and gives kind 0. With it on, the written values win even for an
    // empty number.
    const struct {
        const char *cislo;
        bool fix;
        int druh;
        const char *kod;
    } cases[] = {{"105", false, 1, "05"}, {"7", false, 7, "0"}, {"", false, 0, "0"},
                 {"A12", false, 0, "12"}, {"105", true, 4, "X"}, {"", true, 4, "X"}};
    for (const auto &c : cases) {
        Tgis_Majitel m;
        m.SetCislo(QLatin1String(c.cislo));
        m.SetMAJ_DRUH(4);
        m.SetMAJ_KOD(QStringLiteral("X"));
        m.SetFixMaj(c.fix);
        EXPECT_EQ(m.GetPropertyIntByName(QStringLiteral("MAJ_DRUH")), c.druh) << c.cislo << c.fix;
        EXPECT_EQ(m.GetPropertyStringByName(QStringLiteral("MAJ_KOD")), QLatin1String(c.kod)) << c.cislo << c.fix;
    }
    // Names: the blank is always there; the record's name is its number
    // unless the full name (and address) is asked for.
    Tgis_Majitel m;
    m.SetCislo(QStringLiteral("105"));
    m.SetJmeno(QStringLiteral("Obec"));
    // Unlike TPersonElement::FullName, which leaves the blank out when the second name is empty,
    // the owner's text keeps it at the end.
    EXPECT_EQ(m.FullName(), QStringLiteral("Obec "));
    m.SetPrijmeni(QStringLiteral("Lhota"));
    m.SetSwapJmeno(true);
    EXPECT_EQ(m.FullName(), QStringLiteral("Lhota Obec"));
    EXPECT_EQ(m.GetName(), QStringLiteral("105"));
    m.SetName(QStringLiteral("jiné"));
    EXPECT_EQ(m.Cislo(), QStringLiteral("105")) << "writing the name is ignored";
    m.SetFullNameToName(true);
    m.SetAdresa(QStringLiteral("Lhota 1"));
    EXPECT_EQ(m.GetName(), QStringLiteral("Lhota Obec"));
    m.SetAdresaToName(true);
    EXPECT_EQ(m.GetName(), QStringLiteral("Lhota Obec Lhota 1"));
}

// The look-ups answer from an index once asked: records added, inserted
// before others, renumbered (by number or by SetBy), taken out, freed, or
// the list cleared, each look-up gives the first listed record of the
// number as a walk over the list does.
TEST_F(Owners, LookUpsFollowTheListAsItChanges)
{
    Tgis_Majitele owners;
    TGis_OLHs managers;
    const auto firstOf = [](TEntity &list, const QString &number, bool manager) -> TElement * {
        for (TElement *e : list.Children()) {
            if (auto *m = ElementAs<Tgis_Majitel>(e); m && !manager && m->Cislo() == number)
                return m;
            if (auto *o = ElementAs<TGis_OLH>(e); o && manager && o->OLH_ID() == number)
                return o;
        }
        return nullptr;
    };
    // The empty number belongs to no record here, and "9" and "103" to none until the renumbering,
    // so failing look-ups are compared at each step too.
    const QStringList numbers = {QStringLiteral("101"), QStringLiteral("102"), QStringLiteral("103"),
                                 QStringLiteral("9"), QString()};
    // Run after each change, it also makes sure an index has been asked for before the next
    // change, so one that is not brought up to date shows up in the following step.
    const auto agree = [&](const char *step) {
        for (const QString &n : numbers) {
            EXPECT_EQ(owners.GetMajitelCislo(n), firstOf(owners, n, false)) << step << " " << qPrintable(n);
            EXPECT_EQ(managers.GetOLH_ID(n), firstOf(managers, n, true)) << step << " " << qPrintable(n);
        }
    };
    Tgis_Majitel *a = owners.CreateMajitelCislo(QStringLiteral("101"));
    Tgis_Majitel *b = owners.CreateMajitelCislo(QStringLiteral("102"));
    TGis_OLH *la = managers.CreateOLH_ID(QStringLiteral("101"));
    TGis_OLH *lb = managers.CreateOLH_ID(QStringLiteral("102"));
    agree("made");
    // A second record of a number, added after and then put before the first.
    auto *twin = new Tgis_Majitel;
    twin->SetCislo(QStringLiteral("101"));
    owners.AddElement(twin);
    auto *twinManager = new TGis_OLH;
    twinManager->SetOLH_ID(QStringLiteral("101"));
    managers.AddElement(twinManager);
    agree("a twin after");
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("101")), a);
    auto *early = new Tgis_Majitel;
    early->SetCislo(QStringLiteral("101"));
    owners.InsertElement(0, early);
    auto *earlyManager = new TGis_OLH;
    earlyManager->SetOLH_ID(QStringLiteral("101"));
    managers.InsertElement(0, earlyManager);
    agree("a twin before");
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("101")), early);
    // Renumbered records are found by their new numbers only.
    b->SetCislo(QStringLiteral("103"));
    lb->SetOLH_ID(QStringLiteral("103"));
    // Among the owners 101 now belongs to a and twin, so the look-up has to move on from early to
    // a.
    early->SetPropertyStringByName(QStringLiteral("Cislo"), QStringLiteral("9"));
    agree("renumbered");
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("103")), b);
    Tgis_Person person;
    person.SetName(QStringLiteral("102"));
    // The person's name is its identifier while AutoName is off, and the owner takes that as its
    // number. a leaves 101 for 102, and twin, last in the list, becomes the first 101.
    a->SetSetBy(&person);
    agree("numbered by a person");
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("102")), a);
    // Taken out, freed, cleared.
    owners.RemoveElement(early);
    managers.RemoveElement(earlyManager);
    agree("taken out");
    owners.FreeElement(twin);
    managers.FreeElement(la);
    agree("freed");
    // With earlyManager taken out and la freed, lb carries 103 and twinManager is the one manager
    // left with 101.
    EXPECT_EQ(managers.GetOLH_ID(QStringLiteral("101")), twinManager);
    owners.FreeAll();
    managers.FreeAll();
    agree("cleared");
    EXPECT_EQ(owners.CreateMajitelCislo(QStringLiteral("101"))->Cislo(), QStringLiteral("101"));
    agree("made again");
    delete early;
    delete earlyManager;
}

TEST_F(Owners, ListsCompareExactlyAndCopyOnce)
{
    Tgis_Majitele owners;
    Tgis_Majitel *a = owners.CreateMajitelCislo(QStringLiteral("1A"));
    EXPECT_EQ(owners.CreateMajitelCislo(QStringLiteral("1A")), a);
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral("1a")), nullptr);
    EXPECT_EQ(owners.ActualMajitel(), nullptr) << "a look-up that fails clears the actual record";
    EXPECT_EQ(owners.GetMajitelCislo(QStringLiteral(" 1A")), nullptr);
    // Writing the property performs a look-up. The failed one just before left no actual record,
    // so a can have become actual through this write alone.
    owners.SetPropertyStringByName(QStringLiteral("FindMajitelCislo"), QStringLiteral("1A"));
    EXPECT_EQ(owners.ActualMajitel(), a);

    Tgis_Majitele other;
    Tgis_Majitel *same = other.CreateMajitelCislo(QStringLiteral("1A"));
    same->SetJmeno(QStringLiteral("Jiný"));
    // The number decides, not the object: same comes from another list and carries a first name,
    // yet a is returned and its own empty name is not overwritten.
    EXPECT_EQ(owners.CreateMajitelByMajitel(same), a) << "the record of the same number, unchanged";
    EXPECT_EQ(a->Jmeno(), QString());
    EXPECT_EQ(owners.CreateMajitelByMajitel(a), a);
    EXPECT_EQ(owners.CreateMajitelByMajitel(nullptr), nullptr);
    Tgis_Majitel *fresh = other.CreateMajitelCislo(QStringLiteral("207"));
    fresh->SetPrijmeni(QStringLiteral("Novák"));
    Tgis_Majitel *copy = owners.CreateMajitelByMajitel(fresh);
    ASSERT_NE(copy, fresh);
    EXPECT_EQ(copy->Prijmeni(), QStringLiteral("Novák"));
    EXPECT_EQ(copy->MAJ_KOD(), QStringLiteral("07"));
    // 1A and the copy of 207; neither the null source nor the records already listed added
    // anything.
    EXPECT_EQ(owners.GetCount(), 2);
    owners.CreateMajitelCislo(QStringLiteral("0b"));
    // 0b was made last and moves to the front when sorting is switched on; the names compared are
    // the numbers, as the full name was not asked for.
    owners.SetSortByCislo(true);
    QStringList order;
    for (TElement *e : owners.Children())
        order << e->GetName();
    EXPECT_EQ(order.join(QLatin1Char(' ')), QStringLiteral("0b 1A 207"));

    TGis_OLHs managers;
    TGis_OLH *l = managers.CreateOLH_ID(QStringLiteral("L1"));
    EXPECT_EQ(managers.GetOLH_ID(QStringLiteral("l1")), nullptr);
    managers.SetPropertyStringByName(QStringLiteral("FindOLH_ID"), QStringLiteral("L1"));
    EXPECT_EQ(managers.ActualOLH(), l) << "the manager is looked up as the owner is";
    TGis_OLHs others;
    TGis_OLH *x = others.CreateOLH_ID(QStringLiteral("L2"));
    x->SetOLH_PR_TIT(QStringLiteral("Ing."));
    TGis_OLH *xc = managers.CreateOLHByOLH(x);
    EXPECT_EQ(xc->OLH_PR_TIT(), QStringLiteral("Ing."));
    EXPECT_EQ(xc->GetName(), QStringLiteral("L2"));
    EXPECT_EQ(managers.CreateOLHByOLH(others.CreateOLH_ID(QStringLiteral("L1"))), l);
}

TEST_F(Owners, AddressTextsAndPartners)
{
    // House and orientation numbers are joined by a slash when both are given, and one alone
    // stands without it. A missing street leaves its blank in front, as in " 12/3 Lhota", while a
    // wholly empty address gives an empty text.
    const struct {
        const char *street, *house, *orient, *part, *town, *quarter, *address;
    } cases[] = {
        {"Lesní", "12", "3", "", "Lhota", "", "Lesní 12/3 Lhota"},
        {"", "12", "3", "", "Lhota", "", " 12/3 Lhota"},
        {"Lesní", "", "3", "Dolní", "Lhota", "Lhota 2", "Lesní 3 Dolní Lhota Lhota 2"},
        {"", "", "", "", "", "", ""},
    };
    for (const auto &c : cases) {
        Tgis_Person p;
        // Street and part hold letters outside ASCII, so they are read as UTF-8; QLatin1String
        // would turn the two bytes of í into two characters.
        p.SetNAZEV_ULICE(QString::fromUtf8(c.street));
        p.SetCISLO_DOMOVNI(QLatin1String(c.house));
        p.SetCISLO_ORIENTACNI(QLatin1String(c.orient));
        p.SetCAST_OBCE(QString::fromUtf8(c.part));
        p.SetOBEC(QLatin1String(c.town));
        p.SetMESTSKA_CAST(QLatin1String(c.quarter));
        EXPECT_EQ(p.Adresa_Full(), QString::fromUtf8(c.address));
    }
    // A "BSM" person is held by both partners and finds them by their
    // identifiers; another type finds none.
    Tgis_People people;
    auto *jan = new Tgis_Person;
    jan->SetaID(QStringLiteral("P1"));
    jan->SetJMENO(QStringLiteral("Jan"));
    jan->SetPRIJMENI(QStringLiteral("Novák"));
    auto *eva = new Tgis_Person;
    eva->SetaID(QStringLiteral("P2"));
    people.AddElement(jan);
    people.AddElement(eva);
    auto *both = new Tgis_Person;
    both->SetID_JE_1_PARTNER_BSM(QStringLiteral("P1"));
    both->SetID_JE_2_PARTNER_BSM(QStringLiteral("P2"));
    jan->AddElement(both);
    eva->AddElement(both);
    // The identifiers are already set and both partners hold the person, so the type alone is what
    // keeps the partner from being found.
    EXPECT_EQ(both->Partner1(), nullptr) << "not a BSM person";
    both->SetOPSUB_TYPE(QStringLiteral("BSM"));
    EXPECT_EQ(both->Partner1(), jan);
    EXPECT_EQ(both->Partner2(), eva);
    EXPECT_EQ(jan->Jmeno_Full(), QStringLiteral("Jan Novák"));
    EXPECT_EQ(jan->GetName(), QStringLiteral("P1"));
    jan->SetAutoName(true);
    EXPECT_EQ(jan->GetName(), QStringLiteral("Jan Novák"));
    // With AutoName the name is made from the person's names, so a write is ignored; without it a
    // write sets the identifier, which the look-up test uses to number an owner.
    jan->SetName(QStringLiteral("P9"));
    EXPECT_EQ(jan->aID(), QStringLiteral("P1")) << "the name is not written while it is made";
}

TEST_F(Owners, SharesDeedsAndSetBy)
{
    Tgis_People people;
    auto *person = new Tgis_Person;
    person->SetaID(QStringLiteral("OS1"));
    person->SetJMENO(QStringLiteral("Jan"));
    person->SetPRIJMENI(QStringLiteral("Novák"));
    person->SetNAZEV_ULICE(QStringLiteral("Lesní"));
    person->SetCISLO_DOMOVNI(QStringLiteral("5"));
    people.AddElement(person);
    auto *share = new Tgis_Vlastnictvi;
    share->SetTYPRAV_KOD(10);
    share->SetPODIL_CITATEL(1);
    share->SetPODIL_JMENOVATEL(2);
    share->SetName(QStringLiteral("podíl"));
    EXPECT_EQ(share->GetName(), QStringLiteral("podíl"));
    share->SetAutoName(true);
    // The automatic name hides the written one and joins TYPRAV_KOD and the fraction: 10, 1 and 2
    // give "10-1/2".
    EXPECT_EQ(share->GetName(), QStringLiteral("10-1/2"));
    person->AddElement(share);
    // Placed straight in the list of people, this share has no person above it, which the SetBy
    // check further down relies on.
    auto *other = new Tgis_Vlastnictvi;
    people.AddElement(other);
    auto *deed = new tgis_Tel;
    deed->SetKATUZE_KOD(600001);
    deed->SetCISLO_TEL(17);
    deed->SetAutoName(true);
    EXPECT_EQ(deed->GetName(), QStringLiteral("600001-17"));
    share->AddElement(deed);
    auto *owner = new Tgis_Majitel;
    deed->AddElement(owner);
    EXPECT_EQ(owner->Tel(), deed);
    EXPECT_FALSE(owner->Multimajitel());
    other->AddElement(deed);
    EXPECT_TRUE(owner->Multimajitel()) << "a deed held by two shares";

    // A marker value: a source that leads to no person has to leave it standing.
    owner->SetPropertyStringByName(QStringLiteral("Jmeno"), QStringLiteral("stav"));
    owner->SetSetBy(deed);
    EXPECT_EQ(owner->Jmeno(), QStringLiteral("stav")) << "neither a person nor a share";
    owner->SetSetBy(other);
    EXPECT_EQ(owner->Jmeno(), QStringLiteral("stav")) << "a share without a person";
    // The share leads to the person holding it: aID becomes the number, the two names are copied,
    // and the address text is made of street and house number.
    owner->SetSetBy(share);
    EXPECT_EQ(owner->Cislo(), QStringLiteral("OS1"));
    EXPECT_EQ(owner->Jmeno(), QStringLiteral("Jan"));
    EXPECT_EQ(owner->Prijmeni(), QStringLiteral("Novák"));
    EXPECT_EQ(owner->Adresa(), QStringLiteral("Lesní 5"));
    // Once NAZEV is filled it takes the place of the first name, although JMENO is still "Jan".
    person->SetNAZEV(QStringLiteral("Lesy a.s."));
    owner->SetSetBy(person);
    EXPECT_EQ(owner->Jmeno(), QStringLiteral("Lesy a.s."));
}

TEST_F(Owners, PartSnapshotCopiesOnceWithDefaults)
{
    Tgis_ParcelaCast loose;
    Tgis_ParcelaCast_Props bare;
    bare.Assign(&loose);
    // A part without parcel, area or group answers -1 for the area and group numbers and 0 for the
    // parcel and owner, and the snapshot has to take over these answers.
    const struct {
        const char *name, *value;
    } defaults[] = {{"PARCIS", "0"},  {"KU_KOD", "-1"}, {"Vlastnik", "0"}, {"MAJ_KOD", "0"},
                    {"PAR_SKU_KN", "2"}, {"PARCAST", "1"}, {"SKUPAR_CIS", "-1"}, {"ParName", "0"}};
    for (const auto &d : defaults)
        EXPECT_EQ(bare.GetPropertyStringByName(QLatin1String(d.name)), QLatin1String(d.value)) << d.name;

    // Locals are destroyed in reverse order, so the model with the part that refers to an owner
    // goes before the list of owners.
    Tgis_Majitele owners;
    Tgis_ParcelModel model;
    Tgis_Katastr *area = model.CreateKatastrCislo(600001);
    area->SetNazev(QStringLiteral("Lhota"));
    Tgis_SkupinaParcel *group = area->CreateSkupinaParcelCislo(3);
    Tgis_Parcela *parcel = addParcel(area, group, -57, 2);
    parcel->CreateParCast();
    parcel->CreateParCast();
    // Third of its parcel, so that the PARCAST of 1 below is seen to be the snapshot's fixed
    // answer and not the part's place.
    Tgis_ParcelaCast *third = parcel->CreateParCast();
    third->SetPKCIS(12);
    third->SetPKPOD(1);
    third->SetVymera(0.25);
    third->SetMajitel(owners.CreateMajitelCislo(QStringLiteral("301")));
    Tgis_ParcelaCast_Props snap;
    snap.SetPropertyStringByName(QStringLiteral("AssignBy"), QString()); // none: nothing
    snap.Assign(third);
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("PARCAST")), QStringLiteral("1"));
    // The sign of -57 stays in ParName, while the cadastre's writing drops it and puts "st. " in
    // front; the ditto form replaces the number by dots and keeps the subdivision 2.
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("ParName")), QStringLiteral("-57/2"));
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("ParNameAbsDTTO")), QStringLiteral("../2"));
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("NameKN")), QStringLiteral("st. 57/2"));
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("KU_Nazev")), QStringLiteral("Lhota"));
    EXPECT_EQ(snap.GetPropertyIntByName(QStringLiteral("SKUPAR_CIS")), 3);
    EXPECT_EQ(snap.GetPropertyIntByName(QStringLiteral("PAR_SKU_KN")), 4);
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("MAJ_KOD")), QStringLiteral("01"));
    EXPECT_EQ(snap.GetPropertyStringByName(QStringLiteral("PK_Text")), QStringLiteral("ANO"));
    // Copied once: later changes of the model do not reach it.
    parcel->SetCislo(99);
    EXPECT_EQ(snap.PARCIS(), -57);
    // Another snapshot copies every stored value; an unrelated element
    // leaves everything as it was.
    Tgis_ParcelaCast_Props again;
    again.Assign(&snap);
    EXPECT_EQ(again.GetPropertyStringByName(QStringLiteral("Vymera")), snap.GetPropertyStringByName(QStringLiteral("Vymera")));
    EXPECT_EQ(again.PKName(), QStringLiteral("12/1"));
    again.Assign(area);
    EXPECT_EQ(again.PARCIS(), -57);
    // Carried by a map point, it answers a part's names.
    TPropertyGeometryElement point;
    point.SetProperties(new Tgis_ParcelaCast_Props);
    static_cast<Tgis_ParcelaCast_Props *>(point.Properties())->Assign(third);
    EXPECT_EQ(point.GetPropertyStringByName(QStringLiteral("KU_KOD")), QStringLiteral("600001"));
}

namespace {

// data owns the whole tree; the four plain pointers look into it and are good as long as data
// lives.
struct SavedProject {
    std::unique_ptr<TOwnerEntity> data;
    Tgis_ParcelModel *model = nullptr;
    Tgis_Majitele *owners = nullptr;
    TGis_OLHs *managers = nullptr;
    Tgis_People *people = nullptr;
};

SavedProject makeOwnedProject()
{
    SavedProject p;
    p.data = std::make_unique<TOwnerEntity>();
    p.data->SetName(QStringLiteral("DATA"));
    p.model = new Tgis_ParcelModel;
    p.owners = new Tgis_Majitele;
    p.managers = new TGis_OLHs;
    p.people = new Tgis_People;
    for (TElement *e : std::initializer_list<TElement *>{p.model, p.owners, p.managers, p.people})
        p.data->AddElement(e);
    auto *person = new Tgis_Person;
    person->SetaID(QStringLiteral("OS1"));
    person->SetJMENO(QStringLiteral("Jan"));
    person->SetOBEC(QStringLiteral("Lhota"));
    p.people->AddElement(person);
    auto *share = new Tgis_Vlastnictvi;
    share->SetAutoName(true);
    share->SetPODIL_CITATEL(1);
    share->SetPODIL_JMENOVATEL(1);
    person->AddElement(share);
    auto *deed = new tgis_Tel;
    deed->SetCISLO_TEL(17);
    deed->SetAutoName(true);
    share->AddElement(deed);
    Tgis_Majitel *owner = p.owners->CreateMajitelCislo(QStringLiteral("105"));
    // SetBy fills in the names and address but also overwrites the number with OS1, so 105 is
    // written again after it.
    owner->SetSetBy(share);
    owner->SetCislo(QStringLiteral("105"));
    deed->AddElement(owner);
    TGis_OLH *manager = p.managers->CreateOLH_ID(QStringLiteral("L7"));
    manager->SetOLH_PR_TIT(QStringLiteral("Ing."));

    Tgis_Katastr *area = p.model->CreateKatastrCislo(600001);
    area->SetNazev(QStringLiteral("Lhota"));
    Tgis_SkupinaParcel *a = area->CreateSkupinaParcelCislo(1);
    Tgis_SkupinaParcel *b = area->CreateSkupinaParcelCislo(2);
    Tgis_Parcela *parcel = addParcel(area, a, -57, 3);
    parcel->SetPK(true);
    parcel->SetVymera(1.5);
    Tgis_ParcelaCast *c1 = parcel->CreateParCast();
    c1->SetGeometry(squareArea(0, 0, 10, 10));
    Tgis_ParcelaCast *c2 = parcel->CreateParCast();
    c2->SetGeometry(squareArea(10, 0, 20, 10));
    c2->SetPKCIS(12);
    c2->SetGP(true);
    // The second part leaves its parcel's group for group 2, so the groups within one parcel
    // differ after this.
    c2->SetSkupinaParcel(b);
    // Set on the parcel once both parts exist, the owner reaches both, whereas the manager is
    // given to the first part alone.
    parcel->SetMajitel(owner);
    c1->SetOLH(manager);
    p.model->SetVersion(3);
    p.model->SetUpdateAll(true);
    return p;
}

SavedProject findSaved(TElement *root)
{
    SavedProject p;
    auto *data = dynamic_cast<TOwnerEntity *>(root);
    // Any other root, a null one included, gives a record of null pointers, which the caller's
    // ASSERT_TRUE stops at.
    if (!data)
        return p;
    p.data.reset(data);
    p.model = data->FindChild<Tgis_ParcelModel>();
    p.owners = data->FindChild<Tgis_Majitele>();
    p.managers = data->FindChild<TGis_OLHs>();
    p.people = data->FindChild<Tgis_People>();
    return p;
}

// Every value a script would read of the parts, groups and records.
QStringList printout(const SavedProject &p)
{
    // Texts rather than pointers, so a project in memory and its reloaded copy can be compared
    // line by line: two parts, two groups, the deed chain and the version make six.
    QStringList out;
    const char *partValues[] = {"Name", "ParName", "SKUPAR_CIS", "PAR_SKU_KN", "Vlastnik", "MAJ_DRUH",
                                "MAJ_KOD", "MAJ_Name", "MAJ_Adresa", "OLH_ID", "OLH_PR_TIT", "PAR_Vymera", "PK"};
    Tgis_Katastr *area = p.model->GetKatastrCislo(600001);
    // A broken model shortens the list, and the size check of six fails before two equally broken
    // printouts could pass as equal.
    if (!area || !area->Parcely())
        return {QStringLiteral("no area")};
    for (TElement *e : area->Parcely()->Children())
        for (TElement *c : dynamic_cast<TEntity *>(e)->Children()) {
            QStringList row;
            for (const char *name : partValues)
                row << c->GetPropertyStringByName(QLatin1String(name));
            out << row.join(QLatin1Char('|'));
        }
    for (TElement *g : area->SkupinyParcel()->Children())
        out << g->GetName() + QLatin1Char(':') + g->GetPropertyStringByName(QStringLiteral("Vlastnik")) +
                   QLatin1Char(':') + g->GetPropertyStringByName(QStringLiteral("SameMajitel"));
    Tgis_Majitel *owner = p.owners->GetMajitelCislo(QStringLiteral("105"));
    if (!owner || !owner->Tel())
        return out << QStringLiteral("no deed");
    // Climbs from the deed to the first share holding it and on to that share's person, so one
    // line covers both links upwards.
    out << owner->Tel()->GetName() + QLatin1Char('<') + owner->Tel()->GetOwnerEntity(0)->GetName() + QLatin1Char('<') +
               owner->Tel()->GetOwnerEntity(0)->GetOwnerEntity(0)->GetName();
    // The test looks up no manager in the loaded list, so the actual one has to be there from
    // loading.
    out << QString::number(p.model->Version()) + QLatin1Char(' ') + p.managers->ActualOLH()->GetName();
    return out;
}

} // namespace

TEST_F(Owners, OwnershipChainSavedAndLoadedKeepsEveryLink)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("vlastnici.zuk"));
    QStringList before;
    {
        // The inner block frees the first project before the file is read, so nothing loaded can
        // lean on its objects.
        SavedProject p = makeOwnedProject();
        before = printout(p);
        SaveModelFile(p.data.get(), file);
    }
    ASSERT_EQ(before.size(), 6);
    // Row of the second part: .2 is its place in the parcel and 2 its own group, "Jan " keeps the
    // blank of a missing surname, " Lhota" that of a missing street, and the two empty fields are
    // the manager it was not given.
    EXPECT_EQ(before[1], QStringLiteral("-57/3.2|-57/3|2|6|105|1|05|Jan | Lhota|||1.5|True"));
    EXPECT_EQ(before.last(), QStringLiteral("3 L7"));
    SavedProject loaded = findSaved(LoadModelFile(file));
    ASSERT_TRUE(loaded.model && loaded.owners && loaded.managers && loaded.people);
    EXPECT_EQ(printout(loaded), before);
    // The links themselves, not only the texts.
    Tgis_Parcela *parcel = loaded.model->GetKatastrCislo(600001)->GetParcelaCislo(-57, 3, -1);
    ASSERT_NE(parcel, nullptr);
    Tgis_ParcelaCast *c2 = parcel->GetParcastPKCislo(12, 0, true, true);
    ASSERT_NE(c2, nullptr);
    EXPECT_EQ(c2->GetMajitel(), loaded.owners->GetMajitelCislo(QStringLiteral("105")));
    EXPECT_EQ(c2->PCSkupinaParcel()->Cislo(), 2);
    // With parts in groups 1 and 2 the parcel as a whole names no group.
    EXPECT_EQ(parcel->SkupinaParcel(), nullptr);
    EXPECT_EQ(parcel->FirstPart()->GetOLH(), loaded.managers->ActualOLH());
    EXPECT_EQ(loaded.people->Children().front()->GetName(), QStringLiteral("OS1"));
}
