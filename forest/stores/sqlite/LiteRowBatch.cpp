/*
 * Carries rendered table rows from one thread to another as plain values and inserts them. Filling
 * a batch flattens each row's cells into one shared array and their texts into one UTF-8 buffer,
 * both addressed by offset; the writer walks the rows in order, binds each to its level's cached
 * insert and sets the table counters last. The writer must be made while its thread may still use
 * the module, because the statements are looked up or prepared then; afterwards it works through
 * the pointers it took.
 */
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
    // Must come before the cells are appended: the current size of the value array is the row's
    // first index. With 10 values already held, this row's cells start at 10.
    rows.push_back({l, numbered, id, vazba, values.size()});
    for (const WriteCell &c : cells) {
        Value &v = values.emplace_back();
        v.kind = c.kind;
        v.integer = c.integer;
        v.real = c.real;
        if (c.kind != WriteCell::Kind::Text)
            continue;
        const QString &t = c.text;
        // An offset and not a pointer, since the buffer may move when later texts make it grow.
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
        m_inserts[std::size_t(l)] = &*insertOf(module, Level(l), ctx).statement;
    TFOVR98VCL::Cache &c = module.cache();
    if (!c.counterUpdate) {
        // The two statements take their parameters in opposite order: the number and then the
        // counter's name here, the name and then the number in the insert.
        c.counterUpdate.emplace(module.FDConLHP().prepare(QStringLiteral("UPDATE id SET ID = ? WHERE TABULKA = ?")));
        c.counterInsert.emplace(module.FDConLHP().prepare(QStringLiteral("INSERT INTO id (TABULKA, ID) VALUES (?, ?)")));
    }
    m_counterUpdate = &*c.counterUpdate;
    m_counterInsert = &*c.counterInsert;
}

void RowBatchWriter::write(const RowBatch &batch)
{
    for (const RowBatch::Row &row : batch.rows) {
        sql::PreparedStatement &st = *m_inserts[std::size_t(row.level)];
        // Every parameter is bound anew for each row.
        st.reset();
        if (row.numbered)
            st.bindInt64(0, row.id);
        else
            st.bindNull(0);
        st.bindInt64(1, row.vazba);
        // Parameters 0 and 1 are ID and VAZBA, so a statement with 12 parameters takes 10 values.
        // The row must have been rendered with that many cells, in the statement's column order.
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
    // As a save of the compartment raises them.
    for (const auto &[counter, last] : batch.counters)
        if (m_counterUpdate->execute({last, counter}) == 0)
            m_counterInsert->execute({counter, last});
    // No statement keeps the batch's texts bound past it.
    close();
}

void RowBatchWriter::close()
{
    for (sql::PreparedStatement *st : m_inserts)
        st->clear();
}

} // namespace pluvo::lite
