/*
 * Runs SQL on an SQLite file and answers in Qt values, turning SQLite's error codes into SqlError.
 * One-off calls go through forEachRow or execute, which prepare a statement, bind by name, step it
 * and finalise it on return. PreparedStatement keeps one statement across runs: bind by position,
 * step with next(), read the columns, then reset, clear or bind afresh. Both ways share the
 * Statement class and the connection's handle, so the connection must stay open and in place while
 * a prepared statement is in use.
 */
#include "platform/port/sql/SqliteConnection.h"

#include "platform/port/sql/FieldValues.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTime>

#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

namespace sql {

// The first match wins, so of two columns named "ID" and "id" the left one answers. A missing name
// gives -1, which the caller must check before using it as an index.
int ResultSet::columnIndex(const QString &name) const
{
    for (qsizetype i = 0; i < columns.size(); ++i)
        if (columns[i].compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

// One prepared statement, finalised when it goes out of scope.
class SqliteConnection::Statement {
public:
    Statement(const SqliteConnection &c, const QString &text) : c_(c), text_(text)
    {
        c.checkOpen();
        const QByteArray utf8 = text.toUtf8();
        const char *tail = nullptr;
        // A failed prepare leaves stmt_ null, so the throw from fail() leaves nothing to finalise.
        if (sqlite3_prepare_v2(c.db_, utf8.constData(), int(utf8.size()), &stmt_, &tail) != SQLITE_OK)
            c.fail(QStringLiteral("příkaz „%1“ nelze připravit").arg(text));
        // A text of blanks or comments alone prepares without error but yields no statement.
        if (!stmt_)
            throw SqlError(QStringLiteral("Databáze %1: příkaz „%2“ je prázdný.")
                               .arg(QDir::toNativeSeparators(c.path_), text));
        // One statement per call: a second one after a semicolon would run
        // unseen, so it is refused.
        if (tail && QByteArray(tail).trimmed().size() > 0 && QByteArray(tail).trimmed() != ";") {
            // The destructor does not run when a constructor throws, so the statement is finalised
            // by hand. "SELECT 1;;" leaves the tail ";" and is accepted, while "SELECT 1; SELECT
            // 2" leaves " SELECT 2" and ends here.
            sqlite3_finalize(stmt_);
            stmt_ = nullptr;
            throw SqlError(QStringLiteral("Databáze %1: v příkazu „%2“ je víc než jeden příkaz.")
                               .arg(QDir::toNativeSeparators(c.path_), text));
        }
    }
    ~Statement() { sqlite3_finalize(stmt_); }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    // Walks the statement's parameters, not the map: a missing value throws, while a surplus entry
    // of the map is ignored. A name used twice in the text is one parameter to SQLite and is bound
    // once.
    void bind(const QVariantMap &params)
    {
        const int n = sqlite3_bind_parameter_count(stmt_);
        for (int i = 1; i <= n; ++i) {
            const char *raw = sqlite3_bind_parameter_name(stmt_, i);
            if (!raw)
                throw SqlError(QStringLiteral("Databáze %1: příkaz „%2“ má parametr bez jména.")
                                   .arg(QDir::toNativeSeparators(c_.path_), text_));
            const QString name = QString::fromUtf8(raw + 1); // after ":", "@" or "$"
            auto it = params.constFind(name);
            if (it == params.constEnd()) {
                // Parameter names are matched without regard to case.
                for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                    if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                        // The map is ordered by key, so when several keys match apart from case,
                        // the earliest one wins.
                        it = p;
                        break;
                    }
            }
            if (it == params.constEnd())
                throw SqlError(QStringLiteral("Databáze %1: chybí hodnota parametru %2 příkazu „%3“.")
                                   .arg(QDir::toNativeSeparators(c_.path_), name, text_));
            bindValue(i, it.value());
        }
    }

    // True while there is a row.
    bool step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        c_.fail(QStringLiteral("příkaz „%1“ selhal").arg(text_));
    }

    int parameterCount() const { return sqlite3_bind_parameter_count(stmt_); }

    // Binds values to the parameters by position (the first value to the
    // first parameter), after clearing the previous run.
    void bindPositional(const QList<QVariant> &values)
    {
        // SQLite refuses to bind during a run, so the reset comes first. Its result is not looked
        // at because it repeats the previous run's error, which step() has already reported.
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
        const int n = parameterCount();
        if (values.size() != n)
            throw SqlError(QStringLiteral("Databáze %1: příkaz „%2“ má %3 parametrů, předáno hodnot: %4.")
                               .arg(QDir::toNativeSeparators(c_.path_), text_)
                               .arg(n)
                               .arg(values.size()));
        for (int i = 0; i < n; ++i)
            bindValue(i + 1, values.at(i));
    }

    int columnCount() const { return sqlite3_column_count(stmt_); }
    sqlite3_stmt *handle() const { return stmt_; }
    QString columnName(int i) const { return QString::fromUtf8(sqlite3_column_name(stmt_, i)); }
    QString declaredType(int i) const
    {
        const char *t = sqlite3_column_decltype(stmt_, i);
        return t ? QString::fromUtf8(t) : QString();
    }
    // Goes by the type of the value in this row, not by the column's declared type, since SQLite
    // lets the two differ. Text and bytes are copied, so the QVariant outlives the row.
    QVariant column(int i) const
    {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_INTEGER:
            return QVariant(qlonglong(sqlite3_column_int64(stmt_, i)));
        case SQLITE_FLOAT:
            return QVariant(sqlite3_column_double(stmt_, i));
        case SQLITE_TEXT: {
            // The text is fetched before its length: the fetch may convert the value to UTF-8,
            // which changes the byte count.
            const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, i));
            return QVariant(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)));
        }
        case SQLITE_BLOB: {
            const auto *p = static_cast<const char *>(sqlite3_column_blob(stmt_, i));
            return QVariant(QByteArray(p, sqlite3_column_bytes(stmt_, i)));
        }
        default:
            return QVariant();
        }
    }

    // The answer of a binder: an error names the statement.
    void bound(int rc) const
    {
        if (rc != SQLITE_OK)
            c_.fail(QStringLiteral("hodnotu parametru příkazu „%1“ nelze předat").arg(text_));
    }

