// The forest and parcel models saved as a model file and loaded again: the
// tree of units, the surveyors' units, the parcel groups' connection
// containers and the saved values come back; derived values are computed
// again from them.

#include "ForestTestSupport.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

// Builds a project of forest, parcel and surveyor models, saves it, frees it and checks what a
// fresh load gives back. The links between the models matter most, since they cross from one tree
// into another and have to be joined again after reading. Saved values are compared directly,
// while values such as the area or the surveyor's name on a group are read through the restored
// geometry and links. The loaded forest starts without the cursor of the saved one, so units are
// looked up again from the top.
class ForestModelFiles : public GisTest {};

namespace {

// Borrowed pointers into a loaded tree; they are valid only as long as its root lives.
struct Project {
    TOwnerEntity *data = nullptr;
    Tgis_ForestModel *forest = nullptr;
    Tgis_ParcelModel *parcels = nullptr;
    Tgis_Taxator_Collection *surveyors = nullptr;
};

// Leaves members null for whatever is missing, and all of them when the root is no TOwnerEntity,
// so the caller has to test them before use.
Project findProject(TElement *root)
{
    Project p;
    p.data = dynamic_cast<TOwnerEntity *>(root);
    if (!p.data)
        return p;
    p.forest = p.data->FindChild<Tgis_ForestModel>();
    p.parcels = p.data->FindChild<Tgis_ParcelModel>();
    p.surveyors = p.data->FindChild<Tgis_Taxator_Collection>();
    return p;
}

} // namespace

