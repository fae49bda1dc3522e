/*
 * Wraps a batch tool's run with the handling of the findings it leaves in one named property.
 * BeforeRun() frees what the lists there hold; AfterRun() reads the property again, writes the
 * counts to the protocol and hands the lists to the map window's check session, from which the
 * error list is shown. Both use FindingLists(), so they agree on what a list is.
 */
#include "app/shell/checks/ToolFindings.h"

#include "app/shell/checks/ErrorListWindow.h"
#include "app/shell/checks/MapChecks.h"
#include "app/shell/map/t_GraphicForm.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/geometry/shapes/e_GeometryElement.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TToolWithFindings, TToolWithDialog, "ToolFindings")

void TToolWithFindings::declareProperties(PropertyTable<TToolWithFindings> &t)
{
    t.add("Findings", &Self::Findings, &Self::SetFindings);
}

namespace {

// A collection of findings, as opposed to a finding (an element with a
// geometry of its own, such as a parcel part or a parcel group).
bool isFindingCollection(TElement *element)
{
    return dynamic_cast<TEntity *>(element) && !dynamic_cast<TGeometryElement *>(element);
}

// A geometry element is judged by its own geometry alone, any other entity by its direct children,
// one level deep.
bool placedOnMap(TElement *finding)
{
    if (auto *object = dynamic_cast<TGeometryElement *>(finding))
        return object->Geometry() != nullptr;
    if (auto *holder = dynamic_cast<TEntity *>(finding))
        for (TElement *held : holder->Children())
            if (auto *object = dynamic_cast<TGeometryElement *>(held); object && object->Geometry())
                return true;
    return false;
}

} // namespace

// Once one child is a collection, findings lying directly beside it are not listed. An output
// holding "Multi" and "SKP:PAR SUM!" gives two lists; "Multi" itself, holding only geometry
// elements, gives one list under its own name. Null gives none.
std::vector<std::pair<QString, TEntity *>> TToolWithFindings::FindingLists(TEntity *findings)
{
    std::vector<std::pair<QString, TEntity *>> lists;
    if (!findings)
        return lists;
    bool collections = false;
    for (TElement *child : findings->Children())
        if (isFindingCollection(child)) {
            collections = true;
            lists.emplace_back(child->GetName().trimmed(), static_cast<TEntity *>(child));
        }
    if (!collections)
        lists.emplace_back(findings->GetName().trimmed(), findings);
    return lists;
}

void TToolWithFindings::BeforeRun(TTool *batch)
{
    // The parcels and groups listed stay in the model; what the tool made
    // to hold them goes.
    for (const auto &[name, list] : FindingLists(dynamic_cast<TEntity *>(GetObjectPropertyByName(batch, m_findings))))
        list->FreeAll();
}

void TToolWithFindings::AfterRun(TTool *batch, TGraphicForm *window)
{
    // Drops the ellipsis character, so a caption "Kontrola…" reads "Kontrola" in the messages.
    const QString caption = Caption().remove(QChar(0x2026)).trimmed();
    const auto lists = FindingLists(dynamic_cast<TEntity *>(GetObjectPropertyByName(batch, m_findings)));
    int found = 0;
    for (const auto &[name, list] : lists) {
        if (list->GetCount() == 0)
            continue;
        found += list->GetCount();
        PostTextMsg(tm_AddToProtocol, QStringLiteral("%1 – %2: %3").arg(caption, name).arg(list->GetCount()));
        for (TElement *finding : list->Children())
            if (!placedOnMap(finding))
                PostTextMsg(tm_AddToProtocol, QStringLiteral("    %1").arg(finding->GetName()));
    }
    // A session is created only when something was found; otherwise this may be null.
    TMapCheckSession *session = TMapCheckSession::Of(window, found > 0);
    if (found == 0) {
        // The findings of an earlier run are no longer drawn.
        if (session)
            session->ShowAreaLists({});
        port::showMessage(caption + QStringLiteral(": nic nenalezeno."));
        return;
    }
    if (!session)
        return;
    session->ShowAreaLists(lists);
    // Tested after ShowAreaLists(): findings were counted, yet none gave an item to step to, so
    // the message points to the protocol instead of opening an empty list.
    if (session->Items().empty())
        port::showMessage(caption + QStringLiteral(": nalezené prvky nemají místo v mapě, jsou vypsány v protokolu."));
    else
        vorem::shell::ErrorListWindow::Show(*session);
}

} // namespace pluvo
