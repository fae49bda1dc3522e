/*
 * Keeps lists of import paths as child nodes and sorts or picks the layer collections that a block
 * import produced. Both tools walk the children of Input through forEachBlockCandidate, work out a
 * layer's block with BlockPartOfFolder and hand the layer to Output; without an Input and Output
 * of entity class they do nothing. TFindBlockLayer adds matches to Output directly, while
 * TBlockLayersTool puts them into named layers below it, which it reuses when they are already
 * there.
 */
#include "platform/exchange/topol/e_ImportSources.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/geometry/shapes/e_GECollections.h"

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TImportSourceNode, TOwnerElement, "e_ImportSources")
PLUVO_DEFINE_CLASS_NOPROPS(TImportSource, TOwnerEntity, "e_ImportSources")
PLUVO_DEFINE_CLASS_NOPROPS(TTopoLImportBlocks, TImportSource, "e_ImportSources")
PLUVO_DEFINE_CLASS_NOPROPS(TTopoLImportLibraries, TImportSource, "e_ImportSources")
PLUVO_DEFINE_CLASS_NOPROPS(TTopoLImportRasters, TImportSource, "e_ImportSources")
PLUVO_DEFINE_CLASS(TTopoLImportSource, TImportSource, "e_ImportSources")
PLUVO_DEFINE_CLASS(TFindBlockLayer, TTool, "e_ImportSources")
PLUVO_DEFINE_CLASS_NOPROPS(TBlockLayersTool, TTool, "e_ImportSources")

void TTopoLImportSource::declareProperties(PropertyTable<TTopoLImportSource> &t)
{
    // These act as commands, not stored values: two assignments to NewBlock leave two nodes in the
    // list, even for the same path.
    t.add("NewBlock", &Self::NewBlock, &Self::SetNewBlock);
    t.add("NewLibrary", &Self::NewLibrary, &Self::SetNewLibrary);
    t.add("NewRaster", &Self::NewRaster, &Self::SetNewRaster);
}

void TFindBlockLayer::declareProperties(PropertyTable<TFindBlockLayer> &t)
{
    t.add("LayerType", &Self::LayerType, &Self::SetLayerType);
    t.add("LayerName", &Self::LayerName, &Self::SetLayerName);
}

void TImportSource::AddItem(const QString &path)
{
    if (path.isEmpty())
        return;
    auto *node = new TImportSourceNode;
    node->SetSourcePath(path);
    AddElement(node);
}

TImportSourceNode *TImportSource::GetItem(int index) const
{
    // The index is checked before the cast to size_t, which would turn a negative one into a huge
    // position.
    return index >= 0 && index < int(Children().size()) ? ElementAs<TImportSourceNode>(Children()[size_t(index)])
                                                        : nullptr;
}

QString BlockPartOfFolder(const QString &blockName)
{
    QString name = blockName;
    // Either separator counts, whichever comes last; lastIndexOf gives -1 for a missing one, so
    // max picks the one that exists. "data.old\LES.A.B" gives "LES", as the folder's own dot is
    // cut off first; a path ending in a separator gives an empty part.
    const qsizetype slash = std::max(name.lastIndexOf(u'/'), name.lastIndexOf(u'\\'));
    if (slash >= 0)
        name = name.mid(slash + 1);
    const qsizetype dot = name.indexOf(u'.');
    return dot < 0 ? QString() : name.left(dot);
}

namespace {

// Whether the element's class is the registered one of that name or
// descends from it; false while no such class is registered (the display
// and raster classes live above this library).
bool isOfNamedClass(const TElement *element, const char *className)
{
    const ClassInfo *c = GetRegisteredClass(QString::fromLatin1(className));
    return c && element->InheritsFrom(*c);
}

// The children of the input, an interpret layer's children in its place.
template <typename Visit> void forEachBlockCandidate(const TEntity &input, Visit &&visit)
{
    // Held in a local list, so the loop does not depend on the input's children staying unchanged
    // while visit adds candidates to an output.
    const std::vector<TElement *> children = input.Children();
    for (TElement *child : children) {
        if (!child)
            continue;
        if (isOfNamedClass(child, "TInterpretLayer")) {
            if (auto *layer = ElementAs<TEntity>(child)) {
                const std::vector<TElement *> inner = layer->Children();
                for (TElement *e : inner)
                    if (e)
                        visit(e);
            }
            // The interpret layer itself is not visited, and one nested inside another is passed
            // to visit as a plain candidate.
            continue;
        }
        visit(child);
    }
}

} // namespace

void TFindBlockLayer::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    auto *output = ElementAs<TEntity>(Output());
    if (!input || !output)
        return;
    forEachBlockCandidate(*input, [&](TElement *candidate) {
        const QString blockName = candidate->GetPropertyStringByName(QStringLiteral("BlockName"));
        // A candidate without a block name is left out even when both LayerName and LayerType are
        // empty.
        if (blockName.isEmpty())
            return;
        const QString part = BlockPartOfFolder(blockName);
        const QString type = candidate->GetPropertyStringByName(QStringLiteral("TYPE"));
        // A folder name without a dot has an empty part, so it can match only when LayerName is
        // empty.
        if (!m_layerName.isEmpty() && m_layerName.compare(part, Qt::CaseInsensitive) != 0)
            return;
        if (m_layerType.isEmpty() || m_layerType.compare(type, Qt::CaseInsensitive) == 0)
            output->AddElement(candidate);
    });
}

void TBlockLayersTool::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    auto *output = ElementAs<TEntity>(Output());
    if (!input || !output)
        return;
    auto *rectOutput = ElementAs<TRectEntity>(output);
    forEachBlockCandidate(*input, [&](TElement *candidate) {
        QString layerName;
        // Tested before the collection test, so a raster goes to RAS_RAK whatever else it is. A
        // collection without a block name is not skipped here: with the type ARE it lands in the
        // layer "ARE_".
        if (isOfNamedClass(candidate, "TRaster"))
            layerName = QStringLiteral("RAS_RAK");
        else if (candidate->Is<TGeometryElementCollection>())
            layerName = candidate->GetPropertyStringByName(QStringLiteral("TYPE")) + QLatin1Char('_') +
                        BlockPartOfFolder(candidate->GetPropertyStringByName(QStringLiteral("BlockName")));
        else
            return;
        TElement *found = nullptr;
        for (TElement *child : output->Children())
            if (child && child->GetName().compare(layerName, Qt::CaseInsensitive) == 0) {
                found = child;
                break;
            }
        auto *layer = ElementAs<TRectEntity>(found);
        // The name is taken by an element that is no TRectEntity: the candidate is left out and no
        // second layer of the same name is made.
        if (found && !layer)
            return;
        if (!layer) {
            layer = new TRectEntity;
            layer->SetName(layerName);
            // Added at once, so that the next candidate with this name finds the layer in the
            // search above.
            output->AddElement(layer);
        }
        layer->AddAndUpdateRect(candidate);
        // Comes after the layer has taken the candidate, so that the output is updated from a
        // layer that already includes it. An Output that is no TRectEntity still gets the layers,
        // without this step.
        if (rectOutput)
            rectOutput->UpdateRect(layer);
    });
}

} // namespace pluvo
