/*
 * Gives the statistical sets their common machinery: collecting rows under text keys, walking a
 * compartment's levels and writing the rows to a table. A derived set adds one compartment at a
 * time in pripocti, finding or making rows through radek, which keeps one index by exact key and
 * one by upper-cased name. DoTabulky then calls predZaznamy, asks zaznamy for the records of each
 * row and passes them to ZapisCelouTabulku, which replaces the old table only once the new one is
 * complete. CteniHodnoty reads element properties by name, and cteni shares one reader per class
 * and property.
 */
#include "forest/reports/statistics/e_StatistickaMnozina.h"

#include "forest/reports/statistics/RadkyEtazi.h"

#include "forest/codelists/ForestFiles.h"
#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/ForestText.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <map>

namespace pluvo {

PLUVO_DEFINE_CLASS(TStatistickaMnozina, TLesniMnozina, "LesVypoc")

void TStatistickaMnozina::declareProperties(PropertyTable<TStatistickaMnozina> &t)
{
    t.add("ProvadetVypocet", &Self::ProvadetVypocet, &Self::SetProvadetVypocet).stored(false);
}

PLUVO_DEFINE_CLASS(TSeznEtazi, TOwnerEntity, "LesVypoc")

void TSeznEtazi::declareProperties(PropertyTable<TSeznEtazi> &t)
{
    t.field("NOdd", &Self::NOdd);
    t.field("NDil", &Self::NDil);
    t.field("NPor", &Self::NPor);
    t.field("NPSK", &Self::NPSK);
    t.field("NEtaz", &Self::NEtaz);
    t.field("NPSK_P", &Self::NPSK_P);
    t.field("NEtaz_PS1", &Self::NEtaz_PS1);
    t.field("NEtaz_PP1", &Self::NEtaz_PP1);
    t.field("NStareOzn", &Self::NStareOzn);
    t.field("NVek", &Self::NVek);
}

// Does nothing while the calculation is switched off or no input compartment is set, so the rows
// stay as they are.
void TStatistickaMnozina::PripoctiOddeleni()
{
    if (!m_provadetVypocet)
        return;
    if (TOddeleni *odd = m_input.get())
        pripocti(*odd);
}

// pripravRadky comes last: rows it makes must land in the emptied set and indexes, or the clearing
// would wipe out their entries.
void TStatistickaMnozina::vyprazdni()
{
    FreeAll();
    m_radkyDleJmena.clear();
    m_radkyDleKlice.clear();
    pripravRadky();
}

// The quick look-up by exact key. The index may outlive its rows, so a hit counts only if the row
// still exists, still belongs to this set and still bears its name; on null the caller goes on to
// the look-up by name.
TElement *TStatistickaMnozina::znamyRadek(const QString &key) const
{
    auto it = m_radkyDleKlice.constFind(key);
    if (it == m_radkyDleKlice.constEnd())
        return nullptr;
    TElement *row = it.value().get();
    if (!row || row->GetOwnerEntity(0) != this)
        return nullptr;
    // Named exactly as made: a name that differs only in letter case is
    // judged by the upper-cased look-up.
    const QString &name = row->GetName();
    const QString &prefix = PredponaName();
    // Compares the name in pieces instead of building a text for each look-up. With the prefix
    // "DrevHmotn" (9 characters) and the key "k1" the name must have 12 characters, a blank at
    // index 9 and "k1" from index 10.
    const qsizetype p = prefix.size();
    if (name.size() != p + 1 + key.size() || name.at(p) != QLatin1Char(' ') ||
        QStringView(name).left(p) != QStringView(prefix) || QStringView(name).mid(p + 1) != QStringView(key))
        return nullptr;
    return row;
}

TElement *TStatistickaMnozina::existujiciRadek(const QString &key)
{
    QString name, folded;
    return existujiciRadek(key, name, folded);
}

// Fills name and folded only when the quick look-up misses. A null result therefore always comes
// with both texts set, which radek relies on to name the new row.
TElement *TStatistickaMnozina::existujiciRadek(const QString &key, QString &name, QString &folded)
{
    if (TElement *row = znamyRadek(key)) {
        SetAktualniPrvek(row);
        return row;
    }
    name = PredponaName() + QLatin1Char(' ') + key;
    // Keys that differ only in letter case lead to the same row: after "a1" a look-up of "A1"
    // finds the row made for "a1".
    folded = name.toUpper();
    auto it = m_radkyDleJmena.constFind(folded);
    if (it == m_radkyDleJmena.constEnd())
        return nullptr;
    // A row freed or renamed since it was found is looked up anew.
    TElement *row = it.value().get();
    if (!row || row->GetOwnerEntity(0) != this || row->GetName().toUpper() != folded)
        return nullptr;
    m_radkyDleKlice.insert(key, row);
    SetAktualniPrvek(row);
    return row;
}

// Never returns null: a missing row is made, named, added to the set and entered in both indexes.
// Found or new, the row also becomes the set's current element.
TElement *TStatistickaMnozina::radek(const QString &key)
{
    // A key met for the first time is named and upper-cased once: the
    // look-up that missed hands its texts to the new row.
    QString name, folded;
    if (TElement *row = existujiciRadek(key, name, folded))
        return row;
    TElement *row = createElement();
    row->SetName(name);
    AddElement(row);
    m_radkyDleJmena.insert(folded, row);
    m_radkyDleKlice.insert(key, row);
    SetAktualniPrvek(row);
    return row;
}

// Returns the rows in set order, leaving out elements that are not of the set's type. The pointers
// are not owned, so the list is good only while the set keeps its rows.
std::vector<TElement *> TStatistickaMnozina::radky() const
{
    std::vector<TElement *> out;
    const int n = GetCount();
    out.reserve(size_t(n));
    for (int i = 0; i < n; ++i) {
        TElement *e = const_cast<TStatistickaMnozina *>(this)->Get(i);
        if (JeTypemProMnozinu(e))
            out.push_back(e);
    }
    return out;
}

namespace {

// A null set gives no visits, so callers pass on the sets of a level without testing them.
// Elements of another type are skipped.
template <typename T, typename Fn> void proKazdyPrvekTypu(TLesniMnozina *set, Fn &&fn)
{
    if (!set)
        return;
    for (int i = 0; i < set->GetCount(); ++i)
        if (auto *e = ElementAs<T>(set->Get(i)))
            fn(*e);
}

} // namespace

// Visits stands in the order of the sets, section by section; a compartment without sections or a
// section without stands adds nothing.
void TStatistickaMnozina::proKazdyPorost(TOddeleni &odd, const std::function<void(TDilec &, TPorost &)> &visit)
{
    proKazdyPrvekTypu<TDilec>(odd.ExistujiciDilecMN(), [&](TDilec &dil) {
        proKazdyPrvekTypu<TPorost>(dil.ExistujiciPorostMN(), [&](TPorost &por) { visit(dil, por); });
    });
}

void TStatistickaMnozina::proKazdouEtazPorostu(TPorost &por,
                                              const std::function<void(TPorostniSkupina &, TEtaz &)> &visit)
{
    proKazdyPrvekTypu<TPorostniSkupina>(por.ExistujiciPorostniSkupinaMN(), [&](TPorostniSkupina &psk) {
        proKazdyPrvekTypu<TEtaz>(psk.ExistujiciEtazMN(), [&](TEtaz &etaz) { visit(psk, etaz); });
    });
}

void TStatistickaMnozina::proKazdouEtaz(TOddeleni &odd, const std::function<void(TEtaz &)> &visit)
{
    proKazdyPorost(odd, [&](TDilec &, TPorost &por) {
        proKazdouEtazPorostu(por, [&](TPorostniSkupina &, TEtaz &etaz) { visit(etaz); });
    });
}

// Every element arrives as the common base type, so the second argument tells the visitor which
// set it came from. Groups come first, then the two other land kinds, and the Ostatni set only on
// request.
void TStatistickaMnozina::proKazdyPlosnyPrvek(TPorost &por, bool vcetneOstatnich,
                                              const std::function<void(TLesniPlosnyPrvek &, DruhPlochy)> &visit)
{
    auto kazdy = [&](TLesniMnozina *set, DruhPlochy druh) {
        proKazdyPrvekTypu<TLesniPlosnyPrvek>(set, [&](TLesniPlosnyPrvek &e) { visit(e, druh); });
    };
    kazdy(por.ExistujiciPorostniSkupinaMN(), DruhPlochy::Skupina);
    kazdy(por.ExistujiciBezlesiMN(), DruhPlochy::Bezlesi);
    kazdy(por.ExistujiciJinyPozemekMN(), DruhPlochy::JinyPozemek);
    if (vcetneOstatnich)
        kazdy(por.ExistujiciOstatniMN(), DruhPlochy::Ostatni);
}

void TStatistickaMnozina::proKazdouDrevinu(TEtaz &etaz, const std::function<void(TDrevina &)> &visit)
{
    TDrevinaMN *set = etaz.ExistujiciDrevinaMN();
    if (!set)
        return;
    for (int i = 0; i < set->GetCount(); ++i)
        if (auto *dr = ElementAs<TDrevina>(set->Get(i)))
            visit(*dr);
}

void TStatistickaMnozina::proKazdePoskozeni(TDrevina &dr, const std::function<void(int, int)> &visit)
{
    // The readers are looked up once and kept, as this runs for every species row. The visitor
    // gets POSKOZ_D first and POSKOZ_R second, both as whole numbers.
    static const CteniHodnoty &druh = cteni(TPoskozeni::staticClass(), "POSKOZ_D");
    static const CteniHodnoty &rozsah = cteni(TPoskozeni::staticClass(), "POSKOZ_R");
    proKazdyPrvekTypu<TPoskozeni>(dr.ExistujiciPoskozeniMN(),
                                  [&](TPoskozeni &p) { visit(int(druh.cele(p)), int(rozsah.cele(p))); });
}

void TStatistickaMnozina::info(const QString &text)
{
    forest::ShowProgressText(text);
}

// Lets a message through at most once in 100 ms. The timer is shared by all sets and restarts only
// on a yes: calls at 0, 60 and 110 ms get yes, no and yes.
bool TStatistickaMnozina::infoNaRade()
{
    static QElapsedTimer posledni;
    if (posledni.isValid() && posledni.elapsed() < 100)
        return false;
    posledni.start();
    return true;
}

namespace {

// dBASE holds at most this many characters in a text field.
constexpr int kNejdelsiTextDbf = 254;

// The files of a table written under a working name, main file first.
QStringList souboryTabulky(const QString &path)
{
    // A driver that lists its own files is preferred; for the others the list comes from the
    // format's companion files.
    const bde::TableFormat format = bde::formatOfPath(path);
    const bde::FormatDriver &driver = bde::formatDriver(format);
    return driver.files ? driver.files(path) : bde::companionFiles(path, format);
}

} // namespace

// Returns false, with nothing written, when the set's table is switched off, and true once the
// table is in place.
bool TStatistickaMnozina::DoTabulky(const QString &path)
{
    if (!tabulkaZapnuta())
        return false;
    const PopisTabulky popis = popisTabulky();
    const bde::TableFormat format = bde::formatOfPath(path);
    const bool paradox = format == bde::TableFormat::Paradox;
    info(QStringLiteral("Tvořím ") + popis.stitek + QLatin1Char(' '));
    bde::TableSchema schema;
    schema.fields = popis.pole;
    if (!paradox) {
        // dBASE keeps numbers as text of a fixed width: ten decimals keep
        // the sums as exact as a reader of the Paradox tables gets them.
        for (bde::FieldDef &f : schema.fields) {
            if (f.type == bde::FieldType::Float) {
                f.size = 20;
                f.decimals = 10;
            }
            // dBASE names a field by at most ten characters: a longer
            // name keeps its first ten, as dBASE tools shorten it.
            f.name.truncate(10);
            // The schema gets the reduced width before any row is read, because the texts are cut
            // by it later: a field of 300 becomes 254, and so do its texts.
            if (f.type == bde::FieldType::String)
                f.size = std::min(f.size, kNejdelsiTextDbf);
        }
    }
    // Only Paradox tables get a primary key; in the other format the key fields are ordinary
    // columns.
    if (paradox)
        schema.primaryKeyFields = popis.klicovaPole;

    // Has to run before the first zaznamy call, as derived sets restart their numbering and key
    // checks here.
    predZaznamy();
    int oriznuto = 0;
    ZapisCelouTabulku(path, schema, [&](bde::TableBackend &table) {
        info(QStringLiteral("Otvírám ") + popis.stitek + QLatin1Char(' '));
        // A row may give no record, one or several. The records are taken by reference because
        // their texts are cut in place before they are inserted.
        for (TElement *row : radky())
            for (bde::Row &zaznamRadku : zaznamy(*row)) {
                oriznuto += orizniTextyNaPole(zaznamRadku, schema.fields);
                table.insertRow(zaznamRadku);
            }
        info(QStringLiteral("Pred close ") + popis.stitek + QLatin1Char(' '));
    });
    info(QStringLiteral("Za close ") + popis.stitek + QLatin1Char(' '));
    // Cut texts do not stop the writing; their total goes into the log as a single line per table.
    if (oriznuto > 0)
        ProtokolRadek(QStringLiteral("Tabulka ") + QFileInfo(path).fileName() +
                      QStringLiteral(": textů delších než jejich pole, zkrácených na šířku pole: ") +
                      QString::number(oriznuto));
    return true;
}

// The caller only supplies the rows through vypln. If creating or filling the table throws,
// replaceWith is not reached and the old table is not replaced.
void ZapisCelouTabulku(const QString &path, const bde::TableSchema &schema,
                       const std::function<void(bde::TableBackend &)> &vypln)
{
    const bde::TableFormat format = bde::formatOfPath(path);
    // The table is written under a working name beside the old one and
    // takes its place whole; a run killed meanwhile is rolled back by the
    // next one, or by the next opening of the table.
    bde::TableReplacement nahrada(bde::resolveCaseInsensitive(path));
    const QString working = nahrada.workingPath(QStringLiteral("V"));
    const bde::FormatDriver &driver = bde::formatDriver(format);
    driver.create(working, schema, {});
    {
        // The working table is no one else's: its rows reach the file a
        // block at a time.
        auto table = driver.open(working, {});
        table->setWriteInBlocks(true);
        vypln(*table);
        table->setWriteInBlocks(false);
    }
    // The inner block has ended, so the working table is released before its files take the old
    // one's place.
    nahrada.replaceWith(souboryTabulky(working));
}

CteniHodnoty::CteniHodnoty(const ClassInfo &c, const char *property) : m_prop(c.property(QString::fromLatin1(property)))
{
    // The property must exist and be readable, since the reading methods use m_prop without
    // testing it.
    Q_ASSERT(m_prop && m_prop->hasGetter());
}

// Takes the direct getter where the property has one and otherwise reads the whole number out of
// the general value. text works the same way, while realne has no direct getter to try.
qint64 CteniHodnoty::cele(const TElement &e) const
{
    if (m_prop->ordinalGetter)
        return m_prop->ordinalGetter(&e);
    return m_prop->getter(&e).ordinal;
}

double CteniHodnoty::realne(const TElement &e) const
{
    return m_prop->getter(&e).real;
}

QString CteniHodnoty::text(const TElement &e) const
{
    if (m_prop->textGetter)
        return m_prop->textGetter(&e);
    return m_prop->getter(&e).text;
}

// Makes a reader at the first request and keeps it until the program ends. Callers may hold the
// reference, as proKazdePoskozeni does, because later insertions into the map do not move the
// reader.
const CteniHodnoty &cteni(const ClassInfo &c, const char *property)
{
    static std::map<std::pair<const ClassInfo *, QString>, std::unique_ptr<CteniHodnoty>> readers;
    auto &slot = readers[{&c, QString::fromLatin1(property)}];
    if (!slot)
        slot = std::make_unique<CteniHodnoty>(c, property);
    return *slot;
}

} // namespace pluvo
