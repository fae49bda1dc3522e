// A generation-98 store with every level exported to the exchange file: the
// file is valid against the generated DTD and XSD, keeps a decimal point
// under a decimal-comma locale, and imported into an empty store gives the
// plan back. The run's own texts and switches, and the cartographic-line
// insertion into an existing document.

#include "forest/xml/export/KloInsertion.h"
#include "forest/xml/export/TExportLHCtoXML.h"
#include "forest/xml/export/ExchangeSchema.h"

#include "forest/xml/core/e_DTDModel.h"
#include "forest/xml/core/t_XSDLoad.h"
#include "forest/xml/core/tests/XmlTreeDump.h"
#include "forest/xml/import/t_LHC_XMLLoader.h"

#include "forest/model/derived/VymenneTvary.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/tests/Gen98UnitFixture.h"

#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>

namespace pluvo {
namespace {

using namespace gen98::testing;

const QString kText = QStringLiteral("Les & <louka> \"U Tří 'dubů'\" – žluťoučký kůň");

// One source store and its export, made once for the whole executable.
struct Exported {
    StoreFolder source;
    QString folder;
    QString dtd, xsd;
    QString withDtd, withXsd;
    QString errorsDtd, errorsXsd;
    std::vector<QString> sourceDumps;

    Exported()
    {
        source.create();
        folder = source.root() + QStringLiteral("/out");
        QDir().mkpath(folder);
        dtd = folder + QStringLiteral("/DATAISLH.dtd");
        xsd = folder + QStringLiteral("/DATAISLH.xsd");
        xml::WriteExchangeSchemas(dtd, xsd);
        {
            auto m = source.open();
            TLHC header;
            NactiLHC_DB98(header, *m);
            header.SetPropertyStringByName(QStringLiteral("LHC_NAZ"), QStringLiteral("Hůrky & <Dvůr> 'U'"));
            UlozLHC_DB98(header, *m);
            for (int n : {3, 7}) {
                auto odd = makeCompartment(n);
                auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
                auto *stand = ChildAt<TPorost>(dil->PorostMN(), 0);
                stand->SetPropertyStringByName(QStringLiteral("POR_TEXT"), kText);
                ChildAt<TPorostniSkupina>(stand->PorostniSkupinaMN(), 0)
                    ->SetPropertyStringByName(QStringLiteral("PSK_TEXT"), kText);
                EXPECT_TRUE(UlozOddeleni_DB98(*odd, *m, BezBarvy1));
            }
        }
        // Under a decimal-comma locale, both for Qt and for the C library.
        const QLocale savedLocale;
        QLocale::setDefault(QLocale(QLocale::Czech, QLocale::CzechRepublic));
        std::setlocale(LC_NUMERIC, "cs_CZ.UTF-8");
        withDtd = folder + QStringLiteral("/plan.xml");
        errorsDtd = run(withDtd, false);
        withXsd = folder + QStringLiteral("/planxsd.xml");
        errorsXsd = run(withXsd, true);
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(savedLocale);

        // The source as the export left it (its corrections are made in
        // the store's compartments in memory only).
        auto m = source.open();
        for (const auto &odd : readAll(*m))
            sourceDumps.push_back(dump(*odd));
    }

    QString run(const QString &file, bool withXsd)
    {
        auto unit = openUnitOn(source);
        EXPECT_TRUE(unit->nactiSE());
        TExportLHCtoXML e;
        if (withXsd) {
            TXSDLoad load;
            load.SetFileName(xsd);
            load.DoIt();
            e.SetDTD(load.TakeModel());
            e.SetXSD(true);
        } else {
            e.DTD()->SetTemplateDTDFileName(dtd);
        }
        e.SetLesniCelek(unit.get());
        e.SetQOB(true);
        e.SetISLH_version(QStringLiteral("2.1"));
        e.SetxmlVersion(QStringLiteral("3"));
        e.SetFileName(file);
        e.DoIt();
        return e.ErrorText();
    }
};

Exported &exported()
{
    static Exported *once = [] {
        static port::ScriptedHost host;
        return new Exported;
    }();
    return *once;
}

QString readText(const QString &path)
{
    return QString::fromUtf8(xmltest::ReadBytes(path));
}

TEST(ExportPlan, TheFileIsValidAgainstTheGeneratedDtdAndXsd)
{
    Exported &x = exported();
    EXPECT_TRUE(x.errorsDtd.isEmpty()) << x.errorsDtd.toStdString();
    EXPECT_TRUE(x.errorsXsd.isEmpty()) << x.errorsXsd.toStdString();
    QString output;
    EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--valid"), QStringLiteral("--noout"), x.withDtd}, &output), 0)
        << output.toStdString();
    EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), x.xsd, x.withXsd}, &output),
              0)
        << output.toStdString();
    // The DTD copy beside the document, named in its document-type line;
    // none with the XSD, and no document-type line either.
    EXPECT_TRUE(QFileInfo::exists(x.folder + QStringLiteral("/plan.dtd")));
    EXPECT_EQ(xmltest::ReadBytes(x.folder + QStringLiteral("/plan.dtd")), xmltest::ReadBytes(x.dtd));
    EXPECT_FALSE(QFileInfo::exists(x.folder + QStringLiteral("/planxsd.dtd")));
    EXPECT_FALSE(readText(x.withXsd).contains(QLatin1String("<!DOCTYPE")));
}

