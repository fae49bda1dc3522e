/*
 * Stateless helpers for tools that compare elements and free them. A tool can split its parameter
 * text into names once and pass the list to the property comparison for each pair. The input
 * lookup gives null when the input is absent or no entity, so callers must check it.
 */
#include "platform/geometry/cleaning/CleaningSupport.h"

#include "platform/core/tools/t_Tool.h"
#include "platform/geometry/plane/e_RectEntity.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

TEntity *InputEntity(const TTool &tool)
{
    return dynamic_cast<TEntity *>(tool.Input());
}

QStringList SplitPropertyNames(const QString &params)
{
    QStringList names;
    for (const QString &part : params.split(QLatin1Char(','))) {
        const QString name = part.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

bool PropertiesAgree(const TElement *a, const TElement *b, const QStringList &names)
{
    // Values are compared as text, so two that read the same agree.
    for (const QString &name : names)
        if (a->GetPropertyStringByName(name) != b->GetPropertyStringByName(name))
            return false;
    return true;
}

void FreeEverywhere(TElement *element)
{
    // Freeing lets go of every owner first, so no container keeps a
    // reference to the freed element.
    delete element;
}

TDoubleCoord ReferencePoint(const TRectEntity &entity)
{
    return {entity.GetX(), entity.GetY()};
}

void ShowUnlessQuiet(bool withoutPrompt, const QString &text)
{
    if (!withoutPrompt)
        port::showMessage(text);
}

} // namespace pluvo
