#pragma once

// Central databases for the tests: an empty database with the schema on
// the test program's own PostgreSQL server, or in an SQLite file, and a
// text of a compartment's values as the central tables keep them.

#include "forest/stores/central/CentralDialogs.h"
#include "forest/stores/central/CentralTables.h"

#include "platform/port/sql/Connection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <deque>
#include <memory>
#include <optional>

namespace pluvo {
class TOddeleni;
}

namespace pluvo::central::testing {

enum class Engine { Postgres, Sqlite };
const char *engineName(Engine e);

// A new empty central database with the tables of the schema script.
class CentralDb {
public:
    explicit CentralDb(Engine engine);
    sql::Connection &db() { return *m_db; }
    // A second connection to the same database (PostgreSQL only).
    std::unique_ptr<sql::Connection> connectAgain() const;
    Engine engine() const { return m_engine; }
    // Whether the database could be made (the server's error otherwise).
    QString error() const { return m_error; }
    qint64 count(const QString &table, qint64 kod, qint64 kodId);
    // The unit's rows in all thirteen tables.
    qint64 rowsOfUnit(qint64 kod, qint64 kodId);

private:
    Engine m_engine;
    QString m_name, m_error;
    QTemporaryDir m_dir;
    std::unique_ptr<sql::Connection> m_db;
};

// The central forms' dialogs answered from queues (installed for the
// object's life); an empty queue cancels, and ending a transaction answers
// "Zpět".
class ScriptedCentralDialogs : public CentralDialogs {
public:
    ScriptedCentralDialogs() { setCentralDialogs(this); }
    ~ScriptedCentralDialogs() override { setCentralDialogs(nullptr); }
    bool vyberLHC(const QList<LhcRow> &units, int &row) override;
    bool zadejLHC(QString &kod, QString &kodId) override;
    void vyberOddId(qint64 odd, const QList<qint64> &found, QString &oddIdNove) override;
    KonecTransakce ukonceniTransakce() override;

    std::deque<int> unitRows; // the row picked in "Seznam LHC"
    std::deque<std::optional<std::pair<QString, QString>>> pairs;
    std::deque<QString> oddIds; // empty text: keep the preset
    std::deque<KonecTransakce> endings;
    // What the dialogs were shown with.
    QStringList shown;
};

// A test on a new empty central database of each engine, with the host and
// the dialogs scripted.
class CentralDbTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;
    sql::Connection &db() { return central->db(); }
    port::ScriptedHost host;
    ScriptedCentralDialogs dialogs;
    std::unique_ptr<CentralDb> central;
};
// The engine's name for the instantiated tests.
std::string engineTestName(const ::testing::TestParamInfo<Engine> &info);

// A small unit: one stand "1" of sub-compartment `dil` in compartment
// `odd`, a group `psk` with a storey and a species, other land with a
// parcel row; the unit's LHC row (named O'Neil) when it has none.
void addSmallUnit(sql::Connection &db, qint64 kod, qint64 kodId, qint64 odd, qint64 oddId, const QString &dil,
                  const QString &psk);

// Every element below (and with) the compartment, one line each: class,
// designation and the values of the properties the central tables map.
QString centralDump(TOddeleni &odd);

} // namespace pluvo::central::testing
