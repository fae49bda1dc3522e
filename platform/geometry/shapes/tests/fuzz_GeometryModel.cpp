/*
 * Runs one input through reading, use, saving and freeing. The first four bytes choose between the
 * older stream format, read here record by record, and TLoad on a temporary file. Both ways end
 * with a flat list of the elements read and a root. Each element is then put through the
 * operations of its types, the root is saved, and the elements without a holder are deleted. The
 * containers used for reading are emptied before they go out of scope, so ownership rests with the
 * flat list until the end.
 */
#include "fuzz_GeometryModel.h"

#include "platform/core/elements/OldStream.h"
#include "platform/core/elements/e_Entity.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/RingRoutines.h"
#include "platform/geometry/shapes/e_BGIText.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_InstanceProperties.h"
#include "platform/geometry/shapes/e_MultiPolyLine.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using namespace pluvo;

// The casts are tried independently, not as alternatives, since one element can match several: a
// TPolyLineAreaElement is handled as an area and again as a border.
void exercise(TElement *e)
{
    if (auto *poly = dynamic_cast<TPolyElement *>(e)) {
        // The volatile sum keeps the compiler from dropping calls whose results are otherwise
        // unused.
        volatile double sink = poly->GetLength() + poly->GetArea() + poly->LastLength();
        double x, y, a;
        poly->GiveLabelProps(x, y, a);
        T2DCoordinate p(x, y);
        sink = sink + IsPointInRing(poly, &p) + GetRayCrossings(poly, x, y).Count +
               GetHorizontalCrossings(poly, x, y).Count;
        poly->IsHitByXY(x, y, 1);
        poly->RecalculateRect();
        poly->CalculateLabelProps();
        (void)sink;
    }
    if (auto *multi = dynamic_cast<TMultiPolyLineElement *>(e))
        multi->SetLinesOriginesHex(multi->LinesOriginesHex());
    if (auto *area = dynamic_cast<TAreaElement *>(e)) {
        volatile double sink = area->Area() + area->RealArea() + area->FixedArea() + area->SameFAI();
        const double x = area->CenterX(), y = area->CenterY();
        sink = sink + area->XYIsInside(x, y) + area->IsHitByXY(x, y, 1) + (area->HoleOwnerArea() != nullptr);
        (void)sink;
        if (auto *border = dynamic_cast<TPolyLineAreaElement *>(area)) {
            // The temporary pointer frees the new element at once; only its creation matters here.
            std::unique_ptr<TAreaElement>(border->CreateAreaElement());
            border->SetLinesOriginesHex(border->LinesOriginesHex());
        }
    }
    if (auto *object = dynamic_cast<TGeometryElement *>(e)) {
        object->IsHitByXY(object->GetX(), object->GetY(), 1);
        object->FindElementName(QStringLiteral("geometry"));
        object->GetPropertyStringByName(QStringLiteral("DRUH"));
        object->SetPropertyStringByName(QStringLiteral("DRUH"), QStringLiteral("smrk"));
    }
    {
        // The block ends the inspector's life before the steps that follow change the element.
        TInstanceProperties inspector;
        inspector.SetInstance(e);
        inspector.SetIsList(true);
    }
    if (auto *rect = dynamic_cast<TRectEntity *>(e)) {
        rect->SetRefPosition(rect->RefPosition());
        rect->SetWidth(rect->Width());
        rect->IsOverRegionEx(0, 0, 1, 1);
        rect->InterSectByRect({0, 0, 1, 1});
    }
    if (auto *text = dynamic_cast<TBGIText *>(e))
        text->SetVeta(text->Veta());
    if (auto *coord = dynamic_cast<TCoordinate *>(e))
        std::unique_ptr<TCoordinate>(coord->CreateDuplicate());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // The fuzzer calls this function many times in one process, while the classes are to be
    // registered once.
    static bool registered = [] {
        RegisterCoreClasses();
        InitGeometryModule();
        return true;
    }();
    (void)registered;
    static QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("fuzz.zuk"));
    {
        QFile f(in);
        // WriteOnly truncates, so nothing of a longer earlier input stays behind in the reused
        // file.
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qsizetype(size));
    }
    // Every element read is listed, so that those no child list reached
    // (a damaged file leaves such behind) are freed as well.
    std::vector<TElement *> all;
    TElement *root = nullptr;
    // The size test comes first, as memcmp would read past an input shorter than four bytes.
    if (size >= 4 && memcmp(data, "TPF0", 4) == 0) {
        // The older stream format: each element reads its own record, as
        // the old-format reader frames them.
        TQuickEntity index;
        try {
            TValueReader reader(reinterpret_cast<const char *>(data), qsizetype(size));
            char magic[4];
            reader.ReadRaw(magic, 4);
            reader.ReadListBegin();
            while (!reader.EndOfList()) {
                const ClassInfo *c = GetRegisteredClass(reader.ReadString());
                // Without a class to read it, the length of the record is unknown, so the next one
                // cannot be found. What was read so far is still used.
                if (!c || !c->create)
                    break;
                TElement *e = c->create();
                // Its children are among those read before it.
                try {
                    e->Load(reader, &index);
                } catch (...) {
                    index.AddElement(e); // freed with the rest
                    throw;
                }
                index.AddElement(e);
            }
        } catch (...) {
        }
        all = index.Children();
        // Emptied while the elements live on in `all`, since the index ends with this block. The
        // last element read serves as the root, because children come before the element that
        // holds them.
        index.Clear();
        root = all.empty() ? nullptr : all.back();
    } else {
        TQuickEntity loaded;
        TLoad loader(in);
        loader.SetContainerEntity(&loaded);
        try {
            loader.DoIt();
            root = loader.Output();
        } catch (...) {
            return 0; // the reader has freed what it read
        }
        all = loaded.Children();
        loaded.Clear();
    }
    // Children are held by their entities, holes containers by their areas.
    QSet<const TElement *> held;
    // Filled completely before the first deletion. The deleting loop then only looks up pointer
    // values and does not touch an element already freed by its holder.
    for (TElement *e : all) {
        if (auto *entity = dynamic_cast<TEntity *>(e))
            for (TElement *child : entity->Children())
                held.insert(child);
        if (auto *area = dynamic_cast<TAreaElement *>(e); area && area->Holes())
            held.insert(area->Holes());
    }
    for (TElement *e : all)
        exercise(e);
    if (root) {
        // A failed save is swallowed so that the deletions below still run.
        try {
            SaveModelFile(root, dir.filePath(QStringLiteral("again.zuk")));
        } catch (...) {
        }
    }
    // Only elements nobody holds are freed; each frees what it holds.
    for (TElement *e : all)
        if (!held.contains(e))
            delete e;
    return 0;
}
