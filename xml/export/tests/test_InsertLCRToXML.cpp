// Completing, repairing and preparing state-enterprise documents: the
// pictures and layers inserted into a copied document, the roads-and-waters
// block written anew, the layer-only document, each checked by xmllint
// against the DTD; damaged sources and stops that leave no output; the line
// readers on their own.

#include "xml/export/t_InsertLCRToXML.h"

#include "gis/models/forest/ForestRegistration.h"
#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/forms/FormsRegistration.h"
#include "platform/geometry/testing/GeometryTestSupport.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/script/testing/ScriptFixture.h"
#include "xml/core/e_DTDModel.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <functional>
#include <memory>

namespace pluvo::test {
namespace {

// The sample documents declare Windows-1250, so their Czech text has to be one byte per letter on
// disk. Offsets and sizes taken from the result are therefore byte offsets in the file, which the
// truncation and cutting tests rely on.
QByteArray cp1250(const QString &text)
{
    return bde::codepage::encode(text, bde::codepage::kWindows1250);
}

QString fromCp1250(const QByteArray &bytes)
{
    return bde::codepage::decode(bytes, bde::codepage::kWindows1250);
}

// A file that cannot be opened gives the same empty array as an empty file, so a test that goes on
// to search the output checks first that it is not empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT_TRUE returns from this function alone, which is why it returns void; the calling test
// carries on after a failure. The file is closed as the function ends, so the tool can read the
// bytes straight after the call.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// xmllint's verdict on the document against the DTD; empty when valid.
QString dtdVerdict(const QString &document, const QString &dtd)
{
    // The --dtdvalid option checks against the DTD given here and not the one the document names,
    // so the same document can be held against a copy or against the template.
    QProcess lint;
    lint.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, document});
    // The wait of 60 seconds also fails when xmllint could not be started. Either way the text
    // returned is not empty and the comparison with an empty verdict fails.
    if (!lint.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // The exit code means something after a normal exit only, so a crashed xmllint is not taken
    // for a valid document.
    if (lint.exitStatus() == QProcess::NormalExit && lint.exitCode() == 0)
        return QString();
    return QString::fromLocal8Bit(lint.readAllStandardError());
}

int countOf(const QString &text, const QString &part)
{
    return int(text.count(part));
}

// The descriptive document another system writes: unit 123 with
// compartments 1 (sub-compartments a and b) and 12 (a), indented, Czech
// text in its code page, and one cartographic point.
QByteArray descriptiveSource()
{
    // The uneven forms are deliberate: the indentation, the tabs before and inside the second DIL
    // tag and the &quot; entities must all come through the copy unchanged. Several tests search
    // for these lines literally or cut the text at KBO, so a change here has to be carried into
    // them.
    return cp1250(QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                                 "<!DOCTYPE DATAISLH SYSTEM \"lcr.dtd\">\r\n"
                                 "<DATAISLH>\r\n"
                                 " <LHC LHC_KOD=\"123\" LHC_NAZ=\"Horní Les\" LHP_OD=\"2020-01-01\" LHP_DO=\"2029-12-31\">\r\n"
                                 "  <ODD ODD=\"1\">\r\n"
                                 "   <DIL DIL=\"a\" DIL_NAZ=\"Pod &quot;skálou&quot;\">\r\n"
                                 "    <POR POR=\"1\"/>\r\n"
                                 "   </DIL>\r\n"
                                 "\t<DIL\tDIL=\"b\">\r\n"
                                 "   </DIL>\r\n"
                                 "  </ODD>\r\n"
                                 "  <ODD ODD=\"12\">\r\n"
                                 "   <DIL DIL=\"a\">\r\n"
                                 "   </DIL>\r\n"
                                 "  </ODD>\r\n"
                                 "  <KBO BOD_DRUH=\"7\"/>\r\n"
                                 " </LHC>\r\n"
                                 "</DATAISLH>\r\n"));
}

// A finished enterprise document whose roads and waters are to be
// replaced: the old block runs from the first CES to the line before VRS.
const char *const kRepairHead = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                                "<!DOCTYPE DATAISLH SYSTEM \"lcr.dtd\">\r\n"
                                "<DATAISLH>\r\n"
                                " <LHC LHC_KOD=\"123\">\r\n"
                                "  <ODD ODD=\"1\">\r\n"
                                "  </ODD>\r\n";
// The coordinates 1.000000$2.000000 occur in this block and not in the other repair pieces, so
// their absence from the output shows that the old block is gone.
const char *const kRepairOldBlock = "  <CES CES_ZNACKA=\"1\" Barva=\"1\">\r\n"
                                    "   <CES_OBRAZ>\r\n"
                                    "    <ML> <L>\r\n"
                                    "     <B S=\"1.000000$2.000000\"/>\r\n"
                                    "    </L> </ML>\r\n"
                                    "   </CES_OBRAZ>\r\n"
                                    "  </CES>\r\n"
                                    "  <PTK>\r\n"
                                    "   <PTK_OBRAZ>\r\n"
                                    "    <ML> <L>\r\n"
                                    "     <B S=\"1.000000$2.000000\"/>\r\n"
                                    "    </L> </ML>\r\n"
                                    "   </PTK_OBRAZ>\r\n"
                                    "  </PTK>\r\n";
// VRS ends the part to be replaced and must itself be copied byte for byte. Its coordinates differ
// from those of the old block so that the two cannot be confused.
const char *const kRepairVrs = "  <VRS>\r\n"
                               "   <VRS_OBRAZ>\r\n"
                               "    <ML> <L>\r\n"
                               "     <B S=\"3.000000$4.000000\"/>\r\n"
                               "    </L> </ML>\r\n"
                               "   </VRS_OBRAZ>\r\n"
                               "  </VRS>\r\n";
