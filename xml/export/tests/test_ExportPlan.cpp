// A generation-98 store with every level exported to the exchange file: the
// file is valid against the generated DTD and XSD, keeps a decimal point
// under a decimal-comma locale, and imported into an empty store gives the
// plan back. The run's own texts and switches, and the cartographic-line
// insertion into an existing document.

#include "xml/export/ExchangeSchema.h"
#include "xml/export/KloInsertion.h"
#include "xml/export/TExportLHCtoXML.h"

#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XSDLoad.h"
#include "xml/core/tests/XmlTreeDump.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include "forest/model/computations/ZasobyDrevin.h"
#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/derived/VymenneTvary.h"
#include "forest/model/levels/HierarchyHelpers.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/ScopedSwitch.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/PlanLists.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"
#include "forest/unit/t_CreateLesniCelek.h"
#include "forest/unit/tests/Gen98UnitFixture.h"
#include "xml/import/tests/ImportedValues.h"

#include "gis/models/forest/e_ForestModel.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMap>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <clocale>
#include <utility>

namespace pluvo {
namespace {

using namespace gen98::testing;

QString comparable(const QString &text)
{
    static const QRegularExpression exchangeForms(
        QStringLiteral("(?<= )(LVS|LT|SLT|PLT|VYB_STR|MAJ_KOD|NP_Z_KOD_2020|[A-Za-z_0-9]*[a-z][A-Za-z_0-9]*)=.*?(?= "
                       "[A-Za-z_0-9]+=|$)"));
    QStringList kept;
    for (const QString &line : text.split(QLatin1Char('\n')))
        if (!line.trimmed().startsWith(QLatin1String("TZvlSt:")))
            kept << QString(line).replace(exchangeForms, QStringLiteral("\\1=~"));
    return kept.join(QLatin1Char('\n'));
}

const QString kText = QStringLiteral("Les & <louka> \"U Tří 'dubů'\" – žluťoučký kůň");

// What the import makes of a source compartment, and what the comparison
// leaves out: special statuses have no element in the document; the
// species' derived values are computed again on import (volumes under the
// bark switch the export and the import both run under), and a damage
// extent travels in tens of percent; forest type, site and selection values
// travel in their exchange forms, and the store's values under names of
// its own (any name with a small letter) have no attribute. The import
// pads the owner code to five places and reads a nature-protection zone
// "0" as none: those two are its own forms, not the export's.
QString asImported(const TOddeleni &original)
{
    auto odd = original.KopieOddeleni();
    // The corrections the export makes before it writes a compartment.
    for (const char *name : {"SmazZruseneStatutyOchPrir", "Dopln10kdeNeniKategorie", "smazprazdneZalesneni"}) {
        ArgumentyOperace arguments;
        SpustOperaci(*odd, *NajdiOperaci(QLatin1String(name)), arguments);
    }
    xmlimport::testing::AsAfterExchangeImport(*odd);
    return comparable(dump(*odd));
}

// One source store and its export, made once for the whole executable.
struct Exported {
    StoreFolder source;
    QString folder;
    QString dtd, xsd;
    QString withDtd, withXsd;
    QString errorsDtd, errorsXsd;
    // The XSD export again from the store opened for reading, whose tables
    // decode their rows as read and let go of them after each compartment.
    QString forReading, errorsForReading;
    bool switchesKept = true;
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
            UlozLHC_DB98(&header, m.get());
            for (int n : {3, 7}) {
                auto odd = makeCompartment(n);
                auto *dil = ChildAt<TDilec>(odd->DilecMN(), 0);
                auto *stand = ChildAt<TPorost>(dil->PorostMN(), 0);
                stand->SetPropertyStringByName(QStringLiteral("POR_TEXT"), kText);
                auto *group = ChildAt<TPorostniSkupina>(stand->PorostniSkupinaMN(), 0);
                group->SetPropertyStringByName(QStringLiteral("PSK_TEXT"), kText);
                if (n == 7) {
                    // A second management-set and forest-type pair, and
                    // damage rows without a kind and with a large extent.
                    group->SetPropertyStringByName(QStringLiteral("LT"), QStringLiteral("1S1"));
                    for (int e = 0; e < group->EtazMN()->GetCount(); ++e)
                        ChildAt<TEtaz>(group->EtazMN(), e)->SetPropertyStringByName(QStringLiteral("HS"),
                                                                                     QStringLiteral("23"));
                    auto *species = ChildAt<TDrevina>(ChildAt<TEtaz>(group->EtazMN(), 0)->DrevinaMN(), 0);
                    for (const auto &[kind, extent] : {std::pair{0, 15}, std::pair{12, 55}}) {
                        auto *damage = addTo(species->PoskozeniMN(), QString::number(kind));
                        damage->SetPropertyStringByName(QStringLiteral("POSKOZ_D"), QString::number(kind));
                        damage->SetPropertyStringByName(QStringLiteral("POSKOZ_R"), QString::number(extent));
                    }
                }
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
        forReading = folder + QStringLiteral("/planread.xml");
        errorsForReading = run(forReading, true, true);
        std::setlocale(LC_NUMERIC, "C");
        QLocale::setDefault(savedLocale);

        // The source as the export left it (its corrections are made in
        // the store's compartments in memory only).
        auto m = source.open();
        for (const auto &odd : readAll(*m))
            sourceDumps.push_back(asImported(*odd));
    }

