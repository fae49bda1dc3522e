// The XSD side of the schema model: the walk (elements, references, named
// complex types, includes and their cycles), and the value checks, which
// agree with xmllint --schema on a table of values except where a rule of
// ours differs on purpose (the row says which).

#include "SchemaDump.h"
#include "XmlCoreTest.h"
#include "XmlTreeDump.h"

#include "xml/core/XmlPattern.h"
#include "xml/core/XmlText.h"
#include "xml/core/t_XSDLoad.h"

using namespace pluvo;

namespace xmltest {
namespace {

// It leaves xs:schema open, so the text a test appends must end with </xs:schema>. Names inside
// that text need the xs prefix bound here.
const char kSchemaHead[] = "<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n"
                           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">\n";

class XsdLoadTest : public XmlCoreTest {
protected:
    // Runs one load from start to end: the file and the optional root name are set first, DoIt
    // then fills the model, and TakeModel hands it over. The loader dies on return, so the model
    // must be taken out of it and outlive it. With an empty root the loader picks the root itself.
    // An error raised by DoIt passes through to the test.
    std::unique_ptr<TDTDModel> loadSchema(const QString &file, const QString &root = QString())
    {
        TXSDLoad loader;
        loader.SetFileName(file);
        if (!root.isEmpty())
            loader.SetRootElementName(root);
        loader.DoIt();
        return std::unique_ptr<TDTDModel>(loader.TakeModel());
    }
};

TEST_F(XsdLoadTest, WalkBuildsElementsTypesAndIncludes)
{
    // This file and main.xsd include each other, so the walk must notice a file it has already
    // entered. OddTyp also refers ahead twice: to DIL, which only main.xsd declares, and to cislo,
    // which is declared after its use.
    writeFile(QStringLiteral("types.xsd"),
              QString::fromLatin1(kSchemaHead) +
                  QStringLiteral("<xs:complexType name=\"OddTyp\"><xs:sequence><xs:element ref=\"DIL\" maxOccurs=\"unbounded\"/>"
                                 "</xs:sequence><xs:attribute name=\"ODD\" type=\"cislo\"/></xs:complexType>\n"
                                 "<xs:simpleType name=\"cislo\"><xs:restriction base=\"xs:string\">"
                                 "<xs:pattern value=\"[0-9]+\"/></xs:restriction></xs:simpleType>\n"
                                 "<xs:include schemaLocation=\"main.xsd\"/>\n</xs:schema>\n"));
    // ODD takes its whole content from OddTyp in the other file, and ODD and DIL each name both an
    // element and an attribute. NOPREFIX stands outside the xs namespace, because the head
    // declares no default one, and the dump below expects it to be left out.
    const QString main = writeFile(
        QStringLiteral("main.xsd"),
        QString::fromLatin1(kSchemaHead) +
            QStringLiteral("<xs:include schemaLocation=\"types.xsd\"/>\n"
                           "<xs:element name=\"DATAISLH\"><xs:complexType><xs:sequence>"
                           "<xs:element name=\"LHC\"><xs:complexType><xs:sequence><xs:element ref=\"ODD\"/>"
                           "</xs:sequence><xs:attribute name=\"LHC_KOD\" type=\"xs:string\"/></xs:complexType></xs:element>"
                           "</xs:sequence></xs:complexType></xs:element>\n"
                           "<xs:element name=\"ODD\" type=\"OddTyp\"/>\n"
                           "<xs:element name=\"DIL\"><xs:complexType><xs:attribute name=\"DIL\"/></xs:complexType></xs:element>\n"
                           "<element name=\"NOPREFIX\"/>\n</xs:schema>\n"));
    auto model = loadSchema(main);
    ASSERT_TRUE(model);
    // The order matches the first mention of each name: the include comes first and OddTyp
    // mentions DIL, then follow DATAISLH, LHC and the reference to ODD. The root is still
    // DATAISLH, so it is not simply the first element in the list.
    EXPECT_EQ(DumpSchema(*model), QStringLiteral("root DATAISLH\nDIL: EMPTY @ DIL\nDATAISLH: LHC\nLHC: ODD @ LHC_KOD\n"
                                                 "ODD: DIL @ ODD\n"));
    // The attribute comes from OddTyp, so finding it here shows that the named type was applied to
    // the element.
    Txs_Attribute *odd = model->FindDTDElement(QStringLiteral("ODD"))->Attributes()->GetAttributeByName(QStringLiteral("ODD"));
    ASSERT_TRUE(odd);
    QString error;
    EXPECT_TRUE(odd->CheckRestriction(QStringLiteral("12"), error));
    EXPECT_FALSE(odd->CheckRestriction(QStringLiteral("1a"), error));
    // A refusal adds a space, the facet name and the facet value, so the text starts with a space.
    EXPECT_EQ(error, QStringLiteral(" Pattern[0-9]+"));
    // Neither the include cycle nor the skipped NOPREFIX may leave a message.
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(XsdLoadTest, MissingIncludeRaises)
{
    // No test step writes none.xsd, so the include has nothing to open.
    const QString main = writeFile(QStringLiteral("m.xsd"), QString::fromLatin1(kSchemaHead) +
                                                                QStringLiteral("<xs:include schemaLocation=\"none.xsd\"/></xs:schema>"));
    TXSDLoad loader;
    loader.SetFileName(main);
    EXPECT_THROW(loader.DoIt(), EPluvoError);
}

TEST_F(XsdLoadTest, SelfIncludeEnds)
{
    // The element stands after the include, so the walk has to come back from the cycle and go on,
    // and must list DATAISLH only once.
    const QString main = writeFile(QStringLiteral("self.xsd"),
                                   QString::fromLatin1(kSchemaHead) +
                                       QStringLiteral("<xs:include schemaLocation=\"self.xsd\"/><xs:element name=\"DATAISLH\"/>"
                                                      "</xs:schema>"));
    auto model = loadSchema(main);
    ASSERT_TRUE(model);
    EXPECT_EQ(DumpSchema(*model), QStringLiteral("root DATAISLH\nDATAISLH: EMPTY\n"));
}

TEST_F(XsdLoadTest, UnionWithoutMembersRejectsEverythingAndNoRestrictionAcceptsAll)
{
    TDTDModel model;
    Txs_Attribute *plain = model.GetDTDElement(QStringLiteral("E"))->Attributes()->AddAttribute(QStringLiteral("a"), QString());
    // The old text is there to show that a successful check clears what the caller passed in.
    QString error = QStringLiteral("old");
    EXPECT_TRUE(plain->CheckRestriction(QStringLiteral("anything"), error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_FALSE(plain->IsRestriction());
    auto *unionType = new Txs_Union;
    plain->Setxs_AType(unionType);
    // A union accepts a value when some member does, so one without members refuses even the empty
    // value. No facet failed, so the error stays empty: callers must go by the returned bool and
    // not by the text.
    EXPECT_FALSE(plain->CheckRestriction(QString(), error));
    EXPECT_TRUE(error.isEmpty());
    // A union never takes itself, nor a type that holds it, as a member.
    unionType->Setxs_AType(unionType);
    // Had the union become its own member, a check that asks each member in turn would have no
    // end.
    EXPECT_EQ(unionType->GetCount(), 0);
}

// One row gives a simple type, a value and the answer expected of our check. The answer of xmllint
// is not stored but derived: the same as valid when differsOnPurpose is null, the opposite when it
// is set.
struct FacetCase {
    const char *what;
    const char *simpleType; // the content of xs:simpleType name="T"
    const char *value;
    bool valid;
    // Set where our rule differs from the schema language on purpose.
    const char *differsOnPurpose = nullptr;
};

// The pieces are joined as adjacent string literals, so both arguments must be literals. A union
// row nests the result between further literals in the same way.
#define RESTRICT(base, facets) "<xs:restriction base=\"" base "\">" facets "</xs:restriction>"

// Rows come in groups around a bound. "AB" against A|B guards that the whole pattern is anchored,
// not just its outer ends. "čřž" has three letters but six UTF-8 bytes, so a count of bytes would
// fail Length 3. "1,5" over 1.2 needs no reason, since we read 1.5 and refuse while xmllint
// refuses the comma; "1,0" needs one, since we read 1.0 and accept. In the last union row 5 is
// neither X nor at least 10.
const FacetCase kFacetCases[] = {
    {"pattern matches the whole value", RESTRICT("xs:string", "<xs:pattern value=\"[0-9]{3}\"/>"), "123", true},
    {"pattern refuses a longer value", RESTRICT("xs:string", "<xs:pattern value=\"[0-9]{3}\"/>"), "12345", false},
    {"pattern refuses a letter", RESTRICT("xs:string", "<xs:pattern value=\"[0-9]{3}\"/>"), "12a", false},
    {"alternatives of a pattern", RESTRICT("xs:string", "<xs:pattern value=\"A|B\"/>"), "B", true},
    {"alternatives match whole", RESTRICT("xs:string", "<xs:pattern value=\"A|B\"/>"), "AB", false},
    {"an empty group admits the empty value", RESTRICT("xs:string", "<xs:pattern value=\"()|[0-9]+\"/>"), "", true},
    {"an empty group with a number", RESTRICT("xs:string", "<xs:pattern value=\"()|[0-9]+\"/>"), "42", true},
    {"an empty group refuses a letter", RESTRICT("xs:string", "<xs:pattern value=\"()|[0-9]+\"/>"), "x", false},
    {"decimal pattern", RESTRICT("xs:string", "<xs:pattern value=\"-?[0-9]+(\\.[0-9]+)?\"/>"), "-12.50", true},
    {"minInclusive at the bound", RESTRICT("xs:decimal", "<xs:minInclusive value=\"0\"/>"), "0", true},
    {"minInclusive below", RESTRICT("xs:decimal", "<xs:minInclusive value=\"0\"/>"), "-1", false},
    {"minInclusive of no number", RESTRICT("xs:decimal", "<xs:minInclusive value=\"0\"/>"), "x", false},
    {"minInclusive of the empty value", RESTRICT("xs:decimal", "<xs:minInclusive value=\"0\"/>"), "", false},
    {"maxInclusive at the bound", RESTRICT("xs:decimal", "<xs:maxInclusive value=\"1.2\"/>"), "1.2", true},
    {"maxInclusive above", RESTRICT("xs:decimal", "<xs:maxInclusive value=\"1.2\"/>"), "1.5", false},
    {"maxInclusive with a decimal comma above", RESTRICT("xs:decimal", "<xs:maxInclusive value=\"1.2\"/>"), "1,5",
     false},
    {"maxInclusive with a decimal comma below", RESTRICT("xs:decimal", "<xs:maxInclusive value=\"1.2\"/>"), "1,0",
     true, "values are read with either decimal separator"},
    {"range", RESTRICT("xs:decimal", "<xs:minInclusive value=\"-5\"/><xs:maxInclusive value=\"5\"/>"), "4.99", true},
    {"length counts letters", RESTRICT("xs:string", "<xs:length value=\"3\"/>"), "čřž", true},
    {"length too short", RESTRICT("xs:string", "<xs:length value=\"3\"/>"), "ab", false},
    {"minLength", RESTRICT("xs:string", "<xs:minLength value=\"2\"/><xs:maxLength value=\"4\"/>"), "a", false},
    {"maxLength at the bound", RESTRICT("xs:string", "<xs:minLength value=\"2\"/><xs:maxLength value=\"4\"/>"), "abcd",
     true},
    {"maxLength above", RESTRICT("xs:string", "<xs:minLength value=\"2\"/><xs:maxLength value=\"4\"/>"), "abcde",
     false},
    {"enumeration member", RESTRICT("xs:string", "<xs:enumeration value=\"A\"/><xs:enumeration value=\"Bě\"/>"), "Bě",
     true},
    {"enumeration outsider", RESTRICT("xs:string", "<xs:enumeration value=\"A\"/><xs:enumeration value=\"Bě\"/>"), "C",
     false},
    {"enumeration in other letter case", RESTRICT("xs:string", "<xs:enumeration value=\"A\"/>"), "a", true,
     "enumerations are compared without regard to letter case"},
    {"enumeration with the empty value", RESTRICT("xs:string", "<xs:enumeration value=\"\"/><xs:enumeration value=\"A\"/>"),
     "", true},
    {"union, first member", "<xs:union><xs:simpleType>" RESTRICT("xs:string", "<xs:enumeration value=\"X\"/>")
     "</xs:simpleType><xs:simpleType>" RESTRICT("xs:decimal", "<xs:minInclusive value=\"10\"/>") "</xs:simpleType></xs:union>",
     "X", true},
    {"union, second member", "<xs:union><xs:simpleType>" RESTRICT("xs:string", "<xs:enumeration value=\"X\"/>")
     "</xs:simpleType><xs:simpleType>" RESTRICT("xs:decimal", "<xs:minInclusive value=\"10\"/>") "</xs:simpleType></xs:union>",
     "12", true},
    {"union, no member", "<xs:union><xs:simpleType>" RESTRICT("xs:string", "<xs:enumeration value=\"X\"/>")
     "</xs:simpleType><xs:simpleType>" RESTRICT("xs:decimal", "<xs:minInclusive value=\"10\"/>") "</xs:simpleType></xs:union>",
     "5", false},
};

#undef RESTRICT

TEST_F(XsdLoadTest, CheckRestrictionAgreesWithXmllint)
{
    // Numbers the files so that each row has its own pair, such as f0.xsd and f0.xml. It is raised
    // only when the document is written, after the schema has used the same number.
    int index = 0;
    for (const FacetCase &c : kFacetCases) {
        SCOPED_TRACE(c.what);
        const QString schema = writeFile(
            QStringLiteral("f%1.xsd").arg(index),
            QString::fromLatin1(kSchemaHead) +
                QStringLiteral("<xs:element name=\"R\"><xs:complexType><xs:attribute name=\"a\" type=\"T\"/>"
                               "</xs:complexType></xs:element>\n<xs:simpleType name=\"T\">") +
                QString::fromUtf8(c.simpleType) + QStringLiteral("</xs:simpleType>\n</xs:schema>\n"));
        const QString value = QString::fromUtf8(c.value);
        // The value is escaped so that the XML parser hands xmllint the same text that our check
        // gets directly.
        const QString document = writeFile(QStringLiteral("f%1.xml").arg(index++),
                                           QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>\n<R a=\"") +
                                               xml::EscapeXmlText(value) + QStringLiteral("\"/>\n"));
        auto model = loadSchema(schema, QStringLiteral("R"));
        ASSERT_TRUE(model && model->RootElement());
        Txs_Attribute *attribute = model->RootElement()->Attributes()->GetAttributeByName(QStringLiteral("a"));
        ASSERT_TRUE(attribute);
        QString error;
        EXPECT_EQ(attribute->CheckRestriction(value, error), c.valid) << error.toStdString();
        // For these rows the error text must be empty exactly when the value is accepted. The
        // union without members, tested above, is the exception to this.
        EXPECT_EQ(error.isEmpty(), c.valid) << error.toStdString();
        QString lint;
        const int code = RunXmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), schema, document}, &lint);
        // xmllint returns 0 for a valid document and 3 for one that fails validation. Another code
        // means it gave no verdict, for instance because the schema did not compile, and must not
        // count as a refusal.
        ASSERT_TRUE(code == 0 || code == 3) << lint.toStdString();
        // A row marked as different must really differ. If both sides come to agree, it fails, so
        // an outdated reason cannot stay in the table.
        if (c.differsOnPurpose)
            EXPECT_NE(code == 0, c.valid) << c.differsOnPurpose;
        else
            EXPECT_EQ(code == 0, c.valid) << lint.toStdString();
    }
}

TEST_F(XsdLoadTest, FacetErrorTexts)
{
    Txs_Restriction r;
    // A value facet and its use flag are set separately; the enumeration is given here without a
    // flag.
    r.SetLength(2);
    r.SetUse_Length(true);
    r.SetmaxInclusive(QStringLiteral("1.2"));
    r.SetUsemaxInclusive(true);
    r.AddEnumeration(QStringLiteral("A"));
    r.SetPattern(QStringLiteral("()|x"));
    r.SetUsePattern(true);
    // The empty group is stored as (___), and the error text below shows this stored form. The
    // facet table still expects the empty value to pass such a pattern.
    EXPECT_EQ(r.Pattern(), QStringLiteral("(___)|x"));
    QString error;
    // "1,5" breaks all four facets: it has three characters and not two, reads as 1.5 above 1.2,
    // is not A, and does not fit the pattern.
    EXPECT_FALSE(r.Check(QStringLiteral("1,5"), error));
    // The check goes on after the first failure and collects a text for each. The two spaces
    // before Pattern are part of the expected text.
    EXPECT_EQ(error, QStringLiteral(" Length=2 maxInclusive=1.2 Enumeration!  Pattern(___)|x"));
}

// The automaton of a pattern answers as the anchored regular expression
// does; patterns outside its syntax are left to the expression.
TEST_F(XsdLoadTest, CompiledPatternAgreesWithTheRegularExpression)
{
    // The rows hold no expected answers, because the regular expression supplies them. Several aim
    // at hard spots: "abc" in (ab|a)(bc|c)* can be split in two ways, (()*)* repeats nothing and
    // must still end, and (a?){3}a{3} on "aaa" needs the optional letters to give way. The last
    // row must remember which of the latest nine letters were a, which takes up to 2^9 = 512
    // states in a deterministic form.
    const struct {
        const char *pattern;
        std::vector<const char *> values;
    } cases[] = {
        {"(___)|-?[0-9]+", {"___", "", "0", "-12", "--1", "1-", "12a", "_", "-"}},
        {"(___)|-?[0-9]+(\\.[0-9]+)?", {"___", "1.5", "-0.25", "1.", ".5", "1,5", "1.2.3", "7"}},
        {"[0-9]{3}", {"123", "12", "1234", "12a"}},
        {"[0-9]{2,}", {"1", "12", "123456"}},
        {"[A-Z]{1,3}[0-9]?", {"A", "ABC", "ABCD", "AB9", "A99", ""}},
        {"A|B|", {"A", "B", "", "AB"}},
        {"(ab|a)(bc|c)*", {"abc", "abbc", "ab", "a", "abcbcc", "ac"}},
        {"[^0-9a-]+", {"xyz", "x1", "-", "ěšč", ""}},
        {"[a\\-z]", {"a", "-", "z", "b", "\\"}},
        {"[-a]b-", {"-b-", "ab-", "bb-"}},
        {"(()*)*x", {"x", "xx", ""}},
        {"(a?){3}a{3}", {"aaa", "aaaaaa", "aaaaaaa", "aa"}},
        {"č[ř-ž]+\\.", {"čř.", "čžž.", "ča.", "čř"}},
        {"[0-9]{0,1000}", {"", "12345"}},
        {"(a|b)*a(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)(a|b)", {"aaaaaaaaa", "bbabbbbbbbb", "abbbbbbbbb", "a"}},
    };
    for (const auto &c : cases) {
        const QString pattern = QString::fromUtf8(c.pattern);
        SCOPED_TRACE(c.pattern);
        const std::optional<xml::CompiledPattern> compiled = xml::CompiledPattern::compile(pattern);
        ASSERT_TRUE(compiled);
        // Anchoring wraps the pattern as a whole, so A|B cannot match just the start or end of AB.
        const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
        ASSERT_TRUE(expression.isValid());
        for (const char *v : c.values) {
            const QString value = QString::fromUtf8(v);
            EXPECT_EQ(compiled->matches(value), expression.match(value).hasMatch()) << v;
        }
    }
    // A pattern whose deterministic form grows large is walked as it is.
    const QString longest = QString(300, QLatin1Char('7'));
    // Up to 300 digits may precede the x, so the automaton has to keep count over a long run.
    const std::optional<xml::CompiledPattern> counted = xml::CompiledPattern::compile(u"[0-9]{0,300}x");
    ASSERT_TRUE(counted);
    // The 300 sevens with x make 301 characters and pass; one more seven makes 302 and fails;
    // sevens alone lack the x; x alone passes with zero digits. The length formula works only
    // because these values hold nothing but sevens and at most one final x.
    for (const QString &value : {longest + QLatin1Char('x'), longest + QStringLiteral("7x"), longest, QStringLiteral("x")})
        EXPECT_EQ(counted->matches(value), value.size() <= 301 && value.endsWith(QLatin1Char('x'))) << value.size();
    // An empty result from compile does not mean that the pattern is wrong: \d+ is a sound
    // expression, while (a is broken, and both are declined. Size counts too, as {0,5000} is
    // declined here though {0,1000} compiles above.
    for (const char *other : {".*", "\\d+", "^a$", "a*?", "a++", "[[:alpha:]]", "(?:a)", "a{2,1}", "[]a]", "a{,3}",
                              "a{1", "(a", "a)", "*a", "[z-a]", "[a-c-e]", "[0-9]{0,5000}", "\\p{L}", "[.a.]"}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(xml::CompiledPattern::compile(QString::fromUtf8(other)));
    }
    // A character outside the basic plane is one character to the
    // expression: such values are left to it.
    EXPECT_FALSE(xml::CompiledPattern::handles(QString::fromUtf8("a\U0001F600")));
    // The emoji takes two UTF-16 units, so a walk unit by unit would see two characters and refuse
    // it against [^x]. Check has to pass it to the expression, which sees one.
    Txs_Restriction r;
    r.SetPattern(QStringLiteral("[^x]"));
    r.SetUsePattern(true);
    QString error;
    EXPECT_TRUE(r.Check(QString::fromUtf8("\U0001F600"), error)) << error.toStdString();
}

// The check follows a pattern set anew, also after it was used.
TEST_F(XsdLoadTest, ChangedPatternIsCompiledAgain)
{
    // One object serves all the steps, so anything kept from an earlier pattern would show up in
    // the next check.
    Txs_Restriction r;
    r.SetUsePattern(true);
    // The expected answer for "12" flips at each step, so a stale pattern would always give the
    // wrong one. The third pattern uses \d, which the automaton declines, so the steps also move
    // to the expression and back. [0-9] refuses "12" because it takes a single digit.
    const struct {
        const char *pattern;
        bool digitsValid;
    } steps[] = {{"[0-9]+", true}, {"[a-z]+", false}, {"(\\d)+", true}, {"[0-9]", false}, {"()|[0-9]{2}", true}};
    for (const auto &step : steps) {
        SCOPED_TRACE(step.pattern);
        // The use flag was set once before the loop and must survive each new pattern; if it were
        // cleared, the steps that expect a refusal would pass the value.
        r.SetPattern(QString::fromUtf8(step.pattern));
        QString error;
        EXPECT_EQ(r.Check(QStringLiteral("12"), error), step.digitsValid) << error.toStdString();
    }
}

} // namespace
} // namespace xmltest
