// The unit's owners: the owner list built from every compartment, the owner
// tables that complete it, and the owner transformations kept beside the
// plan.

#include "forest/unit/e_LesniCelek.h"

#include "forest/model/levels/e_LHC.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/plan/CiselPluvo.h"
#include "forest/plan/Owners.h"
#include "forest/unit/MajiteleZPorostu.h"
#include "forest/unit/MajiteleZTabulky.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/modelfile/ModelFileReader.h"
#include "platform/core/modelfile/ModelFileWriter.h"
#include "platform/core/text/IniFile.h"
#include "platform/port/bde/Table.h"
#include "platform/port/ui/Host.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace pluvo {

namespace {

// The columns of the source's owner table; column X fills the owner's
// property X + "_C".
constexpr const char *kOwnerTableColumns[] = {
    "KU_KOD",    "MAJ_NAZ", "LV",        "PARCIS",  "CJOU",     "PARPOD",  "PARDIL",   "PARVYM",   "DRUH_POZ", "PUPFL",
    "TEZB_VYP",  "TEZB_MAX", "LesniPoz", "JinePoz", "RodneCis", "JmePrijm", "ICO",     "ObchodJm", "Zastupce", "PSC",
    "AdrObec",   "AdrUlice", "AdrCDomu", "Obec",    "OSTATNI",  "KOD",     "DOPLKOD",  "CISJEDN",  "DATVYDANI", "UZIVATEL",
    "ZADATEL",   "CISORG",   "ODB_SPR",  "NAJDATE", "NAJPLAT",  "CJ_ROZHOD", "NAHRADA", "POZN",    "UZIV",     "DOHODA"};
// Guards the number of columns only. A misspelt name would still compile, and PrevezmiPoleTabulky
// would pass over it without a word.
static_assert(std::size(kOwnerTableColumns) == 40);

// The separator keeps the two parts apart: kind "1" with code "23" and kind "12" with code "3"
// would otherwise give the same key. Trimming lets padded table fields match the owners' values.
QString ownerTableKey(const QString &kind, const QString &code)
{
    return kind.trimmed() + QLatin1Char('\x1f') + code.trimmed();
}

// The chosen file's path comes back in the field folder; an empty result means the choice was
// cancelled.
QString chooseOwnerFile(const QString &caption, const QString &mask)
{
    port::SourceChoice choice;
    choice.caption = caption;
    choice.folder = QDir::rootPath();
    choice.mask = mask;
    choice.chooseFile = true;
    if (!port::host().chooseSource(choice))
        return {};
    return choice.folder;
}

} // namespace

// Returns null and fills error when the table cannot be opened; on success error is left as it
// was. The table is set read only before it is opened, so the source is not written through it.
std::unique_ptr<bde::Table> OtevriTabulkuMajitelu(const QString &path, QString &error)
{
    auto table = std::make_unique<bde::Table>();
    try {
        table->setTableName(path);
        table->setReadOnly(true);
        table->open();
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
        return nullptr;
    }
    return table;
}

// Completes owners already in the list and creates none: a row with an unknown kind and code is
// skipped. Reading starts where the table stands, without a rewind, so pass it freshly opened. If
// several rows match one owner, the later row overwrites the earlier.
void NactiMajetkyZTabulky(TmajetkyMN &owners, bde::Table &table, const QString &path)
{
    if (table.fieldIndex(QStringLiteral("MAJ_KOD")) < 0 || table.fieldIndex(QStringLiteral("MAJ_DRUH")) < 0)
        return;
    // The owners by kind and code, the last of several as a scan finds it.
    QHash<QString, Tmajetky *> byKey;
    for (TElement *e : owners.Children())
        if (auto *p = ElementAs<Tmajetky>(e))
            byKey.insert(ownerTableKey(p->TextValue(Tmajetky::MAJ_DRUH_C), p->MAJ_KOD_C()), p);
    try {
        for (; !table.eof(); table.next()) {
            Tmajetky *p = byKey.value(ownerTableKey(table.fieldByName(QStringLiteral("MAJ_DRUH")).asString(),
                                                    table.fieldByName(QStringLiteral("MAJ_KOD")).asString()),
                                      nullptr);
            if (!p)
                continue;
            // Column LV goes to the property LV_C, and so on. A column this table lacks is
            // skipped, so tables with fewer columns can be read too.
            for (const char *column : kOwnerTableColumns)
                TLesniCelek::PrevezmiPoleTabulky(p, table, QString::fromLatin1(column) + QStringLiteral("_C"),
                                                 QString::fromLatin1(column));
        }
    } catch (const std::exception &e) {
        // Owners filled before the failure keep their new values; nothing is rolled back.
        port::showError(QStringLiteral("Tabulku majitelů ") + path + QStringLiteral(" nelze přečíst: ") +
                        QString::fromUtf8(e.what()));
    }
}

