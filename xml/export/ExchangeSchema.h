#pragma once

// The DTD and XSD of the plan exchange document as this program writes and
// reads it: the element tree of the document (unit, compartments,
// sub-compartments, stands down to damage rows, the land elements, their
// area pictures, the cartographic and enterprise layers) with, for each
// element made from a forest element, the attributes that element class
// publishes. An installation supplies the national files; these stand in
// where it has none, and for the tests.

#include "xml/core/t_XMLTool.h"

#include <QStringList>

namespace pluvo::xml {

// The DTD, one declaration a line (the form the schema model reads).
QStringList ExchangeDtdLines();
// The XSD: the same elements and attributes, with simple types for whole
// and decimal numbers and for the length of texts.
QString ExchangeXsdText();
// Writes both (Windows-1250, CR LF), each replacing its file only once
// written whole; raises EPluvoError naming the file that failed.
void WriteExchangeSchemas(const QString &dtdPath, const QString &xsdPath);

} // namespace pluvo::xml

namespace pluvo {

// The tool of the same: FileName is the DTD; XSDFileName, when empty, the
// same name with the extension ".xsd".
class TXMLExchangeSchemaWriter : public TXMLTool {
    PLUVO_CLASS(TXMLExchangeSchemaWriter, TXMLTool)
public:
    QString XSDFileName() const { return m_xsdFileName; }
    void SetXSDFileName(const QString &name) { m_xsdFileName = name; }
    // Positional parameters: FileName, then XSDFileName.
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_xsdFileName;
};

// Registers TXMLExchangeSchemaWriter and TExportLHCtoXML.
void InitXmlExportModule();

} // namespace pluvo
