// The reader: its edge cases as a table (tree and messages), the files it
// must refuse with a Czech message naming the file and the line, the
// streaming hooks, and agreement with libxml2's tree on well-formed files.

#include "XmlCoreTest.h"
#include "XmlTreeDump.h"

#include <QDir>
#include <QFileInfo>

using namespace pluvo;

namespace xmltest {
namespace {

// An empty `message` is a demand too: the row must then show no message at all. "%1" in a message
// stands for the path of the row's file.
struct ReaderCase {
    const char *what;
    const char *xml;   // written as Windows-1250
    const char *tree;  // DumpTree of what was read
    const char *message = ""; // the first message shown, if any
};

// Damaged input still gives a tree of what was read up to the damage, so those rows state both
// tree and message. In the row of internal entities, g is '&f; a.s.' and f is "Lesy &amp; spol.",
// so &g; becomes "Lesy & spol. a.s."; the later "druhá" is ignored because the first declaration
// of f counts, and the one inside the comment is none. In the row of text runs, "second" replaces
// "first", while the blanks after <c/> replace nothing.
const ReaderCase kReaderCases[] = {
    {"a two-letter self-closing name stays whole", "<a><bc/></a>", "a\n  bc\n"},
    {"values in apostrophes and in double quotes", "<a x='1' y=\"2\"/>", "a x=\"1\" y=\"2\"\n"},
    {"blanks around the equals sign and inside the value", "<a x = \"p q\"/>", "a x=\"p q\"\n"},
    {"an unterminated value names the attribute and the line counted by CR", "<a>\r\n<b x=\"abc",
     "a\n  b\n", "CHYBA při načítání atributu \"x\"\r\nřádek č.2"},
    {"no opening quote before the end", "<a x=", "a\n",
     "CHYBA při načítání atributu \"x\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.1"},
    {"an unquoted value is refused and passed over", "<a x=1 y=\"2\"/>", "a y=\"2\"\n",
     "CHYBA při načítání atributu \"x\", nenalezen úvodní apostrof nebo uvozovka\r\nřádek č.1"},
    {"references in text are decoded", "<a>&lt;b&gt; &amp; &#233;&#x10D;</a>", "a text=\"<b> & éč\"\n"},
    {"an entity the document does not declare is named and kept as read", "<a>\n<b v=\"x &nbsp;\"/></a>",
     "a\n  b v=\"x &nbsp;\"\n",
     "Odkaz na entitu &nbsp;, kterou dokument nedeklaruje, zůstal nerozvinutý, soubor \"%1\", řádek č. 2."},
    {"the internal entities of the document type are expanded",
     "<!DOCTYPE a [\n<!-- <!ENTITY f \"ne\"> -->\n<!ENTITY f \"Lesy &amp; spol.\">\n<!ENTITY g '&f; a.s.'>\n"
     "<!ENTITY f \"druhá\"><!ENTITY % p \"x\"><!ENTITY e SYSTEM \"e.txt\">\n]>\n<a v=\"&g;\">&f;</a>",
     "a v=\"Lesy & spol. a.s.\" text=\"Lesy & spol.\"\n"},
    {"references in values are decoded", "<a v=\"&quot;x&apos; &amp;amp;\"/>", "a v=\"\"x' &amp;\"\n"},
    {"the last non-blank run before a tag is the text", "<a>first<b/>second<c/>  </a>",
     "a text=\"second\"\n  b\n  c\n"},
    {"a document type declaration is skipped", "<!DOCTYPE a SYSTEM \"a.dtd\"><a/>", "a\n"},
    {"an internal subset is skipped whole", "<!DOCTYPE a [<!ELEMENT a (b)> <!ATTLIST a x CDATA \">\">]><a/>", "a\n"},
    {"an end tag with a blank before its end", "<r><a>x</a >y</r>", "r text=\"y\"\n  a text=\"x\"\n"},
    {"Name, id and VALUE get the at sign", "<a Name=\"n\" id=\"i\" VALUE=\"v\"/>",
     "a Name=\"n\" id=\"i\" VALUE=\"v\""},
    {"Count and Separator are attributes like any other", "<a Count=\"3\" Separator=\";\" Simple=\"x\"/>",
     "a Count=\"3\" Separator=\";\" Simple=\"x\"\n"},
    {"a repeated attribute keeps its first place and its last value", "<a x=\"1\" y=\"2\" x=\"3\"/>",
     "a x=\"3\" y=\"2\"\n"},
    {"a comment ends at its first closing mark", "<a><!-- c ---><b/></a>", "a\n  b\n"},
    {"a CDATA section is the text as written", "<a><![CDATA[x <y> &amp;  two]]></a>",
     "a text=\"x <y> &amp;  two\"\n"},
    {"a name without a value is no attribute", "<a checked x=\"1\"/>", "a x=\"1\"\n"},
    {"Windows-1250 letters", "<a t=\"Žluťoučký kůň\">Úhoř</a>", "a t=\"Žluťoučký kůň\" text=\"Úhoř\"\n"},
    {"an unmatched end tag at the top ends nothing", "</x><a/>", "a\n"},
    {"a missing end tag is closed by the next one", "<a><b><c></b></a>", "a\n  b\n    c\n",
     "Soubor \"%1\" je neúplný: končí uvnitř elementu \"a\" otevřeného na řádku č. 1 (řádek č. 1)."},
    {"a file cut short in an element drops the text after its last tag", "<a><b>text", "a\n  b\n",
     "Soubor \"%1\" je neúplný: končí uvnitř elementu \"b\" otevřeného na řádku č. 1 (řádek č. 1)."},
    {"a file cut short in a comment", "<a>\n<!-- no end", "a\n",
     "Soubor \"%1\" je neúplný: končí uvnitř komentáře (řádek č. 2)."},
    {"a file cut short in a tag", "<a><b x=\"1\"", "a\n  b x=\"1\"\n",
     "Soubor \"%1\" je neúplný: končí uvnitř značky \"b\" (řádek č. 1)."},
};

class XmlReaderTest : public XmlCoreTest {};

TEST_F(XmlReaderTest, EdgeCasesGiveTheirTreeAndMessage)
{
    int index = 0;
    for (const ReaderCase &c : kReaderCases) {
        SCOPED_TRACE(c.what);
        // Messages gather in the host, and the checks below are about this row's alone.
        host.clear();
        // Each row gets a file name of its own, so a path in a message can only be that of the
        // row's file.
        const QString file = writeFile(QStringLiteral("case%1.xml").arg(index++), QString::fromUtf8(c.xml));
        auto tree = load(file);
        ASSERT_TRUE(tree);
        QString expected = QString::fromUtf8(c.tree);
        // A row may leave out its last line feed, as the one with Name, id and VALUE does; the
        // dump ends every line with one.
        if (!expected.endsWith(QLatin1Char('\n')))
            expected += QLatin1Char('\n');
        EXPECT_EQ(DumpTree(tree.get()), expected);
        QString message = QString::fromUtf8(c.message);
        // QString::arg warns when a text has no place for the argument, and several messages name
        // no file.
        if (message.contains(QLatin1String("%1")))
            message = message.arg(file);
        // Only the first message is compared, so a row may cause more. value(0) gives an empty
        // string when there is none, which fails the comparison instead of reading past the end.
        if (message.isEmpty())
            EXPECT_TRUE(messages().isEmpty()) << messages().join(QLatin1Char('|')).toStdString();
        else
            EXPECT_EQ(messages().value(0), message);
    }
}

// The list has properties called Count and Separator itself. Attributes of these names have to
// become entries and must not set the properties.
TEST_F(XmlReaderTest, AttributeListKeepsNamesOfItsOwnPropertiesAsEntries)
{
    auto tree = load(writeFile(QStringLiteral("a.xml"), QStringLiteral("<a Count=\"3\" Separator=\";\" name=\"n\"/>")));
    ASSERT_TRUE(tree && tree->RootNode());
    TStringListElement *list = tree->RootNode()->Attributes();
    ASSERT_EQ(list->GetCount(), 3);
    EXPECT_EQ(list->GetStringByName(QStringLiteral("Count")), QStringLiteral("3"));
    // Compared with a fresh list, so the test need not know what the default separator is.
    EXPECT_EQ(list->Separator(), TStringListElement().Separator());
    // The mark is put before the name as the file spells it: "@name", not "@NAME".
    EXPECT_EQ(list->GetNameAtIndex(2), QStringLiteral("@name"));
}

// SetNextAttribute takes one name="value" text. It cuts at the first equals sign, so "f=x=y" gives
// f and "x=y", drops the blanks around both parts, and takes the quotes off. A doubled quote
// inside stands for one: "x ""y""" becomes x "y". A name alone still makes an entry, with an empty
// value, whereas the reader drops such a name in a tag.
TEST_F(XmlReaderTest, NextAttributeSplitsAndUnquotes)
{
    const struct {
        const char *text;
        const char *name;
        const char *value;
    } cases[] = {
        {" a = \"x \"\"y\"\"\" ", "a", "x \"y\""},
        {"b='q'", "b", "q"},
        {"c", "c", ""},
        {"d=plain value", "d", "plain value"},
        {"e=\"unclosed", "e", "unclosed"},
        {"f=x=y", "f", "x=y"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        // A new node for each text, so the attribute is at index 0.
        TXML_NodeElement node;
        node.SetNextAttribute(QString::fromUtf8(c.text));
        ASSERT_EQ(node.Attributes()->GetCount(), 1);
        EXPECT_EQ(node.Attributes()->GetNameAtIndex(0), QString::fromUtf8(c.name));
        EXPECT_EQ(node.Attributes()->GetString(0), QString::fromUtf8(c.value));
        // Setting the flag on a node that has an attribute takes the list away: AttributesIfAny()
        // then answers null.
        node.SetNoAttributes(true);
        EXPECT_TRUE(node.NoAttributes());
        EXPECT_EQ(node.AttributesIfAny(), nullptr);
    }
}

// The header is kept as written, the blank before "?>" included, but without the line end after
// it. Other spellings, such as <?XML, and other instructions leave it empty, and in each case the
// tree is the same.
TEST_F(XmlReaderTest, DeclarationIsKeptOnlyInLowerCase)
{
    const struct {
        const char *xml;
        const char *header;
    } cases[] = {
        {"<?xml version=\"1.0\"?><a/>", "<?xml version=\"1.0\"?>"},
        {"<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>\r\n<a/>",
         "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?>"},
        {"<?XML version=\"1.0\"?><a/>", ""},
        {"<?ISLH 4.0 LHP $ ?><a/>", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.xml);
        auto tree = load(writeFile(QStringLiteral("h.xml"), QString::fromUtf8(c.xml)));
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->Header(), QString::fromUtf8(c.header));
        EXPECT_EQ(DumpTree(tree.get()), QStringLiteral("a\n"));
    }
}

TEST_F(XmlReaderTest, Utf8DeclarationReadsLettersAsUtf8)
{
    const QString file = path(QStringLiteral("u.xml"));
    // The bytes are written directly, because writeFile writes Windows-1250, which would
    // contradict the declaration.
    ASSERT_TRUE(WriteBytes(file, QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><a v=\"ěščř\">Žluť</a>")
                                     .toUtf8()));
    auto tree = load(file);
    ASSERT_TRUE(tree);
    EXPECT_EQ(DumpTree(tree.get()), QStringLiteral("a v=\"ěščř\" text=\"Žluť\"\n"));
}

// Such a file is refused with either byte order mark, and also with no mark, where only the zero
// bytes between the letters tell.
TEST_F(XmlReaderTest, Utf16FileIsRefusedWithMessage)
{
    for (const char *bom : {"\xFF\xFE", "\xFE\xFF", ""}) {
        SCOPED_TRACE(bom);
        host.clear();
        const QString file = path(QStringLiteral("u16.xml"));
        // The array is built from a C string, which works because neither mark contains a zero
        // byte.
        QByteArray bytes(bom);
        const QString text = QStringLiteral("<a/>");
        // Low byte first: "<a/>" becomes 3C 00 61 00 2F 00 3E 00. The same order follows all three
        // openings, so the passes differ in the mark alone.
        for (QChar c : text)
            bytes += QByteArray(1, char(c.unicode())) + QByteArray(1, '\0');
        ASSERT_TRUE(WriteBytes(file, bytes));
        int error = 0;
        auto tree = load(file, &error);
        // A refused file still gives a tree object, one without elements; the failure shows in the
        // error code and the message.
        ASSERT_TRUE(tree);
        EXPECT_EQ(tree->GetCount(), 0);
        EXPECT_EQ(error, 1);
        ASSERT_EQ(messages().size(), 1);
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("UTF-16")));
        EXPECT_TRUE(messages()[0].contains(file));
        EXPECT_TRUE(messages()[0].contains(QStringLiteral("řádek č. 1")));
    }
}