// LCR stands ahead of KBO here. That matters when VRS is left out: dropping then goes on as far as
// KBO and takes the LCR lines with it.
const char *const kRepairTail = "  <LCR>\r\n"
                                "  </LCR>\r\n"
                                "  <KBO BOD_DRUH=\"7\"/>\r\n"
                                " </LHC>\r\n"
                                "</DATAISLH>\r\n";

// One temporary folder serves the whole suite, while the model, the layers and the tool are built
// anew for each test. Files stay in the folder from test to test, so a new test needs output names
// of its own, or an earlier file could answer its checks.
class InsertLCRToXMLTest : public ScriptTest {
protected:
    static void SetUpTestSuite()
    {
        folder = new QTemporaryDir;
        ASSERT_TRUE(folder->isValid());
        // The copy keeps the name lcr.dtd because the sample documents name it in their DOCTYPE
        // line and the tool takes it as its schema template.
        QFile::copy(QStringLiteral(VOREM_TEST_DATA "/lcr.dtd"), folder->filePath(QStringLiteral("lcr.dtd")));
        // Each block script leaves the layer the test built in DATA.
        const std::pair<const char *, const char *> scripts[] = {
            {"lhc.qex", "DATA.A.Value = 'lhc'"},
            {"kom.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.KOM"},
            {"vod.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.VOD"},
            {"vrs.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.VRSBLOK"},
            {"ls.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.LS"},
            {"par.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.PAR"},
            {"zro.qex", "WORLD.MainTool.ScriptSender.WorkEntity = DATA.ZRO"},
            {"nic.qex", "DATA.B.Value = 'nic'"},
        };
        // Two scripts hand over no layer: lhc.qex leaves a mark in DATA.A by which a test sees
        // that it ran, and nic.qex serves the blocks that have nothing to deliver.
        for (const auto &[name, text] : scripts)
            writeAll(folder->filePath(QLatin1String(name)), QByteArray(text) + "\r\n");
        // This source is written once and shared, so a test that needs a changed document writes
        // it under another name.
        writeAll(folder->filePath(QStringLiteral("zdroj.xml")), descriptiveSource());
    }
    static void TearDownTestSuite()
    {
        // Deleting the QTemporaryDir also removes the folder with all that the tests wrote into
        // it.
        delete folder;
        folder = nullptr;
    }

    void SetUp() override
    {
        ScriptTest::SetUp();
        // The registrations hold for the whole process while SetUp runs before each test, so the
        // static flag lets them through once.
        static bool registered = false;
        if (!registered) {
            registered = true;
            registerGeometryClasses();
            InitFormsModule();
            InitGisParcelsModule();
            InitGisForestModule();
            InitExchangeModule();
            InitLcrXmlModule();
        }
        // The scripts are given to the tool by bare file name, and the program folder is pointed
        // at the folder that holds them. TearDown sets it back to empty.
        SetProgramFolder(folder->path());
        // The model has to exist before the tool is set up, since SetForestModel is given the
        // pointer that buildModel stores.
        buildModel(true);
        buildLayers();
        tool = std::make_unique<TInsertLCRToXML>();
        tool->SetNoProgress(true);
        tool->DTD()->SetTemplateDTDFileName(path("lcr.dtd"));
        tool->SetForestModel(model);
        tool->SetSourceFileName(path("zdroj.xml"));
        tool->SetImportLHCScript(QStringLiteral("lhc.qex"));
        tool->SetImportKOMScript(QStringLiteral("kom.qex"));
        tool->SetImportVODScript(QStringLiteral("vod.qex"));
        tool->SetImportVRSScript(QStringLiteral("vrs.qex"));
        tool->SetImportLSScript(QStringLiteral("ls.qex"));
        // Blocks without a layer of their own still need a script, because an empty script name
        // stops the run with a message, as the settings test shows.
        tool->SetImportREVScript(QStringLiteral("nic.qex"));
        tool->SetImportKATScript(QStringLiteral("nic.qex"));
        tool->SetImportPARScript(QStringLiteral("par.qex"));
        tool->SetImportSKPScript(QStringLiteral("nic.qex"));
        tool->SetImportZROScript(QStringLiteral("zro.qex"));
        tool->SetImportHOPScript(QStringLiteral("nic.qex"));
        // Messages from the set-up are dropped here, so a test that expects an empty list judges
        // its own run alone.
        host.clear();
    }
    void TearDown() override
    {
        // The tool was given the model, which sits in the base fixture's data, so the tool is
        // released before the base class tears down.
        tool.reset();
        SetProgramFolder(QString());
        ScriptTest::TearDown();
    }

    static QString path(const char *name) { return folder->filePath(QLatin1String(name)); }

