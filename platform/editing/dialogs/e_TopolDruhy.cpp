/*
 * Loads the TopoL kinds from a dBASE table and answers searches among them. Setting DBFPath starts
 * the load: rows are first gathered in a temporary list, then replace the catalogue's children,
 * sorted by type letter into the sub-collections L, P and B. A search through one of the FindL or
 * FindB properties runs in the sub-collection and copies its current kind to the catalogue, where
 * ActualDruhName and ActualDruhKod read it. The table schema and writer at the end produce tables
 * with the same field names the loader asks for.
 */
#include "platform/editing/dialogs/e_TopolDruhy.h"

#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextHelpers.h"
#include "platform/core/world/e_World.h"
#include "platform/port/bde/Database.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>

#include <memory>
#include <vector>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTopolDruh, TOwnerElement, "e_TopolDruhy")
PLUVO_DEFINE_CLASS(TTopolDruhCollection, TOwnerEntity, "e_TopolDruhy")
PLUVO_DEFINE_CLASS(TTopolDruhy, TTopolDruhCollection, "e_TopolDruhy")

void TTopolDruh::declareProperties(PropertyTable<TTopolDruh> &t)
{
    t.add("KOD", &Self::KOD, &Self::SetKOD);
    t.add("Barva", &Self::Barva, &Self::SetBarva);
    t.add("Znacka", &Self::Znacka, &Self::SetZnacka);
    t.add("Typ", &Self::Typ, &Self::SetTyp);
    t.add("Trida", &Self::Trida, &Self::SetTrida);
    t.add("Zaloha", &Self::Zaloha, &Self::SetZaloha);
}

QString TTopolDruh::ListText() const
{
    return GetName() + QLatin1Char('[') + QString::number(m_kod) + QLatin1Char(']');
}

// ------------------------------------------------------------ collection

void TTopolDruhCollection::declareProperties(PropertyTable<TTopolDruhCollection> &t)
{
    t.add("ActualDruh", &Self::ActualDruh, &Self::SetActualDruh).stored(false);
    t.writeOnly("FindDruhKod", &Self::SetFindDruhKod);
    t.writeOnly("FindDruhName", &Self::SetFindDruhName);
    t.readOnly("ActualDruhName", &Self::ActualDruhName);
    t.readOnly("ActualDruhKod", &Self::ActualDruhKod);
}

QList<TTopolDruh *> TTopolDruhCollection::Kinds() const
{
    QList<TTopolDruh *> kinds;
    // Children of other classes are passed over; in the catalogue itself these include the
    // sub-collections L, P and B.
    for (TElement *child : Children())
        if (auto *kind = ElementAs<TTopolDruh>(child))
            kinds << kind;
    return kinds;
}

void TTopolDruhCollection::SetFindDruhKod(int code)
{
    // Cleared before the search, so an unknown code leaves no current kind instead of the previous
    // one. Where two kinds share a code, the earlier one in the list is taken.
    m_actual = nullptr;
    for (TTopolDruh *kind : Kinds())
        if (kind->KOD() == code) {
            m_actual = kind;
            return;
        }
}

void TTopolDruhCollection::SetFindDruhName(const QString &name)
{
    // The cast yields none when the name belongs to a child that is not a kind, so the current
    // kind is cleared in that case too.
    m_actual = ElementAs<TTopolDruh>(FindElementName(name));
}

QString TTopolDruhCollection::ActualDruhName() const
{
    const TTopolDruh *kind = m_actual.get();
    return kind ? kind->GetName() : QStringLiteral(" ");
}

int TTopolDruhCollection::ActualDruhKod() const
{
    // The reference is weak, so this also covers a current kind that has been freed since it was
    // set; the answer is then 0.
    const TTopolDruh *kind = m_actual.get();
    return kind ? kind->KOD() : 0;
}

// ------------------------------------------------------------- catalogue

void TTopolDruhy::declareProperties(PropertyTable<TTopolDruhy> &t)
{
    t.add("DBFPath", &Self::DBFPath, &Self::SetDBFPath);
    t.readOnly("L", &Self::LProp);
    t.readOnly("P", &Self::PProp);
    t.readOnly("B", &Self::BProp);
    t.writeOnly("FindLDruhKod", &Self::SetFindLDruhKod);
    t.writeOnly("FindLDruhName", &Self::SetFindLDruhName);
    t.writeOnly("FindBDruhKod", &Self::SetFindBDruhKod);
    t.writeOnly("FindBDruhName", &Self::SetFindBDruhName);
}

