#pragma once

// The windows of the central plan database's dialogs: "Seznam LHC" (pick a
// unit), "Zadej LHC" (a unit's pair), "Výběr ODD_ID" and "Ukončení
// transakce" with its three answers. The desktop installs them for the
// logic of forest/stores/central while it runs.

#include "forest/stores/central/CentralDialogs.h"

class QWidget;

namespace vorem::shell {

class CentralDialogsWindow final : public pluvo::central::CentralDialogs {
public:
    explicit CentralDialogsWindow(QWidget *parent = nullptr) : m_parent(parent) {}
    bool vyberLHC(const QList<pluvo::central::LhcRow> &units, int &row) override;
    bool zadejLHC(QString &lhcKod, QString &lhcKodId) override;
    void vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove) override;
    pluvo::central::KonecTransakce ukonceniTransakce() override;

private:
    QWidget *m_parent;
};

} // namespace vorem::shell