    // Unit 123: district 1 with compartment 1 (a: two parts, b: a square),
    // district 2 with compartment 12 (a); compartment 1 has a hole.
    void buildModel(bool withCompartment12)
    {
        // The member is simply overwritten. A test that builds a second model frees the first
        // through data beforehand, and hands the new pointer to the tool afterwards.
        model = new Tgis_ForestModel;
        model->SetName(QStringLiteral("LHC"));
        data->AddElement(model);
        Tgis_LHC *lhc = model->CreateLHCCislo(123);
        // Map coordinates are negative with x first, while the document has them positive with y
        // first: the corner (-700000, -1100000) is expected as 1100000.000000$700000.000000.
        lhc->SetGeometry(makeArea({{-700000, -1100000}, {-690000, -1100000}, {-690000, -1090000}, {-700000, -1090000}}));
        model->CreateLSCislo(1);
        Tgis_Oddeleni *odd = model->CreateOddeleniCislo(1);
        auto *withHole = makeArea({{-700000, -1100000}, {-695000, -1100000}, {-695000, -1095000}, {-700000, -1095000}});
        // The hole adds a second ring to the same area, so the picture keeps one P but gets two L.
        withHole->AddHole(makeArea({{-699000, -1099000}, {-698000, -1099000}, {-698000, -1098000}, {-699000, -1098000}}));
        odd->SetGeometry(withHole);
        // Two separate triangles under one sub-compartment are what makes the picture of 1a carry
        // two P elements.
        auto *parts = new TMultiAreaElement;
        parts->AddElement(makeArea({{-700000, -1100000}, {-699500, -1100000}, {-699500, -1099500}}));
        parts->AddElement(makeArea({{-699000, -1099000}, {-698500, -1099000}, {-698500, -1098500}}));
        model->CreateDilecName(QStringLiteral("a"))->SetGeometry(parts);
        // New units go under the current place, so compartment 1 is made current again to put b
        // beside a.
        model->SetActualOddeleni(odd);
        model->CreateDilecName(QStringLiteral("b"))->SetGeometry(
            makeArea({{-697000, -1097000}, {-696000, -1097000}, {-696000, -1096000}}));
        // Without this branch the map lacks compartment 12, which the source document still names;
        // the test of a stopped run depends on that difference.
        if (withCompartment12) {
            // Going back to the unit puts district 2 beside district 1.
            model->SetActualLHC(lhc);
            model->CreateLSCislo(2);
            model->CreateOddeleniCislo(12)->SetGeometry(
                makeArea({{-694000, -1094000}, {-693000, -1094000}, {-693000, -1093000}}));
            model->CreateDilecName(QStringLiteral("a"))->SetGeometry(
                makeArea({{-694000, -1094000}, {-693500, -1094000}, {-693500, -1093500}}));
        }
        // No unit is left current, so the tool does not begin at the place where building happened
        // to end.
        model->SetActualLHC(nullptr);
    }

    // The group number decides whether a block writes the element. It is narrowed to qint16, which
    // holds the largest group used here, 8210. The item is returned so that the caller can add a
    // symbol, a colour or an angle.
    template <typename Element> Element *addItem(TEntity *layer, int group, TGeometry *geometry)
    {
        auto *item = new Element;
        item->SetDruh(qint16(group));
        item->SetGeometry(geometry);
        layer->AddElement(item);
        return item;
    }
    // The scripts reach a top layer by its name under DATA, so the names given here must match the
    // script texts. The layer is returned so that sublayers can be added to it.
    TOwnerEntity *addLayer(TEntity *parent, const char *name)
    {
        auto *layer = new TOwnerEntity;
        layer->SetName(QLatin1String(name));
        parent->AddElement(layer);
        return layer;
    }
    TPointElement *point(double x, double y)
    {
        auto *p = new TPointElement;
        p->SetMinX(x);
        p->SetMinY(y);
        return p;
    }

    // The layers the block scripts deliver, each with an element of a
    // group the block does not write.
    void buildLayers()
    {
        TOwnerEntity *kom = addLayer(data, "KOM");
        // Fractions of a half and a quarter are exact in binary, so the six printed decimals are
        // certain: this end of the road is expected as 1100000.250000$700000.500000.
        auto *road = addItem<TTopolLineElement>(kom, 2100, makeLine({{-700000.5, -1100000.25}, {-700010, -1100020}}));
        road->SetZnacka(15);
        road->SetBarva(3);
        addItem<TTopolLineElement>(kom, 2200, makeLine({{-700020, -1100020}, {-700030, -1100030}}));
        // Group 1 is the stray one: from the three lines of this layer the test expects one CES
        // and one PRU.
        addItem<TTopolLineElement>(kom, 1, makeLine({{-700040, -1100040}, {-700050, -1100050}}));
        TOwnerEntity *vod = addLayer(data, "VOD");
        addItem<TTopolLineElement>(addLayer(vod, "PTK"), 3100, makeLine({{-700100, -1100100}, {-700110, -1100110}}));
        TOwnerEntity *rn = addLayer(vod, "RN");
        addItem<TTopolAreaElement>(rn, 3200,
                                   makeArea({{-700200, -1100200}, {-700210, -1100200}, {-700210, -1100210}}))
            ->SetZnacka(4);
        // Group 3100 is written from the PTK layer but not from RN, where 3200 counts. This shows
        // that the group is matched for each layer separately, and one RN element is expected.
        addItem<TTopolAreaElement>(rn, 3100, makeArea({{-700300, -1100300}, {-700310, -1100300}, {-700310, -1100310}}));
        TOwnerEntity *vrs = addLayer(data, "VRSBLOK");
        addItem<TTopolLineElement>(addLayer(vrs, "VRS"), 5100, makeLine({{-700400, -1100400}, {-700410, -1100410}}));
        // The angle has to arrive in the document as KOT_UHELZN="1.5", with a decimal point and no
        // padding zeros.
        addItem<TTopolPointElement>(addLayer(vrs, "KOT"), 5100, point(-700500, -1100500))->SetAngle(1.5);
        TOwnerEntity *ls = addLayer(data, "LS");
        addItem<TTopolPointElement>(addLayer(ls, "B_LS"), 7500, point(-700600, -1100600));
        addItem<TTopolAreaElement>(addLayer(ls, "P_LS"), 7500,
                                   makeArea({{-700700, -1100700}, {-700710, -1100700}, {-700710, -1100710}}));
        TOwnerEntity *par = addLayer(data, "PAR");
        addItem<TTopolLineElement>(addLayer(par, "L_PAR"), 8210, makeLine({{-700800, -1100800}, {-700810, -1100810}}));
        addItem<TTopolAreaElement>(addLayer(par, "P_PAR"), 8210,
                                   makeArea({{-700900, -1100900}, {-700910, -1100900}, {-700910, -1100910}}));
        TOwnerEntity *zro = addLayer(data, "ZRO");
        // The two boundaries have different groups and both are expected in the output, unlike the
        // strays in the layers above.
        addItem<TTopolLineElement>(zro, 1, makeLine({{-701000, -1101000}, {-701010, -1101010}}));
        addItem<TTopolLineElement>(zro, 2, makeLine({{-701100, -1101100}, {-701110, -1101110}}));
    }

