/*
 * Runs statements over a single libpq connection and turns the server's text replies into rows of
 * typed values. Queries, commands, transaction steps and lock calls go through run(), which
 * numbers the named parameters, binds their values and checks the outcome; copyRows instead feeds
 * many rows through one COPY stream. A connection must be opened before statements are run, and
 * failures reach the caller as SqlError. Replies are held by owning pointers, so they are freed on
 * exceptions too. The connection and the note that locks were asked for are the state that close()
 * clears.
 */
#include "platform/port/sql/PgConnection.h"

#include <QDate>
#include <QDateTime>
#include <QHash>

#include <libpq-fe.h>

#include <memory>
#include <optional>
#include <vector>

namespace sql {

namespace {

// Type numbers of the server's built-in types (pg_type.oid) that read as
// something other than a text.
enum PgType : Oid {
    PgBool = 16,
    PgInt8 = 20,
    PgInt2 = 21,
    PgInt4 = 23,
    PgFloat4 = 700,
    PgFloat8 = 701,
    PgDate = 1082,
    PgTimestamp = 1114,
    PgNumeric = 1700,
};

// The grouping matches pgValue: types named INTEGER here arrive there as 64-bit integers, and
// those named DOUBLE PRECISION as doubles. A type added to one switch belongs in the other as
// well.
QString pgTypeName(Oid type)
{
    switch (type) {
    case PgBool:
        return QStringLiteral("BOOLEAN");
    case PgInt2:
    case PgInt4:
    case PgInt8:
        return QStringLiteral("INTEGER");
    case PgFloat4:
    case PgFloat8:
    case PgNumeric:
        return QStringLiteral("DOUBLE PRECISION");
    case PgDate:
        return QStringLiteral("DATE");
    case PgTimestamp:
        return QStringLiteral("TIMESTAMP");
    default:
        return QStringLiteral("TEXT");
    }
}

// Must not be called for NULL, which forEachRow filters out first. The bytes belong to the
// server's reply; the raw views only last for the number parsing, and texts are copied, so the
// value outlives the reply.
QVariant pgValue(const char *text, int length, Oid type)
{
    switch (type) {
    case PgBool:
        return QVariant(text[0] == 't');
    case PgInt2:
    case PgInt4:
    case PgInt8:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case PgFloat4:
    case PgFloat8:
    case PgNumeric:
        return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case PgDate:
        return QVariant(QDate::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    case PgTimestamp:
        return QVariant(QDateTime::fromString(QString::fromLatin1(text, length), Qt::ISODate));
    default:
        return QVariant(QString::fromUtf8(text, length));
    }
}

// A value as the text the server parses for its parameter; none for NULL.
std::optional<QByteArray> parameterText(const QVariant &v)
{
    // Only null becomes NULL. An empty text is sent as an empty text, although data sets treat
    // both as blank.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Bool:
        return QByteArray(v.toBool() ? "true" : "false");
    case QMetaType::Double:
    case QMetaType::Float:
        // Seventeen significant digits are enough for the server to restore exactly the same
        // double.
        return QByteArray::number(v.toDouble(), 'g', 17);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime:
        return v.toDateTime().toString(Qt::ISODate).toLatin1();
    default:
        return v.toString().toUtf8();
    }
}

// Appends a value to a line of COPY's text form: NULL as \N, and the
// backslash, tab, newline and carriage return escaped.
void appendCopyValue(QByteArray &line, const QVariant &v)
{
    // Using the parameter form here makes a value read the same to the server whether it is bound
    // or copied.
    const std::optional<QByteArray> text = parameterText(v);
    if (!text) {
        // Written without escaping, which sets it apart from a text that happens to be \N: that
        // one has its backslash doubled below.
        line += "\\N";
        return;
    }
    for (const char ch : *text) {
        switch (ch) {
        case '\\':
            line += "\\\\";
            break;
        case '\t':
            line += "\\t";
            break;
        case '\n':
            line += "\\n";
            break;
        case '\r':
            line += "\\r";
            break;
        default:
            line += ch;
        }
    }
}

struct ResultDeleter {
    void operator()(PGresult *r) const { PQclear(r); }
};

// Gives user@host:port/database. The password stays out because this text goes into error
// messages.
QString connectionText(const PgAddress &a)
{
    return QStringLiteral("%1@%2:%3/%4").arg(a.user, a.host).arg(a.port).arg(a.database);
}

} // namespace

// Owns one server reply. Anything needed after it goes out of scope has to be copied out before.
struct PgConnection::Result {
    std::unique_ptr<PGresult, ResultDeleter> r;
};

PgConnection::~PgConnection()
{
    close();
}

// An earlier connection is closed first. If connecting fails, the object stays unconnected and
// keeps its previous address, since both members are set only at the end.
void PgConnection::open(const PgAddress &address, const QString &password)
{
    close();
    // These arrays are named so that they live until the connect call returns; the list of values
    // holds only pointers into them.
    const QByteArray host = address.host.toUtf8(), port = QByteArray::number(address.port),
                     db = address.database.toUtf8(), user = address.user.toUtf8(), pass = password.toUtf8();
    const char *keys[] = {"host", "port", "dbname", "user", "password", "client_encoding", nullptr};
    // A null entry counts as not given, so with an empty password libpq looks in its own places,
    // such as the password file. The UTF8 encoding is what the text conversions in this code rely
    // on.
    const char *values[] = {host.constData(), port.constData(), db.constData(), user.constData(),
                            password.isEmpty() ? nullptr : pass.constData(), "UTF8", nullptr};
    pg_conn *c = PQconnectdbParams(keys, values, 0);
    // A failed attempt usually still returns an object. It holds the reason, which is copied out
    // before PQfinish frees it; PQfinish accepts null as well.
    if (!c || PQstatus(c) != CONNECTION_OK) {
        const QString reason = c ? QString::fromUtf8(PQerrorMessage(c)).trimmed() : QStringLiteral("nedostatek paměti");
        PQfinish(c);
        throw SqlError(QStringLiteral("Databázi %1 nelze připojit: %2").arg(connectionText(address), reason));
    }
    // The server's notices ("table does not exist, skipping") are not
    // errors; the program has no place to show them.
    PQsetNoticeProcessor(c, [](void *, const char *) {}, nullptr);
    conn_ = c;
    address_ = address;
}

// The new connection is a session of its own: it shares neither the open transaction nor the
// advisory locks of this one.
std::unique_ptr<PgConnection> PgConnection::another() const
{
    if (!conn_)
        throw SqlError(QStringLiteral("Databáze %1 není připojena.").arg(displayName()));
    auto other = std::make_unique<PgConnection>();
    // The password is read back from the live connection, which is why this one has to be open.
    const char *password = PQpass(conn_);
    other->open(address_, password ? QString::fromUtf8(password) : QString());
    return other;
}

// May be called repeatedly; without a connection it only resets the members.
void PgConnection::close()
{
    if (conn_) {
        // The server lets a session's locks go only once its process has
        // ended, a moment after the connection is gone: they are given
        // back first, so that whoever asks next finds them free. In a
        // failed transaction the statement is refused and ending the
        // session frees them.
        if (tookLocks_ && PQstatus(conn_) == CONNECTION_OK)
            PQclear(PQexec(conn_, "SELECT pg_advisory_unlock_all()"));
        PQfinish(conn_);
    }
    conn_ = nullptr;
    tookLocks_ = false;
}

QString PgConnection::displayName() const
{
    // The address survives close(), so messages about a missing connection can still name the
    // database last opened.
    return connectionText(address_);
}

// Rewrites :NAME as $1, $2 and so on, and lists each name once, in order of first use. "A = :ID
// AND B = :X OR C = :id" becomes "A = $1 AND B = $2 OR C = $1" with the names ID and X.
QString PgConnection::numberParameters(const QString &statement, QStringList &names)
{
    names.clear();
    // A statement of many rows has thousands of names: each is found again
    // through a table, not by a walk over the names so far.
    QHash<QString, qsizetype> numbers;
    QString out;
    out.reserve(statement.size());
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement[i];
        // Quoted parts are copied whole, so the colon in '12:30' or in a quoted name starts no
        // parameter. If the closing quote is absent, the rest of the statement is copied.
        if (c == u'\'' || c == u'"') {
            // A quoted text or name up to its closing quote (a doubled
            // quote stays inside).
            const qsizetype start = i;
            for (++i; i < n; ++i) {
                if (statement[i] == c) {
                    if (i + 1 < n && statement[i + 1] == c)
                        ++i;
                    else
                        break;
                }
            }
            out += QStringView(statement).mid(start, i - start + 1);
            continue;
        }
        // Both colons of a cast are passed over together; otherwise the second one in "X::INT"
        // would start a parameter named INT.
        if (c == u':' && i + 1 < n && statement[i + 1] == u':') {
            out += QStringLiteral("::");
            ++i;
            continue;
        }
        // A name starts with a letter or underscore, so a colon before a digit, as in the array
        // slice [1:2], stays as it is.
        if (c == u':' && i + 1 < n && (statement[i + 1].isLetter() || statement[i + 1] == u'_')) {
            qsizetype j = i + 1;
            while (j < n && (statement[j].isLetterOrNumber() || statement[j] == u'_'))
                ++j;
            const QString name = statement.mid(i + 1, j - i - 1);
            const QString folded = name.toUpper();
            qsizetype k = numbers.value(folded, -1);
            if (k < 0) {
                names << name;
                k = names.size() - 1;
                numbers.insert(folded, k);
            }
            out += u'$' + QString::number(k + 1);
            // Steps back by one because the loop's own increment then lands on the first character
            // after the name.
            i = j - 1;
            continue;
        }
        out += c;
    }
    return out;
}

