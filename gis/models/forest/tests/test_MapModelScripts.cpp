// Line scripts walking and filling the forest and parcel map models by
// designation through the models' published methods.

#include "ForestTestSupport.h"

#include "platform/core/elements/e_Entity.h"
#include "platform/script/testing/ScriptFixture.h"

namespace pluvo::test {
namespace {

class MapModelScripts : public ScriptTest {
protected:
    void SetUp() override
    {
        registerGisClasses();
        ScriptTest::SetUp();
        std::unique_ptr<Tgis_ForestModel> small = makeSmallForest();
        forest = small.release();
        forest->SetName(QStringLiteral("LES"));
        data->AddElement(forest);
        parcels = new Tgis_ParcelModel;
        parcels->SetName(QStringLiteral("KAT"));
        data->AddElement(parcels);
        for (const char *name : {"D", "E", "F"}) {
            auto *more = new TStringEntity;
            more->SetName(QString::fromUtf8(name));
            data->AddElement(more);
        }
    }

    QString valueOf(const char *name) const
    {
        auto *e = dynamic_cast<TStringEntity *>(data->FindElementName(QString::fromUtf8(name)));
        return e ? e->Value() : QStringLiteral("<none>");
    }

    Tgis_ForestModel *forest = nullptr;
    Tgis_ParcelModel *parcels = nullptr;
};

// Each script starts from the small forest with nothing current; A and B
// take what the calls answer.
TEST_F(MapModelScripts, ForestModelIsWalkedAndFilledByDesignation)
{
    struct Case {
        const char *lines;
        const char *a;
        const char *b;
        int district;        // current district's number afterwards, -1 none
        const char *current; // current sub-compartment afterwards
    };
    const Case cases[] = {
        // Without a current district the compartment is looked for in every
        // district of the unit and its district becomes current.
        {"DATA.B.Value = m.GetLHCCislo('1').Name\n"
         "DATA.A.Value = m.GetOddeleniCislo('12').Name",
         "12", "1", 2, ""},
        // Names are matched in any letter case; the unit found stays current.
        {"DATA.B.Value = m.CreatePorost('1', '1', '1', 'a', '2').Name\n"
         "DATA.A.Value = m.GetDilecName('A').Name",
         "A", "2", 1, "A"},
        // The whole path is created where it is missing.
        {"DATA.A.Value = m.CreateSkupina('1', '2', '12', 'c', '3', '4').Name\n"
         "DATA.B.Value = m.ActualPorost.Name",
         "4", "3", 2, "c"},
        // Counting makes the first unit current; a number answers as text.
        {"DATA.A.Value = m.GetOddCount()\n"
         "DATA.B.Value = m.GetLSCislo('2').Name",
         "3", "2", 2, ""},
        // In the current district only: compartment 12 is not in district 1.
        {"m.CreateLHCCislo('1')\n"
         "DATA.B.Value = m.CreateLSCislo('1').Name\n"
         "DATA.A.Value = m.CreateOddeleniCislo('7').Name\n"
         "DATA.C.Value = m.CreateDilecName('D').Name",
         "7", "1", 1, "D"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.lines);
        forest->SetActualLHC(nullptr);
        for (const char *name : {"A", "B", "C"})
            static_cast<TStringEntity *>(data->FindElementName(QString::fromUtf8(name)))->SetValue(QString());
        errors.clear();
        run(QStringLiteral("m:Tgis_ForestModel = DATA.LES\n") + QString::fromUtf8(c.lines));
        ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
        EXPECT_EQ(valueOf("A"), QString::fromUtf8(c.a));
        EXPECT_EQ(valueOf("B"), QString::fromUtf8(c.b));
        EXPECT_EQ(forest->LS_Cislo(), c.district);
        EXPECT_EQ(forest->Dilec_Name(), QString::fromUtf8(c.current));
    }
    // What the scripts created is in the tree: district 2 holds compartment
    // 12 once, with the new sub-compartment c and its stand group.
    forest->SetActualLHC(nullptr);
    ASSERT_TRUE(forest->GetLHCCislo(1));
    ASSERT_TRUE(forest->GetLSCislo(2));
    EXPECT_EQ(forest->GetOddeleniCislo(12)->GetCount(), 1);
    ASSERT_TRUE(forest->GetDilecName(QStringLiteral("C")));
    ASSERT_TRUE(forest->GetPorostName(QStringLiteral("3")));
    EXPECT_TRUE(forest->GetSkupinaName(QStringLiteral("4")));
    EXPECT_EQ(forest->GetOddCount(), 4);
}

TEST_F(MapModelScripts, ParcelModelIsFilledThroughItsCursorAndItsElements)
{
    run(QStringLiteral(
        "p:Tgis_ParcelModel = DATA.KAT\n"
        "DATA.A.Value = p.CreateKatastrCislo('600001').KU_KOD\n"
        "DATA.B.Value = p.CreateSkupinaParcelComment('Les u obce').SKUPAR_CIS\n"
        // The new parcel joins the current group.
        "DATA.C.Value = p.CreateParcelaCislo('123', '4', '-1').SkupinaParcel.Comment\n"
        "c:Tgis_ParcelaCast = p.CreateParCastPKCislo('50', '2')\n"
        "d:Tgis_ParcelaCast = p.ActualParcela.CreateParcastDil('3')\n"
        "DATA.D.Value = p.GetParCastPKCislo('50', '2', 'False', 'False').PKName\n"
        // The next part after c with number 3 in the PK parcel is d.
        "DATA.E.Value = p.ActualParcela.GetNextParcastDil(c, '3', 'False', 'False').PK_Dil\n"
        "DATA.F.Value = p.ActualKatastr.GetParcelaCislo('123', '4', '-1').Name\n"
        "s:Tgis_SkupinaParcel = p.ActualKatastr.CreateSkupinaParcelCislo('5')\n"
        "s.RemoveParcela(p.ActualParcela)\n"));
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    const QStringList answers = {valueOf("A"), valueOf("B"), valueOf("C"),
                                 valueOf("D"), valueOf("E"), valueOf("F")};
    EXPECT_EQ(answers, QStringList({"600001", "1", "Les u obce", "50/2", "3", "123/4"}));

    ASSERT_EQ(parcels->GetCount(), 1);
    auto *area = dynamic_cast<Tgis_Katastr *>(parcels->Get(0));
    ASSERT_TRUE(area);
    Tgis_Parcela *parcel = area->GetParcelaCislo(123, 4, -1);
    ASSERT_TRUE(parcel);
    EXPECT_EQ(parcel->PartCount(), 2);
    EXPECT_EQ(parcel->KATUZE_KOD_PUV(), 0);
    // Removing from a group the parcel is not in changes nothing.
    Tgis_SkupinaParcel *group = area->GetSkupinaParcelComment(QStringLiteral("LES U OBCE"));
    ASSERT_TRUE(group);
    EXPECT_EQ(parcel->SkupinaParcel(), group);
    EXPECT_EQ(area->GetSkupinaParcelCislo(5)->NoParcela(), true);

    // The group gives up its parcel; freeing the model empties it.
    run(QStringLiteral("p:Tgis_ParcelModel = DATA.KAT\n"
                       "DATA.A.Value = p.GetKatastrCislo('600001').GetSkupinaParcelCislo('1').GetFirstParCast().PKName\n"
                       "q:Tgis_Parcela = p.GetParcelaCislo('123', '4', '-1')\n"
                       "p.GetSkupinaParcelCislo('1').RemoveParcela(q)\n"));
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(valueOf("A"), QStringLiteral("50/2"));
    EXPECT_EQ(parcel->SkupinaParcel(), nullptr);
    EXPECT_TRUE(group->NoParcela());
    run(QStringLiteral("DATA.KAT.FreeAll()"));
    ASSERT_TRUE(errors.empty()) << errors.front().text.toStdString();
    EXPECT_EQ(parcels->GetCount(), 0);
    EXPECT_EQ(parcels->ActualKatastr(), nullptr);
}

} // namespace
} // namespace pluvo::test
