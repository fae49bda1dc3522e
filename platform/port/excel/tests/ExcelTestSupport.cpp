#include "ExcelTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>

namespace excel::test {

QString PythonForOpenpyxl()
{
    // Debian's own interpreter sees the Debian package; a python3 earlier
    // on PATH (a virtual environment, pyenv) may not.
    if (QFileInfo(QStringLiteral("/usr/bin/python3")).isExecutable())
        return QStringLiteral("/usr/bin/python3");
    return QStringLiteral("python3");
}

QJsonObject ReadBackWithOpenpyxl(const QString &path, QString *missing)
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

QString ConvertWithLibreOffice(const QString &path, const QString &format, const QString &outFolder, QString *why)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty()) {
        *why = QStringLiteral("soffice not found");
        return {};
    }
    // A profile of its own, so that a user's LibreOffice is not disturbed.
    const QString profile = QDir(outFolder).filePath(QStringLiteral("lo-profile"));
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
