// The cadastral import from the desktop on the sample project: a land
// register exchange file of four parcels of about one hectare lying inside
// the sample's northern parcel part of 48.6 ha, chosen in the file dialog,
// goes into the sample's own parcel model and parts layer, beside the
// sample's parts; OGR's VFK driver reads the same parcels from the file.

#include "gis/models/cadastre/t_KatastrImport.h"
#include "gis/models/cadastre/tests/CadastreTestSupport.h"
#include "gis/models/cadastre/tests/ExchangeFileGenerator.h"

#include "app/sample/SampleMapModels.h"
#include "app/sample/SampleProject.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/world/e_World.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace pluvo;
using namespace pluvo::cadastretest;

namespace {

class KatastrImportTest : public CadastreTest {
protected:
    // The sample's data (blocks and map models) as the open project's
    // "DATA"; false when it could not be written or read.
    bool openSampleData()
    {
        const QString folder = writeSample();
        QString reason;
        if (folder.isEmpty() || !vorem::sample::WriteSampleMapModels(folder, &reason))
            return false;
        auto *data = ElementAs<TEntity>(LoadModelFile(vorem::sample::DataFileName(folder)));
        if (!data)
            return false;
        data->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(data);
        m_data = data;
        return true;
    }
    TEntity *layer(const char *name) const
    {
        return m_data ? ElementAs<TEntity>(m_data->FindElementName(QString::fromLatin1(name))) : nullptr;
    }
    void TearDown() override
    {
        if (TEntity *data = m_data.get())
            World()->ObjectModel()->FreeElement(data);
        CadastreTest::TearDown();
    }
    WeakRef<TEntity> m_data;
};

// The parcels' official areas in square metres as OGR's VFK driver reads
// them, sorted; empty without ogrinfo.
std::vector<int> ogrParcelAreas(const QString &file)
{
    if (QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty())
        return {};
    QProcess ogr;
    ogr.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-q"), file, QStringLiteral("PAR")});
    if (!ogr.waitForFinished(60000))
        return {};
    std::vector<int> areas;
    static const QRegularExpression row(QStringLiteral("VYMERA_PARCELY \\([A-Za-z0-9]+\\) = (\\d+)"));
    for (auto it = row.globalMatch(QString::fromLocal8Bit(ogr.readAllStandardOutput())); it.hasNext();)
        areas.push_back(it.next().captured(1).toInt());
    std::sort(areas.begin(), areas.end());
    return areas;
}

TEST_F(KatastrImportTest, AnExchangeFileChosenInTheDialogJoinsTheSamplesParcelModelAndPartsLayer)
{
    ASSERT_TRUE(openSampleData());
    TEntity *parts = layer(vorem::sample::kParcelPartLayer);
    TEntity *lines = layer("ParcelyCastiLinie");
    ASSERT_NE(parts, nullptr);
    ASSERT_NE(lines, nullptr);
    auto *model = ElementAs<Tgis_ParcelModel>(m_data->FindElementClass(Tgis_ParcelModel::staticClass()));
    ASSERT_NE(model, nullptr) << "the sample ships a parcel model";
    const int partsBefore = parts->GetCount(), linesBefore = lines->GetCount(), layersBefore = m_data->GetCount();

    const ExchangeFileOptions options = InsideSampleNorthPart();
    const QString file = dir.filePath(QStringLiteral("obec.vfk"));
    const GeneratedExchangeFile made = WriteExchangeFile(file, options);
    ASSERT_FALSE(made.parcels.empty());

    // Cancelled in the dialog: nothing is read, nothing said.
    TKatastrImport cancelled;
    cancelled.SetNoProgress(true);
    cancelled.DoIt();
    EXPECT_EQ(cancelled.Error(), 1);
    EXPECT_EQ(parts->GetCount(), partsBefore);

    host.clear();
    host.chosenFiles = {file};
    TKatastrImport tool;
    tool.SetNoProgress(true);
    tool.DoIt();
    pump();
    EXPECT_EQ(tool.Error(), 0);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'|').toStdString();
    int offered = 0;
    for (const auto &call : host.calls)
        offered += call.kind == QLatin1String("file") && call.caption == QStringLiteral("Import výměnného formátu katastru");
    EXPECT_EQ(offered, 1) << "the file dialog";
    EXPECT_EQ(tool.Output(), model) << "the project's own parcel model";
    EXPECT_EQ(ElementAs<Tgis_ParcelModel>(m_data->FindElementClass(Tgis_ParcelModel::staticClass())), model);

