/*
 * Gives the selection tools their checked input, their result entity and the final box update.
 */
#include "platform/geometry/layertools/SelectionSupport.h"

#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

TEntity *SelectionInput(TTool &tool, const QString &prefix)
{
    TElement *input = tool.Input();
    if (!input) {
        port::showMessage(prefix + QStringLiteral(" Chybí Input!"));
        return nullptr;
    }
    auto *entity = dynamic_cast<TEntity *>(input);
    if (!entity)
        port::showMessage(prefix + QStringLiteral(" Input není entita!"));
    return entity;
}

TEntity *SelectionResult(TTool &tool, ChildField<TOwnerEntity> &made)
{
    if (!tool.Output()) {
        auto *result = new TOwnerEntity;
        // The new entity becomes the tool's child before it is set as Output, so it has an owner
        // from the start.
        made.replace(tool, result);
        tool.SetOutput(result);
    }
    // An Output that was already set is only cast, never replaced.
    return dynamic_cast<TEntity *>(tool.Output());
}

void UpdateSelectionBox(TEntity *result)
{
    if (auto *box = dynamic_cast<TRectEntity *>(result))
        box->ResetAndUpdate();
}

} // namespace pluvo
