#pragma once

// TXSDLoad: reads an XSD schema into a TDTDModel. The file is read into an
// element tree by TXMLLoad and walked depth first; only tags written with a
// namespace prefix ("xs:element") are recognised. Included schemas are read
// and walked too, each file once, so a cycle of includes ends.

#include "xml/core/t_XMLTool.h"

#include <QSet>

namespace pluvo {

class TDTDModel;
class TDTDModelElement;
class TXML_NodeElement;
class Txs_Attribute;

class TXSDLoad : public TXMLTool {
    PLUVO_CLASS(TXSDLoad, TXMLTool)
public:
    TXSDLoad();

    QString xsdPath() const { return m_xsdPath; }
    void SetxsdPath(const QString &path) { m_xsdPath = path; }
    QString RootElementName() const { return m_rootElementName; }
    void SetRootElementName(const QString &name) { m_rootElementName = name; }

    // Positional parameters: FileName, Comment, RootElementName.
    QString NumberToPropertyName(int number) override;
    // The new model becomes Output (a child of the tool, like the trees
    // read); a file that cannot be read raises.
    void DoIt() override;
    // The Output of the last run, no longer a child of the tool.
    TDTDModel *TakeModel();

private:
    struct WalkState {
        TDTDModelElement *element = nullptr;
        Txs_Attribute *holder = nullptr;
    };
    // Reads a schema file into a tree kept as a child; none when this file
    // was read before (an include cycle).
    TXML_NodeElement *readSchemaFile(const QString &path);
    void walk(TDTDModel &model, TXML_NodeElement *node, WalkState state);
    void walkInclude(TDTDModel &model, const QString &location);

    QString m_xsdPath;
    QString m_rootElementName = QStringLiteral("DATAISLH");
    QSet<QString> m_readFiles;
};

} // namespace pluvo
