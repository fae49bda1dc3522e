#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace bde::dbf::test {

FieldDef field(const QString &name, FieldType type, int size, int decimals)
{
    FieldDef f;
    f.name = name;
    f.type = type;
    f.size = size;
    f.decimals = decimals;
    return f;
}

IndexDef ndx(const QString &fileName, const QStringList &fields, bool unique, const QString &expression)
{
    IndexDef d;
    d.name = fileName;
    d.fields = fields;
    d.unique = unique;
    d.expression = expression;
    return d;
}

BdeError::Kind kindOf(const std::function<void()> &action)
{
    try {
        action();
    } catch (const BdeError &e) {
        return e.kind();
    }
    ADD_FAILURE() << "no BdeError";
    return BdeError::Kind::SqlError;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

QString dataPath(const QString &name)
{
    return QStringLiteral(DBF_TEST_DATA "/") + name;
}

bool haveOgrinfo()
{
    return !QStandardPaths::findExecutable(QStringLiteral("ogrinfo")).isEmpty();
}

QString ogrinfo(const QString &path)
{
    if (!haveOgrinfo())
        return {};
    QProcess p;
    p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-ro"), QStringLiteral("-al"), path});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()) + QString::fromUtf8(p.readAllStandardError());
}

} // namespace bde::dbf::test
