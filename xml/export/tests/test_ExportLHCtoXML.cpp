// The exchange export's own rules on small inputs: the map-symbol code of
// a stand group, the error text, the refusals of a run, the graphics-only
// walk's split of a stand's groups by their numbers, the attribute rule,
// and the cartographic-line insertion into an existing document with its
// line reader's seeds replayed.

#include "fuzz_KloInsertion.h"
#include "xml/export/ExchangeSchema.h"
#include "xml/export/KloInsertion.h"
#include "xml/export/TExportLHCtoXML.h"

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/tests/XmlTreeDump.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace pluvo {
namespace {

// Age in years and stocking of one storey, as symbolOf puts them into FVEK and FZAKM.
struct StoreyValues {
    int vek;
    int zakm;
};

// Builds a stand group from the storeys in the order given, named 1, 2 and so on, and returns its
// map-symbol code. An empty list leaves the group without storeys.
int symbolOf(const std::vector<StoreyValues> &storeys)
{
    TPorostniSkupina group;
    for (size_t i = 0; i < storeys.size(); ++i) {
        // The new storey becomes the current one, which the next line fetches to fill in its
        // values, so the two calls belong together in this order.
        group.EtazMN()->SetNovyPrvek(QString::number(i + 1));
        auto *e = dynamic_cast<TEtaz *>(group.EtazMN()->AktualniPrvek());
        e->FVEK = storeys[i].vek;
        e->FZAKM = storeys[i].zakm;
    }
    return TExportLHCtoXML::Calculate_PSK_ZNACKA(&group);
}

TEST(ExportRules, MapSymbolOfAStandGroup)
{
    // In this table the last two digits fit age classes of 20 years: 80 years gives 4 and 20 years
    // gives 1, hence 20041, while 200 years would be class 10 but stops at 8, hence 20008. Storeys
    // of 45 and 50 years share class 3, so their stocking 5 + 2 = 7 counts as one storey and gives
    // 10103, the same code as a single storey of 45 years with 8.
    const struct {
        const char *what;
        std::vector<StoreyValues> storeys;
        int code;
    } cases[] = {
        {"no storeys", {}, 10100},
        {"one full storey of 45 years", {{45, 8}}, 10103},
        {"one empty storey of age 0", {{0, 0}}, 10100},
        {"200 years is age class 8", {{200, 3}}, 20008},
        {"full old storey over a thin young one", {{80, 7}, {20, 3}}, 20041},
        {"equal stocking: smaller age class first", {{60, 5}, {30, 5}}, 10023},
        {"same age class: summed stocking", {{45, 5}, {50, 2}}, 10103},
        {"B without stocking: summed stocking", {{90, 5}, {20, 0}}, 10005},
        {"three storeys, two thin oldest: the stocked one stands in", {{80, 2}, {60, 1}, {30, 5}}, 25024},
        {"three storeys, the better stocked first", {{30, 2}, {50, 3}, {40, 5}}, 25023},
    };
    for (const auto &c : cases)
        EXPECT_EQ(symbolOf(c.storeys), c.code) << c.what;
    // No group at all counts like a group without storeys.
    EXPECT_EQ(TExportLHCtoXML::Calculate_PSK_ZNACKA(nullptr), 10100);
}

TEST(ExportRules, DesignationNumbers)
{
    // The first run of digits counts wherever it stands: a12b3 gives 12 and the later 3 is
    // ignored. A number too long for an int is still found, with the value 0.
    const struct {
        const char *name;
        bool found;
        int number;
    } cases[] = {
        {"12a", true, 12}, {"a12b3", true, 12}, {"abc", false, 0}, {"", false, 0}, {"99999999999", true, 0},
        {"7", true, 7},
    };
    for (const auto &c : cases) {
        // No row expects -1, so a number that was found but not stored would fail the check below.
        int n = -1;
        EXPECT_EQ(TExportLHCtoXML::DesignationNumber(QString::fromLatin1(c.name), n), c.found) << c.name;
        // Without digits only the result is checked; what n then holds is left open.
        if (c.found) {
            EXPECT_EQ(n, c.number) << c.name;
        }
    }
    // The upper bound is outside the range: 150 lies within 100 to 500, 500 itself does not.
    EXPECT_TRUE(TExportLHCtoXML::CheckPSKValue(QStringLiteral("150"), 100, 500));
    EXPECT_FALSE(TExportLHCtoXML::CheckPSKValue(QStringLiteral("500"), 100, 500));
}

TEST(ExportRules, ErrorsAccumulate)
{
    TExportLHCtoXML e;
    e.SetErrorText(QStringLiteral("first"));
    e.SetErrorText(QStringLiteral("second"));
    // Each text is wrapped in its own exclamation marks and appended, which is why two marks meet
    // between them. The tests below search for texts in this form.
    EXPECT_EQ(e.ErrorText(), QStringLiteral(" ! first ! ! second !"));
}

// Gives each test a temporary folder with the two generated schemas and a scripted host that
// collects the messages of a run. The KLO insertion tests build on the same set-up.
class ExportRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // SetUp runs before each test, but the flag lives as long as the process, so the export
        // module is registered once for all tests of this fixture and those derived from it.
        static bool registered = false;
        if (!registered) {
            InitXmlExportModule();
            registered = true;
        }
        dtd = path("DATAISLH.dtd");
        xml::WriteExchangeSchemas(dtd, path("DATAISLH.xsd"));
    }
    QString path(const char *name) const { return dir.path() + QLatin1Char('/') + QLatin1String(name); }
    QStringList lines(const QString &file) const
    {
        // Latin-1 maps each byte to one character, so no byte is lost, but Czech letters of a
        // Windows-1250 file are not decoded. That is enough for comparing tags and plain ASCII
        // lines.
        QStringList out = QString::fromLatin1(xmltest::ReadBytes(file)).split(QStringLiteral("\r\n"));
        // A file ending in a line break leaves an empty last piece; without dropping it the line
        // counts would be one too high.
        if (!out.isEmpty() && out.last().isEmpty())
            out.removeLast();
        return out;
    }

    // Starts a document of stand groups under the root with the schema of
    // `schema`, the designation 3A1 1 for error texts; the schema's PSK,
    // null when it lacks one.
    TDTDModelElement *startGroups(TExportLHCtoXML &e, const QString &schema, const char *file)
    {
        // The schema comes first, as the root and PSK elements written afterwards are looked up in
        // it.
        e.DTD()->SetTemplateDTDFileName(schema);
        e.SetFileName(path(file));
        e.Start();
        // The qualified name calls the base class's header directly, whatever a derived class may
        // override.
        e.TXMLSaver::SaveHeader();
        TDTDModelElement *root = e.DTD()->FindDTDElement(QStringLiteral("DATAISLH"));
        if (!root)
            return nullptr;
        e.SaveDTDElementSTART(root);
        e.SetPRLString(QStringLiteral("3A1 1"));
        return e.DTD()->FindDTDElement(QStringLiteral("PSK"));
    }
    // Writes a stand group's element with its attributes filled from it.
    static void writeGroup(TExportLHCtoXML &e, TDTDModelElement *psk, TPorostniSkupina &group)
    {
        // The element belongs to the schema and is used again for every group, so values of the
        // previous group must be cleared before new ones are filled in.
        psk->ClearAttributes();
        e.FillElementAttributes(psk, &group);
        e.SaveDTDElementSTART(psk);
        e.SaveDTDElementEND(psk);
    }
    // Closes the root and the file.
    static void finishGroups(TExportLHCtoXML &e)
    {
        // The root's end tag has to be written before Finish; the tests read the file, and let
        // xmllint parse it, only after this call.
        e.SaveDTDElementEND(e.DTD()->FindDTDElement(QStringLiteral("DATAISLH")));
        e.Finish();
    }

    QTemporaryDir dir;
    QString dtd;
    port::ScriptedHost host;
};

