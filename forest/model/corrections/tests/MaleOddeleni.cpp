/*
 * Builds a small forest tree with one compartment for tests, runs correction operations on it by
 * name and compares its state before and after. The tree grows from the top down, since the
 * building methods below the compartment take or look up the parent they add to. Vyfot() flattens
 * a tree into a map of texts, and the Rozdil functions turn two such maps into readable lines,
 * each variant filtering the result of the one before it.
 */
#include "forest/model/corrections/tests/MaleOddeleni.h"

#include "forest/model/sets/ForestWalk.h"
#include "forest/model/sets/e_Vlastnosti.h"

#include <gtest/gtest.h>

namespace pluvo::test {

// The classes have to be registered before the first element is made. Here and below, the accessor
// called right after SetNovyPrvek() is relied on to give the element just added.
MaleOddeleni::MaleOddeleni()
{
    EnsureForestClasses();
    header.OddeleniMN()->SetNovyPrvek(QStringLiteral("1"));
    odd = header.OddeleniMN()->Oddeleni();
    odd->SetODD(1);
}

// Two calls with the same `dilec` put both stands under one parent, while the stand itself is
// added anew each time.
TPorost *MaleOddeleni::porost(const char *dilec, const char *porost)
{
    TDilec *dil = odd->DilecJmenem(QString::fromLatin1(dilec));
    if (!dil) {
        odd->DilecMN()->SetNovyPrvek(QString::fromLatin1(dilec));
        dil = odd->Dilec();
        dil->SetDIL(QString::fromLatin1(dilec));
        dil->VlastnostiMNCreateKdyzNejsou();
    }
    dil->PorostMN()->SetNovyPrvek(QString::fromLatin1(porost));
    TPorost *por = dil->Porost();
    por->SetPOR(QString::fromLatin1(porost));
    por->VlastnostiMNCreateKdyzNejsou();
    return por;
}

TPorostniSkupina *MaleOddeleni::skupina(TPorost &por, const char *psk, double plocha)
{
    TPorostniSkupina *group = AddGroup(por, psk, "3K", "3K1", plocha);
    group->VlastnostiMNCreateKdyzNejsou();
    return group;
}

// Age, area and stocking go straight into the fields, so a test gets exactly the numbers it
// passes, without side effects of setters.
TEtaz *MaleOddeleni::etaz(TPorostniSkupina &psk, const char *oznaceni, int vek, double plocha, int zakm)
{
    psk.EtazMN()->SetNovyPrvek(QString::fromLatin1(oznaceni));
    TEtaz *storey = psk.EtazMN()->Etaz();
    storey->FVEK = vek;
    storey->FETAZ_PS = plocha;
    storey->FZAKM = zakm;
    storey->SetETAZNatvrdo(QString::fromLatin1(oznaceni));
    storey->VlastnostiMNCreateKdyzNejsou();
    return storey;
}

TDrevina *MaleOddeleni::drevina(TEtaz &storey, const char *kod, int zast)
{
    storey.DrevinaMN()->SetNovyPrvek(QString::fromLatin1(kod));
    TDrevina *row = storey.Drevina();
    row->SetDR_ZKR(QString::fromLatin1(kod));
    row->FZAST = zast;
    row->VlastnostiMNCreateKdyzNejsou();
    return row;
}

// An unknown name records a test failure and returns a default result, so the test goes on instead
// of stopping here.
VysledekOperace MaleOddeleni::spust(const QString &jmeno, const QStringList &argumenty,
                                    const std::function<void(TObecnyLesniPrvek &)> &predZapisem)
{
    const OperaceOddeleni *op = NajdiOperaci(jmeno);
    if (!op) {
        ADD_FAILURE() << "no operation " << jmeno.toStdString();
        return {};
    }
    // Kept in a named variable so that the opened arguments live until the operation has finished.
    OtevreneArgumenty args(*op, argumenty);
    return SpustOperaci(*odd, *op, args.argumenty(), predZapisem);
}

// Keys are made of designation, class and property, so an element whose designation changes shows
// up as one gone and one added.
Snimek Vyfot(TElement &root)
{
    Snimek out;
    WalkPreOrder(&root, [&](TElement *e) {
        // Colours are recorded with their owning element further down, not as elements of their
        // own.
        if (dynamic_cast<TVlastnostiMN *>(e) || dynamic_cast<TVlastnosti *>(e))
            return;
        const QString key = OznaceniVProtokolu(*e) + QLatin1Char('/') + e->ClassName();
        // An empty set holds nothing a store would write: it counts as none.
        if (auto *set = dynamic_cast<TLesniMnozina *>(e)) {
            if (set->GetCount() > 0)
                out[key + QStringLiteral(".count")] = QString::number(set->GetCount());
            return;
        }
        const ClassInfo &c = e->classInfo();
        for (int i = 0; i < c.propertyCount(); ++i) {
            const PropInfo &p = *c.property(i);
            // Only readable, writable properties declared as stored are taken, and object
            // properties are left out because the walk reaches elements itself.
            if (p.hasGetter() && p.hasSetter() && p.storedDeclared() && p.kind != tkClass)
                out[key + QLatin1Char('.') + p.name] = e->GetPropertyStringByName(p.name);
        }
        if (auto *forest = dynamic_cast<TObecnyLesniPrvek *>(e)) {
            out[key + QStringLiteral(".#edit")] = forest->BylEditovan() ? QStringLiteral("1") : QStringLiteral("0");
            // An element without a colour list gets no entry, whereas an empty list gives an empty
            // text, so the two remain distinguishable. Colours are written in hexadecimal, 255 as
            // "ff".
            if (TVlastnostiMN *colours = forest->GetVlastnostiMN()) {
                QStringList texts;
                for (TColor colour : colours->VsechnyBarvy())
                    texts << QString::number(colour, 16);
                out[key + QStringLiteral(".#barvy")] = texts.join(QLatin1Char(','));
            }
        }
    });
    return out;
}

QStringList Rozdil(const Snimek &before, const Snimek &after)
{
    QStringList out;
    QStringList keys = before.keys() + after.keys();
    keys.removeDuplicates();
    keys.sort();
    for (const QString &key : keys) {
        const QString a = before.value(key, QStringLiteral("<none>"));
        const QString b = after.value(key, QStringLiteral("<none>"));
        if (a != b)
            out << QStringLiteral("%1: %2 → %3").arg(key, a, b);
    }
    return out;
}

// The ".#" mark is what Vyfot() puts in the keys of edit marks and colours, so the two must be
// changed together.
QStringList RozdilHodnot(const Snimek &before, const Snimek &after)
{
    QStringList out;
    for (const QString &line : Rozdil(before, after))
        if (!line.contains(QLatin1String(".#")) && !line.contains(QLatin1String("BylEditovan:")))
            out << line;
    return out;
}

// For filters that drop elements: values that vanished and changed set sizes, such as 3 → 2, are
// expected, so what remains shows changes to surviving elements and additions.
QStringList RozdilKromeVyrazenych(const Snimek &before, const Snimek &after)
{
    QStringList out;
    for (const QString &line : RozdilHodnot(before, after))
        if (!line.endsWith(QStringLiteral("→ <none>")) && !line.contains(QLatin1String(".count:")))
            out << line;
    return out;
}

} // namespace pluvo::test
