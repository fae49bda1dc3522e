// Replays the seeds of the forest model files' fuzz target and fixed
// mutations of them under the sanitizers. The seeds are files our writer
// writes: a forest model with surveyors and parcel links beside its parcel
// model with the chain of ownership, forest managers and a part snapshot
// (and the same project from before owners were saved), and a forest
// model alone with areas on every level; the same files are also written
// afresh here and run, so a change of the writer is met.

#include "ForestTestSupport.h"
#include "fuzz_ForestModel.h"

#include "gis/models/forest/e_ForestUnits.h"
#include "gis/models/parcels/e_ParcelaCastProps.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QTemporaryDir>

using namespace pluvo;
using namespace pluvo::test;

namespace {

void writeLinkedProject(const QString &file)
{
    TOwnerEntity data;
    data.SetName(QStringLiteral("DATA"));
    Tgis_ForestModel *forest = makeSmallForest().release();
    data.AddElement(forest);
    auto *parcels = new Tgis_ParcelModel;
    data.AddElement(parcels);
    auto *surveyors = new Tgis_Taxator_Collection;
    data.AddElement(surveyors);
    auto *surveyor = new Tgis_Taxator;
    surveyor->SetFullName(QStringLiteral("Jan Novák"));
    surveyors->AddElement(surveyor);
    forest->SetActualLHC(nullptr);
    Tgis_PorostniSkupina *g1 =
        forest->CreateSkupina(1, 1, 1, QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("1"));
    Tgis_PorostniSkupina *g2 = forest->CreateSkupinaName(QStringLiteral("2"));
    g1->SetGeometry(rectArea(0, 0, 10, 10));
    g2->SetGeometry(rectArea(10, 0, 20, 10));
    g1->Get_Porost()->SetKATS(QStringLiteral("10,21"));
    g1->Get_Dilec()->Set_Taxator(surveyor);
    Tgis_Katastr *area = parcels->CreateKatastrCislo(600001);
    Tgis_SkupinaParcel *p4 = area->CreateSkupinaParcelCislo(4);
    p4->SetGeometry(rectArea(0, 0, 10, 10));
    Tgis_SkupinaParcel *p7 = area->CreateSkupinaParcelCislo(7);
    p7->SetGeometry(rectArea(10, 0, 20, 10));
    auto *parcel = new Tgis_Parcela;
    parcel->SetName(QStringLiteral("57/3"));
    parcel->CreateParCast()->SetGeometry(rectArea(0, 0, 5, 5));
    area->SetNextParcela(parcel);
    p4->SetNextParcela(parcel);
    g1->SetSkupinaParcel(p4);
    g2->SetSkupinaParcel(p7);
    // The chain of ownership, a forest manager and a part snapshot on a
    // map point.
    auto *owners = new Tgis_Majitele;
    auto *managers = new TGis_OLHs;
    auto *people = new Tgis_People;
    data.AddElement(owners);
    data.AddElement(managers);
    data.AddElement(people);
    auto *person = new Tgis_Person;
    person->SetaID(QStringLiteral("OS1"));
    person->SetOPSUB_TYPE(QStringLiteral("BSM"));
    person->SetID_JE_1_PARTNER_BSM(QStringLiteral("OS1"));
    people->AddElement(person);
    auto *share = new Tgis_Vlastnictvi;
    share->SetAutoName(true);
    person->AddElement(share);
    auto *deed = new tgis_Tel;
    share->AddElement(deed);
    Tgis_Majitel *owner = owners->CreateMajitelCislo(QStringLiteral("105"));
    deed->AddElement(owner);
    parcel->SetMajitel(owner);
    parcel->SetOLH(managers->CreateOLH_ID(QStringLiteral("L7")));
    Tgis_ParcelaCast *second = parcel->CreateParCast();
    second->SetPKCIS(12);
    second->SetSkupinaParcel(p7);
    auto *point = new TPropertyGeometryElement;
    auto *snapshot = new Tgis_ParcelaCast_Props;
    snapshot->Assign(second);
    point->SetProperties(snapshot);
    data.AddElement(point);
    SaveModelFile(&data, file);
}

void writeForestOnly(const QString &file)
{
    Tgis_ForestModel forest;
    for (int i = 0; i < 2; ++i) {
        forest.SetActualLHC(nullptr);
        Tgis_PorostniSkupina *g = forest.CreateSkupina(2, i % 2, 10 - i, QStringLiteral("B"), QString(),
                                                       QString::number(i) + QStringLiteral(".1"));
        auto *multi = new TMultiAreaElement;
        multi->AddElement(rectArea(i * 10.0, 0, i * 10.0 + 5, 5));
        multi->AddElement(rectArea(i * 10.0 + 5, 0, i * 10.0 + 10, 5));
        multi->RecalculateRect();
        g->SetGeometry(multi);
        g->SetVEK_ST(quint8(9 - i));
    }
    forest.SetUpdateAll(true);
    SaveModelFile(&forest, file);
}

} // namespace

class ForestFuzzReplay : public GisTest {};

TEST_F(ForestFuzzReplay, ForestModelFiles)
{
    QTemporaryDir fresh;
    writeLinkedProject(fresh.filePath(QStringLiteral("projekt.zuk")));
    writeForestOnly(fresh.filePath(QStringLiteral("les.zuk")));
    // To renew the corpus: VOREM_WRITE_GIS_SEEDS=<folder>.
    if (const QString out = qEnvironmentVariable("VOREM_WRITE_GIS_SEEDS"); !out.isEmpty()) {
        writeLinkedProject(QDir(out).filePath(QStringLiteral("projekt.zuk")));
        writeForestOnly(QDir(out).filePath(QStringLiteral("les.zuk")));
    }
    for (const QString &name : {QStringLiteral("projekt.zuk"), QStringLiteral("les.zuk")}) {
        QFile seed(fresh.filePath(name));
        ASSERT_TRUE(seed.open(QIODevice::ReadOnly));
        RunFuzzInput(&FuzzForestModelFile, seed.readAll());
    }
    int runs = 0;
    EXPECT_GE(ReplayFuzzCorpus(QStringLiteral(VOREM_TEST_DATA "/fuzz/models"), &FuzzForestModelFile, &runs), 2);
    EXPECT_GT(runs, 100);
}
