/*
 * Covers the life of a helper tool: it is made from a class name, run with flags set by name, and
 * freed together with an output that has no other holder. Line copying drives an extractor
 * directly in the same make, run and free order.
 */
#include "platform/geometry/overlay/StageTool.h"

#include "platform/core/elements/WeakRef.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/spatial/t_LineExtractor.h"

namespace pluvo {

Owned<TTool> MakeStageTool(const QString &className)
{
    const ClassInfo *c = GetRegisteredClass(className);
    // The inheritance check is what makes the static_cast below valid.
    if (!c || !c->create || !c->inheritsFrom(TTool::staticClass()))
        return nullptr;
    return Owned<TTool>(static_cast<TTool *>(c->create()));
}

TElement *RunStageTool(TTool &tool, TElement *input,
                       std::initializer_list<std::pair<const char *, bool>> flags)
{
    for (const auto &[name, value] : flags)
        tool.SetPropertyBooleanByName(QString::fromLatin1(name), value);
    // Cleared first, so an error left from an earlier run is not taken for a failure of this one.
    tool.SetError(0);
    tool.SetInput(input);
    tool.DoIt();
    return tool.Error() == 0 ? tool.Output() : nullptr;
}

} // namespace pluvo

namespace pluvo {

void FreeStageOutput(Owned<TTool> tool, TElement *output)
{
    // Freeing the tool may free the output with it; the weak reference then gives null and nothing
    // is deleted twice.
    WeakRef<TElement> kept(output);
    tool.reset();
    if (TElement *left = kept.get(); left && left->NoOwners())
        delete left;
}

} // namespace pluvo

namespace pluvo {

void CopyLayerLines(TEntity *layer, const QString &name, TEntity &into)
{
    auto *copies = new TPolyLineString;
    copies->SetName(name);
    // Held by the entity first: the extractor then only refers to it.
    into.AddElement(copies);
    Owned<TLineExtractor> extractor(new TLineExtractor);
    extractor->SetCopyLines(true);
    extractor->SetOutput(copies);
    extractor->SetInput(layer);
    extractor->DoIt();
    extractor.reset();
    copies->ResetAndUpdate();
    if (auto *box = dynamic_cast<TRectEntity *>(&into))
        box->UpdateRect(copies);
}

} // namespace pluvo
