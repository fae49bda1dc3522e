/*
 * Fills the one program-wide table of entries from a plan's MelDRVyhl.DB, or marks it with
 * "PRAZDNY" when there is no such table or reading it fails. Rows go into the array in table
 * order, with their code lists brought to one form with commas. A read error is sorted by its
 * kind: some kinds lead to a question and to renaming the files, the others to a protocol line.
 */
#include "forest/stores/paradox/MelDrVyhl.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Session.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QFile>
#include <QFileInfo>

namespace pluvo {

std::array<strlt_MZD, kPocetMZD> &PozadovaneMZD()
{
    // Built on the first call and shared from then on; callers get a reference, so what one writes
    // is seen by the later ones.
    static std::array<strlt_MZD, kPocetMZD> table;
    return table;
}

namespace {

QString codeList(QString s)
{
    s.remove(QLatin1Char(' '));
    return s.toUpper();
}

// Renames the table's files to "<name>_vadny<n>.<ext>", the first n free.
void putAside(const bde::Database &db, const QString &name)
{
    const QStringList files = db.tableFiles(name);
    if (files.isEmpty())
        return;
    const QFileInfo main(files.first());
    for (int n = 1;; ++n) {
        const QString base = main.absolutePath() + QLatin1Char('/') + main.completeBaseName() +
                             QStringLiteral("_vadny%1").arg(n);
        bool free = true;
        // A number is free only when no extension of the table is taken under it, so that its
        // files keep one common name: with MelDRVyhl_vadny1.DB present, all of them go to
        // MelDRVyhl_vadny2.
        for (const QString &f : files)
            free = free && !QFileInfo::exists(base + QLatin1Char('.') + QFileInfo(f).suffix());
        if (!free)
            continue;
        for (const QString &f : files) {
            const QString to = base + QLatin1Char('.') + QFileInfo(f).suffix();
            if (!QFile::rename(f, to)) {
                bde::session::protocol(QStringLiteral("Tabulku %1 nelze odložit: soubor %2 nejde přejmenovat.")
                                           .arg(main.filePath(), f));
                return;
            }
        }
        bde::session::protocol(QStringLiteral("Tabulka %1 má starý formát, odložena jako %2.%3.")
                                   .arg(main.filePath(), base, main.suffix()));
        return;
    }
}

} // namespace

void NactiMelDRVyhlDBKdyzJe(const QString &folder, bool readOnly)
{
    auto &table = PozadovaneMZD();
    const bde::Database db(folder);
    const QString name = QStringLiteral("MelDRVyhl.DB");
    const QString path = db.tablePath(name);
    if (!db.tableExists(name)) {
        table[0].LT = QStringLiteral("PRAZDNY");
        return;
    }
    try {
        bde::Table t(&db);
        t.setTableName(name);
        // Only read: a table the system will not let us write is read too.
        t.setReadOnly(true);
        t.open();
        int i = 0;
        for (t.first(); !t.eof(); t.next(), ++i) {
            // The array ends at index 115; i goes on counting, so 118 rows give two messages and
            // the extra rows are not stored.
            if (i >= kPocetMZD) {
                port::showMessage(QStringLiteral("v tabulce \"%1\" nesmí být více než %2 řádků.").arg(path).arg(kPocetMZD));
                continue;
            }
            strlt_MZD &e = table[size_t(i)];
            e.oHS = t.fieldByName(QStringLiteral("oHS")).asInteger();
            e.p = t.fieldByName(QStringLiteral("p")).asInteger();
            e.LVS = t.fieldByName(QStringLiteral("LVS")).asInteger();
            e.hdr = t.fieldByName(QStringLiteral("hDR")).asString();
            e.LT = codeList(t.fieldByName(QStringLiteral("LT")).asString());
            // A list of forest types ends with a comma and an empty one stays empty: "1k, 2s"
            // becomes "1K,2S,".
            if (!e.LT.isEmpty() && !e.LT.endsWith(QLatin1Char(',')))
                e.LT += QLatin1Char(',');
            e.Dr = codeList(t.fieldByName(QStringLiteral("DR")).asString());
            // Species get a comma at both ends, so that each code stands between two commas: "bk,
            // jd" becomes ",BK,JD,".
            if (!e.Dr.isEmpty()) {
                if (!e.Dr.endsWith(QLatin1Char(',')))
                    e.Dr += QLatin1Char(',');
                if (!e.Dr.startsWith(QLatin1Char(',')))
                    e.Dr.prepend(QLatin1Char(','));
            }
        }
        t.close();
    } catch (const bde::BdeError &e) {
        // Rows read before the error stay in the array, so the marker is put over entry 1 first,
        // whichever branch follows.
        table[0].LT = QStringLiteral("PRAZDNY");
        using K = bde::BdeError::Kind;
        const bool staryFormat = e.kind() == K::Damaged || e.kind() == K::Foreign || e.kind() == K::InvalidRequest ||
                                 e.kind() == K::InvalidValue || e.kind() == K::InvalidSchema;
        if (!staryFormat || readOnly) {
            // A table that cannot be opened (locked, unreadable) is no
            // table of an old format: it is named and left alone, and a
            // module for reading puts nothing aside.
            bde::session::protocol(QStringLiteral("Tabulku %1 nelze načíst (%2); platí vestavěná tabulka.")
                                       .arg(path, e.message()));
            return;
        }
        const QString text = QStringLiteral("Tabulka \"%1\" \nmá starý formát a vůbec vypadá divně.\nMám ji smazat?").arg(path);
        const port::MsgButton answer = port::host().askDestructive(
            text, QStringLiteral("Dotaz na smazání souboru"), int(port::MsgButton::Yes) | int(port::MsgButton::No));
        // The table object belongs to the try block and is already destroyed here, before its
        // files are renamed.
        if (answer == port::MsgButton::Yes)
            putAside(db, name);
    }
}

} // namespace pluvo
