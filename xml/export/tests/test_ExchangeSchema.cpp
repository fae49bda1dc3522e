// The generated DTD and XSD of the exchange document: both read into the
// schema model give the same tree; xmllint accepts them and validates a
// document written with QXmlStreamWriter against each; the XSD's simple
// types refuse what xmllint refuses.

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/WorldFixture.h"
#include "xml/core/XmlCoreModule.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/t_XSDLoad.h"
#include "xml/export/ExchangeSchema.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamWriter>

#include <memory>

using namespace pluvo;

namespace {

// Writes a model as text so that two schemas compare with one string equality: a line for the
// root, then one for each declaration with its children and its attributes, the latter marked with
// @. The order of declarations, children and attributes counts. Occurrences, value types and
// restrictions are not in the text, so equal dumps say nothing about those.
QString schemaDump(TDTDModel &model)
{
    QString out = QStringLiteral("root ") + (model.RootElement() ? model.RootElement()->GetName() : QString()) + '\n';
    TDTDElements *list = model.DTDElements();
    for (int i = 0; i < list->GetCount(); ++i) {
        TDTDModelElement *d = list->Declaration(i);
        // The #PCDATA entry is skipped here and among the children below, so the two models may
        // differ in how they list text content and still compare equal.
        if (!d || d->GetName() == QLatin1String("#PCDATA"))
            continue;
        out += d->GetName() + QLatin1Char(':');
        // Empty() is asked before the child list is touched, and NoAttributes() plays the same
        // part for the attribute list further down.
        for (int k = 0; !d->Empty() && k < d->DTDElements()->GetCount(); ++k)
            if (d->DTDElements()->Get(k)->GetName() != QLatin1String("#PCDATA"))
                out += QLatin1Char(' ') + d->DTDElements()->Get(k)->GetName();
        for (int k = 0; !d->NoAttributes() && k < d->Attributes()->GetCount(); ++k)
            out += QStringLiteral(" @") + d->Attributes()->Get(k)->GetName();
        out += QLatin1Char('\n');
    }
    return out;
}

// Runs the xmllint found on the search path and returns its exit code, with its messages in
// output. A program that does not start, or does not finish within 60 seconds, gives -1 and leaves
// output as it was; -1 matches none of the codes the tests expect.
int xmllint(const QStringList &arguments, QString &output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QStringLiteral("xmllint"), arguments);
    if (!process.waitForFinished(60000))
        return -1;
    output = QString::fromLocal8Bit(process.readAll());
    return process.exitCode();
}

// Gives each test a temporary folder with a freshly written DTD and XSD. Documents go into the
// same folder, and all of it is removed when the fixture is destroyed.
class ExchangeSchemaTest : public test::WorldTest {
protected:
    void SetUp() override
    {
        WorldTest::SetUp();
        InitXmlCoreModule();
        InitXmlExportModule();
        // A fatal failure here ends SetUp before the schemas are written, and googletest then
        // skips the test body.
        ASSERT_TRUE(dir.isValid());
        dtd = dir.filePath(QStringLiteral("DATAISLH.dtd"));
        xsd = dir.filePath(QStringLiteral("DATAISLH.xsd"));
        xml::WriteExchangeSchemas(dtd, xsd);
    }

