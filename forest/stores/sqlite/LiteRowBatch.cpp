#include "forest/stores/sqlite/LiteRowBatch.h"

#include "forest/stores/sqlite/LiteCompartmentShared.h"

namespace pluvo::lite {

void RowBatch::clear()
{
    odd = 0;
    rows.clear();
    values.clear();
    texts.clear();
    counters.clear();
}

void RowBatch::add(Level l, bool numbered, qint64 id, qint64 vazba, const std::vector<WriteCell> &cells)
{
    rows.push_back({l, numbered, id, vazba, values.size()});
    for (const WriteCell &c : cells) {
        Value &v = values.emplace_back();
        v.kind = c.kind;
        v.integer = c.integer;
        v.real = c.real;
        if (c.kind != WriteCell::Kind::Text)
            continue;
        const QString &t = c.text;
        v.at = texts.size();
        if (std::all_of(t.cbegin(), t.cend(), [](QChar ch) { return ch.unicode() < 0x80; })) {
            // ASCII: each UTF-16 unit is its own byte.
            texts.resize(v.at + t.size());
            std::transform(t.cbegin(), t.cend(), texts.data() + v.at, [](QChar ch) { return char(ch.unicode()); });
        } else {
            texts += t.toUtf8();
        }
        v.size = texts.size() - v.at;
    }
}

RowBatchWriter::RowBatchWriter(TFOVR98VCL &module, TVcetneBarev barvy) : m_path(module.sourcePath())
{
    const MapContext ctx = module.mapContext(barvy);
    for (int l = 0; l < LevelCount; ++l)
        m_insertTexts[std::size_t(l)] = insertTextOf(Level(l), insertOf(module, Level(l), ctx).columns);
}

RowBatchWriter::~RowBatchWriter()
{
    close();
}

void RowBatchWriter::begin()
{
    close();
    m_db = std::make_unique<sql::SqliteConnection>(m_path, sql::SqliteConnection::Mode::ReadWrite,
                                                   sql::SqliteConnection::Threads::OneThreadAtATime);
    // As the module's own connection writes the file.
    m_db->select(QStringLiteral("PRAGMA journal_mode = WAL"));
    m_db->execute(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_db->execute(QStringLiteral("BEGIN IMMEDIATE"));
}

void RowBatchWriter::write(const RowBatch &batch)
{
    for (const RowBatch::Row &row : batch.rows) {
        std::optional<sql::PreparedStatement> &slot = m_inserts[std::size_t(row.level)];
        if (!slot)
            slot.emplace(m_db->prepare(m_insertTexts[std::size_t(row.level)]));
        sql::PreparedStatement &st = *slot;
        // Every parameter is bound anew for each row.
        st.reset();
        if (row.numbered)
            st.bindInt64(0, row.id);
        else
            st.bindNull(0);
        st.bindInt64(1, row.vazba);
        const int width = st.parameterCount() - 2;
        for (int i = 0; i < width; ++i) {
            const RowBatch::Value &v = batch.values[row.first + std::size_t(i)];
            switch (v.kind) {
            case WriteCell::Kind::Null:
                st.bindNull(i + 2);
                break;
            case WriteCell::Kind::Integer:
                st.bindInt64(i + 2, v.integer);
                break;
            case WriteCell::Kind::Real:
                st.bindDouble(i + 2, v.real);
                break;
            case WriteCell::Kind::Text:
                st.bindText(i + 2, QByteArrayView(batch.texts.constData() + v.at, v.size));
                break;
            }
        }
        callRowWriteHook();
        while (st.next()) {
        }
    }
    // No statement keeps the batch's texts bound past it.
    for (std::optional<sql::PreparedStatement> &st : m_inserts)
        if (st)
            st->clear();
    if (!m_counterUpdate) {
        m_counterUpdate.emplace(m_db->prepare(QStringLiteral("UPDATE id SET ID = ? WHERE TABULKA = ?")));
        m_counterInsert.emplace(m_db->prepare(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (?, ?)")));
    }
    for (const auto &[counter, last] : batch.counters)
        if (m_counterUpdate->execute({last, counter}) == 0)
            m_counterInsert->execute({counter, last});
}

void RowBatchWriter::commit()
{
    m_db->execute(QStringLiteral("COMMIT"));
    close();
}

void RowBatchWriter::close()
{
    for (std::optional<sql::PreparedStatement> &st : m_inserts)
        st.reset();
    m_counterUpdate.reset();
    m_counterInsert.reset();
    // A transaction still open is rolled back as the connection closes.
    m_db.reset();
}

} // namespace pluvo::lite
