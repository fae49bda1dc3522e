#pragma once

// Helpers shared by the dBASE codec's tests.

#include "platform/port/bde/TableBackend.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace bde::dbf::test {

FieldDef field(const QString &name, FieldType type, int size = 0, int decimals = 0);
IndexDef ndx(const QString &fileName, const QStringList &fields, bool unique = false,
             const QString &expression = {});

QByteArray readFile(const QString &path);
void writeFile(const QString &path, const QByteArray &bytes);

// The kind of the BdeError an action throws (a test failure when it throws none).
BdeError::Kind kindOf(const std::function<void()> &action);

// The folder of the committed test files.
QString dataPath(const QString &name);

// Output of "ogrinfo -ro -al <path>"; empty when ogrinfo is not on PATH.
QString ogrinfo(const QString &path);
bool haveOgrinfo();

// The features ogrinfo lists, in order: each field's value text by field
// name (a field ogrinfo leaves unset is missing from the map).
QList<QMap<QString, QString>> ogrFeatures(const QString &path);

// A field descriptor and records of a .DBF built byte by byte, as other
// programs write them: version byte, language driver, raw record texts.
struct RawField {
    QByteArray name;
    char type = 'C';
    int length = 0;
    int decimals = 0;
};
QByteArray rawDbf(const QList<RawField> &fields, const QList<QList<QByteArray>> &records,
                  quint8 version = 0x03, quint8 languageDriver = 0);

} // namespace bde::dbf::test
