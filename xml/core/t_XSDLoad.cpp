/*
 * Turns a schema into a model in two stages: readSchemaFile has TXMLLoad build a tree, and walk
 * descends it and fills the model. The surroundings of a node travel in a WalkState passed by
 * value: the element or type that receives children and attributes, and the holder that receives
 * restrictions. DoIt sets the schema folder before walking, because walkInclude resolves relative
 * locations against it, and looks up the root only after the walk, when the declarations exist.
 * TakeModel then hands the result to the caller.
 */
#include "xml/core/t_XSDLoad.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "xml/core/e_DTDModel.h"
#include "xml/core/e_XMLNodes.h"
#include "xml/core/t_XMLLoader.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

namespace {

// The part of a tag after its first colon; empty without one.
QString xsdNodeKind(const QString &tag)
{
    // "xs:element" gives "element"; a tag without a colon gives an empty kind, which matches no
    // branch in walk, so only its children are visited.
    const qsizetype colon = tag.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : tag.mid(colon + 1);
}

// The tree keeps the attributes name and value under "@name" and "@value", others such as "type"
// without the mark, so callers must pass the stored form. A missing attribute and an empty one
// both give an empty string.
QString xsdAttribute(TXML_NodeElement *node, const char *name)
{
    TStringListElement *list = node->AttributesIfAny();
    if (!list)
        return QString();
    const QString key = QString::fromLatin1(name);
    for (int i = 0; i < list->GetCount(); ++i)
        if (list->GetNameAtIndex(i) == key)
            return list->GetString(i);
    return QString();
}

// " 12 " gives 12 and true; a missing or non-numeric value gives false, and walk then leaves that
// facet unset.
bool xsdFacetNumber(TXML_NodeElement *node, int &value)
{
    bool ok = false;
    value = xsdAttribute(node, "@value").trimmed().toInt(&ok);
    return ok;
}

} // namespace

PLUVO_DEFINE_CLASS(TXSDLoad, TXMLTool, "t_XSDLoad")

void TXSDLoad::declareProperties(PropertyTable<TXSDLoad> &t)
{
    t.add("xsdPath", &Self::xsdPath, &Self::SetxsdPath);
    t.add("RootElementName", &Self::RootElementName, &Self::SetRootElementName);
}

TXSDLoad::TXSDLoad() = default;

QString TXSDLoad::NumberToPropertyName(int number)
{
    // The base mapping would give Comment for position 2 as well.
    switch (number) {
    case 0: return QStringLiteral("FileName");
    case 2: return QStringLiteral("RootElementName");
    default: return QStringLiteral("Comment");
    }
}

TDTDModel *TXSDLoad::TakeModel()
{
    auto *model = ElementAs<TDTDModel>(Output());
    // The model is detached from the tool before it is returned, so the caller has to free it.
    if (model && IndexOf(model) >= 0)
        RemoveElement(model);
    SetOutput(nullptr);
    return model;
}

TXML_NodeElement *TXSDLoad::readSchemaFile(const QString &path)
{
    const QString canonical = QFileInfo(DiskPath(path)).absoluteFilePath();
    if (m_readFiles.contains(canonical))
        return nullptr;
    // Marked before the file is walked: when a.xsd includes b.xsd and b.xsd includes a.xsd again,
    // the third call finds a.xsd here and returns null.
    m_readFiles.insert(canonical);
    TXMLLoad load;
    load.SetNoProgress(true);
    load.SetFileName(path);
    load.DoIt();
    auto *file = ElementAs<TXML_FileElement>(load.TakeOutput());
    if (!file)
        return nullptr;
    // The loader ends with this function, so the tool adopts the tree; the node returned stays
    // valid while walk uses it.
    AddElement(file);
    return file->RootNode();
}