private:
    // Chooses the SQLite type from the QVariant's type; i counts from 1. Dates and times become
    // text with the largest unit first, so for four-digit years comparing the texts follows the
    // order in time.
    void bindValue(int i, const QVariant &v)
    {
        int rc = SQLITE_OK;
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(stmt_, i);
        } else {
            switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(stmt_, i, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                // SQLITE_TRANSIENT makes SQLite copy the bytes at once; the local array is gone by
                // the time the statement is stepped.
                rc = sqlite3_bind_blob64(stmt_, i, b.constData(), sqlite3_uint64(b.size()), SQLITE_TRANSIENT);
                break;
            }
            case QMetaType::QDate:
                rc = bindText(i, v.toDate().toString(Qt::ISODate));
                break;
            case QMetaType::QTime:
                rc = bindText(i, v.toTime().toString(QStringLiteral("HH:mm:ss")));
                break;
            case QMetaType::QDateTime:
                // Fractions of a second and the time zone are dropped: 07:08:09.250 on 5 March
                // 2024 becomes "2024-03-05 07:08:09".
                rc = bindText(i, v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
                break;
            default:
                rc = isIntegralValue(v) ? sqlite3_bind_int64(stmt_, i, v.toLongLong())
                                        : bindText(i, v.toString());
                break;
            }
        }
        bound(rc);
    }
    int bindText(int i, const QString &s)
    {
        const QByteArray u = s.toUtf8();
        return sqlite3_bind_text64(stmt_, i, u.constData(), sqlite3_uint64(u.size()), SQLITE_TRANSIENT,
                                   SQLITE_UTF8);
    }

    const SqliteConnection &c_;
    QString text_;
    sqlite3_stmt *stmt_ = nullptr;
};

namespace {

// Whether the file is a database in write-ahead logging: the two version
// bytes of its header say 2.
bool inWriteAheadLog(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The two version bytes are at offsets 18 and 19, so twenty bytes are enough. A shorter file,
    // such as a new and still empty one, counts as not logging.
    const QByteArray header = file.read(20);
    return header.size() == 20 && header.startsWith("SQLite format 3") && header[18] == 2 && header[19] == 2;
}

// The file as an SQLite URI that opens it immutable: every byte of its
// path outside the plain characters percent-encoded.
QByteArray immutableUri(const QString &path)
{
    QByteArray uri("file:");
    for (const char c : QFile::encodeName(QFileInfo(path).absoluteFilePath())) {
        // Taken as unsigned because char may be signed, and a byte above 127 would then be
        // negative. A space becomes "%20" and a tab "%09", padded to two digits. A bare "?" or "#"
        // would end the path within the URI.
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '/' || u == '-' ||
            u == '.' || u == '_' || u == '~')
            uri += c;
        else
            uri += '%' + QByteArray::number(u, 16).rightJustified(2, '0').toUpper();
    }
    // With immutable=1 SQLite takes no locks and does not look for changes, so the file must stay
    // as it is while it is being read.
    return uri + "?immutable=1";
}

} // namespace

