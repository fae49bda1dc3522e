/*
 * Creates Paradox tables on disk through the bde classes: a schema is built from field(),
 * createTable() writes the empty table, and rows are then appended and posted one by one. One
 * function writes a small folder tree with awkward values, the other a single table of any length
 * whose values are computed from the row number. Values are matched to fields by position, so the
 * order of the fields in a schema and of the values in a row must change together.
 */
#include "QobFixture.h"

#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"

#include <QDate>
#include <QDir>
#include <QFile>

namespace pluvo::test {

namespace {

bde::FieldDef field(const char *name, bde::FieldType type, int size = 0)
{
    bde::FieldDef f;
    f.name = QString::fromLatin1(name);
    f.type = type;
    f.size = size;
    return f;
}

// The table must exist already. A row shorter than the schema leaves its last fields unset.
void fill(const bde::Database &db, const QString &table, const QList<bde::Row> &rows)
{
    bde::Table t(&db);
    t.setTableName(table);
    t.open();
    for (const bde::Row &row : rows) {
        t.append();
        for (qsizetype i = 0; i < row.size(); ++i)
            t.field(int(i)).setValue(row.at(i));
        // Each append() is completed by a post() before the next row begins.
        t.post();
    }
    t.close();
}

} // namespace

QString WriteQobFixture(const QString &root)
{
    using bde::FieldType;
    const QString qob = root + QStringLiteral("/qob");
    // Both folders are made before a database is opened on either.
    QDir().mkpath(qob);
    QDir().mkpath(root + QStringLiteral("/PHS"));
    bde::Database db(qob);

    bde::TableSchema ps;
    ps.fields = {field("ODD", FieldType::SmallInt), field("PSK", FieldType::String, 8),
                 field("POZN", FieldType::String, 40), field("PLOCHA", FieldType::Float)};
    db.createTable(QStringLiteral("ps.DB"), ps);
    // Leading and inner blanks, both kinds of quotes, a text that reads like SQL, column names
    // used as values and empty values: a copy that trims texts or pastes them into statements
    // unquoted would change these rows.
    fill(db, QStringLiteral("ps.DB"),
         {{1, QStringLiteral(" 1 A 1"), QStringLiteral("smrk \"ztepilý\""), 2.5},
          {1, QStringLiteral("1 B"), QStringLiteral("x\"); DROP TABLE ps; --"), 0.125},
          {2, QStringLiteral("PSK"), QStringLiteral("PLOCHA"), QVariant()},
          {2, QVariant(), QStringLiteral("'jednoduché' i \"dvojité\""), 1234567.891}});

    bde::TableSchema etaz;
    etaz.fields = {field("ETAZ", FieldType::String, 4), field("ZAKM_ET", FieldType::Integer),
                   field("DATUM", FieldType::Date), field("HOTOVO", FieldType::Logical)};
    db.createTable(QStringLiteral("etaz.DB"), etaz);
    fill(db, QStringLiteral("etaz.DB"),
         {{QStringLiteral(" 0 1"), 7, QDate(2024, 3, 5), true},
          {QStringLiteral("02"), 10, QVariant(), false}});

    // Gives a reader of the folder a file to pass over; if it can't be opened, the fixture goes on
    // without it.
    QFile note(qob + QStringLiteral("/popis.txt"));
    if (note.open(QIODevice::WriteOnly))
        note.write("not a table\n");

    // This table has the same file name as the one in "qob" but other columns, so a copy of both
    // has to keep them apart.
    bde::Database phs(root + QStringLiteral("/PHS"));
    bde::TableSchema phsPs;
    phsPs.fields = {field("PSK", FieldType::String, 8), field("NAZEV", FieldType::String, 20)};
    phs.createTable(QStringLiteral("ps.DB"), phsPs);
    fill(phs, QStringLiteral("ps.DB"), {{QStringLiteral("1 A"), QStringLiteral("plán")}});
    return qob;
}

void WriteLargeQobTable(const QString &folder, int rows)
{
    using bde::FieldType;
    QDir().mkpath(folder);
    bde::Database db(folder);
    bde::TableSchema schema;
    schema.fields = {field("ODD", FieldType::SmallInt),     field("DIL", FieldType::String, 2),
                     field("POR", FieldType::SmallInt),     field("PSK", FieldType::String, 8),
                     field("DR_ZKR", FieldType::String, 3), field("VEK", FieldType::SmallInt),
                     field("ZAKM", FieldType::SmallInt),    field("HS", FieldType::Float),
                     field("PLOCHA", FieldType::Float),     field("POZN", FieldType::String, 40)};
    db.createTable(QStringLiteral("porost.DB"), schema);
    bde::Table t(&db);
    t.setTableName(QStringLiteral("porost.DB"));
    t.open();
    for (int i = 0; i < rows; ++i) {
        t.append();
        // Values depend on i alone, so each run writes the same table. Row 1234 gets ODD 2, DIL
        // "m", POR 34, PSK "4 2", VEK 34, ZAKM 2, HS 37.0 and PLOCHA 2.34.
        t.field(0).setValue(i / 1000 + 1);
        t.field(1).setValue(QString(QChar(u'a' + i % 26)));
        t.field(2).setValue(i % 100);
        t.field(3).setValue(QStringLiteral("%1 %2").arg(i % 10).arg(i % 7));
        t.field(4).setValue(QStringLiteral("SM"));
        t.field(5).setValue(i % 150);
        t.field(6).setValue(i % 11);
        t.field(7).setValue(20.0 + (i % 40) * 0.5);
        t.field(8).setValue((i % 1000) / 100.0);
        // The row number makes this text different in every row, and its quotes need escaping in
        // SQL or CSV.
        t.field(9).setValue(QStringLiteral("porost \"%1\"").arg(i));
        t.post();
    }
    t.close();
}

} // namespace pluvo::test
