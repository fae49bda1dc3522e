/*
 * Publishes the file name and comment as named properties and passes escaping on to the functions
 * of XmlText.h; StrToXML and XMLToStr are virtual, so a derived tool can replace either conversion
 * alone.
 */
#include "xml/core/t_XMLTool.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "xml/core/XmlText.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TXMLTool, TTool, "t_XMLTool")

void TXMLTool::declareProperties(PropertyTable<TXMLTool> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

QString TXMLTool::NumberToPropertyName(int number)
{
    return number == 0 ? QStringLiteral("FileName") : QStringLiteral("Comment");
}

QString TXMLTool::StrToXML(const QString &text) const
{
    return xml::EscapeXmlText(text);
}

QString TXMLTool::XMLToStr(const QString &text) const
{
    return xml::UnescapeXmlText(text);
}

} // namespace pluvo