void TXSDLoad::DoIt()
{
    // Without this a second run would take the main schema for one already read and leave the new
    // model empty.
    m_readFiles.clear();
    StartProgress(Comment(), 0, 0);
    SetProgressText(QStringLiteral("xsd loading..."));
    ProcessPendingMessages();
    m_xsdPath = QFileInfo(DiskPath(ExpandProgramPath(FileName()))).absolutePath();
    TXML_NodeElement *root = nullptr;
    try {
        root = readSchemaFile(ExpandProgramPath(FileName()));
    } catch (...) {
        EndProgress();
        throw;
    }
    SetProgressText(QStringLiteral("xsd processing..."));
    auto *model = new TDTDModel;
    // Owned and set as Output before the walk, so a partly filled model still has an owner when
    // the walk throws.
    AddElement(model);
    SetOutput(model);
    try {
        if (root)
            walk(*model, root, WalkState{});
    } catch (...) {
        EndProgress();
        throw;
    }
    if (m_rootElementName.isEmpty())
        m_rootElementName = QStringLiteral("DATAISLH");
    model->SetRootElement(model->FindDeclaration(m_rootElementName));
    model->SetActualElement(nullptr);
    EndProgress();
}

void TXSDLoad::walkInclude(TDTDModel &model, const QString &location)
{
    if (location.isEmpty())
        return;
    // With the schema folder "/s", "types/a.xsd" becomes "/s/types/a.xsd".
    const QString path = QDir::isAbsolutePath(location) ? location : QDir(m_xsdPath).filePath(location);
    // An included schema starts with an empty state, since its top-level declarations belong to no
    // element of the including file.
    if (TXML_NodeElement *root = readSchemaFile(path))
        walk(model, root, WalkState{});
}

