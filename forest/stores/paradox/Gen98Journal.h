#pragma once

// A journal of the rows one save changes in a generation-98 store, so that
// a save that fails half-way can put every table back as it was read: the
// first values of each edited row, the rows deleted and the rows added are
// recorded through the components' handlers while the save runs; restore()
// undoes them from the last to the first, commit() forgets them.

#include "platform/port/bde/Table.h"

#include <map>
#include <memory>
#include <vector>

namespace pluvo {

class TOvr98;

namespace gen98 {

class RowJournal {
public:
    // Hooks every data component of the module and its ID counter.
    explicit RowJournal(TOvr98 &module);
    // Unhooks; an open journal is committed.
    ~RowJournal();
    RowJournal(const RowJournal &) = delete;
    RowJournal &operator=(const RowJournal &) = delete;

    void commit();
    // Puts back every recorded row. Throws when a row cannot be put back.
    void restore();
    int recordedRows() const { return int(m_entries.size()); }

private:
    struct FileState;
    enum class Kind { Added, Edited, Deleted };
    struct Entry {
        FileState *file;
        Kind kind;
        bde::Row values;       // the first values (edited, deleted)
        bde::Bookmark row;     // the row itself (edited, added)
    };
    struct Hooked {
        bde::Table *table;
        bde::TableEvents saved;
    };

    FileState &fileOf(bde::Table &t);
    void hook(bde::Table &t);
    void unhook();
    void recordFirst(bde::Table &t, Kind kind);

    std::vector<Hooked> m_hooked;
    std::map<QString, std::unique_ptr<FileState>> m_files;
    // The file state of each component met, so that a row's record does
    // not resolve the component's file path again (a look at the folder).
    std::map<const bde::Table *, FileState *> m_fileOfTable;
    std::vector<Entry> m_entries;
    std::map<const bde::Table *, bool> m_inserting;
};

} // namespace gen98
} // namespace pluvo