    // A plan with one compartment down to a damage row, two pictures (one
    // missing its map element), a cartographic text and the given value of
    // PSK_P.
    QString writeDocument(const QString &name, const QString &pskArea)
    {
        const QString file = dir.filePath(name);
        QFile out(file);
        // An empty file name tells the caller that the document could not be created.
        if (!out.open(QIODevice::WriteOnly))
            return QString();
        QXmlStreamWriter w(&out);
        w.setAutoFormatting(true);
        w.writeStartDocument();
        w.writeStartElement(QStringLiteral("DATAISLH"));
        w.writeStartElement(QStringLiteral("LHC"));
        w.writeAttribute(QStringLiteral("LHC_KOD"), QStringLiteral("901001"));
        // The writer escapes attribute values itself, so markup characters, quotes and Czech
        // letters are passed plain.
        w.writeAttribute(QStringLiteral("LHC_NAZ"), QStringLiteral("Lesy & lesíky <\"Žďár\"> 'u řeky'"));
        w.writeStartElement(QStringLiteral("ODD"));
        w.writeAttribute(QStringLiteral("ODD"), QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("DIL"));
        w.writeAttribute(QStringLiteral("DIL"), QStringLiteral("A"));
        w.writeStartElement(QStringLiteral("POR"));
        w.writeAttribute(QStringLiteral("POR"), QStringLiteral("1"));
        w.writeStartElement(QStringLiteral("PSK"));
        w.writeAttribute(QStringLiteral("PSK"), QStringLiteral("1a"));
        w.writeAttribute(QStringLiteral("PSK_P"), pskArea);
        w.writeStartElement(QStringLiteral("PSK_OBRAZ"));
        w.writeStartElement(QStringLiteral("MP"));
        w.writeStartElement(QStringLiteral("P"));
        w.writeStartElement(QStringLiteral("L"));
        // A closed ring: three different vertices, then the first one again, each as two
        // coordinates joined by a dollar sign.
        for (const char *s : {"1100000.250000$700000.500000", "1100010.000000$700000.500000",
                              "1100010.000000$700010.000000", "1100000.250000$700000.500000"}) {
            // An empty element takes attributes until the next element is written and needs no
            // writeEndElement, so the end calls below close L, P and MP only.
            w.writeEmptyElement(QStringLiteral("B"));
            w.writeAttribute(QStringLiteral("S"), QString::fromLatin1(s));
        }
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement(); // PSK_OBRAZ
        w.writeStartElement(QStringLiteral("ETZ"));
        w.writeStartElement(QStringLiteral("ZAL"));
        w.writeEndElement();
        w.writeStartElement(QStringLiteral("DRV"));
        w.writeEmptyElement(QStringLiteral("POS"));
        w.writeEndElement();
        w.writeEndElement(); // ETZ
        w.writeEndElement(); // PSK
        w.writeStartElement(QStringLiteral("BZL"));
        // This picture holds a text in place of a map element, so both schemas have to allow
        // character data here.
        w.writeTextElement(QStringLiteral("BZL_OBRAZ"), QStringLiteral("GERROR"));
        w.writeEndElement();
        w.writeEndElement(); // POR
        w.writeEndElement(); // DIL
        w.writeEndElement(); // ODD
        w.writeStartElement(QStringLiteral("KTO"));
        w.writeAttribute(QStringLiteral("TEXT"), QStringLiteral("Úhoř & spol."));
        w.writeAttribute(QStringLiteral("TXT_UHEL"), QStringLiteral("5.78"));
        w.writeStartElement(QStringLiteral("TXT_OBRAZ"));
        w.writeStartElement(QStringLiteral("MB"));
        w.writeEmptyElement(QStringLiteral("B"));
        w.writeAttribute(QStringLiteral("S"), QStringLiteral("1100000.000000$700000.000000"));
        w.writeEndElement();
        w.writeEndElement();
        w.writeEndElement(); // KTO
        w.writeEndElement(); // LHC
        w.writeEndElement(); // DATAISLH
        w.writeEndDocument();
        // The file is closed when out leaves scope, so the caller finds the whole document on
        // disk.
        return file;
    }

    QTemporaryDir dir;
    QString dtd;
    QString xsd;
};

TEST_F(ExchangeSchemaTest, DtdAndXsdDescribeTheSameTree)
{
    TDTDModel fromDtd;
    fromDtd.SetTemplateDTDFileName(dtd);
    ASSERT_EQ(fromDtd.Error(), 0);
    TXSDLoad loader;
    loader.SetFileName(xsd);
    loader.DoIt();
    // TakeModel hands the model over, and the pointer here deletes it at the end of the test.
    std::unique_ptr<TDTDModel> fromXsd(loader.TakeModel());
    ASSERT_TRUE(fromXsd);
    EXPECT_EQ(schemaDump(fromDtd), schemaDump(*fromXsd));
    EXPECT_EQ(fromDtd.RootElement()->GetName(), QStringLiteral("DATAISLH"));
    // Loading either schema must not have shown a message.
    EXPECT_TRUE(host.messages().isEmpty());

    // Stand groups carry their published values, plain and exchange forms
    // once each, and the map symbol of their own.
    TDTDModelElement *psk = fromDtd.FindDTDElement(QStringLiteral("PSK"));
    ASSERT_TRUE(psk);
    Txs_Attributes *attributes = psk->Attributes();
    for (const char *name : {"PSK", "PSK_P", "PSK_P0", "PSK_V", "PSK_ZNACKA"})
        EXPECT_NE(attributes->GetAttributeByName(QString::fromLatin1(name)), nullptr) << name;
    // Counts PSK_P without regard to case, so a second spelling of the same value would give 2 and
    // fail.
    int named = 0;
    for (int i = 0; i < attributes->GetCount(); ++i)
        named += attributes->Get(i)->GetName().compare(QStringLiteral("PSK_P"), Qt::CaseInsensitive) == 0;
    EXPECT_EQ(named, 1);
    EXPECT_EQ(attributes->GetAttributeByName(QStringLiteral("PSK_P_XML")), nullptr);
    EXPECT_TRUE(fromDtd.FindDTDElement(QStringLiteral("B"))->Empty());
    EXPECT_FALSE(fromDtd.FindDTDElement(QStringLiteral("PSK_OBRAZ"))->Empty());
}

