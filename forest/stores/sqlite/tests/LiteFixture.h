#pragma once

// An SQLite plan store in a temporary folder: the program folder with its
// code-list database, the source file and the PHS folder beside it, all
// written by the store's own generator; the sqlite3 command as the second
// reader of what the store writes; and a text of a compartment that lists
// every value and colour the column maps move.

#include "forest/model/sets/e_ObecnyLesniPrvek.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace pluvo {

class TFOVR98VCL;

namespace lite::testing {

class LiteFolder {
public:
    LiteFolder();
    bool valid() const { return m_dir.isValid(); }
    QString root() const { return m_dir.path(); }
    QString source() const { return m_source; }
    QString codeLists() const { return m_codeLists; }
    QString phs() const { return m_dir.path() + QStringLiteral("/PHS"); }
    // The module over the store; none, with the reason in `error`, when it
    // cannot be made.
    std::unique_ptr<TFOVR98VCL> open(QString *error = nullptr) const;
    // Runs a statement on the source through libsqlite3 (fixtures of rows).
    void exec(const QString &statement) const;

private:
    QTemporaryDir m_dir;
    QString m_source, m_codeLists;
};

// The sqlite3 command on a file: its output, one line per row ("|" between
// values). Empty when the command is missing.
QString sqlite3(const QString &file, const QString &statement);
// The same for one or more statements ("...; ..."): the output in `out`, the
// command's exit code (not 0 when a statement failed; -1 when the command is
// missing or did not end).
int sqlite3Run(const QString &file, const QString &statements, QString *out);
bool haveSqlite3();

// Every element below (and with) the element: class, designation, the
// values of the column maps that both sides move, and with `colours` the
// colour codes; sets in the order of their classes.
QString liteDump(const TObecnyLesniPrvek &e, bool colours);

} // namespace lite::testing
} // namespace pluvo
