#include "platform/geometry/cleaning/t_DuplicateLines.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/core/tools/PositionalParameters.h"

#include <QHash>

namespace pluvo {

PLUVO_DEFINE_CLASS(TFreeDuplicateGeometryLines, TTool, "t_DuplicateLines")

void TFreeDuplicateGeometryLines::declareProperties(PropertyTable<TFreeDuplicateGeometryLines> &t)
{
    t.add("WithoutPrompt", &Self::WithoutPrompt, &Self::SetWithoutPrompt);
}

QString TFreeDuplicateGeometryLines::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"WithoutPrompt"});
}

void TFreeDuplicateGeometryLines::DoIt()
{
    m_duplicates = 0;
    m_repeats = 0;
    WeakRef<TEntity> input(InputEntity(*this));
    if (!input || input->NoElements())
        return;
    freeSharingObjects(input);
    if (input)
        dropRepeats(input);
    if (input)
        ShowUnlessQuiet(m_withoutPrompt, input->GetName() + QStringLiteral(" Bylo odstraněno ") +
                                             QString::number(m_duplicates) + QStringLiteral(" duplicit, ") +
                                             QString::number(m_repeats) +
                                             QStringLiteral(" násobných vlastnictví"));
}

void TFreeDuplicateGeometryLines::freeSharingObjects(TEntity *layer)
{
    // Line objects of the exchange blocks: several of them, one per layer,
    // may share one line. The class comes with the exchange library.
    const ClassInfo *lineObject =
        PluvoClasses() ? PluvoClasses()->GetClass(QStringLiteral("TTopolLineElement")) : nullptr;
    WeakRef<TEntity> input(layer);
    const int last = layer->GetLastIndex();
    StartProgress(QStringLiteral("Odstranění duplicitních linií"), 0, last);
    SetProgressText(QStringLiteral("žádné duplicity..."));
    for (int i = last; i >= 0 && input && lineObject; --i) {
        if (i % 50 == 0) {
            SetProgress(i);
            ProcessPendingMessages();
            if (!input)
                break;
        }
        i = std::min(i, input->GetLastIndex());
        if (i < 0)
            break;
        auto *object = dynamic_cast<TGeometryElement *>(input->Children()[size_t(i)]);
        if (!object || !object->InheritsFrom(*lineObject))
            continue;
        TGeometry *geometry = object->Geometry();
        if (!geometry)
            continue;
        bool shared = false;
        for (int k = 0; k < geometry->GetOwnersCount() && !shared; ++k) {
            TElement *owner = geometry->GetOwnerEntity(k);
            // Only another line object of the layer makes this one a copy:
            // a plain object or an area holding the line keeps no line
            // attributes, and the line object must not go for it.
            shared = owner && owner != object && owner->InheritsFrom(*lineObject) && owner->IsMyOwner(input);
        }
        if (!shared)
            continue;
        FreeEverywhere(object);
        ++m_duplicates;
        SetProgressText(QStringLiteral("duplicity: ") + QString::number(m_duplicates));
    }
    EndProgress();
}

void TFreeDuplicateGeometryLines::dropRepeats(TEntity *input)
{
    QHash<const TElement *, int> first;
    const auto &children = input->Children();
    for (int i = 0; i < int(children.size()); ++i) {
        if (first.contains(children[size_t(i)]))
            ++m_repeats;
        else
            first.insert(children[size_t(i)], i);
    }
    if (m_repeats == 0)
        return;
    // The later places go, from the end: an element keeps its first place
    // all along, so none is left without the layer on the way, and the
    // order of first occurrences stays.
    for (int i = input->GetLastIndex(); i >= 0; --i)
        if (first.value(input->Children()[size_t(i)]) != i)
            input->RemoveElementIndex(i);
}

} // namespace pluvo
