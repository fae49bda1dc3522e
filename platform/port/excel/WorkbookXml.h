#pragma once

// What the workbook's parts and its sheets both use in their XML: the
// namespaces, the error of a damaged part, and the texts of string items.

#include "platform/port/excel/ExcelError.h"
#include "platform/port/excel/XmlFragments.h"

#include <QString>
#include <QXmlStreamReader>

namespace excel::detail {

inline const QString kMainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");

inline const QString kRelNs =
    QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

[[noreturn]] inline void ThrowDamaged(const QString &fileName, const QString &part, const QString &why)
{
    throw ExcelError(QStringLiteral("Sešit \"%1\" je poškozený: část %2: %3").arg(fileName, part, why));
}

// The text of a string item or inline string: its <t> elements, without
// the phonetic runs.
inline QString StringItemText(const QString &inner)
{
    QXmlStreamReader reader(QStringLiteral("<si>") + inner + QStringLiteral("</si>"));
    reader.setNamespaceProcessing(false);
    QString text;
    int phonetic = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            if (reader.name() == u"rPh")
                ++phonetic;
            else if (reader.name() == u"t" && phonetic == 0)
                text += reader.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (token == QXmlStreamReader::EndElement && reader.name() == u"rPh") {
            --phonetic;
        }
    }
    return text;
}

inline bool IsPlainStringItem(const QString &inner)
{
    const XmlFragment f = SplitXmlFragment(QStringLiteral("<si>") + inner + QStringLiteral("</si>"));
    return f.children.size() <= 1 && (f.children.empty() || f.children[0].first == u"t");
}

inline QString TextElement(const QString &text)
{
    const bool keepSpaces = !text.isEmpty() && (text.front().isSpace() || text.back().isSpace());
    return (keepSpaces ? QStringLiteral("<t xml:space=\"preserve\">") : QStringLiteral("<t>")) + EscapeXml(text) +
           QStringLiteral("</t>");
}

} // namespace excel::detail
