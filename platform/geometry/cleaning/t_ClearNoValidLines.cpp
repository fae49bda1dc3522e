/*
 * Walks a layer from its last element to its first and frees degenerate lines and map objects that
 * have no geometry. An element may be a map object or a bare line, and both are brought to the
 * same test in IsInvalidLine. Freeing and message handling can both change the layer during the
 * walk, so it is held by a weak reference and the index is fitted to its current size at each
 * step.
 */
#include "platform/geometry/cleaning/t_ClearNoValidLines.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/cleaning/CleaningSupport.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/core/tools/PositionalParameters.h"

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TClearNoValidLines, TResultTool, "t_ClearNoValidLines")

void TClearNoValidLines::declareProperties(PropertyTable<TClearNoValidLines> &t)
{
    t.add("WithoutPrompt", &Self::WithoutPrompt, &Self::SetWithoutPrompt);
}

QString TClearNoValidLines::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"WithoutPrompt"});
}

// Two vertices are compared per axis with a tolerance: a difference of 1e-9 in X and 0 in Y is
// invalid, while 1e-7 in X is kept. With three or more vertices the length must be exactly zero,
// so a line that goes out 5 and comes back to its start is kept.
bool TClearNoValidLines::IsInvalidLine(const TPolyLineElement &line)
{
    const int n = line.CoordsCount();
    if (n < 2)
        return true;
    if (n == 2) {
        const double dx = std::abs(line.GetX(1) - line.GetX(0));
        const double dy = std::abs(line.GetY(1) - line.GetY(0));
        return dx <= 1e-8 && dy <= 1e-8;
    }
    return line.Length() == 0.0;
}

void TClearNoValidLines::DoIt()
{
    m_errorCount = 0;
    WeakRef<TEntity> input(InputEntity(*this));
    if (!input)
        return;
    const int last = input->GetLastIndex();
    // The same flag guards the start, the steps and the end of the progress display, so they stay
    // paired.
    const bool withProgress = input->GetCount() > 100;
    if (withProgress)
        StartProgress(GetName(), 0, last);
    for (int i = last; i >= 0 && input; --i) {
        // With last = 149 the first report comes at i = 100 and shows 49 elements done. The
        // handlers run here may free the layer, hence the check straight after.
        if (withProgress && i % 50 == 0) {
            const int done = last - i;
            SetProgress(done);
            SetProgressText(QString::number(done) + QLatin1Char('/') + QString::number(m_errorCount));
            ProcessPendingMessages();
            if (!input)
                break;
        }
        // Freeing a line may take more than one element out of the layer
        // (its map object and the bare geometry both listed there).
        i = std::min(i, input->GetLastIndex());
        if (i < 0)
            break;
        TElement *element = input->Children()[size_t(i)];
        auto *object = dynamic_cast<TGeometryElement *>(element);
        if (object && object->NoGeometry()) {
            FreeEverywhere(object);
            ++m_errorCount;
            continue;
        }
        TElement *geometry = object ? static_cast<TElement *>(object->Geometry()) : element;
        auto *line = dynamic_cast<TPolyLineElement *>(geometry);
        if (!line || !IsInvalidLine(*line))
            continue;
        // The line goes with its map object: other objects sharing the
        // line lose it and are found here as objects without geometry.
        WeakRef<TElement> lineRef(line);
        if (object)
            FreeEverywhere(object);
        // Freeing the map object may already have destroyed the line, and the weak reference tells
        // whether it is still there. For a bare line this is the one freeing. Either way the
        // element adds one to the count.
        if (TElement *stillThere = lineRef.get())
            FreeEverywhere(stillThere);
        ++m_errorCount;
    }
    if (withProgress)
        EndProgress();
    SetResult(QString::number(m_errorCount));
    ShowUnlessQuiet(m_withoutPrompt, QStringLiteral("Bylo odstraněno ") + QString::number(m_errorCount) +
                                         QStringLiteral(" chybných liní!"));
}

} // namespace pluvo
