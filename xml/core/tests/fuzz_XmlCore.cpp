// Fuzz entries of the XML core. The reader keeps its nesting bound and ends
// on every input; the DTD parser ends and every child it lists is a
// declaration of the model; the schema walk ends (an include it cannot
// read raises the platform's error, nothing else) and its root is the one
// asked for or none.

#include "fuzz_XmlCore.h"

#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/testing/Fuzzing.h"
#include "platform/port/codepage/CodePage.h"
#include "platform/port/ui/ScriptedHost.h"
#include "xml/core/XmlPattern.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/e_XMLNodes.h"
#include "xml/core/t_XMLLoader.h"
#include "xml/core/t_XSDLoad.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <algorithm>
#include <memory>

namespace {

// The messages of damaged inputs are answered and forgotten.
port::ScriptedHost &fuzzHost()
{
    static port::ScriptedHost host;
    host.clear();
    return host;
}

// A file of the process's own scratch folder, which goes with the process;
// schemas there include each other by their bare names ("walk.xsd").
QString fuzzFile(const char *name)
{
    static const QTemporaryDir folder(QDir::temp().filePath(QStringLiteral("vorem_fuzz_xml_XXXXXX")));
    return folder.filePath(QLatin1String(name));
}

int treeDepth(pluvo::TEntity *node)
{
    // The reader bounds the depth, so the walk down stays short.
    int deepest = 0;
    for (int i = 0; i < node->GetCount(); ++i)
        if (auto *child = pluvo::ElementAs<pluvo::TEntity>(node->Get(i)))
            deepest = std::max(deepest, treeDepth(child));
    return deepest + 1;
}

} // namespace

int FuzzXmlReader(const std::uint8_t *data, std::size_t size)
{
    fuzzHost();
    const QString file = fuzzFile("reader.xml");
    if (!pluvo::test::WriteFuzzInput(file, data, size))
        return 0;
    pluvo::TXMLLoad loader;
    loader.SetNoProgress(true);
    loader.SetFileName(file);
    loader.DoIt();
    std::unique_ptr<pluvo::TElement> tree(loader.TakeOutput());
    auto *entity = pluvo::ElementAs<pluvo::TEntity>(tree.get());
    pluvo::test::FuzzCheck(entity != nullptr, "no tree");
    pluvo::test::FuzzCheck(treeDepth(entity) <= pluvo::TXMLLoader::kMaxDepth + 2, "nesting beyond the bound");
    return 0;
}

int FuzzDtdParser(const std::uint8_t *data, std::size_t size)
{
    const QString text = bde::codepage::decode(QByteArrayView(reinterpret_cast<const char *>(data), qsizetype(size)),
                                               bde::codepage::kWindows1250);
    pluvo::TDTDModel model;
    model.SetDTD(text.split(QLatin1Char('\n')));
    pluvo::TDTDElements *list = model.DTDElements();
    pluvo::test::FuzzCheck(list->GetCount() == 0 || model.RootElement() != nullptr, "declarations without a root");
    for (int i = 0; i < list->GetCount(); ++i) {
        pluvo::TDTDModelElement *declaration = list->Declaration(i);
        pluvo::TDTDElements *children = declaration->OwnElementsIfAny();
        for (int k = 0; children && k < children->GetCount(); ++k)
            pluvo::test::FuzzCheck(list->IndexOf(children->Get(k)) >= 0, "a child that is no declaration");
    }
    return 0;
}

int FuzzXsdWalk(const std::uint8_t *data, std::size_t size)
{
    fuzzHost();
    const QString file = fuzzFile("walk.xsd");
    if (!pluvo::test::WriteFuzzInput(file, data, size))
        return 0;
    pluvo::TXSDLoad loader;
    loader.SetNoProgress(true);
    loader.SetFileName(file);
    try {
        loader.DoIt();
    } catch (const pluvo::EPluvoError &) {
        return 0;
    }
    std::unique_ptr<pluvo::TDTDModel> model(loader.TakeModel());
    pluvo::test::FuzzCheck(model != nullptr, "no model");
    pluvo::test::FuzzCheck(!model->RootElement() || model->RootElement()->GetName().compare(
                                                         QStringLiteral("DATAISLH"), Qt::CaseInsensitive) == 0,
                           "a root of another name");
    // Every attribute's check ends, whatever types and unions the walk made.
    pluvo::TDTDElements *list = model->DTDElements();
    for (int i = 0; i < list->GetCount(); ++i) {
        pluvo::TDTDModelElement *declaration = list->Declaration(i);
        if (declaration->NoAttributes())
            continue;
        pluvo::Txs_Attributes *attributes = declaration->Attributes();
        for (int k = 0; k < attributes->GetCount(); ++k) {
            QString error;
            if (pluvo::Txs_Attribute *attribute = attributes->GetAttribute(k))
                attribute->CheckRestriction(QStringLiteral("12"), error);
        }
    }
    return 0;
}

int FuzzXmlPattern(const std::uint8_t *data, std::size_t size)
{
    // The first line is the pattern, every further line a value.
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    QStringList lines = text.split(QLatin1Char('\n'));
    const QString pattern = lines.takeFirst();
    const std::optional<pluvo::xml::CompiledPattern> compiled = pluvo::xml::CompiledPattern::compile(pattern);
    if (!compiled)
        return 0;
    // What the automaton takes is valid syntax to the expression too, and
    // both answer alike for every value the automaton handles.
    const QRegularExpression expression(QRegularExpression::anchoredPattern(pattern));
    pluvo::test::FuzzCheck(expression.isValid(), "a pattern the expression refuses");
    for (const QString &value : lines)
        if (pluvo::xml::CompiledPattern::handles(value))
            pluvo::test::FuzzCheck(compiled->matches(value) == expression.match(value).hasMatch(),
                                   "the automaton and the expression differ");
    return 0;
}
