/*
 * Keeps the default catalogue of query columns as a constant table and builds sets of column
 * elements from it or from a model file. NovyDotaz joins two sources by column name: the table
 * gives order, level, width and export flag, the flat view's published properties give the kind. A
 * kind is published by its name, so one list of names serves both writing and reading back.
 */
#include "forest/views/e_KolonkaDotazu.h"

#include "forest/views/e_LHCPrezCele.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/modelfile/ModelFileReader.h"

#include <QHash>

#include <iterator>

namespace pluvo {

namespace {

constexpr const char *kQueryUnit = "KolonkaDotazu";

// The included file supplies the rows and the array takes its size from them, so
// PocetRadkuKatalogu needs no count kept by hand.
constexpr RadekKatalogu kCatalogue[] = {
#include "forest/views/KatalogDotazu.inc"
};

// The type kinds by number; 18, the Unicode string of text columns, has a
// name of its own so that it survives a model file.
constexpr const char *kKindNames[] = {"Unknown", "Integer",   "Char",    "Enumeration", "Float",  "String",
                                      "Set",     "Class",     "Method",  "WChar",       "LString", "WString",
                                      "Variant", "Array",     "Record",  "Interface",   "Int64",  "DynArray",
                                      "UString"};

} // namespace

// Points at the first row; the array has no end mark, so a caller must stop at PocetRadkuKatalogu.
const RadekKatalogu *KatalogDotazu()
{
    return kCatalogue;
}

int PocetRadkuKatalogu()
{
    return int(std::size(kCatalogue));
}

QString NazevTypeKind(int kind)
{
    // A kind's number is its position in kKindNames. Inserting a name in the middle would
    // therefore rename every kind after it.
    if (kind < 0 || kind >= int(std::size(kKindNames)))
        return QStringLiteral("DivnyTyp");
    return QString::fromLatin1(kKindNames[kind]);
}

// ------------------------------------------------------------ one column

PLUVO_DEFINE_CLASS(TKolonkaDotazu, TObecnyLesniPrvek, kQueryUnit)

void TKolonkaDotazu::declareProperties(PropertyTable<TKolonkaDotazu> &t)
{
    t.field("Kolonka", &Self::FKolonka);
    t.field("Objekt", &Self::FObjekt);
    t.field("Podminka", &Self::FPodminka);
    // These two go through accessors, so text read from a file is brought to ANO or NE and a
    // kind's name is turned back into its number. The number itself is not published.
    t.add("Exportovat", &Self::Exportovat, &Self::SetExportovat);
    t.add("TypeKind_nazev", &Self::TypeKind_nazev, &Self::SetTypeKind_nazev);
    t.field("DelkaFtString", &Self::FDelkaFtString);
}

void TKolonkaDotazu::SetExportovat(const QString &value)
{
    // " ano" and "A" give ANO; "Ne", "1" and empty text give NE.
    FExportovat = value.trimmed().toUpper().startsWith(QLatin1Char('A')) ? QStringLiteral("ANO")
                                                                          : QStringLiteral("NE");
}

QString TKolonkaDotazu::TypeKind_nazev() const
{
    return NazevTypeKind(FTypeKind);
}

// The comparison is exact in letter case. "DivnyTyp" is not in the list, so reading it back leaves
// the kind as it was.
void TKolonkaDotazu::SetTypeKind_nazev(const QString &name)
{
    for (int kind = 0; kind < int(std::size(kKindNames)); ++kind)
        if (name == QLatin1String(kKindNames[kind])) {
            FTypeKind = quint8(kind);
            return;
        }
}

// ------------------------------------------------------------ the set

PLUVO_DEFINE_CLASS(TKolonkaDotazuMN, TLesniMnozina, kQueryUnit)

void TKolonkaDotazuMN::declareProperties(PropertyTable<TKolonkaDotazuMN> &t)
{
    t.field("Nazev", &Self::FNazev);
    t.field("OdkudPochazi", &Self::FOdkudPochazi);
}

TKolonkaDotazuMN::TKolonkaDotazuMN() : TypedSet("KOL_DOT") {}

void TKolonkaDotazuMN::pridej(const QString &VKolonka, const QString &VObjekt, const QString &VPodminka,
                              quint8 VTypeKind, int VDelkaFtString, const QString &VExportovat)
{
    auto *column = new TKolonkaDotazu;
    column->FKolonka = VKolonka;
    column->FObjekt = VObjekt;
    column->FPodminka = VPodminka;
    // Goes through the setter so that the field holds nothing but ANO or NE.
    column->SetExportovat(VExportovat);
    column->FTypeKind = VTypeKind;
    column->FDelkaFtString = VDelkaFtString;
    // The set names an element by its prefix, a blank and its former name;
    // a new column has none, so every column is named the same.
    column->SetName(QStringLiteral("KOL_DOT "));
    AddElement(column);
}

void TKolonkaDotazuMN::NovyDotaz()
{
    // The kinds come from the view's own published columns, so the
    // catalogue and the view cannot drift apart.
    QHash<QString, quint8> kinds;
    // Both sides are raised to upper case, so a difference in case does not lose the kind. A name
    // the view lacks gets tkUnknown.
    for (const PropInfo *p : TLHCPrezCele::staticClass().properties())
        kinds.insert(p->name.toUpper(), quint8(p->kind));
    // Cleared before the rows are freed, so that the set's current row does not refer to a deleted
    // element. The loop then runs from the end to keep the remaining indices valid.
    SetAktualniPrvek(nullptr);
    for (int i = GetCount() - 1; i >= 0; --i)
        FreeElementIndex(i);
    for (const RadekKatalogu &row : kCatalogue) {
        const QString name = QString::fromLatin1(row.kolonka);
        pridej(name, QString::fromLatin1(row.objekt), QString(), kinds.value(name.toUpper(), tkUnknown), row.delka,
               row.exportovat ? QStringLiteral("ANO") : QStringLiteral("NE"));
    }
}

std::unique_ptr<TKolonkaDotazuMN> NactiKolonkyDotazu(const QString &path, QString &chyba)
{
    const QString failed = QStringLiteral("Sadu kolonek dotazu ze souboru ") + path + QStringLiteral(" nelze načíst: ");
    TLoad loader(path);
    // Both kinds of exception become the same prefixed message, and the caller gets an empty
    // pointer.
    try {
        loader.DoIt();
    } catch (const EPluvoError &e) {
        chyba = failed + e.message();
        return {};
    } catch (const std::exception &e) {
        chyba = failed + QString::fromLocal8Bit(e.what());
        return {};
    }
    std::unique_ptr<TElement> loaded(loader.Output());
    // A cast of null gives null, so an empty file and an object of another class both enter the
    // branch below, where loaded tells them apart. On that return loaded also deletes the wrong
    // object.
    auto *set = dynamic_cast<TKolonkaDotazuMN *>(loaded.get());
    if (!set) {
        chyba = failed + (loaded ? QStringLiteral("soubor obsahuje ") + loaded->ClassName()
                                 : QStringLiteral("soubor nic neobsahuje"));
        return {};
    }
    // Gives up ownership before the typed pointer takes it; otherwise both would delete the same
    // set.
    loaded.release();
    return std::unique_ptr<TKolonkaDotazuMN>(set);
}

} // namespace pluvo
