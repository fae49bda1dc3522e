// The writer base: start and end lines of schema elements, indentation
// units, escaping, the tree writer's lines, and what the files written are:
// Windows-1250 with CR LF, accepted by xmllint, read back to the same tree,
// and left as they were when a run fails.

#include "XmlCoreTest.h"
#include "XmlTreeDump.h"

#include "xml/core/XmlText.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XMLSaver.h"

#include <QDir>

using namespace pluvo;

namespace xmltest {
namespace {

class XmlWriterTest : public XmlCoreTest {
protected:
    // The file's lines, decoded from Windows-1250 and split at CR LF.
    QStringList linesOf(const QString &file) const
    {
        const QByteArray bytes = ReadBytes(file);
        QStringList lines = bde::codepage::decode(bytes, bde::codepage::kWindows1250).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }
};

TEST_F(XmlWriterTest, StartAndEndLinesFollowTheSchema)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("lines.xml")));
    TDTDModel *model = saver.DTD();
    model->SetDTD({QStringLiteral("<!ELEMENT R (E)>"), QStringLiteral("<!ELEMENT E EMPTY>"),
                   QStringLiteral("<!ATTLIST E a CDATA #IMPLIED>"), QStringLiteral("<!ATTLIST E b CDATA #IMPLIED>")});
    saver.Start();
    saver.SetLevelSpaceString(QStringLiteral("**"));
    TDTDModelElement *root = model->FindDTDElement(QStringLiteral("R"));
    saver.SaveDTDElementSTART(root);
    EXPECT_EQ(saver.Level(), 1);
    TDTDModelElement *empty = model->FindDTDElement(QStringLiteral("E"));
    empty->ClearAttributes();
    empty->Attributes()->SetAttributeByName(QStringLiteral("a"), QStringLiteral("1"));
    saver.SetLevel(2);
    saver.SaveActualDTDElementSTART();
    EXPECT_EQ(saver.Level(), 2);
    saver.SaveActualDTDElementEND();
    EXPECT_EQ(saver.Level(), 2);
    saver.SetLevel(1);
    saver.SaveDTDElementEND(root);
    EXPECT_EQ(saver.Level(), 0);
    saver.Finish();
    EXPECT_EQ(linesOf(saver.FileName()),
              QStringList({QStringLiteral("<R>"), QStringLiteral("    <E a=\"1\" b=\"\"/>"), QStringLiteral("</R>")}));
}

// Lines of every kind, far more than one block of output, land in the
// file in the order written and with the bytes each line encodes to:
// a character the code page lacks as a reference, a pair of surrogates
// as one, indentation in a character outside ASCII.
TEST_F(XmlWriterTest, LongOutputKeepsOrderAndBytes)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("long.xml")));
    TDTDModel *model = saver.DTD();
    model->SetDTD({QStringLiteral("<!ELEMENT R (E*)>"), QStringLiteral("<!ELEMENT E EMPTY>"),
                   QStringLiteral("<!ATTLIST E a CDATA #IMPLIED>")});
    TDTDModelElement *root = model->FindDTDElement(QStringLiteral("R"));
    TDTDModelElement *row = model->FindDTDElement(QStringLiteral("E"));
    saver.Start();
    saver.SetLevelSpaceString(QStringLiteral("#154")); // "š"
    QByteArray expected;
    saver.SaveDTDElementSTART(root);
    expected += "<R>\r\n";
    const QString outside = QString::fromUtf8("€→\U0001F600ř");
    for (int i = 0; i < 30000; ++i) {
        const QString value = QString::number(i) + (i % 7 == 0 ? outside : QString());
        row->Attributes()->SetAttributeByName(QStringLiteral("a"), value);
        saver.SaveDTDElementSTART(row);
        expected += "\x9a<E a=\"" + QByteArray::number(i) + (i % 7 == 0 ? "\x80&#8594;&#128512;\xf8" : "") + "\"/>\r\n";
        if (i % 1000 == 0) {
            saver.WriteRawBytes("<!-- raw -->\r\n");
            expected += "<!-- raw -->\r\n";
            saver.WriteToXML(QStringLiteral("<!-- \u2192 -->"));
            expected += "<!-- &#8594; -->";
            saver.WriteLnToXML(QString());
            expected += "\r\n";
        }
    }
    saver.SaveDTDElementEND(root);
    expected += "</R>\r\n";
    saver.Finish();
    ASSERT_GT(expected.size(), 512 * 1024);
    EXPECT_EQ(ReadBytes(saver.FileName()), expected);
}

