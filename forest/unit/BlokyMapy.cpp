#include "forest/unit/BlokyMapy.h"

#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <tuple>
#include <vector>

namespace pluvo {

namespace {

constexpr const char *kMapBlocksUnit = "BlokyMapy";
const QString kWholeCompartment = QStringLiteral("*");

QString blockEntryName(int odd, const QString &rest)
{
    return QStringLiteral("OddSkBlMap ") + QString::number(odd).rightJustified(4, QLatin1Char('0')) + rest;
}

// One distinct row of a stand table with its block and its place in the
// scan (rows of one key keep the order they were met in).
struct BlockRow {
    int odd = 0;
    QString dil, por, psk, block;
    int id = 0;
    bool operator<(const BlockRow &o) const
    {
        return std::tie(odd, dil, por, psk, block, id) < std::tie(o.odd, o.dil, o.por, o.psk, o.block, o.id);
    }
};

// A row as met: its compartment (as written), sub-compartment, stand and
// group (as stored) joined into one text, which is also the key that keeps the rows
// of a table distinct, its block (shared by the rows of a table) and its
// place in the scan. Only the rows of compartments found in several blocks
// are taken apart again.
struct MetBlockRow {
    QString key;
    QString block;
    int id = 0;
};
constexpr char16_t kBlockRowSeparator = u'\x1f';

// The rows of one compartment met in the stand tables, and whether they
// lie in more than one block (only then are they entries of their own).
struct CompartmentBlockRows {
    QString block; // of the first row met
    bool split = false;
    std::vector<MetBlockRow> rows;
};

BlockRow takeApart(int odd, const MetBlockRow &met)
{
    const QStringList parts = met.key.split(QChar(kBlockRowSeparator));
    BlockRow row;
    row.odd = odd;
    row.dil = parts.value(1);
    row.por = parts.value(2);
    row.psk = parts.value(3).remove(QLatin1Char(' '));
    row.block = met.block;
    row.id = met.id;
    return row;
}

// The distinct (compartment, sub-compartment, stand, group) rows of one
// stand table, added to their compartments; a table without DILEC gives
// its POROST as sub-compartment and "-" as stand. False, with the reason,
// when the table cannot be read.
bool readStandTable(const QString &path, QHash<int, CompartmentBlockRows> &byCompartment, int &id,
                    QString &reason)
{
    bde::Table table;
    try {
        table.setTableName(path);
        table.setReadOnly(true);
        table.open();
        const int dilColumn = table.fieldIndex(QStringLiteral("DILEC"));
        const bool withDil = dilColumn >= 0;
        int columns[3];
        const char *names[3] = {"ODDELENI", "POROST", "SKUPINA"};
        for (int i = 0; i < 3; ++i) {
            columns[i] = table.fieldIndex(QString::fromLatin1(names[i]));
            if (columns[i] < 0) {
                reason = QStringLiteral("chybí sloupec ") + QString::fromLatin1(names[i]);
                return false;
            }
        }
        const QString block = BlokTabulkyP0110(path);
        const QChar sep(kBlockRowSeparator);
        QSet<QString> seen;
        for (table.first(); !table.eof(); table.next()) {
            const QString oddText = table.field(columns[0]).asString().trimmed();
            const QString por = table.field(columns[1]).asString().trimmed();
            const QString key = withDil
                                    ? oddText + sep + table.field(dilColumn).asString().trimmed() + sep + por + sep +
                                          table.field(columns[2]).asString()
                                    : oddText + sep + por + sep + QLatin1Char('-') + sep +
                                          table.field(columns[2]).asString();
            const qsizetype before = seen.size();
            seen.insert(key);
            if (seen.size() == before)
                continue;
            const int odd = oddText.toInt();
            CompartmentBlockRows &c = byCompartment[odd];
            if (c.rows.empty())
                c.block = block;
            else if (c.block != block)
                c.split = true;
            c.rows.push_back({key, block, ++id});
        }
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
        return false;
    }
    return true;
}

const TOddDilPorSkABlokMapy *entryNamed(const TOddDilPorSkABlokMapyMN &index, const QString &name)
{
    // The entries are sorted by name after a build; a set read from another
    // tool's file may not be, so a miss of the halving search looks on.
    const auto &children = index.Children();
    auto it = std::lower_bound(children.begin(), children.end(), name,
                               [](const TElement *e, const QString &n) { return e->GetName() < n; });
    if (it != children.end() && (*it)->GetName() == name)
        return ElementAs<const TOddDilPorSkABlokMapy>(*it);
    for (const TElement *e : children)
        if (e->GetName() == name)
            return ElementAs<const TOddDilPorSkABlokMapy>(e);
    return nullptr;
}

} // namespace

// ------------------------------------------------------------ the entries

PLUVO_DEFINE_CLASS(TOddDilPorSkABlokMapy, TObecnyLesniPrvek, kMapBlocksUnit)

void TOddDilPorSkABlokMapy::declareProperties(PropertyTable<TOddDilPorSkABlokMapy> &t)
{
    t.field("SOdd", &Self::FSOdd);
    t.field("SDil", &Self::FSDil);
    t.field("SPor", &Self::FSPor);
    t.field("SPsk", &Self::FSPsk);
    t.field("SDirTopolu", &Self::FSDirTopolu);
    t.field("SDirZuku", &Self::FSDirZuku);
}

QString TOddDilPorSkABlokMapy::JmenoDleKlice() const
{
    return blockEntryName(FSOdd, FSDil + FSPor + FSPsk);
}

PLUVO_DEFINE_CLASS_NOPROPS(TOddDilPorSkABlokMapyMN, TLesniMnozina, kMapBlocksUnit)

TOddDilPorSkABlokMapyMN::TOddDilPorSkABlokMapyMN() : TypedSet("OddSkBlMap") {}

// ------------------------------------------------------------ the scan

void NajdiTabulkyP0110(const QString &mapFolder, const std::function<void(const QString &tablePath)> &visit)
{
    if (mapFolder.isEmpty())
        return;
    QDirIterator it(mapFolder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().compare(QLatin1String("P0110.DBF"), Qt::CaseInsensitive) == 0)
            visit(it.filePath());
    }
}