TEST_F(ForestModelFiles, TreeLinksAndSavedValuesComeBack)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("model.zuk"));
    {
        auto *data = new TOwnerEntity;
        // Frees the whole project at the end of the block, so the checks after loading cannot
        // reach any of the original units.
        std::unique_ptr<TOwnerEntity> owner(data);
        data->SetName(QStringLiteral("DATA"));
        // Released because the data entity takes the forest over in the next line; keeping the
        // smart pointer would free it twice.
        auto *forest = makeSmallForest().release();
        data->AddElement(forest);
        auto *parcels = new Tgis_ParcelModel;
        data->AddElement(parcels);
        auto *surveyors = new Tgis_Taxator_Collection;
        data->AddElement(surveyors);

        forest->SetActualLHC(nullptr);
        Tgis_LHC *lhc = forest->CreateLHCCislo(1);
        lhc->SetNazev(QStringLiteral("Vzorový celek"));
        lhc->SetLHC_LCR(801);
        lhc->SetROK(2024);
        Tgis_PorostniSkupina *g1 = forest->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                         QStringLiteral("1"));
        Tgis_Porost *stand = g1->Get_Porost();
        auto *g2 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("2")));
        // 100 by 50 makes 5000 square metres, which comes back below as an area of 0.5 hectares.
        g1->SetGeometry(rectArea(0, 0, 100, 50));
        g1->SetVEK_ST(7);
        g1->SetBarva(12);
        g1->SetZnacka(1001);
        stand->SetKATS(QStringLiteral("10,21"));
        stand->SetZVL_STATUT(QStringLiteral("A"));
        stand->SetKVAL_P(3);

        Tgis_SkupinaParcel *p4 = parcels->CreateKatastrCislo(600001)->CreateSkupinaParcelCislo(4);
        Tgis_SkupinaParcel *p7 = parcels->CreateSkupinaParcelCislo(7);
        p7->SetComment(QStringLiteral("les u cesty"));
        // The first link given in a stand is kept by the stand. The second group then gets a
        // different parcel group, which becomes its own link and marks the stand as lying on
        // several.
        g1->SetSkupinaParcel(p4);
        g2->SetSkupinaParcel(p7);
        ASSERT_TRUE(stand->MultiKatastr());

        auto *surveyor = new Tgis_Taxator;
        surveyor->SetFullName(QStringLiteral("Jan Novák"));
        surveyor->SetPIN(42);
        surveyors->AddElement(surveyor);
        // The surveyor is set on the sub-compartment, not on the group, so the group's values
        // below are read through the unit above it.
        stand->Get_Dilec()->Set_Taxator(surveyor);

        SaveModelFile(data, file);
    }
    std::unique_ptr<TElement> loaded(LoadModelFile(file));
    ASSERT_TRUE(loaded);
    const Project p = findProject(loaded.get());
    ASSERT_TRUE(p.forest && p.parcels && p.surveyors);

    // Has to come before ActualLHC: the count makes the first management unit current, and the
    // next lines read it.
    EXPECT_EQ(p.forest->GetOddCount(), 3);
    Tgis_LHC *lhc = p.forest->ActualLHC();
    EXPECT_EQ(lhc->Nazev(), QStringLiteral("Vzorový celek"));
    EXPECT_EQ(lhc->LHC_LCR(), 801);
    EXPECT_EQ(p.forest->LHC_ROK(), 2024);
    p.forest->SetActualLHC(nullptr);
    EXPECT_EQ(p.forest->CreateSkupina(1, 2, 12, QStringLiteral("_"), QString(), QStringLiteral("x")) != nullptr, true);
    p.forest->SetActualLHC(nullptr);
    // Used as a look-up: every unit on the path was loaded, and the count of 2 below shows that no
    // group was added.
    Tgis_PorostniSkupina *g1 = p.forest->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"),
                                                       QStringLiteral("1"));
    Tgis_Porost *stand = g1->Get_Porost();
    ASSERT_EQ(stand->Items()->GetCount(), 2) << "found again, nothing made";
    auto *g2 = ElementAs<Tgis_PorostniSkupina>(stand->GetItemName(QStringLiteral("2")));
    ASSERT_TRUE(g2);

    EXPECT_EQ(g1->VEK_ST(), 7);
    EXPECT_EQ(g1->Barva(), 12);
    // The symbol set as the number 1001 is published under this name as text.
    EXPECT_EQ(g1->GetPropertyStringByName(QStringLiteral("KOD_SRF")), QStringLiteral("1001"));
    EXPECT_DOUBLE_EQ(g1->Plocha(), 0.5);
    EXPECT_EQ(stand->KATS(), QStringLiteral("10,21"));
    EXPECT_EQ(stand->ZVL_STATUT(), QStringLiteral("A"));
    EXPECT_EQ(stand->KVAL_P(), 3);
    EXPECT_TRUE(stand->MultiKatastr());

    EXPECT_EQ(stand->SK_PARC(), 4);
    EXPECT_EQ(stand->KU_KOD(), 600001);
    EXPECT_EQ(g2->OwnSkupinaParcel()->Cislo(), 7);
    EXPECT_EQ(g2->OwnSkupinaParcel()->Comment(), QStringLiteral("les u cesty"));
    EXPECT_EQ(g2->Get_Porost(), stand) << "the collection stays the group's first holder";
    // Group 1 has no different link of its own and reads 4 through its stand, while group 2 keeps
    // 7.
    EXPECT_EQ(g1->SK_PARC(), 4);

    ASSERT_EQ(p.surveyors->GetCount(), 1);
    auto *surveyor = ElementAs<Tgis_Taxator>(p.surveyors->Get(0));
    ASSERT_TRUE(surveyor);
    EXPECT_EQ(surveyor->FullName(), QStringLiteral("Jan Novák"));
    // The one child is the linked sub-compartment, so the link came back from the surveyor's side
    // as well.
    EXPECT_EQ(surveyor->GetCount(), 1);
    EXPECT_EQ(g1->Taxator(), QStringLiteral("Jan Novák"));
    EXPECT_EQ(g1->TaxatorPIN(), 42);
    // Names the level the surveyor was taken from, here the sub-compartment.
    EXPECT_EQ(g1->TaxPro(), QStringLiteral("DIL"));
}
