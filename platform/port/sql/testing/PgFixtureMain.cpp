// The test run's PostgreSQL server, as a CTest fixture's two steps:
//
//   vorem_pg_fixture start FOLDER   starts a server for the run and writes
//                                   where it listens into FOLDER
//   vorem_pg_fixture stop FOLDER    stops it and removes its files
//
// The server's watcher waits for the process that ran the start step (the
// test runner), so a run that is killed leaves no server behind.

#include "platform/port/sql/testing/PgTestServer.h"

#include <QString>

#include <cstdio>
#include <cstring>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 3 || (std::strcmp(argv[1], "start") != 0 && std::strcmp(argv[1], "stop") != 0)) {
        std::fprintf(stderr, "použití: %s start|stop SLOŽKA\n", argv[0]);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[2]);
    QString error;
    const bool ok = std::strcmp(argv[1], "start") == 0
                        ? sql::testing::PgTestServer::startForRun(folder, ::getppid(), &error)
                        : sql::testing::PgTestServer::stopForRun(folder, &error);
    if (!ok) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