// For an element A holding complexType, sequence and element B, A becomes state.element, the
// unnamed complexType and the sequence leave it alone, and B is added to A's children and becomes
// the element for its own content.
void TXSDLoad::walk(TDTDModel &model, TXML_NodeElement *node, WalkState state)
{
    const QString kind = xsdNodeKind(node->GetName());
    // What this node sets is seen by its children, not by its siblings.
    if (kind == QLatin1String("element")) {
        QString name = xsdAttribute(node, "ref");
        const bool reference = !name.isEmpty();
        if (!reference)
            name = xsdAttribute(node, "@name");
        if (!name.isEmpty()) {
            // A reference names its declaration with the schema's prefix.
            if (reference && name.contains(QLatin1Char(':')))
                name = name.mid(name.indexOf(QLatin1Char(':')) + 1);
            // A declaration already in the model is reused, so elements of the same name in
            // different places share one entry.
            TDTDModelElement *declaration = model.FindDeclaration(name);
            if (!declaration)
                declaration = model.GetDTDElement(name);
            if (state.element) {
                TDTDElements *children = state.element->DTDElements();
                // Recursive content is not modelled (see TDTDModel).
                if (children->IndexOf(declaration) < 0 && !IsSelfOrOwnerOf(declaration, children))
                    children->AddElement(declaration);
                // A reference inside a parent leaves the parent current, because the content of
                // the referenced element is read where it is declared.
                if (!reference)
                    state.element = declaration;
            } else {
                state.element = declaration;
            }
            // A built-in type of the schema language gives no complex type.
            const QString type = xsdAttribute(node, "type");
            if (!type.isEmpty() && !type.startsWith(QLatin1String("xs:")) && !type.startsWith(QLatin1String("xsd:")))
                declaration->Setxs_Type(model.GetType(type));
        }
    } else if (kind == QLatin1String("include")) {
        walkInclude(model, xsdAttribute(node, "schemaLocation"));
    } else if (kind == QLatin1String("complexType")) {
        const QString name = xsdAttribute(node, "@name");
        // An unnamed complexType keeps the enclosing element current, so its attributes and
        // children go there; a named one collects them itself.
        if (!name.isEmpty())
            state.element = model.GetType(name);
    } else if (kind == QLatin1String("attribute")) {
        const QString name = xsdAttribute(node, "@name");
        // Cleared first, so that the facets below an attribute without a name or an owner cannot
        // land on an outer holder.
        state.holder = nullptr;
        if (!name.isEmpty() && state.element) {
            state.holder = state.element->Attributes()->AddAttribute(name, QString());
            const QString type = xsdAttribute(node, "type");
            if (!type.isEmpty())
                state.holder->Setxs_AType(model.AddSimleType(type));
        }
    } else if (kind == QLatin1String("union")) {
        if (state.holder) {
            auto *unionType = new Txs_Union;
            state.holder->Setxs_AType(unionType);
            state.holder = unionType;
        }
    } else if (kind == QLatin1String("simpleType")) {
        const QString name = xsdAttribute(node, "@name");
        // Below a union the holder stays the union, so further member types still reach it, and
        // facets inside a member go through the union's Restriction(). Elsewhere the simple type
        // becomes the holder.
        auto *unionHolder = ElementAs<Txs_Union>(state.holder);
        if (!name.isEmpty()) {
            Txs_AttributeType *type = model.AddSimleType(name);
            if (unionHolder)
                unionHolder->Setxs_AType(type);
            else
                state.holder = type;
        } else if (state.holder) {
            auto *type = new Txs_AttributeType;
            state.holder->Setxs_AType(type);
            if (!unionHolder)
                state.holder = type;
        }
    } else if (state.holder) {
        Txs_Restriction *restriction = nullptr;
        // Restriction() is asked for only once a known facet is met, so other tags below a holder
        // do not touch it; a null result skips the facet.
        const auto facets = [&]() -> Txs_Restriction * {
            if (!restriction)
                restriction = state.holder->Restriction();
            return restriction;
        };
        int number = 0;
        if (kind == QLatin1String("restriction")) {
            if (Txs_Restriction *r = facets())
                r->Setbase(xsdAttribute(node, "base"));
        } else if (kind == QLatin1String("enumeration")) {
            if (Txs_Restriction *r = facets())
                r->AddEnumeration(xsdAttribute(node, "@value"));
        } else if (kind == QLatin1String("pattern")) {
            if (Txs_Restriction *r = facets()) {
                r->SetPattern(xsdAttribute(node, "@value"));
                r->SetUsePattern(true);
            }
        } else if (kind == QLatin1String("length") && xsdFacetNumber(node, number)) {
            if (Txs_Restriction *r = facets()) {
                // The value and its use flag are set together, which lets a length of 0 be told
                // from no length at all.
                r->SetLength(number);
                r->SetUse_Length(true);
            }
        } else if (kind == QLatin1String("minLength") && xsdFacetNumber(node, number)) {
            if (Txs_Restriction *r = facets()) {
                r->SetminLength(number);
                r->SetuseminLength(true);
            }
        } else if (kind == QLatin1String("maxLength") && xsdFacetNumber(node, number)) {
            if (Txs_Restriction *r = facets()) {
                r->SetmaxLength(number);
                r->SetusemaxLength(true);
            }
        } else if (kind == QLatin1String("minInclusive")) {
            if (Txs_Restriction *r = facets()) {
                // The bounds stay text, unlike the lengths, so "0.01" is kept as written.
                r->SetminInclusive(xsdAttribute(node, "@value"));
                r->SetUseminInclusive(true);
            }
        } else if (kind == QLatin1String("maxInclusive")) {
            if (Txs_Restriction *r = facets()) {
                r->SetmaxInclusive(xsdAttribute(node, "@value"));
                r->SetUsemaxInclusive(true);
            }
        }
    }
    // Children are walked below unrecognised tags too. Each gets its own copy of the state, so two
    // enumerations in one restriction see the same holder.
    for (int i = 0; i < node->GetCount(); ++i)
        if (auto *child = ElementAs<TXML_NodeElement>(node->Get(i)))
            walk(model, child, state);
}

} // namespace pluvo