// The plan-level code lists carry the values of their rows: a list element
// without attributes would be written empty by an export checked against
// the schema.
TEST_F(ExchangeSchemaTest, PlanLevelCodeListsCarryTheirValues)
{
    TDTDModel fromDtd;
    fromDtd.SetTemplateDTDFileName(dtd);
    TXSDLoad loader;
    loader.SetFileName(xsd);
    loader.DoIt();
    std::unique_ptr<TDTDModel> fromXsd(loader.TakeModel());
    ASSERT_TRUE(fromXsd);
    // The attributes each list must have at least; further ones in the schema do not fail the
    // test.
    const std::pair<const char *, QStringList> lists[] = {
        {"HS", {"CISLO_HS", "NAZEV_HS", "HOSP_ZP", "OBMYTI", "OBN_DOBA"}},
        {"OU1", {"KOD", "POPIS"}},
        {"OU2", {"KOD", "POPIS"}},
        {"SCHU", {"SCHU_KOD", "SCHU_NAZEV", "SCHU_SML", "SCHU_POPIS"}},
        {"MZD", {"CISLO_HS", "LT_SLT", "DR_ZKR", "MZD"}},
    };
    // Both models go through the same table, so a value present in only one of the two schemas is
    // found.
    for (TDTDModel *model : {&fromDtd, fromXsd.get()})
        for (const auto &[element, attributes] : lists) {
            TDTDModelElement *e = model->FindDTDElement(QString::fromLatin1(element));
            ASSERT_TRUE(e) << element;
            // Must hold before the attribute list is read below; a fatal failure leaves the whole
            // test, not just this turn of the loop.
            ASSERT_FALSE(e->NoAttributes()) << element;
            for (const QString &name : attributes)
                EXPECT_NE(e->Attributes()->GetAttributeByName(name), nullptr) << element << " " << name.toStdString();
        }
}

TEST_F(ExchangeSchemaTest, XmllintValidatesADocumentAgainstBoth)
{
    const QString good = writeDocument(QStringLiteral("good.xml"), QStringLiteral("12.5"));
    ASSERT_FALSE(good.isEmpty());
    QString output;
    // The document has no DOCTYPE of its own, so the DTD is named on the command line.
    EXPECT_EQ(xmllint({QStringLiteral("--noout"), QStringLiteral("--dtdvalid"), dtd, good}, output), 0)
        << output.toStdString();
    EXPECT_EQ(xmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, good}, output), 0)
        << output.toStdString();

    // The area is a decimal number: a text there fails the schema, and the
    // model's check of the same value agrees.
    const QString bad = writeDocument(QStringLiteral("bad.xml"), QStringLiteral("12,5 ha"));
    // Exit code 3 is xmllint's validation error, which sets a wrong value apart from a file that
    // cannot be parsed. Only the XSD is tried, as a DTD has no decimal type for attributes.
    EXPECT_EQ(xmllint({QStringLiteral("--noout"), QStringLiteral("--schema"), xsd, bad}, output), 3)
        << output.toStdString();
    TXSDLoad loader;
    loader.SetFileName(xsd);
    loader.DoIt();
    std::unique_ptr<TDTDModel> model(loader.TakeModel());
    Txs_Attribute *area = model->FindDTDElement(QStringLiteral("PSK"))->Attributes()->GetAttributeByName(QStringLiteral("PSK_P"));
    ASSERT_TRUE(area);
    QString error;
    EXPECT_FALSE(area->CheckRestriction(QStringLiteral("12,5 ha"), error));
    EXPECT_TRUE(area->CheckRestriction(QStringLiteral("12.5"), error));
    // An empty value passes the restriction, although it is no decimal number.
    EXPECT_TRUE(area->CheckRestriction(QString(), error));
}

TEST_F(ExchangeSchemaTest, ToolWritesBothFilesAndRaisesWhenItCannot)
{
    TXMLExchangeSchemaWriter writer;
    // Only the DTD's name is given; the XSD takes the same base name beside it.
    writer.SetFileName(dir.filePath(QStringLiteral("jine.dtd")));
    writer.DoIt();
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("jine.dtd"))));
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("jine.xsd"))));
    // The folder does not exist, and the writer must raise an error for it.
    writer.SetFileName(dir.filePath(QStringLiteral("no/such/folder/x.dtd")));
    EXPECT_THROW(writer.DoIt(), EPluvoError);
}

} // namespace