TEST_F(ExportRun, NoSourceWritesTheHeaderOnly)
{
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetFileName(path("empty.xml"));
    e.DoIt();
    // Without a forest model the run reports an error text, yet the file is still created with its
    // header.
    EXPECT_EQ(e.ErrorText(), QStringLiteral(" ! No QOB or KYR source !"));
    // The DOCTYPE names a DTD after the output file, empty.dtd, not after the schema the export
    // was given. Comparing the whole list also shows that nothing follows the header.
    EXPECT_EQ(lines(path("empty.xml")),
              (QStringList{QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>"),
                           QStringLiteral("<?ISLH  LHP $ ?>"), QStringLiteral("<!DOCTYPE DATAISLH SYSTEM \"empty.dtd\">"),
                           QStringLiteral("<!-- KYR xml ver.x -->")}));
}

TEST_F(ExportRun, WrongNumberBoundsStopTheRun)
{
    Tgis_ForestModel model;
    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetForestModel(&model);
    // Only this bound is changed. With 600 it lies above the JP bound of 500, so the bounds no
    // longer rise.
    e.SetBZLValue(600);
    e.SetFileName(path("bounds.xml"));
    e.DoIt();
    // The other two bounds keep the values they have without being set, and the message below
    // repeats them.
    EXPECT_EQ(e.JPValue(), 500);
    EXPECT_EQ(e.OPValue(), 900);
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("chybně definovaná mez BZL 600 JP 500 OP 900")))
        << host.messages().join('\n').toStdString();
    // Four lines are the whole header, as listed in the test without a source.
    EXPECT_EQ(lines(path("bounds.xml")).size(), 4) << "nothing after the header";
}

