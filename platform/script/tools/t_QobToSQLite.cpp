/*
 * Reads Paradox tables from two folders and writes their rows as text and bytes into one SQLite
 * file. DoIt checks the parameters, lists both folders and gives each to a FolderCopy, whose run
 * picks the table files and whose copyTable moves one table. Columns and values are tied together
 * by the field order of the source schema alone, so the helpers that build them must keep that
 * order. An exception from copyTable ends the current folder and is turned into a message and a
 * Result in DoIt.
 */
#include "platform/script/tools/t_QobToSQLite.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/Value.h"
#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/Host.h"
#include "platform/core/tools/PositionalParameters.h"
#include "platform/script/files/FilePathText.h"
#include "platform/script/files/e_FileElements.h"
#include "platform/script/tools/t_FileTools.h"

#include <QDir>
#include <QFileInfo>

namespace pluvo {

PLUVO_DEFINE_CLASS(TQobToSQLite, TResultTool, "t_QobToSQLite")

void TQobToSQLite::declareProperties(PropertyTable<TQobToSQLite> &t)
{
    t.add("QobDirectory", &Self::QobDirectory, &Self::SetQobDirectory);
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

QString TQobToSQLite::NumberToPropertyName(int number)
{
    return script::parameterAt(number, {"QobDirectory", "FileName"});
}

namespace {

// A name as an SQL identifier between back-quotes.
QString quoted(const QString &name)
{
    QString q = name;
    // A back-quote inside the name is doubled, or it would end the identifier early: a`b becomes
    // `a``b`.
    q.replace(QLatin1Char('`'), QStringLiteral("``"));
    return QLatin1Char('`') + q + QLatin1Char('`');
}

// The answer begins with a blank because it is glued to the quoted name. Types without a case,
// such as Money or Logical, give an empty text, and SQLite accepts a column without a type. SQLite
// does not enforce the lengths either: a timestamp of 19 characters fits a VARCHAR(15) column
// whole.
QString columnType(const bde::FieldDef &f)
{
    using bde::FieldType;
    // A size of 0 leaves the parentheses out: " INT(4)" for size 4, but plain " INT" for 0.
    const QString size = f.size > 0 ? QStringLiteral("(%1)").arg(f.size) : QString();
    switch (f.type) {
    case FieldType::String:
        return QStringLiteral(" VARCHAR(%1)").arg(f.size);
    case FieldType::Integer:
        return QStringLiteral(" INT") + size;
    case FieldType::SmallInt:
        return QStringLiteral(" SMALLINT") + size;
    case FieldType::Float:
        return QStringLiteral(" FLOAT");
    case FieldType::Timestamp:
    case FieldType::Date:
        return QStringLiteral(" VARCHAR(15)");
    case FieldType::Time:
        return QStringLiteral(" VARCHAR(30)");
    default:
        return QString();
    }
}

// Only the field ZAKM_ET, in any letter case, changes its name. The INSERT goes by position, so
// the new name needs no counterpart there. Being NOT NULL, each column needs a value in each row,
// and valueOf answers a blank field with an empty text or empty bytes.
QString columnDefinition(const bde::FieldDef &f)
{
    const QString name =
        f.name.compare(QLatin1String("ZAKM_ET"), Qt::CaseInsensitive) == 0 ? QStringLiteral("ZAKM") : f.name;
    return quoted(name) + columnType(f) + QStringLiteral(" NOT NULL");
}

bool isBinary(bde::FieldType t)
{
    using bde::FieldType;
    return t == FieldType::Blob || t == FieldType::Graphic || t == FieldType::Ole || t == FieldType::Bytes;
}

// The value a field gives the database: its text, as the table shows it
// (numbers with a decimal point, dates in the Czech short form, a blank
// field empty); binary fields keep their bytes.
QVariant valueOf(const QVariant &v, const bde::FieldDef &f, bool squeezeBlanks)
{
    using bde::FieldType;
    // Binary fields leave before any text conversion, which could alter their bytes.
    if (isBinary(f.type))
        return bde::isBlank(v) ? QVariant(QByteArray()) : QVariant(v.toByteArray());
    // Must come before the switch, where a blank number would be converted to 0 like a real value.
    if (bde::isBlank(v))
        return QString();
    QString text;
    switch (f.type) {
    case FieldType::Float:
    case FieldType::Money:
    case FieldType::Bcd: {
        // With the decimal comma of the program's number format, the first
        // comma becomes a point.
        text = FloatToText(v.toDouble());
        const qsizetype comma = text.indexOf(QLatin1Char(','));
        if (comma >= 0)
            text[comma] = QLatin1Char('.');
        break;
    }
    case FieldType::Date:
        text = v.toDate().toString(QStringLiteral("d.M.yyyy"));
        break;
    case FieldType::Time:
        text = v.toTime().toString(QStringLiteral("H:mm:ss"));
        break;
    case FieldType::Timestamp: {
        // A time of exactly midnight is left out: 0:00:00 gives "5.3.2001", while five past seven
        // gives "5.3.2001 7:05:00".
        const QDateTime t = v.toDateTime();
        text = t.time().msecsSinceStartOfDay() == 0 ? t.date().toString(QStringLiteral("d.M.yyyy"))
                                                    : t.toString(QStringLiteral("d.M.yyyy H:mm:ss"));
        break;
    }
    case FieldType::Logical:
        text = v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        break;
    default:
        text = v.toString();
        break;
    }
    // Removes blanks inside the text too, not just at its ends: " 12 a" becomes "12a".
    if (squeezeBlanks)
        text.remove(QLatin1Char(' '));
    return text;
}

// One folder of tables into the database.
class FolderCopy {
public:
    // The counter is held by reference, so the second folder goes on counting where the first one
    // stopped.
    FolderCopy(TQobToSQLite &tool, int &progress) : m_tool(tool), m_progress(progress) {}

    void run(TDirectoryElement &folder, const QString &databasePath, const QString &label,
             const QString &prefix)
    {
        // Leaves before the database is opened, so an empty folder does not touch the file.
        if (folder.GetCount() == 0)
            return;
        sql::SqliteConnection db(databasePath, sql::SqliteConnection::Mode::Create);
        bde::Database tables(DiskPath(folder.FileName()));
        // The loop walks its own copy of the child list, so a change to the list while copyTable
        // handles messages cannot upset the iteration.
        for (TElement *child : std::vector<TElement *>(folder.Children())) {
            // Counted before the filter below, because the maximum set in DoIt includes children
            // that are not tables.
            m_tool.SetProgress(++m_progress);
            auto *file = dynamic_cast<TFileElement *>(child);
            // A subfolder is passed over even when its name ends in ".db".
            if (!file || dynamic_cast<TDirectoryElement *>(file) || file->UpperExt() != QLatin1String("DB"))
                continue;
            m_tool.SetProgressText(label + QLatin1Char(' ') + file->GetName());
            // PS.DB becomes "ps" from the first folder and "phs_ps" from the second, so equal file
            // names in the two folders do not meet in one table.
            copyTable(db, tables, file->GetName(), prefix + FileNameWithoutExt(file->GetName()).toLower());
        }
    }

private:
    void copyTable(sql::SqliteConnection &db, const bde::Database &tables, const QString &fileName,
                   const QString &tableName)
    {
        // The source is opened before the transaction begins, so a table that cannot be opened
        // leaves nothing to roll back.
        bde::Table source(&tables);
        source.setTableName(fileName);
        source.setReadOnly(true);
        source.open();
        const bde::TableSchema &schema = source.schema();
        QStringList columns;
        QStringList marks;
        // No field has the index -1, so by default no column loses its blanks.
        int squeezed = -1;
        for (const bde::FieldDef &f : schema.fields) {
            columns << columnDefinition(f);
            marks << QStringLiteral("?");
        }
        // The names are compared with their prefix, so "phs_ps" does not match and tables of the
        // PHS folder keep their blanks.
        if (tableName == QLatin1String("ps"))
            squeezed = schema.fieldIndex(u"PSK");
        else if (tableName == QLatin1String("etaz"))
            squeezed = schema.fieldIndex(u"ETAZ");

        // SQLite's CREATE TABLE belongs to the transaction as well, so a failing row also takes
        // back a table created just before it. One transaction for all rows also spares a separate
        // commit for each insert.
        db.begin();
        try {
            // A table already there is kept with its rows, and the new rows are added to them. Its
            // column count must then equal that of the source, since the INSERT names no columns.
            db.execute(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + quoted(tableName) +
                       QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QStringLiteral(");"));
            // Three fields give VALUES(?,?,?); the statement is prepared once and run again for
            // each row.
            sql::PreparedStatement insert =
                db.prepare(QStringLiteral("INSERT INTO ") + quoted(tableName) + QStringLiteral(" VALUES(") +
                           marks.join(QLatin1Char(',')) + QStringLiteral(");"));
            QList<QVariant> values;
            values.reserve(schema.fields.size());
            for (source.first(); !source.eof(); source.next()) {
                const bde::Row row = source.currentValues();
                values.clear();
                for (qsizetype i = 0; i < schema.fields.size(); ++i)
                    values.append(valueOf(row.value(i), schema.fields.at(i), i == squeezed));
                insert.execute(values);
                // Keeps the program responsive during a long table. Other code may run here while
                // the transaction is still open.
                ProcessPendingMessages();
            }
            db.commit();
        } catch (...) {
            // A failure of the rollback itself is swallowed, so that the first error is the one
            // that reaches DoIt. The prepared statement is already destroyed here, as it was local
            // to the try block.
            try {
                db.rollback();
            } catch (...) {
            }
            throw;
        }
    }

    TQobToSQLite &m_tool;
    int &m_progress;
};

QString withTrailingSeparator(const QString &path)
{
    QString p = path;
    return AddTrailingBackslash(p);
}

} // namespace

void TQobToSQLite::DoIt()
{
    TTool::DoIt();
    // Success is assumed first; only a failure below overwrites it.
    SetResult(QStringLiteral("0"));
    const QString qobDisk = DiskPath(m_qobDirectory);
    // An empty name is refused by itself, whatever DiskPath would make of it.
    if (m_qobDirectory.isEmpty() || !QFileInfo(qobDisk).isDir()) {
        SetResult(QStringLiteral("1"));
        port::host().showMessage(QStringLiteral("Složka qobu neexistuje!"), QString(), port::MsgIcon::Error);
        return;
    }
    if (m_fileName.isEmpty()) {
        // "2" thus also stands for a missing database name, not just for a failed copy.
        SetResult(QStringLiteral("2"));
        port::host().showMessage(QStringLiteral("Není zadán soubor databáze SQLite."), QString(),
                                 port::MsgIcon::Error);
        return;
    }
    const QString qob = withTrailingSeparator(m_qobDirectory);
    StartProgress(QStringLiteral("Paradox ToSQLite ") + qob, 0, 0);
    SetProgressText(QStringLiteral("Čtení složky ..."));
    TDirectoryElement qobFolder;
    qobFolder.ReadFolder(qob);
    // The sibling folder PHS, found without regard to the letter case.
    const QString phsDisk = ResolveCaseInsensitive(QDir::cleanPath(qobDisk + QStringLiteral("/../PHS")));
    TDirectoryElement phsFolder;
    phsFolder.ReadFolder(phsDisk);
    // The maximum is known only now that both folders are listed; the progress was started with 0
    // for that reason.
    SetMaxProgress(qobFolder.GetCount() + phsFolder.GetCount());

    const QString database = DiskPath(m_fileName);
    int progress = 0;
    const struct {
        TDirectoryElement *folder;
        const char *label;
        const char *prefix;
    } folders[] = {{&qobFolder, "QOB", ""}, {&phsFolder, "PHS", "phs_"}};
    // The try stands inside the loop, so an error in the first folder still lets the second be
    // copied. Tables committed before the error stay, the rest of that folder is not attempted,
    // and nothing sets Result back to "0".
    for (const auto &f : folders) {
        try {
            FolderCopy(*this, progress)
                .run(*f.folder, database, QString::fromLatin1(f.label), QString::fromLatin1(f.prefix));
        } catch (const std::exception &e) {
            SetResult(QStringLiteral("2"));
            const QString message = ExceptionText(e);
            ReportToProtocol(this, message);
            port::host().showMessage(message + QStringLiteral("::: "), QString(), port::MsgIcon::Error);
        }
    }
    EndProgress();
}

} // namespace pluvo