// Both the value and the text of b are 10 MB, over the 4 MB the messages state, and each is
// dropped by itself: the element stays, and so does the attribute after the long one, which shows
// that the reader goes on behind the closing quote.
TEST_F(XmlReaderTest, ValueOfTenMegabytesIsDroppedWithMessage)
{
    const QString file = path(QStringLiteral("big.xml"));
    QByteArray bytes = "<a>\n<b big=\"";
    bytes += QByteArray(10 * 1024 * 1024, 'x');
    bytes += "\" small=\"1\">";
    bytes += QByteArray(10 * 1024 * 1024, 'y');
    bytes += "</b>\n</a>\n";
    ASSERT_TRUE(WriteBytes(file, bytes));
    auto tree = load(file);
    ASSERT_TRUE(tree);
    EXPECT_EQ(DumpTree(tree.get()), QStringLiteral("a\n  b small=\"1\"\n"));
    ASSERT_EQ(messages().size(), 2);
    EXPECT_EQ(messages()[0], QStringLiteral("Hodnota atributu \"big\" je delší než 4 MB a byla vynechána, "
                                            "soubor \"%1\", řádek č. 2.")
                                 .arg(file));
    EXPECT_EQ(messages()[1],
              QStringLiteral("Text elementu je delší než 4 MB a byl vynechán, soubor \"%1\", řádek č. 2.").arg(file));
}