QString BlokTabulkyP0110(const QString &tablePath)
{
    return QFileInfo(QFileInfo(tablePath).absolutePath()).absolutePath();
}

// ------------------------------------------------------------ the compartment index

QStringList VytvorSeznamOddeleniABloku(const QString &mapFolder)
{
    QHash<QString, QString> blockOf;
    NajdiTabulkyP0110(mapFolder, [&](const QString &path) {
        bde::Table table;
        try {
            table.setTableName(path);
            table.setReadOnly(true);
            table.open();
            const QString block = BlokTabulkyP0110(path);
            for (table.first(); !table.eof(); table.next()) {
                const QString odd = table.fieldByName(QStringLiteral("ODDELENI")).asString().trimmed();
                const QString key = odd.rightJustified(3, QLatin1Char(' '));
                auto held = blockOf.constFind(key);
                if (held == blockOf.cend())
                    blockOf.insert(key, block);
                else if (held.value() != block)
                    port::showMessage(QStringLiteral("Oddeleni ") + odd + QStringLiteral(" je zároveň v bloku ") +
                                      block + QStringLiteral(" i v bloku ") + held.value());
            }
        } catch (const std::exception &e) {
            port::showMessage(QStringLiteral("Nelze otevrit P0110. ") + path + QStringLiteral(": ") +
                              QString::fromUtf8(e.what()));
        }
    });
    QStringList lines;
    for (auto it = blockOf.cbegin(); it != blockOf.cend(); ++it)
        lines << it.key() + QLatin1Char('=') + it.value();
    lines.sort();
    return lines;
}

QString BlokMapyDleOddeleni(const QStringList &index, int odd)
{
    const auto valueOf = [&](const QString &name) {
        for (const QString &line : index)
            if (line.section(QLatin1Char('='), 0, 0) == name)
                return line.section(QLatin1Char('='), 1);
        return QString();
    };
    const QString plain = valueOf(QString::number(odd));
    return plain.isEmpty() ? valueOf(QString::number(odd).rightJustified(3, QLatin1Char(' '))) : plain;
}

// ------------------------------------------------------------ the stand-group index

