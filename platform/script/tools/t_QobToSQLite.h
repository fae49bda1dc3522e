#pragma once

// Copies the Paradox tables of a forest-description folder (and of its
// sibling folder PHS, with the prefix "phs_") into an SQLite database, one
// SQLite table per Paradox table.
//
// Each table is written inside one transaction through one prepared
// statement: every value is bound as it is, quotes and all, so no value
// can end a statement or be taken for a name; a failure rolls the table's
// transaction back and leaves the database as it was before that table.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TQobToSQLite : public TResultTool {
    PLUVO_CLASS(TQobToSQLite, TResultTool)
public:
    QString QobDirectory() const { return m_qobDirectory; }
    void SetQobDirectory(const QString &v) { m_qobDirectory = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString NumberToPropertyName(int number) override;
    // Result "0"; "1" for a missing folder; "2" when a folder could not be
    // copied whole (its error was shown).
    void DoIt() override;

private:
    QString m_qobDirectory;
    QString m_fileName;
};

} // namespace pluvo