// The same filling as in NactiMajetkyZTabulky, but the key and the column pairs come from the ini
// file. True means that the table was read to its end, not that a row found its owner; after a
// read error some owners may already be filled.
bool NactiMajetkyZTabulkyDleIni(TmajetkyMN &owners, bde::Table &table, const QString &path, const IniFile &ini)
{
    const QStringList keys = ini.ReadSectionValues(QStringLiteral("Z_tabulky_do_Majetku_indexy"));
    const QStringList values = ini.ReadSectionValues(QStringLiteral("Z_tabulky_do_Majetku_Hodnoty"));
    if (!ini.exists() || keys.isEmpty()) {
        port::showMessage(QStringLiteral("V souboru ") + ini.path() +
                          QStringLiteral(" chybí sekce Z_tabulky_do_Majetku_indexy."));
        return false;
    }
    // Only the first line of the section serves as the key. A line "KOD=MAJ_KOD_C" would match the
    // table's column KOD with the owners' property MAJ_KOD_C.
    const QString keyColumn = keys.first().section(QLatin1Char('='), 0, 0).trimmed();
    const QString keyProperty = keys.first().section(QLatin1Char('='), 1).trimmed();
    if (table.fieldIndex(keyColumn) < 0) {
        port::showMessage(QStringLiteral("Tabulka ") + path + QStringLiteral(" nemá sloupec ") + keyColumn +
                          QStringLiteral(" ze souboru ") + ini.path() + QLatin1Char('.'));
        return false;
    }
    // A row fills the owner whose key property reads, trimmed, as the
    // row's key: "0012" does not fill the owner "12".
    QHash<QString, Tmajetky *> byKey;
    // Owners without the key property are left out, and of several owners with the same key the
    // last one is filled.
    for (TElement *e : owners.Children())
        if (auto *p = ElementAs<Tmajetky>(e); p && p->HasPropertyByName(keyProperty))
            byKey.insert(p->GetPropertyStringByName(keyProperty).trimmed(), p);
    try {
        for (; !table.eof(); table.next()) {
            Tmajetky *p = byKey.value(table.fieldByName(keyColumn).asString().trimmed(), nullptr);
            if (!p)
                continue;
            // The lines read column=property, so the part after the equals sign is passed first,
            // as the property, and the part before it second, as the column.
            for (const QString &line : values)
                TLesniCelek::PrevezmiPoleTabulky(p, table, line.section(QLatin1Char('='), 1).trimmed(),
                                                 line.section(QLatin1Char('='), 0, 0).trimmed());
        }
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Tabulku ") + path + QStringLiteral(" nelze přečíst: ") +
                        QString::fromUtf8(e.what()));
        return false;
    }
    return true;
}

void TLesniCelek::declareOwnerProperties(PropertyTable<TLesniCelek> &t)
{
    // These are methods behind read-only properties, so reading one runs its code; the first read
    // of TransforDleMajiteleMN may load the file from disk.
    t.readOnly("AdresarTabulky_TBSepMaj", &Self::AdresarTabulky_TBSepMaj);
    t.readOnly("AdresarSpolecnychPomDat_SC", &Self::AdresarSpolecnychPomDat_SC);
    t.readOnly("TransforDleMajiteleMN", &Self::TransforDleMajiteleMN);
}

// ------------------------------------------------------------ the owner list

