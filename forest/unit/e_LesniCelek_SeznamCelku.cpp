// The unit's catalogue entry (where its map folder, auxiliary-data folder
// and map type come from) and its link to the owners' returns table.

#include "forest/unit/e_LesniCelek.h"

#include "forest/codelists/LesniStringList.h"
#include "forest/stores/paradox/Gen98Header.h"
#include "forest/unit/PripojeniMajitele.h"
#include "forest/unit/SeznamCelku.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/e_PluvoClasses.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDir>

namespace pluvo {

// ------------------------------------------------------------ the link

PLUVO_DEFINE_CLASS(TPripojeniMajitele, TObecnyLesniPrvek, "PripojeniMajitele")

void TPripojeniMajitele::declareProperties(PropertyTable<TPripojeniMajitele> &t)
{
    t.readOnly("Navraty", &Self::NavratyCesta);
    t.add("PredpisPripojeniKolonekNavratu", &Self::PredpisPripojeniKolonekNavratu,
          &Self::SetPredpisPripojeniKolonekNavratu)
        .stored(false);
    t.add("PredpisPripojeniKolonekCiselnikuMajitele", &Self::PredpisPripojeniKolonekCiselnikuMajitele,
          &Self::SetPredpisPripojeniKolonekCiselnikuMajitele)
        .stored(false);
}

// Defaulted here and not in the class, because deleting the table through its unique_ptr needs
// bde::Table as a complete type.
TPripojeniMajitele::TPripojeniMajitele() = default;
TPripojeniMajitele::~TPripojeniMajitele() = default;

// The link becomes the owner of the table, and a table set earlier is deleted.
void TPripojeniMajitele::SetNavraty(std::unique_ptr<bde::Table> table)
{
    m_navraty = std::move(table);
}

// Gives the table's name as text, empty while no table has been set.
QString TPripojeniMajitele::NavratyCesta() const
{
    return m_navraty ? m_navraty->tableName() : QString();
}

// ------------------------------------------------------------ the unit

void TLesniCelek::declareCatalogueProperties(PropertyTable<TLesniCelek> &t)
{
    t.add("PolozkaSeznamuCelkuOdkudPochazi", &Self::PolozkaSeznamuCelkuOdkudPochazi,
          &Self::SetPolozkaSeznamuCelkuOdkudPochazi)
        .stored(false);
    t.readOnly("PripojeniMajitele", &Self::PripojeniMajitele);
    t.writeOnly("VytvorPristupKMajiteli", &Self::SetVytvorPristupKMajiteliSkript);
}

TpolozkaSeznamuCelku *TLesniCelek::PolozkaSeznamuCelkuOdkudPochazi() const
{
    return m_polozkaSeznamu.get();
}

// The auxiliary-data folder and the map type are copied into the unit, so they outlast the entry.
// Setting null only cuts the tie: both copies keep their last values.
void TLesniCelek::SetPolozkaSeznamuCelkuOdkudPochazi(TpolozkaSeznamuCelku *entry)
{
    m_polozkaSeznamu = entry;
    if (!entry)
        return;
    FAdresarPomDat_SC = QDir::fromNativeSeparators(entry->FAdresarPomDat_SC);
    FTypMapyLHP_St_SC = entry->FTypMapyLHP_St_SC;
}

// The entry is asked first, and a shared folder that is empty or only blanks falls back to the
// entry's own auxiliary folder. Without an entry the unit's own copy is used. The result may be
// empty, and callers that build paths from it must allow for that.
QString TLesniCelek::AdresarSpolecnychPomDat_SC() const
{
    const TpolozkaSeznamuCelku *entry = m_polozkaSeznamu.get();
    if (!entry)
        return FAdresarPomDat_SC;
    const QString shared = entry->FAdresarSpolecnychPomDat_SC.trimmed().isEmpty() ? entry->FAdresarPomDat_SC
                                                                                    : entry->FAdresarSpolecnychPomDat_SC;
    return QDir::fromNativeSeparators(shared);
}

// An entry wins over the unit's own field even when its folder is empty.
QString TLesniCelek::AdresarMapy() const
{
    if (const TpolozkaSeznamuCelku *entry = m_polozkaSeznamu.get())
        return entry->FAdresarMapy_SC;
    return FAdresarMapy;
}

// Written to both places, so that AdresarMapy gives the new folder now and also after the entry
// has been taken away.
void TLesniCelek::SetAdresarMapy(const QString &folder)
{
    FAdresarMapy = folder;
    if (TpolozkaSeznamuCelku *entry = m_polozkaSeznamu.get())
        entry->FAdresarMapy_SC = folder;
}

TPripojeniMajitele *TLesniCelek::PripojeniMajitele() const
{
    return m_pripojeniMajitele.get();
}

// Runs in a fixed order: a new link, a returns table that opens, the list of its columns, the
// table put in the order of that list, and last the list for the owners' code list. Success shows
// only in the result of PripojeniMajitele, which is null after a failure.
void TLesniCelek::VytvorPristupKMajiteli()
{
    auto *link = new TPripojeniMajitele;
    link->SetName(QStringLiteral("PripojeniMajitele"));
    // The new link replaces the former one before anything has been tried, so giving up leaves the
    // unit with no link at all, not with the old one.
    m_pripojeniMajitele.replace(*this, link);
    const auto giveUp = [&] { m_pripojeniMajitele.replace(*this, nullptr); };

    auto table = std::make_unique<bde::Table>();
    // Repeats until a table opens or the search returns an empty path, which is the only way out
    // without a table.
    for (;;) {
        const QString path = VyhledejNavratDBF(ProgramovyAdresar());
        if (path.isEmpty())
            return giveUp();
        try {
            table->setTableName(path);
            table->open();
            // The opening was only a trial. The table is closed again because its order is set
            // below, before it is opened for use.
            table->close();
            break;
        } catch (const std::exception &) {
            // The file is named to the user and the search starts again.
            port::showMessage(QStringLiteral("Nelze otevřít tabulku ") + path);
        }
    }
    const QString phsIni = QDir(PHSNazev()).filePath(QStringLiteral("phs.ini"));
    TLesniStringListElement *navratu = CreateIniSectionList(phsIni, QStringLiteral("Pripojeni_Navratu"));
    navratu->SetName(QStringLiteral("PredpisPripojeniKolonekNavratu"));
    // The list is handed to the link but still read below through navratu, to order the table.
    link->SetPredpisPripojeniKolonekNavratu(navratu);
    // The returns table is another program's dBASE file: its order by the
    // listed fields is kept in memory rather than written as an index file
    // into it. A Paradox table gets the index itself.
    if (table->filePath().endsWith(QLatin1String(".dbf"), Qt::CaseInsensitive)) {
        // The extension is compared without regard to case, so ".DBF" counts too. The listed
        // fields are joined by semicolons, for example two fields A and B as "A;B", and the order
        // is set before the table opens.
        try {
            table->setIndexFieldNames(IndexFieldsFromList(navratu->StringListElement()).join(QLatin1Char(';')));
            table->open();
        } catch (const std::exception &e) {
            port::showMessage(QStringLiteral("Tabulku ") + table->tableName() +
                              QStringLiteral(" nelze otevřít podle indexu NavVlast: ") + QString::fromUtf8(e.what()));
            // Without its order the table is not used, so the whole link is dropped, the column
            // list with it.
            return giveUp();
        }
    } else if (!RebuildIndexFromList(*table, navratu->StringListElement(), QStringLiteral("NavVlast"))) {
        return giveUp();
    }
    // From here the link owns the table and the local pointer is empty, so all work on the table
    // has to be done above this line.
    link->SetNavraty(std::move(table));
    // Read only after the table has been accepted; the steps that can give up are all behind.
    TLesniStringListElement *ciselniku = CreateIniSectionList(phsIni, QStringLiteral("Pripojeni_CiselnikuMajitele"));
    ciselniku->SetName(QStringLiteral("PredpisPripojeniKolonekCiselnikuMajitele"));
    link->SetPredpisPripojeniKolonekCiselnikuMajitele(ciselniku);
}

} // namespace pluvo
