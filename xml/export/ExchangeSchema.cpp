/*
 * Builds the DTD and the XSD of the plan exchange document from one table of elements, so that
 * both describe the same tree. Each row gives the children of an element as a short content model
 * and, where there is one, the forest class whose published values become its attributes. Two
 * helpers turn a row into lists of children and attributes, and the two text builders render these
 * lists in their own syntax. The file writer then encodes the lines and puts each file in place.
 * The tool class at the end works out the two paths and hands them to that writer.
 */
#include "xml/export/ExchangeSchema.h"
#include "xml/export/TExportLHCtoXML.h"

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/plan/ManagementSets.h"
#include "forest/plan/PlanLists.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "xml/core/XmlText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

namespace pluvo::xml {

namespace {

// The value forms of attributes, as simple types of the XSD.
enum class ValueForm { Whole, Decimal, Text };

// The names must match the simple types ExchangeXsdText declares, because they go into the XSD as
// references. A name changed in one place only would leave attributes with a type that does not
// exist.
const char *valueFormType(ValueForm form)
{
    switch (form) {
    case ValueForm::Whole: return "cislo_cele";
    case ValueForm::Decimal: return "cislo_desetinne";
    case ValueForm::Text: break;
    }
    return "text";
}

// The DTD uses only the name, since every attribute is CDATA there. The form matters for the XSD
// alone.
struct SchemaAttribute {
    QString name;
    ValueForm form;
};

// One element of the document: its children as a content model of names
// with "?", "*" or "+", whether character data may stand beside them (a
// picture holds the text "GERROR" when its map element is missing), the
// forest class whose published values are its attributes, and attributes
// of its own ("name:form", form c whole, d decimal, t text).
struct SchemaElement {
    // Must be unique in the table: each row becomes a global declaration, and neither schema
    // language allows an element to be declared twice.
    const char *name;
    // The names are separated by spaces, with the occurrence mark as the last character of a name.
    // Each child needs a row of its own, because the XSD refers to it by name. An empty string
    // means no child elements.
    const char *children;
    bool mixed;
    // The address of a function, so the static table holds no class data itself; the class is
    // fetched when the attributes are asked for. Null for an element that no forest class stands
    // behind.
    const ClassInfo &(*forestClass)();
    // Separated by spaces like the children. An attribute the forest class already publishes under
    // the same name wins over the one given here.
    const char *ownAttributes;
};

// The order of the rows is the order of the declarations in both files. The order of the children
// within a row is binding for a document, because both schemas render it as a sequence: in "LHC"
// every "ODD" has to stand before the first "CES".
const SchemaElement kExchangeElements[] = {
    {"DATAISLH", "LHC", false, nullptr, ""},
    {"LHC", "LHC_OBRAZ? ODD* CES* PRU* PTK* RN* VRS* KOT* LCR? KBO* KLO* KPO* KTO* HS* OU1* OU2* SCHU* MZD*", false,
     &TLHC::staticClass, ""},
    {"LHC_OBRAZ", "MP?", true, nullptr, ""},
    {"ODD", "ODD_OBRAZ? DIL*", false, &TOddeleni::staticClass, ""},
    {"ODD_OBRAZ", "MP?", true, nullptr, ""},
    {"DIL", "DIL_OBRAZ? POR*", false, &TDilec::staticClass, ""},
    {"DIL_OBRAZ", "MP?", true, nullptr, ""},
    {"POR", "KAT* PSK* BZL* JP* OP*", false, &TPorost::staticClass, ""},
    {"KAT", "", false, &TKategorie1::staticClass, ""},
    {"PSK", "PSK_OBRAZ? ETZ* CPP*", false, &TPorostniSkupina::staticClass, "PSK_ZNACKA:c"},
    {"PSK_OBRAZ", "MP?", true, nullptr, ""},
    {"ETZ", "ZAL* DRV*", false, &TEtaz::staticClass, ""},
    {"ZAL", "", false, &TZalesneni::staticClass, ""},
    {"DRV", "POS*", false, &TDrevina::staticClass, ""},
    {"POS", "", false, &TPoskozeni::staticClass, ""},
    {"CPP", "", false, &TCastParcely::staticClass, ""},
    {"BZL", "BZL_OBRAZ? CPB*", false, &TBezlesi::staticClass, ""},
    {"BZL_OBRAZ", "MP?", true, nullptr, ""},
    {"CPB", "", false, &TCastParcely::staticClass, ""},
    {"JP", "JP_OBRAZ? CPJ*", false, &TJinyPozemek::staticClass, ""},
    {"JP_OBRAZ", "MP?", true, nullptr, ""},
    {"CPJ", "", false, &TCastParcely::staticClass, ""},
    {"OP", "OP_OBRAZ?", false, &TOstatni::staticClass, ""},
    {"OP_OBRAZ", "MP?", true, nullptr, ""},
    {"CES", "LIN_OBRAZ", false, nullptr, ""},
    {"PRU", "LIN_OBRAZ", false, nullptr, ""},
    {"PTK", "LIN_OBRAZ", false, nullptr, ""},
    {"RN", "PLO_OBRAZ", false, nullptr, ""},
    {"VRS", "LIN_OBRAZ", false, nullptr, ""},
    {"KOT", "BOD_OBRAZ", false, nullptr, ""},
    {"LCR", "B_LS* P_LS* REV* L_KAT* P_KAT* L_PAR* P_PAR* L_SKP* P_SKP* ZRO* LVS* PLT* HOP*", false, nullptr, ""},
    {"B_LS", "BOD_OBRAZ", false, nullptr, ""},
    {"P_LS", "PLO_OBRAZ", false, nullptr, ""},
    {"REV", "PLO_OBRAZ", false, nullptr, ""},
    {"L_KAT", "LIN_OBRAZ", false, nullptr, ""},
    {"P_KAT", "PLO_OBRAZ", false, nullptr, ""},
    {"L_PAR", "LIN_OBRAZ", false, nullptr, ""},
    {"P_PAR", "PLO_OBRAZ", false, nullptr, ""},
    {"L_SKP", "LIN_OBRAZ", false, nullptr, ""},
    {"P_SKP", "PLO_OBRAZ", false, nullptr, ""},
    {"ZRO", "LIN_OBRAZ", false, nullptr, ""},
    {"LVS", "PLO_OBRAZ", false, nullptr, ""},
    {"PLT", "PLO_OBRAZ", false, nullptr, ""},
    {"HOP", "PLO_OBRAZ", false, nullptr, ""},
    {"KBO", "BOD_OBRAZ", false, nullptr, "BOD_DRUH:c BOD_BARVA:c BOD_ZNACKA:c BOD_UHELZN:d L_:t"},
    {"KLO", "LIN_OBRAZ", false, nullptr, "LIN_DRUH:c LIN_BARVA:c LIN_ZNACKA:c L_:t"},
    {"KPO", "PLO_OBRAZ", false, nullptr, "PLO_DRUH:c PLO_BARVA:c PLO_ZNACKA:c L_:t"},
    {"KTO", "TXT_OBRAZ", false, nullptr, "TXT_STYL:t TXT_UHEL:d TEXT:t L_:t"},
    {"HS", "", false, &TCisHs::staticClass, ""},
    {"OU1", "", false, &TOrgUr::staticClass, "KOD:t POPIS:t"},
    {"OU2", "", false, &TOrgUr::staticClass, "KOD:t POPIS:t"},
    {"SCHU", "", false, &TCisSCHU::staticClass, ""},
    {"MZD", "", false, &TMZDHospSoub::staticClass, ""},
    {"BOD_OBRAZ", "MB?", true, nullptr, ""},
    {"LIN_OBRAZ", "L?", true, nullptr, ""},
    {"PLO_OBRAZ", "MP?", true, nullptr, ""},
    {"TXT_OBRAZ", "MB?", true, nullptr, ""},
    {"MP", "P+", false, nullptr, ""},
    {"P", "L+", false, nullptr, ""},
    {"ML", "L+", false, nullptr, ""},
    {"L", "B+", false, nullptr, ""},
    {"MB", "B", false, nullptr, ""},
    {"B", "", false, nullptr, "S:t"},
};

// The longest text a text attribute may hold.
constexpr int kLongestText = 4000;

// "PLOCHA" and "L_" pass; "Plocha", a name starting with a digit and an empty name do not.
bool isCodeName(const QString &name)
{
    // Static, so the expression is built once and not for every property of every class.
    static const QRegularExpression code(QStringLiteral("^[A-Z_][A-Z0-9_]*$"));
    return code.match(name).hasMatch();
}

// Characters, strings and enumerations all count as text, so the XSD limits only their length and
// not their content.
ValueForm formOfKind(TypeKind kind)
{
    switch (kind) {
    case tkInteger:
    case tkInt64:
        return ValueForm::Whole;
    case tkFloat:
        return ValueForm::Decimal;
    default:
        return ValueForm::Text;
    }
}

// A list of what is let in: a kind not named here stays out of both schemas until it is added.
bool isValueKind(TypeKind kind)
{
    switch (kind) {
    case tkInteger:
    case tkInt64:
    case tkFloat:
    case tkChar:
    case tkWChar:
    case tkEnumeration:
    case tkString:
    case tkLString:
    case tkWString:
    case tkUString:
        return true;
    default:
        return false;
    }
}

// The attributes of an element made from a forest element: the values its
// class publishes under code names (capitals, digits, "_"), and for a
// value published only in its exchange form ("PLOCHA_XML") the code name
// without the suffix. The form follows the plain value when there is one.
QList<SchemaAttribute> forestAttributes(const ClassInfo &c)
{
    QList<SchemaAttribute> out;
    QStringList seen;
    const ClassInfo &forestBase = TObecnyLesniPrvek::staticClass();
    for (const PropInfo *p : c.properties()) {
        // The class that declares the property decides, not the class asked about: a value
        // inherited from outside the forest classes does not become an attribute. A property that
        // cannot be read is passed over as well.
        if (!p->hasGetter() || !p->declaringClass || !p->declaringClass->inheritsFrom(forestBase) ||
            !isValueKind(p->kind))
            continue;
        // The suffix goes before the name is tested and compared, so "PLOCHA_XML" and "PLOCHA"
        // count as one attribute, "PLOCHA".
        QString name = p->name;
        if (name.endsWith(QLatin1String("_XML"), Qt::CaseInsensitive))
            name.chop(4);
        // Whichever of the two comes first in the class makes the attribute and the other is
        // dropped. Without this the XSD would declare one attribute twice in a type, which is
        // invalid.
        if (!isCodeName(name) || seen.contains(name, Qt::CaseInsensitive))
            continue;
        seen << name;
        // Looked up by the shortened name, so the form does not depend on which of the pair came
        // first: "PLOCHA_XML" published as a string beside a floating-point "PLOCHA" still gives a
        // decimal. Without a plain value the kind of the exchange form decides.
        const PropInfo *plain = c.property(name);
        out.append(SchemaAttribute{name, formOfKind(plain ? plain->kind : p->kind)});
    }
    return out;
}

// Puts the published attributes first and the row's own after them, each group in its given order.
QList<SchemaAttribute> attributesOf(const SchemaElement &e)
{
    QList<SchemaAttribute> out;
    if (e.forestClass)
        out = forestAttributes(e.forestClass());
    for (const QString &item : QString::fromLatin1(e.ownAttributes).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // "BOD_UHELZN:d" splits into the name "BOD_UHELZN" and the form "d".
        const QString name = item.section(QLatin1Char(':'), 0, 0);
        const QString form = item.section(QLatin1Char(':'), 1, 1);
        bool known = false;
        for (const SchemaAttribute &a : out)
            known = known || a.name == name;
        // Only "c" and "d" are tested; another letter, or a missing one, gives text.
        if (!known)
            out.append(SchemaAttribute{name, form == QLatin1String("c")   ? ValueForm::Whole
                              : form == QLatin1String("d") ? ValueForm::Decimal
                                                           : ValueForm::Text});
    }
    return out;
}

struct ContentItem {
    QString name;
    QChar occurrence; // null, '?', '*' or '+'
};

// Splits "LHC_OBRAZ? ODD*" into "LHC_OBRAZ" with "?" and "ODD" with "*". A name without a mark,
// like the "B" of "MB", keeps the null character, which stands for exactly once.
QList<ContentItem> contentOf(const SchemaElement &e)
{
    QList<ContentItem> out;
    for (QString item : QString::fromLatin1(e.children).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QChar occurrence;
        if (item.endsWith(QLatin1Char('?')) || item.endsWith(QLatin1Char('*')) || item.endsWith(QLatin1Char('+'))) {
            occurrence = item.back();
            item.chop(1);
        }
        out.append(ContentItem{item, occurrence});
    }
    return out;
}

// Collects the whole content in memory first. QSaveFile writes to a temporary file and renames it
// on commit, so a failure at any step leaves an existing file as it was.
void writeSchemaFile(const QString &path, const QStringList &lines)
{
    QByteArray bytes;
    for (const QString &line : lines)
        bytes += EncodeXmlLine(line) + "\r\n";
    QSaveFile file(DiskPath(path));
    // The steps run in this order and stop at the first failure; a short write counts as one. The
    // exception leaves before a commit has succeeded, and the destructor then discards the
    // temporary file.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw EPluvoError(QStringLiteral("Soubor \"%1\" nelze zapsat: %2").arg(path, file.errorString()));
}

} // namespace

// The row "PSK" gives "<!ELEMENT PSK (PSK_OBRAZ?, ETZ*, CPP*)>" followed by one ATTLIST line for
// each attribute. XML adds up several ATTLIST declarations of one element, so they need not be
// joined.
QStringList ExchangeDtdLines()
{
    QStringList lines;
    // The text declaration names the code page for other readers of the
    // file; the schema model passes over the line.
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>")
          << QStringLiteral("<!-- Struktura výměnného souboru plánu, jak jej program zapisuje a čte -->");
    for (const SchemaElement &e : kExchangeElements) {
        const QList<ContentItem> content = contentOf(e);
        QString model;
        // A DTD allows mixed content only in the form "(#PCDATA|name)*", so the occurrence marks
        // are dropped: "MP?" becomes "(#PCDATA|MP)*". The DTD is looser here than the XSD, which
        // still allows one "MP" at most.
        if (e.mixed) {
            model = QStringLiteral("(#PCDATA");
            for (const ContentItem &item : content)
                model += QLatin1Char('|') + item.name;
            model += QStringLiteral(")*");
        } else if (content.isEmpty()) {
            model = QStringLiteral("EMPTY");
        } else {
            QStringList parts;
            for (const ContentItem &item : content)
                parts << (item.occurrence.isNull() ? item.name : item.name + item.occurrence);
            model = QLatin1Char('(') + parts.join(QStringLiteral(", ")) + QLatin1Char(')');
        }
        lines << QStringLiteral("<!ELEMENT %1 %2>").arg(QLatin1String(e.name), model);
        for (const SchemaAttribute &a : attributesOf(e))
            lines << QStringLiteral("<!ATTLIST %1 %2 CDATA #IMPLIED>").arg(QLatin1String(e.name), a.name);
    }
    return lines;
}

// The number types restrict xs:string by a pattern, because xs:integer and xs:decimal would refuse
// the empty value. The branch "()" matches the empty text. "-12" fits both number types, "1.5"
// only the decimal one, and "1." neither, since a point needs digits after it.
QString ExchangeXsdText()
{
    QStringList lines;
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"Windows-1250\"?>")
          << QStringLiteral("<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\">")
          << QStringLiteral("  <!-- Struktura výměnného souboru plánu, jak jej program zapisuje a čte -->");
    // An empty value is allowed wherever a number is: the writers write
    // every declared attribute, also those the element has no value for.
    lines << QStringLiteral("  <xs:simpleType name=\"cislo_cele\"><xs:restriction base=\"xs:string\">"
                            "<xs:pattern value=\"()|-?[0-9]+\"/></xs:restriction></xs:simpleType>")
          << QStringLiteral("  <xs:simpleType name=\"cislo_desetinne\"><xs:restriction base=\"xs:string\">"
                            "<xs:pattern value=\"()|-?[0-9]+(\\.[0-9]+)?\"/></xs:restriction></xs:simpleType>")
          << QStringLiteral("  <xs:simpleType name=\"text\"><xs:restriction base=\"xs:string\">"
                            "<xs:maxLength value=\"%1\"/></xs:restriction></xs:simpleType>")
                 .arg(kLongestText);
    for (const SchemaElement &e : kExchangeElements) {
        const QList<ContentItem> content = contentOf(e);
        const QList<SchemaAttribute> attributes = attributesOf(e);
        // Every element is declared at the top level and used by reference, so a row may name
        // children that come later in the table.
        lines << QStringLiteral("  <xs:element name=\"%1\">").arg(QLatin1String(e.name));
        lines << (e.mixed ? QStringLiteral("    <xs:complexType mixed=\"true\">") : QStringLiteral("    <xs:complexType>"));
        if (!content.isEmpty()) {
            lines << QStringLiteral("      <xs:sequence>");
            for (const ContentItem &item : content) {
                // Left empty for a child without a mark, as XSD then takes exactly one. For "+"
                // the upper limit is enough, because the lower one is 1 by default.
                QString occurs;
                if (item.occurrence == QLatin1Char('?'))
                    occurs = QStringLiteral(" minOccurs=\"0\"");
                else if (item.occurrence == QLatin1Char('*'))
                    occurs = QStringLiteral(" minOccurs=\"0\" maxOccurs=\"unbounded\"");
                else if (item.occurrence == QLatin1Char('+'))
                    occurs = QStringLiteral(" maxOccurs=\"unbounded\"");
                lines << QStringLiteral("        <xs:element ref=\"%1\"%2/>").arg(item.name, occurs);
            }
            lines << QStringLiteral("      </xs:sequence>");
        }
        // XSD requires the attributes after the content model within a type. Without a "use" they
        // are optional, as #IMPLIED makes them in the DTD.
        for (const SchemaAttribute &a : attributes)
            lines << QStringLiteral("      <xs:attribute name=\"%1\" type=\"%2\"/>")
                         .arg(a.name, QLatin1String(valueFormType(a.form)));
        lines << QStringLiteral("    </xs:complexType>") << QStringLiteral("  </xs:element>");
    }
    lines << QStringLiteral("</xs:schema>");
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

// The two files are not replaced as a pair. When the DTD fails the XSD is not touched; when the
// XSD fails the new DTD is already in place.
void WriteExchangeSchemas(const QString &dtdPath, const QString &xsdPath)
{
    writeSchemaFile(dtdPath, ExchangeDtdLines());
    // The text ends with a line end, so the split leaves an empty last item. It is removed because
    // writeSchemaFile ends each line itself and would add a blank one.
    QStringList xsd = ExchangeXsdText().split(QStringLiteral("\r\n"));
    if (!xsd.isEmpty() && xsd.last().isEmpty())
        xsd.removeLast();
    writeSchemaFile(xsdPath, xsd);
}

} // namespace pluvo::xml

