#include "platform/port/sql/testing/PgTestServer.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

namespace sql::testing {

namespace {

// The socket folder's path must stay short: a Unix socket's path has room
// for about a hundred bytes.
const char *const kDirTemplate = "/tmp/vorem-pg-XXXXXX";

QString quoteForShell(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + out + QLatin1Char('\'');
}

} // namespace

QString findPgBinaries()
{
    const QString given = qEnvironmentVariable("VOREM_PG_BIN");
    if (!given.isEmpty())
        return QFileInfo::exists(given + QStringLiteral("/initdb")) ? given : QString();
    QDir root(QStringLiteral("/usr/lib/postgresql"));
    QStringList versions = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    QCollator numeric;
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

PgTestServer::PgTestServer() : m_dir(QString::fromLatin1(kDirTemplate))
{
    m_bin = findPgBinaries();
    if (m_bin.isEmpty()) {
        m_error = QStringLiteral("Programy serveru PostgreSQL nejsou nainstalovány (/usr/lib/postgresql/*/bin).");
        return;
    }
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("Dočasnou složku serveru nelze založit: ") + m_dir.errorString();
        return;
    }
    m_data = m_dir.filePath(QStringLiteral("data"));
    if (::geteuid() == 0) {
        // The server does not run as root: the cluster is the package
        // user's, and so is the folder it writes its socket into.
        const passwd *pw = ::getpwnam("postgres");
        if (!pw) {
            m_error = QStringLiteral("Uživatel postgres neexistuje (balíček postgresql).");
            return;
        }
        if (::chown(QFile::encodeName(m_dir.path()).constData(), pw->pw_uid, pw->pw_gid) != 0) {
            m_error = QStringLiteral("Složku %1 nelze předat uživateli postgres.").arg(m_dir.path());
            return;
        }
        m_asPostgres = true;
        m_user = QStringLiteral("postgres");
    } else {
        const passwd *pw = ::getpwuid(::geteuid());
        m_user = pw ? QString::fromLocal8Bit(pw->pw_name) : QStringLiteral("postgres");
    }
    QString out;
    if (!run(m_bin + QStringLiteral("/initdb"),
             {QStringLiteral("-D"), m_data, QStringLiteral("-U"), m_user, QStringLiteral("-A"), QStringLiteral("trust"),
              QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"), QStringLiteral("--no-sync")},
             &out)) {
        m_error = QStringLiteral("initdb selhal: ") + out;
        return;
    }
    // Only the socket in our folder: no TCP port to collide with another
    // server on the machine. Durability is not wanted of a test cluster.
    const QString options = QStringLiteral("-k %1 -c listen_addresses='' -F -c max_connections=40").arg(m_dir.path());
    if (!run(m_bin + QStringLiteral("/pg_ctl"),
             {QStringLiteral("-D"), m_data, QStringLiteral("-l"), m_dir.filePath(QStringLiteral("server.log")),
              QStringLiteral("-w"), QStringLiteral("-o"), options, QStringLiteral("start")},
             &out)) {
        QFile log(m_dir.filePath(QStringLiteral("server.log")));
        m_error = QStringLiteral("pg_ctl start selhal: ") + out +
                  (log.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(log.readAll()) : QString());
        return;
    }
    m_running = true;
    // The watcher: when this program is gone without stopping the server,
    // it stops the server and removes the folder.
    const QString stopCommand = (m_asPostgres ? QStringLiteral("runuser -u postgres -- ") : QString()) +
                                quoteForShell(m_bin + QStringLiteral("/pg_ctl")) + QStringLiteral(" -D ") +
                                quoteForShell(m_data) + QStringLiteral(" -m immediate -w stop");
    const QString script = QStringLiteral("while kill -0 %1 2>/dev/null; do sleep 1; done; %2 >/dev/null 2>&1; rm -rf %3")
                               .arg(::getpid())
                               .arg(stopCommand, quoteForShell(m_dir.path()));
    QProcess::startDetached(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script}, QString(), &m_watcher);
}

PgTestServer::~PgTestServer()
{
    stop();
}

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
    p.setWorkingDirectory(m_dir.path());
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

PgAddress PgTestServer::address(const QString &database) const
{
    return PgAddress{m_dir.path(), 5432, database, m_user};
}

void PgTestServer::createDatabase(const QString &name)
{
    connect()->execute(QStringLiteral("CREATE DATABASE ") + name);
}

std::unique_ptr<PgConnection> PgTestServer::connect(const QString &database) const
{
    auto c = std::make_unique<PgConnection>();
    c->open(address(database));
    return c;
}

PgTestServer &PgTestServer::shared()
{
    static PgTestServer server;
    return server;
}

} // namespace sql::testing
