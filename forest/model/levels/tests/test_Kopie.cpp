// Deep copies of the levels, the searches of stand groups and storeys over
// the stands of a set, the model stand group named in a group's text, the
// counts of a stand's areal rows, and the removal of rows for the store.

#include "forest/model/testing/ForestTestSupport.h"

#include "forest/model/sets/ForestWalk.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace pluvo;
using namespace pluvo::test;

namespace {

class Kopie : public ::testing::Test {
protected:
    void SetUp() override { EnsureForestClasses(); }
    port::ScriptedHost host;
};

// Every element below the root, one line each, sorted: its path of names
// from the root, its class and the texts of its stored published values
// (less the record id, link and original designation, which a copy starts
// afresh, and a set's memory of the last designation typed into it, which a
// copy's sets never saw). Sorted, the lines do not depend on the order of
// the child sets.
QStringList dump(TElement *root)
{
    static const QStringList fresh = {QStringLiteral("RId"), QStringLiteral("Vazba"),
                                      QStringLiteral("Puvodni_oznaceni"), QStringLiteral("JmenoStarehoPrvku")};
    QStringList lines;
    auto step = [&](auto &&self, TElement *e, const QString &path) -> void {
        QString line = path + QLatin1Char(' ') + e->classInfo().name + QLatin1Char(':');
        for (const PropInfo *p : e->classInfo().properties())
            if (p->hasGetter() && p->storedDeclared() && p->kind != tkClass && !fresh.contains(p->name))
                line += QLatin1Char(' ') + p->name + QLatin1Char('=') + GetPropertyText(e, *p);
        lines << line;
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                if (child)
                    self(self, child, path + QLatin1Char('/') + child->GetName());
    };
    step(step, root, root->GetName());
    lines.sort();
    return lines;
}

QSet<const TElement *> elementsOf(TElement *root)
{
    QSet<const TElement *> set;
    WalkPreOrder(root, [&](TElement *e) { set.insert(e); });
    return set;
}

// A stand with two stand groups (storeys, species, damage and afforestation
// rows below the first), a non-stocked row, an other-land and an other
// areal row, a category and a special status, and values throughout.
void fillStand(TPorost &stand)
{
    stand.SetPOR(QStringLiteral("a"));
    stand.FHOS = QStringLiteral("hos");
    for (const char *d : {"1", "2"}) {
        stand.PorostniSkupinaMN()->SetNovyPrvek(QString::fromLatin1(d));
        stand.PorostniSkupina()->SetPSK(QString::fromLatin1(d));
        stand.PorostniSkupina()->FPlocha = 1.5;
        stand.PorostniSkupina()->FPSK_TEXT = QStringLiteral("text ") + QLatin1String(d);
    }
    TPorostniSkupina *group = stand.GetIPorostniSkupina(0);
    group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
    TEtaz *storey = group->Etaz();
    storey->SetETAZ(QStringLiteral("1"));
    storey->FETAZ_nactene = QStringLiteral("x");
    for (const char *code : {"SM", "BK"}) {
        storey->DrevinaMN()->SetNovyPrvek(QString::fromLatin1(code));
        storey->Drevina()->SetDR_ZKR(QString::fromLatin1(code));
        storey->Drevina()->SetZAS_TAB_HA(250);
    }
    storey->Drevina()->PoskozeniMN()->SetNovyPrvek(QStringLiteral("3"));
    storey->ZalesneniMN()->SetNovyPrvek(QStringLiteral("SM"));
    storey->Zalesneni()->SetZAL_DR(QStringLiteral("SM"));
    storey->Zalesneni()->FZAL_P = 0.25;
    stand.BezlesiMN()->SetNovyPrvek(QStringLiteral("1"));
    stand.Bezlesi()->FVYUZITI = QStringLiteral("RP");
    stand.JinyPozemekMN()->SetNovyPrvek(QStringLiteral("1"));
    stand.OstatniMN()->SetNovyPrvek(QStringLiteral("1"));
    stand.Kategorie1Mn()->SetNovyPrvek(QStringLiteral("10"));
    stand.ZvlStMn()->SetNovyPrvek(QStringLiteral("20"));
}

} // namespace

