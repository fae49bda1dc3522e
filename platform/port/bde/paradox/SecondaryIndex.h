#pragma once

// A maintained secondary index of a keyed Paradox table: the .Xnn file, a
// keyed Paradox file whose records are the indexed fields, the table's
// primary key and a hint (the number of the data block that holds the row),
// in index order; and the .Ynn file, its primary index.
//
// A single-field, case-sensitive, ascending index takes the field's number
// in hex (".X02"/".Y02"); any other index is a group index (".XG0"/".YG0"
// and on). The .Xnn header holds the index name in its table-name slot and
// the unique/descending/case-insensitive flags in byte 0x3C.
//
// On open only the header is read; the entries are rebuilt from the table's
// rows before the first change, and the files are then rewritten whole once
// and kept up to date block by block after every posted row.

#include "platform/port/bde/paradox/KeyOrder.h"
#include "platform/port/bde/paradox/PdxFile.h"
#include "platform/port/bde/paradox/PrimaryIndex.h"

#include <vector>

namespace bde::paradox {

class SecondaryIndex {
public:
    // Describes an index of a table (header of its .DB given); throws
    // InvalidSchema when a field is unknown or cannot be indexed.
    SecondaryIndex(const IndexDef &def, const PdxHeader &table, int codePage, const QString &fileName);

    const IndexDef &definition() const { return def_; }
    // ".X02" style suffix, or ".XGn" with the given group number.
    QString dataSuffix(int groupNumber) const;
    bool isGroup() const { return group_; }

    // Reads the definition of the index that an .Xnn header describes;
    // throws Damaged when it does not fit the table.
    static IndexDef readDefinition(const PdxHeader &xHeader, const PdxHeader &table, const QString &fileName);

    // Writes the empty .Xnn and .Ynn files of a new table.
    void createFiles(const QString &xPath, const QString &yPath, quint32 key);
    // Binds existing (or to be rewritten) files; nothing is read yet.
    void bind(const QString &xPath, const QString &yPath, quint32 key);
    bool isBuilt() const { return built_; }
    // Rebuilds the entries from the table's records; the next flush rewrites
    // both files whole.
    void build(const PdxFile &table);

    bool violatesUnique(const char *record, const char *ignoreRecord) const;
    void insert(const char *record, int hint);
    void remove(const char *record);
    void rehint(const char *record, int hint);
    // Whether two records of the table have the same entry (hint aside).
    bool sameEntry(const char *a, const char *b) const;
    void clear();

    void flush();
    void begin() { x_.begin(); }
    void commit() { x_.commit(); }
    void rollback();

    // Entries in index order, for tests: the fields' bytes without the hint.
    const PdxFile &dataFile() const { return x_; }

private:
    struct Part {
        int recordOffset;
        int entryOffset;
        int size;
        bool alpha;
    };
    PdxHeader xHeader(quint32 key) const;
    QByteArray entryOf(const char *record, int hint) const;
    int compare(const char *a, const char *b, bool withKey) const;
    int find(const char *entry) const;

    IndexDef def_;
    QString fileName_;
    std::vector<int> fields_; // indexed fields of the table
    std::vector<Part> parts_;
    PdxHeader table_;
    int codePage_ = 0;
    int keyLen_ = 0;    // primary key bytes of the table
    int entrySize_ = 0; // without the hint
    bool group_ = false;
    bool built_ = false;
    KeyOrder fieldOrder_; // the indexed fields of an entry
    KeyOrder keyOrder_;   // the table's primary key in an entry
    QString xPath_, yPath_;
    quint32 key_ = 0;
    PdxFile x_;
    PrimaryIndex y_;
};

} // namespace bde::paradox