TEST_F(XmlReaderTest, DeepNestingStopsWithMessageInsteadOfOverflowingTheStack)
{
    const QString file = path(QStringLiteral("deep.xml"));
    const int depth = 100000;
    QByteArray bytes;
    // Each level takes eight bytes, four for "<e>" with its line feed and four for "</e>".
    bytes.reserve(depth * 8);
    for (int i = 0; i < depth; ++i)
        bytes += "<e>\n";
    // The file is complete, so its nesting is the only thing to report; hence the single message
    // below.
    for (int i = 0; i < depth; ++i)
        bytes += "</e>";
    ASSERT_TRUE(WriteBytes(file, bytes));
    int error = 0;
    auto tree = load(file, &error);
    ASSERT_TRUE(tree);
    EXPECT_EQ(error, 1);
    int levels = 0;
    // Walks down by first children in a loop, since every element here has at most one child; the
    // root counts as 1.
    for (TElement *node = tree->RootNode(); node; node = ElementAs<TEntity>(node)->GetCount() ? ElementAs<TEntity>(node)->Get(0) : nullptr)
        ++levels;
    // One more than the bound, as the element that crosses it is still put into the tree.
    // FuzzXmlReader allows one more again because it counts the file element too.
    EXPECT_EQ(levels, TXMLLoader::kMaxDepth + 1);
    ASSERT_EQ(messages().size(), 1);
    EXPECT_EQ(messages()[0], QStringLiteral("Elementy v souboru \"%1\" jsou vnořeny hlouběji než 256 úrovní "
                                            "(řádek č. 257); čtení souboru končí.")
                                 .arg(file));
}

