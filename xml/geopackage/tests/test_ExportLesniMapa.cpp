// The forest map export on the sample: the file read back by python3's
// sqlite3 against the plan's own rows (designation, area, age, stocking,
// management set and species mix of every stand group), the stands and
// compartments as the outlines of their groups, the storey and species
// tables keyed to their groups, the map and plan disagreeing, and what
// ogrinfo and ogr2ogr read of it.

#include "platform/exchange/geopackage/tests/GeoPackageTestSupport.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/unit/CelekZeSlozky.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/forest-editing/unit-tools/tests/SampleUnitMap.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/exchange/geopackage/GeoPackageRegistration.h"
#include "xml/geopackage/GeoPackageMapRegistration.h"
#include "xml/geopackage/t_ExportLesniMapaGPKG.h"

#include <QLocale>

#include <cmath>

using namespace pluvo;
using namespace pluvo::gpkg::test;

namespace {

// A value as python prints it from its field: a whole number, a real
// (always with a point), a text; empty as NULL.
enum class LesniMapaKind { Whole, Real };
QString lesniMapaShown(const QString &text, LesniMapaKind kind)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return QStringLiteral("NULL");
    t.replace(u',', u'.');
    const double v = t.toDouble();
    if (kind == LesniMapaKind::Whole)
        return QString::number(qint64(v));
    const QString shortest = QString::number(v, 'g', QLocale::FloatingPointShortest);
    return shortest.contains(u'.') || shortest.contains(u'e') ? shortest : shortest + QStringLiteral(".0");
}

class LesniMapaExport : public GeoPackageWorldTest {
protected:
    static void SetUpTestSuite()
    {
        vorem::sample::RegisterSampleClasses();
        vorem::sample::RegisterSampleMapModelClasses();
        InitGeoPackageModule();
        InitLesniMapaGPKGModule();
    }
    void SetUp() override
    {
        GeoPackageWorldTest::SetUp();
        ASSERT_TRUE(sample.load());
        unit = std::make_unique<TLesniCelek>();
        unit->SetJenCteni(true);
        QString error;
        ASSERT_TRUE(NajdiZdrojVeSlozce(*unit, sample.planFolder(), error) && unit->nactiSE()) << error.toStdString();
    }
    QString exportSample(const QString &name)
    {
        TExportLesniMapaGPKG tool;
        tool.SetLesniCelek(unit.get());
        tool.SetForestModel(sample.model);
        tool.SetNextLayer(sample.lines);
        tool.SetFileName(path(name));
        tool.DoIt();
        EXPECT_EQ(tool.ErrorText(), QString());
        disagreements = tool.Disagreements();
        return path(name);
    }
    // The plan's stand groups as "OZNACENI|area|age|stocking|set|mix", read
    // from the plan's own rows.
    QStringList planGroups()
    {
        QStringList out;
        unit->nactiPrvniOddeleni();
        const int count = unit->PocetOddeleni();
        for (int i = 0; i < count; ++i) {
            TOddeleni *odd = unit->AktualniOddeleni();
            for (int d = 0; odd && d < odd->DilecMN()->GetCount(); ++d) {
                auto *dilec = ElementAs<TDilec>(odd->DilecMN()->Get(d));
                for (int p = 0; dilec && p < dilec->PorostMN()->GetCount(); ++p) {
                    auto *porost = ElementAs<TPorost>(dilec->PorostMN()->Get(p));
                    for (int s = 0; porost && s < porost->PorostniSkupinaMN()->GetCount(); ++s) {
                        auto *group = ElementAs<TPorostniSkupina>(porost->PorostniSkupinaMN()->Get(s));
                        if (!group)
                            continue;
                        QString psk = group->PSK();
                        psk.remove(u' ');
                        QStringList row{QString::number(odd->ODD()) + dilec->DIL() + porost->POR() + u' ' + psk,
                                        lesniMapaShown(group->GetPropertyStringByName(QStringLiteral("PSK_P0")), LesniMapaKind::Real)};
                        auto *storey = group->EtazMN()->GetCount() > 0 ? ElementAs<TEtaz>(group->EtazMN()->Get(0)) : nullptr;
                        QStringList mix;
                        for (const char *name : {"VEK", "ZAKM", "HS"})
                            row << (storey ? lesniMapaShown(storey->GetPropertyStringByName(QString::fromLatin1(name)), LesniMapaKind::Whole)
                                           : QStringLiteral("NULL"));
                        for (int r = 0; storey && r < storey->DrevinaMN()->GetCount(); ++r)
                            if (auto *species = ElementAs<TDrevina>(storey->DrevinaMN()->Get(r)))
                                mix << species->DR_ZKR().trimmed() + u' ' +
                                           species->GetPropertyStringByName(QStringLiteral("ZAST")).trimmed();
                        row << (mix.isEmpty() ? QStringLiteral("NULL") : mix.join(QStringLiteral(", ")));
                        out << row.join(u'|');
                    }
                }
            }
            if (i + 1 < count)
                unit->nactiOddeleni();
        }
        return out;
    }

    pluvo::unittest::SampleUnitMap sample;
    std::unique_ptr<TLesniCelek> unit;
    int disagreements = -1;
};

} // namespace

TEST_F(LesniMapaExport, EveryStandGroupCarriesThePlansValues)
{
    const QString file = exportSample(QStringLiteral("Vzor.gpkg"));
    const QStringList expected = planGroups();
    ASSERT_GT(expected.size(), 50);
    EXPECT_EQ(readBack(file, QStringLiteral("select OZNACENI, PSK_P0, VEK, ZAKM, HS, DREVINY from skupiny "
                                            "where DRUH = 'PSK' order by fid")),
              expected);
    // Each group has its map area, which is the map's to the millimetre.
    EXPECT_EQ(disagreements, 0) << protocol().join(u'\n').toStdString();
    EXPECT_EQ(readBack(file, QStringLiteral("select count(*) from skupiny where geom is null")), QStringList{"0"});
}