    // A tool of its own for a check of settings: the fixture's schema,
    // model and source, every script set, the output named.
    std::unique_ptr<TInsertLCRToXML> makeProbe(const char *output)
    {
        // A case in the settings tests changes one thing on a fresh tool, so nothing it spoils
        // reaches the next case or the fixture's own tool.
        auto probe = std::make_unique<TInsertLCRToXML>();
        probe->SetNoProgress(true);
        probe->DTD()->SetTemplateDTDFileName(path("lcr.dtd"));
        probe->SetForestModel(model);
        probe->SetSourceFileName(path("zdroj.xml"));
        probe->SetFileName(path(output));
        // With a script named for each block, the message a case gets comes from the setting it
        // changed and not from another one left empty.
        for (const char *script : {"ImportLHCScript", "ImportKOMScript", "ImportVODScript", "ImportVRSScript",
                                   "ImportLSScript", "ImportREVScript", "ImportKATScript", "ImportPARScript",
                                   "ImportSKPScript", "ImportZROScript", "ImportHOPScript"})
            probe->SetPropertyStringByName(QLatin1String(script), QStringLiteral("nic.qex"));
        return probe;
    }

    // The output with the inserted elements cut out: what the copy kept.
    static QByteArray withoutInserted(const QByteArray &output)
    {
        // The cut relies on layout: inserted elements begin in the first column, while the
        // source's own LHC, ODD and DIL lines are indented. It walks the lines with one flag and
        // one closing tag to wait for; if that tag never comes, the rest is lost and the
        // comparison with the source fails.
        QByteArray kept;
        bool skipping = false;
        QByteArray until;
        for (const QByteArray &line : output.split('\n')) {
            // Splitting at the line feed leaves an empty piece behind the last line; keeping it
            // would add a line feed the source does not have. A blank line ending in CRLF still
            // holds its carriage return and is kept.
            if (line.isEmpty())
                continue;
            const QByteArray bytes = line + '\n';
            if (!skipping) {
                for (const char *picture : {"LHC_OBRAZ", "ODD_OBRAZ", "DIL_OBRAZ"})
                    if (line.startsWith(QByteArray("<") + picture + ">")) {
                        skipping = true;
                        until = QByteArray("</") + picture + ">";
                    }
                // The first road or path opens the inserted layers, and everything up to the end
                // of LCR belongs to them, the waters and VRS included.
                if (line.startsWith("<CES ") || line.startsWith("<PRU ")) {
                    skipping = true;
                    until = "</LCR>";
                }
                if (!skipping) {
                    kept += bytes;
                    continue;
                }
            }
            // The closing line is itself part of the insertion: the flag is cleared after the
            // place where lines are kept, so copying resumes with the line that follows.
            if (line.startsWith(until))
                skipping = false;
        }
        return kept;
    }

    // Static because SetUpTestSuite and TearDownTestSuite run without a test object.
    static QTemporaryDir *folder;
    Tgis_ForestModel *model = nullptr;
    std::unique_ptr<TInsertLCRToXML> tool;
};

QTemporaryDir *InsertLCRToXMLTest::folder = nullptr;

