#include "ExcelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QJsonArray>
#include <QStandardPaths>

#include <mutex>

#include <cerrno>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace excel::test {

QString PythonForOpenpyxl()
{
    // Debian's own interpreter sees the Debian package; a python3 earlier
    // on PATH (a virtual environment, pyenv) may not.
    if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

namespace {

// One run of the script for one workbook.
QJsonObject ReadOnce(const QString &path, QString *missing)
{
    QProcess python;
    python.start(PythonForOpenpyxl(), {QStringLiteral(VOREM_EXCEL_CHECK_SCRIPT), path});
    if (!python.waitForFinished(120000)) {
        *missing = QStringLiteral("python3 did not run");
        return {};
    }
    const QByteArray out = python.readAllStandardOutput();
    const QJsonObject json = QJsonDocument::fromJson(out).object();
    if (json.contains(QStringLiteral("missing"))) {
        *missing = json.value(QStringLiteral("missing")).toString();
        return {};
    }
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return json;
}

// The script started once for the test process in its serving mode: it
// imports openpyxl once and answers each path with a line of JSON. A test
// executable reads dozens of workbooks, and starting the interpreter with
// openpyxl costs more than most of the reads. The two ends talk over a
// socket pair, so that a write to an interpreter that died fails instead of
// raising SIGPIPE.
class OpenpyxlServer {
public:
    ~OpenpyxlServer() { stop(); }

    // The answer to one path; empty with `why` set when the interpreter
    // could not be asked.
    QByteArray ask(const QString &path, QString *why)
    {
        if (fd_ < 0 && !start(why))
            return {};
        QByteArray line = QJsonDocument(QJsonArray{path}).toJson(QJsonDocument::Compact);
        line = line.mid(1, line.size() - 2) + '\n'; // the path as one JSON string
        for (qsizetype sent = 0; sent < line.size();) {
            const ssize_t n = ::send(fd_, line.constData() + sent, size_t(line.size() - sent), MSG_NOSIGNAL);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                *why = QStringLiteral("python3 ended");
                stop();
                return {};
            }
            sent += n;
        }
        for (;;) {
            const qsizetype end = buffer_.indexOf('\n');
            if (end >= 0) {
                const QByteArray answer = buffer_.left(end);
                buffer_.remove(0, end + 1);
                return answer;
            }
            pollfd p{fd_, POLLIN, 0};
            const int ready = ::poll(&p, 1, 120000);
            if (ready < 0 && errno == EINTR)
                continue;
            char chunk[65536];
            const ssize_t n = ready > 0 ? ::recv(fd_, chunk, sizeof chunk, 0) : -1;
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                // No line: the interpreter ended (openpyxl missing answers
                // once and ends) or hangs.
                *why = ready == 0 ? QStringLiteral("python3 did not run") : QStringLiteral("python3 ended");
                const QByteArray rest = buffer_;
                stop();
                return rest;
            }
            buffer_.append(chunk, n);
        }
    }

    bool ownedByThisProcess() const { return fd_ < 0 || owner_ == ::getpid(); }

    void stop()
    {
        if (fd_ < 0)
            return;
        ::close(fd_); // the interpreter reads the end of its input and ends
        fd_ = -1;
        if (owner_ == ::getpid()) {
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
        }
        pid_ = -1;
    }

private:
    bool start(QString *why)
    {
        int ends[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) {
            *why = QStringLiteral("no socket pair for python3");
            return false;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 0);
        posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
        const QByteArray python = PythonForOpenpyxl().toLocal8Bit();
        const QByteArray script = QByteArrayLiteral(VOREM_EXCEL_CHECK_SCRIPT);
        char *argv[] = {const_cast<char *>(python.constData()), const_cast<char *>(script.constData()),
                        const_cast<char *>("--serve"), nullptr};
        const int rc = ::posix_spawnp(&pid_, python.constData(), &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(ends[1]);
        if (rc != 0) {
            ::close(ends[0]);
            pid_ = -1;
            *why = QStringLiteral("python3 did not start");
            return false;
        }
        fd_ = ends[0];
        owner_ = ::getpid();
        buffer_.clear();
        return true;
    }

    int fd_ = -1;
    pid_t pid_ = -1;
    pid_t owner_ = -1;
    QByteArray buffer_;
};

// A new profile of LibreOffice with the settings a converting run needs. A
// profile that has not yet recorded a version of LibreOffice counts as one
// of an upgrade, and each start with it first runs LibreOffice's own
// graphics self-tests, drawing rectangles of 4096 x 4096 pixels: some ten
// seconds of processor time, four fifths of the whole conversion. A
// headless conversion never records the version, so the profile says it
// was last used by a version later than any installed one.
bool SeedLibreOfficeProfile(const QString &profile, QString *why)
{
    const QString user = QDir(profile).filePath(QStringLiteral("user"));
    const QString settings = QDir(user).filePath(QStringLiteral("registrymodifications.xcu"));
    if (QFileInfo::exists(settings))
        return true;
    QFile out(settings);
    if (!QDir().mkpath(user) || !out.open(QIODevice::WriteOnly)) {
        *why = QStringLiteral("no LibreOffice profile in ") + user;
        return false;
    }
    out.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Setup/Product"><prop oor:name="ooSetupLastVersion" oor:op="fuse"><value>99.9</value></prop></item>
</oor:items>
)");
    return out.flush();
}

} // namespace

QJsonObject ReadBackWithOpenpyxl(const QString &path, QString *missing)
{
    static std::mutex lock;
    static OpenpyxlServer server;
    const std::lock_guard<std::mutex> guard(lock);
    // A forked child of a test shares the parent's interpreter: it reads
    // with an interpreter of its own.
    if (!server.ownedByThisProcess())
        return ReadOnce(path, missing);
    QString why;
    const QByteArray answer = server.ask(path, &why);
    const QJsonObject json = QJsonDocument::fromJson(answer).object();
    if (json.contains(QStringLiteral("missing"))) {
        server.stop(); // it ends after saying so
        *missing = json.value(QStringLiteral("missing")).toString();
        return {};
    }
    if (answer.isEmpty() && !why.isEmpty()) {
        *missing = why;
        return {};
    }
    EXPECT_FALSE(json.contains(QStringLiteral("error")))
        << path.toStdString() << ": " << json.value(QStringLiteral("error")).toString().toStdString();
    EXPECT_TRUE(why.isEmpty()) << path.toStdString() << ": " << why.toStdString();
    return json.contains(QStringLiteral("error")) ? QJsonObject() : json;
}

QString ConvertWithLibreOffice(const QString &path, const QString &format, const QString &outFolder, QString *why)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *why = QStringLiteral("soffice not found");
        return {};
    }
    // A profile of its own, so that a user's LibreOffice is not disturbed.
    const QString profile = QDir(outFolder).filePath(QStringLiteral("lo-profile"));
    if (!SeedLibreOfficeProfile(profile, why))
        return {};
    QProcess lo;
    lo.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--headless"),
                       QStringLiteral("--norestore"), QStringLiteral("--convert-to"), format, QStringLiteral("--outdir"),
                       outFolder, path});
    if (!lo.waitForFinished(300000)) {
        lo.kill();
        lo.waitForFinished();
        *why = QStringLiteral("LibreOffice did not finish");
        return {};
    }
    const QString converted =
        QDir(outFolder).filePath(QFileInfo(path).completeBaseName() + u'.' + format);
    if (!QFileInfo::exists(converted)) {
        *why = QString::fromLocal8Bit(lo.readAllStandardError() + lo.readAllStandardOutput());
        return {};
    }
    return converted;
}

} // namespace excel::test