// Values from imports, old stores and pasted notes: line ends and tabs
// reach a reader as they were (libxml2 would turn them raw into blanks),
// characters XML 1.0 forbids and a code-list look-up's marker never reach
// the file, each with a protocol line naming element and attribute.
TEST_F(XmlWriterTest, ValuesAreWrittenAsAnXmlReaderReadsThemBack)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("values.xml")));
    TDTDModel *model = saver.DTD();
    model->SetDTD({QStringLiteral("<!ELEMENT R (E*)>"), QStringLiteral("<!ELEMENT E EMPTY>"),
                   QStringLiteral("<!ATTLIST E a CDATA #IMPLIED>"), QStringLiteral("<!ATTLIST E b CDATA #IMPLIED>")});
    TDTDModelElement *root = model->FindDTDElement(QStringLiteral("R"));
    TDTDModelElement *row = model->FindDTDElement(QStringLiteral("E"));
    saver.Start();
    saver.SaveHeader();
    saver.SaveDTDElementSTART(root);
    const struct {
        QString a, b;
        QString readBack; // a and b as libxml2 reads them
        int protocolLines;
    } cases[] = {
        {QStringLiteral("plain"), QStringLiteral("SM"), QStringLiteral("a=\"plain\" b=\"SM\""), 0},
        {QStringLiteral("1. řádek\r\n2.\tsloupec\n3."), QString(),
         QStringLiteral("a=\"1. řádek\\r\\n2.\tsloupec\\n3.\" b=\"\""), 0},
        {QStringLiteral("po\x01zn\x1F\x0Bámka\uFFFF"), QStringLiteral("\x7F"),
         QStringLiteral("a=\"poznámka\" b=\"\x7F\""), 1},
        {QStringLiteral("x"), QStringLiteral("*zz2*SM"), QStringLiteral("a=\"x\" b=\"\""), 1},
        {QString(QChar(0xD800)) + QStringLiteral("ok"), QStringLiteral("i1*zz3*12"),
         QStringLiteral("a=\"ok\" b=\"\""), 2},
        // The region of a forest office not found; a character standing
        // for a byte Windows-1250 leaves undefined goes as a reference.
        {QStringLiteral("x") + QChar(0x98) + QStringLiteral("š"), QStringLiteral("*++"),
         QStringLiteral("a=\"x") + QChar(0x98) + QStringLiteral("š\" b=\"\""), 1},
    };
    QString expected = QStringLiteral("R\n");
    int protocolLines = 0;
    for (const auto &c : cases) {
        row->ClearAttributes();
        row->Attributes()->SetAttributeByName(QStringLiteral("a"), c.a);
        row->Attributes()->SetAttributeByName(QStringLiteral("b"), c.b);
        saver.SaveDTDElementSTART(row);
        expected += QStringLiteral("  E ") + c.readBack + QLatin1Char('\n');
        protocolLines += c.protocolLines;
    }
    saver.SaveDTDElementEND(root);
    saver.Finish();
    QString error;
    const QString read = DumpLibxml2(saver.FileName(), &error);
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_EQ(read.toStdString(), expected.toStdString());
    QString output;
    EXPECT_EQ(RunXmllint({QStringLiteral("--noout"), saver.FileName()}, &output), 0) << output.toStdString();
    const QStringList &lines = saver.ProtocolLines();
    ASSERT_EQ(lines.size(), protocolLines) << lines.join('\n').toStdString();
    EXPECT_EQ(lines[0], QStringLiteral("Element E, atribut a: vynechány znaky, které XML nedovoluje (U+0001, "
                                       "U+001F, U+000B, U+FFFF)."));
    EXPECT_EQ(lines[1], QStringLiteral("Element E, atribut b: hodnota \"*zz2*SM\" nebyla v číselníku nalezena, "
                                       "zapsána prázdná."));
    EXPECT_EQ(lines.last(), QStringLiteral("Element E, atribut b: hodnota \"*++\" nebyla v číselníku nalezena, "
                                       "zapsána prázdná."));
    const QByteArray bytes = ReadBytes(saver.FileName());
    EXPECT_FALSE(bytes.contains("*zz"));
    EXPECT_FALSE(bytes.contains("*++"));
    EXPECT_TRUE(bytes.contains("x&#152;\x9A")) << bytes.toStdString();
}

