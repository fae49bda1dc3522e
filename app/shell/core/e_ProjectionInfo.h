#pragma once

// The views a map window remembers: a view record (centre, scale and
// reference scale), the history of views with its current record (the
// newest at index 0, stepping back goes to higher indexes, like a
// browser's back and forward), and the model the project keeps: the
// history "Projections" and the views saved under names, "Named
// Projections". The map window's projections frame records each view change
// (message 56) here and sets the window's view from the current record.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TProjectionInfo : public TNameElement {
    PLUVO_CLASS(TProjectionInfo, TNameElement)
public:
    double X = 0;
    double Y = 0;
    double Scale = 0;
    double VirtualScale = 5000;
    // A record whose centre has X or Y zero is the empty first record.
    bool IsEmpty() const { return X == 0 || Y == 0; }
};

class TProjectionInfoEntity : public TOwnerEntity {
    PLUVO_CLASS(TProjectionInfoEntity, TOwnerEntity)
public:
    int ActualInfoIndex() const { return m_actual; }
    void SetActualInfoIndex(int index) { m_actual = index; }
    // The current record, created empty when the history is empty; none
    // when the index lies outside a non-empty history.
    TProjectionInfo *ActualProjectionInfo();
    // Nothing newer: the index is 0 or below.
    bool NoNext() const { return m_actual <= 0; }
    // Nothing older: the index is at or past the last record.
    bool NoPrevious() const { return m_actual >= GetCount() - 1; }
    // One step towards older records, unless there is none.
    void Previous();
    // One step towards newer records, unless there is none.
    void Next();
    // Frees every record newer than the current one and makes a new
    // current record of the view at index 0.
    void NewProjection(double x, double y, double scale, double virtualScale);
    // A view change: fills the empty first record, otherwise adds a new
    // current one (dropping the forward history).
    void RecordView(double x, double y, double scale, double virtualScale);

private:
    int m_actual = 0;
};

class TProjectionInfoModel : public TOwnerEntity {
    PLUVO_CLASS(TProjectionInfoModel, TOwnerEntity)
public:
    // "Projections" and "Named Projections", made on first use.
    TProjectionInfoEntity *History();
    TOwnerEntity *Named();
    // The named view, none when the name is not there.
    TProjectionInfo *NamedView(const QString &name);
    // A named copy of the history's current record; false (nothing added)
    // for an empty name or a name already there.
    bool AddNamedView(const QString &name);
    // Frees the named view; false when the name is not there.
    bool DeleteNamedView(const QString &name);
    QStringList NamedViewNames();
};

} // namespace pluvo