// The mode bits are checked besides access() because access() grants root a write to a file
// without write bits: mode 0444 answers false here even for root. access() adds what the bits do
// not show, the user's own rights and a read-only disk. A missing file also answers false.
bool SqliteConnection::takesWrites(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat st {};
    if (::stat(name.constData(), &st) != 0 || (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0)
        return false;
    return ::access(name.constData(), W_OK) == 0;
}

SqliteConnection::SqliteConnection(const QString &path, Mode mode, Threads threads)
{
    open(path, mode, threads);
}

SqliteConnection::~SqliteConnection()
{
    close();
}

void SqliteConnection::open(const QString &path, Mode mode, Threads threads)
{
    close();
    // Shared makes SQLite guard the connection with a mutex; without it, the connection may serve
    // only one thread at a time.
    int flags = threads == Threads::Shared ? SQLITE_OPEN_FULLMUTEX : SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case Mode::ReadOnly:
        flags |= SQLITE_OPEN_READONLY;
        break;
    case Mode::ReadWrite:
        flags |= SQLITE_OPEN_READWRITE;
        break;
    case Mode::Create:
        flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
        break;
    }
    // Set before the attempt because the messages of checkOpen() and fail() name the path, even
    // after a failed open.
    path_ = path;
    mode_ = mode;
    // A reader of a database in write-ahead logging makes the log and its
    // index beside the file when they are not there. Beside a file this
    // program may not write (another user's, one without write bits, one on
    // a read-only disk) they would stay behind, made by this user, and
    // could keep the file's owner from writing: without a log beside it no
    // one writes the file now, so it is read as it lies, making nothing.
    QByteArray name = QFile::encodeName(path);
    // An existing "-wal" file may hold pages not yet in the database, which an immutable read
    // would miss, so its absence is a condition.
    if (mode == Mode::ReadOnly && !QFileInfo::exists(path + QStringLiteral("-wal")) && inWriteAheadLog(path) &&
        !takesWrites(path)) {
        name = immutableUri(path);
        flags |= SQLITE_OPEN_URI;
    }
    sqlite3 *db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    // A failed open usually still hands back a handle that holds the message and must be closed,
    // so the text is copied first. The handle is null when SQLite had no memory for it; the text
    // then comes from the code.
    if (rc != SQLITE_OK) {
        const QString why =
            db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(sqlite3_errstr(rc));
        sqlite3_close(db);
        throw SqlError(
            QStringLiteral("Databázi %1 nelze otevřít: %2").arg(QDir::toNativeSeparators(path), why));
    }
    db_ = db;
    // Another connection's lock is waited for up to 5 seconds before a statement fails as busy.
    sqlite3_busy_timeout(db_, 5000);
    sqlite3_extended_result_codes(db_, 1);
    // A file that is not a database is found out here rather than at the
    // first query.
    try {
        select(QStringLiteral("SELECT count(*) FROM sqlite_master"));
    } catch (...) {
        // db_ is already set, and when the constructor called open() no destructor follows the
        // throw, so the handle is released here.
        close();
        throw;
    }
}