// A map stand whose groups are told apart by their numbers: below 100 a
// stand group, then non-stocked land, other land and other areas; 100000
// and above nothing, a number too long for an integer counts as 0.
TEST_F(ExportRun, GraphicsOnlyGroupsAreSplitByTheirNumbers)
{
    Tgis_ForestModel model;
    // Each unit is created by the one above it, from the plan down to the stand that receives the
    // groups.
    auto *lhc = static_cast<Tgis_LHC *>(model.CreateLHCCislo(1));
    auto *ls = static_cast<Tgis_CisloForestUnit *>(lhc->CreateItemCislo(1));
    auto *odd = static_cast<Tgis_CisloForestUnit *>(ls->CreateItemCislo(4));
    auto *dil = static_cast<Tgis_ItemsForestUnit *>(odd->CreateItemName(QStringLiteral("A")));
    auto *por = static_cast<Tgis_ItemsForestUnit *>(dil->CreateItemName(QStringLiteral("1")));
    // The names are deliberately out of order, so the order of the written elements cannot come
    // from that of creation. The name 5 and the overlong number, which counts as 0, give the two
    // PSK elements; 150 gives BZL, 520 JP and 950 OP. The name x has no number and, like 100000,
    // gives nothing.
    for (const char *name : {"950", "520", "100000", "150", "5", "x", "99999999999"})
        por->CreateItemName(QString::fromLatin1(name));

    TExportLHCtoXML e;
    e.DTD()->SetTemplateDTDFileName(dtd);
    e.SetForestModel(&model);
    e.SetFileName(path("map.xml"));
    e.DoIt();
    QStringList tags;
    for (const QString &line : lines(path("map.xml"))) {
        const QString t = line.trimmed();
        for (const char *name : {"<ODD", "<DIL", "<POR", "<PSK", "<BZL", "<JP", "<OP"})
            if (t.startsWith(QLatin1String(name) + QLatin1Char(' ')) || t.startsWith(QLatin1String(name) + '>') ||
                t.startsWith(QLatin1String(name) + '/'))
                tags << QString::fromLatin1(name).mid(1);
    }
    EXPECT_EQ(tags, (QStringList{QStringLiteral("ODD"), QStringLiteral("DIL"), QStringLiteral("POR"),
                                 QStringLiteral("PSK"), QStringLiteral("PSK"), QStringLiteral("BZL"),
                                 QStringLiteral("JP"), QStringLiteral("OP")}))
        << tags.join(' ').toStdString();
    EXPECT_TRUE(e.ErrorText().contains(QStringLiteral(" ! - QOB !")));
}

