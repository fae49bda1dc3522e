/*
 * Runs a throwaway PostgreSQL server for tests, reachable through a Unix socket in a temporary
 * folder. A server is either owned by the object, which stops it on destruction, or started for a
 * whole test run by startForRun(), which records its place in a file and lets go of it. Test
 * processes read that file, attach, and work in databases named with a mark of their own;
 * stopForRun() reads it too and ends the server. A detached shell process watches over each
 * started server and cleans up if the watched process disappears first. Constructors report
 * failure through running() and error().
 */
#include "platform/port/sql/testing/PgTestServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSaveFile>

#include <algorithm>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace sql::testing {

namespace {

// The socket folder's path must stay short: a Unix socket's path has room
// for about a hundred bytes.
const char *const kDirTemplate = "/tmp/vorem-pg-XXXXXX";

// Wraps the text in single quotes for the shell and writes each quote inside as '\'': it's becomes
// 'it'\''s'.
QString quoteForShell(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

// Finds the folder holding initdb and pg_ctl, or answers an empty string. A folder given in
// VOREM_PG_BIN is final: when it has no initdb, the installed versions are not tried instead.
QString findPgBinaries()
{
    const QString given = qEnvironmentVariable("VOREM_PG_BIN");
    if (!given.isEmpty())
        return QFileInfo::exists(given + QStringLiteral("/initdb")) ? given : QString();
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
    // Compares digits as numbers, so that 16 sorts before 9 in this newest-first list; plain text
    // order would put 9 first.
    numeric.setNumericMode(true);
    std::sort(versions.begin(), versions.end(),
              [&numeric](const QString &a, const QString &b) { return numeric.compare(a, b) > 0; });
    for (const QString &v : versions) {
        const QString bin = root.filePath(v + QStringLiteral("/bin"));
        if (QFileInfo::exists(bin + QStringLiteral("/initdb")) && QFileInfo::exists(bin + QStringLiteral("/pg_ctl")))
            return bin;
    }
    return {};
}

PgTestServer::PgTestServer() : PgTestServer(::getpid()) {}

// Each failing step sets m_error and returns early; m_running becomes true after pg_ctl reports
// success. The steps build on each other: the folder, then its owner, then the cluster, the server
// and finally the watcher.
PgTestServer::PgTestServer(pid_t watched) : m_dir(std::make_unique<QTemporaryDir>(QString::fromLatin1(kDirTemplate)))
{
    m_bin = findPgBinaries();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("Programy serveru PostgreSQL nejsou nainstalovány (/usr/lib/postgresql/*/bin).");
        return;
    }
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("Dočasnou složku serveru nelze založit: ") + m_dir->errorString();
        return;
    }
    m_folder = m_dir->path();
    m_data = m_dir->filePath(QStringLiteral("data"));
    if (::geteuid() == 0) {
        // The server does not run as root: the cluster is the package
        // user's, and so is the folder it writes its socket into.
        const passwd *pw = ::getpwnam("postgres");
        if (!pw) {
            m_error = QStringLiteral("Uživatel postgres neexistuje (balíček postgresql).");
            return;
        }
        // The temporary folder belongs to root and is closed to others, so without this change of
        // owner the postgres user could not create the cluster in it.
        if (::chown(QFile::encodeName(m_folder).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("Složku %1 nelze předat uživateli postgres.").arg(m_folder);
            return;
        }
        // Must be set before the first run() below, which uses it to choose the user the programs
        // run as.
        m_asPostgres = true;
        m_user = QStringLiteral("postgres");
    } else {
        const passwd *pw = ::getpwuid(::geteuid());
        m_user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("postgres");
    }
    QString out;
    // The superuser gets the name in m_user, the same one address() hands out, and trust
    // authentication asks it for no password.
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_data, QStringLiteral("-U"), m_user, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &out)) {
        m_error = QStringLiteral("initdb selhal: ") + out;
        return;
    }
    // Only the socket in our folder: no TCP port to collide with another
    // server on the machine. Durability is not wanted of a test cluster.
    // The run's shared server takes the connections of every test process
    // running side by side.
    const QString options = QStringLiteral("-k %1 -c listen_addresses='' -F -c max_connections=150").arg(m_folder);
    // With -w, pg_ctl returns once the server is ready, so callers can connect right after
    // construction. The options pass through a shell, which works unquoted because the folder's
    // name follows kDirTemplate and has no spaces.
    if (!run(m_bin + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_dir->filePath(QStringLiteral("server.log")),
              QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")},
             &out)) {
        // The reason for a failed start usually stands in the server's own log, so it is added to
        // pg_ctl's output.
        QFile log(m_dir->filePath(QStringLiteral("server.log")));
        m_error = QStringLiteral("pg_ctl start selhal: ") + out +
                  (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
        return;
    }
    m_running = true;
    // The watcher: when the watched program is gone without stopping the
    // server, it stops the server and removes the folder.
    const QString stopCommand = (m_asPostgres ? QStringLiteral("runuser -u postgres -- ") : QString()) +
                                quoteForShell(m_bin + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ") +
                                quoteForShell(m_data) + QStringLiteral(" -m immediate -w stop");
    // kill -0 sends no signal and just tests, once a second, whether the process exists. The
    // folder is removed after the stop command, since the server needs its files until it ends.
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2 >/dev/null 2>&1; rm -rf %3")
                               .arg(watched)
                               .arg(stopCommand, quoteForShell(m_folder));
    // It keeps none of this program's output channels open: the test
    // runner waits for those to close before it goes on.
    QProcess watcher;
    watcher.setProgram(QStringLiteral("/bin/sh"));
    watcher.setArguments({QStringLiteral("-c"), script});
    watcher.setStandardInputFile(QProcess::nullDevice());
    watcher.setStandardOutputFile(QProcess::nullDevice());
    watcher.setStandardErrorFile(QProcess::nullDevice());
    // Detached, so that it outlives this process; its number is kept for stop() to end it.
    watcher.startDetached(&m_watcher);
}

// Joins the server described in the folder. A missing file or a failed connection leaves the
// object not running, which shared() takes as the sign to start a server of its own.
PgTestServer::PgTestServer(Attach, const QString &folder)
{
    if (!readPlace(folder))
        return;
    try {
        // Connects to the postgres database, which initdb creates, because CREATE DATABASE needs
        // an existing one to run from. The connection closes at the end of the block.
        PgConnection probe;
        probe.open(PgAddress{m_folder, 5432, QStringLiteral("postgres"), m_user});
        // The process's mark: its number, and a random part against a
        // number the system gave an earlier process of the same run.
        m_mark = QStringLiteral("vorem_%1_%2")
                     .arg(::getpid())
                     .arg(QRandomGenerator::global()->bounded(1 << 20), 5, 16, QLatin1Char('0'));
        probe.execute(QStringLiteral("CREATE DATABASE ") + m_mark);
    } catch (const SqlError &) {
        return;
    }
    m_created << m_mark;
    m_owner = ::getpid();
    m_attached = true;
    m_running = true;
}

// An attached object removes just its own databases, as the server belongs to the run. Otherwise
// the server stops here, before the member m_dir is destroyed and deletes the files.
PgTestServer::~PgTestServer()
{
    if (m_attached)
        dropOwnDatabases();
    else
        stop();
}

void PgTestServer::dropOwnDatabases()
{
    // A forked child inherits a copy of this object; its exit must not drop databases the parent
    // still uses.
    if (::getpid() != m_owner)
        return;
    try {
        PgConnection db;
        db.open(PgAddress{m_folder, 5432, QStringLiteral("postgres"), m_user});
        // Goes from the newest to the oldest, so the process's main database is dropped last.
        // FORCE ends sessions still connected, which would otherwise make the DROP fail.
        for (auto name = m_created.crbegin(); name != m_created.crend(); ++name)
            db.execute(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(*name));
    } catch (const SqlError &) {
        // The run's cleanup removes the whole server anyway.
    }
    m_created.clear();
}

namespace {

// The file through which the start step tells attaching processes and the stop step where the
// server is.
const char *const kServerFile = "server.txt";

} // namespace

// Until the hand-over at the end, the local object owns the server, so each early return stops it
// again and removes its folder.
bool PgTestServer::startForRun(const QString &folder, pid_t watched, QString *error)
{
    PgTestServer server(watched);
    if (!server.running()) {
        *error = server.error();
        return false;
    }
    QDir().mkpath(folder);
    // QSaveFile puts the file in place on commit(), so no reader finds it half written. A failed
    // open also ends in a failed commit, which the check below reports.
    QSaveFile file(QDir(folder).filePath(QString::fromLatin1(kServerFile)));
    if (file.open(QIODevice::WriteOnly)) {
        const QString text = QStringLiteral("socket=%1\nuser=%2\ndata=%3\nbin=%4\npostgres=%5\nwatcher=%6\n")
                                 .arg(server.m_folder, server.m_user, server.m_data, server.m_bin)
                                 .arg(server.m_asPostgres ? 1 : 0)
                                 .arg(server.m_watcher);
        file.write(text.toUtf8());
    }
    if (!file.commit()) {
        *error = QStringLiteral("Soubor serveru ve složce %1 nelze zapsat: %2").arg(folder, file.errorString());
        return false;
    }
    // The server stays for the run: its watcher and the cleanup step stop it.
    server.m_dir->setAutoRemove(false);
    // With both members cleared, the destructor's stop() touches neither the server nor its
    // watcher.
    server.m_running = false;
    server.m_watcher = 0;
    return true;
}

// Rebuilds from the file just enough state for stop() to work. An absent or incomplete file counts
// as success, so the cleanup may run again or after a failed start.
bool PgTestServer::stopForRun(const QString &folder, QString *error)
{
    PgTestServer server{Bare{}};
    if (!server.readPlace(folder))
        return true; // no server was started: nothing to stop
    // Without this, stop() would skip pg_ctl and end just the watcher.
    server.m_running = true;
    server.stop();
    QFile::remove(QDir(folder).filePath(QString::fromLatin1(kServerFile)));
    if (!QDir(server.m_folder).removeRecursively()) {
        *error = QStringLiteral("Složku serveru %1 nelze odstranit.").arg(server.m_folder);
        return false;
    }
    return true;
}

// Reads one key=value pair per line and ignores unknown keys. The split is at the first equals
// sign, so a value may contain more of them. The postgres and watcher entries may be missing; the
// other four are required.
bool PgTestServer::readPlace(const QString &folder)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kServerFile)));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    for (const QString &line : lines) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("socket"))
            m_folder = value;
        else if (key == QLatin1String("user"))
            m_user = value;
        else if (key == QLatin1String("data"))
            m_data = value;
        else if (key == QLatin1String("bin"))
            m_bin = value;
        else if (key == QLatin1String("postgres"))
            m_asPostgres = value == QLatin1String("1");
        else if (key == QLatin1String("watcher"))
            m_watcher = value.toLongLong();
    }
    return !m_folder.isEmpty() && !m_user.isEmpty() && !m_data.isEmpty() && !m_bin.isEmpty();
}

