// The import's tokenizer: what each markup form gives the sink, and the
// files it refuses (cut short, UTF-16, an endless value, endless nesting)
// with a Czech message naming file and line.

#include "xml/import/ImportTokenizer.h"

#include <gtest/gtest.h>

namespace pluvo::xmlimport {
namespace {

// Turns the calls of a run into plain lists, so a test compares one whole sequence instead of
// setting expectations call by call. A start tag becomes its name and its attributes in braces:
// `<a x='1' y="2"/>` is kept as `a{x=1|y=2}`, and a tag without attributes as `AB{}`.
struct Recorder : ImportTokenizer::Sink {
    // Stays null unless a test sets it. The tokenizer takes its sink in the constructor, so the
    // link back can only be made once both exist.
    ImportTokenizer *tokenizer = nullptr;
    QStringList elements;
    QStringList errors;
    // Position and size of each progress call, in the order told.
    std::vector<std::pair<qint64, qint64>> told;
    void element(const QString &name, const NameValues &a) override
    {
        QStringList pairs;
        // Goes by index, not by name, so a repeated attribute keeps both entries and their order:
        // `x=1|x=2`.
        for (int i = 0; i < a.count(); ++i)
            pairs << a.nameAt(i) + QLatin1Char('=') + a.valueAt(i);
        elements << name + QLatin1Char('{') + pairs.join(QLatin1Char('|')) + QLatin1Char('}');
        // The declaration arrives as an element named `?xml`, and it is the sink that answers by
        // switching UTF-8 on, while run() is still under way. The upper-casing lets `utf-8` match
        // too. Other encodings cause no call from here.
        if (tokenizer && name == QLatin1String("?xml") &&
            a.value(QStringLiteral("encoding")).toUpper() == QLatin1String("UTF-8"))
            tokenizer->setUtf8(true);
    }
    // Only collects the text and throws nothing, so a test has to look at the list after the run.
    void attributeError(const QString &text) override { errors << text; }
    void progress(qint64 position, qint64 size) override { told.emplace_back(position, size); }
};

// One input and the start tags expected from it, written the way Recorder writes them. A hex
// escape in a literal swallows the hex digits that follow it, so a byte given as `\x..` must be
// followed by some other character or by a split literal.
struct ReadCase {
    const char *what;
    QByteArray file;
    QStringList elements;
};

class TokenizerReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(TokenizerReads, GivesTheSinkEachStartTag)
{
    const ReadCase &c = GetParam();
    Recorder sink;
    ImportTokenizer tokenizer(c.file, QStringLiteral("plan.xml"), sink);
    // Has to be set before run(), because the declaration that needs it is delivered during the
    // run.
    sink.tokenizer = &tokenizer;
    ASSERT_NO_THROW(tokenizer.run()) << c.what;
    // Compares the complete list, so a tag too many, one missing or one out of order fails as well
    // as a wrong value.
    EXPECT_EQ(sink.elements, c.elements) << c.what;
    EXPECT_TRUE(sink.errors.isEmpty()) << c.what << ": " << sink.errors.join('\n').toStdString();
}

// The cases also fix what stays untouched: in the references case `A & B;` and `&;` come out as
// written, since neither is a reference. In the entities case `cela` expands through `firma` and
// `sidlo` to `Lesy & spol. (Hůrky)`, and a `>` inside the comment or a quoted value does not end
// the document type. Tests are named by index, because a test name cannot hold the blanks of
// `what`; a case inserted in the middle renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Forms, TokenizerReads,
    ::testing::Values(
        ReadCase{"a self-closing tag keeps its whole name", "<AB/>", {"AB{}"}},
        ReadCase{"values in apostrophes and double quotes", "<a x='1' y=\"2\"/>", {"a{x=1|y=2}"}},
        ReadCase{"blanks around the equals sign, a blank in the value", "<a x = \"v w\" />", {"a{x=v w}"}},
        ReadCase{"an attribute ending the tag", "<a x=\"1\">text</a>", {"a{x=1}"}},
        ReadCase{"references are decoded", "<a t=\"&lt;&amp;&gt;&quot;&apos;&#x17E;&#269; A & B; &;\"/>",
                 {QStringLiteral("a{t=<&>\"'žč A & B; &;}")}},
        ReadCase{"UTF-8 values without a declaration", "<a t=\"\xC5\xBElu\xC5\xA5ou\xC4\x8Dk\xC3\xBD\"/>",
                 {QStringLiteral("a{t=žluťoučký}")}},
        ReadCase{"Windows-1250 values when the declaration says so",
                 "<?xml version=\"1.0\" encoding=\"Windows-1250\" ?><a t=\"\x9Elu\x9Dou\xE8k\xFD\"/>",
                 {"?xml{version=1.0|encoding=Windows-1250}", QStringLiteral("a{t=žluťoučký}")}},
        ReadCase{"ISO-8859-2 values are converted",
                 "<?xml version=\"1.0\" encoding=\"iso-8859-2\"?><a t=\"\xBElu\xBBou\xE8k\xFD\"/>",
                 {"?xml{version=1.0|encoding=iso-8859-2}", QStringLiteral("a{t=žluťoučký}")}},
        ReadCase{"internal entities of the document type are expanded",
                 "<!DOCTYPE r SYSTEM \"r[1].dtd\" [\n<!-- firma > -->\n<!ENTITY firma \"Lesy &amp; spol.\">\n"
                 "<!ENTITY sidlo 'Hůrky'><!ENTITY % p \"x\"><!ENTITY ext SYSTEM \"e.txt\">\n"
                 "<!ENTITY cela \"&firma; (&sidlo;)\"><!ATTLIST r x CDATA \"&gt;\">\n]>\n"
                 "<r x=\"&cela;\" y=\"&firma;&#33;\"/>",
                 {QStringLiteral("r{x=Lesy & spol. (Hůrky)|y=Lesy & spol.!}")}},
        ReadCase{"UTF-8 values after the declaration says so",
                 "<?xml version=\"1.0\" encoding=\"utf-8\" ?><a t=\"\xC5\xBE\"/>",
                 {"?xml{version=1.0|encoding=utf-8}", QStringLiteral("a{t=ž}")}},
        ReadCase{"a declaration with no blank after xml is skipped", "<?xml?><r/>", {"r{}"}},
        ReadCase{"a declaration in capitals is read as one", "<?XML version=\"1.0\"?><r/>",
                 {"?xml{version=1.0}", "r{}"}},
        ReadCase{"other processing instructions are skipped", "<?ISLH 2.0 LHP $ ?><r/>", {"r{}"}},
        ReadCase{"a document type line is skipped", "<!DOCTYPE DATAISLH SYSTEM \"x.dtd\">\r\n<r/>", {"r{}"}},
        ReadCase{"a CDATA section is skipped up to its first >", "<r><![CDATA[ <x/> ]]></r>", {"r{}"}},
        ReadCase{"comments are skipped", "<!-- <x/> --><!----><r/><!-- a -- b -->", {"r{}"}},
        ReadCase{"a comment inside a tag", "<a <!-- c --> x=\"1\"/>", {"a{x=1}"}},
        ReadCase{"a repeated attribute gives two entries", "<a x=\"1\" x=\"2\"/>", {"a{x=1|x=2}"}},
        ReadCase{"a name without a value at the tag's end", "<a x=\"1\" y>t</a>", {"a{x=1|y=}"}},
        ReadCase{"end tags are not compared", "<r><a></b></r>", {"r{}", "a{}"}},
        ReadCase{"a UTF-8 byte order mark switches UTF-8 on", "\xEF\xBB\xBF<a t=\"\xC4\x8D\"/>",
                 {QStringLiteral("a{t=č}")}},
        ReadCase{"an end tag with a blank before its >", "<r><a></a ><b/></r>", {"r{}", "a{}", "b{}"}}),
    [](const auto &info) { return std::to_string(info.index); });

struct FailCase {
    const char *what;
    QByteArray file;
    QString message; // a part of the message
    // Counted from 1, and not the same spot for each error. An unclosed element is reported where
    // the file ends (3, after two line breaks), an unclosed comment or document type where it
    // starts, and an undefined byte on its own line within the value.
    int line;
};

class TokenizerRefuses : public ::testing::TestWithParam<FailCase> {};

TEST_P(TokenizerRefuses, WithACzechMessageNamingFileAndLine)
{
    const FailCase &c = GetParam();
    // The link to the tokenizer is left null here, so the sink never switches UTF-8 on; the
    // refusals below must come from the tokenizer's own reading of the declaration and the bytes.
    Recorder sink;
    ImportTokenizer tokenizer(c.file, QStringLiteral("/data/plan.xml"), sink);
    try {
        tokenizer.run();
        // Without this a file read to its end would pass, as the expectations stand only in the
        // handler. An exception of another type is not caught here and fails the test by itself.
        FAIL() << c.what << ": read without an error";
    } catch (const XmlImportError &e) {
        const QString expected = QStringLiteral("Soubor /data/plan.xml, řádek ") + QString::number(c.line) + ": ";
        EXPECT_TRUE(e.message().startsWith(expected)) << c.what << ": " << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(c.message)) << c.what << ": " << e.message().toStdString();
    }
}