TEST_F(ExportRun, AttributesFromTheForestElement)
{
    // This model is separate from the export's own; the attributes are filled in the element
    // passed in, wherever it comes from.
    TDTDModel model;
    model.SetTemplateDTDFileName(dtd);
    TDTDModelElement *psk = model.FindDTDElement(QStringLiteral("PSK"));
    ASSERT_TRUE(psk);
    TPorostniSkupina group;
    group.SetPropertyStringByName(QStringLiteral("PSK"), QStringLiteral("1 a"));
    group.SetPropertyStringByName(QStringLiteral("PSK_TEXT"), QStringLiteral("A&B <'\">"));
    TExportLHCtoXML e;
    e.FillElementAttributes(psk, &group);
    // The blank inside the designation is removed, while the blank in the text attribute below
    // stays and only the five markup characters are escaped.
    EXPECT_EQ(psk->Attributes()->GetAttributeByName(QStringLiteral("PSK"))->Value(), QStringLiteral("1a"));
    EXPECT_EQ(psk->Attributes()->GetAttributeByName(QStringLiteral("PSK_TEXT"))->Value(),
              QStringLiteral("A&amp;B &lt;&apos;&quot;&gt;"));
}

// The schema's stand-group element of the export, its text attribute
// restricted to three characters.
TDTDModelElement *groupWithShortText(TExportLHCtoXML &e, const QString &dtd, Txs_Attribute *&text)
{
    // The element and the attribute belong to the export's own schema model, so they are used only
    // as long as e exists.
    e.DTD()->SetTemplateDTDFileName(dtd);
    TDTDModelElement *psk = e.DTD()->FindDTDElement(QStringLiteral("PSK"));
    // When the element or the attribute is missing, text is set to null and the function returns
    // null as well, so callers need to check only the result.
    text = psk ? psk->Attributes()->GetAttributeByName(QStringLiteral("PSK_TEXT")) : nullptr;
    if (!text)
        return nullptr;
    // The limit takes effect through two settings, the length itself and the flag that switches it
    // on.
    text->Restriction()->SetmaxLength(3);
    text->Restriction()->SetusemaxLength(true);
    return psk;
}

// A value failing its restriction is an error text naming the element and
// the attribute; the restriction judges the value, not its escaped form.
TEST_F(ExportRun, AttributeChecksJudgeTheUnescapedValue)
{
    TExportLHCtoXML e;
    Txs_Attribute *text = nullptr;
    TDTDModelElement *psk = groupWithShortText(e, dtd, text);
    ASSERT_TRUE(psk);
    e.SetPRLString(QStringLiteral("3A1 1"));
    // Seven characters as escaped, but only three once the reference is read as one character, so
    // the limit of three is kept. The value after it comes to four and fails.
    text->SetValue(QStringLiteral("A&amp;B"));
    e.CheckDTDElement(psk);
    // Error texts accumulate, so this has to be checked before the failing value is tried.
    EXPECT_TRUE(e.ErrorText().isEmpty()) << e.ErrorText().toStdString();
    text->SetValue(QStringLiteral("A&amp;BC"));
    e.CheckDTDElement(psk);
    // The error text quotes the value in its escaped form, although the check judged the unescaped
    // one.
    EXPECT_TRUE(e.ErrorText().startsWith(QStringLiteral(" ! Atrib Err 3A1 1 element PSK PSK_TEXT=\"A&amp;BC\" ")))
        << e.ErrorText().toStdString();
}

// Rows of a walk repeat values: a value that failed is named for every row
// that carries it, also between rows whose values passed, and a value
// passes only as it passed before.
TEST_F(ExportRun, EveryRowWithAFailingValueIsNamed)
{
    TExportLHCtoXML e;
    Txs_Attribute *text = nullptr;
    TDTDModelElement *psk = groupWithShortText(e, dtd, text);
    ASSERT_TRUE(psk);
    // Rows 4 and 5 repeat a failing value directly, row 3 puts a passing one between two failures.
    // Row 7 differs from row 1 only by a trailing blank, which makes four characters, so earlier
    // results may be reused only for exactly equal values. The empty value of row 8 passes.
    const struct {
        const char *row, *value;
        bool fails;
    } rows[] = {
        {"1", "ABC", false}, {"2", "ABCD", true},     {"3", "ABC", false}, {"4", "ABCD", true},
        {"5", "ABCD", true}, {"6", "A&amp;B", false}, {"7", "ABC ", true}, {"8", "", false},
    };
    for (const auto &r : rows) {
        e.SetPRLString(QString::fromLatin1(r.row));
        text->SetValue(QString::fromLatin1(r.value));
        e.CheckDTDElement(psk);
    }
    QStringList named;
    // Captures the row's designation and the quoted value; the value ends at the first quote, so
    // one match cannot run into the next error text.
    static const QRegularExpression failure(QStringLiteral("Atrib Err (\\d+) element PSK PSK_TEXT=\"([^\"]*)\""));
    for (auto it = failure.globalMatch(e.ErrorText()); it.hasNext();) {
        const auto m = it.next();
        named << m.captured(1) + QLatin1Char('=') + m.captured(2);
    }
    // The rows marked as failing, in table order, so a missing, repeated or misplaced error text
    // makes the joined strings differ.
    QStringList expected;
    for (const auto &r : rows)
        if (r.fails)
            expected << QString::fromLatin1(r.row) + QLatin1Char('=') + QString::fromLatin1(r.value);
    EXPECT_EQ(named.join(QLatin1Char(' ')).toStdString(), expected.join(QLatin1Char(' ')).toStdString())
        << e.ErrorText().toStdString();
}

