/*
 * Builds schema definitions, reads and writes whole files, and gives the tests views of a table
 * that bypass the table backend: files assembled byte by byte, and the listing of the external
 * ogrinfo program. The listing is parsed into one map per feature; without ogrinfo on the PATH
 * both text and list come back empty, so callers ask for the program first if they need it. The
 * functions share no changing state.
 */
#include "platform/port/bde/dbf/tests/DbfTestUtil.h"

#include "platform/port/bde/dbf/DbfFormat.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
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
    // Reached only when the action returned normally. The failure is recorded without ending the
    // test, and the kind returned after it is a mere filler. Exceptions other than BdeError pass
    // through to the caller.
    ADD_FAILURE() << "no BdeError";
    return BdeError::Kind::SqlError;
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened looks the same as an empty one.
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

QList<QMap<QString, QString>> ogrFeatures(const QString &path)
{
    QList<QMap<QString, QString>> features;
    // Two blanks, a name, a type in parentheses, then the value: "  NAZEV (String) = Buk" gives
    // NAZEV and Buk.
    static const QRegularExpression value(QStringLiteral("^  (\\S+) \\(.*\\) = (.*)$"));
    for (const QString &line : ogrinfo(path).split(QLatin1Char('\n'))) {
        // Opens the map that the following value lines fill; value lines before the first feature
        // are dropped.
        if (line.startsWith(QLatin1String("OGRFeature(")))
            features.append(QMap<QString, QString>());
        else if (const auto m = value.match(line); m.hasMatch() && !features.isEmpty())
            features.back().insert(m.captured(1), m.captured(2));
    }
    return features;
}

QByteArray rawDbf(const QList<RawField> &fields, const QList<QList<QByteArray>> &records, quint8 version,
                  quint8 languageDriver)
{
    // Starts at 1 for the deletion mark before the fields: lengths 20 and 6 give 27.
    int recordLength = 1;
    for (const RawField &f : fields)
        recordLength += f.length;
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray out(headerLength, '\0');
    out[0] = char(version);
    out[1] = char(124);
    out[2] = 1;
    out[3] = 1;
    writeU32(out, 4, quint32(records.size()));
    writeU16(out, 8, quint16(headerLength));
    writeU16(out, 10, quint16(recordLength));
    out[29] = char(languageDriver);
    for (qsizetype i = 0; i < fields.size(); ++i) {
        const qsizetype at = 32 + 32 * i;
        out.replace(at, fields[i].name.size(), fields[i].name);
        out[at + 11] = fields[i].type;
        out[at + 16] = char(fields[i].length);
        out[at + 17] = char(fields[i].decimals);
    }
    out[headerLength - 1] = 0x0D;
    for (const QList<QByteArray> &record : records) {
        QByteArray r(1, ' ');
        for (qsizetype i = 0; i < fields.size(); ++i) {
            // A record with fewer values than fields yields empty ones here, which become blanks.
            QByteArray v = record.value(i);
            // Numbers are right-aligned: "12" in a field of 6 gets four blanks in front.
            if (fields[i].type == 'N' || fields[i].type == 'F')
                v = QByteArray(std::max<qsizetype>(0, fields[i].length - v.size()), ' ') + v;
            // Pads or cuts to the field's length, so each record matches the header's record
            // length.
            v.resize(fields[i].length, ' ');
            r += v;
        }
        out += r;
    }
    out += char(0x1A);
    return out;
}

} // namespace bde::dbf::test