// The server goes first and the watcher after it, so the watcher can still clean up if this
// process dies in between. Immediate mode skips the orderly shutdown, as the data is thrown away.
// A second call does nothing, since both members are reset.
void PgTestServer::stop()
{
    if (m_running)
        run(m_bin + QStringLiteral("/pg_ctl"),
            {QStringLiteral("-D"), m_data, QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("-w"),
             QStringLiteral("stop")});
    m_running = false;
    if (m_watcher > 0)
        ::kill(pid_t(m_watcher), SIGKILL);
    m_watcher = 0;
}

// Runs a program to its end and answers whether it exited normally with code 0 within two minutes.
// The output, with errors merged in, is handed over on failure too, for use in messages. m_folder
// must be set beforehand, as it is the working directory.
bool PgTestServer::run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    // The server's own messages in English, whatever the machine's locale.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    p.setProcessEnvironment(env);
    // The programs are run from the cluster's folder: the user postgres
    // may not be allowed into the current one.
    p.setWorkingDirectory(m_folder);
    // runuser changes the user without a password but needs root, which is the case in which
    // m_asPostgres gets set.
    if (m_asPostgres)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                                       QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    const bool ok = p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (output)
        *output = QString::fromLocal8Bit(p.readAll());
    return ok;
}

// Keeps test processes on a shared server apart. With the mark vorem_4321_00ab3, "postgres"
// becomes the mark itself and "shop" becomes vorem_4321_00ab3_shop; on a server of its own the
// name stays as given.
QString PgTestServer::databaseName(const QString &database) const
{
    if (!m_attached)
        return database;
    if (database == QLatin1String("postgres"))
        return m_mark;
    return m_mark + QLatin1Char('_') + database;
}

