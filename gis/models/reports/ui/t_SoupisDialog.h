#pragma once

// The settings dialog of the inventories, run from the desktop's menu: the
// parcel inventory by parcel, by parcel group or by compartment, the
// land-use change inventory and the typology inventory. The dialog lists
// the layers of the open project ("DATA") for each layer the inventory
// reads, the likeliest one chosen, and the inventory's own settings;
// "Spustit" runs the inventory on the project's forest and parcel models,
// which saves its workbook (or HTML table) and shows it.

#include "platform/core/tools/t_Tool.h"

class QComboBox;
class QDialog;

namespace pluvo {

class TEntity;

class TSoupisDialog : public TTool {
    PLUVO_CLASS(TSoupisDialog, TTool)
public:
    // "Parcely", "Skupiny", "Oddeleni", "Kultury" or "Typologie".
    QString Druh() const { return m_druh; }
    void SetDruh(const QString &v) { m_druh = v; }

    // Shows the dialog modally and runs the inventory on "Spustit". Without
    // a widget application nothing is shown; without a project one Czech
    // message.
    void DoIt() override;

    // The dialog's caption for the kind; empty for an unknown kind.
    static QString CaptionOf(const QString &druh);

private:
    QString m_druh = QStringLiteral("Parcely");
};

} // namespace pluvo