    QString run(const QString &file, bool withXsd, bool openForReading = false)
    {
        auto unit = openUnitOn(source);
        unit->SetJenCteni(openForReading);
        EXPECT_TRUE(unit->nactiSE());
        const bool bark = BezKury, exchange = OpravaEtatuProXML;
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
        switchesKept = switchesKept && BezKury == bark && OpravaEtatuProXML == exchange;
        lastErrorLines = e.ErrorLines();
        return e.ErrorText();
    }
    // The error lines of the last run.
    QStringList lastErrorLines;
};

Exported &exported()
{
    static Exported *once = [] {
        static port::ScriptedHost host;
        return new Exported;
    }();
    return *once;
}

// The error texts but those of values the test store's code lists do not
// know, the regions of its forest offices among them (the file carries
// them empty).
QString withoutCodeListTexts(const QString &errors)
{
    static const QRegularExpression codeList(QStringLiteral(
        " ! [^!]*: hodnota \"(?:[^\"]*\\*zz[123]\\*[^\"]*|\\*\\+\\+)\" nebyla v číselníku nalezena, zapsána prázdná\\. !"));
    return QString(errors).remove(codeList);
}

// The document's text: Windows-1250, as its declaration says.
QString readText(const QString &path)
{
    return bde::codepage::decode(xmltest::ReadBytes(path), bde::codepage::kWindows1250);
}

TEST(ExportPlan, TheFileIsValidAgainstTheGeneratedDtdAndXsd)
{
    Exported &x = exported();
    // Plan data only: the map's absence is the one error text.
    EXPECT_EQ(withoutCodeListTexts(x.errorsDtd).toStdString(), " ! - KYR !");
    EXPECT_EQ(withoutCodeListTexts(x.errorsXsd).toStdString(), " ! - KYR !");
    // The species' names come from a code list the test store lacks: the
    // file carries them empty, never the look-up's marker, and says so
    // once for each code.
    EXPECT_EQ(x.errorsDtd.count(QStringLiteral("atribut DR_NAZ: hodnota \"*zz2*SM\"")), 1) << x.errorsDtd.toStdString();
    // Nor is the region of a forest office the code lists lack written as
    // the look-up's marker.
    EXPECT_EQ(x.errorsDtd.count(QStringLiteral("atribut KRAJ: hodnota \"*++\"")), 4) << x.errorsDtd.toStdString();
    for (const QString &file : {x.withDtd, x.withXsd}) {
        const QString text = readText(file);
        EXPECT_FALSE(text.contains(QLatin1String("*zz"))) << file.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("*++"))) << file.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(" DR_NAZ=\"\" "))) << file.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(" KRAJ=\"\" "))) << file.toStdString();
        // Nor the species number the list does not give: empty, not the
        // getter's -1.
        EXPECT_FALSE(text.contains(QLatin1String(" DR_KOD=\"-1\""))) << file.toStdString();
        EXPECT_TRUE(text.contains(QLatin1String(" DR_KOD=\"\""))) << file.toStdString();
    }
    // The errors as protocol lines, the values written empty left to the
    // writer's own lines per attribute.
    EXPECT_EQ(x.lastErrorLines, QStringList{QStringLiteral("- KYR")});
    EXPECT_TRUE(x.switchesKept) << "the bark and exchange-value switches are put back after the run";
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

