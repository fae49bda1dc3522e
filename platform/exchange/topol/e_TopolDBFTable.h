#pragma once

// The attribute tables of a TopoL block: one dBASE file per object type
// and kind in the block folder ("P0012.DBF"), keyed by the object number in
// the field CISLO. The table element switches between the files of a
// block, finds the record of a number through the companion index file
// (".IND": the record number of CISLO n at byte offset 4·n, -1 where no
// record has the number), rebuilds that index at most once when it misses,
// creates missing tables from a field-definition file and appends records
// for export, copying values from a source table, from an element's
// properties and from a property list as a transfer script (".TDS") says.

#include "platform/core/elements/ChildField.h"
#include "platform/exchange/TopolAttributes.h"
#include "platform/exchange/dbase/e_DatasetElement.h"

#include <QFile>

#include <chrono>
#include <map>
#include <memory>
#include <optional>

namespace pluvo {

// One pair of a transfer script: a source (a field of the source table,
// "*" and a property of the exported element, or ";" and a comment) and
// the target field.
class TSourTarNames : public TElement {
    PLUVO_CLASS(TSourTarNames, TElement)
public:
    void SetNames(const QString &source, const QString &target)
    {
        m_source = source;
        m_target = target;
    }
    QString GetSource() const { return m_source; }
    QString GetTarget() const { return m_target; }

private:
    QString m_source;
    QString m_target;
};

// The pairs of one transfer script in file order.
class TMovedItemContainer : public TEntity {
    PLUVO_CLASS(TMovedItemContainer, TEntity)
public:
    // The file last read; writing reads the file (ReadItems).
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &path) { ReadItems(path); }
    // One pair a line: the source up to the first blank, the rest the
    // target, both trimmed and in capitals; lines without both are left
    // out. A file that cannot be read changes nothing.
    void ReadItems(const QString &path);
    // Reads the pairs from the file's content (fuzzing and tests).
    void ReadItemsFrom(const QByteArray &content);
    QString GetSourceItem(int index) const;
    QString GetTargetItem(int index) const;

private:
    QString m_fileName;
};

class TTopolDBFTable : public TDatasetElement, public TopolAttributeTable {
    PLUVO_CLASS(TTopolDBFTable, TDatasetElement)
public:
    TTopolDBFTable();
    ~TTopolDBFTable() override;

    TElement *TableElement() override { return this; }

    // The definition file a missing table is made from: a ".CRT" file, or
    // a ".DBF" file whose structure is copied.
    QString CreateFileName() const { return m_createFileName; }
    void SetCreateFileName(const QString &path) { m_createFileName = path; }
    bool NewIndexFile() const { return m_newIndexFile; }
    void SetNewIndexFile(bool value) { m_newIndexFile = value; }
    bool WrongDB() const { return m_wrongDB; }
    void SetWrongDB(bool value) { m_wrongDB = value; }
    // The table's file name without folder, cut at its first ".".
    QString ShortTableName() const;
    // The path the table was switched to last, as given.
    QString CurrentTable() const { return m_current; }
    // The index file of the current table.
    QString IndexPath() const;

    // Switching files: the table is left open on success. A file that
    // went away after it was found is false, with the table's field
    // definitions cleared (SetForNameCislo clears its name as well).
    bool SetForName(const QString &path) override;
    bool SetForNameCislo(const QString &path, int cislo) override;
    // The same for a TopoL object: its file (DBFName) and number; false
    // for an element of another class.
    bool SetForTopolEntity(TElement *element);
    bool SetForTopolObject(const QString &blockFolder, QChar typeLetter, int cislo, int druh);
    void SetCislo(int cislo) { LocateCislo(cislo); }

    // The record of the object number becomes current: through the index,
    // rebuilt once for the life of the element when it misses. Engine
    // errors are raised (bde::BdeError).
    bool LocateCislo(int cislo);
    // How long a look-up trusts the rows read before without asking whether
    // another program wrote the file (10 ms; a test sets 0 to ask every
    // time).
    static void SetDiskCheckInterval(std::chrono::milliseconds interval);
    bool OKIndexFile();
    // Writes the index of the current table anew (beside the old one,
    // which it replaces when whole); false, with a message naming the
    // cause, when a record number cannot be read, a CISLO is beyond the
    // register's highest number or the file cannot be written.
    bool OKCreateIndexFile();

