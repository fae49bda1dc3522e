#pragma once

// The windows of the central plan database's dialogs: "Seznam LHC" (the
// unit list window, or a plain choice of a unit), "Zadej LHC" (a unit's pair), "Výběr ODD_ID" and "Ukončení
// transakce" with its three answers. The desktop installs them for the
// logic of forest/stores/central while it runs.
//
// The script tool TSeznamLHC logs in to the central database (the alias
// "LHP" of the settings file) and shows "Seznam LHC" over it; the menu
// "LHP" of the main window runs it.

#include "forest/stores/central/CentralDialogs.h"
#include "platform/core/tools/t_Tool.h"

#include <memory>

class QWidget;

namespace pluvo::central {
class CentralConnection;
}

namespace vorem::shell {

class CentralDialogsWindow final : public pluvo::central::CentralDialogs {
public:
    explicit CentralDialogsWindow(QWidget *parent = nullptr);
    ~CentralDialogsWindow() override;
    // The list window with its buttons and "OK"/"Storno"; its selection
    // forms get connections of their own from a server connection, and a
    // whole unit is copied into the database of the alias "LHP_NOVA"
    // (logged in on first use).
    bool seznamLHC(pluvo::central::TFU_DTB_LES &form, int &row) override;
    bool vyberLHC(const QList<pluvo::central::LhcRow> &units, int &row) override;
    bool zadejLHC(QString &lhcKod, QString &lhcKodId) override;
    void vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove) override;
    pluvo::central::KonecTransakce ukonceniTransakce() override;

private:
    QWidget *m_parent;
    std::unique_ptr<pluvo::central::CentralConnection> m_nova;
};

// Registers the script tool.
void InitCentralWindowsModule();

} // namespace vorem::shell

namespace pluvo {

class TSeznamLHC : public TTool {
    PLUVO_CLASS(TSeznamLHC, TTool)
public:
    void DoIt() override;
};

} // namespace pluvo
