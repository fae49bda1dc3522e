// The import's tokenizer: what each markup form gives the sink, and the
// files it refuses (cut short, UTF-16, an endless value, endless nesting)
// with a Czech message naming file and line.

#include "forest/xml/import/ImportTokenizer.h"

#include <gtest/gtest.h>

namespace pluvo::xmlimport {
namespace {

// A sink that flattens each start tag into one text such as a{x=1|y=2}, so a case can list its
// expected tags as plain strings. Attribute errors and progress reports are kept in the order they
// arrive.
struct Recorder : ImportTokenizer::Sink {
    // Needed only when the file declares UTF-8, because element() dereferences it in that case
    // alone. Tests whose file has no such declaration leave it null.
    ImportTokenizer *tokenizer = nullptr;
    QStringList elements;
    QStringList errors;
    std::vector<std::pair<qint64, qint64>> told;
    void element(const QString &name, const NameValues &a) override
    {
        QStringList pairs;
        // Attributes are read by index and not by name, so a repeated one shows twice, as in
        // a{x=1|x=2}.
        for (int i = 0; i < a.count(); ++i)
            pairs << a.nameAt(i) + QLatin1Char('=') + a.valueAt(i);
        elements << name + QLatin1Char('{') + pairs.join(QLatin1Char('|')) + QLatin1Char('}');
        // The sink switches the decoding while the run is still going on, so only values after the
        // declaration are read as UTF-8: the bytes C5 BE then give ž. Upper-casing lets "utf-8"
        // match too.
        if (name == QLatin1String("?xml") && a.value(QStringLiteral("encoding")).toUpper() == QLatin1String("UTF-8"))
            tokenizer->setUtf8(true);
    }
    void attributeError(const QString &text) override { errors << text; }
    void progress(qint64 position, qint64 size) override { told.emplace_back(position, size); }
};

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
    // Tokenizer and sink refer to each other, so this link can be set only after construction, and
    // it must be there before run().
    sink.tokenizer = &tokenizer;
    ASSERT_NO_THROW(tokenizer.run()) << c.what;
    EXPECT_EQ(sink.elements, c.elements) << c.what;
    // Attribute errors come through the sink and not as an exception, so a run that throws nothing
    // still has to be checked for them.
    EXPECT_TRUE(sink.errors.isEmpty()) << c.what << ": " << sink.errors.join('\n').toStdString();
}

// Cases are named by index because test names may not hold blanks; the description is printed on
// failure instead. In the CDATA case the skipping ends at the > of <x/>, so the rest, " ]]>",
// passes as text and only r is reported.
INSTANTIATE_TEST_SUITE_P(
    Forms, TokenizerReads,
    ::testing::Values(
        ReadCase{"a self-closing tag keeps its whole name", "<AB/>", {"AB{}"}},
        ReadCase{"values in apostrophes and double quotes", "<a x='1' y=\"2\"/>", {"a{x=1|y=2}"}},
        ReadCase{"blanks around the equals sign, a blank in the value", "<a x = \"v w\" />", {"a{x=v w}"}},
        ReadCase{"an attribute ending the tag", "<a x=\"1\">text</a>", {"a{x=1}"}},
        ReadCase{"references are decoded", "<a t=\"&lt;&amp;&gt;&quot;&apos;&#x17E;&#269;&nbsp;\"/>",
                 {QStringLiteral("a{t=<&>\"'žč&nbsp;}")}},
        ReadCase{"Windows-1250 values without a declaration", "<a t=\"\x9Elu\x9Dou\xE8k\xFD\"/>",
                 {QStringLiteral("a{t=žluťoučký}")}},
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
    int line;
};

class TokenizerRefuses : public ::testing::TestWithParam<FailCase> {};

TEST_P(TokenizerRefuses, WithACzechMessageNamingFileAndLine)
{
    const FailCase &c = GetParam();
    Recorder sink;
    ImportTokenizer tokenizer(c.file, QStringLiteral("/data/plan.xml"), sink);
    try {
        tokenizer.run();
        // Reached only when run() returns normally. An exception of another type is not caught
        // below and fails the test as well.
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

// The UTF-16 samples pass their length, 10 and 8 bytes, because a QByteArray made from a bare
// literal would end at the first zero byte. The 100,000 levels lie far beyond the limit, so the
// refusal has to come during reading, at level 1001.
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
        FailCase{"100,000 nested elements", nested(100000), "hlouběji než 1000", 1001}),
    [](const auto &info) { return std::to_string(info.index); });

TEST(TokenizerAttributeErrors, NameTheAttributeAndTheLine)
{
    Recorder sink;
    const QByteArray file = "<r>\n<a x=\"1\"/><b\r\ny=";
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    EXPECT_THROW(tokenizer.run(), XmlImportError);
    // An assertion that stops the test, since the next check reads the first entry.
    ASSERT_EQ(sink.errors.size(), 1);
    EXPECT_EQ(sink.errors[0], QStringLiteral("CHYBA při načítání atributu \"y\", nenalezen úvodní apostrof nebo "
                                             "uvozovka\r\nřádek č.3"));
}

TEST(TokenizerProgress, IsToldWhenABlockEndsOnAMultipleOf200)
{
    QByteArray file = "<r>";
    // The loop stops at 249995 bytes, since another round could leave no room for the end tag. One
    // blank and the four bytes of </r> then make exactly 250000.
    while (file.size() + 8 <= 250000)
        file += "<B/>";
    file += QByteArray(250000 - 4 - file.size(), ' ') + "</r>";
    ASSERT_EQ(file.size(), 250000);
    Recorder sink;
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    tokenizer.run();
    // Blocks of 4096 bytes end on a multiple of 200 every 25 blocks.
    const std::vector<std::pair<qint64, qint64>> expected = {{102400, 250000}, {204800, 250000}, {250000, 250000}};
    // The last pair comes from the short final block: 61 full blocks reach 249856, and the
    // remaining 144 bytes end on 250000, itself a multiple of 200.
    EXPECT_EQ(sink.told, expected);
}

// The only block ends at byte 4, which is no multiple of 200, so nothing is told, not even at the
// end of the file.
TEST(TokenizerProgress, ASmallFileReportsOnlyItsEnd)
{
    Recorder sink;
    const QByteArray file = "<r/>";
    ImportTokenizer tokenizer(file, QStringLiteral("p.xml"), sink);
    tokenizer.run();
    EXPECT_TRUE(sink.told.empty());
}

} // namespace
} // namespace pluvo::xmlimport