    // The new parts lie in the sample's parts layer, their lines in its
    // line layer; the other layers made are those of the owners, persons,
    // points and service lines.
    std::vector<Tgis_ParcelaCast *> imported;
    for (int i = partsBefore; i < parts->GetCount(); ++i)
        if (auto *part = ElementAs<Tgis_ParcelaCast>(parts->Get(i)))
            imported.push_back(part);
    ASSERT_EQ(imported.size(), made.parcels.size());
    EXPECT_GT(lines->GetCount(), linesBefore);
    EXPECT_EQ(m_data->GetCount(), layersBefore + 4);
    EXPECT_EQ(m_data->FindElementName(QStringLiteral("ARE_PAR")), nullptr);

    // Each imported part: about one hectare, inside the sample's northern
    // part (48.6 ha), the smaller of the two under its label point.
    TAreaElement *north = nullptr;
    for (int i = 0; i < partsBefore; ++i)
        if (auto *part = ElementAs<Tgis_ParcelaCast>(parts->Get(i)))
            if (auto *area = ElementAs<TAreaElement>(part->Geometry());
                area && std::abs(std::abs(area->GetArea()) / 10000 - 48.6) < 1e-6)
                north = area;
    ASSERT_NE(north, nullptr) << "the sample's northern part of 48.6 ha";
    std::vector<int> ours;
    for (Tgis_ParcelaCast *part : imported) {
        auto *area = ElementAs<TAreaElement>(part->Geometry());
        ASSERT_NE(area, nullptr) << part->GetName().toStdString();
        EXPECT_NEAR(std::abs(area->GetArea()) / 10000, 1.0, 0.25);
        const double x = (area->MinX() + area->MaxX()) / 2, y = (area->MinY() + area->MaxY()) / 2;
        EXPECT_TRUE(area->XYIsInside(x, y));
        EXPECT_TRUE(north->XYIsInside(x, y));
        ASSERT_NE(part->Parcela(), nullptr);
        ASSERT_NE(part->Parcela()->Katastr(), nullptr);
        EXPECT_GE(model->IndexOf(part->Parcela()->Katastr()), 0) << "an area of the project's model";
        ours.push_back(int(std::lround(part->Parcela()->Vymera() * 10000))); // hectares
    }
    std::sort(ours.begin(), ours.end());
    const std::vector<int> theirs = ogrParcelAreas(file);
    if (theirs.empty())
        GTEST_SKIP() << "ogrinfo (GDAL's VFK driver) is not installed";
    EXPECT_EQ(ours, theirs);
}

// A project without a parcel model: the model is made under "DATA"; the
// parts and lines go into the layers the project chose for the parcel
// roles, else into "ARE_PAR" and "LIN_PAR", made for them.
TEST_F(KatastrImportTest, WithoutAParcelModelThePartsGoToTheLayersChosenForTheirRoles)
{
    ExchangeFileOptions options;
    options.columns = 2;
    options.rows = 1;
    options.areas = 1;
    options.owners = false;
    const QString file = dir.filePath(QStringLiteral("dva.vfk"));
    ASSERT_EQ(WriteExchangeFile(file, options).parcels.size(), 2u);
    for (const bool chosen : {true, false}) {
        SCOPED_TRACE(chosen ? "roles chosen" : "no roles");
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        auto *pozemky = new TAreaCollection;
        pozemky->SetName(QStringLiteral("Pozemky"));
        data->AddElement(pozemky);
        auto *hranice = new TPolyLineCollection;
        hranice->SetName(QStringLiteral("HranicePozemku"));
        data->AddElement(hranice);
        World()->ObjectModel()->AddElement(data);
        m_data = data;
        if (chosen)
            SetProjectLayerRoles([](const QString &role) {
                return role == QLatin1String("CastiParcel")        ? QStringLiteral("ObjectModel.DATA.Pozemky")
                       : role == QLatin1String("CastiParcelLinie") ? QStringLiteral("ObjectModel.DATA.HranicePozemku")
                                                                   : QString();
            });
        TKatastrImport tool;
        tool.SetNoProgress(true);
        tool.SetFileName(file);
        tool.DoIt();
        SetProjectLayerRoles({});
        EXPECT_EQ(tool.Error(), 0) << messages().join(u'|').toStdString();
        auto *model = ElementAs<Tgis_ParcelModel>(data->FindElementClass(Tgis_ParcelModel::staticClass()));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->GetName(), QStringLiteral("ModelParcel"));
        TEntity *parts = chosen ? pozemky : layer("ARE_PAR");
        TEntity *lines = chosen ? hranice : layer("LIN_PAR");
        ASSERT_NE(parts, nullptr);
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(parts->GetCount(), 2);
        EXPECT_GT(lines->GetCount(), 0);
        EXPECT_EQ(TKatastrImport::PartsLayerOf(model, data), parts);
        World()->ObjectModel()->FreeElement(data);
    }
}

