/*
 * Feeds one input to the DXF or the DGN import and stops the process with a trap when a DGN result
 * breaks its bounds. The classes are registered on the first call and kept for later ones, while
 * the tool and its output are made anew for each input. A DXF run has no check of its own beyond
 * getting through the reading.
 */
#include "fuzz_Cad.h"

#include "platform/core/startup/CoreRegistration.h"
#include "platform/exchange/ExchangeRegistration.h"
#include "platform/exchange/cad/CadRegistration.h"
#include "platform/exchange/cad/t_DGNImport.h"
#include "platform/exchange/cad/t_DxfImport.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/joining/JoiningRegistration.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"

#include <cmath>
#include <memory>

namespace {

// Every vertex of every line in the entity (levels walked one deep).
void cadFuzzCheckVertices(const pluvo::TEntity &entity, double limit)
{
    for (pluvo::TElement *child : entity.Children()) {
        // A geometry element is kept out of the recursion even if it is an entity too, so that its
        // own vertices get checked below.
        if (auto *inner = pluvo::ElementAs<pluvo::TEntity>(child); inner && !child->Is<pluvo::TGeometryElement>()) {
            cadFuzzCheckVertices(*inner, limit);
            continue;
        }
        auto *element = pluvo::ElementAs<pluvo::TGeometryElement>(child);
        auto *poly = element ? pluvo::ElementAs<pluvo::TPolyElement>(element->Geometry()) : nullptr;
        if (!poly)
            continue;
        poly->WalkVertices([&](double x, double y) {
            // Written as a negated "within the limit" so that NaN, for which both comparisons are
            // false, traps as well.
            if (!(std::fabs(x) <= limit && std::fabs(y) <= limit))
                __builtin_trap();
            return true;
        });
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool registered = [] {
        pluvo::RegisterCoreClasses();
        pluvo::InitGeometryModule();
        pluvo::InitJoiningModule();
        pluvo::InitExchangeModule();
        pluvo::InitCadModule();
        return true;
    }();
    (void)registered;
    if (size < 1)
        return 0;
    const QByteArray content(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    if (data[0] % 2 == 0) {
        // Declared before the tool, so it is destroyed after the tool that refers to it.
        pluvo::TGeometryElementCollection lines;
        pluvo::TDxfImport tool;
        tool.SetLines(&lines);
        tool.ReadContent(content);
        return 0;
    }
    pluvo::TDGNImport tool;
    tool.ReadContent(content);
    // The levels are owned here from now on. They are destroyed before the tool, so its output is
    // cleared while they still exist.
    std::unique_ptr<pluvo::TRectEntity> levels(tool.Levels());
    tool.SetOutput(nullptr);
    if (levels->GetCount() > 64)
        __builtin_trap();
    // Arcs reach a little beyond their centre's limit; nothing goes far.
    cadFuzzCheckVertices(*levels, 3e8);
    return 0;
}
