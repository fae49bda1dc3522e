#include "forest/model/corrections/ZurnalOprav.h"

#include "forest/model/levels/e_PorostniSkupina.h"
#include "forest/model/sets/e_LesniMnozina.h"
#include "forest/model/sets/e_ObecnyLesniPrvek.h"
#include "forest/model/sets/e_Vlastnosti.h"
#include "platform/core/elements/PropertyText.h"
#include "platform/core/elements/Reflection.h"
#include "platform/core/elements/StoredValues.h"

#include <algorithm>
#include <memory>

namespace pluvo {

QString OznaceniVProtokolu(const TElement &element)
{
    static const QString full = QStringLiteral("CeleOznaceni");
    if (element.HasPropertyByName(full))
        return element.GetPropertyStringByName(full).trimmed();
    return element.GetName();
}

void ZurnalOprav::oznacEditovany(TObecnyLesniPrvek &element)
{
    if (!m_editovan.contains(&element))
        m_editovan.insert(&element, element.BylEditovan());
    element.SetBylEditovan(true);
}

void ZurnalOprav::predKrokem(TObecnyLesniPrvek &element)
{
    if (predZapisem)
        predZapisem(element);
}

void ZurnalOprav::zapis(TObecnyLesniPrvek &element, const char *property, const std::function<void()> &apply,
                        std::function<void()> undo)
{
    predKrokem(element);
    // The value before the run is kept at the first change of the property;
    // the protocol compares it with the value after the run.
    // The look-up borrows the caller's name; the entry keeps its own copy,
    // since a name may live in a temporary of the caller.
    if (!m_zmenene.contains({&element, QByteArray::fromRawData(property, qstrlen(property))})) {
        const PropInfo *info = element.classInfo().property(QString::fromLatin1(property));
        const QByteArray name(property);
        m_zmenene.insert({&element, name}, m_zaznamy.size());
        m_zaznamy.push_back({&element, name, info, info ? GetStoredPropertyText(&element, *info) : QString()});
    }
    // The undo step goes in first: a setter that refuses the value may have
    // changed part of the element already.
    m_kroky.push_back(std::move(undo));
    try {
        apply();
    } catch (const std::exception &e) {
        throw ChybaZapisu(
            QStringLiteral("%1: hodnotu %2 nelze zapsat (%3)")
                .arg(OznaceniVProtokolu(element), QLatin1String(property), QString::fromStdString(e.what())));
    }
    oznacEditovany(element);
}

namespace {

// Designations of the elements of one protocol, each made once. A species
// row is designated by its storey (TDrevina::CeleOznaceni): the storey's
// designation is made once for all its rows.
class OznaceniProtokolu {
public:
    const QString &operator()(const TElement &element)
    {
        auto it = m_hotova.constFind(&element);
        if (it != m_hotova.constEnd())
            return *it;
        const auto *row = dynamic_cast<const TDrevina *>(&element);
        const TEtaz *storey = row ? row->OwnerEtaz() : nullptr;
        if (!storey)
            return *m_hotova.insert(&element, OznaceniVProtokolu(element));
        auto st = m_etaze.constFind(storey);
        if (st == m_etaze.constEnd())
            st = m_etaze.insert(storey, storey->CeleOznaceni());
        return *m_hotova.insert(&element, (*st + QStringLiteral(" Drev: ") + row->FDR_ZKR).trimmed());
    }

private:
    QHash<const TElement *, QString> m_hotova;
    QHash<const TEtaz *, QString> m_etaze; // as the storey gives it, untrimmed
};

} // namespace

QStringList ZurnalOprav::protokol() const
{
    QStringList out = m_hotovyProtokol;
    OznaceniProtokolu oznaceni;
    for (const Zaznam &z : m_zaznamy) {
        if (!z.element) {
            out << z.text;
            continue;
        }
        const QString after = z.info ? GetStoredPropertyText(z.element, *z.info) : QString();
        if (after == z.text)
            continue;
        out << QStringLiteral("%1: %2 %3 → %4")
                   .arg(oznaceni(*z.element), QString::fromLatin1(z.property), z.text, after);
    }
    return out;
}

void ZurnalOprav::objem(TDrevina &row, const char *property, int TDrevina::*field, int volume)
{
    pole(row, property, field, BezKury ? ObjemSKurou(volume, row.FDR_ZKR) : volume);
}

void ZurnalOprav::setterem(TObecnyLesniPrvek &element, const char *property, std::function<void()> apply,
                           std::function<void()> undo)
{
    zapis(element, property, apply, std::move(undo));
}

void ZurnalOprav::krok(TObecnyLesniPrvek &element, std::function<void()> apply, std::function<void()> undo)
{
    predKrokem(element);
    m_kroky.push_back(std::move(undo));
    try {
        apply();
    } catch (const std::exception &e) {
        throw ChybaZapisu(QStringLiteral("%1: změnu nelze provést (%2)")
                              .arg(OznaceniVProtokolu(element), QString::fromStdString(e.what())));
    }
    oznacEditovany(element);
}

void ZurnalOprav::barvyBile(TObecnyLesniPrvek &element)
{
    TVlastnostiMN *list = element.GetVlastnostiMN();
    if (!list)
        return;
    std::vector<TColor> before = list->VsechnyBarvy();
    if (std::all_of(before.begin(), before.end(), [](TColor c) { return c == clInfoBk; }))
        return;
    krok(
        element, [list] { list->dejVsechyBarvyBile(); },
        [list, before = std::move(before)] { list->NastavVsechnyBarvy(before); });
}

void ZurnalOprav::barva(TObecnyLesniPrvek &element, const QString &property, qint32 colour)
{
    const TColor before = element.GetBarva(property);
    if (before == colour)
        return;
    krok(
        element, [&element, property, colour] { element.SetBarva(property, colour); },
        [&element, property, before] { element.SetBarva(property, before); });
}

void ZurnalOprav::doSmazanych(TObecnyLesniPrvek &owner, TLesniMnozina &live,
                              std::function<TLesniMnozina *()> deleted, TObecnyLesniPrvek &child)
{
    const int index = live.IndexOf(&child);
    if (index < 0)
        return;
    const bool novy = child.GetBylNoveVytvoren();
    const QString name = OznaceniVProtokolu(child);
    auto target = std::make_shared<TLesniMnozina *>(nullptr);
    krok(
        owner,
        [&live, &child, novy, target, deleted = std::move(deleted)] {
            live.RemoveElement(&child);
            if (!novy) {
                *target = deleted();
                if (*target)
                    (*target)->AddElement(&child);
            }
        },
        [&live, &child, index, target] {
            if (*target)
                (*target)->RemoveElement(&child);
            live.InsertElement(index, &child);
        });
    if (novy)
        m_uvolnit.push_back(&child);
    zprava(QStringLiteral("%1: odstraněno").arg(name));
}

void ZurnalOprav::uvolni(TObecnyLesniPrvek &owner, TLesniMnozina &set, TObecnyLesniPrvek &child)
{
    const int index = set.IndexOf(&child);
    if (index < 0)
        return;
    const QString name = OznaceniVProtokolu(child);
    krok(
        owner, [&set, &child] { set.RemoveElement(&child); },
        [&set, &child, index] { set.InsertElement(index, &child); });
    m_uvolnit.push_back(&child);
    zprava(QStringLiteral("%1: vyřazeno").arg(name));
}

void ZurnalOprav::dokonci()
{
    m_hotovyProtokol = protokol();
    m_zaznamy.clear();
    m_zmenene.clear();
    for (TObecnyLesniPrvek *child : m_uvolnit)
        delete child;
    m_uvolnit.clear();
    m_kroky.clear();
    m_editovan.clear();
}

void ZurnalOprav::vratZpet()
{
    for (auto it = m_kroky.rbegin(); it != m_kroky.rend(); ++it)
        (*it)();
    m_kroky.clear();
    for (auto it = m_editovan.begin(); it != m_editovan.end(); ++it)
        it.key()->SetBylEditovan(it.value());
    m_editovan.clear();
    m_uvolnit.clear();
}

} // namespace pluvo