PgAddress PgTestServer::address(const QString &database) const
{
    // With a folder as the host, PostgreSQL connects through a socket file in it, and the port is
    // merely part of that file's name.
    return PgAddress{m_folder, 5432, databaseName(database), m_user};
}

// The name goes into the statement unquoted, so it must be a plain lower-case identifier.
void PgTestServer::createDatabase(const QString &name)
{
    connect()->execute(QStringLiteral("CREATE DATABASE ") + databaseName(name));
    // Noted after the creation succeeded, for dropOwnDatabases(); a server of one's own takes its
    // databases with it.
    if (m_attached)
        m_created << databaseName(name);
}

std::unique_ptr<PgConnection> PgTestServer::connect(const QString &database) const
{
    auto c = std::make_unique<PgConnection>();
    c->open(address(database));
    return c;
}

// The static is set up once, on the first call, and destroyed at normal program exit, which drops
// the databases or stops the server. The result may still be a server that failed to start, so
// callers check running().
PgTestServer &PgTestServer::shared()
{
    static const std::unique_ptr<PgTestServer> server = [] {
        const QString folder = qEnvironmentVariable("VOREM_FIXTURE_PG_SERVER");
        if (!folder.isEmpty()) {
            std::unique_ptr<PgTestServer> attached(new PgTestServer(Attach{}, folder));
            if (attached->running())
                return attached;
        }
        return std::make_unique<PgTestServer>();
    }();
    return *server;
}

} // namespace sql::testing
