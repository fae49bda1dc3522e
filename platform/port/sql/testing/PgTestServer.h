#pragma once

// A PostgreSQL server of its own for a test or a benchmark: a new cluster
// made by initdb in a temporary folder, started by pg_ctl on a Unix socket
// in that folder (no TCP port), stopped and removed when the object goes.
// The server binaries are found where Debian's postgresql package puts
// them (/usr/lib/postgresql/<version>/bin, the newest version first), or in
// the folder of the environment variable VOREM_PG_BIN. Run as root, the
// cluster belongs to the package's user "postgres", as the server refuses
// to run as root.
//
// A watcher process stops the server when the program that started it
// ends without stopping it (a crash, a kill), so no server outlives its
// test.
//
// Under CTest one server serves the whole run: the fixture "pg_server"
// (`vorem_pg_fixture start FOLDER`) starts it before the first test that
// needs it and writes where it listens into FOLDER/server.txt; a test
// process finds the folder in the environment variable
// VOREM_FIXTURE_PG_SERVER and uses databases of its own on that server
// instead of running initdb itself. The names a test gives its databases
// are then prefixed with the process's own mark (`databaseName`), so that
// processes running side by side never meet in one database, and the
// process drops its databases when it ends. A test program run by hand
// (no variable, or a server that does not answer) starts its own server.

#include "platform/port/sql/PgConnection.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <sys/types.h>

namespace sql::testing {

class PgTestServer {
public:
    // Makes and starts the cluster; `error()` tells why when it did not.
    PgTestServer();
    ~PgTestServer();
    PgTestServer(const PgTestServer &) = delete;
    PgTestServer &operator=(const PgTestServer &) = delete;

    bool running() const { return m_running; }
    QString error() const { return m_error; }
    // True when this process uses the run's shared server.
    bool sharedByRun() const { return m_attached; }

    // The name the database a test calls `database` has on the server: the
    // name itself on a server of the process's own; on the run's shared
    // server the name behind the process's mark, and "postgres" the
    // process's own default database.
    QString databaseName(const QString &database) const;
    // The superuser's address of a database on this server.
    PgAddress address(const QString &database = QStringLiteral("postgres")) const;
    // Makes an empty database (the name is taken as it is written).
    void createDatabase(const QString &name);
    std::unique_ptr<PgConnection> connect(const QString &database = QStringLiteral("postgres")) const;

    // The one server of a test program: the run's shared server when the
    // fixture started one, else a server of the program's own, started on
    // first use and stopped when the program ends.
    static PgTestServer &shared();

    // The fixture's two steps: start a server for the run whose watcher
    // stops it when the process `watched` (the test runner) ends, and
    // write its place into `folder`; stop it and remove its files. Each
    // answers false with the reason in `error` when it failed.
    static bool startForRun(const QString &folder, pid_t watched, QString *error);
    static bool stopForRun(const QString &folder, QString *error);

private:
    struct Attach {};
    struct Bare {};
    // A server whose watcher waits for the process `watched`.
    explicit PgTestServer(pid_t watched);
    // The run's server written into `folder`, with a database of this
    // process's own; not running when there is none or it does not answer.
    PgTestServer(Attach, const QString &folder);
    // Nothing made or started: for reading a server's place only.
    explicit PgTestServer(Bare) {}
    bool readPlace(const QString &folder);
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);
    void stop();
    void dropOwnDatabases();

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_folder, m_bin, m_data, m_user, m_error;
    bool m_asPostgres = false;
    bool m_running = false;
    qint64 m_watcher = 0;
    // On the run's shared server: the process's mark, the databases it
    // made, and the process that made them (a forked child drops none).
    bool m_attached = false;
    QString m_mark;
    QStringList m_created;
    pid_t m_owner = 0;
};

// The folder of the server binaries; empty when none is installed.
QString findPgBinaries();

} // namespace sql::testing