void TLesniCelek::NactiSeznamMajitelu()
{
    // Builds the list in three steps: owners carried over from the old list, the pass over all
    // compartments, and the owner table last. The pass uses the unit's own walk, so the current
    // compartment is a different one afterwards.
    TPresunMajiteleZBezlesiDoPorostu presun;
    TVyberMajitelePl vyber;
    nactiPrvniOddeleni();

    // A new list takes each owner of the old one once per kind and code;
    // the old list goes, the owners the new one took stay.
    TCiselPluvo *plan = CiselPluvo();
    TmajetkyMN *old = plan->majetkyMN();
    auto *owners = new TmajetkyMN;
    owners->SetName(QStringLiteral("majetkyMN"));
    if (old) {
        QSet<QString> seen;
        // The owners to keep are gathered first, because RemoveElement changes the very list the
        // loop goes through. Of several with the same kind and code the first is kept; the others
        // stay in the old list and go with it.
        std::vector<Tmajetky *> kept;
        for (TElement *e : old->Children())
            if (auto *p = ElementAs<Tmajetky>(e))
                if (!seen.contains(ownerTableKey(p->TextValue(Tmajetky::MAJ_DRUH_C), p->MAJ_KOD_C()))) {
                    seen.insert(ownerTableKey(p->TextValue(Tmajetky::MAJ_DRUH_C), p->MAJ_KOD_C()));
                    kept.push_back(p);
                }
        for (Tmajetky *p : kept) {
            owners->AddElement(p);
            old->RemoveElement(p);
        }
    }
    // The plan gets the new list before the old one is freed, so it does not point to a freed list
    // in between.
    plan->SetmajetkyMN(owners);
    if (old)
        plan->FreeElement(old);
    vyber.SetMajetkyMN(owners);

    const QString caption = QStringLiteral("Vytvářím seznam majitelů a jejich porostů");
    const int total = int(SeznamOddeleni().size());
    port::host().progressText(caption);
    const auto walk = [&](TOddeleni *odd) {
        if (!odd)
            return;
        // The order matters: vyber goes through the compartment only after presun has worked on
        // it.
        presun.SetInput(odd);
        presun.DoIt();
        vyber.SetInput(odd);
        vyber.DoIt();
    };
    // nactiPrvniOddeleni has already loaded the first compartment, so it is walked before the
    // loop; the loop starts by loading the next one and would pass it by.
    walk(AktualniOddeleni());
    int counter = 0;
    while (!KonecOddeleni()) {
        ++counter;
        port::host().progressText(caption + QStringLiteral(" ") + QString::number(counter) + QLatin1Char('/') +
                                  QString::number(total));
        // KonecOddeleni can still be false when no further compartment can be read, which is why
        // walk accepts null.
        nactiOddeleni(false);
        walk(AktualniOddeleni());
    }
    // Both helpers let go of the last compartment here, so neither keeps a pointer to it.
    presun.SetInput(nullptr);
    vyber.SetInput(nullptr);
    port::host().progressText(QString());

    // Sorting waits until the walk is over and the list is complete. FTridenoPodle notes the order
    // by the name without the "_C" of the property.
    owners->setridPodlePropertyLongInt(QStringLiteral("MAJ_KOD_C"), true);
    owners->FTridenoPodle = QStringLiteral("MAJ_KOD");
    // The table comes last because it only fills owners that are already in the list.
    if (!AdresarTabulky_TBSepMaj().isEmpty())
        NactiZTabulky_TBSepMaj();
}

// Only these three kinds of source have a path here; for others the empty result tells callers to
// leave the table out. Whether the file exists is not checked, so a caller must do that itself.
QString TLesniCelek::AdresarTabulky_TBSepMaj()
{
    const TTypDatLHP kind = GetTypDatLHP();
    if (kind != qob97 && kind != qob98 && kind != qob99)
        return {};
    return ZdrojNazev() + QStringLiteral("/TBSepMaj.DB");
}

// Copies one field as text and does nothing if the element, the column or the property is missing.
// Both table readers depend on this, as their column lists may name more than a given table holds.
// An empty cell is passed on like any other value.
void TLesniCelek::PrevezmiPoleTabulky(TElement *element, bde::Table &table, const QString &property,
                                      const QString &column)
{
    if (!element || table.fieldIndex(column) < 0 || !element->HasPropertyByName(property))
        return;
    element->SetPropertyStringByName(property, table.fieldByName(column).asString());
}

// The table is optional: without it, or without its two key columns, the owners stay as they are
// and no message appears.
void TLesniCelek::NactiZTabulky_TBSepMaj()
{
    const QString path = AdresarTabulky_TBSepMaj();
    if (path.isEmpty() || !QFileInfo::exists(path))
        return;
    QString error;
    std::unique_ptr<bde::Table> table = OtevriTabulkuMajitelu(path, error);
    TmajetkyMN *owners = CiselPluvo()->majetkyMN();
    if (!table || !owners)
        return;
    // The columns are looked up by name, so the check has to come after the table is open.
    if (table->fieldIndex(QStringLiteral("MAJ_KOD")) < 0 || table->fieldIndex(QStringLiteral("MAJ_DRUH")) < 0)
        return;
    NactiMajetkyZTabulky(*owners, *table, path);
}