// Rows that repeat a look-up's marker, interleaved with other markers, on
// other attributes and other elements, and with the values cleared
// between rows: one protocol line for each element, attribute and value,
// in the order they first occur, and every marker written empty.
TEST_F(XmlWriterTest, EachMarkerOfAnAttributeIsReportedOnceHoweverRowsInterleave)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("markers.xml")));
    TDTDModel *model = saver.DTD();
    model->SetDTD({QStringLiteral("<!ELEMENT R (E|F)*>"), QStringLiteral("<!ELEMENT E EMPTY>"),
                   QStringLiteral("<!ELEMENT F EMPTY>"), QStringLiteral("<!ATTLIST E a CDATA #IMPLIED>"),
                   QStringLiteral("<!ATTLIST E b CDATA #IMPLIED>"),
                   QStringLiteral("<!ATTLIST F a CDATA #IMPLIED>")});
    TDTDModelElement *root = model->FindDTDElement(QStringLiteral("R"));
    saver.Start();
    saver.SaveDTDElementSTART(root);
    const struct {
        const char *element, *a, *b;
        bool clearFirst;
        const char *reported; // element, attribute and value of each new line
    } rows[] = {
        {"E", "*zz2*SM", "*zz2*SM", false, "E a *zz2*SM|E b *zz2*SM"},
        {"E", "*zz2*SM", "*zz1*BK", false, "E b *zz1*BK"},
        {"E", "*zz1*BK", "*zz2*SM", false, "E a *zz1*BK"},
        {"E", "*zz2*SM", "*zz1*BK", false, ""},
        {"E", "*zz2*SM", "*zz1*BK", true, ""},
        {"F", "*zz2*SM", nullptr, false, "F a *zz2*SM"},
        {"E", "*zz1*BK", "SM", true, ""},
        {"F", "*zz2*SM", nullptr, true, ""},
        {"E", "x*zz3*1", "*zz2*SM", false, "E a x*zz3*1"},
    };
    QStringList expected;
    for (const auto &r : rows) {
        TDTDModelElement *e = model->FindDTDElement(QString::fromLatin1(r.element));
        ASSERT_TRUE(e) << r.element;
        if (r.clearFirst)
            e->ClearAttributes();
        e->Attributes()->SetAttributeByName(QStringLiteral("a"), QString::fromLatin1(r.a));
        if (r.b)
            e->Attributes()->SetAttributeByName(QStringLiteral("b"), QString::fromLatin1(r.b));
        saver.SaveDTDElementSTART(e);
        for (const QString &line :
             QString::fromLatin1(r.reported).split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
            const QStringList part = line.split(QLatin1Char(' '));
            expected << QStringLiteral(
                            "Element %1, atribut %2: hodnota \"%3\" nebyla v číselníku nalezena, zapsána "
                            "prázdná.")
                            .arg(part[0], part[1], part[2]);
        }
    }
    // Until the file is written the protocol says nothing of them.
    pump();
    EXPECT_EQ(protocol(), QStringList());
    saver.SaveDTDElementEND(root);
    saver.Finish();
    EXPECT_EQ(saver.ProtocolLines().join(QLatin1Char('\n')).toStdString(),
              expected.join(QLatin1Char('\n')).toStdString());
    const QByteArray bytes = ReadBytes(saver.FileName());
    EXPECT_FALSE(bytes.contains("*zz")) << bytes.toStdString();
    EXPECT_EQ(bytes.count("a=\"\""), qsizetype(std::size(rows))) << bytes.toStdString();
    // The protocol: one line for each element's attribute with the number
    // of its values written empty, in the order first met.
    pump();
    EXPECT_EQ(protocol(),
              (QStringList{
                  QStringLiteral("Element E, atribut a: 7 hodnot není v číselníku, zapsány prázdné."),
                  QStringLiteral("Element E, atribut b: 6 hodnot není v číselníku, zapsány prázdné."),
                  QStringLiteral("Element F, atribut a: 2 hodnoty nejsou v číselníku, zapsány prázdné."),
              }));
}

TEST(XmlText, TheCountOfValuesWrittenEmptyIsSaidInCzech)
{
    const struct {
        int values;
        const char *text;
    } cases[] = {
        {1, "1 hodnota není v číselníku, zapsána prázdná."},
        {2, "2 hodnoty nejsou v číselníku, zapsány prázdné."},
        {4, "4 hodnoty nejsou v číselníku, zapsány prázdné."},
        {5, "5 hodnot není v číselníku, zapsány prázdné."},
        {312, "312 hodnot není v číselníku, zapsány prázdné."},
    };
    for (const auto &c : cases)
        EXPECT_EQ(xml::CodeListMarkerCountText(c.values), QString::fromUtf8(c.text)) << c.values;
}