TEST_F(Kopie, StandCopyIsDeepEqualAndSharesNothing)
{
    TPorost stand;
    fillStand(stand);
    std::unique_ptr<TPorost> copy = stand.KopiePorostu();
    ASSERT_NE(copy, nullptr);
    const QStringList original = dump(&stand), copied = dump(copy.get());
    for (qsizetype i = 0; i < std::min(original.size(), copied.size()); ++i)
        EXPECT_EQ(copied[i], original[i]);
    EXPECT_EQ(copied.size(), original.size());
    EXPECT_TRUE(elementsOf(copy.get()).intersect(elementsOf(&stand)).isEmpty());
    EXPECT_TRUE(copy->GetBylNoveVytvoren());
    EXPECT_FALSE(copy->GetMaSmazanyRekurz());
    EXPECT_EQ(copy->PocetSkupinBezlaJPaOst(), 5);
    // The copy is the copy's own: changing it leaves the original.
    copy->GetIPorostniSkupina(0)->Etaz()->Drevina()->SetZAS_TAB_HA(1);
    EXPECT_EQ(stand.GetIPorostniSkupina(0)->Etaz()->Drevina()->ZAS_TAB_HA(), 250);

    std::unique_ptr<TPorost> bare = stand.KopiePorostuBezPskJpBzl();
    EXPECT_EQ(bare->PocetSkupinBezlaJPaOst(), 0);
    EXPECT_EQ(bare->Kategorie1Mn()->GetPocetPrvku(), 1);
    EXPECT_EQ(bare->ZvlStMn()->GetPocetPrvku(), 1);
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join(QLatin1Char('\n')).toStdString();
}

TEST_F(Kopie, CompartmentCopyLeavesRemovedRowsOut)
{
    TOddeleni compartment;
    compartment.SetODD(12);
    compartment.DilecMN()->SetNovyPrvek(QStringLiteral("A"));
    TDilec *part = compartment.Dilec();
    part->PorostMN()->SetNovyPrvek(QStringLiteral("a"));
    fillStand(*part->Porost());
    part->SetPuvodni_oznaceni(QStringLiteral("A"));
    part->Porost()->SetPuvodni_oznaceni(QStringLiteral("a"));
    part->Porost()->PresunDoSmazBezlesi(part->Porost()->Bezlesi());
    ASSERT_TRUE(compartment.GetMaSmazanyRekurz());

    std::unique_ptr<TOddeleni> copy = compartment.KopieOddeleni();
    ASSERT_NE(copy, nullptr);
    EXPECT_FALSE(copy->GetMaSmazanyRekurz());
    TPorost *stand = copy->Dilec()->Porost();
    ASSERT_NE(stand, nullptr);
    EXPECT_EQ(stand->PocetSkupinBezlaJPaOst(), 4);
    EXPECT_EQ(stand->NejvyssiPocetzBzlJPOst(), 1);
    EXPECT_EQ(copy->ODD(), 12);
    EXPECT_TRUE(elementsOf(copy.get()).intersect(elementsOf(&compartment)).isEmpty());
}

TEST_F(Kopie, SearchesOverTheStandsOfASet)
{
    TDilec part;
    auto addStand = [&](const char *designation, const char *group) {
        part.PorostMN()->SetNovyPrvek(QString::fromLatin1(designation));
        part.Porost()->SetPOR(QString::fromLatin1(designation));
        part.Porost()->PorostniSkupinaMN()->SetNovyPrvek(QString::fromLatin1(group));
        part.Porost()->PorostniSkupina()->SetPSK(QString::fromLatin1(group));
    };
    for (const char *d : {"a", "b"}) {
        addStand(d, "1a");
        TPorostniSkupina *group = part.Porost()->PorostniSkupina();
        group->EtazMN()->SetNovyPrvek(QStringLiteral("1"));
        group->Etaz()->SetETAZ(QStringLiteral("1"));
    }
    addStand("d", "2");
    TPorostMN *stands = part.PorostMN();
    TPorost *b = part.GetIPorost(1);

    bool onlyOne = true;
    EXPECT_EQ(stands->HledanaPSK(QStringLiteral(" 1 a"), onlyOne), b->GetIPorostniSkupina(0));
    EXPECT_FALSE(onlyOne);
    EXPECT_EQ(stands->HledanaPSK(QStringLiteral("2"), onlyOne), part.GetIPorost(2)->GetIPorostniSkupina(0));
    EXPECT_TRUE(onlyOne);
    EXPECT_EQ(stands->HledanaPSK(QStringLiteral("9"), onlyOne), nullptr);
    EXPECT_TRUE(onlyOne);
    EXPECT_EQ(stands->HledanaEtaz(QStringLiteral("1"), onlyOne), b->GetIPorostniSkupina(0)->GetIEtaz(0));
    EXPECT_FALSE(onlyOne);
    EXPECT_EQ(b->HledanaEtazvPorostu(QStringLiteral(" 1"), onlyOne), b->GetIPorostniSkupina(0)->GetIEtaz(0));
    EXPECT_TRUE(onlyOne);
    EXPECT_EQ(stands->PrvniVolneOznPorostu(), QStringLiteral("c"));
}