void SqliteConnection::close()
{
    if (db_) {
        // close_v2 accepts a connection whose statements are still open: SQLite keeps the handle
        // alive until the last of them is finalised.
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool SqliteConnection::locked() const
{
    // SQLite has a mutex for a connection opened with FULLMUTEX and answers null for one opened
    // with NOMUTEX.
    return db_ && sqlite3_db_mutex(db_) != nullptr;
}

void SqliteConnection::checkOpen() const
{
    if (!db_)
        throw SqlError(QStringLiteral("Databáze %1 není otevřená.").arg(QDir::toNativeSeparators(path_)));
}

// Throws on both paths, so step() needs no return after it. Call it right after the failing SQLite
// call, since a later call on the connection replaces the stored code and message. Codes are
// extended, so the low byte is compared: 1032 is 4 * 256 + 8, and 8 is SQLITE_READONLY.
void SqliteConnection::fail(const QString &what) const
{
    // A write refused because the file is read-only says so in Czech.
    if ((sqlite3_extended_errcode(db_) & 0xff) == SQLITE_READONLY)
        throw SqlError(QStringLiteral("Databáze %1: %2: soubor je jen pro čtení, nelze do něj zapisovat.")
                           .arg(QDir::toNativeSeparators(path_), what));
    // The texts go into one arg() call, so a "%2" inside a path or statement is not mistaken for a
    // place to fill.
    throw SqlError(QStringLiteral("Databáze %1: %2: %3")
                       .arg(QDir::toNativeSeparators(path_), what, QString::fromUtf8(sqlite3_errmsg(db_))));
}

ResultSet SqliteConnection::select(const QString &statement, const QVariantMap &params)
{
    ResultSet out;
    // The header arrives before the first row, so assigning the whole ResultSet cannot wipe
    // gathered rows. It arrives for an empty answer too, which therefore still has its column
    // names.
    forEachRow(
        statement, params, [&](const ResultSet &header) { out = header; },
        [&](Row &&row) { out.rows.append(std::move(row)); });
    return out;
}

// Builds one row at a time and hands it over, so memory use depends on what the sink keeps. The
// statement stays open while the sink runs and is finalised even when the sink throws. The header
// function may be empty; an empty sink would throw at the first row.
void SqliteConnection::forEachRow(const QString &statement, const QVariantMap &params,
                                  const std::function<void(const ResultSet &)> &header,
                                  const std::function<void(Row &&)> &sink)
{
    Statement s(*this, statement);
    s.bind(params);
    const int n = s.columnCount();
    if (header) {
        ResultSet h;
        for (int i = 0; i < n; ++i) {
            h.columns.append(s.columnName(i));
            h.declaredTypes.append(s.declaredType(i));
        }
        header(h);
    }
    while (s.step()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(s.column(i));
        sink(std::move(row));
    }
}

int SqliteConnection::execute(const QString &statement, const QVariantMap &params)
{
    Statement s(*this, statement);
    s.bind(params);
    while (s.step()) {
    }
    // Counts the rows of the latest INSERT, UPDATE or DELETE on this connection, without those
    // changed by triggers. After another kind of statement, such as BEGIN, it is still the number
    // of the earlier write.
    return sqlite3_changes(db_);
}

// Belongs to the connection, not to a table: read it before another insert replaces it. It is 0
// when nothing has been inserted since open().
qint64 SqliteConnection::lastInsertRowId() const
{
    checkOpen();
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteConnection::tableExists(const QString &table)
{
    // Looks at the main schema, so a temporary table is not found. NOCASE folds only the letters A
    // to Z; accented letters must match exactly.
    const ResultSet r =
        select(QStringLiteral("SELECT name FROM sqlite_master WHERE type IN ('table','view') AND name = :T "
                              "COLLATE NOCASE"),
               {{QStringLiteral("T"), table}});
    return !r.rows.isEmpty();
}

QList<SqliteColumn> SqliteConnection::columns(const QString &table)
{
    QList<SqliteColumn> out;
    // table_info answers name, type, notnull, default, pk by column.
    const ResultSet r =
        select(QStringLiteral("SELECT name, type, \"notnull\", pk FROM pragma_table_info(:T)"),
               {{QStringLiteral("T"), table}});
    // pk is the column's place in the primary key counted from 1, and 0 outside it: PRIMARY KEY
    // (B, A) gives 1 for B and 2 for A.
    for (const Row &row : r.rows)
        out.append(SqliteColumn{row.value(0).toString(), row.value(1).toString(), row.value(2).toInt() != 0,
                                row.value(3).toInt()});
    return out;
}

QList<SqliteIndex> SqliteConnection::indexes(const QString &table)
{
    QList<SqliteIndex> out;
    // The list includes the indexes SQLite makes by itself for UNIQUE and PRIMARY KEY constraints.
    const ResultSet list =
        select(QStringLiteral("SELECT name, \"unique\" FROM pragma_index_list(:T) ORDER BY seq"),
               {{QStringLiteral("T"), table}});
    for (const Row &row : list.rows) {
        SqliteIndex index{row.value(0).toString(), {}, row.value(1).toInt() != 0};
        const ResultSet cols = select(QStringLiteral("SELECT name FROM pragma_index_info(:I) ORDER BY seqno"),
                                      {{QStringLiteral("I"), index.name}});
        // An index part that is an expression has the name NULL, which becomes an empty text, so
        // the later columns keep their places.
        for (const Row &c : cols.rows)
            index.columns.append(c.value(0).toString());
        out.append(index);
    }
    return out;
}

void SqliteConnection::begin()
{
    // A plain BEGIN takes no lock yet; the first read or write does. Transactions do not nest, so
    // a BEGIN inside an open one throws.
    execute(QStringLiteral("BEGIN"));
}

void SqliteConnection::commit()
{
    // A commit refused as busy throws and leaves the transaction open, to be committed again or
    // rolled back.
    execute(QStringLiteral("COMMIT"));
}

void SqliteConnection::rollback()
{
    execute(QStringLiteral("ROLLBACK"));
}

bool SqliteConnection::inTransaction() const
{
    // SQLite itself is asked because some errors, a full disk for one, can end a transaction
    // without a ROLLBACK from here.
    return db_ && sqlite3_get_autocommit(db_) == 0;
}

class PreparedStatement::Impl {
public:
    Impl(const SqliteConnection &c, const QString &text) : statement(c, text), db(c.db_) {}
    SqliteConnection::Statement statement;
    sqlite3 *db;
};

PreparedStatement::PreparedStatement(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here, where Impl is complete, as the unique_ptr needs to delete it. A moved-from
// statement has no impl_ and may only be assigned to or destroyed.
PreparedStatement::~PreparedStatement() = default;
PreparedStatement::PreparedStatement(PreparedStatement &&) noexcept = default;
PreparedStatement &PreparedStatement::operator=(PreparedStatement &&) noexcept = default;

int PreparedStatement::parameterCount() const
{
    return impl_->statement.parameterCount();
}

// The finished statement is not reset here; the next bindPositional() does it, so one object can
// run repeatedly without being prepared anew.
int PreparedStatement::execute(const QList<QVariant> &values)
{
    impl_->statement.bindPositional(values);
    while (impl_->statement.step()) {
    }
    return sqlite3_changes(impl_->db);
}

ResultSet PreparedStatement::select(const QList<QVariant> &values)
{
    SqliteConnection::Statement &s = impl_->statement;
    s.bindPositional(values);
    ResultSet rs;
    const int n = s.columnCount();
    for (int i = 0; i < n; ++i) {
        rs.columns.append(s.columnName(i));
        rs.declaredTypes.append(s.declaredType(i));
    }
    while (s.step()) {
        Row row;
        row.reserve(n);
        for (int i = 0; i < n; ++i)
            row.append(s.column(i));
        rs.rows.append(std::move(row));
    }
    return rs;
}

void PreparedStatement::start(const QList<QVariant> &values)
{
    impl_->statement.bindPositional(values);
}

// The first call after start() executes the statement. Stop once it answers false: a further call
// would make SQLite start the statement over.
bool PreparedStatement::next()
{
    return impl_->statement.step();
}

int PreparedStatement::columnCount() const
{
    return impl_->statement.columnCount();
}

QString PreparedStatement::columnName(int i) const
{
    return impl_->statement.columnName(i);
}

namespace {

// A column's value as SQLite keeps it: one call into the connection (one
// turn of its lock, where it has one) for the value, then the value's own
// readers; the statement is used by one thread.
void readValue(sqlite3_stmt *statement, int i, Value &out)
{
    sqlite3_value *v = sqlite3_column_value(statement, i);
    // Cleared first because a caller may reuse one Value for row after row, and the previous
    // number or bytes would remain.
    out.integer = 0;
    out.real = 0.0;
    out.bytes = {};
    // The cast needs the Kind numbers to equal SQLite's type codes, which the static_assert below
    // ensures.
    out.kind = Value::Kind(sqlite3_value_type(v));
    switch (out.kind) {
    case Value::Kind::Integer:
        out.integer = sqlite3_value_int64(v);
        break;
    case Value::Kind::Real:
        out.real = sqlite3_value_double(v);
        break;
    case Value::Kind::Text: {
        // The pointer first, then the size: the order SQLite asks for.
        const auto *p = reinterpret_cast<const char *>(sqlite3_value_text(v));
        out.bytes = QByteArrayView(p, sqlite3_value_bytes(v));
        break;
    }
    case Value::Kind::Blob: {
        const auto *p = static_cast<const char *>(sqlite3_value_blob(v));
        out.bytes = QByteArrayView(p, sqlite3_value_bytes(v));
        break;
    }
    case Value::Kind::Null:
        break;
    }
}

} // namespace

// The bytes of a text or blob are a view into SQLite's memory, not a copy. They are gone after the
// following next(), reset() or clear(), so copy what must last.
Value PreparedStatement::value(int i) const
{
    Value out;
    readValue(impl_->statement.handle(), i, out);
    return out;
}

// The caller provides room for count values. With sources {2, -1, 0} the first place gets column
// 2, the second a default Value and the third column 0.
void PreparedStatement::values(const int *sources, int count, Value *out) const
{
    sqlite3_stmt *statement = impl_->statement.handle();
    for (int k = 0; k < count; ++k) {
        if (sources[k] < 0)
            out[k] = Value{};
        else
            readValue(statement, sources[k], out[k]);
    }
}

void PreparedStatement::clear()
{
    sqlite3_reset(impl_->statement.handle());
    sqlite3_clear_bindings(impl_->statement.handle());
}

// Keeps the bindings, so the next run need only change the parameters that differ. It also ends an
// unfinished read, which would otherwise keep its lock on the database.
void PreparedStatement::reset()
{
    sqlite3_reset(impl_->statement.handle());
}

// Places count from 0 here and from 1 in SQLite, hence the + 1. Bind before the first next() or
// after reset() or clear(); during a run SQLite refuses and bound() throws.
void PreparedStatement::bindNull(int i)
{
    impl_->statement.bound(sqlite3_bind_null(impl_->statement.handle(), i + 1));
}

void PreparedStatement::bindInt64(int i, qint64 value)
{
    impl_->statement.bound(sqlite3_bind_int64(impl_->statement.handle(), i + 1, value));
}

void PreparedStatement::bindDouble(int i, double value)
{
    impl_->statement.bound(sqlite3_bind_double(impl_->statement.handle(), i + 1, value));
}

// SQLITE_STATIC makes SQLite keep the pointer without copying, so the caller's bytes must stay
// unchanged until the parameter is bound again, clear() is called or the statement ends.
void PreparedStatement::bindText(int i, QByteArrayView utf8)
{
    // An empty text is a text, not NULL: SQLite takes a null pointer for NULL.
    impl_->statement.bound(sqlite3_bind_text64(impl_->statement.handle(), i + 1, utf8.data() ? utf8.data() : "",
                                               sqlite3_uint64(utf8.size()), SQLITE_STATIC, SQLITE_UTF8));
}

// Binds neighbouring parameters: with first 3 and count 2 the values go to SQLite's parameters 4
// and 5. Texts and blobs are passed by pointer as in bindText(), so values read from another
// statement must be used before that one moves on. A refused value throws, with the earlier ones
// already bound.
void PreparedStatement::bindValues(int first, const Value *values, int count)
{
    sqlite3_stmt *st = impl_->statement.handle();
    for (int k = 0; k < count; ++k) {
        const Value &v = values[k];
        const int p = first + k + 1;
        int rc = SQLITE_OK;
        switch (v.kind) {
        case Value::Kind::Integer:
            rc = sqlite3_bind_int64(st, p, v.integer);
            break;
        case Value::Kind::Real:
            rc = sqlite3_bind_double(st, p, v.real);
            break;
        case Value::Kind::Text:
            rc = sqlite3_bind_text64(st, p, v.bytes.data() ? v.bytes.data() : "",
                                     sqlite3_uint64(v.bytes.size()), SQLITE_STATIC, SQLITE_UTF8);
            break;
        case Value::Kind::Blob:
            rc = sqlite3_bind_blob64(st, p, v.bytes.data() ? v.bytes.data() : "",
                                     sqlite3_uint64(v.bytes.size()), SQLITE_STATIC);
            break;
        case Value::Kind::Null:
            rc = sqlite3_bind_null(st, p);
            break;
        }
        if (rc != SQLITE_OK)
            impl_->statement.bound(rc);
    }
}

// The count belongs to the connection, so read it before another statement writes.
int PreparedStatement::changes() const
{
    return sqlite3_changes(impl_->db);
}

static_assert(int(Value::Kind::Integer) == SQLITE_INTEGER && int(Value::Kind::Real) == SQLITE_FLOAT &&
              int(Value::Kind::Text) == SQLITE_TEXT && int(Value::Kind::Blob) == SQLITE_BLOB &&
              int(Value::Kind::Null) == SQLITE_NULL);

// The result refers back to this connection object, which must outlive it.
PreparedStatement SqliteConnection::prepare(const QString &statement)
{
    return PreparedStatement(std::make_unique<PreparedStatement::Impl>(*this, statement));
}

// For table and column names, which cannot be bound as parameters. Inner quotes are doubled, so
// a"b becomes "a""b" and the name cannot end the quoting early.
QString SqliteConnection::quoteIdentifier(const QString &name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace sql