// A file cut short is refused (one protocol line, Error 1) and the
// project is as it was: no layer, list or model made for the import is
// left under "DATA", and the sample's parcel model holds what it held.
TEST_F(KatastrImportTest, AFileCutShortLeavesTheProjectAsItWas)
{
    const QString whole = dir.filePath(QStringLiteral("obec.vfk"));
    ASSERT_FALSE(WriteExchangeFile(whole, InsideSampleNorthPart()).parcels.empty());
    QFile file(whole);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray text = file.readAll();
    file.close();
    // Cut after the parcel rows, before the points.
    text.truncate(text.indexOf("\n&BSOBR") + 1);
    ASSERT_TRUE(text.contains("&DPAR;"));
    const QString cut = dir.filePath(QStringLiteral("cut.vfk"));
    QFile out(cut);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(text);
    out.close();

    // What the project holds: its layers by name and count, the parcel
    // model's areas with their parcels and parts.
    const auto held = [&] {
        QStringList lines;
        for (TElement *e : m_data->Children()) {
            auto *entity = ElementAs<TEntity>(e);
            lines << e->GetName() + QStringLiteral(": ") + QString::number(entity ? entity->GetCount() : -1);
            if (auto *model = ElementAs<Tgis_ParcelModel>(e))
                for (TElement *a : model->Children())
                    if (auto *area = ElementAs<Tgis_Katastr>(a))
                        lines << QStringLiteral(" KU %1 %2 parcel %3")
                                     .arg(area->Cislo())
                                     .arg(area->Nazev())
                                     .arg(area->Parcely() ? area->Parcely()->GetCount() : 0);
        }
        return lines.join(u'\n');
    };
    for (const bool sample : {true, false}) {
        SCOPED_TRACE(sample ? "the sample" : "a project without parcels");
        if (sample) {
            ASSERT_TRUE(openSampleData());
        } else {
            auto *data = new TOwnerEntity;
            data->SetName(QStringLiteral("DATA"));
            World()->ObjectModel()->AddElement(data);
            m_data = data;
        }
        const QString before = held();
        TKatastrImport tool;
        tool.SetNoProgress(true);
        tool.SetFileName(cut);
        tool.DoIt();
        pump();
        EXPECT_EQ(tool.Error(), 1);
        EXPECT_EQ(tool.Output(), nullptr);
        EXPECT_EQ(held(), before);
        World()->ObjectModel()->FreeElement(m_data.get());
    }
}

TEST_F(KatastrImportTest, WithoutAProjectOrWithAnUnknownFormatOneCzechMessage)
{
    TKatastrImport noProject;
    noProject.SetNoProgress(true);
    noProject.SetFileName(dir.filePath(QStringLiteral("obec.vfk")));
    noProject.DoIt();
    EXPECT_EQ(noProject.Error(), 1);
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Není otevřen žádný projekt: katastr není kam načíst.")});

    host.clear();
    TKatastrImport unknown;
    unknown.SetFormat(QStringLiteral("SHP"));
    unknown.DoIt();
    EXPECT_EQ(unknown.Error(), 1);
    EXPECT_EQ(messages(),
              QStringList{QStringLiteral("Neznámý formát katastru \"SHP\": zadejte VFK, DKM, VGI nebo DGN.")});
}

} // namespace