void PgConnection::fail(const QString &statement, const QString &reason) const
{
    throw SqlError(QStringLiteral("Databáze %1: příkaz „%2“ selhal: %3").arg(displayName(), statement, reason));
}

PgConnection::Result PgConnection::run(const QString &statement, const QVariantMap &params) const
{
    if (!conn_)
        throw SqlError(QStringLiteral("Databáze %1 není připojena.").arg(displayName()));
    QStringList names;
    const QByteArray text = numberParameters(statement, names).toUtf8();
    std::vector<std::optional<QByteArray>> values;
    values.reserve(std::size_t(names.size()));
    for (const QString &name : names) {
        // The exact spelling is looked up first, and only then the whole map without regard to
        // case. A name with no value throws before anything is sent; values the statement does not
        // use are ignored.
        auto it = params.constFind(name);
        if (it == params.constEnd())
            for (auto p = params.constBegin(); p != params.constEnd(); ++p)
                if (p.key().compare(name, Qt::CaseInsensitive) == 0) {
                    it = p;
                    break;
                }
        if (it == params.constEnd())
            throw SqlError(QStringLiteral("Databáze %1: chybí hodnota parametru %2 příkazu „%3“.")
                               .arg(displayName(), name, statement));
        values.push_back(parameterText(it.value()));
    }
    std::vector<const char *> pointers;
    pointers.reserve(values.size());
    // The pointers refer to the byte arrays in values, which must stay unchanged until the call
    // returns. A null pointer sends NULL.
    for (const auto &v : values)
        pointers.push_back(v ? v->constData() : nullptr);
    // No parameter types are given, so the server infers them from the statement. The last 0 asks
    // for results as text, the form pgValue parses.
    Result result{std::unique_ptr<PGresult, ResultDeleter>(PQexecParams(
        conn_, text.constData(), int(pointers.size()), nullptr, pointers.data(), nullptr, nullptr, 0))};
    // There may be no reply at all, for instance when memory runs out; that is treated as a failed
    // statement.
    const ExecStatusType status = result.r ? PQresultStatus(result.r.get()) : PGRES_FATAL_ERROR;
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
        fail(statement, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    return result;
}

ResultSet PgConnection::select(const QString &statement, const QVariantMap &params)
{
    ResultSet out;
    // The header call comes before the first row, so assigning the whole set there cannot lose
    // rows already added.
    forEachRow(
        statement, params, [&out](const ResultSet &columns) { out = columns; },
        [&out](Row &&row) { out.rows.append(std::move(row)); });
    return out;
}

// The complete reply is in memory before the first row is handed on; the saving over select() is
// that the converted rows need not be kept together. The header may be left empty, but the sink is
// called without a check. The header is called even when there are no rows.
void PgConnection::forEachRow(const QString &statement, const QVariantMap &params,
                              const std::function<void(const ResultSet &columns)> &header,
                              const std::function<void(Row &&row)> &sink)
{
    const Result result = run(statement, params);
    PGresult *r = result.r.get();
    const int columns = PQnfields(r);
    std::vector<Oid> types(static_cast<std::size_t>(columns));
    ResultSet head;
    for (int c = 0; c < columns; ++c) {
        types[std::size_t(c)] = PQftype(r, c);
        // The server folds unquoted names to small letters; the plan's
        // columns are known by their capital names.
        head.columns << QString::fromUtf8(PQfname(r, c)).toUpper();
        head.declaredTypes << pgTypeName(types[std::size_t(c)]);
    }
    if (header)
        header(head);
    const int rows = PQntuples(r);
    for (int i = 0; i < rows; ++i) {
        Row row;
        row.reserve(columns);
        for (int c = 0; c < columns; ++c)
            row.append(PQgetisnull(r, i, c) ? QVariant()
                                            : pgValue(PQgetvalue(r, i, c), PQgetlength(r, i, c), types[std::size_t(c)]));
        sink(std::move(row));
    }
}

int PgConnection::execute(const QString &statement, const QVariantMap &params)
{
    const Result result = run(statement, params);
    // Commands without a row count, such as BEGIN, give an empty text here, which reads as 0.
    return QByteArray(PQcmdTuples(result.r.get())).toInt();
}

// Transactions do not nest: a second BEGIN only draws a notice from the server, and the first
// COMMIT ends the whole.
void PgConnection::begin()
{
    execute(QStringLiteral("BEGIN"));
}

void PgConnection::commit()
{
    execute(QStringLiteral("COMMIT"));
}

void PgConnection::rollback()
{
    execute(QStringLiteral("ROLLBACK"));
}

bool PgConnection::inTransaction() const
{
    if (!conn_)
        return false;
    const PGTransactionStatusType s = PQtransactionStatus(conn_);
    // A transaction in which a statement failed still counts, since it stays open until it is
    // ended.
    return s == PQTRANS_INTRANS || s == PQTRANS_INERROR;
}

// The stream is one statement to the server, so either all rows are stored or none. Table and
// column names are inserted as given; a name that needs quotes has to arrive with them.
void PgConnection::copyRows(const QString &table, const QStringList &columns, const QList<Row> &rows)
{
    if (rows.isEmpty() || columns.isEmpty())
        return;
    if (!conn_)
        throw SqlError(QStringLiteral("Databáze %1 není připojena.").arg(displayName()));
    const QString statement =
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(table, columns.join(QStringLiteral(", ")));
    {
        const Result start{std::unique_ptr<PGresult, ResultDeleter>(PQexec(conn_, statement.toUtf8().constData()))};
        // Rows may be sent only after the server has answered that it is ready to receive them.
        if (!start.r || PQresultStatus(start.r.get()) != PGRES_COPY_IN)
            fail(statement, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    }
    // The rows go in chunks of about a megabyte; a chunk the connection
    // does not take ends the stream with the connection's reason.
    QByteArray chunk;
    chunk.reserve(1 << 20);
    QString sendError;
    const auto send = [&] {
        // After the first failure later chunks are dropped and the first reason is kept. The chunk
        // is cleared either way, so it does not go on growing.
        if (sendError.isEmpty() && PQputCopyData(conn_, chunk.constData(), int(chunk.size())) != 1)
            sendError = QString::fromUtf8(PQerrorMessage(conn_)).trimmed();
        chunk.clear();
    };
    for (const Row &row : rows) {
        for (qsizetype c = 0; c < columns.size(); ++c) {
            if (c)
                chunk += '\t';
            // A row shorter than the column list is filled up with NULL, because value() gives an
            // invalid variant past the end; surplus values are ignored.
            appendCopyValue(chunk, row.value(c));
        }
        chunk += '\n';
        // Checked only after a complete row, so a chunk can run somewhat over the megabyte.
        if (chunk.size() >= (1 << 20))
            send();
    }
    if (!chunk.isEmpty())
        send();
    // Passing a message instead of null makes the server abandon the COPY, so the rows sent before
    // the failure are not stored.
    if (PQputCopyEnd(conn_, sendError.isEmpty() ? nullptr : sendError.toUtf8().constData()) != 1)
        fail(statement, QString::fromUtf8(PQerrorMessage(conn_)).trimmed());
    // The answer of the whole stream (and nothing after it).
    QString reason;
    // Results have to be fetched until null before the connection accepts another statement, so
    // the loop carries on after an error and keeps only the first reason.
    while (PGresult *r = PQgetResult(conn_)) {
        const Result result{std::unique_ptr<PGresult, ResultDeleter>(r)};
        if (PQresultStatus(r) != PGRES_COMMAND_OK && reason.isEmpty())
            reason = QString::fromUtf8(PQresultErrorMessage(r)).trimmed();
    }
    // The sending error goes first, because the server's own answer would then merely report that
    // the stream was broken off.
    if (!sendError.isEmpty())
        fail(statement, sendError);
    if (!reason.isEmpty())
        fail(statement, reason);
}

// Does not wait: false means another session holds the pair of keys. The lock belongs to the
// session, so a commit or rollback leaves it in place, and taking it twice calls for two unlocks.
bool PgConnection::tryLock(int key1, int key2)
{
    // Set before asking and left set by unlock(), so close() may release locks when none are held,
    // which does no harm.
    tookLocks_ = true;
    const ResultSet r = select(QStringLiteral("SELECT pg_try_advisory_lock(:A, :B)"),
                               {{QStringLiteral("A"), key1}, {QStringLiteral("B"), key2}});
    return !r.rows.isEmpty() && r.rows.first().value(0).toBool();
}

void PgConnection::unlock(int key1, int key2)
{
    // The answer is not looked at: releasing a lock this session does not hold yields false and a
    // notice, not an SqlError.
    select(QStringLiteral("SELECT pg_advisory_unlock(:A, :B)"),
           {{QStringLiteral("A"), key1}, {QStringLiteral("B"), key2}});
}

} // namespace sql