TEST_F(XmlWriterTest, NoCurrentSchemaElementSetsErrorTwoAndWritesNothing)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("none.xml")));
    saver.DTD()->SetDTD({QStringLiteral("<!ELEMENT R EMPTY>")});
    EXPECT_EQ(saver.DTD()->FindDTDElement(QStringLiteral("MISSING")), nullptr);
    saver.Start();
    saver.SaveActualDTDElementSTART();
    saver.Finish();
    EXPECT_EQ(saver.Error(), 2);
    EXPECT_TRUE(ReadBytes(saver.FileName()).isEmpty());
}

TEST_F(XmlWriterTest, LevelSpaceStringDescriptions)
{
    const struct {
        const char *description;
        QString unit;
    } cases[] = {
        {"**", QStringLiteral("  ")},
        {"#9", QStringLiteral("\t")},
        {"#9,**", QStringLiteral("\t  ")},
        {"#ab", QString(QChar(20))},
        {"", QString()},
        {" , ,", QString()},
        {" *** ", QStringLiteral("   ")},
        {"#32,#9", QStringLiteral(" \t")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.description);
        TXMLSaver saver;
        saver.SetLevelSpaceString(QString::fromUtf8(c.description));
        EXPECT_EQ(saver.LevelSpaceString(), c.unit);
        saver.SetLevel(2);
        EXPECT_EQ(saver.GetLevelSpace(), c.unit + c.unit);
        saver.SetLevel(-1);
        EXPECT_EQ(saver.GetLevelSpace(), QString());
    }
}

TEST_F(XmlWriterTest, EscapingAndItsReverse)
{
    const struct {
        const char *text;
        const char *escaped;
    } escapes[] = {
        {"<&\"\"", "&lt;&amp;&quot;&quot;"},
        {"a'b>c", "a&apos;b&gt;c"},
        {"&amp;", "&amp;amp;"},
        {"plain", "plain"},
    };
    TXMLTool tool;
    for (const auto &c : escapes) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tool.StrToXML(QString::fromUtf8(c.text)), QString::fromUtf8(c.escaped));
        EXPECT_EQ(tool.XMLToStr(tool.StrToXML(QString::fromUtf8(c.text))), QString::fromUtf8(c.text));
    }
    const struct {
        const char *text;
        const char *plain;
    } reverses[] = {
        {"&LT;", "<"},
        {"a & b", "a & b"},
        {"&nbsp;", "&"},
        {"&#233;&#x10D;", "éč"},
        {"&Amp;lt;", "&lt;"},
        {"x;&", "x;&"},
    };
    for (const auto &c : reverses) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(tool.XMLToStr(QString::fromUtf8(c.text)), QString::fromUtf8(c.plain));
    }
}

TEST(XmlTextMarkers, CodeListMarkerIsFoundAnywhereAndOnlyWhole)
{
    // A look-up's failure marker is "*zz1*", "*zz2*" or "*zz3*" anywhere in
    // a value; near misses (other digits, other case, cut short, a star run
    // before it) decide nothing but the ones that hold a whole marker.
    const struct {
        const char *text;
        bool marker;
    } cases[] = {
        {"*zz1*", true},        {"*zz2*SM", true},     {"i1*zz3*12", true},     {"SM*zz2*", true},
        {"**zz2*", true},       {"*zz*zz1*", true},    {"*zz3", false},         {"*zz4*", false},
        {"*zz0*", false},       {"*ZZ2*", false},      {"*z z2*", false},       {"zz2*", false},
        {"", false},            {"*", false},          {"a*b*c*d*e", false},    {"*zz2x*", false},
        // The region a failed look-up gives is "*++" alone.
        {"*++", true},          {" *++ ", true},       {"*++1", false},         {"C*++", false},
        {"*+", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(xml::HoldsCodeListMarker(QString::fromUtf8(c.text)), c.marker);
    }
}

TEST_F(XmlWriterTest, BaseRootElementIsOneEmptyTag)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("root.xml")));
    saver.SetRootElement(QStringLiteral("DATAISLH"));
    saver.DoIt();
    EXPECT_EQ(linesOf(saver.FileName()),
              QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>"),
                           QStringLiteral("<DATAISLH/>")}));
    EXPECT_TRUE(ReadBytes(saver.FileName()).endsWith("<DATAISLH/>\r\n"));
}

TEST_F(XmlWriterTest, TreeWriterLines)
{
    auto tree = load(writeFile(QStringLiteral("in.xml"),
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"
                                              "<R a=\"1\">\n  <E/>\n  <T>text</T>\n</R>\n")));
    ASSERT_TRUE(tree);
    TXMLSave save;
    save.SetInput(tree.get());
    save.SetFileName(path(QStringLiteral("out.xml")));
    save.DoIt();
    EXPECT_EQ(linesOf(save.FileName()),
              QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"),
                           QStringLiteral("<R a=\"1\">"), QStringLiteral("<E/>"), QStringLiteral("<T>text</T>"),
                           QStringLiteral("</R>")}));
}