// This is the full run: pictures for all units, then the layer blocks. It is checked three ways,
// by xmllint, by cutting the insertions out again, and by counting elements and comparing their
// positions.
TEST_F(InsertLCRToXMLTest, InsertionIntoADescriptiveDocumentIsValidAndKeepsEveryLineOfTheSource)
{
    tool->SetFileName(path("vystup.xml"));
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList());
    // The first entry of data is the DATA.A that lhc.qex writes to, so its value proves the unit's
    // script was run.
    EXPECT_EQ(static_cast<TStringEntity *>(data->Get(0))->Value(), QStringLiteral("lhc"));
    const QByteArray output = readAll(path("vystup.xml"));
    ASSERT_FALSE(output.isEmpty());
    EXPECT_EQ(dtdVerdict(path("vystup.xml"), path("vystup.dtd")), QString());
    // The line ends are evened out on the copy's side and outer blanks trimmed, so the comparison
    // is of the DTD's content and not of how its lines end.
    EXPECT_EQ(readAll(path("vystup.dtd")).replace("\r\n", "\n").trimmed(), readAll(path("lcr.dtd")).trimmed());
    // Cutting the inserted elements out gives the source byte for byte.
    EXPECT_EQ(withoutInserted(output), descriptiveSource());

    const QString text = fromCp1250(output);
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    // Each picture stands right behind its unit's start tag.
    const auto after = [&](const QString &startLine) {
        // The whole line is compared, indentation and tabs included. A line that is not found
        // gives an empty string, which fails the expectation instead of reading outside the list.
        const qsizetype at = lines.indexOf(startLine);
        return at >= 0 && at + 1 < lines.size() ? lines[at + 1] : QString();
    };
    EXPECT_EQ(after(QStringLiteral(" <LHC LHC_KOD=\"123\" LHC_NAZ=\"Horní Les\" LHP_OD=\"2020-01-01\" LHP_DO=\"2029-12-31\">")),
              QStringLiteral("<LHC_OBRAZ>"));
    EXPECT_EQ(after(QStringLiteral("  <ODD ODD=\"12\">")), QStringLiteral("<ODD_OBRAZ>"));
    EXPECT_EQ(after(QStringLiteral("\t<DIL\tDIL=\"b\">")), QStringLiteral("<DIL_OBRAZ>"));
    // Three sub-compartments stand in the source: a and b of compartment 1, and a of compartment
    // 12.
    EXPECT_EQ(countOf(text, QStringLiteral("<DIL_OBRAZ>")), 3);
    // Compartment 1 has a hole: one P with two closed rings of five
    // vertices; sub-compartment 1a has two parts: two P.
    const qsizetype odd1 = text.indexOf(QStringLiteral("<ODD_OBRAZ>"));
    // The first ODD_OBRAZ belongs to compartment 1, which comes first in the source. The slice
    // ends before the closing tag, so the counts below do not take in other pictures.
    const QString odd1Picture = text.mid(odd1, text.indexOf(QStringLiteral("</ODD_OBRAZ>"), odd1) - odd1);
    EXPECT_EQ(countOf(odd1Picture, QStringLiteral("<P>")), 1);
    EXPECT_EQ(countOf(odd1Picture, QStringLiteral("<L>")), 2);
    // Each ring has four corners and repeats the first one to close: 2 × (4 + 1) = 10.
    EXPECT_EQ(countOf(odd1Picture, QStringLiteral("<B S=")), 10);
    // The starting corner directly before the end of a ring shows that the ring is closed by its
    // own first point.
    EXPECT_TRUE(odd1Picture.contains(QStringLiteral("<B S=\"1100000.000000$700000.000000\"/>\r\n"
                                                    "</L>")));
    const qsizetype dil1a = text.indexOf(QStringLiteral("<DIL_OBRAZ>"));
    const QString dil1aPicture = text.mid(dil1a, text.indexOf(QStringLiteral("</DIL_OBRAZ>"), dil1a) - dil1a);
    EXPECT_EQ(countOf(dil1aPicture, QStringLiteral("<P>")), 2);

    // The blocks: only the elements of each block's group, lines as
    // multi-lines, the point with its angle, in the schema's order.
    EXPECT_EQ(countOf(text, QStringLiteral("<CES CES_ZNACKA=\"15\" Barva=\"3\">")), 1);
    // The looser prefix would also catch a road with other attributes, so together with the line
    // above it proves there is exactly one. The space keeps CES_OBRAZ out of the count.
    EXPECT_EQ(countOf(text, QStringLiteral("<CES ")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<PRU ")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<PTK>")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<RN RN_ZNACKA=\"4\">")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<RN ")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<KOT KOT_UHELZN=\"1.5\">")), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("<MB> <B S=\"1100500.000000$700500.000000\"/> </MB>")));
    EXPECT_TRUE(text.contains(QStringLiteral("<ML> <L>\r\n<B S=\"1100000.250000$700000.500000\"/>\r\n"
                                             "<B S=\"1100020.000000$700010.000000\"/>\r\n</L> </ML>")));
    EXPECT_EQ(countOf(text, QStringLiteral("<ZRO>")), 2);
    EXPECT_EQ(countOf(text, QStringLiteral("<B_LS>")), 1);
    EXPECT_EQ(countOf(text, QStringLiteral("<P_PAR PARVYM=\"\">")), 1);
    // The REV block ran nic.qex, which delivers no layer, so not even an empty element may appear.
    EXPECT_EQ(countOf(text, QStringLiteral("<REV")), 0);
    const qsizetype lcr = text.indexOf(QStringLiteral("<LCR>"));
    EXPECT_LT(text.indexOf(QStringLiteral("<VRS>")), lcr);
    // The layers go in ahead of the source's own KBO line, with VRS in front of LCR.
    EXPECT_LT(lcr, text.indexOf(QStringLiteral("<KBO ")));
}

// A source without a KBO line still gets its pictures, but neither the roads and waters nor the
// LCR block, and it must be valid in that form too.
TEST_F(InsertLCRToXMLTest, WithoutCartographyTheDocumentGetsPicturesButNoLayers)
{
    QByteArray source = descriptiveSource();
    // The removed piece includes its CRLF, so no blank line stays behind in the source.
    source.remove(source.indexOf("  <KBO"), QByteArray("  <KBO BOD_DRUH=\"7\"/>\r\n").size());
    writeAll(path("bez_kbo.xml"), source);
    tool->SetSourceFileName(path("bez_kbo.xml"));
    tool->SetFileName(path("bez_kbo_vystup.xml"));
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList());
    const QByteArray output = readAll(path("bez_kbo_vystup.xml"));
    EXPECT_EQ(withoutInserted(output), source);
    // One unit, two compartments and three sub-compartments make six pictures, and the text
    // matches both the start tag and the end tag of each.
    EXPECT_EQ(countOf(fromCp1250(output), QStringLiteral("_OBRAZ>")), 2 * 6);
    EXPECT_FALSE(output.contains("<LCR>"));
    EXPECT_FALSE(output.contains("<CES "));
    EXPECT_EQ(dtdVerdict(path("bez_kbo_vystup.xml"), path("bez_kbo_vystup.dtd")), QString());
}

TEST_F(InsertLCRToXMLTest, AUnitTheMapLacksStopsTheRunAndLeavesNoOutput)
{
    // The old model is freed before the member is overwritten, and the tool is given the new one
    // because it still holds the old pointer.
    data->FreeElement(model);
    buildModel(false);
    tool->SetForestModel(model);
    // Content from before the run shows that a stopped run leaves an existing file of the same
    // name as it was.
    writeAll(path("stary.xml"), "stary obsah");
    tool->SetFileName(path("stary.xml"));
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList{QStringLiteral("Osudná chyba! Oddelení 12 v modelu není!")});
    EXPECT_EQ(readAll(path("stary.xml")), QByteArray("stary obsah"));
    EXPECT_FALSE(QFile::exists(path("stary.dtd")));
    // The patterns also catch a DTD copy and any file with a further suffix behind .xml, so a
    // half-written file left beside the output would fail the test.
    EXPECT_EQ(QDir(folder->path()).entryList({QStringLiteral("*.xml.*"), QStringLiteral("stary*")}, QDir::Files),
              QStringList{QStringLiteral("stary.xml")});
}