// The rows each compartment was read from are let go of once it is written
// when the store is open for reading: every compartment after the first is
// read from rows decoded anew, and the file is the same byte for byte.
TEST(ExportPlan, AStoreOpenedForReadingWritesTheSameFile)
{
    Exported &x = exported();
    EXPECT_EQ(x.errorsForReading.toStdString(), x.errorsXsd.toStdString());
    const QByteArray bytes = xmltest::ReadBytes(x.forReading);
    EXPECT_GT(bytes.count("<ODD "), 1);
    EXPECT_TRUE(bytes == xmltest::ReadBytes(x.withXsd));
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
         {QStringLiteral("POR_TEXT=\"Les &amp; &lt;louka&gt; &quot;U Tří &apos;dubů&apos;&quot; "),
          QStringLiteral("žluťoučký kůň\""), QStringLiteral("LHC_NAZ=\"Hůrky &amp; &lt;Dvůr&gt; &apos;U&apos;\"")})
        EXPECT_TRUE(text.contains(piece)) << piece.toStdString();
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

// A map that lacks compartment 3 and sub-compartment 7B: the compartment is
// written all the same and the walk goes on; the sub-compartment's walk
// stops with its error text.
TEST(ExportPlan, PlacesMissingOnTheMapAreErrorTextsAndTheWalkGoesOn)
{
    Exported &x = exported();
    Tgis_ForestModel model;
    model.SetAutoCreate(true);
    model.SetLHC_Cislo(1);
    model.SetLS_Cislo(1);
    model.SetOddeleni_Cislo(7);
    model.SetDilec_Name(QStringLiteral("A"));
    model.SetPorost_Name(QStringLiteral("1"));
    model.SetAutoCreate(false);

    auto unit = openUnitOn(x.source);
    ASSERT_TRUE(unit->nactiSE());
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(x.dtd);
    e.SetLesniCelek(unit.get());
    e.SetQOB(true);
    e.SetForestModel(&model);
    const QString file = x.folder + QStringLiteral("/partial.xml");
    e.SetFileName(file);
    e.DoIt();
    const QString errors = e.ErrorText();
    EXPECT_TRUE(errors.contains(QStringLiteral(" ! G ODD Error: 3 !"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral(" ! G DIL Error: 7B !"))) << errors.toStdString();
    EXPECT_TRUE(errors.contains(QStringLiteral(" ! G PSK Error: 7A1 "))) << errors.toStdString();
    EXPECT_FALSE(errors.contains(QStringLiteral("G PSK Error: 3"))) << "no group errors without the stand on the map";
    const QString text = readText(file);
    EXPECT_TRUE(text.contains(QStringLiteral(" ODD=\"3\"")));
    EXPECT_TRUE(text.contains(QStringLiteral(" ODD=\"7\"")));
    // 3A, 3B, 7A, and 7B's start tag, closed at once.
    EXPECT_EQ(text.count(QStringLiteral("<DIL ")), 4);
    EXPECT_EQ(text.count(QStringLiteral("</DIL>")), 4);
}

// The management-set rows of the document, each "set type species share",
// as the document's MZD elements carry them.
QStringList mzdRows(const QString &text)
{
    static const QRegularExpression row(QStringLiteral("<MZD ([^>]*)/>"));
    static const QRegularExpression attribute(QStringLiteral("([A-Z_]+)=\"([^\"]*)\""));
    QStringList out;
    for (auto it = row.globalMatch(text); it.hasNext();) {
        const QString tag = it.next().captured(1);
        QMap<QString, QString> values;
        for (auto a = attribute.globalMatch(tag); a.hasNext();) {
            const QRegularExpressionMatch m = a.next();
            values[m.captured(1)] = m.captured(2);
        }
        out << QStringList{values[QStringLiteral("CISLO_HS")], values[QStringLiteral("LT_SLT")],
                           values[QStringLiteral("DR_ZKR")], values[QStringLiteral("MZD")]}
                   .join(QLatin1Char(' '));
    }
    return out;
}

// A unit opened by the script tool that opens a unit from its folder comes
// with an empty MZD list: the export collects the management-set and
// forest-type pairs of the compartments it writes (3: 245/3K1 in every
// group; 7: 23/1S1 in its first group, 245/3K1 in the others), each pair
// once, and expands each into the species rows of its decree row; a type
// the decree does not list ("3K1") takes the row of its complex ("3K").
// The next export of the unit writes the expanded rows as they are, and a
// unit opened otherwise writes its own rows unchanged.
TEST(ExportPlan, AUnitOpenedByTheScriptToolWritesItsCollectedRowsExpandedPerForestType)
{
    Exported &x = exported();
    port::ScriptedHost host;
    // The generated schema gives the rows their attributes.
    const QString folder = x.folder + QStringLiteral("/mzd");
    QDir().mkpath(folder);
    const QString dtd = x.dtd;
    auto exportUnit = [&](TLesniCelek &unit, const QString &name) {
        TExportLHCtoXML e;
        e.DTD()->SetTemplateDTDFileName(dtd);
        e.SetLesniCelek(&unit);
        e.SetQOB(true);
        e.SetFileName(folder + QLatin1Char('/') + name);
        e.DoIt();
        EXPECT_EQ(withoutCodeListTexts(e.ErrorText()).toStdString(), " ! - KYR !") << name.toStdString();
        return readText(folder + QLatin1Char('/') + name);
    };

    QStringList expected;
    for (const char *species : {"BK", "BR", "DB", "DBZ", "DG", "HB", "LP", "MD", "OS", "CER"})
        expected << QStringLiteral("23 1S1 %1 50").arg(QLatin1String(species));
    for (const char *species : {"BK", "BR", "DB", "DBZ", "DG", "JD", "JR", "KL", "LP", "MD", "OS"})
        expected << QStringLiteral("245 3K %1 35").arg(QLatin1String(species));

    const QString savedProgram = ProgramFolder();
    SetProgramFolder(x.source.program());
    RozvinoutMZDPriExportu = false;
    TCreateLesniCelek tool;
    tool.SetDirectory(x.source.source());
    tool.DoIt();
    std::unique_ptr<TLesniCelek> opened(dynamic_cast<TLesniCelek *>(tool.Output()));
    SetProgramFolder(savedProgram);
    ASSERT_TRUE(opened);
    ASSERT_TRUE(RozvinoutMZDPriExportu);
    const QString first = exportUnit(*opened, QStringLiteral("script.xml"));
    EXPECT_EQ(mzdRows(first), expected);
    EXPECT_FALSE(RozvinoutMZDPriExportu) << "the mark lasts one export";
    QString output;
    EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--valid"), QStringLiteral("--noout"), folder + QStringLiteral("/script.xml")},
                                  &output),
              0)
        << output.toStdString();
    EXPECT_EQ(mzdRows(exportUnit(*opened, QStringLiteral("again.xml"))), expected);

    auto unit = openUnitOn(x.source);
    ASSERT_TRUE(unit->nactiSE());
    TMZDHospSoubMN *own = unit->CiselPluvo()->MZDHospSoubMN();
    own->FreeAll();
    own->PridejRadek(QStringLiteral("MzdHS R"), QStringLiteral("01"), 30, QStringLiteral("SM"), QStringLiteral("5S"));
    EXPECT_EQ(mzdRows(exportUnit(*unit, QStringLiteral("plain.xml"))), QStringList{QStringLiteral("01 5S SM 30")});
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
        EXPECT_EQ(comparable(dump(*read[i])).toStdString(), x.sourceDumps[i].toStdString()) << "compartment " << i;
}

} // namespace
} // namespace pluvo
