/*
 * Builds tables from definitions a script supplies, and turns a definition file into a list of
 * field elements. For a new table the script first writes its field texts or file name one after
 * another, and these gather in the tool until DoIt uses them. DoIt prefers a definition file to
 * gathered fields, and reports through a code in Result.
 */
#include "platform/script/tools/t_TableTools.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/tools/e_FieldDefElement.h"

namespace pluvo {

using script::parameterAt;

// ------------------------------------------------------------ TCreateTable

PLUVO_DEFINE_CLASS(TCreateTable, TResultTool, "t_TableTools")

void TCreateTable::declareProperties(PropertyTable<TCreateTable> &t)
{
    t.add("TableName", &Self::TableName, &Self::SetTableName);
    t.writeOnly("NextFieldDef", &Self::SetNextFieldDef);
}

QString TCreateTable::NumberToPropertyName(int number)
{
    return parameterAt(number, {"TableName"}, "NextFieldDef");
}

void TCreateTable::SetNextFieldDef(const QString &definition)
{
    const QString upper = definition.toUpper();
    // Tested before the text is split, so a file name with commas in it is still taken as a file.
    // The name is kept in upper case, and a later file replaces an earlier one.
    if (upper.contains(QLatin1String(".CRT")) || upper.contains(QLatin1String(".DBF"))) {
        m_definitionFile = upper;
        return;
    }
    const QStringList items = definition.split(QLatin1Char(','));
    if (items.size() < 3) {
        // The error stays set: good field texts written later do not clear it, and DoIt then
        // creates nothing.
        m_error = 3;
        return;
    }
    bool ok = false;
    // toInt answers 0 for unreadable text, so ok is needed to tell that from a written 0.
    // "NAME,C,x" gets size 3.
    int size = TrimSpaces(items.at(2)).toInt(&ok);
    if (!ok)
        size = 3;
    const int decimals = items.size() > 3 ? TrimSpaces(items.at(3)).toInt() : 0;
    const QString type = TrimSpaces(items.at(1));
    // "CENA, N, 10, 2" makes the field CENA of type N, size 10, with 2 decimals. Only the first
    // letter of the type counts. The bounds keep a number from wrapping in 16 bits: 70000 becomes
    // 65535 and not 4464.
    auto *field = new TFieldDefElement;
    field->SetField(TrimSpaces(items.at(0)), type.isEmpty() ? QChar() : type.at(0),
                    quint16(qBound(0, size, 0xFFFF)), quint16(qBound(0, decimals, 0xFFFF)));
    Definitions()->AddElement(field);
}

void TCreateTable::DoIt()
{
    TTool::DoIt();
    if (m_error != 0) {
        SetResult(QString::number(m_error));
        return;
    }
    if (m_tableName.isEmpty()) {
        SetResult(QStringLiteral("1"));
        return;
    }
    // A definition file wins over any fields gathered as well, and needs none of them.
    if (!m_definitionFile.isEmpty()) {
        bool ok = false;
        CreateTableFromDefinitionFile(ExpandProgramPath(m_definitionFile), m_tableName, ok);
        SetResult(ok ? QStringLiteral("0") : QStringLiteral("2"));
        return;
    }
    if (Definitions()->GetCount() == 0) {
        SetResult(QStringLiteral("1"));
        return;
    }
    SetResult(CreateTableBySQL(m_tableName, Definitions()) ? QStringLiteral("0") : QStringLiteral("2"));
}

// ---------------------------------------------- TDBTableDefinitionFromFile

PLUVO_DEFINE_CLASS(TDBTableDefinitionFromFile, TTool, "t_TableTools")

void TDBTableDefinitionFromFile::declareProperties(PropertyTable<TDBTableDefinitionFromFile> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString TDBTableDefinitionFromFile::NumberToPropertyName(int number)
{
    return parameterAt(number, {}, "FileName");
}

void TDBTableDefinitionFromFile::DoIt()
{
    TTool::DoIt();
    TOwnerEntity *definitions = ReadFieldDefs(m_fileName);
    // Without an owner the list stays reachable by its reference number
    // until a script adds it somewhere or frees it.
    if (definitions)
        ElementHandles::refOf(definitions);
    // Set even when nothing was read, so Output does not keep a list from an earlier run.
    SetOutput(definitions);
}

} // namespace pluvo