TEST_F(InsertLCRToXMLTest, DamagedSourcesAreNamedAndNothingIsWritten)
{
    // Cutting four bytes from the end takes off the CRLF and the last two characters of the
    // closing tag, leaving "</DATAISL": the document looks almost whole and must still be refused.
    const QByteArray whole = descriptiveSource();
    const struct {
        const char *name;
        QByteArray bytes;
        const char *problem;
    } cases[] = {
        {"useknuty.xml", whole.left(whole.indexOf("<KBO")), "je neúplný: nekončí koncem elementu DATAISLH."},
        {"bez_konce.xml", whole.left(whole.size() - 4), "je neúplný: nekončí koncem elementu DATAISLH."},
        {"tabulka.xml", "ODD;DIL;POR\r\n1;a;1\r\n", "není dokument XML."},
        {"prazdny.xml", "", "není dokument XML."},
        {"binarni.xml", QByteArray("\x00\x01<\x02", 4), "není dokument XML."},
    };
    // One tool runs through all the cases, so a refused source must not keep the next run from
    // giving its own message.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        host.clear();
        writeAll(path(c.name), c.bytes);
        tool->SetSourceFileName(path(c.name));
        tool->SetFileName(path("poskozeny.xml"));
        tool->DoIt();
        EXPECT_EQ(host.messages(),
                  QStringList{QStringLiteral("Zdrojový soubor \"%1\" %2").arg(path(c.name), QString::fromUtf8(c.problem))});
        EXPECT_FALSE(QFile::exists(path("poskozeny.xml")));
        // The DTD copy is absent as well, so the source has been judged before the first file is
        // written.
        EXPECT_FALSE(QFile::exists(path("poskozeny.dtd")));
    }
}

TEST_F(InsertLCRToXMLTest, AnOutputThatCannotBeWrittenIsAStop)
{
    // The DTD copy goes first: a folder that is not there stops the run
    // with the message of the file and nothing else is written.
    tool->SetFileName(path("chybi/vystup.xml"));
    tool->DoIt();
    // The list must hold exactly one message, and the assertion stops the test before the first
    // entry is read from an empty list.
    ASSERT_EQ(host.messages().size(), 1);
    EXPECT_TRUE(host.messages()[0].startsWith(QStringLiteral("Soubor DTD \"")));
    EXPECT_FALSE(QDir(path("chybi")).exists());

    // The layer-only document alike.
    host.clear();
    // The file name set above still applies, so this second run aims at the same folder that does
    // not exist.
    tool->SetPreparing(true);
    tool->SetPre_PAR(true);
    tool->DoIt();
    EXPECT_EQ(host.messages().size(), 1);
    EXPECT_FALSE(QDir(path("chybi")).exists());
}

TEST_F(InsertLCRToXMLTest, MissingSettingsAreNamedBeforeAnythingIsOpened)
{
    const struct {
        const char *what;
        std::function<void(TInsertLCRToXML &)> change;
        const char *message;
    } cases[] = {
        {"model", [](TInsertLCRToXML &t) { t.SetForestModel(nullptr); }, "ForestModel missing!"},
        {"schema", [](TInsertLCRToXML &t) { t.DTD()->SetDTD({QStringLiteral("<!ELEMENT DATAISLH (LHC)>")}); },
         "DTD Error!"},
        {"source", [](TInsertLCRToXML &t) { t.SetSourceFileName(QStringLiteral("chybi.xml")); }, "Source XML missing!"},
        {"script", [](TInsertLCRToXML &t) { t.SetImportVRSScript(QString()); }, "ImportVRSScript není definován!"},
        {"last script", [](TInsertLCRToXML &t) { t.SetImportHOPScript(QString()); }, "ImportHOPScript není definován!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        std::unique_ptr<TInsertLCRToXML> probe = makeProbe("nastaveni.xml");
        c.change(*probe);
        probe->DoIt();
        // Comparing the whole list shows that the run ends at the first problem and does not add
        // further messages.
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(QFile::exists(path("nastaveni.xml")));
        EXPECT_FALSE(QFile::exists(path("nastaveni.dtd")));
    }
}

// The output must be the old head, a new block and the old tail, with the head and tail unchanged
// to the byte.
TEST_F(InsertLCRToXMLTest, RepairReplacesTheRoadsAndWatersAndCopiesTheRest)
{
    const QByteArray head(kRepairHead);
    const QByteArray tail = QByteArray(kRepairVrs) + kRepairTail;
    writeAll(path("oprava.xml"), head + kRepairOldBlock + tail);
    tool->SetSourceFileName(path("oprava.xml"));
    tool->SetFileName(path("opraveny.xml"));
    tool->SetRepairVODKOM(true);
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList());
    const QByteArray output = readAll(path("opraveny.xml"));
    // These two are assertions because the slice below subtracts both sizes from the length of the
    // output.
    ASSERT_TRUE(output.startsWith(head));
    ASSERT_TRUE(output.endsWith(tail));
    const QString block = fromCp1250(output.mid(head.size(), output.size() - head.size() - tail.size()));
    EXPECT_TRUE(block.startsWith(QStringLiteral("<CES CES_ZNACKA=\"15\" Barva=\"3\">\r\n")));
    EXPECT_EQ(countOf(block, QStringLiteral("<CES ")), 1);
    EXPECT_EQ(countOf(block, QStringLiteral("<PRU ")), 1);
    EXPECT_EQ(countOf(block, QStringLiteral("<PTK>")), 1);
    EXPECT_EQ(countOf(block, QStringLiteral("<RN ")), 1);
    // Coordinates of the old block would show that some of its lines had been copied along with
    // the new ones.
    EXPECT_FALSE(block.contains(QStringLiteral("1.000000$2.000000")));
    // The repair writes no DTD copy: the document is checked against the
    // DTD it names.
    EXPECT_FALSE(QFile::exists(path("opraveny.dtd")));
    EXPECT_EQ(dtdVerdict(path("opraveny.xml"), path("lcr.dtd")), QString());
}

