// The journal of one save: handlers chained before the module's own ones
// record each row's first values; restore() works on cursors of its own,
// without master links or handlers, found by the table's primary key.

#include "forest/stores/paradox/Gen98Journal.h"

#include "forest/stores/paradox/Gen98Schema.h"

#include <QFileInfo>
#include "forest/stores/paradox/Ovr98.h"

#include <set>

namespace pluvo::gen98 {

using bde::Table;

// State per table file rather than per component: components open on the same file share the set
// of touched rows and the one restoring cursor.
struct RowJournal::FileState {
    QString path;
    std::unique_ptr<Table> raw; // opened on the first restore
    std::set<qint64> touched; // rows recorded already
};

RowJournal::RowJournal(TOvr98 &m)
{
    // Only components open at this moment are hooked, so the tables must be opened before the
    // journal is made.
    for (Table *t : {&m.TB_ODD, &m.TB_DL, &m.TB_Porost, &m.TB_SK, &m.TB_ETAZ, &m.TB_DR, &m.TB_TEZOB, &m.TB_NAVRH,
                     &m.TB_Pror, &m.TB_ZAL, &m.Tb_navrh1, &m.Tb_Poskoz, &m.Tb_BZL, &m.Tb_jine, &m.Tb_OST,
                     &m.TB_PREKRYV1, &m.TB_POR_POZN, &m.TB_PS_POZN, &m.Tb_ZvlSt, &m.TB_ID})
        if (t->active())
            hook(*t);
}

RowJournal::~RowJournal()
{
    unhook();
}

RowJournal::FileState &RowJournal::fileOf(Table &t)
{
    FileState *&known = m_fileOfTable[&t];
    if (known)
        return *known;
    const QString path = t.filePath();
    // The upper-case key makes paths differing only in case one file. The state sits behind a
    // unique_ptr, so the pointers held by entries and by m_fileOfTable stay valid as the map
    // grows.
    auto &slot = m_files[path.toUpper()];
    if (!slot) {
        slot = std::make_unique<FileState>();
        slot->path = path;
    }
    known = slot.get();
    return *slot;
}

void RowJournal::recordFirst(Table &t, Kind kind)
{
    FileState &f = fileOf(t);
    const bde::Bookmark at = t.bookmark();
    // Only the first touch of a row counts. A row edited and then deleted keeps its Edited entry
    // with the values from before the edit; a row added in this save and then edited keeps just
    // its Added entry.
    if (!f.touched.insert(at.row).second)
        return;
    m_entries.push_back({&f, kind, t.currentValues(), at});
}

void RowJournal::hook(Table &t)
{
    m_hooked.push_back({&t, t.events});
    const bde::TableEvents &was = m_hooked.back().saved;
    // The lambda copies both handlers, so it doesn't depend on `was`, whose storage moves when
    // m_hooked grows.
    auto chain = [](const bde::TableEvents::Handler &first, const bde::TableEvents::Handler &then) {
        return [first, then](Table &table) {
            first(table);
            if (then)
                then(table);
        };
    };
    t.events.beforeEdit = chain([this](Table &table) { recordFirst(table, Kind::Edited); }, was.beforeEdit);
    t.events.beforeDelete = chain([this](Table &table) { recordFirst(table, Kind::Deleted); }, was.beforeDelete);
    // Whether a post is an insert is noted beforehand, because the new row's bookmark is taken
    // only in afterPost, when the state no longer tells.
    t.events.beforePost = chain([this](Table &table) { m_inserting[&table] = table.state() == bde::DataSetState::Insert; },
                                was.beforePost);
    t.events.afterPost = chain(
        [this](Table &table) {
            if (!m_inserting[&table])
                return;
            m_inserting[&table] = false;
            FileState &f = fileOf(table);
            const bde::Bookmark at = table.bookmark();
            f.touched.insert(at.row);
            m_entries.push_back({&f, Kind::Added, {}, at});
        },
        was.afterPost);
}

// The whole saved event set is put back, so handlers assigned to a component while it was hooked
// are lost.
void RowJournal::unhook()
{
    for (auto it = m_hooked.rbegin(); it != m_hooked.rend(); ++it)
        it->table->events = it->saved;
    m_hooked.clear();
}

// The hooks and file states stay, so recording goes on and the next touch of a row counts as its
// first again.
void RowJournal::commit()
{
    m_entries.clear();
    for (auto &[name, f] : m_files)
        f->touched.clear();
}

void RowJournal::restore()
{
    // A row left half-written is given up before the rows are put back.
    for (const Hooked &h : m_hooked)
        if (h.table->state() == bde::DataSetState::Edit || h.table->state() == bde::DataSetState::Insert)
            h.table->cancel();
    // Unhooking comes after the cancels, and from here on the journal records nothing more.
    unhook();
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it) {
        FileState &f = *it->file;
        if (!f.raw) {
            f.raw = std::make_unique<Table>();
            f.raw->setPassword(tablePassword());
            f.raw->setTableName(f.path);
            f.raw->open();
        }
        Table &raw = *f.raw;
        // A deleted row is never looked up by its bookmark. It is inserted anew, as is an edited
        // row that has since vanished; an added row already gone needs nothing.
        const bool found = it->kind != Kind::Deleted && raw.bookmarkValid(it->row);
        if (found)
            raw.gotoBookmark(it->row);
        switch (it->kind) {
        case Kind::Added:
            if (found)
                raw.remove();
            break;
        case Kind::Edited:
        case Kind::Deleted:
            if (found)
                raw.edit();
            else
                raw.insert();
            // Values go back by field position, up to the shorter of the two lists.
            for (int i = 0; i < raw.fieldCount() && i < it->values.size(); ++i)
                raw.field(i).setValue(it->values.at(i));
            raw.post();
            break;
        }
    }
    // Entries point into m_files, so they are dropped first; clearing m_files also destroys the
    // restoring cursors.
    m_entries.clear();
    m_fileOfTable.clear();
    m_files.clear();
}

} // namespace pluvo::gen98
