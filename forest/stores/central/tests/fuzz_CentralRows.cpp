/*
 * Turns input bytes into edits of one compartment's rows and passes the result to the builder. The
 * starting rows are written and read back through SQLite on the first call, then kept, and each
 * run edits its own copy, so runs do not influence each other. A CentralDbError is an accepted
 * outcome; another exception would leave the function.
 */
#include "forest/stores/central/tests/fuzz_CentralRows.h"

#include "forest/stores/central/CentralRead.h"

#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/testing/ForestTestSupport.h"
#include "forest/stores/paradox/tests/Gen98Fixture.h"

#include "platform/port/sql/SqliteConnection.h"
#include "platform/port/ui/ScriptedHost.h"

#include <QTemporaryDir>

namespace pluvo::central::testing {

namespace {

// One compartment's rows as the server gives them, fetched once.
const CompartmentRows &goodRows()
{
    static const CompartmentRows rows = [] {
        pluvo::test::EnsureForestClasses();
        port::ScriptedHost host;
        QTemporaryDir dir;
        sql::SqliteConnection db(dir.filePath(QStringLiteral("c.s3db")), sql::SqliteConnection::Mode::Create);
        createSchema(db);
        auto odd = gen98::testing::makeCompartment(1, 3, 2);
        // The last argument is the ODD_ID, so compartment 1 stored with 0 is the {1, 0} fetched
        // below and built later.
        zapisOddeleni(db, *odd, 1, 0, 0);
        return nactiRadkyOddeleni(db, 1, 0, {1, 0});
    }();
    return rows;
}

QVariant fuzzValue(uint8_t v)
{
    switch (v % 8) {
    case 0:
        return {};
    case 1:
        return qint64(v) - 128;
    case 2:
        return double(v) / 7.0;
    case 3:
        return QStringLiteral("abc");
    case 4:
        return QStringLiteral("12,5");
    case 5:
        // The remainder keeps the shift at 62 or less, within a signed 64-bit number: v = 125
        // gives 2 to the power 62.
        return qint64(1) << (v % 63);
    case 6:
        return QString(v, QLatin1Char('x'));
    default:
        return QStringLiteral("O'Neil");
    }
}

} // namespace

int fuzzCentralRows(const uint8_t *data, size_t size)
{
    CompartmentRows rows = goodRows();
    const QStringList tables = compartmentTables();
    // Up to three leftover bytes are ignored, and the limit of 512 bytes allows at most 128 edits.
    for (size_t at = 0; at + 4 <= size && at < 512; at += 4) {
        sql::ResultSet &rs = rows[tables[data[at] % tables.size()]];
        // Earlier edits may have removed the last row, and the remainder below would then divide
        // by zero.
        if (rs.rows.isEmpty() || rs.columns.isEmpty())
            continue;
        const int row = data[at + 1] % int(rs.rows.size());
        const uint8_t what = data[at + 2];
        const uint8_t v = data[at + 3];
        switch (what % 8) {
        case 0:
            rs.rows.removeAt(row);
            break;
        case 1:
            rs.rows.append(rs.rows[row]);
            break;
        case 2:
            rs.rows.move(row, rs.rows.size() - 1);
            break;
        case 3: {
            const int odd = rs.columnIndex(QStringLiteral("ODD"));
            if (odd >= 0)
                rs.rows[row][odd] = qint64(v % 3);
            break;
        }
        default: {
            // The two bytes pick both column and value: with what = 4, v = 9 and seven columns,
            // column 2 gets fuzzValue(13), which is 8192.
            sql::Row &r = rs.rows[row];
            const int column = v % int(rs.columns.size());
            if (column < r.size())
                r[column] = fuzzValue(uint8_t(what ^ v));
        }
        }
    }
    port::ScriptedHost host;
    try {
        auto odd = sestavOddeleni(rows, {1, 0});
    } catch (const CentralDbError &) {
    }
    return 0;
}

} // namespace pluvo::central::testing

#ifdef VOREM_LIBFUZZER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return pluvo::central::testing::fuzzCentralRows(data, size);
}
#endif
