// The sample project's map exported as the plan exchange document without
// plan data: a forest map model made from the sample's stand areas (one
// stand group per designation, its pieces as one multi-area), written with
// the generated DTD, valid for xmllint, every stand group with its
// picture, and the import of the file giving every group's rings back.

#include "app/sample/SampleProject.h"

#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/core/testing/WorldFixture.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_Properties.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"
#include "xml/export/tests/AreaRings.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using namespace pluvo;

namespace {

// A plain ring with the vertices of an area, without its closing repeat.
TAreaElement *copyRing(const TAreaElement &area)
{
    // The caller receives a new ring holding only the coordinates and must hand it to an owner, as
    // the test does through SetGeometry or AddElement.
    auto *ring = new TAreaElement;
    int n = area.GetCoordsCount();
    // A square stored as five vertices with the last equal to the first is copied as four. The n >
    // 1 guard keeps a single vertex from being compared with itself and dropped.
    if (n > 1 && area.GetX(0) == area.GetX(n - 1) && area.GetY(0) == area.GetY(n - 1))
        --n;
    for (int i = 0; i < n; ++i)
        ring->AddXY(area.GetX(i), area.GetY(i));
    return ring;
}

void designate(Tgis_ForestUnit *unit, const char *attribute, const QString &value)
{
    // A unit without properties needs a container before a value can be set; an existing one is
    // kept, so designating the same unit again just rewrites its value.
    if (unit->NoProperties())
        unit->SetProperties(new TDynamicProperties);
    unit->SetPropertyStringByName(QLatin1String(attribute), value);
}

// The temporary folder takes the schemas and the exported file and is removed with the fixture.
class SampleExport : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitXmlCoreModule();
        InitXmlExportModule();
        ASSERT_TRUE(dir.isValid());
    }
    QTemporaryDir dir;
};

