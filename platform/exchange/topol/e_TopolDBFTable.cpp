/*
 * Finds and appends the attribute records of map objects in DBF files, by the number in their
 * CISLO field. One table is current and the others used before are parked with their index, so
 * going back to a file need not open it again. A look-up goes through SetForName, which makes the
 * file current, to LocateCislo, which uses the .IND index and rebuilds it after a miss. An export
 * appends a record first, then fills it from another table, from properties or from a typed list.
 * A transfer script can pair sources with target fields.
 */
#include "platform/exchange/topol/e_TopolDBFTable.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/values/e_TypeElements.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/port/bde/Value.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QtEndian>

#include <climits>
#include <cmath>
#include <filesystem>

namespace pluvo {

PLUVO_DEFINE_CLASS_NOPROPS(TSourTarNames, TElement, "e_TopolDBFTable")
PLUVO_DEFINE_CLASS(TMovedItemContainer, TEntity, "e_TopolDBFTable")
PLUVO_DEFINE_CLASS(TTopolDBFTable, TDatasetElement, "e_TopolDBFTable")

void TMovedItemContainer::declareProperties(PropertyTable<TMovedItemContainer> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName);
}

void TTopolDBFTable::declareProperties(PropertyTable<TTopolDBFTable> &t)
{
    t.add("CreateFileName", &Self::CreateFileName, &Self::SetCreateFileName);
    t.writeOnly("TransferScript", &Self::SetTransferScript);
    t.readOnly("ShortTableName", &Self::ShortTableName);
    t.writeOnly("Cislo", &Self::SetCislo);
}

namespace {

constexpr char kCisloField[] = "CISLO";

// Blanks and zero characters off both ends, in capitals.
QString transferName(const QString &text)
{
    qsizetype from = 0, to = text.size();
    auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QChar(0) || c == QLatin1Char('\t'); };
    while (from < to && blank(text[from]))
        ++from;
    while (to > from && blank(text[to - 1]))
        --to;
    return text.mid(from, to - from).toUpper();
}

} // namespace

// ---------------------------------------------------------------- transfer script

void TMovedItemContainer::ReadItems(const QString &path)
{
    QFile file(DiskPath(path));
    // A file that cannot be opened leaves the items and the file name as they were. The name is
    // set only once the file is open, and SetTransferScript compares it to tell whether a script
    // is already loaded.
    if (!file.open(QIODevice::ReadOnly))
        return;
    m_fileName = path;
    ReadItemsFrom(file.readAll());
}

// Each line gives one pair, split at the first space after its leading ones: " nazev  popis"
// becomes NAZEV and POPIS. A line with only one word is skipped. So is a line whose words are
// parted by a tab alone, since the whole of it is taken as the source.
void TMovedItemContainer::ReadItemsFrom(const QByteArray &content)
{
    FreeAll();
    for (QByteArray raw : content.split('\n')) {
        if (raw.endsWith('\r'))
            raw.chop(1);
        const QString line = QString::fromLatin1(raw);
        qsizetype start = 0;
        while (start < line.size() && line[start] == QLatin1Char(' '))
            ++start;
        qsizetype blank = line.indexOf(QLatin1Char(' '), start);
        if (blank < 0)
            blank = line.size();
        const QString source = transferName(line.mid(start, blank - start));
        const QString target = transferName(line.mid(blank, 255));
        if (source.isEmpty() || target.isEmpty())
            continue;
        auto *pair = new TSourTarNames;
        pair->SetNames(source, target);
        AddElement(pair);
    }
}

// An index out of range answers an empty text, as does a child of another class, so callers can
// loop over GetCount without checking the items.
QString TMovedItemContainer::GetSourceItem(int index) const
{
    const auto *pair = index >= 0 && index < GetCount() ? dynamic_cast<const TSourTarNames *>(Children()[size_t(index)]) : nullptr;
    return pair ? pair->GetSource() : QString();
}

QString TMovedItemContainer::GetTargetItem(int index) const
{
    const auto *pair = index >= 0 && index < GetCount() ? dynamic_cast<const TSourTarNames *>(Children()[size_t(index)]) : nullptr;
    return pair ? pair->GetTarget() : QString();
}

