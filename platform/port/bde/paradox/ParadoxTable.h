#pragma once

// The Paradox table as the table engine sees it: the TableBackend over a
// .DB file with its .PX primary index, .MB blob file and .Xnn/.Ynn secondary
// indexes, read and written by this folder's own codec.
//
// Keyed tables keep their records in key order ("ascii" order: the bytes of
// the key fields compared as they are stored). Each posted change is written
// to every file of the table before the call returns; a change that fails
// (key violation, bad value, disk error) leaves the files and the rows as
// they were.

#include "platform/port/bde/TableBackend.h"
#include "platform/port/bde/paradox/BlobFile.h"
#include "platform/port/bde/paradox/KeyOrder.h"
#include "platform/port/bde/paradox/PdxFile.h"
#include "platform/port/bde/paradox/PrimaryIndex.h"
#include "platform/port/bde/paradox/SecondaryIndex.h"

#include <functional>
#include <memory>
#include <vector>

namespace bde::paradox {

class ParadoxBackend final : public TableBackend {
public:
    ParadoxBackend(const QString &path, const OpenOptions &options);
    ~ParadoxBackend() override;

    const TableSchema &schema() const override { return schema_; }
    QString filePath() const override { return path_; }
    bool isReadOnly() const override { return readOnly_; }

    int rowCount() const override { return db_.count(); }
    Row readRow(int position) const override;
    QVariant readValue(int position, int field) const override;
    // The records are held in memory from the opening on; a blob lives in
    // the .MB file, whose reading can fail, so only a table without blob
    // fields is decoded on request.
    bool readsRowsOnRequest() const override;
    int insertRow(const Row &row) override;
    int updateRow(int position, const Row &row) override;
    void deleteRow(int position) override;
    void emptyTable() override;
    // In blocks, inserted rows change the rows in memory and reach the
    // files together, every kBlockRows rows and when the block is written
    // or the mode switched off: one write of the files per block instead
    // of one per row. A block that cannot be written leaves the files as
    // they were before the block; its rows stay held back and the error is
    // raised.
    void setWriteInBlocks(bool on) override;
    void writeHeldRows() override;
    void dropHeldRows() override;
    static constexpr int kBlockRows = 4096;

    int codePage() const { return codePage_; }
    // The .PX of a keyed table (tests count the work of a change with it).
    const PrimaryIndex &primaryIndex() const { return px_; }
    // A data file shorter than its header says.
    QStringList takeNotices() override;
    // A block not yet written is this table's own change, not another
    // program's.
    bool changedOnDisk() const override { return !blockOpen_ && db_.file().isOpen() && db_.changedOnDisk(); }

private:
    struct Change;
    // Refuses changes to a read-only table or one another program changed.
    void checkWritable();
    void checkPosition(int position) const;
    // A field's value from the bytes of a record.
    QVariant fieldValue(const PdxField &field, const char *record) const;
    QByteArray encodeFixed(const Row &row) const;
    void assignAutoInc(QByteArray &record, const char *oldRecord, qint32 &autoInc) const;
    int keyPosition(const char *record) const;
    // Where a record's key goes; throws KeyViolation when the key is taken.
    int freeKeyPosition(const char *record) const;
    [[noreturn]] void keyViolation(const QString &what) const;
    void checkUnique(const char *record, const char *oldRecord) const;
    void ensureIndexesBuilt();
    void writeBlobs(const Row &row, QByteArray &record, const char *oldRecord,
                    std::vector<QByteArray> &released);
    // Runs a change of the rows and writes it to every file, or puts memory
    // and files back as they were when anything fails.
    template <typename Work> void transact(const Work &change, const std::vector<QByteArray> &released);
    // Enters a placed record into `indexes` and moves the hints of the rows
    // that a split carried to a new block.
    void placeInIndexes(int pos, const QByteArray &record, qint32 autoInc,
                        const std::vector<int> &createdBlocks, const std::vector<SecondaryIndex *> &indexes);
    std::vector<SecondaryIndex *> allIndexes() const;
    void begin();
    void flushAll();
    void commit(const std::vector<QByteArray> &released);
    void rollback();
    void rehint(const std::vector<int> &createdBlocks);
    void lock(bool exclusive);

    // Written before another change, a read of the files or the end.
    void writeHeldRowsQuietly() noexcept;

    bool inBlocks_ = false;
    bool blockOpen_ = false;
    // The held rows were dropped: the rows in memory are not the files'.
    bool dropped_ = false;
    int heldRows_ = 0;
    std::vector<QByteArray> heldReleased_;
    std::vector<Row> held_;
    QString path_;
    QString name_;
    bool readOnly_ = false;
    bool noticesTaken_ = false;
    TableSchema schema_;
    int codePage_ = 0;
    quint32 key_ = 0;
    int keyLen_ = 0;
    KeyOrder keyOrder_;
    bool hasBlobs_ = false;
    PdxFile db_;
    PrimaryIndex px_;
    QString pxPath_;
    std::unique_ptr<BlobFile> mb_;
    qint64 mbSizeBefore_ = 0;
    std::vector<std::unique_ptr<SecondaryIndex>> indexes_;
    // The record read last and its values (see readRow).
    mutable QByteArray lastRecord_;
    mutable Row lastRow_;
    // The bytes and value of each field read alone last (see readValue);
    // a field's bytes stand at its offset, as in a record.
    mutable QByteArray lastFieldBytes_;
    mutable Row lastFieldValues_;
    mutable std::vector<bool> lastFieldRead_;
};

// Companion file of a table: an existing file of that extension whatever
// its letter case, else the name in the letter case of the table's suffix.
QString companionPath(const QString &tablePath, const QString &extension);

} // namespace bde::paradox
