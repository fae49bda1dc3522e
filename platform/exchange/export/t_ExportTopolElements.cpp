/*
 * Writes the attribute records of TopoL objects into the DBF tables of a block folder and collects
 * the boundary lines of areas. TExportTopolElements keeps one TExportDBFClass child per object
 * type and kind; ExportObject picks or makes the child, hands it the settings and the object, and
 * its DoIt opens the table and appends one record. SaveBlock wraps whole passes so that the tables
 * take their places together with the block's other files or not at all. The code finds a running
 * save by block name, so both classes must be given the same block. The extractors gather lines
 * into one shared collection without duplicates.
 */
#include "platform/exchange/export/t_ExportTopolElements.h"

#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/Real48.h"
#include "platform/core/world/e_World.h"
#include "platform/exchange/e_TopoLElement.h"
#include "platform/exchange/topol/e_Registers.h"
#include "platform/exchange/topol/TopolBlockSave.h"
#include "platform/exchange/topol/e_TopolDBFTable.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_GECollections.h"
#include "platform/geometry/shapes/e_PolyLineAreaElement.h"
#include "platform/port/bde/TableBackend.h"
#include "platform/port/ui/Host.h"
#include "platform/script/tools/t_NumberTools.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace pluvo {

PLUVO_DEFINE_CLASS(TExportElements, TTool, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS(TExportDBFClass, TTool, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS(TExportTopolElements, TExportElements, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS(TExpBlockName, TNameElement, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS(TExtractAnyLines, TTool, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS_NOPROPS(TExtractAnyLinesForArea, TExtractAnyLines, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS_NOPROPS(TExtractBoundaryLinesForArea, TExtractAnyLinesForArea, "t_ExportTopolElements")
PLUVO_DEFINE_CLASS_NOPROPS(TExtractLinesForAreas, TExtractAnyLines, "t_ExportTopolElements")

void TExportElements::declareProperties(PropertyTable<TExportElements> &t)
{
    t.readOnly("ExpProps", &Self::ExpProps);
    // Assigning this repeatedly builds a list: each non-empty name is appended to ExpProps and
    // none is replaced.
    t.writeOnly("NextPropName", &Self::SetNextPropName);
    t.writeOnly("Delimiter", &Self::SetDelimiter);
}

void TExportDBFClass::declareProperties(PropertyTable<TExportDBFClass> &t)
{
    t.add("ExpBlockName", &Self::ExpBlockName, &Self::SetExpBlockName);
    t.add("ControlDir", &Self::ControlDir, &Self::SetControlDir);
    t.add("ObjectType", &Self::ObjectType, &Self::SetObjectType);
    t.add("Druh", &Self::Druh, &Self::SetDruh);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.add("CreateFromSource", &Self::CreateFromSource, &Self::SetCreateFromSource);
    t.add("PlochyVHa", &Self::PlochyVHa, &Self::SetPlochyVHa);
    t.add("BothSources", &Self::BothSources, &Self::SetBothSources);
    t.add("RoundArea", &Self::RoundArea, &Self::SetRoundArea);
    t.readOnly("DBFName", &Self::DBFName);
}

void TExportTopolElements::declareProperties(PropertyTable<TExportTopolElements> &t)
{
    // Apart from ExportDBF, JedenDruh and RegisterObject, which steer the export itself, these
    // settings are passed on to the table exporters by UseExportDBFClass.
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.add("ControlDir", &Self::ControlDir, &Self::SetControlDir);
    t.add("ExportDBF", &Self::ExportDBF, &Self::SetExportDBF);
    t.add("CreateFromSource", &Self::CreateFromSource, &Self::SetCreateFromSource);
    t.add("JedenDruh", &Self::JedenDruh, &Self::SetJedenDruh);
    t.add("RegisterObject", &Self::RegisterObject, &Self::SetRegisterObject);
    t.add("DynamicProps", &Self::DynamicProps, &Self::SetDynamicProps);
    t.add("PlochyVHa", &Self::PlochyVHa, &Self::SetPlochyVHa);
    t.add("RoundArea", &Self::RoundArea, &Self::SetRoundArea);
    t.add("BothSources", &Self::BothSources, &Self::SetBothSources);
}

void TExpBlockName::declareProperties(PropertyTable<TExpBlockName> &t)
{
    t.add("BlockDir", &Self::BlockDir, &Self::SetBlockDir);
    t.add("BlockName", &Self::BlockName, &Self::SetBlockName);
    t.readOnly("FullBlockName", &Self::FullBlockName);
}

void TExtractAnyLines::declareProperties(PropertyTable<TExtractAnyLines> &t)
{
    t.add("Lines", &Self::Lines, &Self::SetLines);
}

namespace {
QString exportWithBackslash(const QString &folder)
{
    // Either kind of slash counts as an ending, so "C:/data/" stays as it is and "C:/data" becomes
    // "C:/data\". An empty folder gives a lone backslash.
    return folder.endsWith(u'\\') || folder.endsWith(u'/') ? folder : folder + QLatin1Char('\\');
}
QString exportKindName(QChar letter, int druh)
{
    // The kind is padded with zeros to four digits: 'P' and 7 give "P0007". Four is a minimum, so
    // 12345 gives "P12345".
    return letter + QStringLiteral("%1").arg(druh, 4, 10, QLatin1Char('0'));
}
} // namespace

void TExportElements::SetNextPropName(const QString &name)
{
    if (!name.isEmpty())
        ExpProps()->AddString(name);
}

QString TExpBlockName::FullBlockName() const
{
    return exportWithBackslash(m_blockDir) + m_blockName + QStringLiteral(".BLK");
}

// ---------------------------------------------------------------- one table

TExportDBFClass::TExportDBFClass() = default;

namespace {

void reportUnwrittenRecords(const QString &table, const std::exception &e)
{
    port::showError(QStringLiteral("Záznamy tabulky %1 nelze zapsat:\n%2").arg(table, QString::fromUtf8(e.what())));
}

// Records that could not be written are let go of, so that the table
// closes without trying again.
void giveUpHeldRecords(TTopolDBFTable &table)
{
    // Closing again may fail as well; that is swallowed because both callers have already dealt
    // with the first failure, and one of them is a destructor, which must not throw.
    try {
        table.Table()->dropHeldRows();
        table.Table()->close();
    } catch (const std::exception &) {
    }
}

} // namespace

// Closing can still write held records and so can fail. The failure is reported here, since an
// exception must not leave a destructor. After CloseTable there is no table left and nothing
// happens.
TExportDBFClass::~TExportDBFClass()
{
    if (!m_table)
        return;
    try {
        m_table->Table()->close();
    } catch (const std::exception &e) {
        reportUnwrittenRecords(m_tableName, e);
        giveUpHeldRecords(*m_table);
    }
}

// The flag is remembered even while no table is open; DoIt applies it once the file is active.
// Switching it off on an open table may throw when records cannot be written, so callers have to
// catch.
void TExportDBFClass::SetWriteInBlocks(bool on)
{
    m_writeInBlocks = on;
    if (m_table && m_table->Table()->active())
        m_table->Table()->setWriteInBlocks(on);
}

// The two paths are cached because they are asked for with every record. They are rebuilt when the
// block, control folder, object type or kind differs from the cached key. Type "P" and kind 7 give
// "P0007.DBF" in the block and "P0007.TDS" in the control folder. The returned reference points
// into the cache, so its content changes with the next call made under other settings.
const TExportDBFClass::KindFileNames &TExportDBFClass::kindFileNames() const
{
    KindFileNames &names = m_kindFileNames;
    KindFileNames::Of of{m_block, m_controlDir, m_objectType, m_druh};
    // The made flag is needed as well as the key: settings that are all still at their defaults
    // could equal an untouched key whose names were never built.
    if (names.made && names.of == of)
        return names;
    names.of = std::move(of);
    names.made = true;
    const QChar letter = m_objectType.isEmpty() ? QLatin1Char(' ') : m_objectType[0];
    const QString kind = exportKindName(letter, m_druh);
    names.table = exportWithBackslash(m_block) + kind + QStringLiteral(".DBF");
    names.transferScript = exportWithBackslash(m_controlDir) + kind + QStringLiteral(".TDS");
    return names;
}

QString TExportDBFClass::DBFName() const
{
    return kindFileNames().table;
}

// Tries the control folder's ".CRT" file of the kind first, unless CreateFromSource is set. If
// that is skipped or fails, the table of the element's source object serves as the pattern.
// Without a source or a source table name the result is false and no table is made.
bool TExportDBFClass::createTargetTable(TTopoLElement *element, const QString &path)
{
    if (!m_createFromSource) {
        const QChar letter = m_objectType.isEmpty() ? QLatin1Char(' ') : m_objectType[0];
        m_table->SetCreateFileName(exportWithBackslash(m_controlDir) + exportKindName(letter, m_druh) +
                                   QStringLiteral(".CRT"));
        if (m_table->OKCreateTableFromCreateFile(path))
            return true;
    }
    TTopoLElement *source = element->SourceTopolElement();
    const QString sourceTable = source ? source->DBFName() : QString();
    if (sourceTable.isEmpty())
        return false;
    m_table->SetCreateFileName(sourceTable);
    return m_table->OKCreateTableFromCreateFile(path);
}

namespace {

// A failure to write a table file: within a running save of the block the
// save stops with its cause.
bool failsSave(const QString &block, const std::exception &e)
{
    // Only an I/O failure of the table layer stops the save. For other exceptions, or when no save
    // of the block is running, the result is false. True means the save has taken the failure
    // over, so the caller shows no message of its own.
    auto *error = dynamic_cast<const bde::BdeError *>(&e);
    topol::BlockSave *save = error && error->kind() == bde::BdeError::Kind::IoFailure ? topol::BlockSave::Of(block)
                                                                                      : nullptr;
    if (!save)
        return false;
    // The table is named as the block will have it; a cause the folder
    // tells (a full disk, a read-only folder) is said in Czech.
    const QString known = bde::FileSetJournal::causeInFolder(save->Files().Folder());
    // Without a cause told by the folder, the exception's own text is used, with the staging
    // prefix cut out so that the user sees the table's real name.
    if (known.isEmpty())
        save->Fail(QString::fromUtf8(e.what()).remove(bde::FileSetJournal::stagedPrefix()));
    else
        save->Files().Fail(QStringLiteral("Tabulku %1 nelze zapsat")
                               .arg(QDir::toNativeSeparators(QDir(save->Files().Folder())
                                                                 .filePath(QFileInfo(error->fileName()).fileName().remove(
                                                                     bde::FileSetJournal::stagedPrefix())))),
                           known);
    return save != nullptr;
}

// The index file beside a table file.
QString indexBeside(const QString &table)
{
    // Only the last suffix is exchanged: "P0007.DBF" gives "P0007.IND" in the same folder.
    return QFileInfo(table).dir().filePath(QFileInfo(table).completeBaseName() + QStringLiteral(".IND"));
}

} // namespace

// Appends one record for the Input. It opens or makes the table when the path has changed, starts
// a new record, fills it from dynamic properties, the source record and the object's properties,
// then writes the standard fields and posts. An Input that is no TopoL element or has no geometry
// is passed over without a record.
void TExportDBFClass::DoIt()
{
    auto *element = ElementAs<TTopoLElement>(Input());
    if (!element || !element->Geometry())
        return;
    // Once the save has failed none of its tables will be kept, so the remaining objects write
    // nothing.
    topol::BlockSave *save = topol::BlockSave::Of(m_block);
    if (save && save->Failed())
        return;
    const QString path = DBFName();
    // A path differing only in letter case still means the same table, so it is not reopened.
    if (!m_table || (m_tableName != path && m_tableName.compare(path, Qt::CaseInsensitive) != 0)) {
        // The first table of the exporter is made anew; after a change of
        // folder, or in a later run, an existing file is taken over and
        // appended to.
        const bool first = m_tableName.isEmpty();
        if (m_table)
            m_table->Table()->close();
        m_table = std::make_unique<TTopolDBFTable>();
        const QString disk = DiskPath(path);
        const bool exists = QFileInfo::exists(disk);
        // Within a save of the block the table is written beside the old
        // one, which the source records are read from meanwhile; the save
        // puts it in place with the block's other files, and the old
        // table's index goes with it.
        m_tableFile = path;
        if (save) {
            // A staged file left from before is removed first. When an existing table is to be
            // continued, its content is copied over so that the new records follow the old ones; a
            // failed copy stops the save rather than losing those records.
            m_tableFile = save->Files().Staged(disk);
            QFile::remove(m_tableFile);
            if (!first && exists && !QFile::copy(disk, m_tableFile)) {
                save->Fail(QStringLiteral("Tabulku %1 nelze převzít").arg(path));
                m_table.reset();
                return;
            }
        }
        // On failure the name is cleared along with the table, so the next object counts as the
        // first again and tries to make the table anew.
        if ((first || !exists) && !createTargetTable(element, m_tableFile)) {
            m_table.reset();
            m_tableName.clear();
            return;
        }
        // The name kept is the table's final path, while m_tableFile is the file really written.
        // Comparing with the final path lets the next record recognise its table also during a
        // save.
        m_tableName = path;
        if (save)
            save->Files().Remove(indexBeside(disk));
    }
    // The first record opens the file; later ones append to it as it is.
    try {
        // CurrentTable is empty just after the table object was made, so this branch runs for the
        // first record after each opening.
        if (m_table->CurrentTable().isEmpty()) {
            if (!m_table->AppendToTable(m_tableFile))
                return;
        } else {
            m_table->CreateAndAppend();
        }
        // SetWriteInBlocks reaches only an active table, so a flag set before the file was opened
        // has to be applied here.
        if (m_table->Table()->active())
            m_table->Table()->setWriteInBlocks(m_writeInBlocks);
    } catch (const std::exception &e) {
        // A failure outside a save, or one that is not an I/O failure, is not reported here; the
        // object simply gets no record.
        failsSave(m_block, e);
        return;
    }
    TEntity *values = DynamicProps();
    const bool hasValues = values && !values->Children().empty();
    if (hasValues)
        m_table->TransferFieldsFromDynamicProperties(element, values);
    // Dynamic values, when there are any, replace the source record unless BothSources is set;
    // then the source is transferred after them. Without dynamic values the source is always
    // tried.
    if (!hasValues || m_bothSources) {
        // With CreateFromSource the table was patterned on the source's own table, so no script is
        // set to rename fields.
        m_table->SetTransferScript(m_createFromSource ? QString() : kindFileNames().transferScript);
        TTopoLElement *source = element->SourceTopolElement();
        const QString sourceTable = source ? source->DBFName() : QString();
        auto *sourceDbf = source ? ElementAs<TTopolDBFTable>(source->DBFTable()) : nullptr;
        if (sourceDbf && !sourceTable.isEmpty() && QFileInfo::exists(DiskPath(sourceTable))) {
            // The source record is looked up by the number the object had originally, not by the
            // one given for this export. If it is missing, the user is told and the record is
            // still written with the remaining values.
            if (sourceDbf->SetForNameCislo(sourceTable, source->OrigNo()))
                m_table->TransferFieldsFromDBF(*sourceDbf);
            else
                port::showError(QStringLiteral("Není nalezen záznam c.%1\n%2").arg(element->OrigNo()).arg(element->DBFName()));
        }
    } else {
        m_table->SetTransferScript(QString());
    }
    if (m_table->TransferScript())
        m_table->TransferFieldsFromProperties(element);
    // The standard fields come last so that number, kind and measures describe the object as
    // exported, whatever the transfers above put into the same fields. The record is posted only
    // after that.
    WriteStandardFields(element);
    m_table->Table()->post();
}

// Ends the work on the table. With kept true the name stays, so a later record reopens the
// existing file and appends to it; with kept false the name is forgotten and the next record
// starts a new table.
void TExportDBFClass::CloseTable(bool kept)
{
    // A table the save did not keep is made anew by the next record.
    if (!kept)
        m_tableName.clear();
    if (!m_table)
        return;
    // The table is moved out before closing, so m_table is already empty if closing fails and the
    // destructor does not try a second time.
    std::unique_ptr<TTopolDBFTable> table = std::move(m_table);
    try {
        if (table->Table()->active())
            table->Table()->setWriteInBlocks(false);
        table->Table()->close();
    } catch (const std::exception &e) {
        if (!failsSave(m_block, e))
            reportUnwrittenRecords(m_tableName, e);
        giveUpHeldRecords(*table);
    }
}

namespace {

// The area of an area geometry as the block's record files hold it: every
// vertex as the 6-byte real stores it. A block read back and exported again
// so gives its areas the same value. A vertex beyond the format's range
// leaves the geometry's own area.
double areaAsStored(const TAreaElement &area)
{
    bool fits = true;
    // Sums the trapezoids under the edges. For the corners (0,0), (2,0), (2,3), (0,3) the edges
    // give 0, 0, -6 and the closing one 0, so the result is 6. Taking the absolute value makes the
    // direction of the ring irrelevant.
    auto ring = [&fits](const TAreaElement &r) {
        double sum = 0, x0 = 0, y0 = 0, xp = 0, yp = 0;
        int n = 0;
        r.WalkVertices([&](double x, double y) {
            fits = RoundToReal48(x, x) && RoundToReal48(y, y) && fits;
            if (n++ == 0) {
                x0 = x;
                y0 = y;
            } else {
                sum += (x - xp) * (y + yp) * 0.5;
            }
            xp = x;
            yp = y;
            return true;
        });
        // Adds the edge from the last vertex back to the first. If the ring already repeats its
        // first vertex, this edge has no width and adds nothing.
        if (n > 0)
            sum += (x0 - xp) * (yp + y0) * 0.5;
        return std::abs(sum);
    };
    // Holes are subtracted as positive areas: an outer ring of 6 with a hole of 1 gives 5.
    double value = ring(area);
    area.ForEachHole([&](const TAreaElement *hole) { value -= ring(*hole); });
    return fits && std::isfinite(value) ? value : area.GetArea();
}

} // namespace

// Fills the fields derived from the object itself. A field the table lacks is skipped, and an
// error in one field does not keep the others from being written. Without geometry only the
// number, kind, colour and mark are set.
void TExportDBFClass::WriteStandardFields(TTopoLElement *element)
{
    if (!m_table || !element)
        return;
    // The text of a field is made only when the table has the field.
    auto set = [&](const QString &field, auto &&text) {
        try {
            if (const int index = m_table->FieldIndexOf(field); index >= 0)
                m_table->SetFieldAsStringAt(index, text());
        } catch (const std::exception &) {
        }
    };
    set(QStringLiteral("CISLO"), [&] { return QString::number(element->GetID()); });
    set(QStringLiteral("DRUH"), [&] { return QString::number(element->Druh()); });
    set(QStringLiteral("DISP_BARVA"), [&] { return QString::number(element->Barva()); });
    set(QStringLiteral("DISP_ZNAC"), [&] { return QString::number(element->Znacka()); });
    // The axes are exchanged and their signs turned for the table: a geometry at x = -700000.5, y
    // = -1050000.25 is written as X 1050000.250000 and Y 700000.500000.
    TGeometry *geometry = element->Geometry();
    if (!geometry)
        return;
    set(QStringLiteral("X"), [&] { return QString::number(-geometry->GetY(), 'f', 6); });
    set(QStringLiteral("Y"), [&] { return QString::number(-geometry->GetX(), 'f', 6); });
    if (auto *poly = ElementAs<TPolyElement>(geometry))
        set(QStringLiteral("DELKA"), [&] { return QString::number(poly->Length(), 'f', 6); });
    if (element->Is<TTopolAreaElement>()) {
        if (auto *area = ElementAs<TAreaElement>(geometry)) {
            set(QStringLiteral("PLOCHA"), [&] {
                double value = areaAsStored(*area);
                // The division comes before the rounding, so RoundArea applies to the converted
                // value: 12345.6 becomes 1.23456 first and is rounded then. A RoundArea of 0 means
                // no rounding.
                if (m_plochyVHa)
                    value /= 10000;
                if (m_roundArea != 0)
                    value = RoundToPowerOfTen(m_roundArea, value);
                return QString::number(value, 'f', 6);
            });
        }
    }
}

// ---------------------------------------------------------------- export base

TTopolBlockRegister *TExportTopolElements::Register()
{
    // The block register is fetched, or made if needed, on first use and then kept. The result is
    // null when there is no object model register, so callers must check it.
    if (!m_register) {
        if (TRegister *reg = ObjectModelRegister(true))
            m_register = ElementAs<TTopolBlockRegister>(
                reg->GetAndCreateBlockRegister(m_blockName, QStringLiteral("TTopolBlockRegister")));
    }
    return m_register.get();
}

// Writes the object's record and then registers it. With ExportDBF off neither happens. An
// exception ends only this object: either the running save takes it over, or the user gets a
// message with the object's number and position, and the export goes on.
void TExportTopolElements::ExportObject(TTopoLElement *element)
{
    if (!m_exportDBF || !element)
        return;
    try {
        UseExportDBFClass(element);
        if (m_registerObject)
            if (TTopolBlockRegister *reg = Register())
                reg->RegisterObject(element);
    } catch (const std::exception &e) {
        if (failsSave(m_blockName, e))
            return;
        TGeometry *g = element->Geometry();
        port::showError(QStringLiteral("Chyba exportu objektu%1 %2\n%3 %4\n%5")
                            .arg(element->GetName())
                            .arg(element->GetID())
                            .arg(g ? g->GetX() : 0)
                            .arg(g ? g->GetY() : 0)
                            .arg(QString::fromUtf8(e.what())));
        port::host().setBusy(false);
    }
}

// Turns block writing off for this exporter and its open tables, so that held records reach the
// disk. Each table has its own try, so a failure in one does not keep the others from being
// written.
void TExportTopolElements::WriteHeldRecords()
{
    m_writeInBlocks = false;
    for (TElement *child : Children())
        if (auto *exporter = ElementAs<TExportDBFClass>(child)) {
            try {
                exporter->SetWriteInBlocks(false);
            } catch (const std::exception &e) {
                if (!failsSave(m_blockName, e))
                    reportUnwrittenRecords(exporter->DBFName(), e);
            }
        }
}

// Runs the passes as one save of the block. If a save of this block is already running, the passes
// join it and putting the files in place is left to its owner. Otherwise a save is opened here and
// committed at the end. Returns false when the save has failed; an exception from the passes goes
// on to the caller.
bool TExportTopolElements::SaveBlock(const std::function<void()> &passes)
{
    auto closeTables = [this](bool kept) {
        for (TElement *child : Children())
            if (auto *exporter = ElementAs<TExportDBFClass>(child))
                exporter->CloseTable(kept);
    };
    if (topol::BlockSave *running = topol::BlockSave::Of(m_blockName)) {
        // The save of the whole block puts the tables in place with its
        // other files: they are whole on the disk when the passes end, and
        // a table that cannot be written fails that save.
        passes();
        WriteHeldRecords();
        closeTables(!running->Failed());
        return !running->Failed();
    }
    topol::BlockSave save(m_blockName);
    try {
        passes();
    } catch (...) {
        // Nothing of the save stays: the tables written beside go with it.
        closeTables(false);
        // The save is left without a commit. The tables were closed before this, while the save
        // object still existed.
        throw;
    }
    // The tables are whole on the disk before the save puts them in place.
    WriteHeldRecords();
    // The tables must be closed before Commit, which moves their files into place.
    closeTables(!save.Failed());
    if (save.Commit())
        return true;
    // The tables are closed already; this second call makes the exporters forget their table
    // names, so that a later export does not append to tables that were never put in place.
    closeTables(false);
    port::showError(QStringLiteral("Blok %1 nebyl uložen, zůstává, jak byl: %2").arg(m_blockName, save.Error()));
    port::host().setBusy(false);
    return false;
}

// Tells the passes whether going on makes sense. Without a running save of the block the answer is
// false, even if single objects failed.
bool TExportTopolElements::SaveFailed() const
{
    const topol::BlockSave *save = topol::BlockSave::Of(m_blockName);
    return save && save->Failed();
}

// Finds the exporter for the object's type and kind among the children, or adds one, and lets it
// write the record. A positive JedenDruh gathers all kinds in one table: with 3, objects of kinds
// 5 and 9 share one exporter, while their DRUH field still holds 5 and 9.
void TExportTopolElements::UseExportDBFClass(TTopoLElement *element)
{
    if (!element)
        return;
    const int kind = m_jedenDruh > 0 ? m_jedenDruh : element->Druh();
    // The exporter's name, made anew only for another type or kind than
    // the object before.
    const QChar letter = element->ObjectType();
    if (m_exporterName.isEmpty() || m_exporterLetter != letter || m_exporterKind != kind) {
        m_exporterName = exportKindName(letter, kind);
        m_exporterLetter = letter;
        m_exporterKind = kind;
    }
    const QString &name = m_exporterName;
    TExportDBFClass *exporter = nullptr;
    for (TElement *child : Children())
        if (auto *e = ElementAs<TExportDBFClass>(child); e && e->GetName().compare(name, Qt::CaseInsensitive) == 0) {
            exporter = e;
            break;
        }
    if (!exporter) {
        exporter = new TExportDBFClass;
        exporter->SetName(name);
        // Passed on only when the exporter is made; the settings below are renewed for each
        // object.
        exporter->SetCreateFromSource(m_createFromSource);
        AddElement(exporter);
    }
    exporter->SetDruh(qint16(kind));
    // The table's file name takes its letter from the physical type, while the exporter's name
    // above uses ObjectType; the two are separate values.
    exporter->SetObjectType(QString(element->PhysicalObjectType()));
    exporter->SetDynamicProps(DynamicProps());
    exporter->SetControlDir(m_controlDir);
    exporter->SetExpBlockName(m_blockName);
    exporter->SetPlochyVHa(m_plochyVHa);
    exporter->SetRoundArea(m_roundArea);
    exporter->SetBothSources(m_bothSources);
    exporter->SetInput(element);
    exporter->SetWriteInBlocks(m_writeInBlocks);
    // DoIt derives the table path and the script from the settings above, so they all have to be
    // set before it runs.
    exporter->DoIt();
}

// Lets the callback fill or exchange the dynamic values before the object is exported. An
// exception from it is dropped, and the export continues with the values as they then stand.
void TExportTopolElements::DoBeforeExport(TTopoLElement *element)
{
    if (!m_onExportObject)
        return;
    TDynamicProperties *values = DynamicProps();
    try {
        m_onExportObject(element, values);
    } catch (const std::exception &) {
    }
    // The callback may have put another set in place of the one it was given; only then is the
    // property changed.
    if (values != m_dynamicProps.get())
        SetDynamicProps(values);
}

// ---------------------------------------------------------------- border lines

TEntity *TExtractAnyLines::Lines()
{
    // A collection is made only when the caller has set none, so extractors given the same Lines
    // add to one result.
    if (!m_lines)
        m_lines = new TPolyLineCollection;
    return m_lines.get();
}

void TExtractAnyLines::AddExtractedLine(TElement *line)
{
    TEntity *lines = Lines();
    // A border shared by two neighbouring areas is met once from each side but must be in the
    // collection once.
    if (!line || lines->IndexOf(line) >= 0)
        return;
    // A collection with its own extent has it enlarged by the new line; a plain entity just takes
    // the line.
    if (auto *rect = ElementAs<TRectEntity>(lines))
        rect->AddAndUpdateRect(line);
    else
        lines->AddElement(line);
}

void TExtractBoundaryLinesForArea::DoIt()
{
    auto *area = ElementAs<TTopolAreaElement>(Input());
    auto *border = area ? ElementAs<TPolyLineAreaElement>(area->Geometry()) : nullptr;
    if (!border)
        return;
    for (TElement *part : border->Children()) {
        if (!part || !part->Is<TPolyLineElement>())
            continue;
        // The TopoL line that holds the polyline as its geometry.
        TElement *line = part->FindOwnerClass(TTopolLineElement::staticClass());
        // A polyline that belongs to no TopoL line ends the extraction: lines found before it stay
        // in Lines, but Output is not set.
        if (!line)
            return;
        AddExtractedLine(line);
    }
    SetOutput(Lines());
}

// Runs a temporary extractor on the shared collection, so the lines of all areas end up together.
// Two squares with one common side, each side being a line, give 7 lines, not 8.
void TExtractLinesForAreas::ExtractLinesForArea(TElement *area)
{
    TExtractBoundaryLinesForArea one;
    one.SetInput(area);
    one.SetLines(Lines());
    one.DoIt();
}

void TExtractLinesForAreas::DoIt()
{
    auto *input = ElementAs<TEntity>(Input());
    if (!input)
        return;
    // Fetched before the loop so that Output is a collection, possibly an empty one, even when the
    // Input holds no areas. Only direct children of the Input are looked at.
    TEntity *lines = Lines();
    for (TElement *child : input->Children())
        if (child && child->Is<TTopolAreaElement>())
            ExtractLinesForArea(child);
    SetOutput(lines);
}

} // namespace pluvo