// ---------------------------------------------------------------- the table

TTopolDBFTable::TTopolDBFTable() = default;

TTopolDBFTable::~TTopolDBFTable()
{
    closeIndex();
}

void TTopolDBFTable::warn(const QString &text) const
{
    port::host().showMessage(text, QString(), port::MsgIcon::Warning);
}

// Cuts at the first dot of the file name, after turning backslashes so that both kinds of path
// work: "data\L3.DBF" gives "L3". namedField compares table prefixes with it.
QString TTopolDBFTable::ShortTableName() const
{
    const QString name = QFileInfo(QString(m_current).replace(QLatin1Char('\\'), QLatin1Char('/'))).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

// Replaces the extension, counting a dot only when it comes after the last slash of either kind:
// "maps.old/L3" becomes "maps.old/L3.IND", not "maps.IND".
QString TTopolDBFTable::IndexPath() const
{
    const qsizetype slash = std::max(m_current.lastIndexOf(QLatin1Char('/')), m_current.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = m_current.lastIndexOf(QLatin1Char('.'));
    return (dot > slash ? m_current.left(dot) : m_current) + QStringLiteral(".IND");
}

void TTopolDBFTable::closeIndex()
{
    m_index.reset();
}

// Makes the path current without opening it. The old table is parked with its index and the time
// of its last disk check, and the new one is taken from the parked files or made read-only. A
// pointer got from Table() before the call means the parked table afterwards and must be fetched
// again.
void TTopolDBFTable::switchTo(const QString &path)
{
    if (path == m_current)
        return;
    ParkedFile next;
    if (auto it = m_parked.find(path); it != m_parked.end()) {
        next = std::move(it->second);
        m_parked.erase(it);
    } else {
        next.table = std::make_unique<bde::Table>();
        next.table->setReadOnly(true);
        next.table->setTableName(DiskPath(path));
    }
    std::unique_ptr<bde::Table> previous = exchangeTable(std::move(next.table));
    // Must come before the three assignments below, which overwrite the index, the time and the
    // name being parked. Without a current name there is no key to park under, and the old table
    // is dropped.
    if (!m_current.isEmpty())
        m_parked[m_current] = ParkedFile{std::move(previous), std::move(m_index), m_diskCheckedAt};
    m_index = std::move(next.index);
    m_diskCheckedAt = next.diskCheckedAt;
    m_current = path;
}

// Answers false only when the file has disappeared. If opening fails while the file is still
// there, the error goes on to the caller.
bool TTopolDBFTable::openCurrent()
{
    m_vanished = false;
    try {
        Table()->open();
        return true;
    } catch (const bde::BdeError &) {
        if (QFileInfo::exists(DiskPath(m_current)))
            throw;
    }
    // The file went away since it was found: nothing of it stays in use.
    m_vanished = true;
    Table()->setSchema(bde::TableSchema{});
    closeIndex();
    return false;
}

// False can mean two things, which m_vanished tells apart. If it is unset, the file was not there
// and the former file is still current; if it is set, the path is current but its file went away
// before it could be opened.
bool TTopolDBFTable::SetForName(const QString &path)
{
    m_vanished = false;
    if (path == m_current && !m_current.isEmpty())
        return Table()->active() || openCurrent();
    // A file kept open is there; any other must exist.
    if (!m_parked.count(path) && !QFileInfo::exists(DiskPath(path)))
        return false;
    switchTo(path);
    bde::Table *table = Table();
    if (table->active())
        return true;
    // A parked table may have been left writable by an append. The mode can be changed here
    // because the table is not open.
    table->setReadOnly(true);
    return openCurrent();
}

bool TTopolDBFTable::SetForNameCislo(const QString &path, int cislo)
{
    if (!SetForName(path)) {
        if (m_vanished) {
            // The current name is emptied so that the next SetForName for this path does not take
            // it for the current file, and looks on disk again.
            Table()->setTableName(QString());
            m_current.clear();
        }
        return false;
    }
    return LocateCislo(cislo);
}

bool TTopolDBFTable::SetForTopolEntity(TElement *element)
{
    auto *object = ElementAs<TTopoLElement>(element);
    return object && SetForNameCislo(object->DBFName(), object->Cislo());
}

bool TTopolDBFTable::AddForTopolEntity(TElement *element)
{
    auto *object = ElementAs<TTopoLElement>(element);
    // An object outside any block names no file to add to.
    return object && !object->DBFName().isEmpty() && addForPath(object->DBFName());
}

bool TTopolDBFTable::SetForTopolObject(const QString &blockFolder, QChar typeLetter, int cislo, int druh)
{
    const QString path = TopolDBFFileName(blockFolder, typeLetter, druh);
    // Checks the disk even for a parked file, which SetForName would accept unseen.
    return QFileInfo::exists(DiskPath(path)) && SetForNameCislo(path, cislo);
}

// The index is read whole into memory and stays there until closeIndex or a switch to another
// file. If there is none on disk it is made first.
bool TTopolDBFTable::OKIndexFile()
{
    if (m_index)
        return true;
    if (m_current.isEmpty())
        return false;
    const QString path = IndexPath();
    if (!QFileInfo::exists(DiskPath(path)) && !OKCreateIndexFile())
        return false;
    QFile file(DiskPath(path));
    if (!file.open(QIODevice::ReadOnly)) {
        warn(QStringLiteral("Index %1 je nepřístupný").arg(path));
        return false;
    }
    m_index = file.readAll();
    return true;
}

// Reads the whole table once and writes for each CISLO the number of its record. On success the
// table stays open but at its end, so the caller must go to a record itself. If a record cannot be
// indexed, the table is closed and the index file on disk is not touched.
bool TTopolDBFTable::OKCreateIndexFile()
{
    closeIndex();
    const QString path = IndexPath();
    bde::Table *table = Table();
    if (!table->active())
        table->open();
    QByteArray entries;
    for (table->first(); !table->eof(); table->next()) {
        const int cislo = GetRecordCislo();
        const int record = RecNo();
        if (record < 0) {
            port::host().showMessage(QStringLiteral("Chyba práce s DBF %1 při čtení záznamu pro CISLO = %2")
                                         .arg(m_current)
                                         .arg(cislo));
            table->close();
            return false;
        }
        // Negative numbers have no place in the index and are left out.
        if (cislo < 0)
            continue;
        // The index holds an entry per number up to the largest: a damaged
        // CISLO would make it huge.
        if (cislo > kMaxRegisteredNumber) {
            warn(QStringLiteral("Index %1 nelze vytvořit: tabulka %2 má záznam s CISLO = %3 nad %4")
                     .arg(path, m_current)
                     .arg(cislo)
                     .arg(kMaxRegisteredNumber));
            table->close();
            return false;
        }
        // Each number has four bytes at four times its value. A single record 1 with CISLO 3 gives
        // offset 12 and a file of 16 bytes: twelve of 0xFF, then 01 00 00 00. The filler reads
        // back as -1, meaning no record. Of two records with the same number the later one stays.
        const qsizetype offset = qsizetype(cislo) * 4;
        if (entries.size() < offset + 4)
            entries.append(offset + 4 - entries.size(), char(0xFF));
        qToLittleEndian<qint32>(record, entries.data() + offset);
    }
    // The table stays open: every caller looks a record up in it next, and
    // opening it again would read the whole file a second time.
    // Written beside and renamed over the old index, so that a failed
    // write leaves the old one. Not synced to disk: an index that comes out
    // wrong after a crash is only rebuilt at its first miss.
    const QString target = DiskPath(path);
    // Lies in the folder of the index, so the rename stays within one file system.
    const QString aside = target + QStringLiteral("~");
    QFile file(aside);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(entries) == entries.size();
    file.close();
    std::error_code error;
    // The form with an error code is used because the other throws; if nothing was written, the
    // code stays empty and `written` alone tells of the failure.
    if (written)
        std::filesystem::rename(aside.toStdString(), target.toStdString(), error);
    if (!written || error) {
        QFile::remove(aside);
        warn(QStringLiteral("Index %1 nelze vytvořit: soubor nelze zapsat").arg(path));
        return false;
    }
    return true;
}

// Shared by all tables; a change applies to those already open too.
std::chrono::milliseconds TTopolDBFTable::s_diskCheckInterval{10};

void TTopolDBFTable::SetDiskCheckInterval(std::chrono::milliseconds interval)
{
    s_diskCheckInterval = interval;
}

void TTopolDBFTable::readAgainIfWritten()
{
    // Asking the file system costs a system call, as much as the look-up
    // itself: look-ups that follow each other closely share one question.
    const auto now = std::chrono::steady_clock::now();
    // Look-ups 3 ms apart, for instance, share one refresh at the default of 10 ms. In return, a
    // change made by another program may go unseen for that long.
    if (now - m_diskCheckedAt < s_diskCheckInterval)
        return;
    m_diskCheckedAt = now;
    Table()->refresh();
}

// Positions the table on the record of the number. The index serves only as a hint: a record
// counts as found when its own CISLO matches. On a first miss the index is rebuilt and the look-up
// repeated.
bool TTopolDBFTable::LocateCislo(int cislo)
{
    if (!OKIndexFile())
        return false;
    bde::Table *table = Table();
    if (!table->active())
        table->open();
    else
        readAgainIfWritten();
    qint32 record = -1;
    // The reckoning is in 64 bits because four times a large number would overflow an int. An
    // index of 16 bytes covers 0 to 3; for 4 it would need 20, so the record stays -1.
    if (cislo >= 0 && qint64(cislo) * 4 + 4 <= m_index->size())
        record = qFromLittleEndian<qint32>(m_index->constData() + qsizetype(cislo) * 4);
    // Zero and the filler -1 are no records. The comparison of CISLO catches an index that is
    // older than the table.
    if (record > 0 && table->setPhysicalRecNo(quint32(record)) && GetRecordCislo() == cislo)
        return true;
    // After a rebuild a further miss is taken as final. The user is asked whether to go on hearing
    // of such misses, and No sets m_wrongDB, which silences them.
    if (m_newIndexFile) {
        if (!m_wrongDB) {
            const port::MsgButton answer = port::host().ask(
                QStringLiteral("Pro objekt č. %1 nenalezen odpovídající záznam v\r(%2)\r\rVypisovat další nesrovnalosti?")
                    .arg(cislo)
                    .arg(m_current),
                QString(), int(port::MsgButton::Yes) | int(port::MsgButton::No), port::MsgIcon::Warning);
            if (answer == port::MsgButton::No)
                m_wrongDB = true;
        }
        return false;
    }
    // The index is made again from the file as it is now: another program
    // may have written it since it was last read.
    table->refresh();
    if (!OKCreateIndexFile())
        return false;
    table->open();
    // Set before the call below, which would otherwise answer a second miss with another rebuild,
    // and so on without end.
    m_newIndexFile = true;
    m_wrongDB = false;
    return LocateCislo(cislo);
}

// ---------------------------------------------------------------- appending

bool TTopolDBFTable::OKCreateTableFromCreateFile(const QString &path)
{
    // This closes the table that is current at the time, which in addForPath is still the one of
    // the former file. That one is then parked closed, and SetForName opens it when it is next
    // wanted.
    Table()->close();
    if (m_createFileName.isEmpty() || !QFileInfo::exists(DiskPath(m_createFileName)))
        return false;
    bool ok = false;
    if (QFileInfo(m_createFileName).suffix() == QLatin1String("DBF"))
        CreateTableFromDBF(DiskPath(m_createFileName), DiskPath(path), ok);
    else
        CreateTableFromCRT(DiskPath(m_createFileName), DiskPath(path), ok);
    // A definition of one field makes no table: nothing to append to.
    return ok && QFileInfo::exists(DiskPath(path));
}

bool TTopolDBFTable::AddForTopolObject(const QString &blockFolder, QChar typeLetter, int cislo, int druh)
{
    (void)cislo; // the caller sets it (SetObjectNo) with the other fields
    return addForPath(TopolDBFFileName(blockFolder, typeLetter, druh));
}

// Unlike SetForName, it makes a missing file from the create file. Exceptions do not leave it: the
// table is closed and the answer is false.
bool TTopolDBFTable::addForPath(const QString &path)
{
    bde::Table *table = Table();
    try {
        if (path != m_current) {
            if (!QFileInfo::exists(DiskPath(path)) && !OKCreateTableFromCreateFile(path))
                return false;
            switchTo(path);
            // Fetched again because switchTo has put another table in place; the handler below
            // closes the table this points to.
            table = Table();
        }
        appendRecord();
        return true;
    } catch (const std::exception &) {
        table->close();
        return false;
    }
}

// Appends to the current file, making it again from the create file if it has gone. Errors while
// appending reach the caller, unlike in addForPath.
void TTopolDBFTable::CreateAndAppend()
{
    bde::Table *table = Table();
    // A table open for writing has its file; an export appends record after
    // record and need not look for it each time.
    const bool openForWriting = table->active() && !table->readOnly();
    if (!openForWriting && !QFileInfo::exists(DiskPath(m_current))) {
        table->close();
        if (!OKCreateTableFromCreateFile(m_current))
            return;
    }
    appendRecord();
}

// The first append after reading closes the table and opens it again for writing; those that
// follow go straight to append. The new record is empty, and the caller fills it with SetObjectNo
// and the transfer methods.
void TTopolDBFTable::appendRecord()
{
    bde::Table *table = Table();
    if (table->active() && table->readOnly())
        table->close();
    // The mode of an open table cannot be set, not even to what it is: a
    // table left open writable takes the next record as it is.
    if (!table->active()) {
        table->setReadOnly(false);
        table->open();
    }
    table->append();
}

void TTopolDBFTable::SetObjectNo(int cislo)
{
    Table()->setValue(QLatin1String(kCisloField), cislo);
}

// ---------------------------------------------------------------- fields

int TTopolDBFTable::fieldOf(const QString &name) const
{
    const bde::Table *table = Table();
    // A closed table has no fields here, so the readers built on this answer empty and do not open
    // the file.
    return table->active() ? table->fieldIndex(name) : -1;
}

// Takes "CISLO" or "L3.CISLO". In table L3 the second form is cut down to "CISLO" in the caller's
// own string; with the prefix of another table the answer is -1 and the string stays whole.
int TTopolDBFTable::namedField(QString &name) const
{
    if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
        if (name.left(dot).compare(ShortTableName(), Qt::CaseInsensitive) != 0)
            return -1;
        name = name.mid(dot + 1, 255);
    }
    return fieldOf(name);
}

// The caller's name loses its table prefix when that matches. WriteRecordField counts on this and
// passes the shortened name to fieldOf.
bool TTopolDBFTable::FieldExists(QString &name)
{
    return namedField(name) >= 0;
}

QString TTopolDBFTable::GetFieldAsString(const QString &name)
{
    // A copy, because namedField cuts the prefix off the string it is given.
    QString field = name;
    const int index = namedField(field);
    if (index < 0)
        return QString();
    try {
        return textField(index).asString();
    } catch (const std::exception &) {
        return QString();
    }
}

// Answers a number only for a number field that is not blank. Digits in a text field are not
// converted, and an error while reading counts as no value.
std::optional<double> TTopolDBFTable::GetFieldAsNumber(const QString &name)
{
    QString field = name;
    const int index = namedField(field);
    if (index < 0)
        return std::nullopt;
    try {
        // Number fields read no text through the transliteration switch.
        const QVariant value = Table()->field(index).value();
        if (value.typeId() == QMetaType::Double && !bde::isBlank(value))
            return value.toDouble();
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

void TTopolDBFTable::SetFieldAsString(const QString &name, const QString &text)
{
    const int index = FieldIndexOf(name);
    if (index >= 0)
        SetFieldAsStringAt(index, text);
}

// A value the field refuses is dropped without a message. WriteRecordField is the method that
// reports it to the user.
void TTopolDBFTable::SetFieldAsStringAt(int index, const QString &text)
{
    try {
        textField(index).setValue(text);
    } catch (const std::exception &) {
    }
}

// Errors go on to the caller here, for instance for an unknown field, whereas GetFieldAsString
// turns them into an empty text.
void TTopolDBFTable::FieldAsStringAndInteger(const QString &name, QString &text, bool &isInteger, int &value)
{
    TakeTransliterationSwitch(*Table());
    text = Table()->fieldByName(name).asString();
    value = text.trimmed().toInt(&isInteger);
    if (!isInteger)
        value = 0;
}

QString TTopolDBFTable::IntegerFieldAsFormatedString(const QString &name, const QString &format)
{
    QString text;
    bool isInteger = false;
    int value = 0;
    FieldAsStringAndInteger(name, text, isInteger, value);
    return QString::asprintf(format.toLatin1().constData(), value);
}

// Answers 0 when there is no CISLO field or its content is no whole number: 17.0 gives 17, while
// 17.5 gives 0. A text field is trimmed first, so " 17 " gives 17 too.
int TTopolDBFTable::GetRecordCislo()
{
    // Asked at every look-up: the name is made once.
    static const QString cisloField = QString::fromLatin1(kCisloField);
    const int index = fieldOf(cisloField);
    if (index < 0)
        return 0;
    const QVariant value = Table()->field(index).value();
    if (value.typeId() == QMetaType::Double) {
        // A number field: integral to the ten decimals its text would show.
        const double number = value.toDouble();
        const double whole = std::round(number);
        // The range is tested before the conversion below, because turning a double outside the
        // range of int into one is undefined.
        if (!std::isfinite(number) || std::fabs(number - whole) >= 0.5e-10 || whole < INT_MIN || whole > INT_MAX)
            return 0;
        return int(whole);
    }
    bool ok = false;
    const int cislo = Table()->field(index).asString().trimmed().toInt(&ok);
    return ok ? cislo : 0;
}

// Works in two passes: the first reads the old value, the second opens the table for writing and
// stores the new one. False means that nothing was stored, and a refused value is also reported
// with the old one. From the first close on, each way out leaves the table closed and read-only.
bool TTopolDBFTable::WriteRecordField(const QString &path, int cislo, const QString &name, const QString &text)
{
    if (!SetForName(path))
        return false;
    bde::Table *table = Table();
    // The record's value before the edit, to tell what the field keeps
    // when the new one cannot be stored; a missing record or field is
    // looked for once.
    QString field = name;
    QString old;
    bool found = false;
    try {
        found = LocateCislo(cislo) && FieldExists(field);
        if (found)
            old = textField(fieldOf(field)).asString();
    } catch (const std::exception &) {
    }
    // Closed because its mode cannot be changed while it is open. LocateCislo opens it again in
    // the second pass.
    table->close();
    if (!found)
        return false;
    table->setReadOnly(false);
    // A text longer than its field is refused, not cut.
    const bool refusedCut = table->refuseCutTexts();
    table->setRefuseCutTexts(true);
    bool written = false;
    try {
        // Starts again from the full name, as the first pass may have cut off its prefix.
        field = name;
        if (LocateCislo(cislo) && FieldExists(field)) {
            table->edit();
            textField(fieldOf(field)).setValue(text);
            table->post();
            // Reached only when post did not throw, so a value that was set but not posted does
            // not count as written.
            written = true;
        }
    } catch (const std::exception &e) {
        // The record keeps what it held.
        if (table->active() && table->state() == bde::DataSetState::Edit)
            table->cancel();
        port::host().showMessage(QStringLiteral("Hodnotu „%1“ nelze uložit do pole %2 tabulky %3:\n%4\n"
                                                "Pole má dál hodnotu „%5“.")
                                     .arg(text, field, QDir::toNativeSeparators(path), QString::fromUtf8(e.what()),
                                          old.trimmed()),
                                 QString(), port::MsgIcon::Warning);
    }
    table->setRefuseCutTexts(refusedCut);
    table->close();
    table->setReadOnly(true);
    return written;
}

// Text is read and written through here so that the transliteration switch is taken each time
// before the field is touched.
bde::Field TTopolDBFTable::textField(int index)
{
    TakeTransliterationSwitch(*Table());
    return Table()->field(index);
}

// ---------------------------------------------------------------- transfer

void TTopolDBFTable::SetTransferScript(const QString &path)
{
    // A caller can set the script before each record: one already loaded is kept and not read
    // again.
    if (m_transfer && m_transfer->FileName() == path)
        return;
    // The same holds for a path that gave no script. It is not looked for again until another path
    // has been asked for, even if the file appears meanwhile.
    if (!m_transfer && m_transferAskedOnce && m_transferAsked == path)
        return;
    m_transferAsked = path;
    m_transferAskedOnce = true;
    m_transfer.replace(*this, nullptr);
    if (path.isEmpty() || !QFileInfo::exists(DiskPath(path)))
        return;
    auto *script = new TMovedItemContainer;
    script->ReadItems(path);
    m_transfer.replace(*this, script);
}

// With a script only its pairs are copied. Without one each field is filled from the source field
// of the same name.
void TTopolDBFTable::TransferFieldsFromDBF(TTopolDBFTable &source)
{
    bde::Table *table = Table();
    if (TMovedItemContainer *script = m_transfer.get()) {
        for (int i = 0; i < script->GetCount(); ++i) {
            const QString from = script->GetSourceItem(i);
            // Items with '*' name properties and are left to TransferFieldsFromProperties; those
            // with ';' are passed over.
            if (from.isEmpty() || from.startsWith(QLatin1Char('*')) || from.startsWith(QLatin1Char(';')))
                continue;
            const int sourceField = source.fieldOf(from);
            const int targetField = fieldOf(script->GetTargetItem(i));
            // A pair whose field is missing on either side is skipped, so one script can serve
            // tables of different layouts.
            if (sourceField >= 0 && targetField >= 0)
                textField(targetField).setValue(source.textField(sourceField).asString());
        }
        return;
    }
    for (int i = 0; i < table->fieldCount(); ++i) {
        const QString name = table->fieldDef(i).name;
        // The number belongs to the target's own object: copying it would overwrite what
        // SetObjectNo put there. A script that lists CISLO does copy it.
        if (name.compare(QLatin1String(kCisloField), Qt::CaseInsensitive) == 0)
            continue;
        if (const int sourceField = source.fieldOf(name); sourceField >= 0)
            textField(i).setValue(source.textField(sourceField).asString());
    }
}

// Takes the items that TransferFieldsFromDBF skips. The script line "*Nazev POPIS" is held as
// *NAZEV and POPIS, so the property NAZEV goes into the field POPIS. Without a script nothing is
// copied.
void TTopolDBFTable::TransferFieldsFromProperties(const TElement *element)
{
    TMovedItemContainer *script = m_transfer.get();
    if (!script || !element)
        return;
    for (int i = 0; i < script->GetCount(); ++i) {
        const QString from = script->GetSourceItem(i);
        if (!from.startsWith(QLatin1Char('*')))
            continue;
        if (const int target = fieldOf(script->GetTargetItem(i)); target >= 0)
            textField(target).setValue(element->GetPropertyStringByName(from.mid(1)));
    }
}

// Needs no script: each named typed value goes into the field with its name in capitals. Values
// without such a field are passed over, as are children of other classes.
void TTopolDBFTable::TransferFieldsFromDynamicProperties(const TElement *, const TEntity *properties)
{
    if (!properties)
        return;
    for (const TElement *child : properties->Children()) {
        const auto *value = dynamic_cast<const TTypeElement *>(child);
        if (!value || value->GetName().isEmpty())
            continue;
        if (const int target = fieldOf(value->GetName().toUpper()); target >= 0)
            textField(target).setValue(value->GetAsString());
    }
}

} // namespace pluvo
