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

#include "platform/port/sql/PgConnection.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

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

    // The superuser's address of a database on this server.
    PgAddress address(const QString &database = QStringLiteral("postgres")) const;
    // Makes an empty database (the name is taken as it is written).
    void createDatabase(const QString &name);
    std::unique_ptr<PgConnection> connect(const QString &database = QStringLiteral("postgres")) const;

    // The one server of a test program, started on first use and stopped
    // when the program ends.
    static PgTestServer &shared();

private:
    bool run(const QString &program, const QStringList &args, QString *output = nullptr);
    void stop();

    QTemporaryDir m_dir;
    QString m_bin, m_data, m_user, m_error;
    bool m_asPostgres = false;
    bool m_running = false;
    qint64 m_watcher = 0;
};

// The folder of the server binaries; empty when none is installed.
QString findPgBinaries();

} // namespace sql::testing
