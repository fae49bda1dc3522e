// Makes the script that reads every published value of the sample plan by
// name, and the fixture code lists a test puts beside the program.
//
//   vorem_catalogue_script script <file.qex>   writes the script
//   vorem_catalogue_script codelists <folder>  writes the fixture code lists
//                                              into the program folder
//
// The script is made from the catalogue lists of the model's tests (the
// names each class publishes): for every class
// it writes a header line "#class|name|name…", then walks the plan's
// compartments one by one, and for every element one line "class|value|…"
// with the values in the header's order. It ends by writing the first stand
// of the plan again as "name = value" lines, one name a line, for reading.

#include "forest/codelists/Ciselnik.h"
#include "forest/codelists/tests/CodeListFixture.h"
#include "forest/model/ForestModelModule.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "forest/stores/paradox/Gen98Schema.h"
#include "platform/core/startup/CoreRegistration.h"
#include "platform/core/text/TextFile.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/sql/SqliteConnection.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <map>
#include <stdexcept>
#include <vector>

using namespace pluvo;

namespace {

#include "forest/model/tests/PropertyLists.inc"

// The names the class and its bases publish as values, bases first: the
// listed names less those reached in code only, write-only ones and
// elements (sets and rows, walked instead).
QStringList valueNames(const ClassInfo &c)
{
    std::vector<const ClassInfo *> line;
    for (const ClassInfo *k = &c; k; k = k->parent)
        line.insert(line.begin(), k);
    QStringList names;
    for (const ClassInfo *k : line)
        for (const ListedClass &listed : listedClasses()) {
            if (k->name != QString::fromLatin1(listed.name))
                continue;
            for (const ListedProperty &p : listed.properties) {
                const QString name = QString::fromLatin1(p.name);
                const QString kind = QString::fromLatin1(p.kind);
                if (kind == QStringLiteral("code") || kind == QStringLiteral("wo") || names.contains(name))
                    continue;
                const PropInfo *prop = c.property(name);
                if (prop && prop->kind == tkClass)
                    continue;
                names << name;
            }
        }
    return names;
}

// The levels walked: each with the loop variable of its elements and the
// sets of its owner's level it is found in.
struct Level {
    const ClassInfo *cls;
    const char *var;
};

// Reads a value into the text `r` (or a line of `cteni`): a text joins
// as it is; any other value goes through a text variable first, since a
// number joined to a text would be added to it.
bool isText(const ClassInfo &c, const QString &name)
{
    const PropInfo *prop = c.property(name);
    return prop && (prop->kind == tkUString || prop->kind == tkLString || prop->kind == tkWString ||
                    prop->kind == tkString || prop->kind == tkChar || prop->kind == tkWChar);
}

QString readInto(const ClassInfo &c, const QString &var, const QString &name, const QString &target,
                 const QString &prefix, const QString &indent)
{
    if (isText(c, name))
        return QStringLiteral("%1%2 {%3 + %4.%5}\n").arg(indent, target, prefix, var, name);
    return QStringLiteral("%1h:STRING = %2.%3\n%1%4 {%5 + h}\n").arg(indent, var, name, target, prefix);
}

QString valueLine(const Level &level)
{
    const QString v = QString::fromLatin1(level.var);
    QString line = QStringLiteral("  r = '%1'\n").arg(level.cls->name);
    for (const QString &name : valueNames(*level.cls))
        line += readInto(*level.cls, v, name, QStringLiteral("r ="), QStringLiteral("r + '|'"), QStringLiteral("  "));
    return line + QStringLiteral("  vypis.NextName = r\n");
}

QString header(const ClassInfo &c)
{
    return QStringLiteral("vypis.NextName = '#%1|%2'\n").arg(c.name, valueNames(c).join(QLatin1Char('|')));
}

QString readable(const ClassInfo &c, const QString &var, const QString &indent)
{
    QString out = QStringLiteral("%1cteni.NextName = {'%1[%2] ' + %3.CeleOznaceni}\n").arg(indent, c.name, var);
    for (const QString &name : valueNames(c))
        out += readInto(c, var, name, QStringLiteral("cteni.NextName ="),
                        QStringLiteral("'%1  %2 = '").arg(indent, name), indent);
    return out;
}

// A loop over the rows of the owner's set of that name; an owner without
// such a set has no rows of it. Closed by `closeRows`.
QString rowsOf(const char *var, const char *owner, const char *set)
{
    return QStringLiteral("FOR m%1 IN %2\nIF m%1.Name = '%3' THEN\nFOR %1 IN m%1\n")
        .arg(QString::fromLatin1(var), QString::fromLatin1(owner), QString::fromLatin1(set));
}

const char *const closeRows = "END\nEND\nEND\n";

QString makeScript()
{
    const Level lhc{&TLHC::staticClass(), "celek.LHC"};
    const Level odd{&TOddeleni::staticClass(), "celek.Oddeleni"};
    const Level dil{&TDilec::staticClass(), "d"};
    const Level por{&TPorost::staticClass(), "p"};
    const Level kat{&TKategorie1::staticClass(), "k"};
    const Level zvl{&TZvlSt::staticClass(), "z"};
    const Level org{&TOrg_Uroven::staticClass(), "o"};
    const Level psk{&TPorostniSkupina::staticClass(), "s"};
    const Level bzl{&TBezlesi::staticClass(), "b"};
    const Level jp{&TJinyPozemek::staticClass(), "j"};
    const Level ost{&TOstatni::staticClass(), "t"};
    const Level et{&TEtaz::staticClass(), "e"};
    const Level dr{&TDrevina::staticClass(), "dr"};
    const Level pos{&TPoskozeni::staticClass(), "po"};
    const Level zal{&TZalesneni::staticClass(), "za"};

    QString s;
    QTextStream out(&s);
    out << "// Every published value of every element of the sample plan, read by name\n"
           "// (vzor/LHP/DATA), into vzor/Jmena.txt; the first stand once more, a name a\n"
           "// line, into vzor/JmenaPorostu.txt. Made by vorem_catalogue_script from the\n"
           "// catalogue lists of the model's tests: regenerate it, do not edit it.\n"
           "cesta:STRING = TGetAbsoluteFilePath('vzor/LHP/DATA', '')\n"
           "celek:TEntity = TCreateLesniCelek(cesta, 'FALSE')\n"
           "vypis:TStringListElement = CREATE(TStringListElement, vypis)\n"
           "vypis.Simple = 'TRUE'\n"
           "cteni:TStringListElement = CREATE(TStringListElement, cteni)\n"
           "cteni.Simple = 'TRUE'\n"
           "r:STRING = ''\n"
           "h:STRING = ''\n"
           "prvni:STRING = 'True'\n";
    for (const Level *l : {&lhc, &odd, &dil, &por, &kat, &zvl, &org, &psk, &bzl, &jp, &ost, &et, &dr, &pos, &zal})
        out << header(*l->cls);
    out << valueLine(lhc);
    out << "dalsi:STRING = 'True'\n"
           "WHILE dalsi = 'True'\n";
    out << valueLine(odd);
    // The rows of a stand and their sets, by the sets' names.
    out << "FOR d IN celek.Oddeleni.DilecMN\n" << valueLine(dil);
    out << rowsOf("p", "d", "TPorostMN") << valueLine(por);
    out << "IF prvni = 'True' THEN\n" << readable(*por.cls, QStringLiteral("p"), QString());
    out << rowsOf("s", "p", "TPorostniSkupinaMN") << readable(*psk.cls, QStringLiteral("s"), QStringLiteral("  "));
    out << rowsOf("e", "s", "TEtazMN") << readable(*et.cls, QStringLiteral("e"), QStringLiteral("    "));
    out << rowsOf("dr", "e", "TDrevinaMN") << readable(*dr.cls, QStringLiteral("dr"), QStringLiteral("      "));
    out << closeRows << closeRows << closeRows << "prvni = 'False'\nEND\n";
    out << rowsOf("k", "p", "TKategorie1MN") << valueLine(kat) << closeRows;
    out << rowsOf("z", "p", "TZvlStMN") << valueLine(zvl) << closeRows;
    out << rowsOf("o", "p", "TOrg_UrovenMN") << valueLine(org) << closeRows;
    out << rowsOf("s", "p", "TPorostniSkupinaMN") << valueLine(psk);
    out << rowsOf("e", "s", "TEtazMN") << valueLine(et);
    out << rowsOf("dr", "e", "TDrevinaMN") << valueLine(dr);
    out << rowsOf("po", "dr", "TPoskozeniMN") << valueLine(pos) << closeRows;
    out << closeRows;
    out << rowsOf("za", "e", "TZalesneniMN") << valueLine(zal) << closeRows;
    out << closeRows << closeRows;
    out << rowsOf("b", "p", "TBezlesiMN") << valueLine(bzl) << closeRows;
    out << rowsOf("j", "p", "TJinyPozemekMN") << valueLine(jp) << closeRows;
    out << rowsOf("t", "p", "TOstatniMN") << valueLine(ost) << closeRows;
    out << closeRows << "END\n";
    out << "IF celek.KonecOddeleni = 'False' THEN\n"
           "  celek.nactiOddeleni = 'TRUE'\n"
           "ELSE\n"
           "  dalsi = 'False'\n"
           "END\n"
           "END\n"
           "vypis.SaveToFile = 'vzor/Jmena.txt'\n"
           "cteni.SaveToFile = 'vzor/JmenaPorostu.txt'\n";
    out.flush();
    return s;
}

// A fixture table the store reads gets the columns the store needs, with
// the store's types: the table is made again with them and the fixture's
// rows are written into it, each value the new type can take.
void giveDeclaredColumns(const bde::Database &db, const gen98::CodeListDef &def, const fixture::Table &rows)
{
    bde::TableSchema schema = db.tableSchema(def.file);
    if (gen98::missingDeclaredColumn(schema, def).isEmpty())
        return;
    for (const gen98::ColumnDef &col : def.declared) {
        const bde::FieldDef field{col.name, col.type, col.size, 0, false};
        const int at = schema.fieldIndex(col.name);
        if (at < 0)
            schema.fields.append(field);
        else
            schema.fields[at] = field;
    }
    schema.indexes.clear();
    db.createTable(def.file, schema);
    bde::Table table(&db);
    table.setTableName(def.file);
    table.open();
    for (const sql::Row &row : rows.rows) {
        table.append();
        for (int i = 0; i < row.size() && i < rows.fields.size(); ++i) {
            try {
                table.setValue(rows.fields[i].name, row[i]);
            } catch (const std::exception &) {
                // a value the store's type cannot hold stays blank
            }
        }
        try {
            table.post();
        } catch (const std::exception &) {
            table.cancel(); // a row whose key the new types make a repeat
        }
    }
}

// The fixture's code lists beside the sample's own (the store's tables,
// written by the sample's generator into CISELNIK): the fixture's tables
// are written over them, and a table of the fixture that lacks a column the
// store needs is made again as the store makes it (empty), so the store
// opens.
void writeCodeLists(const QString &programFolder)
{
    QDir folder(programFolder);
    if (folder.exists(QStringLiteral("CISELNIK")) && !folder.exists(QStringLiteral("ciselnik")) &&
        !folder.rename(QStringLiteral("CISELNIK"), QStringLiteral("ciselnik")))
        throw std::runtime_error("složku CISELNIK nelze přejmenovat");
    const QList<fixture::Table> tables = fixture::CodeListTables();
    for (const fixture::Table &t : tables)
        if (!t.paradoxFile.isEmpty())
            fixture::WriteParadoxTable(programFolder, t);
    const QString codeLists = folder.filePath(QStringLiteral("ciselnik"));
    const bde::Database db(codeLists);
    for (const gen98::CodeListDef &def : gen98::codeLists())
        for (const fixture::Table &t : tables)
            if (t.paradoxFile.compare(def.file, Qt::CaseInsensitive) == 0 && db.tableExists(def.file))
                giveDeclaredColumns(db, def, t);
    gen98::createCodeLists(codeLists);
    QDir().mkpath(folder.filePath(QStringLiteral("CiselLITE")));
    const QString lite = folder.filePath(QStringLiteral("CiselLITE/ciselniky.s3db"));
    QFile::remove(lite);
    sql::SqliteConnection connection(lite, sql::SqliteConnection::Mode::Create);
    connection.begin();
    for (const fixture::Table &t : tables)
        if (!t.sqliteTable.isEmpty())
            fixture::WriteSqliteTable(connection, t);
    connection.commit();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args[1] != QStringLiteral("script") && args[1] != QStringLiteral("codelists"))) {
        err << "použití: vorem_catalogue_script script <soubor.qex> | codelists <složka programu>\n";
        return 2;
    }
    RegisterCoreClasses();
    InitCodeListsModule();
    InitForestModelModule();
    if (args[1] == QStringLiteral("codelists")) {
        try {
            writeCodeLists(args[2]);
        } catch (const std::exception &e) {
            err << "Číselníky nelze zapsat: " << e.what() << "\n";
            return 1;
        }
        return 0;
    }
    QString reason;
    if (!WriteTextLines(args[2], makeScript().split(QLatin1Char('\n')), TextEncoding::Utf8, QStringLiteral("\n"),
                        &reason)) {
        err << "Skript nelze zapsat: " << reason << "\n";
        return 1;
    }
    return 0;
}
