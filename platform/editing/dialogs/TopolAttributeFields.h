#pragma once

// The fields the TopoL line and point forms share: the kind list (each
// entry the kind's name and code, "Cesta[12]", carrying the kind; a bare
// entry carries none), the colour field (its caption the colour code, its
// background that colour), the symbol, the precision, and the grid of
// extra named properties. The dialogs fill them from the kinds catalogue
// and read them back.

#include "platform/core/elements/WeakRef.h"
#include "platform/editing/dialogs/e_TopolDruhy.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace pluvo {

class TIntegerListElement;

class TopolAttributeFields {
public:
    struct KindEntry {
        QString text;
        WeakRef<TTopolDruh> kind;
    };

    const QList<KindEntry> &Kinds() const { return m_kinds; }
    void ClearKinds();
    // Appends an entry; answers its index.
    int AddKind(const QString &text, TTopolDruh *kind);
    int IndexOfKind(const TTopolDruh *kind) const;
    int IndexOfText(const QString &text) const;
    // The selected entry, -1 when none; an index outside the list selects
    // none.
    int SelectedKind() const { return m_selected; }
    void SelectKind(int index);
    QString SelectedText() const;
    // The kind carried by the entry, none for a bare entry or no entry.
    TTopolDruh *KindAt(int index) const;
    // The person picks an entry (the list's change event).
    void PickKind(int index);
    std::function<void()> OnKindChange;

    // The colour field: its caption, and the background shown for it.
    QString ColorText() const { return m_colorText; }
    quint32 ColorRgb() const { return m_colorRgb; }
    void SetColorText(const QString &caption);
    // The caption as a colour code, none when it holds no number.
    std::optional<int> ColorCode() const;
    // A click on the colour field.
    void ClickColorPanel();
    std::function<void()> OnColorClick;

    // "Značka:" (0 to 100000) and "Atr.původu:" (0 to 10).
    static constexpr int kMaxZnacka = 100000;
    static constexpr int kMaxAtrPuv = 10;
    int Znacka() const { return m_znacka; }
    void SetZnacka(int v) { m_znacka = qBound(0, v, kMaxZnacka); }
    int AtrPuv() const { return m_atrPuv; }
    void SetAtrPuv(int v) { m_atrPuv = qBound(0, v, kMaxAtrPuv); }

    // The grid: one row per name; the panel shows exactly when there are
    // names.
    QStringList DynamicNames() const { return m_names; }
    void SetDynamicNames(const QStringList &names);
    bool DynamicPanelVisible() const { return !m_names.isEmpty(); }
    QString GridValue(const QString &name) const;
    void SetGridValue(const QString &name, const QString &value);
    // Reads every row's value from the element by name, or writes them
    // into it (giving it a property list when it has none).
    void ReadGrid(const TElement *element);
    void WriteGrid(TElement *element) const;

    // Refills the kind list from the collection: every kind when `all`
    // (its code then appended to the offered codes), else the kinds whose
    // code is offered, in collection order.
    void FillKinds(const TTopolDruhCollection *collection, bool all, TIntegerListElement &offered);
    // Shows the kind's colour and symbol.
    void ShowKind(const TTopolDruh *kind);

private:
    QList<KindEntry> m_kinds;
    int m_selected = -1;
    QString m_colorText;
    quint32 m_colorRgb = 0;
    int m_znacka = 0;
    int m_atrPuv = 0;
    QStringList m_names;
    QStringList m_values;
};

// The comma list of a list of codes ("12,14"; empty for none).
QString JoinIntegerList(const TIntegerListElement *list);

} // namespace pluvo