TOddDilPorSkABlokMapyMN *VytvorOddDilPorSkABlokMapy(const QString &mapFolder)
{
    auto *index = new TOddDilPorSkABlokMapyMN;
    index->SetName(QStringLiteral("OddDilPorSkABlokMapy"));
    QHash<int, CompartmentBlockRows> byCompartment;
    int id = 0;
    NajdiTabulkyP0110(mapFolder, [&](const QString &path) {
        QString reason;
        if (!readStandTable(path, byCompartment, id, reason))
            port::showMessage(QStringLiteral("Nelze otevrit P0110. ") + path + QStringLiteral(": ") + reason);
    });
    const auto addEntry = [&](const BlockRow &r, bool whole) {
        auto *entry = new TOddDilPorSkABlokMapy;
        entry->FSOdd = r.odd;
        entry->FSDil = whole ? kWholeCompartment : r.dil;
        entry->FSPor = whole ? kWholeCompartment : r.por;
        entry->FSPsk = whole ? kWholeCompartment : r.psk;
        entry->FSDirTopolu = r.block;
        index->AddElement(entry);
    };
    // A compartment that lies in one block becomes its one entry at once,
    // as compaction would leave it, without an element per stand group; the
    // rows of a split one are ordered in memory.
    QList<int> compartments = byCompartment.keys();
    std::sort(compartments.begin(), compartments.end());
    for (int odd : std::as_const(compartments)) {
        CompartmentBlockRows &c = byCompartment[odd];
        if (!c.split) {
            addEntry(takeApart(odd, c.rows.front()), true);
            continue;
        }
        std::vector<BlockRow> rows;
        rows.reserve(c.rows.size());
        for (const MetBlockRow &met : c.rows)
            rows.push_back(takeApart(odd, met));
        std::sort(rows.begin(), rows.end());
        for (const BlockRow &r : rows)
            addEntry(r, false);
    }
    SmrskniOddDilPorSkABlokMapy(*index);
    return index;
}

void SmrskniOddDilPorSkABlokMapy(TOddDilPorSkABlokMapyMN &index)
{
    std::vector<TOddDilPorSkABlokMapy *> entries;
    for (TElement *e : index.Children())
        if (auto *entry = ElementAs<TOddDilPorSkABlokMapy>(e))
            entries.push_back(entry);
    std::vector<TOddDilPorSkABlokMapy *> freed;
    for (size_t start = 0; start < entries.size();) {
        size_t end = start + 1;
        bool oneBlock = true;
        while (end < entries.size() && entries[end]->FSOdd == entries[start]->FSOdd) {
            oneBlock = oneBlock && entries[end]->FSDirTopolu == entries[start]->FSDirTopolu;
            ++end;
        }
        if (oneBlock) {
            entries[start]->FSDil = entries[start]->FSPor = entries[start]->FSPsk = kWholeCompartment;
            for (size_t i = start + 1; i < end; ++i)
                freed.push_back(entries[i]);
        }
        start = end;
    }
    for (TOddDilPorSkABlokMapy *entry : freed)
        index.FreeElement(entry);
    // Named once the set is final, then ordered by name for the look-ups.
    std::vector<std::pair<QString, TElement *>> named;
    for (TElement *e : index.Children())
        if (auto *entry = ElementAs<TOddDilPorSkABlokMapy>(e)) {
            entry->Pojmenuj();
            named.emplace_back(entry->GetName(), entry);
        }
    if (!std::is_sorted(named.begin(), named.end(),
                        [](const auto &a, const auto &b) { return a.first < b.first; })) {
        std::stable_sort(named.begin(), named.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &n : named)
            index.RemoveElement(n.second);
        for (const auto &n : named)
            index.AddElement(n.second);
    }
}

QString BlokMapyZIndexu(const TOddDilPorSkABlokMapyMN &index, bool pluvo, int odd, const QString &dil,
                        const QString &por, const QString &psk, const QString &mapFolder)
{
    const TOddDilPorSkABlokMapy *entry = entryNamed(index, blockEntryName(odd, dil + por + psk));
    if (!entry) {
        QString key2 = QString::number(odd).rightJustified(4, QLatin1Char('0')) + dil + QLatin1Char('-') + psk;
        key2.remove(QLatin1Char(' '));
        entry = entryNamed(index, QStringLiteral("OddSkBlMap ") + key2);
    }
    if (!entry)
        return {};
    if (!pluvo)
        return entry->FSDirTopolu;
    QString folder = entry->FSDirZuku;
    if (folder.startsWith(QLatin1Char('*')))
        folder = mapFolder + folder.mid(1);
    return folder;
}

QString BlokMapyDleOddDilPorSk(const TOddDilPorSkABlokMapyMN &index, const QString &mapType, int odd,
                               const QString &dil, const QString &por, const QString &psk,
                               const QString &mapFolder)
{
    const bool pluvo = mapType == QStringLiteral("Pluvo");
    const QString whole =
        BlokMapyZIndexu(index, pluvo, odd, kWholeCompartment, kWholeCompartment, kWholeCompartment, mapFolder);
    return whole.isEmpty() ? BlokMapyZIndexu(index, pluvo, odd, dil, por, psk, mapFolder) : whole;
}

void RegisterMapBlockClasses()
{
    RegisterElementClasses<TOddDilPorSkABlokMapy, TOddDilPorSkABlokMapyMN>();
}

} // namespace pluvo
