#pragma once

// The windows of the central plan database: the unit list ("Seznam LHC")
// and the selection form of one unit ("Výběry …") with its check window
// ("Kontrola …"). They show what the logic of forest/stores/central holds
// and pass the clicks to it; every question goes through the dialogs and
// the host.

#include "forest/stores/central/CentralSelection.h"
#include "forest/stores/central/CentralUnits.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace pluvo {
class TEntity;
}

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

namespace vorem::shell {

// A new connection to the central database for a selection form of its
// own (its transaction must not be the list's); none when it cannot be made.
using CentralConnectionFactory = std::function<std::unique_ptr<::sql::Connection>()>;

class CentralSelectionWindow;

// The map data the unit list stores a unit's map from and reads it into:
// the open project's "DATA" by default; none when no project is open.
using OpenMapData = std::function<pluvo::TEntity *()>;

class CentralUnitsWindow final : public QWidget {
public:
    // `newConnection` makes the selection forms' connections; `copyTarget`
    // answers the database a whole unit is copied into (none: the same).
    CentralUnitsWindow(pluvo::central::TFU_DTB_LES &form, CentralConnectionFactory newConnection,
                       std::function<::sql::Connection *()> copyTarget = {}, QWidget *parent = nullptr);

    // "Zobraz jen LHC": the list read again.
    void Button6Click();
    // "Ulož mapu LHC", "Načti mapu LHC": the current unit's map from the
    // open map into the central database and back, each on a connection
    // of its own; a failure is one message, the result the info line.
    void ulozMapuClick();
    void nactiMapuClick();
    void setOpenMap(OpenMapData data) { m_openMap = std::move(data); }
    // "LHC výběry": the selection form of the current unit; none when its
    // unit is open in another form.
    CentralSelectionWindow *ButLHCVyberyClick();
    // The selection forms open now.
    QList<CentralSelectionWindow *> selectionWindows() const;
    // Closes every selection form (each asks how its transaction ends);
    // false when one stays open ("Zpět").
    bool closeSelectionWindows();
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void run(const std::function<void()> &work);
    void mapClick(bool store);

    pluvo::central::TFU_DTB_LES &m_form;
    OpenMapData m_openMap;
    CentralConnectionFactory m_connect;
    std::function<::sql::Connection *()> m_copyTarget;
    QTableWidget *m_grid;
    QLineEdit *m_info;
    QPlainTextEdit *m_log;
    bool m_filling = false;
    QList<QPointer<CentralSelectionWindow>> m_forms;
};

class CentralSelectionWindow final : public QWidget {
public:
    // The form of a unit on a connection of its own (owned). Call
    // `lzePripojit` of the logic first.
    CentralSelectionWindow(std::unique_ptr<pluvo::central::TFDtbVyb> form,
                           std::unique_ptr<::sql::Connection> connection, QWidget *parent = nullptr);
    ~CentralSelectionWindow() override;

    pluvo::central::TFDtbVyb &form() { return *m_form; }
    // The check window open now; none.
    CentralSelectionWindow *checkWindow() const { return m_check; }
    void refresh();

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    // The check window of `opener` over its check form (not owned).
    CentralSelectionWindow(pluvo::central::TFDtbVyb &check, CentralSelectionWindow &opener);
    void build();
    void run(const std::function<void()> &work);
    void openCheck();

    std::unique_ptr<::sql::Connection> m_connection;
    std::unique_ptr<pluvo::central::TFDtbVyb> m_ownForm;
    pluvo::central::TFDtbVyb *m_form;
    CentralSelectionWindow *m_opener = nullptr;
    CentralSelectionWindow *m_check = nullptr;
    QTableWidget *m_grid = nullptr;
    QLabel *m_source = nullptr, *m_target = nullptr, *m_odd = nullptr, *m_mazano = nullptr;
    QLineEdit *m_info = nullptr;
    QPlainTextEdit *m_log = nullptr;
    bool m_filling = false;
};

} // namespace vorem::shell
