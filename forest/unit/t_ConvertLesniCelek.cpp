/*
 * Converts a forest unit into a new generation-98 Paradox store, and separately turns the Paradox
 * tables of a folder into dBASE files. For a unit, the tool opens the source and loads its first
 * compartment, then hands the unit to the conversion function, which walks it compartment by
 * compartment into a working folder. Only a completely written store trades places with the target
 * folder. The dBASE tool shares no state with this and works table by table, each under a working
 * name first. Both tools report their outcome through the error number, zero meaning success.
 */
#include "forest/unit/t_ConvertLesniCelek.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/stores/paradox/Gen98Compartment.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "forest/stores/paradox/Ovr98.h"
#include "forest/unit/e_LesniCelek.h"

#include "platform/core/tools/PositionalParameters.h"
#include "platform/core/world/e_World.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/bde/paradox/FolderMoves.h"
#include "platform/port/bde/paradox/WriteJournal.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace pluvo {

namespace {

// Gives both sides of a comparison one spelling: separators unified, relative paths made absolute,
// "." and ".." resolved and no slash at the end. The folder need not exist yet.
QString absoluteFolder(const QString &folder)
{
    return QDir::cleanPath(QFileInfo(bde::normalizeSeparators(folder)).absoluteFilePath());
}

// Removes the folders in `parent` named `prefix` + the number of a process
// that no longer runs + "-" + anything.
void removeWorkingFoldersOfEndedProcesses(const QString &parent, const QString &prefix)
{
    // The hidden filter is needed because the prefix passed in begins with a dot.
    const QDir dir(parent);
    for (const QString &name :
         dir.entryList({prefix + QLatin1Char('*')}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        bool number = false;
        // With the prefix ".Data-konverze-", the folder ".Data-konverze-4711-ab12Cd" leaves
        // "4711-ab12Cd", whose first section gives process 4711. A name without a number there is
        // left alone.
        const qint64 pid = name.mid(prefix.size()).section(QLatin1Char('-'), 0, 0).toLongLong(&number);
        // Signal 0 sends nothing and only asks whether the process exists. ESRCH alone proves that
        // it has ended; a refusal for lack of rights means it still runs, so its folder stays.
        if (number && pid > 0 && pid != ::getpid() && ::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
            QDir(dir.filePath(name)).removeRecursively();
    }
}

// Answers false so that a failing step can show its message and leave in one statement.
bool failConversion(const QString &text)
{
    port::showError(text);
    return false;
}

// The dBASE field that holds a Paradox field's values.
bde::FieldDef dbaseField(const bde::FieldDef &f)
{
    using T = bde::FieldType;
    bde::FieldDef d;
    // The cut can make two names of one table equal; the caller settles that, since only it knows
    // the other fields.
    d.name = f.name.left(10);
    switch (f.type) {
    // A dBASE character field holds at most 254 bytes here: a size of 0 becomes 1, a size of 300
    // becomes 254.
    case T::String: d.type = T::String; d.size = std::clamp(f.size, 1, 254); break;
    case T::SmallInt:
    case T::Integer:
    // Eleven places hold the longest 32-bit value with its sign, -2147483648.
    case T::AutoInc: d.type = T::Float; d.size = 11; break;
    case T::Float:
    case T::Money:
    case T::Bcd: d.type = T::Float; d.size = 20; d.decimals = 6; break;
    case T::Date: d.type = T::Date; break;
    case T::Logical: d.type = T::Logical; break;
    case T::Time:
    // Kept as text, since a dBASE date field has room for the day only.
    case T::Timestamp: d.type = T::String; d.size = 30; break;
    default: d.type = T::Memo; break;
    }
    return d;
}

} // namespace

bool AdresarePrekryvaji(const QString &a, const QString &b)
{
    // The slash at the end makes the prefix test stop at whole folder names: "/a/data" and
    // "/a/data2" do not overlap, while "/a/data" and "/a/data/PHS" do, and so do two equal
    // folders.
    const QString x = absoluteFolder(a) + QLatin1Char('/');
    const QString y = absoluteFolder(b) + QLatin1Char('/');
    return x.startsWith(y) || y.startsWith(x);
}

// Expects the unit to stand on its first compartment, because the loop saves the current one
// before it moves on; afterwards the unit stands on the last. An empty `proceed` is allowed, and
// one that answers false stops the conversion. Each false result follows a message.
bool PrevedLesniCelekDoQob98(TLesniCelek &unit, const QString &targetFolder,
                             const std::function<bool(int index, int odd)> &proceed)
{
    const QString target = absoluteFolder(targetFolder);
    if (AdresarePrekryvaji(unit.FAdresarObecnychDatLHP, target))
        return failConversion(QStringLiteral("Konverze: zdroj \"") + unit.FAdresarObecnychDatLHP +
                              QStringLiteral("\" a cíl \"") + target +
                              QStringLiteral("\" jsou tentýž adresář nebo leží jeden v druhém."));
    const QString parent = QFileInfo(target).absolutePath();
    if (!QDir().mkpath(parent))
        return failConversion(QStringLiteral("Konverze: adresář \"") + parent + QStringLiteral("\" nelze vytvořit."));
    // The new store is written beside the target, in a working folder named
    // after the process; its plan-level folder is the target's. Working
    // folders of conversions killed before they ended go.
    const QString working = QStringLiteral(".") + QFileInfo(target).fileName() + QStringLiteral("-konverze-");
    removeWorkingFoldersOfEndedProcesses(parent, working);
    // Lying in the target's own parent, the folder can later be moved by renaming. It is declared
    // outside the try block so that it outlives the store writing into it, and it removes itself
    // on every return.
    QTemporaryDir fresh(parent + QLatin1Char('/') + working + QString::number(::getpid()) + QStringLiteral("-XXXXXX"));
    if (!fresh.isValid())
        return failConversion(QStringLiteral("Konverze: v adresáři \"") + parent +
                              QStringLiteral("\" nelze vytvořit dočasný adresář."));
    try {
        const bde::Database data(fresh.path());
        for (const gen98::TableDef &t : gen98::dataTables())
            data.createTable(t.file, gen98::schemaOf(t));
        // Working folder and target have the same parent, so the sibling PHS serves both and needs
        // no move. Tables already there are kept; only missing ones are created.
        const bde::Database phs(parent + QStringLiteral("/PHS"));
        QDir().mkpath(phs.folder());
        for (const gen98::TableDef &t : gen98::planTables())
            if (!phs.tableExists(t.file))
                phs.createTable(t.file, gen98::schemaOf(t));

        auto store = std::make_unique<TOvr98>(unit.ProgramovyAdresar());
        store->openSource(fresh.path());
        // A character the new tables' code page lacks (an SQLite store keeps
        // any) stops the conversion by name instead of becoming "?".
        store->setRefuseCutTexts(false, true);
        UlozLHC_DB98(unit.LHC(), store.get());
        // So does a text of a compartment wider than its new column: the
        // copy never cuts a value short. (The header's texts an older
        // source makes up, the date of an old plan record in the system's
        // format, keep the width of the header's columns.)
        store->setRefuseCutTexts(true, true);
        // The list supplies the count and the names for messages; the data come from the unit's
        // own walk, so both must run in the same order.
        const QStringList list = unit.SeznamOddeleni();
        for (int i = 0; i < list.size(); ++i) {
            // A compartment the walk passed by unread would be missing from
            // the new store: the conversion stops and names it.
            TOddeleni *odd = unit.AktualniOddeleni();
            // The message names the first compartment that could not be read, or the list's entry
            // when the unit reports none.
            if (!odd || !unit.NenactenaOddeleni().isEmpty())
                return failConversion(QStringLiteral("Konverze: oddělení ") +
                                      unit.NenactenaOddeleni().value(0, list[i].trimmed()) +
                                      QStringLiteral(" nelze načíst; cíl zůstal beze změny."));
            if (unit.JeCastecneNacteno(*odd))
                return failConversion(QStringLiteral("Konverze: oddělení ") + QString::number(odd->ODD()) +
                                      QStringLiteral(" nebylo načteno celé; cíl zůstal beze změny."));
            // Asked before the compartment is written, with an index counted from 0.
            if (proceed && !proceed(i, odd->ODD()))
                return failConversion(QStringLiteral("Konverze byla přerušena; cíl zůstal beze změny."));
            port::host().progressText(QStringLiteral("ODD: ") + QString::number(odd->ODD()));
            if (!UlozOddeleni_DB98(*odd, *store, BezBarvy1))
                return failConversion(QStringLiteral("Konverze: oddělení ") + QString::number(odd->ODD()) +
                                      QStringLiteral(" nelze zapsat; cíl zůstal beze změny."));
            // No step after the last one: with three compartments the unit moves on after indexes
            // 0 and 1 only.
            if (i + 1 < list.size())
                unit.nactiOddeleni(true);
        }
        // The store must be gone before its folder is put on disk and moved.
        store.reset();
    } catch (const std::exception &e) {
        return failConversion(QStringLiteral("Konverze selhala, cíl zůstal beze změny: ") + QString::fromUtf8(e.what()));
    }
    // Files of the target that are no tables of the store go along.
    const QDir old(target);
    // Names the new store already has are skipped, so an old table never takes the place of a new
    // one. For a target that does not exist yet the list is empty.
    for (const QString &name : old.entryList(QDir::Files))
        if (!QFileInfo::exists(QDir(fresh.path()).filePath(name)))
            QFile::copy(old.filePath(name), QDir(fresh.path()).filePath(name));
    // Comes before the exchange, so that the target's name never leads to contents not yet written
    // out.
    if (!bde::WriteJournal::putTreeOnDisk(fresh.path()))
        return failConversion(QStringLiteral("Konverze: nový obsah nelze uložit na disk; cíl zůstal beze změny."));
    // The new store and the target trade places in one step where the file
    // system can, so that a program killed meanwhile leaves the target old
    // or new, never missing; the old one then lies in the working folder,
    // which goes.
    const QString aside = target + QStringLiteral(".puvodni");
    bde::FolderMoves moves;
    if (!moves.replace(fresh.path(), target, aside)) {
        moves.undo();
        return failConversion(QStringLiteral("Konverze: nový obsah nelze přesunout do \"") + target +
                              QStringLiteral("\"; cíl zůstal beze změny."));
    }
    // The exchange itself is put on disk before the old store is deleted; the other order could
    // lose both after a power failure.
    bde::WriteJournal::putOnDisk(parent);
    QDir(aside).removeRecursively();
    return true;
}

// ---------------------------------------------------------------- TConvertLesniCelek

PLUVO_DEFINE_CLASS(TConvertLesniCelek, TTool, "t_ConvertLesniCelek")

void TConvertLesniCelek::declareProperties(PropertyTable<TConvertLesniCelek> &t)
{
    t.add("QOBDirectory", &Self::QOBDirectory, &Self::SetQOBDirectory);
    t.add("QOBOutputDirectory", &Self::QOBOutputDirectory, &Self::SetQOBOutputDirectory);
}

QString TConvertLesniCelek::NumberToPropertyName(int number)
{
    // The order of the names is the order of a script's positional arguments, so swapping them
    // would swap source and target.
    return script::parameterAt(number, {"QOBDirectory", "QOBOutputDirectory"});
}

// Drops a unit left from an earlier run, then opens the source folder. When a world with an object
// model exists, the unit is added to that model, which matters for how it is released. On success
// the first compartment is loaded, as the conversion requires; on failure no unit remains.
bool TConvertLesniCelek::CreateLesniCelek()
{
    DestroyLesniCelek();
    m_unit = new TLesniCelek;
    if (TWorld *world = World())
        if (TEntity *model = world->ObjectModel())
            model->AddElement(m_unit);
    m_unit->NajdiTypDatLHP(false, m_from, false, true, true, false);
    if (m_unit->GetTypDatLHP() == NeniLHP) {
        port::showMessage(QStringLiteral("V adresáři \"\" nejsou data LHP"));
        DestroyLesniCelek();
        return false;
    }
    m_unit->nactiPrvniOddeleni();
    return true;
}

void TConvertLesniCelek::DestroyLesniCelek()
{
    if (!m_unit)
        return;
    // A unit that was added to a model is released through that owner; without an entity as owner
    // it is deleted directly.
    TElement *owner = m_unit->GetOwnersCount() > 0 ? m_unit->GetOwnerEntity(0) : nullptr;
    if (auto *entity = dynamic_cast<TEntity *>(owner))
        entity->FreeElement(m_unit);
    else
        delete m_unit;
    // Makes a repeated call return at once, which the call at the start of creation relies on.
    m_unit = nullptr;
}

void TConvertLesniCelek::DoIt()
{
    SetError(0);
    // Checked before the source is opened, so an overlap costs no loading. Error 1 covers this and
    // a source without data, error 2 a conversion that failed.
    if (AdresarePrekryvaji(m_from, m_to)) {
        port::showError(QStringLiteral("Konverze: zdroj \"") + m_from + QStringLiteral("\" a cíl \"") + m_to +
                        QStringLiteral("\" jsou tentýž adresář nebo leží jeden v druhém."));
        SetError(1);
        return;
    }
    if (!CreateLesniCelek()) {
        SetError(1);
        return;
    }
    if (!PrevedLesniCelekDoQob98(*m_unit, m_to))
        SetError(2);
    // Reached after a failed conversion too, so the unit does not stay in the model.
    DestroyLesniCelek();
}

// ---------------------------------------------------------------- TConvert_DB_to_DBF_InDirectory

PLUVO_DEFINE_CLASS(TConvert_DB_to_DBF_InDirectory, TTool, "t_ConvertLesniCelek")

void TConvert_DB_to_DBF_InDirectory::declareProperties(PropertyTable<TConvert_DB_to_DBF_InDirectory> &t)
{
    t.add("Directory", &Self::Directory, &Self::SetDirectory);
    t.add("OutDirectory", &Self::OutDirectory, &Self::SetOutDirectory);
    t.add("Comment", &Self::Comment, &Self::SetComment);
}

QString TConvert_DB_to_DBF_InDirectory::NumberToPropertyName(int number)
{
    // The comment property has no position and can be set by its name only.
    return script::parameterAt(number, {"Directory", "OutDirectory"});
}

// Error 1 means a missing input folder, error 2 a table that failed. The first failing table ends
// the run; tables converted before it keep their results.
void TConvert_DB_to_DBF_InDirectory::DoIt()
{
    SetError(0);
    const QDir in(bde::normalizeSeparators(m_directory));
    if (m_directory.isEmpty() || !in.exists()) {
        SetError(1);
        return;
    }
    port::host().progressText(m_comment + QLatin1Char(' ') + m_directory);
    QString out = m_out.isEmpty() ? QStringLiteral("DBF") : bde::normalizeSeparators(m_out);
    // A relative output folder is taken from the input folder, not the current one: for "/data/x"
    // and no output given, the files go to "/data/x/DBF/".
    if (QDir::isRelativePath(out))
        out = in.absoluteFilePath(out);
    m_directory = in.absolutePath() + QLatin1Char('/');
    QDir().mkpath(out);
    m_out = QDir::cleanPath(out) + QLatin1Char('/');
    const bde::Database target(m_out);
    for (const QString &name : in.entryList({QStringLiteral("*.DB")}, QDir::Files, QDir::Name)) {
        // Only a letter is appended: "oddeleni.db" becomes "oddeleni.dbf", and its working name
        // "~oddeleni.dbf".
        const QString finalName = name + QLatin1Char('f');
        const QString workName = QStringLiteral("~") + finalName;
        try {
            bde::Table source;
            source.setTableName(in.filePath(name));
            source.setReadOnly(true);
            source.open();
            port::host().progressText(name);
            bde::TableSchema schema;
            for (int i = 0; i < source.fieldCount(); ++i) {
                bde::FieldDef f = dbaseField(source.fieldDef(i));
                // dBASE names have at most 10 characters: a name cut to
                // one taken already ends in a number instead.
                for (int n = 1; schema.fieldIndex(f.name) >= 0; ++n)
                    f.name = source.fieldDef(i).name.left(10 - int(QString::number(n).size())) + QString::number(n);
                schema.fields.append(f);
            }
            // Written under a working name first: a table that fails
            // leaves the earlier result of its name as it was.
            if (target.tableExists(workName))
                target.deleteTable(workName);
            target.createTable(workName, schema);
            {
                // The inner block closes the new table before it is copied under its final name.
                bde::Table dbf;
                dbf.setTableName(target.tablePath(workName));
                dbf.open();
                for (source.first(); !source.eof(); source.next()) {
                    dbf.append();
                    // Fields are matched by position, not name, which works because the schema was
                    // built in the source's order and names may have been changed. Nulls are left
                    // as the appended record has them.
                    for (int i = 0; i < source.fieldCount(); ++i) {
                        const QVariant v = source.field(i).value();
                        if (!v.isNull())
                            dbf.field(i).setValue(v);
                    }
                    dbf.post();
                }
            }
            // The earlier result goes only now, when all records of the new one are written.
            if (target.tableExists(finalName))
                target.deleteTable(finalName);
            target.copyTable(workName, finalName);
            target.deleteTable(workName);
        } catch (const std::exception &e) {
            port::showError(QStringLiteral("Tabulku ") + in.filePath(name) +
                            QStringLiteral(" nelze převést do formátu dBASE: ") + QString::fromUtf8(e.what()));
            if (target.tableExists(workName))
                target.deleteTable(workName);
            SetError(2);
            return;
        }
    }
}

} // namespace pluvo
