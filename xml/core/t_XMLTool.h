#pragma once

// TXMLTool: the base of every XML tool (the readers, the schema reader and
// the writers). It carries the file read or written, a free comment, and
// the escaping of the five XML special characters.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TXMLTool : public TTool {
    PLUVO_CLASS(TXMLTool, TTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &name) { m_fileName = name; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &comment) { m_comment = comment; }

    // Positional parameters: 0 FileName, any other Comment.
    QString NumberToPropertyName(int number) override;

    // "&amp;" "&lt;" "&gt;" "&quot;" "&apos;" for the five characters.
    virtual QString StrToXML(const QString &text) const;
    // The reverse; see UnescapeXmlText (XmlText.h).
    virtual QString XMLToStr(const QString &text) const;
    // Before and after the work of a writer; nothing here.
    virtual void Start() {}
    virtual void Finish() {}

private:
    QString m_fileName;
    QString m_comment;
};

} // namespace pluvo