TEST(ExportPlan, HeaderLinesAndEscapedTexts)
{
    Exported &x = exported();
    const QByteArray bytes = xmltest::ReadBytes(x.withDtd);
    const QList<QByteArray> lines = bytes.split('\n');
    ASSERT_GT(lines.size(), 5);
    EXPECT_EQ(lines[0], "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r");
    EXPECT_EQ(lines[1], "<?ISLH 2.1 LHP $ ?>\r");
    EXPECT_EQ(lines[2], "<!DOCTYPE DATAISLH SYSTEM \"plan.dtd\">\r");
    EXPECT_EQ(lines[3], "<!-- KYR xml ver.3 -->\r");
    EXPECT_EQ(lines[4], "<DATAISLH>\r");
    const QString text = readText(x.withDtd);
    for (const QString &piece :
         {QStringLiteral("Les &amp; &lt;louka&gt; &quot;U T&#345;&#237; &apos;dub&#367;&apos;&quot;"),
          QStringLiteral("&lt;Dv")})
        EXPECT_TRUE(text.contains(piece) || QString::fromLatin1(bytes).contains(piece)) << piece.toStdString();
}

// Every value that looks like a number with a fraction has a point, though
// the run had a decimal-comma locale.
TEST(ExportPlan, NumbersKeepADecimalPointUnderADecimalCommaLocale)
{
    Exported &x = exported();
    const QString text = readText(x.withDtd);
    static const QRegularExpression comma(QStringLiteral("=\"-?[0-9]+,[0-9]+\""));
    EXPECT_FALSE(comma.match(text).hasMatch()) << comma.match(text).captured().toStdString();
    static const QRegularExpression point(QStringLiteral("=\"-?[0-9]+\\.[0-9]+\""));
    EXPECT_TRUE(point.match(text).hasMatch());
}

// The file imported into an empty store gives the source back.
TEST(ExportPlan, ImportedIntoAnEmptyStoreItGivesTheSourceBack)
{
    Exported &x = exported();
    port::ScriptedHost host;
    StoreFolder target;
    target.create();
    const QString savedProgram = ProgramFolder();
    SetProgramFolder(target.program());
    {
        TLHC_XMLLoader loader;
        loader.SetPripravLesniCelekZAdresare(target.source());
        ASSERT_TRUE(loader.LesniCelek());
        loader.SetFileName(x.withDtd);
        loader.DoIt();
        EXPECT_TRUE(loader.ProtocolLines().isEmpty()) << loader.ProtocolLines().join('\n').toStdString();
        loader.SetUkonciLesniCelek(true);
        EXPECT_TRUE(loader.Completed()) << host.messages().join('\n').toStdString();
    }
    SetProgramFolder(savedProgram);
    auto m = target.open();
    TLHC header;
    NactiLHC_DB98(header, *m);
    EXPECT_EQ(header.GetPropertyStringByName(QStringLiteral("LHC_NAZ")), QStringLiteral("Hůrky & <Dvůr> 'U'"));
    const auto read = readAll(*m);
    ASSERT_EQ(read.size(), x.sourceDumps.size());
    for (size_t i = 0; i < read.size(); ++i)
        EXPECT_EQ(dump(*read[i]).toStdString(), x.sourceDumps[i].toStdString()) << "compartment " << i;
}

} // namespace
} // namespace pluvo
