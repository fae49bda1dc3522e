#pragma once

// A dBASE III/IV table (.DBF with its .DBT memo file and .NDX indexes) behind
// the table engine's backend contract.
//
// Positions count the live records in physical order; records marked deleted
// ("*") are hidden, and recordNumber() answers the physical record number
// (1-based, deleted records counted) that dBASE programs and index files use.
// Every change is written through at once: memo blocks first, then the
// record, then the record count in the header, then the index files, so that
// a failure part way leaves the table readable as it was before the row.
// An export may have its rows written in blocks instead (setWriteInBlocks):
// a block's records first, then the count, so that a failure or a kill
// leaves the table as it was before the block.
//
// Other programs (or other openings) may write the same table. A change is
// checked and written under the table's write lock: the record count in
// the header and the changed record (with its memos) must still be what
// this opening read or wrote last, or the change is refused (Locked) rather
// than written over the other writer's; memos are appended behind the memo
// file's end as it is now, and an index file another writer changed is read
// anew before it is changed.

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/dbf/DbfFormat.h"
#include "platform/port/bde/dbf/MdxIndex.h"
#include "platform/port/bde/dbf/MemoFile.h"
#include "platform/port/bde/dbf/NdxIndex.h"

#include <QFile>

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace bde::dbf {

// Code page of tables without a language driver mark: the system's ANSI code
// page, as the original database engine read them.
inline constexpr int kDefaultCodePage = 1250;

class DbfBackend : public TableBackend {
public:
    // Opens an existing table. The tags of its production .MDX join the
    // schema's indexes; their B-trees are not rebuilt, so such a table takes
    // deletions and changes of fields outside every tag's key, and refuses
    // inserts and key changes (ReadOnly) rather than leave the index stale.
    // See attachIndex for .NDX files, which are kept up to date. defaultCodePage applies to tables without a
    // language driver mark.
    static std::unique_ptr<DbfBackend> open(const QString &path, const OpenOptions &options,
                                            int defaultCodePage = kDefaultCodePage);
    ~DbfBackend() override;

    const TableSchema &schema() const override { return schema_; }
    QString filePath() const override { return path_; }
    bool isReadOnly() const override { return readOnly_; }

    int rowCount() const override { return int(live_.size()); }
    Row readRow(int position) const override;
    // The live records read in runs of about a megabyte.
    std::vector<Row> readAllRows() const override;
    // In blocks (setWriteInBlocks), a row of a table without memo fields
    // and index files is held back until its block is full.
    int insertRow(const Row &row) override;
    int updateRow(int position, const Row &row) override;
    void deleteRow(int position) override;
    void emptyTable() override;
    void setWriteInBlocks(bool on) override;
    void writeHeldRows() override;

    // Physical record number (1-based) of the row at a position.
    quint32 recordNumber(int position) const;
    // Position of a physical record number; -1 for a deleted or unknown record.
    int positionOfRecord(quint32 record) const;
    // Code page the texts are decoded with.
    int codePage() const { return codePage_; }
    // The table file's size or modification time differs from what this
    // opening read or wrote last.
    bool changedOnDisk() const override;
    // Protocol lines: a memo file that is missing, numbers that are none, a
    // file cut inside its last record (opened read only).
    QStringList takeNotices() override;

    // Opens an .NDX index of this table (its name matched without regard to
    // letter case) and keeps it up to date from now on; its definition joins
    // schema().indexes. A file already attached is ignored.
    void attachIndex(const QString &path);

private:
    DbfBackend() = default;
    struct OpenIndex {
        std::unique_ptr<NdxIndex> file;
        QList<IndexEntry> entries; // every record's key, in key order
        size_t stamp = 0;          // of the file as last read or written
    };

    // Whether an inserted row may wait for its block: its record is all
    // there is to write.
    bool canHoldRows() const;
    // The record bytes of a live record number, from the rows held back
    // when it is one of them.
    QByteArray recordBytes(quint32 record) const;
    void requireWritable() const;
    void checkPosition(int position) const;
    QByteArray readRecord(quint32 record) const;
    // Every record (deleted ones too) in physical order with its number.
    void forEachRecord(const std::function<void(quint32, QByteArrayView)> &visit) const;
    // A record's row; memos are read when withMemos, and texts that are no
    // value of their field are noted for the protocol when record is given.
    Row decodeRecord(const QByteArray &bytes, bool withMemos, quint32 record = 0) const;
    // Record bytes for a row, every value checked; memo fields keep what old
    // (the record's current bytes when it is being changed) holds.
    QByteArray plainRecord(const Row &row, const QByteArray *old) const;
    // Writes the row's memos to the memo file and their blocks into the record.
    void storeMemos(const Row &row, QByteArray &record);
    void requireMaintainableIndexes() const;
    void writeAt(qint64 offset, const QByteArray &bytes);
    void writeCount(quint32 count);
    IndexEntry entryFor(const OpenIndex &index, const Row &row, quint32 record) const;
    void loadEntries(OpenIndex &index);
    void saveIndex(OpenIndex &index);
    // What a record holds, its memos included, as one number: compared
    // before a change to see whether another writer changed the record.
    size_t stampOf(const QByteArray &record, const Row &withMemos) const;
    size_t stampOf(const QByteArray &record) const { return stampOf(record, decodeRecord(record, true)); }
    void rememberRecord(quint32 record);
    // Under the write lock: refuses the change (Locked) when another writer
    // added records or changed `record` (0: none) since this opening saw
    // them, and reads anew the index files another writer changed.
    void checkUnchanged(quint32 record);
    void requireNoProductionIndex(const QString &what) const;
    qint64 recordOffset(quint32 record) const;

    // What the file's status says of its content: compared to tell another
    // writer's change.
    struct DiskStamp {
        qint64 size = -1;
        qint64 seconds = 0;
        qint64 nanoseconds = 0;
        bool operator==(const DiskStamp &) const = default;
    };
    DiskStamp diskStampNow() const;

    QString path_;
    mutable QFile file_;
    DiskStamp diskStamp_;
    DbfHeader header_;
    TableSchema schema_;
    int codePage_ = kDefaultCodePage;
    bool readOnly_ = false;
    std::unique_ptr<MdxIndex> mdx_;
    std::vector<quint32> live_;
    // Per record number - 1: stampOf the record as last read or written; 0
    // while this opening has not seen it.
    mutable std::vector<size_t> stamps_;
    std::unique_ptr<MemoFile> memo_;
    QString missingMemo_; // the memo file the table needs and does not have
    // Fields whose texts read blank because they are no value: how many
    // records, and the first of them.
    struct Unread {
        int records = 0;
        quint32 firstRecord = 0;
        QString firstText;
    };
    mutable std::map<int, Unread> unread_;
    QStringList notices_;
    std::vector<OpenIndex> indexes_;
    // Appending in blocks: the records held back, numbered on from the
    // record count in the header, which counts only records on disk.
    bool inBlocks_ = false;
    QByteArray held_;
    quint32 heldCount_ = 0;
};

// The file of a table's companion with the extension (".DBT", ".MDX",
// ".NDX" ...) found without regard to letter case; when none exists, the name
// it gets, in the letter case of the table's own extension.
QString companionPath(const QString &tablePath, const QString &extension, const QString &baseName = {});

// Memo files and the fuzz target read tables from bytes too.
struct ParsedTable {
    DbfHeader header;
    int codePage = 0;
    QList<Row> rows; // live rows; memo fields hold their block numbers
};
// cpg: the content of the table's .cpg file (null when it has none).
ParsedTable parseTable(QByteArrayView bytes, const QString &name, int defaultCodePage = kDefaultCodePage,
                       const QByteArray &cpg = {});

} // namespace bde::dbf
