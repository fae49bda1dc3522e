// Deep copies of the levels from a compartment down to the damage rows, the
// searches of stand groups and storeys over the stands of a set (with the
// model stand group named in another group's text), the counts of a stand's
// areal rows and the clearing of the multiple-owner rows.
//
// A copy holds the element's own values (KopieElementu: a new element, no
// record id) and copies of the children named per level, in set order, each
// under the name its original had. Deleted-element sets, organisational
// levels, parcel parts and the multi-value code sets are not copied.

#include "forest/model/levels/e_Drevina.h"
#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/levels/e_RadkyPorostu.h"
#include "platform/port/ui/Host.h"

namespace pluvo {

namespace {

// The element's own values, under its name.
template <typename T> std::unique_ptr<T> baseCopy(const T *element)
{
    // The base pointer owns the copy until the cast has succeeded, so a copy of an unexpected
    // class is freed on the early return.
    std::unique_ptr<TObecnyLesniPrvek> copy(element->KopieElementu());
    auto *typed = dynamic_cast<T *>(copy.get());
    if (!typed)
        return nullptr;
    // Ownership passes to the typed pointer here; without the release both pointers would delete
    // the same element.
    copy.release();
    typed->SetName(element->GetName());
    return std::unique_ptr<T>(typed);
}

// Copies every element of the source set (when it exists) by `copyOne` into
// the target set the getter makes.
template <typename Child, typename Copy, typename Target>
void copyChildren(TLesniMnozina *source, Copy copyOne, Target target)
{
    // This returns before target() is called, so a missing or empty source set does not cause an
    // empty set to be made in the copy.
    if (!source || source->GetCount() == 0)
        return;
    TLesniMnozina *into = target();
    if (!into)
        return;
    // Elements of another class and children whose copy came back null are passed over, so the
    // target can end up shorter than the source while keeping its order. The release hands each
    // copy over to the target set.
    for (int i = 0; i < source->GetCount(); ++i)
        if (const auto *child = dynamic_cast<const Child *>(source->Get(i)))
            if (std::unique_ptr<Child> copy = copyOne(child))
                into->AddElement(copy.release());
}

// Serves as copyOne for the rows that are copied without any children of their own.
template <typename T> std::unique_ptr<T> plainCopy(const T *element)
{
    return baseCopy(element);
}

// Only the space character is removed, at any position: "12 a 1" becomes "12a1". Tabs and other
// white space stay and still make two designations differ.
QString withoutBlanks(const QString &text)
{
    QString out = text;
    out.remove(QLatin1Char(' '));
    return out;
}

// Null stands both for a missing set and for an element of another class. The index is not checked
// here, so callers keep it below countOf of the same set.
template <typename T> T *elementAt(TLesniMnozina *set, int i)
{
    return set ? dynamic_cast<T *>(set->Get(i)) : nullptr;
}

// A missing set counts as empty, which lets the loops below run over a null set without a check of
// their own.
int countOf(TLesniMnozina *set)
{
    return set ? set->GetCount() : 0;
}

} // namespace

// ------------------------------------------------------------ copies

std::unique_ptr<TOddeleni> TOddeleni::KopieOddeleni() const
{
    // Each level copies itself and then calls the copy method of its children, so this one call
    // reaches down to the damage rows. A null result means that the compartment itself could not
    // be copied; a child that fails is merely left out.
    auto copy = baseCopy(this);
    if (copy)
        copyChildren<TDilec>(
            ExistujiciDilecMN(), [](const TDilec *d) { return d->KopieDilce(); },
            [&] { return copy->DilecMN(); });
    return copy;
}

std::unique_ptr<TDilec> TDilec::KopieDilce() const
{
    auto copy = baseCopy(this);
    if (copy)
        copyChildren<TPorost>(
            ExistujiciPorostMN(), [](const TPorost *p) { return p->KopiePorostu(); },
            [&] { return copy->PorostMN(); });
    return copy;
}

// Copies the stand with its ZvlSt and Kategorie1 rows but without groups or other areal rows.
// KopiePorostu builds on it, so a row set added here also appears in the full copy.
std::unique_ptr<TPorost> TPorost::KopiePorostuBezPskJpBzl() const
{
    auto copy = baseCopy(this);
    if (!copy)
        return copy;
    copyChildren<TZvlSt>(
        ExistujiciZvlStMn(), &plainCopy<TZvlSt>, [&] { return copy->ZvlStMn(); });
    copyChildren<TKategorie1>(
        ExistujiciKategorie1Mn(), &plainCopy<TKategorie1>, [&] { return copy->Kategorie1Mn(); });
    return copy;
}

std::unique_ptr<TPorost> TPorost::KopiePorostu() const
{
    auto copy = KopiePorostuBezPskJpBzl();
    if (!copy)
        return copy;
    // Groups go through their own copy method because they have storeys below them; the three
    // areal kinds that follow are copied as single rows.
    copyChildren<TPorostniSkupina>(
        ExistujiciPorostniSkupinaMN(), [](const TPorostniSkupina *g) { return g->KopiePorostniSkupiny(); },
        [&] { return copy->PorostniSkupinaMN(); });
    copyChildren<TBezlesi>(
        ExistujiciBezlesiMN(), &plainCopy<TBezlesi>, [&] { return copy->BezlesiMN(); });
    copyChildren<TJinyPozemek>(
        ExistujiciJinyPozemekMN(), &plainCopy<TJinyPozemek>, [&] { return copy->JinyPozemekMN(); });
    copyChildren<TOstatni>(
        ExistujiciOstatniMN(), &plainCopy<TOstatni>, [&] { return copy->OstatniMN(); });
    return copy;
}

std::unique_ptr<TPorostniSkupina> TPorostniSkupina::KopiePorostniSkupiny() const
{
    auto copy = baseCopy(this);
    if (copy)
        copyChildren<TEtaz>(
            ExistujiciEtazMN(), [](const TEtaz *e) { return e->KopieEtaze(); }, [&] { return copy->EtazMN(); });
    return copy;
}

std::unique_ptr<TEtaz> TEtaz::KopieEtaze() const
{
    auto copy = baseCopy(this);
    if (!copy)
        return copy;
    // Species rows need KopieDreviny to bring their damage rows along, while the reforestation
    // rows have nothing further to copy.
    copyChildren<TDrevina>(
        ExistujiciDrevinaMN(), [](const TDrevina *d) { return d->KopieDreviny(); },
        [&] { return copy->DrevinaMN(); });
    copyChildren<TZalesneni>(
        ExistujiciZalesneniMN(), &plainCopy<TZalesneni>, [&] { return copy->ZalesneniMN(); });
    return copy;
}

std::unique_ptr<TDrevina> TDrevina::KopieDreviny() const
{
    auto copy = baseCopy(this);
    if (copy)
        copyChildren<TPoskozeni>(
            ExistujiciPoskozeniMN(), &plainCopy<TPoskozeni>, [&] { return copy->PoskozeniMN(); });
    return copy;
}

// Gives the same result as the plainCopy that KopieEtaze uses for these rows.
std::unique_ptr<TZalesneni> TZalesneni::KopieZalesneni() const
{
    return baseCopy(this);
}

std::unique_ptr<TPoskozeni> TPoskozeni::KopiePoskozeni() const
{
    return baseCopy(this);
}

// ------------------------------------------------------------ searches

TPorostniSkupina *TPorostMN::HledanaPSK(const QString &designation, bool &onlyOne)
{
    // Blanks are removed once from the wanted text and again from each candidate. Upper and lower
    // case stay distinct here, unlike in JeVzoremPro.
    const QString wanted = withoutBlanks(designation);
    TPorostniSkupina *found = nullptr;
    int matches = 0;
    for (int i = 0; i < GetCount(); ++i) {
        auto *stand = elementAt<TPorost>(this, i);
        TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
        for (int k = 0; k < countOf(groups); ++k)
            if (auto *group = elementAt<TPorostniSkupina>(groups, k); group && withoutBlanks(group->PSK()) == wanted) {
                // The search goes on after a match, because onlyOne can be told only from the full
                // count.
                found = group;
                ++matches;
            }
    }
    // No match also gives true, so the returned pointer must be checked as well: 0 matches give
    // null and true, 2 matches give the second group and false.
    onlyOne = matches <= 1;
    return found;
}

namespace {

// The storeys of the designation among the stand's groups: the last one
// found, and the number of matches added to `matches`.
TEtaz *storeyInStand(TPorost *stand, const QString &wanted, int &matches)
{
    // The count is added to and never reset here, which lets HledanaEtaz sum it over several
    // stands.
    TEtaz *found = nullptr;
    TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
    for (int k = 0; k < countOf(groups); ++k) {
        auto *group = elementAt<TPorostniSkupina>(groups, k);
        TEtazMN *storeys = group ? group->ExistujiciEtazMN() : nullptr;
        for (int j = 0; j < countOf(storeys); ++j)
            if (auto *storey = elementAt<TEtaz>(storeys, j); storey && withoutBlanks(storey->ETAZ()) == wanted) {
                found = storey;
                ++matches;
            }
    }
    return found;
}

} // namespace

TEtaz *TPorostMN::HledanaEtaz(const QString &designation, bool &onlyOne)
{
    const QString wanted = withoutBlanks(designation);
    TEtaz *found = nullptr;
    int matches = 0;
    // A stand without a match leaves the earlier find in place. With 1, 0 and 1 matches in three
    // stands the storey of the third is returned and onlyOne is false.
    for (int i = 0; i < GetCount(); ++i)
        if (TEtaz *storey = storeyInStand(elementAt<TPorost>(this, i), wanted, matches))
            found = storey;
    onlyOne = matches <= 1;
    return found;
}

TEtaz *TPorost::HledanaEtazvPorostu(const QString &designation, bool &onlyOne)
{
    int matches = 0;
    TEtaz *found = storeyInStand(this, withoutBlanks(designation), matches);
    onlyOne = matches <= 1;
    return found;
}

// Reads the list between the keyword and the next semicolon. "Také:: 12a1, 12b2;" becomes
// "také::12a1,12b2;", the rest after the keyword is "12a1,12b2;" with its semicolon at 9, and the
// entries are "12a1" and "12b2"; the designation "12 A 1" is compared as "12a1" and matches.
bool TPorostniSkupina::JeVzoremPro(const QString &designation, bool &error) const
{
    // The lower-case text is kept with its blanks as well, since the check for a broken keyword
    // below needs them.
    const QString lower = FPSK_TEXT.toLower();
    const QString text = withoutBlanks(lower);
    QString keyword = QStringLiteral("také::");
    qsizetype at = text.indexOf(keyword);
    // The spelling without the accent is tried only when the accented one is absent, so the
    // accented one decides if both occur.
    if (at < 0) {
        keyword = QStringLiteral("take::");
        at = text.indexOf(keyword);
    }
    // A text without the keyword is an ordinary one and not an error.
    if (at < 0)
        return false;
    // The keyword was found only once the blanks were gone, as in "ta ké::". This is reported, yet
    // the list is still read and the method can return true together with the error.
    if (!lower.contains(keyword)) {
        port::showMessage(QStringLiteral("V porostní skupině ") + CeleOznaceni() +
                          QStringLiteral(" ,nesmí být ve slově \"") + keyword + QStringLiteral("\" mezery."));
        error = true;
    }
    const QString rest = text.mid(at + keyword.size());
    const qsizetype end = rest.indexOf(QLatin1Char(';'));
    // Without the semicolon the end of the list is unknown, so nothing is matched.
    if (end < 0) {
        port::showMessage(QStringLiteral("Chyba u ") + CeleOznaceni() +
                          QStringLiteral(". Seznam porostních skupin za \"Take::\" musí být ukončen středníkem."));
        error = true;
        return false;
    }
    // Whole entries are compared, so "12a1" does not match an entry "12a10".
    return rest.left(end).split(QLatin1Char(',')).contains(withoutBlanks(designation.toLower()));
}

TPorostniSkupina *TPorostMN::VzorovaPSK(const QString &designation, bool &onlyOne, bool &error)
{
    TPorostniSkupina *found = nullptr;
    int matches = 0;
    // JeVzoremPro only ever turns the flag on, so it is cleared once before the loops and one
    // malformed text keeps it set to the end.
    error = false;
    for (int i = 0; i < GetCount(); ++i) {
        auto *stand = elementAt<TPorost>(this, i);
        TPorostniSkupinaMN *groups = stand ? stand->ExistujiciPorostniSkupinaMN() : nullptr;
        for (int k = 0; k < countOf(groups); ++k)
            if (auto *group = elementAt<TPorostniSkupina>(groups, k); group && group->JeVzoremPro(designation, error)) {
                found = group;
                ++matches;
            }
    }
    onlyOne = matches <= 1;
    return found;
}

// ------------------------------------------------------------ counts and owners' rows

int TPorost::PocetSkupinBezlaJPaOst() const
{
    return countOf(ExistujiciPorostniSkupinaMN()) + countOf(ExistujiciBezlesiMN()) +
           countOf(ExistujiciJinyPozemekMN()) + countOf(ExistujiciOstatniMN());
}

// Takes the largest of the three counts, not their sum, and leaves the stand groups out: 2, 5 and
// 3 rows give 5.
int TPorost::NejvyssiPocetzBzlJPOst() const
{
    return std::max({countOf(ExistujiciBezlesiMN()), countOf(ExistujiciJinyPozemekMN()),
                     countOf(ExistujiciOstatniMN())});
}

TNasobny_VlastnikMN *TLesniPlosnyPrvek::ExistujiciNasobny_VlastnikMN() const
{
    return existingSet(FNasobny_VlastnikMN);
}

void TPorost::smazCisloTel()
{
    // The list of base pointers lets four different set types share one loop. Sets that do not
    // exist are null and drop out through countOf, and a row without an owner set is left without
    // one.
    for (TLesniMnozina *set : std::initializer_list<TLesniMnozina *>{
             ExistujiciPorostniSkupinaMN(), ExistujiciBezlesiMN(), ExistujiciJinyPozemekMN(), ExistujiciOstatniMN()})
        for (int i = 0; i < countOf(set); ++i)
            if (auto *areal = elementAt<TLesniPlosnyPrvek>(set, i))
                if (TNasobny_VlastnikMN *owners = areal->ExistujiciNasobny_VlastnikMN())
                    owners->SmazVsechnyPrvkyVMnozine();
}

// Walks only sets that exist, so clearing the rows adds no level to the compartment.
void TOddeleni::smazCisloTel()
{
    TDilecMN *parts = ExistujiciDilecMN();
    for (int i = 0; i < countOf(parts); ++i) {
        auto *part = elementAt<TDilec>(parts, i);
        TPorostMN *stands = part ? part->ExistujiciPorostMN() : nullptr;
        for (int k = 0; k < countOf(stands); ++k)
            if (auto *stand = elementAt<TPorost>(stands, k))
                stand->smazCisloTel();
    }
}

} // namespace pluvo