QByteArray nested(int depth)
{
    QByteArray file;
    for (int i = 0; i < depth; ++i)
        file += "<E>\n";
    for (int i = 0; i < depth; ++i)
        file += "</E>";
    return file;
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, TokenizerRefuses,
    ::testing::Values(
        FailCase{"a file that ends inside an element", "<r>\n<a x=\"1\"/>\n", "elementu <r> začatého na řádku 1", 3},
        FailCase{"a file that ends inside a tag", "<r>\n<a x=\"1\" ", "značky <a>", 2},
        FailCase{"a file that ends inside a value", "<r>\n<a x=\"1", "značky <a>", 2},
        FailCase{"a file that ends inside a comment", "<r/>\n<!-- a\n", "komentáře", 2},
        FailCase{"UTF-16 with a byte order mark", QByteArray("\xFF\xFE<\0r\0/\0>\0", 10), "UTF-16", 1},
        FailCase{"UTF-16 without one", QByteArray("<\0r\0/\0>\0", 8), "UTF-16", 1},
        FailCase{"a value of 10 MB", "<r>\n<a x=\"" + QByteArray(10 << 20, 'v') + "\"/></r>", "delší než 1 MB", 2},
        FailCase{"100,000 nested elements", nested(100000), "hlouběji než 1000", 1001},
        FailCase{"Windows-1250 bytes without a declaration", "<r>\n<a t=\"\x9Elu\x9Dou\xE8k\xFD\"/></r>",
                 "bajt 0x9E v hodnotě \"t\" není znakem kódování UTF-8", 2},
        FailCase{"bytes that are no UTF-8 in a UTF-8 file",
                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n<a t=\"ok\" u=\"a\xC5\"/></r>", "bajt 0xC5", 3},
        FailCase{"an overlong UTF-8 form", "<r a=\"\xC0\xAF\"/>", "bajt 0xC0", 1},
        FailCase{"a byte Windows-1250 leaves undefined",
                 "<?xml version=\"1.0\" encoding=\"windows-1250\"?>\n<r>\n<a t=\"\x9Alu\x9Dou\xE8k\xFD\x98\"/></r>",
                 "bajt 0x98 v hodnotě \"t\" není znakem kódování Windows-1250, které soubor deklaruje", 3},
        FailCase{"an undefined byte on the second line of a value",
                 "<?xml version=\"1.0\" encoding=\"CP1250\"?>\n<r a=\"x\ny\x81\"/>", "bajt 0x81 v hodnotě \"a\"", 3},
        FailCase{"the other undefined bytes of Windows-1250",
                 "<?xml version=\"1.0\" encoding=\"Windows-1250\"?><r a=\"\x8A\" b=\"\x83\" c=\"\x88\" d=\"\x90\"/>",
                 "bajt 0x83 v hodnotě \"b\"", 1},
        FailCase{"an undefined byte in an entity of a Windows-1250 file",
                 "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<!DOCTYPE r [<!ENTITY e \"\x90\">]>\n<r/>",
                 "bajt 0x90 v hodnotě \"e\"", 2},
        FailCase{"an encoding the import does not read", "<?xml version=\"1.0\" encoding=\"KOI8-R\"?>\n<r/>",
                 "v kódování \"KOI8-R\"", 1},
        FailCase{"a byte order mark of UTF-8 before another encoding",
                 "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"Windows-1250\"?><r/>", "značkou pořadí bajtů UTF-8", 1},
        FailCase{"a value without quotes", "<r>\n<a x=1 y=\"2\"/></r>",
                 "hodnota atributu \"x\" není v uvozovkách ani v apostrofech", 2},
        FailCase{"a value opened by <", "<r>\n<a w=<v<b/></r>", "hodnota atributu \"w\" není v uvozovkách", 2},
        FailCase{"a name without its equals sign", "<r>\n\n<a x y=\"2\"/></r>", "atribut \"x\" nemá hodnotu", 3},
        FailCase{"an entity the document does not declare", "<r>\n<a t=\"&nbsp;\"/></r>",
                 "odkazuje na entitu &nbsp;, kterou dokument nedeklaruje", 2},
        FailCase{"an external entity is not read", "<!DOCTYPE r [<!ENTITY e SYSTEM \"e.txt\">]>\n<r a=\"&e;\"/>",
                 "entitu &e;", 2},
        FailCase{"entities that grow past the bound",
                 "<!DOCTYPE r [\n<!ENTITY a \"" + QByteArray(100000, 'x') + "\">\n<!ENTITY b \"" +
                     QByteArray("&a;").repeated(10) + "\">\n<!ENTITY c \"" + QByteArray("&b;").repeated(10) +
                     "\">\n]><r/>",
                 "\"c\" je po rozvinutí", 4},
        FailCase{"a value the entities make longer than 1 MB",
                 "<!DOCTYPE r [<!ENTITY a \"" + QByteArray(100000, 'x') + "\">]>\n<r v=\"" +
                     QByteArray("&a;").repeated(11) + "\"/>",
                 "je po rozvinutí entit delší než 1 MB", 2},
        FailCase{"a document type declaration cut short", "<!DOCTYPE r [\n<!ENTITY a \"b\">\n", "<!DOCTYPE", 1}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(TokenizerAttributeErrors, NameTheAttributeAndTheLine)
{
    Recorder sink;
    const QByteArray file = "<r>\n<a x=\"1\"/><b\r\ny=";
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    // Both happen in one run: the sink is told of the attribute, and the unfinished tag still ends
    // the run with an exception.
    EXPECT_THROW(tokenizer.run(), XmlImportError);
    // An ASSERT, because the next check reads the first entry and must not run on an empty list.
    ASSERT_EQ(sink.errors.size(), 1);
    EXPECT_EQ(sink.errors[0], QStringLiteral("CHYBA při načítání atributu \"y\", nenalezen úvodní apostrof nebo "
                                             "uvozovka\r\nřádek č.3"));
}

TEST(TokenizerProgress, IsToldWhenABlockEndsOnAMultipleOf200)
{
    QByteArray file = "<r>";
    // The 8 bytes leave room for one more `<B/>` and the closing `</r>`. The loop stops at 249,995
    // bytes, so the padding below is one blank and its length cannot turn negative.
    while (file.size() + 8 <= 250000)
        file += "<B/>";
    file += QByteArray(250000 - 4 - file.size(), ' ') + "</r>";
    // The expected positions hold for this exact size: the last, shorter block ends at 250,000,
    // itself a multiple of 200, and is therefore told as well.
    ASSERT_EQ(file.size(), 250000);
    Recorder sink;
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    tokenizer.run();
    // Blocks of 4096 bytes end on a multiple of 200 every 25 blocks.
    const std::vector<std::pair<qint64, qint64>> expected = {{102400, 250000}, {204800, 250000}, {250000, 250000}};
    // Compares order and count too, so a report from any other block, such as the first one ending
    // at 4096, would fail.
    EXPECT_EQ(sink.told, expected);
}

TEST(TokenizerProgress, ASmallFileReportsOnlyItsEnd)
{
    Recorder sink;
    const QByteArray file = "<r/>";
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    tokenizer.run();
    // The single block ends at byte 4, which is no multiple of 200, so the sink gets no progress
    // call at all, not even for the end of the file.
    EXPECT_TRUE(sink.told.empty());
}

} // namespace
} // namespace pluvo::xmlimport