// Finds the sub-collection by name or makes it, which means that even reading the property L, P or
// B can add a child. A load empties the catalogue, so a pointer obtained here must not be kept
// across SetDBFPath; ask again afterwards.
TTopolDruhCollection *TTopolDruhy::subCollection(const QString &name)
{
    // Only a collection of that name: a kind that happens to be named "L"
    // among the catalogue's own children is not one.
    for (TElement *child : Children())
        if (auto *collection = ElementAs<TTopolDruhCollection>(child);
            collection && collection->GetName().compare(name, Qt::CaseInsensitive) == 0)
            return collection;
    auto *collection = new TTopolDruhCollection;
    collection->SetName(name);
    AddElement(collection);
    return collection;
}

void TTopolDruhy::SetFindLDruhKod(int code)
{
    TTopolDruhCollection *lines = L();
    lines->SetFindDruhKod(code);
    // The catalogue's own current kind follows the last search, whether among lines or points. A
    // search without a match clears it, because the sub-collection then has no current kind.
    SetActualDruh(lines->ActualDruh());
}

void TTopolDruhy::SetFindLDruhName(const QString &name)
{
    TTopolDruhCollection *lines = L();
    lines->SetFindDruhName(name);
    SetActualDruh(lines->ActualDruh());
}

void TTopolDruhy::SetFindBDruhKod(int code)
{
    TTopolDruhCollection *points = B();
    // The point collection keeps its own current kind apart from that of the lines, so a search
    // here leaves L's current kind unchanged.
    points->SetFindDruhKod(code);
    SetActualDruh(points->ActualDruh());
}

void TTopolDruhy::SetFindBDruhName(const QString &name)
{
    TTopolDruhCollection *points = B();
    points->SetFindDruhName(name);
    SetActualDruh(points->ActualDruh());
}

QString TTopolDruhy::TableFileName(const QString &folder)
{
    QString path = folder;
    // An empty folder must not get a backslash, or the name would become "\znacky.dbf". A folder
    // "C:\data" gives "C:\data\znacky.dbf".
    if (!path.isEmpty())
        AddTrailingBackslash(path);
    return path + QStringLiteral("znacky.dbf");
}

