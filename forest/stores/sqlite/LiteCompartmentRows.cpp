// The rows a write puts into an SQLite store: each level's insert and an
// element's rendered row, the write transaction and its hook, and the
// rules under which SQLite keeps a bound value.

#include "forest/stores/sqlite/LiteCompartment.h"

#include "forest/stores/sqlite/LiteCompartmentShared.h"

namespace pluvo {

using namespace lite;

namespace lite_compartment {

// SQLite's rules for the affinity of a declared type, in their order: INT
// anywhere makes INTEGER; CHAR, CLOB or TEXT makes TEXT; BLOB or no type
// at all makes BLOB; REAL, FLOA or DOUB makes REAL; anything else NUMERIC.
// SQLite folds ASCII letters only, and so does this.
Affinity affinityOf(const QString &declared)
{
    QByteArray t;
    t.reserve(declared.size());
    for (const QChar c : declared) {
        const char16_t u = c.unicode();
        t.append(u >= 'a' && u <= 'z' ? char(u - 'a' + 'A') : u < 0x80 ? char(u) : '\x80');
    }
    if (t.contains("INT"))
        return Affinity::Integer;
    if (t.contains("CHAR") || t.contains("CLOB") || t.contains("TEXT"))
        return Affinity::Text;
    if (t.isEmpty() || t.contains("BLOB"))
        return Affinity::Blob;
    if (t.contains("REAL") || t.contains("FLOA") || t.contains("DOUB"))
        return Affinity::Real;
    return Affinity::Numeric;
}

// Turns a value as bound into the cell a read of its column answers, by
// the rules SQLite stores a value with under the column's affinity; false
// where that is not sure here: a real into a text column (SQLite writes it
// its own way), a text with a digit into a numeric column (it may become
// a number). `text` keeps a number written as text.
bool storedAs(Cell &v, Affinity a, QByteArray &text)
{
    switch (v.kind) {
    case Cell::Kind::Null:
    case Cell::Kind::Blob:
        return true;
    case Cell::Kind::Integer:
        if (a == Affinity::Real) {
            v.kind = Cell::Kind::Real;
            v.real = double(v.integer);
        } else if (a == Affinity::Text) {
            text = QByteArray::number(v.integer);
            v.kind = Cell::Kind::Text;
            v.bytes = text;
        }
        return true;
    case Cell::Kind::Real: {
        // A NaN is bound as NULL.
        if (std::isnan(v.real)) {
            v.kind = Cell::Kind::Null;
            return true;
        }
        if (a == Affinity::Text)
            return false;
        if (a == Affinity::Blob)
            return true;
        // A numeric column keeps a real of a whole value as that whole
        // number (a real column too, read back as a real): -0.0 comes back
        // as 0. The bounds are SQLite's: not the smallest nor the largest
        // 64-bit number.
        constexpr qint64 lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
        const qint64 whole = v.real <= double(lo) ? lo : v.real >= double(hi) ? hi : qint64(v.real);
        const bool isWhole = v.real == double(whole) && whole > lo && whole < hi;
        if (a == Affinity::Real) {
            if (isWhole)
                v.real = double(whole);
        } else if (isWhole) {
            v.kind = Cell::Kind::Integer;
            v.integer = whole;
        }
        return true;
    }
    case Cell::Kind::Text:
        if (a == Affinity::Text || a == Affinity::Blob)
            return true;
        // SQLite reads a text as a number only when it holds a digit.
        return std::none_of(v.bytes.begin(), v.bytes.end(), [](char c) { return c >= '0' && c <= '9'; });
    }
    return false;
}

} // namespace lite_compartment

TFOVR98VCL::Cache::Insert &lite::insertOf(TFOVR98VCL &m, Level l, const MapContext &ctx)
{
    const QPair<const void *, int> key{&mapOf(l), int(ctx.colours)};
    auto it = m.cache().inserts.find(key);
    if (it != m.cache().inserts.end())
        return **it;
    auto ins = std::make_shared<TFOVR98VCL::Cache::Insert>();
    const QString table = QLatin1String(mapOf(l).table);
    ins->columns = writeColumns(mapOf(l), m.columnsOf(table), ctx);
    for (std::size_t i = 0; i < ins->columns.size(); ++i)
        if (ins->columns[i].value && (ins->columns[i].value->flags & Designation))
            ins->designation = int(i);
    ins->statement.emplace(m.FDConLHP().prepare(insertTextOf(l, ins->columns)));
    return **m.cache().inserts.insert(key, ins);
}

QString lite::insertTextOf(Level l, const std::vector<WriteColumn> &columns)
{
    QStringList names{QStringLiteral("ID"), QStringLiteral("VAZBA")};
    for (const WriteColumn &c : columns)
        names << sql::SqliteConnection::quoteIdentifier(QLatin1String(c.column));
    QStringList marks;
    for (int i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");
    return QStringLiteral("INSERT INTO ") + tableOf(l) + QStringLiteral(" (") + names.join(QStringLiteral(", ")) +
           QStringLiteral(") VALUES (") + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
}

namespace {

// How the column's cell is rendered for elements whose property resolved
// so: a plain value column (no conversion, no condition on the text, not
// the header's optional group) of a whole number or a text is read
// through the property's quick reader, which gives what writeCell would;
// a column always written empty takes the empty text.
QuickCell quickCellOf(const WriteColumn &c, const gen98::ResolvedProperty &r)
{
    QuickCell q;
    if (c.parent >= 0) {
        q.way = QuickCell::Way::Owner;
        return q;
    }
    if (c.colour || !c.value)
        return q;
    const ColumnMap &m = *c.value;
    if (m.flags & PilGroup)
        return q;
    if (m.conv == Conv::Empty) {
        q.way = QuickCell::Way::Empty;
        return q;
    }
    if (m.conv != Conv::None && m.conv != Conv::Rounded)
        return q;
    // A real number's text is never empty: a column written only when its
    // text is not empty writes every real.
    if (m.val == Val::Real && (q.real = gen98::quickReal(r)))
        q.way = QuickCell::Way::Real;
    else if (m.flags & NonEmptyWrite)
        return q;
    else if (m.val == Val::Int && (q.whole = gen98::quickWhole(r)))
        q.way = QuickCell::Way::Whole;
    else if (m.val == Val::Text && (q.text = gen98::quickText(r)))
        q.way = QuickCell::Way::Text;
    return q;
}

// Looks the columns' properties up in the class of the row's element
// when the last row was of another class (or the stored forms changed).
void resolveColumns(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e)
{
    const quint64 forms = StoredFormsGeneration();
    if (ins.resolvedFor == &e.classInfo() && ins.resolvedForms == forms)
        return;
    ins.resolved.clear();
    ins.quick.clear();
    for (const WriteColumn &c : ins.columns) {
        ins.resolved.push_back(c.value ? gen98::resolveProperty(e, c.value->property)
                                       : gen98::ResolvedProperty{});
        ins.quick.push_back(quickCellOf(c, ins.resolved.back()));
    }
    ins.resolvedFor = &e.classInfo();
    ins.resolvedForms = forms;
}

// Renders the element's row cell by cell into `put`: put.whole(i, n),
// put.real(i, x), put.text(i, QString) for the quick readers' values,
// put.cell(i, WriteCell) for the others.
template <typename Put> void renderCells(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e,
                                         OwnerDesignations *owners, Put &put)
{
    resolveColumns(ins, e);
    const std::size_t n = ins.columns.size();
    // The row's owners are the same for all its designation columns.
    const OwnerDesignations::Levels *levels = nullptr;
    bool levelsLooked = false;
    for (std::size_t i = 0; i < n; ++i) {
        const QuickCell &q = ins.quick[i];
        switch (q.way) {
        case QuickCell::Way::Whole:
            put.whole(i, (*q.whole)(&e));
            break;
        case QuickCell::Way::Real:
            put.real(i, (*q.real)(&e).real);
            break;
        case QuickCell::Way::Text:
            put.text(i, (*q.text)(&e));
            break;
        case QuickCell::Way::Empty:
            put.text(i, QString());
            break;
        case QuickCell::Way::Owner:
            if (owners && !std::exchange(levelsLooked, true))
                levels = owners->levelsOf(e);
            if (levels && ins.columns[i].parent < OwnerDesignations::kLevels) {
                put.cell(i, (*levels)[std::size_t(ins.columns[i].parent)]);
                break;
            }
            [[fallthrough]];
        case QuickCell::Way::Rules:
            put.cell(i, writeCell(ins.columns[i], e, ins.resolved[i], owners));
            break;
        }
    }
}

} // namespace

void lite::renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e, std::vector<WriteCell> &out,
                     OwnerDesignations *owners)
{
    out.resize(ins.columns.size());
    struct Put {
        std::vector<WriteCell> &out;
        void whole(std::size_t i, qint64 v) { out[i].setWhole(v); }
        void real(std::size_t i, double v) { out[i].setReal(v); }
        void text(std::size_t i, QString v) { out[i].setText(std::move(v)); }
        void cell(std::size_t i, const WriteCell &c) { out[i] = c; }
    } put{out};
    renderCells(ins, e, owners, put);
}

QByteArrayView lite::RowTexts::put(const QString &text)
{
    const qsizetype n = text.size();
    if (n <= kBlock) {
        if (m_used + n > kBlock) {
            ++m_block;
            m_used = 0;
        }
        if (m_block == m_blocks.size())
            m_blocks.push_back(std::make_unique<char[]>(std::size_t(kBlock)));
        // Each UTF-16 unit its own byte while the text is ASCII.
        char *const out = m_blocks[m_block].get() + m_used;
        char *at = out;
        char16_t seen = 0;
        for (const QChar ch : text) {
            seen |= ch.unicode();
            *at++ = char(ch.unicode());
        }
        if (seen < 0x80) {
            m_used += n;
            return QByteArrayView(out, n);
        }
    }
    // Moved within m_wide as it grows, a text keeps its bytes where they are.
    m_wide.push_back(text.toUtf8());
    return QByteArrayView(m_wide.back());
}

void lite::renderBound(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e, OwnerDesignations *owners)
{
    // The row's cells, then its ID and VAZBA (set by the caller).
    ins.bound.resize(ins.columns.size() + 2);
    ins.texts.reset();
    struct Put {
        TFOVR98VCL::Cache::Insert &ins;
        const std::size_t designation;
        void whole(std::size_t i, qint64 v)
        {
            Cell &b = ins.bound[i];
            b.kind = Cell::Kind::Integer;
            b.integer = v;
            if (i == designation)
                ins.designationCell.setWhole(v);
        }
        void real(std::size_t i, double v)
        {
            Cell &b = ins.bound[i];
            b.kind = Cell::Kind::Real;
            b.real = v;
            if (i == designation)
                ins.designationCell.setReal(v);
        }
        // Taken by reference: an owner's designation is bound with no copy.
        void text(std::size_t i, const QString &v)
        {
            Cell &b = ins.bound[i];
            b.kind = Cell::Kind::Text;
            b.bytes = ins.texts.put(v);
            if (i == designation)
                ins.designationCell.setText(v);
        }
        void cell(std::size_t i, const WriteCell &c)
        {
            switch (c.kind) {
            case WriteCell::Kind::Null:
                ins.bound[i].kind = Cell::Kind::Null;
                if (i == designation)
                    ins.designationCell = WriteCell();
                break;
            case WriteCell::Kind::Integer:
                whole(i, c.integer);
                break;
            case WriteCell::Kind::Real:
                real(i, c.real);
                break;
            case WriteCell::Kind::Text:
                text(i, c.text);
                break;
            }
        }
    } put{ins, ins.designation >= 0 ? std::size_t(ins.designation) : std::size_t(-1)};
    renderCells(ins, e, owners, put);
}

std::vector<WriteCell> lite::renderRow(TFOVR98VCL::Cache::Insert &ins, const TObecnyLesniPrvek &e,
                                       OwnerDesignations *owners)
{
    std::vector<WriteCell> out;
    renderRow(ins, e, out, owners);
    return out;
}

lite::LiteTransaction::LiteTransaction(sql::SqliteConnection &db) : m_db(db), m_outer(!db.inTransaction())
{
    m_db.execute(m_outer ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("SAVEPOINT lite_write"));
}

lite::LiteTransaction::~LiteTransaction()
{
    if (m_done)
        return;
    try {
        if (m_outer) {
            m_db.execute(QStringLiteral("ROLLBACK"));
        } else {
            m_db.execute(QStringLiteral("ROLLBACK TO lite_write"));
            m_db.execute(QStringLiteral("RELEASE lite_write"));
        }
    } catch (const sql::SqlError &) {
        // A transaction SQLite already ended by itself leaves nothing to undo.
    }
}

namespace {
std::function<void()> &liteRowWriteHook()
{
    static std::function<void()> hook;
    return hook;
}
} // namespace

void lite::setRowWriteHook(std::function<void()> hook)
{
    liteRowWriteHook() = std::move(hook);
}

void lite::callRowWriteHook()
{
    if (liteRowWriteHook())
        liteRowWriteHook()();
}

void lite::LiteTransaction::commit()
{
    if (m_outer)
        callRowWriteHook();
    m_db.execute(m_outer ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE lite_write"));
    m_done = true;
}

} // namespace pluvo
