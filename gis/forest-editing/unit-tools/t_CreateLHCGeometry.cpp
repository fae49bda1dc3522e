#include "gis/forest-editing/unit-tools/t_CreateLHCGeometry.h"

#include "gis/forest-editing/unit-tools/ForestFrameIndex.h"

#include "gis/forest-editing/unit-tools/t_ForestLineTests.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/tools/MessageTurns.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/geometry/areas/t_AreasFromLines.h"
#include "platform/geometry/layertools/t_TransferLines.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/ui/Host.h"

#include <memory>

namespace pluvo {

PLUVO_DEFINE_CLASS(TCreateLHCGeometry, TTool, "t_CreateLHCGeometry")

void TCreateLHCGeometry::declareProperties(PropertyTable<TCreateLHCGeometry> &t)
{
    t.add("LIN_DET", &Self::LIN_DET, &Self::SetLIN_DET);
    t.add("ARE_Unit", &Self::ARE_Unit, &Self::SetARE_Unit);
    t.add("LIN_Unit", &Self::LIN_Unit, &Self::SetLIN_Unit);
    t.add("ForestModel", &Self::ForestModel, &Self::SetForestModel);
    t.add("UnitClassName", &Self::UnitClassName, &Self::SetUnitClassName);
    t.add("FrameClassName", &Self::FrameClassName, &Self::SetFrameClassName);
    t.add("Comment", &Self::Comment, &Self::SetComment);
    t.add("UnitColor", &Self::UnitColor, &Self::SetUnitColor);
    t.add("KURespect", &Self::KURespect, &Self::SetKURespect);
    t.add("DontRemoveOldGeometry", &Self::DontRemoveOldGeometry, &Self::SetDontRemoveOldGeometry);
    t.add("WithoutFinishPrompt", &Self::WithoutFinishPrompt, &Self::SetWithoutFinishPrompt);
    t.add("FreeEmptyUnit", &Self::FreeEmptyUnit, &Self::SetFreeEmptyUnit);
}

QString TCreateLHCGeometry::withComment(const QString &text) const
{
    return m_comment + QStringLiteral("\r\n") + text;
}

void TCreateLHCGeometry::resetUnit(Tgis_ForestUnit &unit)
{
    if (!m_dontRemoveOldGeometry)
        unit.SetGeometry(nullptr);
    unit.SetBarva(m_unitColor);
    unit.SetZnacka(1);
    if (TEntity *layer = m_areUnit.get())
        if (!m_dontRemoveOldGeometry || layer->IndexOf(&unit) < 0)
            layer->AddElement(&unit);
}

void TCreateLHCGeometry::resetBelow(Tgis_ForestUnit &unit)
{
    if (&unit.classInfo() == m_unitClass) {
        resetUnit(unit);
        return;
    }
    auto *parent = ElementAs<Tgis_ItemsForestUnit>(&unit);
    TEntity *items = parent ? parent->Items() : nullptr;
    if (!items)
        return;
    const bool childrenAreUnits = parent->GetItemClass() == m_unitClass;
    // Resetting a unit changes its geometry and its holders, never the
    // items of its parent: the list is read in place, by position.
    for (size_t i = 0; i < items->Children().size(); ++i) {
        auto *child = ElementAs<Tgis_ForestUnit>(items->Children()[i]);
        if (!child)
            continue;
        if (childrenAreUnits) {
            resetUnit(*child);
        } else if (auto *withItems = ElementAs<Tgis_ItemsForestUnit>(child); withItems && !withItems->NoItems()) {
            resetBelow(*child);
        }
    }
}

void TCreateLHCGeometry::ResetAll()
{
    const QString removing = QStringLiteral("Rušení stávajících Jednotek PRL");
    SetProgress(0);
    SetProgressText(removing + QStringLiteral(" Plochy ..."));
    if (!m_dontRemoveOldGeometry)
        if (TEntity *layer = m_areUnit.get())
            layer->FreeAll();
    SetProgressText(removing + QStringLiteral(" Linie ..."));
    if (!m_dontRemoveOldGeometry)
        if (TEntity *layer = m_linUnit.get())
            layer->FreeAll();
    SetProgressText(QStringLiteral("Inicializace jednotek PRL: "));
    SetProgress(0);
    if (Tgis_ForestModel *model = m_model.get())
        for (TElement *e : std::vector<TElement *>(model->Children()))
            if (auto *lhc = ElementAs<Tgis_LHC>(e))
                resetBelow(*lhc);
    if (auto *layer = ElementAs<TRectEntity>(m_areUnit.get()))
        layer->ResetAndUpdate();
}

void TCreateLHCGeometry::DoIt()
{
    m_built = m_assigned = m_gathered = 0;
    SetError(0);
    QString missing;
    if (!m_linDet) {
        SetError(kNoDetLines);
        missing = QStringLiteral("LIN_DET");
    }
    if (!m_areUnit) {
        SetError(kNoUnitAreas);
        missing = QStringLiteral("ARE_Unit");
    }
    if (!m_model) {
        SetError(kNoForestModel);
        missing = QStringLiteral("Model LHC");
    }
    m_noLines = !m_linUnit;
    if (Error() != 0) {
        port::showMessage(withComment(QStringLiteral("Povinný parametr ") + missing + QStringLiteral(" chybí")));
        return;
    }
    if (m_model->NoElements()) {
        port::showMessage(withComment(QStringLiteral("Model LHC není modelem LHC nebo neobsahuje žádné objekty!")));
        return;
    }
    const int yesNo = int(port::MsgButton::Yes) | int(port::MsgButton::No);
    if (!m_areUnit->NoElements() && !m_dontRemoveOldGeometry &&
        port::host().askDestructive(QStringLiteral("Jednotky PRL už jakousi geometrii mají, ta bude zrušena a "
                                                   "nahrazena novou. Pokračovat?"),
                                    QStringLiteral("?"), yesNo) != port::MsgButton::Yes)
        return;
    m_unitClass = m_unitClassName.isEmpty() ? nullptr : GetRegisteredClass(m_unitClassName);
    if (!m_unitClass) {
        if (port::host().ask(QStringLiteral("Chybí (nebo je špatně)třída Jednotky PRL[") + m_unitClassName +
                                 QStringLiteral("] a bude tudíž nahrazena Porostem (Tgis_Porost). Pokračovat?"),
                             QStringLiteral("?"), yesNo) != port::MsgButton::Yes)
            return;
        m_unitClass = &Tgis_Porost::staticClass();
    }
    // An unknown detail class would select lines by stand groups and then
    // give no area to any unit: the run stops before it resets anything.
    m_frameClass = m_frameClassName.isEmpty() ? &Tgis_PorostniSkupina::staticClass()
                                              : GetRegisteredClass(m_frameClassName);
    if (!m_frameClass) {
        SetError(kUnknownFrameClass);
        port::showMessage(withComment(QStringLiteral("Neznámá třída detailních jednotek [") + m_frameClassName +
                                      QStringLiteral("]")));
        return;
    }

    StartProgress(m_comment, 0, 0);
    ResetAll();

    // The boundary lines of the PRL units.
    SetProgressText(QStringLiteral("Přenos linií z DET..."));
    SetMaxProgress(m_linDet ? m_linDet->GetLastIndex() : 0);
    auto gathered = std::make_unique<TPolyLineCollection>();
    {
        TForestBorderTestTool test;
        test.SetFrameClass(m_unitClass);
        test.SetRefFrameClass(m_frameClass);
        test.SetKURespect(m_kuRespect);
        // Each area is asked about from every line around it: the test
        // keeps its answers while the owners stay as they are, and the
        // gathering's own adds (a line object into the new collection) do
        // not change them.
        test.SetKeepSideAnswers(true);
        // Areas sharing their boundary lines are about half as many as
        // the lines: room for their answers is made once.
        test.ReserveSideAnswers(m_linDet->GetCount() / 2);
        // The layer and the collection are fetched again after each turn
        // of the messages, and only then.
        const WeakRef<TPolyLineCollection> into = gathered.get();
        TEntity *det = nullptr;
        TPolyLineCollection *lines = nullptr;
        for (int i = 0;; ++i) {
            if (MessageTurn(this, i, 50)) {
                det = m_linDet.get();
                lines = into.get();
            }
            if (!det || !lines || i >= det->GetCount())
                break;
            auto *line = ElementAs<TTopolLineElement>(det->Children()[size_t(i)]);
            auto *polyline = line ? ElementAs<TPolyLineElement>(line->Geometry()) : nullptr;
            if (polyline && !test.TestLine(*polyline))
                test.KeepAnswersOver(*lines, [&] { lines->AddElement(line); });
        }
        gathered->ResetAndUpdate();
        m_gathered = gathered->GetCount();
    }

    SetProgress(0);
    SetProgressText(QStringLiteral("kopie linií..."));
    if (!m_noLines) {
        TCopyLinesFromTo copy;
        copy.SetNoProgress(true);
        copy.SetDontSaveNewLines(true);
        copy.SetInput(gathered.get());
        copy.SetOutput(m_linUnit.get());
        copy.DoIt();
    }

    SetProgressText(QStringLiteral("Tvorba ploch Jednotek PRL ..."));
    TAreasFromClearLines build;
    build.SetNoProgress(true);
    build.SetInput(gathered.get());
    build.DoIt();

    Tgis_ForestModel *model = m_model.get();
    auto *areas = ElementAs<TEntity>(build.Output());
    if (model && areas) {
        model->SetUpdateAll(true);
        // The frames under the areas' label points, as the model selector
        // finds them, from an index of the frames made once: the frames'
        // geometry stays as it is while the units above them gain areas.
        ForestFrameIndex frames(*model, m_frameClass, m_unitClass);
        for (TElement *e : std::vector<TElement *>(areas->Children())) {
            auto *area = ElementAs<TPolyLineAreaElement>(e);
            if (!area)
                continue;
            ++m_built;
            frames.Find(area->GetX(), area->GetY());
            Tgis_ForestUnit *unit = frames.Frame() ? frames.ReferenceFrame() : nullptr;
            if (!unit)
                continue;
            // The area was built by this run from the lines: it holds
            // border lines and holes, never a unit or what holds one.
            const KnownNotOwnerScope builtArea(area, unit);
            unit->AddGeometry(area);
            ++m_assigned;
        }
        model->SetUpdateAll(true);
    }
    // The gathered lines only leave the temporary collection; the built
    // areas no unit took go with the area tool.
    gathered.reset();

    if (!m_withoutFinishPrompt)
        port::showMessage(withComment(QStringLiteral("Vytvořeno ploch: %1, přiřazeno jednotkám PRL: %2, vyřazeno: %3")
                                          .arg(m_built)
                                          .arg(m_assigned)
                                          .arg(AreasDiscarded())));
    PostMsg(tm_ModelChanged, nullptr, nullptr, false);
}

} // namespace pluvo