void TTopolDruhy::SetDBFPath(const QString &folder)
{
    // The folder is stored before the load is tried, so DBFPath reads back the value set even when
    // the table is absent or unreadable.
    m_dbfPath = folder;
    const QString fileName = TableFileName(folder);
    // The disk form of the name is for file access; the messages below show the name as the folder
    // gave it.
    const QString diskName = DiskPath(fileName);
    if (!QFileInfo(diskName).isFile()) {
        port::host().showMessage(QStringLiteral("Soubor ") + fileName +
                                 QStringLiteral(" asi neexistuje... nelze načíst druhy z TopoLu"));
        // The kinds loaded earlier stay in place, although DBFPath now names the new folder.
        return;
    }
    // The whole table is read before anything of the catalogue changes: a
    // table that fails on the way (locked, damaged, a field missing) leaves
    // the kinds loaded before as they were. With No_BDE the engine-free
    // dBASE table reads it; both are the same dBASE codec here.
    std::vector<std::unique_ptr<TTopolDruh>> kinds;
    try {
        bde::Table table;
        table.setTableName(diskName);
        table.setReadOnly(true);
        table.open();
        for (table.first(); !table.eof(); table.next()) {
            auto kind = std::make_unique<TTopolDruh>();
            // The fields are looked up by name, so the order of the columns in the table does not
            // matter.
            kind->SetName(table.fieldByName(QStringLiteral("NAZEV")).asString());
            kind->SetKOD(table.fieldByName(QStringLiteral("KOD_OBJEKT")).asInteger());
            kind->SetBarva(table.fieldByName(QStringLiteral("DISP_BARVA")).asInteger());
            kind->SetZnacka(table.fieldByName(QStringLiteral("DISP_ZNAC")).asInteger());
            const QString type = table.fieldByName(QStringLiteral("TYP_OBJEKT")).asString();
            // An empty type field would have no first character to take; the null letter used
            // instead matches none of B, L and P, so such a kind goes into the catalogue directly.
            kind->SetTyp(type.isEmpty() ? QChar() : type.front());
            kind->SetTrida(table.fieldByName(QStringLiteral("TRIDA")).asString());
            kind->SetZaloha(table.fieldByName(QStringLiteral("REZERVA")).asInteger());
            kinds.push_back(std::move(kind));
        }
        table.close();
    } catch (const bde::BdeError &e) {
        port::host().showMessage(QStringLiteral("Tabulku druhů z TopoLu ") + fileName +
                                 QStringLiteral(" nelze přečíst: ") + e.message());
        // Leaving here destroys the temporary list together with the kinds read so far; the
        // catalogue has not been touched yet.
        return;
    }
    // The current kind may be one of the children about to be freed, so it is let go first. From
    // here on the old content is given up.
    SetActualDruh(nullptr);
    FreeAll();
    for (std::unique_ptr<TTopolDruh> &kind : kinds) {
        const QChar type = kind->Typ();
        // Kinds with any other letter, lower case included, become direct children of the
        // catalogue. There Kinds() lists them, but the FindL and FindB searches do not reach them.
        TTopolDruhCollection *target = this;
        if (type == QLatin1Char('B'))
            target = B();
        else if (type == QLatin1Char('L'))
            target = L();
        else if (type == QLatin1Char('P'))
            target = P();
        // Ownership passes from the temporary list to the collection. Rows are handed over in
        // table order, which decides the winner when codes repeat.
        target->AddElement(kind.release());
    }
}

bde::TableSchema TopolDruhyTableSchema()
{
    bde::TableSchema schema;
    // These names must match the ones SetDBFPath reads, since a missing field makes the load fail.
    // The codes are numeric fields without decimals and are read back as integers.
    schema.fields << bde::FieldDef{QStringLiteral("NAZEV"), bde::FieldType::String, 40}
                  << bde::FieldDef{QStringLiteral("KOD_OBJEKT"), bde::FieldType::Float, 6, 0}
                  << bde::FieldDef{QStringLiteral("DISP_BARVA"), bde::FieldType::Float, 6, 0}
                  << bde::FieldDef{QStringLiteral("DISP_ZNAC"), bde::FieldType::Float, 6, 0}
                  << bde::FieldDef{QStringLiteral("TYP_OBJEKT"), bde::FieldType::String, 1}
                  << bde::FieldDef{QStringLiteral("TRIDA"), bde::FieldType::String, 10}
                  << bde::FieldDef{QStringLiteral("REZERVA"), bde::FieldType::Float, 6, 0};
    return schema;
}

void WriteTopolDruhyTable(const QString &fileName, const QList<TopolDruhRecord> &records)
{
    // The table has to be created before it can be opened for writing.
    bde::Database().createTable(fileName, TopolDruhyTableSchema());
    bde::Table table;
    table.setTableName(fileName);
    table.open();
    for (const TopolDruhRecord &r : records) {
        table.append();
        table.setValue(QStringLiteral("NAZEV"), r.nazev);
        table.setValue(QStringLiteral("KOD_OBJEKT"), r.kod);
        table.setValue(QStringLiteral("DISP_BARVA"), r.barva);
        table.setValue(QStringLiteral("DISP_ZNAC"), r.znacka);
        table.setValue(QStringLiteral("TYP_OBJEKT"), r.typ);
        table.setValue(QStringLiteral("TRIDA"), r.trida);
        table.setValue(QStringLiteral("REZERVA"), r.rezerva);
        // Completes the record begun by append(), before the next one is started.
        table.post();
    }
    table.close();
}

TTopolDruhy *FindTopolDruhy()
{
    TWorld *world = World();
    if (!world || !world->ObjectModel())
        return nullptr;
    // The search is by class, so the catalogue may have any name in the object model.
    return ElementAs<TTopolDruhy>(world->ObjectModel()->FindElementClass(TTopolDruhy::staticClass()));
}

} // namespace pluvo
