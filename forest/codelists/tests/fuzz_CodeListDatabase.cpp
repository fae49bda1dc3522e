/*
 * Turns one input into a database file and reads it through the program's own classes.
 * CodeListDatabase opens the file, naplnCiselnikVCL fills a store, and ten of its queries are
 * walked and searched before two VypORP calls. Input that does not open as a database ends the run
 * early.
 */
#include "fuzz_CodeListDatabase.h"

#include "forest/codelists/CodeListDatabase.h"
#include "forest/codelists/CodeListLookup.h"

#include <QFile>
#include <QTemporaryDir>

using namespace pluvo;

namespace {

// Reads a query every way the code lists read one; errors are what a bad
// file may give, anything else is a fault.
void readEveryWay(TMujTFDQueryTTable *q)
{
    if (!q)
        return;
    try {
        q->Open();
        sql::DataSet &d = q->DataSet();
        for (d.first(); !d.eof(); d.next())
            for (int f = 0; f < d.fieldCount(); ++f)
                (void)d.text(f);
        // With no fields the last index would be 0 - 1 = -1, so the searches need at least one.
        if (d.fieldCount() > 0) {
            const QString first = d.fieldInfo(0).name;
            LookupCodeText(q, first, QStringLiteral("1"), d.fieldInfo(d.fieldCount() - 1).name);
            LookupCodeText(q, QStringLiteral("Kod"), QStringLiteral("SM"), QStringLiteral("POPIS"));
            d.setIndexFieldNames(first);
            d.findNearest({QStringLiteral("5")});
            d.setRange({QString()}, {QStringLiteral("Z")});
            d.cancelRange();
        }
    } catch (const sql::SqlError &) {
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ciselniky.s3db"));
    // The folder is static and shared by all calls, so the previous input's file goes first.
    // SQLite could roll a leftover journal back into the new bytes.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-journal"));
    {
        // The block closes the file, so its bytes are written out before the database opens it.
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return 0;
        f.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    CodeListDatabase database(path);
    if (!database.IsOpen())
        return 0;
    tciselnikVCL *store = database.naplnCiselnikVCL();
    for (VclQuery q : {VclQuery::fd_LT, VclQuery::fd_DrevCis, VclQuery::FD_KU6, VclQuery::fd_KuOrpKraj,
                       VclQuery::FD_Obce6, VclQuery::fd_ORP, VclQuery::fd_RustTab, VclQuery::fd_PorKtg1,
                       VclQuery::fd_ZVL_Stat, VclQuery::fd_Cis_Bezl})
        readEveryWay(store->Query(q));
    (void)store->VypORP(602078);
    (void)store->VypORP(600016);
    // The fill made this store program-wide; clearing it lets the next input start without one.
    SetGlobalCiselnikVCL(nullptr);
    return 0;
}
