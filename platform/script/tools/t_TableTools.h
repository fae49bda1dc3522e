#pragma once

// Script tools for dBASE tables: creating an empty table from field
// definitions or from a definition file, and reading the definitions of a
// file.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Creates the table TableName. Each text written to NextFieldDef is either
// a definition file (".CRT" or ".DBF" in it) or a field "name, type,
// size[, decimals]". Result: "0" when made, "1" without a name or fields,
// "2" when the definition file made nothing, "3" after a field text of
// fewer than three items.
class TCreateTable : public TResultTool {
    PLUVO_CLASS(TCreateTable, TResultTool)
public:
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &v) { m_tableName = v; }
    void SetNextFieldDef(const QString &definition);
    // The field definitions, the child "DBF_Def".
    TOwnerEntity *Definitions() { return m_definitions.getOrCreate(*this, QStringLiteral("DBF_Def")); }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_tableName;
    QString m_definitionFile;
    int m_error = 0;
    ChildField<TOwnerEntity> m_definitions;
};

// Output: the field definitions of a ".DBF" or ".CRT" file; none for other
// files. The list has no owner until a script adds it somewhere.
class TDBTableDefinitionFromFile : public TTool {
    PLUVO_CLASS(TDBTableDefinitionFromFile, TTool)
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    QString NumberToPropertyName(int number) override;
    void DoIt() override;

private:
    QString m_fileName;
};

} // namespace pluvo