// A note with line breaks, tabs and a control character pasted in, and a
// species name the code list did not know: the file keeps the breaks and
// tabs as references, drops the control character and writes the name
// empty; each is an error text with the PRL designation, and xmllint reads
// the file.
TEST_F(ExportRun, TextsOfThePlanReachTheFileAsAReaderReadsThem)
{
    TExportLHCtoXML e;
    TDTDModelElement *psk = startGroups(e, dtd, "texts.xml");
    ASSERT_TRUE(psk);
    TPorostniSkupina group;
    group.SetPropertyStringByName(QStringLiteral("PSK"), QStringLiteral("1"));
    group.SetPropertyStringByName(QStringLiteral("PSK_TEXT"), QStringLiteral("sever\r\njih\x01\tzápad"));
    writeGroup(e, psk, group);
    group.SetPropertyStringByName(QStringLiteral("PSK_TEXT"), QStringLiteral("*zz2*SM"));
    writeGroup(e, psk, group);
    finishGroups(e);
    const QByteArray bytes = xmltest::ReadBytes(path("texts.xml"));
    // A parser turns plain line breaks and tabs in an attribute value into blanks, so they survive
    // only as references. The letter á is the single byte E1 in the file's Windows-1250 encoding.
    EXPECT_TRUE(bytes.contains("PSK_TEXT=\"sever&#13;&#10;jih&#9;z\xE1pad\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("PSK_TEXT=\"\"")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("*zz"));
    // XML 1.0 does not allow this character even as a reference, so leaving it out is the only way
    // to keep the file readable.
    EXPECT_FALSE(bytes.contains('\x01'));
    QString output;
    EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--noout"), path("texts.xml")}, &output), 0) << output.toStdString();
    // The group's forest office is in no code list: its region is written
    // empty too.
    EXPECT_EQ(e.ErrorText().toStdString(),
              QStringLiteral(" ! 3A1 1: Element PSK, atribut KRAJ: hodnota \"*++\" nebyla v číselníku nalezena, "
                             "zapsána prázdná. ! ! 3A1 1: Element PSK, atribut PSK_TEXT: vynechány znaky, které XML nedovoluje (U+0001). ! "
                             "! 3A1 1: Element PSK, atribut PSK_TEXT: hodnota \"*zz2*SM\" nebyla v číselníku nalezena, "
                             "zapsána prázdná. !").toStdString());
}