TEST_F(SampleExport, EveryStandGroupHasItsPictureAndReadsBack)
{
    std::unique_ptr<TOwnerEntity> data(vorem::sample::BuildSampleData());
    auto *stands = dynamic_cast<TEntity *>(data->FindElementName(QStringLiteral("Porosty")));
    ASSERT_TRUE(stands);

    // The map model: unit, one district, compartments, sub-compartments,
    // stands and their groups, designated as the exchange document needs.
    Tgis_ForestModel model;
    auto *lhc = static_cast<Tgis_LHC *>(model.CreateLHCCislo(vorem::sample::kSampleLhcKod));
    auto *ls = static_cast<Tgis_CisloForestUnit *>(lhc->CreateItemCislo(1));
    // Splits a stand name such as 12B3 into compartment 12, sub-compartment B and stand 3.
    const QRegularExpression designation(QStringLiteral("^([0-9]+)([A-C])([1-3])$"));
    // Keyed by stand name, slash and group, so areas with the same key become pieces of one group.
    // The pointers are borrowed from data, which has to outlive them.
    std::map<QString, std::vector<const TAreaElement *>> pieces;
    for (TElement *e : stands->Children()) {
        auto *stand = dynamic_cast<TTopolAreaElement *>(e);
        const QString group = stand ? stand->GetPropertyStringByName(QStringLiteral("PSK")) : QString();
        auto *area = stand ? dynamic_cast<TAreaElement *>(stand->Geometry()) : nullptr;
        if (group.isEmpty() || !area)
            continue; // non-forest land has no stand group
        pieces[stand->GetName() + QLatin1Char('/') + group].push_back(area);
    }
    // Keeps the later loops and counts from passing on an empty or nearly empty map.
    ASSERT_GE(pieces.size(), 100u);
    std::map<QString, TAreaElement *> expected;
    for (const auto &[name, areas] : pieces) {
        const auto m = designation.match(name.section(QLatin1Char('/'), 0, 0));
        ASSERT_TRUE(m.hasMatch()) << name.toStdString();
        const int oddNumber = m.captured(1).toInt();
        // Several groups share a compartment, so it is looked up before being created; the two
        // levels below do the same.
        auto *odd = static_cast<Tgis_CisloForestUnit *>(ls->GetItemCislo(oddNumber) ? ls->GetItemCislo(oddNumber)
                                                                                     : ls->CreateItemCislo(oddNumber));
        Tgis_ForestUnit *dilUnit = odd->GetItemName(m.captured(2));
        auto *dil = static_cast<Tgis_ItemsForestUnit *>(dilUnit ? dilUnit : odd->CreateItemName(m.captured(2)));
        Tgis_ForestUnit *porUnit = dil->GetItemName(m.captured(3));
        auto *por = static_cast<Tgis_ItemsForestUnit *>(porUnit ? porUnit : dil->CreateItemName(m.captured(3)));
        designate(dil, "DIL", m.captured(2));
        designate(por, "POR", m.captured(3));
        // No lookup is needed here: the map's keys are unique, so each group of a stand comes up
        // once.
        auto *group = static_cast<Tgis_PorostniSkupina *>(por->CreateItemName(name.section(QLatin1Char('/'), 1)));
        designate(group, "PSK", group->GetName());
        TAreaElement *geometry = nullptr;
        if (areas.size() == 1) {
            geometry = copyRing(*areas.front());
        } else {
            auto *multi = new TMultiAreaElement;
            for (const TAreaElement *a : areas)
                multi->AddElement(copyRing(*a));
            geometry = multi;
        }
        group->SetGeometry(geometry);
        // The same object the group was given, kept for the ring comparison after the import.
        expected[name] = geometry;
    }

    const QString dtd = dir.filePath(QStringLiteral("DATAISLH.dtd"));
    // The DTD has to exist before its path goes to the exporter as the template.
    xml::WriteExchangeSchemas(dtd, dir.filePath(QStringLiteral("DATAISLH.xsd")));
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetForestModel(&model);
    e.SetFileName(dir.filePath(QStringLiteral("Vzor.xml")));
    e.DoIt();
    QFile f(e.FileName());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // Latin-1 turns every byte into one character, so the ASCII searches below work whatever the
    // accented text holds.
    const QString text = QString::fromLatin1(f.readAll());
    f.close();
    // A group of several pieces still counts once, since its pieces form one geometry.
    EXPECT_EQ(text.count(QStringLiteral("<PSK_OBRAZ>")), int(expected.size()));
    EXPECT_FALSE(text.contains(QStringLiteral("GERROR")));
    EXPECT_FALSE(e.ErrorText().contains(QStringLiteral("PSK:"))) << e.ErrorText().toStdString();
    QProcess xmllint;
    // Validation errors go to standard error; merging the channels puts them into the failure text
    // read below.
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start(QStringLiteral("xmllint"), {QStringLiteral("--valid"), QStringLiteral("--noout"), e.FileName()});
    // Also fails when xmllint cannot be started, so the tool must be installed.
    ASSERT_TRUE(xmllint.waitForFinished(60000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().left(2000).toStdString();

    // The import files the stand groups' areas through its map layers.
    Tgis_ForestModel back;
    TOwnerEntity backLayers;
    TLHC_XMLLoader loader;
    loader.SetLHCModel(&back);
    loader.SetLayers(&backLayers);
    loader.SetFileName(e.FileName());
    loader.DoIt();
    ASSERT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    for (const auto &[name, geometry] : expected) {
        SCOPED_TRACE(name.toStdString());
        const auto m = designation.match(name.section(QLatin1Char('/'), 0, 0));
        // Each level is made the actual one before the next is looked up, because B or 3 alone
        // names no unique unit.
        back.SetActualOddeleni(back.GetOddeleniCislo(m.captured(1).toInt()));
        back.SetActualDilec(back.GetDilecName(m.captured(2)));
        back.SetActualPorost(back.GetPorostName(m.captured(3)));
        Tgis_PorostniSkupina *group = back.GetSkupinaName(name.section(QLatin1Char('/'), 1));
        ASSERT_TRUE(group);
        // A group of several pieces passes this cast too, as the multi-area is itself an area
        // element.
        auto *read = dynamic_cast<TAreaElement *>(group->Geometry());
        ASSERT_TRUE(read);
        EXPECT_EQ(maptest::AreaRingTexts(read), maptest::AreaRingTexts(geometry));
    }
    // Releases the imported layers while the loader and the model read back still exist.
    backLayers.FreeAll();
}

} // namespace