TEST_F(InsertLCRToXMLTest, RepairWithoutTheBlockAfterRoadsAndWaters)
{
    const QString closing =
        QStringLiteral("Nebyly nalezeny vrstvy VOD KOM nebo VRS - Tohle asi nebude XML pro LČR, že?!");
    tool->SetRepairVODKOM(true);
    tool->SetFileName(path("bez_vrs.xml"));

    // CES and KBO but no VRS: the old block is dropped up to KBO, the rest
    // copied, and the message says the document is not the enterprise's.
    writeAll(path("bez_vrs_zdroj.xml"), QByteArray(kRepairHead) + kRepairOldBlock + kRepairTail);
    tool->SetSourceFileName(path("bez_vrs_zdroj.xml"));
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList{closing});
    // LCR lies between the old block and KBO, so it is dropped too; what remains is the head
    // followed by the tail from its KBO line on. No new roads or waters are written in this case.
    EXPECT_EQ(readAll(path("bez_vrs.xml")),
              QByteArray(kRepairHead) + QByteArray(kRepairTail).mid(QByteArray(kRepairTail).indexOf("  <KBO")));

    // Neither VRS nor KBO: dropping would run to the end of the document,
    // so nothing is written.
    host.clear();
    // The first half of the test left this file behind, and it has to go before its absence can
    // say anything about the second run.
    QFile::remove(path("bez_vrs.xml"));
    writeAll(path("jen_ces.xml"), QByteArray(kRepairHead) + kRepairOldBlock + " </LHC>\r\n</DATAISLH>\r\n");
    tool->SetSourceFileName(path("jen_ces.xml"));
    tool->DoIt();
    EXPECT_EQ(host.messages(), QStringList{closing});
    EXPECT_FALSE(QFile::exists(path("bez_vrs.xml")));
}

TEST_F(InsertLCRToXMLTest, LayerOnlyDocumentWithParcels)
{
    TInsertLCRToXML &t = *tool;
    // In this mode the document is made from settings alone: the unit's header comes from the
    // values set below and not from the source file.
    t.SetPreparing(true);
    t.SetPre_PAR(true);
    t.SetISLH_version(QStringLiteral("2.0"));
    t.SetLHC_KOD(123);
    t.SetLHC_NAZ(QStringLiteral("Horní Les"));
    // The end date is left unset on purpose; the header line is expected to carry it as LHP_DO="".
    t.SetLHP_OD(QStringLiteral("2020-01-01"));
    t.SetFileName(path("vrstvy.xml"));
    t.DoIt();
    EXPECT_EQ(host.messages(), QStringList());
    EXPECT_EQ(dtdVerdict(path("vrstvy.xml"), path("vrstvy.dtd")), QString());
    const QStringList lines = fromCp1250(readAll(path("vrstvy.xml"))).split(QStringLiteral("\r\n"));
    // At least six lines must be there before the header is compared as one slice.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines.mid(0, 6),
              QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>"),
                           QStringLiteral("<?ISLH 2.0 LHP $ ?>"), QStringLiteral("<!DOCTYPE LCR SYSTEM \"vrstvy.dtd\">"),
                           QStringLiteral("<DATAISLH>"),
                           QStringLiteral("<LHC LHC_KOD=\"123\" LHC_NAZ=\"Horní Les\" LHP_OD=\"2020-01-01\" LHP_DO=\"\">"),
                           QStringLiteral("<LCR>")}));
    // Only the parcel layers, each once.
    QStringList elements;
    // Each line that opens an element gives its first name, cut at a space, ">" or "/": a line
    // beginning "<LHC LHC_KOD=" gives LHC, and "<ML> <L>" gives ML alone.
    for (const QString &line : lines)
        if (line.startsWith(QLatin1Char('<')) && !line.startsWith(QStringLiteral("</")) &&
            !line.startsWith(QStringLiteral("<?")) && !line.startsWith(QStringLiteral("<!")))
            elements << line.mid(1).section(QRegularExpression(QStringLiteral("[ >/]")), 0, 0);
    // The parts that carry the geometry are taken out, since their number follows the shapes. What
    // is left is the structure, with the single MP of the one parcel area.
    elements.removeAll(QStringLiteral("B"));
    elements.removeAll(QStringLiteral("L"));
    elements.removeAll(QStringLiteral("P"));
    elements.removeAll(QStringLiteral("ML"));
    EXPECT_EQ(elements, QStringList({"DATAISLH", "LHC", "LCR", "L_PAR", "L_PAR_OBRAZ", "P_PAR", "P_PAR_OBRAZ", "MP"}));
    // The last entry is empty because the text ends with CRLF.
    EXPECT_EQ(lines.mid(lines.size() - 4),
              QStringList({QStringLiteral("</LCR>"), QStringLiteral("</LHC>"), QStringLiteral("</DATAISLH>"), QString()}));
}