// No look-up's marker reaches the file: the region of a forest office the
// code lists do not know ("*++") is written empty, as a name a code list
// lacks ("*zz2*"), each with an error text; the file is well-formed.
TEST_F(ExportRun, NoLookUpMarkerIsWritten)
{
    // A small schema with just three attributes keeps the written elements easy to count.
    const QString ownDtd = path("kraj.dtd");
    ASSERT_TRUE(xmltest::WriteBytes(ownDtd, "<!ELEMENT DATAISLH (PSK*)>\n<!ELEMENT PSK EMPTY>\n"
                                            "<!ATTLIST PSK PSK CDATA #IMPLIED>\n<!ATTLIST PSK KRAJ CDATA #IMPLIED>\n"
                                            "<!ATTLIST PSK PSK_TEXT CDATA #IMPLIED>\n"));
    TExportLHCtoXML e;
    TDTDModelElement *psk = startGroups(e, ownDtd, "kraj.xml");
    ASSERT_TRUE(psk);
    TPorostniSkupina group;
    group.SetPropertyStringByName(QStringLiteral("PSK"), QStringLiteral("1"));
    // A marker in the middle empties the whole value, as in the second row. The last row has a
    // star and plus signs but is no marker, so it must come through unchanged.
    const struct {
        const char *text;
        const char *written; // PSK_TEXT as the file holds it
    } cases[] = {
        {"*zz1*", "PSK_TEXT=\"\""},
        {"i2*zz3*5", "PSK_TEXT=\"\""},
        {"*++", "PSK_TEXT=\"\""},
        {"C++ *+", "PSK_TEXT=\"C++ *+\""},
    };
    // The checks on KRAJ below depend on this look-up failing, so it is made sure of first.
    ASSERT_EQ(group.GetPropertyStringByName(QStringLiteral("KRAJ")), QStringLiteral("*++"))
        << "the forest office of the group is in no code list";
    for (const auto &c : cases) {
        group.SetPropertyStringByName(QStringLiteral("PSK_TEXT"), QString::fromUtf8(c.text));
        writeGroup(e, psk, group);
    }
    finishGroups(e);
    const QByteArray bytes = xmltest::ReadBytes(path("kraj.xml"));
    EXPECT_FALSE(bytes.contains("*zz")) << bytes.toStdString();
    EXPECT_FALSE(bytes.contains("\"*++\"")) << bytes.toStdString();
    // One empty region for each group written, which is four here.
    EXPECT_EQ(bytes.count("KRAJ=\"\""), qsizetype(std::size(cases))) << bytes.toStdString();
    for (const auto &c : cases)
        EXPECT_TRUE(bytes.contains(c.written)) << c.text;
    QString output;
    EXPECT_EQ(xmltest::RunXmllint({QStringLiteral("--noout"), path("kraj.xml")}, &output), 0) << output.toStdString();
    // One error text for each value of an attribute.
    EXPECT_EQ(e.ErrorText().count(QStringLiteral("atribut KRAJ: hodnota \"*++\" nebyla v číselníku nalezena, zapsána "
                                                 "prázdná.")),
              1)
        << e.ErrorText().toStdString();
    // The same marker already failed for KRAJ, yet this attribute gets an error text of its own.
    EXPECT_EQ(e.ErrorText().count(QStringLiteral("atribut PSK_TEXT: hodnota \"*++\"")), 1) << e.ErrorText().toStdString();
}

// ---------------------------------------------------------------- KLO insertion

class KloInsertion : public ExportRun {
protected:
    // The source document with its DTD beside it.
    QString source(const QByteArray &bytes, const char *name = "src.xml")
    {
        const QString file = path(name);
        EXPECT_TRUE(xmltest::WriteBytes(file, bytes));
        // The insertion expects the DTD under the document's base name in the same folder.
        // QFile::copy does not overwrite, so a second call with the same name keeps the first
        // copy, which has the same content.
        QFile::copy(dtd, QFileInfo(file).path() + QLatin1Char('/') + QFileInfo(file).completeBaseName() +
                             QStringLiteral(".dtd"));
        return file;
    }
    void insert(const QString &from, const QString &to)
    {
        // A new export object for each run, so no error text or setting carries over. No forest
        // model is set, as the document comes from the source file.
        TExportLHCtoXML e;
        e.SetInsertKLO(true);
        e.SetSourceFileName(from);
        e.SetFileName(to);
        e.DoIt();
    }
};

TEST_F(KloInsertion, ADocumentWithoutKloIsCopiedByteForByte)
{
    // The input holds what a careless copy would change: two bytes outside ASCII, one line ending
    // in a bare line feed among the others, and an element whose name merely begins with KLO.
    const QByteArray bytes = "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n"
                             "<!DOCTYPE DATAISLH SYSTEM \"src.dtd\">\r\n<DATAISLH>\r\n  <LHC LHC_NAZ=\"\x9a\xe8\">\r\n"
                             "  <KLOX/>\r\n  </LHC>\n</DATAISLH>\r\n";
    insert(source(bytes), path("copy.xml"));
    EXPECT_EQ(xmltest::ReadBytes(path("copy.xml")), bytes);
    // The copy takes the target's base name, as the target document needs its DTD beside it too.
    EXPECT_EQ(xmltest::ReadBytes(path("copy.dtd")), xmltest::ReadBytes(dtd)) << "the DTD copy beside it";
    EXPECT_TRUE(host.messages().isEmpty()) << host.messages().join('\n').toStdString();
}

