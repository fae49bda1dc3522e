/*
 * Walks an annotation layer, finds through a text's first anchor the stand it belongs to, and
 * leaves one visible text on a stand that has two or more areas. prepare() builds the output with
 * its two result lists and the list of finished stands. DoIt() then walks the layer and uses that
 * list to settle a stand once, however many texts lead to it. Weak references guard the walk,
 * because pending messages run between its steps.
 */
#include "platform/editing/annotation/t_PorostTextVisibility.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/display/annotations/e_Annotations.h"
#include "platform/editing/annotation/t_TextAnnotation.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_Geometry.h"
#include "platform/geometry/shapes/e_GeometryElement.h"

#include <algorithm>

namespace pluvo {

PLUVO_DEFINE_CLASS(TSetPorostTextVisibility, TTool, "t_PorostTextVisibility")

namespace {

// The forest model's classes, looked up by name: this tool works on any
// model that registers them.
const ClassInfo *ptvClass(const char *name)
{
    // Null when no model has registered the class; DoIt() then ends with both result lists empty.
    return GetRegisteredClass(QString::fromLatin1(name));
}

} // namespace

void TSetPorostTextVisibility::declareProperties(PropertyTable<TSetPorostTextVisibility> &t)
{
    t.add("GACollection", &Self::GACollection, &Self::SetGACollection).stored(false);
    t.field("OutputText", &Self::OutputText);
    t.field("SolvedText", &Self::SolvedText);
    t.field("TouchedText", &Self::TouchedText);
    t.field("Comment", &Self::Comment);
}

TGeometryAnnotationCollection *TSetPorostTextVisibility::GACollection() const
{
    return dynamic_cast<TGeometryAnnotationCollection *>(Input());
}

void TSetPorostTextVisibility::SetGACollection(TGeometryAnnotationCollection *layer)
{
    SetInput(layer);
}

bool TSetPorostTextVisibility::prepare()
{
    auto *output = new TOwnerEntity;
    output->SetName(OutputText.isEmpty() ? QStringLiteral("Set porost text visibility") : OutputText);
    m_output.replace(*this, output);
    SetOutput(output);
    TGeometryAnnotationCollection *layer = GACollection();
    // A missing or empty layer is reported through the output's name, and the output then holds no
    // result lists.
    if (!layer) {
        output->SetName(QStringLiteral("Chybí vrstva autotextů"));
        return false;
    }
    if (layer->GetCount() == 0) {
        output->SetName(QStringLiteral("Vrstva autotextů je prázdná"));
        return false;
    }
    auto *solved = new TGeometryElementCollection;
    solved->SetName(SolvedText.isEmpty() ? QStringLiteral("Solved") : SolvedText);
    auto *touched = new TGeometryElementCollection;
    touched->SetName(TouchedText.isEmpty() ? QStringLiteral("Touched") : TouchedText);
    output->AddElement(solved);
    output->AddElement(touched);
    m_solved = solved;
    m_touched = touched;
    auto *done = new TOwnerEntity;
    done->SetName(QStringLiteral("Done"));
    m_done.replace(*this, done);
    return true;
}

void TSetPorostTextVisibility::DoIt()
{
    if (!prepare())
        return;
    const ClassInfo *groupClass = ptvClass("Tgis_PorostniSkupina");
    const ClassInfo *standClass = ptvClass("Tgis_Porost");
    TGeometryAnnotationCollection *layer = GACollection();
    if (!groupClass || !standClass)
        return;
    const WeakRef<TGeometryAnnotationCollection> walked(layer);
    const WeakRef<TSetPorostTextVisibility> self(this);
    StartProgress(Comment, 0, layer->GetCount() - 1);
    for (int i = 0; i < walked->GetCount(); ++i) {
        SetProgress(i);
        ProcessPendingMessages();
        // The messages just handled may have freed the tool, the layer or the lists, or shortened
        // the layer, so all of them are tested before the next access.
        if (!self || !walked || !m_solved || !m_touched || !m_done || i >= walked->GetCount())
            return;
        auto *annotation = ElementAs<TGeometryTextAnnotation>(walked->Get(i));
        const std::vector<TGeometry *> anchors = annotation ? annotation->Anchors() : std::vector<TGeometry *>{};
        // Only the first anchor decides which stand a text belongs to.
        TElement *group = anchors.empty() ? nullptr : AnchorElementOfClass(*anchors.front(), *groupClass);
        auto *stand = group ? dynamic_cast<TRectEntity *>(group->FindOwnerClass(*standClass)) : nullptr;
        if (!stand || m_done->IndexOf(stand) >= 0)
            continue;
        // Marked before its areas are examined, so a stand that is skipped below is not examined
        // again for its other texts.
        m_done->AddElement(stand);
        // The stand's areas, group by group.
        std::vector<TGeometry *> areas;
        for (TElement *child : stand->Children()) {
            auto *unit = dynamic_cast<TGeometryElement *>(child);
            TGeometry *g = unit && child->classInfo().inheritsFrom(*groupClass) ? unit->Geometry() : nullptr;
            if (!g)
                continue;
            // The parts of a multi-area count one by one: a single group with three parts gives
            // three areas and passes the test for two.
            if (auto *multi = dynamic_cast<TMultiAreaElement *>(g)) {
                for (TElement *part : multi->Children())
                    if (auto *area = ElementAs<TGeometry>(part))
                        areas.push_back(area);
            } else {
                areas.push_back(g);
            }
        }
        if (areas.size() < 2)
            continue;
        std::vector<TGeometryTextAnnotation *> shown;
        bool touched = false;
        for (TGeometry *area : areas) {
            TGeometryTextAnnotation *text = HoldingAnnotation(area, *walked);
            if (!text)
                continue;
            // One hidden or unlinked text is enough to leave the whole stand as it is: the walk
            // over its areas stops here, before any visibility is changed.
            if (!text->Visible() || !text->Linked()) {
                m_touched->AddAndUpdateRect(stand);
                touched = true;
                break;
            }
            // One text may hold several areas. It is kept once, so a stand whose two areas share a
            // text has one entry and that text stays visible.
            if (std::find(shown.begin(), shown.end(), text) == shown.end())
                shown.push_back(text);
        }
        // A stand without any text in this layer has nothing to settle.
        if (touched || shown.empty())
            continue;
        m_solved->AddAndUpdateRect(stand);
        for (size_t k = 0; k < shown.size(); ++k)
            shown[k]->SetVisible(k == 0);
    }
}

} // namespace pluvo