// A tree read from a hand-written file whose references name characters
// XML forbids: the tree writer leaves them out, naming element and
// attribute, and its file is read by xmllint.
TEST_F(XmlWriterTest, TreeWriterLeavesOutCharactersXmlForbids)
{
    auto tree = load(writeFile(QStringLiteral("in.xml"),
                               QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"
                                              "<R a=\"x&#1;y&#10;z\">\n  <T>te&#31;xt</T>\n</R>\n")));
    ASSERT_TRUE(tree);
    TXMLSave save;
    save.SetInput(tree.get());
    save.SetFileName(path(QStringLiteral("out.xml")));
    save.DoIt();
    EXPECT_EQ(linesOf(save.FileName()),
              QStringList({QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>"),
                           QStringLiteral("<R a=\"xy&#10;z\">"), QStringLiteral("<T>text</T>"), QStringLiteral("</R>")}));
    EXPECT_EQ(save.ProtocolLines(),
              QStringList({QStringLiteral("Element R, atribut a: vynechány znaky, které XML nedovoluje (U+0001)."),
                           QStringLiteral("Element T, text: vynechány znaky, které XML nedovoluje (U+001F).")}));
    QString output;
    EXPECT_EQ(RunXmllint({QStringLiteral("--noout"), save.FileName()}, &output), 0) << output.toStdString();
}

TEST_F(XmlWriterTest, TreeWriterRefusesBadInputWithMessage)
{
    TXMLSave save;
    TOwnerEntity notAFile;
    save.SetInput(&notAFile);
    save.SetFileName(path(QStringLiteral("bad.xml")));
    save.DoIt();
    TXML_FileElement file;
    save.SetInput(&file);
    save.SetFileName(QString());
    save.DoIt();
    EXPECT_EQ(messages(), QStringList({QStringLiteral("xml input is not valid XML element!"),
                                       QStringLiteral("xml FileName err!: \"\"")}));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("bad.xml"))));
}

TEST_F(XmlWriterTest, WrittenTreesPassXmllintAndReadBackTheSame)
{
    const QDir folder(QStringLiteral(VOREM_TEST_DATA "/wellformed"));
    QStringList files;
    for (const QString &name : folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        files << folder.filePath(name);
    // Texts with the five special characters, letters the code page lacks
    // and a text beside child elements.
    files << writeFile(QStringLiteral("special.xml"),
                       QStringLiteral("<r a=\"&lt;&amp;&gt;&quot;&apos;\">before<c t=\"&#8594; &#937;\">&amp; "
                                      "č &#8364; &#8594;</c>  <d/></r>"));
    for (const QString &file : files) {
        SCOPED_TRACE(file.toStdString());
        auto tree = load(file);
        ASSERT_TRUE(tree);
        const QString first = DumpTree(tree.get());
        TXMLSave save;
        save.SetInput(tree.get());
        save.SetFileName(path(QStringLiteral("copy.xml")));
        save.DoIt();
        QString lint;
        EXPECT_EQ(RunXmllint({QStringLiteral("--noout"), save.FileName()}, &lint), 0) << lint.toStdString();
        const QByteArray bytes = ReadBytes(save.FileName());
        EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n")) << "bare line feeds";
        auto again = load(save.FileName());
        ASSERT_TRUE(again);
        EXPECT_EQ(DumpTree(again.get()), first);
        EXPECT_TRUE(messages().isEmpty());
    }
}

// A writer that fails half-way, as a full disk would.
class TFailingSaver : public TXMLSaver {
public:
    void SaveRootElement() override
    {
        WriteLnToXML(QStringLiteral("<R>"));
        throw EPluvoError(QStringLiteral("disk full"));
    }
};

TEST_F(XmlWriterTest, FailedRunLeavesTheOldFile)
{
    const QString file = path(QStringLiteral("kept.xml"));
    ASSERT_TRUE(WriteBytes(file, "<old/>\r\n"));
    {
        TFailingSaver saver;
        saver.SetFileName(file);
        EXPECT_THROW(saver.DoIt(), EPluvoError);
    }
    EXPECT_EQ(ReadBytes(file), QByteArray("<old/>\r\n"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({QStringLiteral("kept.xml")}));
}

TEST_F(XmlWriterTest, UnwritableTargetRaises)
{
    TXMLSaver saver;
    saver.SetFileName(path(QStringLiteral("no/such/folder/x.xml")));
    EXPECT_THROW(saver.DoIt(), EPluvoError);
}

} // namespace
} // namespace xmltest
