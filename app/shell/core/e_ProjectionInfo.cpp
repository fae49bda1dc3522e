/*
 * Keeps a browser-like history of views and a set of named views. The records lie newest first and
 * m_actual marks the current one; RecordView either fills a blank current record or calls
 * NewProjection, which drops the newer records and puts the new one at index 0.
 * TProjectionInfoModel finds or makes both lists by name, and AddNamedView copies the history's
 * current record into the named list.
 */
#include "app/shell/core/e_ProjectionInfo.h"

#include <QStringList>

namespace pluvo {

PLUVO_DEFINE_CLASS(TProjectionInfo, TNameElement, "ProjectionInfo")
PLUVO_DEFINE_CLASS(TProjectionInfoEntity, TOwnerEntity, "ProjectionInfo")
PLUVO_DEFINE_CLASS_NOPROPS(TProjectionInfoModel, TOwnerEntity, "ProjectionInfo")

void TProjectionInfo::declareProperties(PropertyTable<TProjectionInfo> &t)
{
    t.field("X", &Self::X);
    t.field("Y", &Self::Y);
    t.field("Scale", &Self::Scale);
    t.field("VirtualScale", &Self::VirtualScale);
}

void TProjectionInfoEntity::declareProperties(PropertyTable<TProjectionInfoEntity> &t)
{
    t.add("ActualInfoIndex", &Self::ActualInfoIndex, &Self::SetActualInfoIndex);
}

TProjectionInfo *TProjectionInfoEntity::ActualProjectionInfo()
{
    // Asking for the current record of an empty history changes it: a blank record is added and
    // becomes current, so RecordView has something to fill.
    if (GetCount() == 0) {
        AddElement(new TProjectionInfo);
        m_actual = 0;
    }
    // SetActualInfoIndex stores whatever it is given, so the range is tested here.
    if (m_actual < 0 || m_actual >= GetCount())
        return nullptr;
    return dynamic_cast<TProjectionInfo *>(Get(m_actual));
}

void TProjectionInfoEntity::Previous()
{
    // With three records the index can climb from 0 to 2; at 2 NoPrevious holds and the call does
    // nothing.
    if (!NoPrevious())
        ++m_actual;
}

void TProjectionInfoEntity::Next()
{
    if (!NoNext())
        --m_actual;
}

void TProjectionInfoEntity::NewProjection(double x, double y, double scale, double virtualScale)
{
    // The index is clamped to the list: a negative one frees nothing, one past the end frees every
    // record. With index 2 of five records, 0 and 1 are freed, the old current record moves to 0
    // and ends at 1 once the new one is inserted.
    const int newer = std::min(std::max(m_actual, 0), GetCount());
    for (int i = 0; i < newer; ++i)
        FreeElement(Get(0));
    auto *record = new TProjectionInfo;
    record->X = x;
    record->Y = y;
    record->Scale = scale;
    record->VirtualScale = virtualScale;
    InsertElement(0, record);
    m_actual = 0;
}

void TProjectionInfoEntity::RecordView(double x, double y, double scale, double virtualScale)
{
    TProjectionInfo *actual = ActualProjectionInfo();
    // Overwriting the blank record instead of adding to it keeps Previous from stepping back to a
    // view that was never shown.
    if (actual && actual->IsEmpty()) {
        actual->X = x;
        actual->Y = y;
        actual->Scale = scale;
        actual->VirtualScale = virtualScale;
        return;
    }
    NewProjection(x, y, scale, virtualScale);
}

TProjectionInfoEntity *TProjectionInfoModel::History()
{
    return dynamic_cast<TProjectionInfoEntity *>(
        FindOrCreateElementName(TProjectionInfoEntity::staticClass(), QStringLiteral("Projections")));
}

TOwnerEntity *TProjectionInfoModel::Named()
{
    return dynamic_cast<TOwnerEntity *>(
        FindOrCreateElementName(TOwnerEntity::staticClass(), QStringLiteral("Named Projections")));
}

TProjectionInfo *TProjectionInfoModel::NamedView(const QString &name)
{
    TOwnerEntity *named = Named();
    return named ? dynamic_cast<TProjectionInfo *>(named->FindElementName(name)) : nullptr;
}

bool TProjectionInfoModel::AddNamedView(const QString &name)
{
    // All refusals come before the new record is allocated, and testing Named() here is what
    // allows its use without a test below.
    if (name.isEmpty() || NamedView(name) || !Named())
        return false;
    TProjectionInfoEntity *history = History();
    TProjectionInfo *actual = history ? history->ActualProjectionInfo() : nullptr;
    auto *view = new TProjectionInfo;
    view->SetName(name);
    // Without a current record the view keeps its defaults, such as VirtualScale 5000.
    if (actual) {
        view->X = actual->X;
        view->Y = actual->Y;
        view->Scale = actual->Scale;
        view->VirtualScale = actual->VirtualScale;
    }
    Named()->AddElement(view);
    return true;
}

bool TProjectionInfoModel::DeleteNamedView(const QString &name)
{
    TProjectionInfo *view = NamedView(name);
    if (!view)
        return false;
    Named()->FreeElement(view);
    return true;
}

QStringList TProjectionInfoModel::NamedViewNames()
{
    QStringList names;
    if (TOwnerEntity *named = Named())
        for (TElement *e : named->Children())
        names << e->GetName();
    return names;
}

} // namespace pluvo