// The script cases switch on the block whose script they take away, so these show that a chosen
// block is checked before any output is made. The schema case needs no block at all.
TEST_F(InsertLCRToXMLTest, LayerOnlyDocumentChecksItsBlocksFirst)
{
    const struct {
        const char *what;
        std::function<void(TInsertLCRToXML &)> change;
        const char *message;
    } cases[] = {
        {"boundaries without a model",
         [](TInsertLCRToXML &t) {
             t.SetPre_ZRO(true);
             t.SetForestModel(nullptr);
         },
         "ForestModel missing!"},
        {"boundaries without a script",
         [](TInsertLCRToXML &t) {
             t.SetPre_ZRO(true);
             t.SetImportZROScript(QString());
         },
         "ImportZROScript není definován!"},
        {"parcels without a script",
         [](TInsertLCRToXML &t) {
             t.SetPre_PAR(true);
             t.SetImportPARScript(QString());
         },
         "ImportPARScript není definován!"},
        {"stands without a script",
         [](TInsertLCRToXML &t) {
             t.SetPre_SKP(true);
             t.SetImportSKPScript(QString());
         },
         "ImportSKPScript není definován!"},
        {"schema without LCR",
         [](TInsertLCRToXML &t) {
             t.DTD()->SetDTD({QStringLiteral("<!ELEMENT DATAISLH (LHC)>"), QStringLiteral("<!ELEMENT LHC EMPTY>")});
         },
         "DTD Error!"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        host.clear();
        std::unique_ptr<TInsertLCRToXML> probe = makeProbe("priprava.xml");
        // The mode is set before the case's change is applied, so a case adds to a tool that is
        // already preparing a layer-only document.
        probe->SetPreparing(true);
        c.change(*probe);
        probe->DoIt();
        EXPECT_EQ(host.messages(), QStringList{QString::fromUtf8(c.message)});
        EXPECT_FALSE(QFile::exists(path("priprava.xml")));
    }
}

// ------------------------------------------------------------ line readers

TEST(LcrLineReaders, LinesAreRecognisedWithinTheirOwnEnd)
{
    // The value is read from the identifying attribute when it comes first: with LHC_NAZ ahead of
    // LHC_KOD the line counts as other. A value cut short or in single quotes keeps the element's
    // code but comes back empty, and entities are decoded, so &quot;a&quot; gives a in quotation
    // marks. CES_OBRAZ passes as CES, while ODD_OBRAZ does not pass as ODD.
    const struct {
        const char *line;
        int code;
        const char *value;
    } cases[] = {
        {" <LHC LHC_KOD=\"123\" LHC_NAZ=\"x\">", kLcrLHC, "123"},
        {"<LHC LHC_NAZ=\"x\" LHC_KOD=\"123\">", kLcrOther, ""},
        {"<LHC LHC_KOD=\"12", kLcrLHC, ""},
        {"<LHC LHC_KOD=", kLcrLHC, ""},
        {"<LHC LHC_KOD=\"x\"", kLcrLHC, "x"},
        {"<LHC_OBRAZ>", kLcrOther, ""},
        {"<lhc LHC_KOD=\"1\">", kLcrOther, ""},
        {"\t<ODD\t \tODD=\"7\">", kLcrODD, "7"},
        {"<ODD ODD='7'>", kLcrODD, ""},
        {"<ODD_OBRAZ>", kLcrOther, ""},
        {"<DIL DIL=\"&quot;a&quot;\">", kLcrDIL, "\"a\""},
        {"<DIL DIL_NAZ=\"a\" DIL=\"b\">", kLcrOther, ""},
        {"text <DIL DIL=\"b\"", kLcrDIL, "b"},
        {"<KBO BOD_DRUH=\"1\"/>", kLcrKBO, ""},
        {"<KBO", kLcrKBO, ""},
        {"<KB", kLcrOther, ""},
        {"<CES_OBRAZ>", kLcrCES, ""},
        {"<VRS>", kLcrVRS, ""},
        {"</VRS>", kLcrOther, ""},
        {"<", kLcrOther, ""},
        {"", kLcrOther, ""},
        {"<POR POR=\"1\"/> <ODD ODD=\"2\">", kLcrOther, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.line);
        // The old content must not survive: a line without a value has to empty the string and not
        // leave it alone.
        QString value = QStringLiteral("stale");
        EXPECT_EQ(GetElementAndID(QString::fromUtf8(c.line), value), c.code);
        EXPECT_EQ(value, QString::fromUtf8(c.value));
    }
}

TEST(LcrLineReaders, RepairDropsFromTheFirstRoadToTheNextBlock)
{
    // Codes of consecutive lines and what the repair does with each:
    // c copied, d dropped, W the new block written and the line copied.
    const struct {
        std::vector<int> codes;
        const char *actions;
    } cases[] = {
        {{0, 5, 0, 5, 0, 6, 0, 5, 4}, "cdddd" "Wccc"},
        {{0, 5, 0, 4, 0, 6}, "cddccc"},
        {{0, 6, 5, 0}, "cWcc"},
        {{0, 4, 5, 6}, "cccc"},
        {{5, 0, 0}, "ddd"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.actions);
        // The state is carried from line to line within a case and starts afresh with the next
        // one.
        LcrRepairState state = LcrRepairState::Searching;
        QString actions;
        for (int code : c.codes) {
            // Reset for each line, so a block reported for one line is not counted again for the
            // next.
            bool writeBlocks = false;
            const bool copied = LcrRepairStep(state, code, writeBlocks);
            // W takes precedence over the returned flag, so for such a line the string records the
            // new block and not whether the line was copied.
            actions += writeBlocks ? QLatin1Char('W') : copied ? QLatin1Char('c') : QLatin1Char('d');
        }
        EXPECT_EQ(actions, QString::fromUtf8(c.actions));
    }
}

} // namespace
} // namespace pluvo::test