// Unlike a damaged or refused file, which gives a tree and a message, a file that is not there
// ends the run with an exception.
TEST_F(XmlReaderTest, MissingFileRaises)
{
    TXMLLoad loader;
    loader.SetFileName(path(QStringLiteral("none.xml")));
    EXPECT_THROW(loader.DoIt(), EPluvoError);
}

// A streaming reader that notes each element it is offered.
class TNotingLoader : public TXMLLoader {
public:
    // Called by the reader for an element as it is offered. Its attributes are read from the
    // element itself as a string list, up to the list's count, so one left over from an earlier
    // element would appear in the note. An element that is no such list is noted by name alone.
    void ProcessElement(TElement *element) override
    {
        auto *list = ElementAs<TStringListElement>(element);
        QString line = element->GetName();
        for (int i = 0; list && i < list->GetCount(); ++i)
            line += QLatin1Char(' ') + list->GetNameAtIndex(i) + QLatin1Char('=') + list->GetString(i);
        seen << line;
    }
    // Noted only so that the test can show that it is not called.
    void SetElementText(TElement *, const QString &text) override { texts << text; }
    QStringList seen;
    QStringList texts;
};

// The elements have 0, 3, 1, 0 and 2 attributes in turn. The count falls after a and again after
// b, which is where attributes of the element before would show if the list were not emptied.
TEST_F(XmlReaderTest, StreamingOffersEachElementWithExactlyItsAttributes)
{
    TNotingLoader loader;
    loader.SetFileName(writeFile(QStringLiteral("s.xml"),
                                 QStringLiteral("<r><a x=\"1\" y=\"2\" z=\"3\"/><b q=\"4\">t</b><c/><d x=\"5\" y=\"6\"/></r>")));
    loader.DoIt();
    EXPECT_EQ(loader.seen, QStringList({QStringLiteral("r"), QStringLiteral("a x=1 y=2 z=3"), QStringLiteral("b q=4"),
                                        QStringLiteral("c"), QStringLiteral("d x=5 y=6")}));
    // Streamed elements have no node: their texts go nowhere.
    EXPECT_TRUE(loader.texts.isEmpty());
    // The size is counted in bytes of the file.
    EXPECT_EQ(loader.XMLSize(), QFileInfo(loader.FileName()).size());
}

