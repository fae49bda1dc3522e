/*
 * The map is exported district by district through a work model that is rebuilt for each one. DoIt
 * goes through the frame areas, names the current district in ActualName, has the work layers
 * filled with the source elements belonging to it, runs the export script on them and empties the
 * model again. ActualName must be set before the selection and the script, because the LS_KOD
 * comparison, the progress texts and FullBlockName read it. Elements and layers are held by
 * reference number or weak reference across message turns, since they may be gone afterwards.
 */
#include "gis/forest-editing/unit-tools/t_LHCDivider.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/core/world/e_World.h"
#include "platform/core/world/t_OldMainTool.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/spatial/t_SpatialAnalysis.h"
#include "platform/port/ui/Host.h"
#include "platform/script/line/t_CommandLine.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TLHCDivider, TTool, "t_LHCDivider")

void TLHCDivider::declareProperties(PropertyTable<TLHCDivider> &t)
{
    t.add("SourceDirectory", &Self::SourceDirectory, &Self::SetSourceDirectory);
    t.add("DestinationDirectory", &Self::DestinationDirectory, &Self::SetDestinationDirectory);
    t.add("FrameAreas", &Self::FrameAreas, &Self::SetFrameAreas);
    t.add("SourceEntity", &Self::SourceEntity, &Self::SetSourceEntity);
    t.add("WorkEntity", &Self::WorkEntity, &Self::SetWorkEntity);
    t.add("ExportScript", &Self::ExportScript, &Self::SetExportScript);
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.readOnly("FullBlockName", &Self::FullBlockName);
    t.add("Brzda", &Self::Brzda, &Self::SetBrzda);
    t.add("ARE_DET_By_LS_KOD", &Self::ARE_DET_By_LS_KOD, &Self::SetARE_DET_By_LS_KOD);
    t.add("ActualName", &Self::ActualName, &Self::SetActualName).stored(false);
}

// Joins the destination, the current district and the block name with backslashes, adding one only
// where the path is not empty and does not already end in one. "C:\out", "12" and "map" give
// "C:\out\12\map"; with an empty district name the result is "C:\out\map".
QString TLHCDivider::FullBlockName() const
{
    QString path = m_destinationDirectory;
    for (const QString &part : {m_actualName, m_blockName}) {
        if (!path.isEmpty() && !path.endsWith(QLatin1Char('\\')))
            path += QLatin1Char('\\');
        path += part;
    }
    return path;
}

void TLHCDivider::CreateWorkModel()
{
    TEntity *work = m_workEntity.get(), *source = m_sourceEntity.get();
    if (!work || !source)
        return;
    work->FreeAll();
    for (TElement *layer : source->Children()) {
        // A layer whose class has no create function gets no counterpart here, and SelectByArea
        // then passes it over because it finds no work layer of that name.
        TElement *made = layer->classInfo().create ? layer->classInfo().create() : nullptr;
        if (!made)
            continue;
        made->SetName(layer->GetName());
        work->AddElement(made);
    }
}

void TLHCDivider::FreeWorkModel()
{
    if (TEntity *work = m_workEntity.get())
        work->FreeAll();
}

namespace {

bool dividerPointIn(TGeometry *district, double x, double y)
{
    auto *area = ElementAs<TRectEntity>(district);
    return area && area->IsHitByXY(x, y, 0.0);
}

} // namespace

// Expects the empty layers of CreateWorkModel and matches them to the source layers by name. The
// order of the source layers matters: the lines of LIN_DET can be chosen through their areas only
// if ARE_DET was handled before them.
void TLHCDivider::SelectByArea(TGeometry *district)
{
    TEntity *source = m_sourceEntity.get(), *work = m_workEntity.get();
    if (!district || !source || !work)
        return;
    const WeakRef<TGeometry> heldDistrict = district;
    TSpatialAnalysisTool relate;
    WeakRef<TEntity> workAreDet;
    const std::vector<qint32> layers = ChildRefs(*source);
    for (qint32 ref : layers) {
        auto *layer = ElementAs<TEntity>(ElementHandles::elementOf(ref));
        if (!layer || layer->NoElements())
            continue;
        const QString name = layer->GetName();
        SetProgressText(QStringLiteral("Rev.č. ") + m_actualName + QStringLiteral(" Vrstva ") + name);
        SetMaxProgress(layer->GetLastIndex());
        SetProgress(0);
        MessageTurn(nullptr, 0);
        // The message turn may have freed the layer, the work entity or the district, so they are
        // looked up again before use.
        layer = ElementAs<TEntity>(ElementHandles::elementOf(ref));
        work = m_workEntity.get();
        if (!layer || !work || !heldDistrict)
            return;
        if (name == QLatin1String("LIN_REV") || name == QLatin1String("ARE_REV"))
            continue;
        const WeakRef<TEntity> target = ElementAs<TEntity>(work->FindElementName(name));
        if (!target)
            continue;
        bool byProperty = false;
        if (name == QLatin1String("ARE_DET")) {
            // An ARE_DET layer that is empty or has no work counterpart never gets here; LIN_DET
            // is then selected by geometry like other line layers.
            workAreDet = target.get();
            byProperty = m_byLsKod;
        }
        const bool linesByAreas = name == QLatin1String("LIN_DET") && workAreDet;
        WalkChildren<TGeometryElement>(
            this, layer, 100, [&] { return bool(target) && bool(heldDistrict); },
            [&](TGeometryElement &element, int) {
                TGeometry *area = heldDistrict.get();
                // A cheap comparison of extents spares the exact tests for distant elements. It is
                // left out when selecting by LS_KOD, where the code decides alone and the position
                // plays no part.
                if (!byProperty && !element.IsOverRegion(area->MinX(), area->MinY(), area->MaxX(), area->MaxY()))
                    return;
                bool take = false;
                if (byProperty) {
                    take = element.GetPropertyStringByName(QStringLiteral("LS_KOD")) == m_actualName;
                } else if (TGeometry *geometry = element.Geometry()) {
                    // A multiple area is taken whole as soon as the X/Y point of one part lies in
                    // the district, so one with parts in two districts can go into both.
                    if (auto *multi = ElementAs<TMultiAreaElement>(geometry)) {
                        for (TElement *p : multi->Children())
                            if (auto *part = ElementAs<TRectEntity>(p); part && dividerPointIn(area, part->GetX(), part->GetY())) {
                                take = true;
                                break;
                            }
                    } else if (geometry->Is<TAreaElement>()) {
                        // A simple area is judged by its single X/Y point. One that crosses the
                        // district border is therefore neither cut nor chosen for merely
                        // overlapping.
                        take = dividerPointIn(area, geometry->GetX(), geometry->GetY());
                    } else if (geometry->Is<TPolyLineElement>()) {
                        // With the areas already chosen, a line follows them: it is taken if a
                        // topological area of the work ARE_DET is found among its owners.
                        // Otherwise the spatial relation of the line to the district decides.
                        take = linesByAreas ? geometry->FindClassWithOwnerInOwners(TTopolAreaElement::staticClass(),
                                                                                     workAreDet.get()) != nullptr
                                            : relate.Relate(geometry, area);
                    } else {
                        take = dividerPointIn(area, element.GetX(), element.GetY());
                    }
                }
                if (take)
                    target->AddElement(&element);
            });
        // The extent is refreshed once per layer, after all its elements have been added.
        if (auto *rect = ElementAs<TRectEntity>(target.get()))
            rect->ResetAndUpdate();
    }
}