    // Appending: the table of the object's type and kind (made from the
    // definition file when missing) gets a new record in insert state.
    bool AddForTopolObject(const QString &blockFolder, QChar typeLetter, int cislo, int druh);
    // The same with the file a TopoL object names (DBFName); false for an
    // element of another class or one registered in no block.
    bool AddForTopolEntity(TElement *element);
    // The same with the table file at the path.
    bool AppendToTable(const QString &path) { return addForPath(path); }
    void CreateAndAppend();
    // False unless the definition file exists and the table was made.
    bool OKCreateTableFromCreateFile(const QString &path);
    void SetObjectNo(int cislo);

    bool FieldExists(QString &name) override;
    QString GetFieldAsString(const QString &name) override;
    std::optional<double> GetFieldAsNumber(const QString &name) override;
    void SetFieldAsString(const QString &name, const QString &text);
    // The field FieldExists finds by the name, as an index for
    // SetFieldAsStringAt; -1 when none.
    int FieldIndexOf(QString name) const { return namedField(name); }
    // The text into the field at the index, as SetFieldAsString writes it.
    void SetFieldAsStringAt(int index, const QString &text);
    // The field's text and, when it is an integer, its value; an unknown
    // field raises the engine's error.
    void FieldAsStringAndInteger(const QString &name, QString &text, bool &isInteger, int &value);
    QString IntegerFieldAsFormatedString(const QString &name, const QString &format);
    // CISLO of the current record; 0 when it is no integer.
    int GetRecordCislo();

    bool WriteRecordField(const QString &path, int cislo, const QString &name, const QString &text) override;

    // The transfer script of the path (read once; an empty path drops it).
    void SetTransferScript(const QString &path);
    TMovedItemContainer *TransferScript() const { return m_transfer.get(); }
    void TransferFieldsFromDBF(TTopolDBFTable &source);
    void TransferFieldsFromProperties(const TElement *element);
    void TransferFieldsFromDynamicProperties(const TElement *element, const TEntity *properties);

private:
    // Makes the file current: the table and index of the file before stay
    // open beside it, so that look-ups that go from kind to kind and back
    // open each file once.
    void switchTo(const QString &path);
    // Opens the current table writable and appends a record.
    void appendRecord();
    // Makes the file current (created from the definition file when
    // missing) and appends a record; false when that fails.
    bool addForPath(const QString &path);
    // Opens the current table; false, with its field definitions and index
    // let go, when its file went away (other engine errors are raised).
    bool openCurrent();
    void closeIndex();
    // The field of that name of the open table; -1 when none.
    int fieldOf(const QString &name) const;
    // As fieldOf for a name FieldExists takes: a "table.field" name must
    // name this table and is cut to the field; -1 when none.
    int namedField(QString &name) const;
    // A field of the current table with the program's transliteration
    // switch given to the table, for reading or writing its text.
    bde::Field textField(int index);
    void warn(const QString &text) const;
    // Reads the current table again when another program wrote it since,
    // asking at most once per check interval.
    void readAgainIfWritten();

    QString m_current;
    QString m_createFileName;
    // The index of the current table, read whole; none until read.
    std::optional<QByteArray> m_index;
    // The files switched away from, by path, with their data set and index.
    struct ParkedFile {
        std::unique_ptr<bde::Table> table;
        std::optional<QByteArray> index;
        std::chrono::steady_clock::time_point diskCheckedAt;
    };
    std::map<QString, ParkedFile> m_parked;
    ChildField<TMovedItemContainer> m_transfer;
    // The script last asked for, also when it was missing: an export asks
    // for the same one at every record.
    QString m_transferAsked;
    bool m_transferAskedOnce = false;
    // When the current table last asked whether its file was written.
    std::chrono::steady_clock::time_point m_diskCheckedAt;
    static std::chrono::milliseconds s_diskCheckInterval;
    // The last switch failed because the file went away.
    bool m_vanished = false;
    bool m_newIndexFile = false;
    bool m_wrongDB = false;
};

} // namespace pluvo