// Asks for the table first and opens it before asking for the ini file, so a table that cannot be
// opened ends the matter at once. Cancelling either choice ends without a message.
void TLesniCelek::NactiZTabulky_Navrat()
{
    const QString path = chooseOwnerFile(QStringLiteral("Vyber tabulku DB,DBF"), QStringLiteral("*.*"));
    if (path.isEmpty())
        return;
    QString error;
    std::unique_ptr<bde::Table> table = OtevriTabulkuMajitelu(path, error);
    if (!table) {
        port::showMessage(QStringLiteral("Tabulka \"") + path + QStringLiteral("\"nejde otevřít."));
        return;
    }
    const QString iniPath =
        chooseOwnerFile(QStringLiteral("Vyber soubor .INI pro nacteni tabulky "), QStringLiteral("*.ini"));
    if (iniPath.isEmpty())
        return;
    const IniFile ini(iniPath);
    TmajetkyMN *owners = CiselPluvo()->majetkyMN();
    // NactiMajetkyZTabulkyDleIni shows its own message when it fails, so only success is reported
    // below.
    if (!owners || !NactiMajetkyZTabulkyDleIni(*owners, *table, path, ini))
        return;
    port::showMessage(QStringLiteral("Načtení do majetků provedeno."));
}

// ------------------------------------------------------------ transformations

TTransforDleMajiteleMN *TLesniCelek::TransforDleMajiteleMN()
{
    // Loads the set at first use. If there is no file or it cannot be loaded, an empty set is
    // created and kept, so later calls do not try the disk again until NactiTransforDleMajitele is
    // called.
    if (!m_transformace.get())
        NactiTransforDleMajitele();
    if (!m_transformace.get())
        m_transformace.getOrCreate(*this, QStringLiteral("TransforDleMajiteleMN"));
    return m_transformace.get();
}

// The old set is dropped before anything else, so after each early return there is none, and the
// next call of TransforDleMajiteleMN starts from the file again.
void TLesniCelek::NactiTransforDleMajitele()
{
    m_transformace.replace(*this, nullptr);
    if (AdresarSpolecnychPomDat_SC().isEmpty())
        return;
    const QString path = QDir(AdresarSpolecnychPomDat_SC()).filePath(QStringLiteral("TransMaj.ZUK"));
    if (!QFileInfo::exists(path))
        return;
    // Holds the loaded element until its type is known; a file with another kind of element is
    // then freed on return.
    std::unique_ptr<TElement> loaded;
    try {
        loaded.reset(LoadModelFile(path));
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Transformace majitelů ") + path + QStringLiteral(" nelze načíst: ") +
                        QString::fromUtf8(e.what()));
        return;
    }
    auto *set = dynamic_cast<TTransforDleMajiteleMN *>(loaded.get());
    if (!set) {
        port::showError(QStringLiteral("Soubor ") + path + QStringLiteral(" neobsahuje transformace majitelů."));
        return;
    }
    // The set is handed over to m_transformace, so the local pointer must give it up first or it
    // would free it on return.
    loaded.release();
    set->SetName(QStringLiteral("TransforDleMajiteleMN"));
    m_transformace.replace(*this, set);
    // Works on m_transformace, so it can run only once the new set is in place.
    vyhazZTransformceStejne();
}

void TLesniCelek::UlozTransforDleMajitele()
{
    // Asks m_transformace directly and not through TransforDleMajiteleMN, which would load or
    // create a set. If none is held, the file on disk is not touched.
    if (AdresarSpolecnychPomDat_SC().isEmpty() || !m_transformace.get())
        return;
    const QString path = QDir(AdresarSpolecnychPomDat_SC()).filePath(QStringLiteral("TransMaj.ZUK"));
    try {
        SaveModelFile(m_transformace.get(), path);
    } catch (const std::exception &e) {
        port::showError(QStringLiteral("Transformace majitelů nelze uložit do ") + path + QStringLiteral(": ") +
                        QString::fromUtf8(e.what()));
    }
}

void TLesniCelek::vyhazZTransformceStejne()
{
    // The owners' list is passed on even when the plan has none, so VyhodTransformaceStejne takes
    // a pointer and not a reference.
    if (TTransforDleMajiteleMN *set = m_transformace.get())
        VyhodTransformaceStejne(*set, CiselPluvo()->majetkyMN());
}

// OvlivneneMajetky is emptied first, so nothing from an earlier call remains in it. Its pointers
// own nothing, so they must not be used once the owners are freed. A plan without owners counts as
// success, since there is nothing to correct.
bool TLesniCelek::opravPorMajitelePodlePorTransformace(std::vector<Tmajetky *> &OvlivneneMajetky, QStringList *Memo)
{
    OvlivneneMajetky.clear();
    TmajetkyMN *owners = CiselPluvo()->majetkyMN();
    if (!owners)
        return true;
    return OpravPorostyMajiteluDleTransformaci(*owners, *TransforDleMajiteleMN(), OvlivneneMajetky, Memo);
}

} // namespace pluvo
