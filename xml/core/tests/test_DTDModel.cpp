// The DTD side of the schema model: the line parser's cases as a table,
// shared declarations, the current element, reading and copying DTD files.

#include "SchemaDump.h"
#include "XmlCoreTest.h"
#include "XmlTreeDump.h"

#include "xml/core/t_XMLSaver.h"

using namespace pluvo;

namespace xmltest {
namespace {

// One row of the parser table. `dtd` is cut at its line feeds before the parser gets it, so where
// a \n stands decides the outcome. `model` is compared whole with DumpSchema: the root's line,
// then one line per declaration with its children after the colon and its attributes after "@".
struct DtdCase {
    const char *what;
    const char *dtd;
    const char *model;
};

// Declarations are listed in the order their names first turn up, so a child named in a content
// model comes before elements declared further down: LHC (ODD+, KBO*, KLO?) followed by B gives
// LHC, ODD, KBO, KLO, B. The first name met is the root. EMPTY in the dump says only that the
// element has no children, whether it was declared EMPTY, declared ANY or merely mentioned.
const DtdCase kDtdCases[] = {
    {"an ATTLIST of an undeclared element makes it the root",
     "<!ATTLIST A x CDATA #IMPLIED>\n<!ELEMENT B EMPTY>", "root A\nA: EMPTY @ x\nB: EMPTY\n"},
    {"children in content-model order, EMPTY gives none",
     "<!ELEMENT LHC (ODD+, KBO*, KLO?)>\n<!ELEMENT B EMPTY>",
     "root LHC\nLHC: ODD KBO KLO\nODD: EMPTY\nKBO: EMPTY\nKLO: EMPTY\nB: EMPTY\n"},
    {"an attribute on a following line is not modelled", "<!ELEMENT A EMPTY>\n<!ATTLIST A\n   x CDATA #IMPLIED>",
     "root A\nA: EMPTY\n"},
    {"one attribute per ATTLIST line, in declaration order",
     "<!ELEMENT A EMPTY>\n<!ATTLIST A b CDATA #IMPLIED>\n<!ATTLIST A a CDATA #REQUIRED>",
     "root A\nA: EMPTY @ b a\n"},
    {"a comment with a blank after its opening is skipped", "<!-- ELEMENT X (Y) -->\n<!ELEMENT A EMPTY>",
     "root A\nA: EMPTY\n"},
    {"a comment without the blank names an element", "<!--note ZZZ -->\n<!ELEMENT A EMPTY>",
     "root ZZZ\nZZZ: EMPTY\nA: EMPTY\n"},
    {"alternatives are split", "<!ELEMENT P (A|B)*>", "root P\nP: A B\nA: EMPTY\nB: EMPTY\n"},
    {"nested groups", "<!ELEMENT P ((A,B)|C+)>", "root P\nP: A B C\nA: EMPTY\nB: EMPTY\nC: EMPTY\n"},
    {"an unclosed content model ends with its line", "<!ELEMENT P (A, B\n<!ELEMENT C EMPTY>",
     "root P\nP: A B\nA: EMPTY\nB: EMPTY\nC: EMPTY\n"},
    {"character data is a child, so the element is not empty", "<!ELEMENT T (#PCDATA)>",
     "root T\nT: #PCDATA\n#PCDATA: EMPTY\n"},
    {"ANY gives no children", "<!ELEMENT A ANY>", "root A\nA: EMPTY\n"},
    {"lines that are no declaration are skipped", "text\n<?xml version=\"1.0\"?>\n  <!ELEMENT A EMPTY>\nx <!ELEMENT B EMPTY>",
     "root A\nA: EMPTY\n"},
    {"a name glued to its content model", "<!ELEMENT A(B)>", "root A\nA: B\nB: EMPTY\n"},
    {"a recursive content model leaves the element out of itself", "<!ELEMENT A (A*, B)>\n<!ELEMENT B (C|A)>",
     "root A\nA: B\nB: C\nC: EMPTY\n"},
    {"an entity declaration makes a declaration of its name", "<!ENTITY % x \"y\">\n<!ELEMENT A EMPTY>",
     "root %\n%: EMPTY\nA: EMPTY\n"},
};

// Adds nothing to XmlCoreTest; it gives these tests a suite name of their own.
class DtdModelTest : public XmlCoreTest {};

TEST_F(DtdModelTest, LineParserCases)
{
    for (const DtdCase &c : kDtdCases) {
        SCOPED_TRACE(c.what);
        // A new model for each row, so that no result rests on SetDTD clearing an earlier one,
        // which ReadingAgainReplacesTheDeclarations tests by itself.
        TDTDModel model;
        model.SetDTD(QString::fromUtf8(c.dtd).split(QLatin1Char('\n')));
        EXPECT_EQ(DumpSchema(model), QString::fromUtf8(c.model));
    }
}

TEST_F(DtdModelTest, SharedChildIsOneDeclaration)
{
    TDTDModel model;
    // C is named by two content models before its own lines come, so its ELEMENT and ATTLIST must
    // land on the declaration already made and not on a second one.
    model.SetDTD({QStringLiteral("<!ELEMENT P (C)>"), QStringLiteral("<!ELEMENT Q (C)>"),
                  QStringLiteral("<!ELEMENT C EMPTY>"), QStringLiteral("<!ATTLIST C v CDATA #IMPLIED>")});
    // The names are looked up as "c" here and "C" below, and the attribute as "v" and "V":
    // look-ups take no notice of case.
    TDTDModelElement *throughP = model.FindDTDElement(QStringLiteral("P"))->FindDTDElement(QStringLiteral("c"));
    TDTDModelElement *throughQ = model.FindDTDElement(QStringLiteral("Q"))->FindDTDElement(QStringLiteral("C"));
    ASSERT_TRUE(throughP && throughQ);
    EXPECT_EQ(throughP, throughQ);
    throughP->Attributes()->SetAttributeByName(QStringLiteral("v"), QStringLiteral("1"));
    EXPECT_EQ(throughQ->Attributes()->GetAttributeByName(QStringLiteral("V"))->Value(), QStringLiteral("1"));
    // Clearing empties the values and leaves the attributes declared: entry 0 is still there, with
    // an empty value. As both pointers are one declaration, clearing through Q shows through P.
    throughQ->ClearAttributes();
    EXPECT_EQ(throughP->Attributes()->GetAttribute(0)->Value(), QString());
    // C has a single attribute; an index past the end answers null.
    EXPECT_EQ(throughP->Attributes()->GetAttribute(5), nullptr);
    EXPECT_FALSE(throughP->DTDElementExists(QStringLiteral("X")));
}

// The order of calls matters here, because ActualElement() answers for the look-up made last.
TEST_F(DtdModelTest, CurrentElementFollowsLookUps)
{
    TDTDModel model;
    model.SetDTD({QStringLiteral("<!ELEMENT A (B)>"), QStringLiteral("<!ELEMENT B EMPTY>")});
    EXPECT_EQ(model.FindDTDElement(QStringLiteral("a")), model.RootElement());
    EXPECT_EQ(model.ActualElement(), model.RootElement());
    EXPECT_EQ(model.FindDTDElement(QStringLiteral("X")), nullptr);
    // A look-up that fails also moves the current element, to none, so a caller cannot go on with
    // the one found before.
    EXPECT_EQ(model.ActualElement(), nullptr);
    // The look-up above has shown that X is not declared, so GetDTDElement has to make it. Unlike
    // FindDTDElement it does not answer null for an unknown name, and what it made becomes
    // current.
    TDTDModelElement *made = model.GetDTDElement(QStringLiteral("X"));
    ASSERT_TRUE(made);
    EXPECT_EQ(model.ActualElement(), made);
    // A declaration added later does not take the root's place.
    EXPECT_EQ(model.RootElement()->GetName(), QStringLiteral("A"));
    EXPECT_EQ(model.DTDElements()->GetName(), QStringLiteral("ELEMENTS"));
    EXPECT_EQ(made->DTDElements()->GetName(), QStringLiteral("EMPTY"));
}

TEST_F(DtdModelTest, TemplateFileIsReadAndCopied)
{
    // CR LF line ends must not stick to names, and the letters outside ASCII show that the file is
    // decoded on reading. The first line is skipped as a comment because a blank follows its
    // opening.
    const QString source = writeFile(QStringLiteral("t.dtd"),
                                     QStringLiteral("<!-- Šablona -->\r\n<!ELEMENT R (E*)>\r\n<!ELEMENT E EMPTY>\r\n"
                                                    "<!ATTLIST E název CDATA #IMPLIED>\r\n"));
    TDTDModel model;
    model.SetTemplateDTDFileName(source);
    EXPECT_EQ(model.Error(), 0);
    EXPECT_EQ(DumpSchema(model), QStringLiteral("root R\nR: E\nE: EMPTY @ název\n"));
    const QString copy = path(QStringLiteral("copy.dtd"));
    // Setting the name is what writes the file; no further call is needed. The copy has the
    // template's bytes, line ends and letters included.
    model.SetDTDFileName(copy);
    EXPECT_EQ(ReadBytes(copy), ReadBytes(source));

    TDTDModel missing;
    missing.SetTemplateDTDFileName(path(QStringLiteral("none.dtd")));
    // A template that cannot be read is reported through Error() and leaves the model empty;
    // nothing is thrown.
    EXPECT_EQ(missing.Error(), 1);
    EXPECT_TRUE(missing.DTD().isEmpty());
    EXPECT_EQ(missing.RootElement(), nullptr);
}

TEST_F(DtdModelTest, ReadingAgainReplacesTheDeclarations)
{
    TDTDModel model;
    model.SetDTD({QStringLiteral("<!ELEMENT A (A)>")});
    // The second text is not added to the first: A is gone, and the root is B, the first name of
    // the new text.
    model.SetDTD({QStringLiteral("<!ELEMENT B EMPTY>")});
    EXPECT_EQ(DumpSchema(model), QStringLiteral("root B\nB: EMPTY\n"));
}

TEST_F(DtdModelTest, WriterOwnsItsModelAndFreesTheOneReplaced)
{
    TXMLSaver saver;
    TDTDModel *first = saver.DTD();
    EXPECT_EQ(saver.IndexOf(first), 0);
    auto *second = new TDTDModel;
    // Taken before SetDTD, while the model still lives. The reference turns null when the model is
    // destroyed, so the check below never has to touch `first` itself.
    WeakRef<TDTDModel> firstRef(first);
    // The saver takes the new model over, which is why it comes from the heap and is not deleted
    // here.
    saver.SetDTD(second);
    EXPECT_EQ(static_cast<TDTDModel *>(firstRef), nullptr);
    EXPECT_EQ(saver.DTD(), second);
}

} // namespace
} // namespace xmltest