TEST_F(XmlReaderTest, ProgressOnlyForFilesOverTwoHundredFiftySixBytes)
{
    const struct {
        // The two sizes lie on either side of the limit: 256 bytes are still read silently, 257
        // are not.
        int size;
        bool progress;
    } cases[] = {{256, false}, {257, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.size);
        QByteArray bytes = "<a>";
        // Seven bytes go to <a> and </a>, so 249 letters make 256 bytes and 250 make 257.
        bytes += QByteArray(c.size - 7, 'x');
        bytes += "</a>";
        ASSERT_EQ(bytes.size(), c.size);
        const QString file = path(QStringLiteral("p%1.xml").arg(c.size));
        ASSERT_TRUE(WriteBytes(file, bytes));
        // Pumped before the count is taken, so that messages still waiting from earlier work are
        // not put down to this run.
        pump();
        const int before = mainTool->Progress().messages;
        TXMLLoader loader;
        loader.SetFileName(file);
        loader.DoIt();
        // Pumped again, so that what the reader sent has arrived before the counts are compared.
        pump();
        EXPECT_EQ(mainTool->Progress().messages > before, c.progress);
        if (c.progress) {
            EXPECT_EQ(mainTool->Progress().processName, QStringLiteral("xml"));
            // Progress runs up to the file's size in bytes. After the run it is no longer active,
            // while its name and maximum can still be read.
            EXPECT_EQ(mainTool->Progress().maxProgress, c.size);
            EXPECT_FALSE(mainTool->Progress().active);
        }
    }
}

TEST_F(XmlReaderTest, WellFormedFilesGiveLibxml2sTree)
{
    const QDir folder(QStringLiteral(VOREM_TEST_DATA "/wellformed"));
    const QStringList files = folder.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name);
    // Without this a missing or empty folder would pass, as the loop would have nothing to
    // compare.
    ASSERT_GE(files.size(), 3);
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        const QString file = folder.filePath(name);
        QString refusal;
        const QString theirs = DumpLibxml2(file, &refusal);
        // An empty dump means that libxml2 refused the file, so the sample itself is not
        // well-formed; the reason is shown with the failure.
        ASSERT_FALSE(theirs.isEmpty()) << refusal.toStdString();
        auto tree = load(file);
        ASSERT_TRUE(tree);
        EXPECT_EQ(DumpTree(tree.get()), theirs);
        // The host is not cleared between files, so this asks for silence over all files read so
        // far.
        EXPECT_TRUE(messages().isEmpty());
    }
}

} // namespace
} // namespace xmltest
