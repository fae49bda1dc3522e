#pragma once

// Helpers shared by the dBASE codec's tests.

#include "platform/port/bde/TableBackend.h"

#include <QByteArray>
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

} // namespace bde::dbf::test