TEST_F(KloInsertion, ABrokenSourceIsRefusedAndNothingIsWritten)
{
    const struct {
        const char *what;
        QByteArray bytes;
    } cases[] = {
        {"cut short", "<?xml version=\"1.0\" ?>\r\n<DATAISLH>\r\n<LHC>\r\n<KLO/>\r\n"},
        {"not XML", "PK\x03\x04 some archive\r\n"},
        {"empty", ""},
    };
    for (const auto &c : cases) {
        // Clearing the messages keeps one case from passing on the message of the case before.
        host.clear();
        const QString from = source(c.bytes, "broken.xml");
        // Removing both targets first ties the checks below to this run alone.
        QFile::remove(path("out.xml"));
        QFile::remove(path("out.dtd"));
        insert(from, path("out.xml"));
        EXPECT_FALSE(QFileInfo::exists(path("out.xml"))) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path("out.dtd"))) << c.what;
        const QString messages = host.messages().join('\n');
        EXPECT_TRUE(messages.contains(from) && messages.contains(QStringLiteral("není úplný dokument XML")))
            << c.what << ": " << messages.toStdString();
    }
}

TEST_F(KloInsertion, AMissingSourceOrItsDtdIsNamed)
{
    insert(path("none.xml"), path("out.xml"));
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("Zdroj ") + path("none.xml") +
                                                    QStringLiteral("neexistuje!")));
    host.clear();
    // Written directly, not through source(), so that no DTD is put beside it.
    xmltest::WriteBytes(path("nodtd.xml"), "<DATAISLH/>\r\n");
    insert(path("nodtd.xml"), path("out.xml"));
    EXPECT_TRUE(host.messages().join('\n').contains(QStringLiteral("DTD ") + path("nodtd.dtd") +
                                                    QStringLiteral("neexistuje!")));
    // Neither of the two refused runs may leave an output file.
    EXPECT_FALSE(QFileInfo::exists(path("out.xml")));
}

TEST(KloLines, ElementStartsAndSourceChecks)
{
    // The start tag counts anywhere in the line and even when the line ends right after the name.
    // A longer name, an end tag and the bare word do not count.
    const struct {
        const char *line;
        bool klo;
    } lines[] = {
        {"<KLO LIN_DRUH=\"1\"/>\r\n", true}, {"   <KLO>", true},     {"<KLO", true},   {"<KLOX/>", false},
        {"</KLO>", false},                   {"text <KLO/>", true}, {"KLO", false},   {"", false},
    };
    for (const auto &c : lines)
        EXPECT_EQ(xml::LineStartsElement(QByteArrayView(c.line), "KLO"), c.klo) << c.line;
    // An empty result means the source is accepted. The next two are refused for an element and a
    // comment that are never closed.
    EXPECT_TRUE(xml::CheckKloSource("<?xml version=\"1.0\" ?>\n<!-- x -->\n<A>\n</A>\n").isEmpty());
    EXPECT_FALSE(xml::CheckKloSource("<?xml version=\"1.0\" ?>\n<A>\n<B/>\n").isEmpty());
    EXPECT_FALSE(xml::CheckKloSource("<!-- never closed").isEmpty());
}

TEST(KloLines, FuzzSeedsAndTheirMutationsRunClean)
{
    int runs = 0;
    // A broken rule in FuzzKloInsertion aborts the whole test program, so reaching the checks
    // below already means that each run passed.
    const int seeds = test::ReplayFuzzCorpus(QStringLiteral(XML_EXPORT_FUZZ_CORPUS_DIR), &FuzzKloInsertion, &runs);
    // The lower limit keeps an empty or wrong corpus folder from passing unnoticed.
    EXPECT_GE(seeds, 4);
    // More runs than seeds shows that mutated inputs were tried as well.
    EXPECT_GT(runs, seeds);
}

} // namespace
} // namespace pluvo