namespace pluvo {

PLUVO_DEFINE_CLASS(TXMLExchangeSchemaWriter, TXMLTool, "ExchangeSchema")

void TXMLExchangeSchemaWriter::declareProperties(PropertyTable<TXMLExchangeSchemaWriter> &t)
{
    // NumberToPropertyName returns this same name for the second position, so the two have to
    // change together.
    t.add("XSDFileName", &Self::XSDFileName, &Self::SetXSDFileName);
}

// Only 0 gives the DTD; every other number gives the XSD.
QString TXMLExchangeSchemaWriter::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("FileName") : QStringLiteral("XSDFileName");
}

// A failed write leaves as EPluvoError from WriteExchangeSchemas and is not turned into an error
// code here.
void TXMLExchangeSchemaWriter::DoIt()
{
    SetError(0);
    QString xsd = m_xsdFileName;
    if (xsd.isEmpty()) {
        // Only the last extension is replaced: "data/plan.v2.dtd" gives "data/plan.v2.xsd". The
        // result stays in a local variable, so a later run with another FileName derives its own
        // name again.
        const QFileInfo info(FileName());
        xsd = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".xsd");
    }
    xml::WriteExchangeSchemas(FileName(), xsd);
}

void InitXmlExportModule()
{
    RegisterElementClasses<TXMLExchangeSchemaWriter, TExportLHCtoXML>();
}

} // namespace pluvo