TEST_F(Kopie, ModelStandGroupNamedInAGroupsText)
{
    TDilec part;
    part.PorostMN()->SetNovyPrvek(QStringLiteral("a"));
    TPorost *stand = part.Porost();
    stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("1"));
    TPorostniSkupina *model = stand->PorostniSkupina();
    model->SetPSK(QStringLiteral("1"));
    model->FPSK_TEXT = QStringLiteral("vzor Také:: 1a, 2b; další text");
    stand->PorostniSkupinaMN()->SetNovyPrvek(QStringLiteral("2"));
    TPorostniSkupina *plain = stand->PorostniSkupina();
    plain->SetPSK(QStringLiteral("2"));
    plain->FPSK_TEXT = QStringLiteral("bez seznamu");
    TPorostMN *stands = part.PorostMN();

    bool onlyOne = false, error = true;
    EXPECT_EQ(stands->VzorovaPSK(QStringLiteral("2B"), onlyOne, error), model);
    EXPECT_TRUE(onlyOne);
    EXPECT_FALSE(error);
    EXPECT_EQ(stands->VzorovaPSK(QStringLiteral("3c"), onlyOne, error), nullptr);
    EXPECT_TRUE(host.messages().isEmpty());

    // No semicolon: reported, and no model.
    model->FPSK_TEXT = QStringLiteral("take::1a,2b");
    EXPECT_EQ(stands->VzorovaPSK(QStringLiteral("2b"), onlyOne, error), nullptr);
    EXPECT_TRUE(error);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Chyba u ") + model->CeleOznaceni() +
                                           QStringLiteral(". Seznam porostních skupin za \"Take::\" musí být "
                                                          "ukončen středníkem.")});
    host.clear();

    // A blank inside the keyword: reported, and still answered.
    model->FPSK_TEXT = QStringLiteral("ta ké:: 1a;");
    EXPECT_EQ(stands->VzorovaPSK(QStringLiteral("1A"), onlyOne, error), model);
    EXPECT_TRUE(error);
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("V porostní skupině ") + model->CeleOznaceni() +
                                           QStringLiteral(" ,nesmí být ve slově \"také::\" mezery.")});
}

TEST_F(Kopie, RemovedRowsWaitForTheStoreAndMarkOnlyStoredStoreys)
{
    // A storey never stored frees its removed species at once and stays
    // unmarked; a stored one keeps it and is marked edited.
    TEtaz fresh;
    fresh.DrevinaMN()->SetNovyPrvek(QStringLiteral("SM"));
    fresh.SetBylEditovan(false);
    fresh.PresunDoSmazDrevina(fresh.Drevina());
    EXPECT_FALSE(fresh.BylEditovan());
    EXPECT_FALSE(fresh.GetMaSmazany());

    TEtaz stored;
    stored.SetPuvodni_oznaceni(QStringLiteral("1"));
    stored.ZalesneniMN()->SetNovyPrvek(QStringLiteral("BK"));
    stored.SetBylEditovan(false);
    stored.PresunDoSmazZalesneni(stored.Zalesneni());
    EXPECT_FALSE(stored.BylEditovan()); // an afforestation row does not mark
    EXPECT_TRUE(stored.GetMaSmazany());

    TPorostniSkupina group;
    group.SetPuvodni_oznaceni(QStringLiteral("1"));
    group.EtazMN()->SetNovyPrvek(QStringLiteral("1"));
    group.EtazMN()->SetNovyPrvek(QStringLiteral("2"));
    TEtaz *second = group.Etaz();
    group.PresunDoSmazEtaz(second);
    EXPECT_EQ(group.EtazMN()->GetPocetPrvku(), 1);
    EXPECT_EQ(group.SmazanyEtazMN()->AktualniPrvek(), second);
    EXPECT_TRUE(group.GetMaSmazany());
}
