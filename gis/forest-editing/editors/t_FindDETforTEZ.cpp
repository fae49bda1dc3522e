#include "gis/forest-editing/editors/t_FindDETforTEZ.h"

#include "gis/models/forest/build/e_ForestMapElements.h"
#include "platform/core/elements/MessagePump.h"
#include "platform/geometry/spatial/t_QTreeTools.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TFindDETforTEZ, TTool, "t_FindDETforTEZ")

void TFindDETforTEZ::declareProperties(PropertyTable<TFindDETforTEZ> &t)
{
    t.add("DET", &Self::DET, &Self::SetDET);
    t.add("TEZ", &Self::TEZ, &Self::SetTEZ);
}

void TFindDETforTEZ::DoIt()
{
    m_attached = 0;
    if (!m_det || !m_tez) {
        port::showMessage(QStringLiteral("Chybí jedna z vrstev DET nebo TEZ"));
        return;
    }
    if (m_tez->NoElements())
        return;
    TRectEntityQTree tree;
    TAddEntityToQTree fill;
    fill.SetNoProgress(true);
    fill.SetInput(m_det.get());
    fill.SetOutput(&tree);
    fill.DoIt();
    TFindRectEntityInQTreeByXY finder;
    finder.SetInput(&tree);
    finder.SetTolerance(0);

    StartProgress(QStringLiteral("Zařazování těžebních ploch ke skupinám"), 0, m_tez->GetLastIndex());
    SetProgressText(QStringLiteral("0/0"));
    // The layer is read anew after every turn of the message loop: a
    // handler may have changed or freed it. The tree holds the stand
    // groups weakly enough: a group freed meanwhile leaves it.
    for (int i = 0;; ++i) {
        TEntity *layer = m_tez.get();
        if (!layer || i >= layer->GetCount())
            break;
        SetProgress(i);
        auto *area = ElementAs<Tgis_UserAreaElement>(layer->Get(i));
        if (!area)
            continue;
        finder.SetX(area->GetX());
        finder.SetY(area->GetY());
        finder.DoIt();
        auto *group = ElementAs<Tgis_PorostniSkupina>(finder.Output());
        if (!group)
            continue;
        area->Set_Skupina(group);
        ++m_attached;
        SetProgressText(QString::number(m_attached) + QLatin1Char('/') + QString::number(i + 1));
        ProcessPendingMessages();
    }
    EndProgress();
}

} // namespace pluvo