bool TLHCDivider::RunExportScript(QString *failure)
{
    const QString file = ExpandProgramPath(m_exportScript);
    if (m_exportScript.isEmpty() || !QFileInfo::exists(file)) {
        if (failure)
            *failure = QStringLiteral("skript ") + file + QStringLiteral(" nenalezen");
        return false;
    }
    auto *mainTool = World() ? dynamic_cast<TOldMainTool *>(World()->MainTool()) : nullptr;
    int errors = 0;
    QString first;
    // The temporary sink counts the errors and keeps the text of the first, while passing each one
    // on to the previous sink or, without one, to the user. It refers to local variables of this
    // method, so the previous sink must be back in place before the method returns.
    const ScriptErrorSink previous = CurrentScriptErrorSink();
    SetScriptErrorSink([&](const TCommandLine &reporter, int code, const QString &text) {
        if (errors++ == 0)
            first = text;
        if (previous)
            previous(reporter, code, text);
        else
            port::showError(text);
    });
    // The script runs to its end here, with the work model holding the
    // district, and reads the divider through the main tool.
    if (mainTool) {
        // The earlier sender is restored after the script, so the main tool does not go on
        // pointing to this divider.
        TElement *before = mainTool->ScriptSender();
        mainTool->SetScriptSender(this);
        mainTool->SetExecuteScript(file);
        mainTool->SetScriptSender(before);
    } else {
        // Without a main tool the script runs in an interpreter of its own, and no ScriptSender is
        // set for it.
        TCommandLine interpreter;
        interpreter.SetFileName(file);
        interpreter.DoIt();
    }
    SetScriptErrorSink(previous);
    if (errors > 0 && failure)
        *failure = first;
    return errors == 0;
}

void TLHCDivider::DoIt()
{
    SetError(0);
    // An empty directory ends the run silently, while one that is named but does not exist is
    // reported. Neither case sets an error code.
    if (m_sourceDirectory.isEmpty())
        return;
    if (!QDir(m_sourceDirectory).exists()) {
        port::showMessage(QStringLiteral("Zdrojová složka: ") + m_sourceDirectory + QStringLiteral(" nenalezena!!!"));
        return;
    }
    if (m_destinationDirectory.isEmpty())
        return;
    if (!QDir(m_destinationDirectory).exists()) {
        port::showMessage(QStringLiteral("Cílová složka: ") + m_destinationDirectory + QStringLiteral(" nenalezena!!!"));
        return;
    }
    if (!m_frameAreas || !m_workEntity)
        return;
    StartProgress(QStringLiteral("Dělení LHC po revírech"), 0, 0);
    const std::vector<qint32> districts = ChildRefs(*m_frameAreas);
    // A positive Brzda limits the run to that many entries from the start of the list; zero or
    // less means no limit. Skipped entries count too: with a limit of 3 and a second entry that
    // has no area, two districts are exported.
    for (size_t i = 0; i < districts.size() && (m_brzda <= 0 || int(i) < m_brzda); ++i) {
        CreateWorkModel();
        auto *element = ElementAs<TGeometryElement>(ElementHandles::elementOf(districts[i]));
        TGeometry *area = element ? element->Geometry() : nullptr;
        if (!area || !(area->Is<TAreaElement>() || area->Is<TMultiAreaElement>()))
            continue;
        m_actualName = element->GetName();
        SelectByArea(area);
        SetProgress(0);
        SetProgressText(QStringLiteral(" Zápis rev.č. ") + m_actualName + QStringLiteral(" na disk"));
        MessageTurn(nullptr, 0);
        QString failure;
        const bool exported = RunExportScript(&failure);
        // The work model is emptied before the result is examined, so it does not keep the
        // district's elements after a failed export either. The failure then ends the run, and the
        // remaining districts are not tried.
        FreeWorkModel();
        if (!exported) {
            SetError(kExportFailed);
            port::showError(QStringLiteral("Export revíru ") + m_actualName + QStringLiteral(" se nezdařil: ") +
                            failure);
            return;
        }
    }
}

} // namespace pluvo
