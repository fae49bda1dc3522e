#pragma once

// Small compartments built in memory for the tests of the corrections, and
// a picture of every stored value of a subtree, so that a test checks the
// values an operation may touch and that nothing else changed.

#include "forest/model/corrections/OperaceOddeleni.h"
#include "forest/model/testing/ForestTestSupport.h"

#include <QMap>

namespace pluvo::test {

class MaleOddeleni {
public:
    MaleOddeleni();
    TPorost *porost(const char *dilec, const char *porost);
    TPorostniSkupina *skupina(TPorost &por, const char *psk, double plocha);
    TEtaz *etaz(TPorostniSkupina &psk, const char *oznaceni, int vek, double plocha, int zakm = 10);
    TDrevina *drevina(TEtaz &etaz, const char *kod, int zast);

    // Runs an operation of the table with arguments given as texts.
    VysledekOperace spust(const QString &jmeno, const QStringList &argumenty = {},
                          const std::function<void(TObecnyLesniPrvek &)> &predZapisem = {});

    TLHC header;
    TOddeleni *odd = nullptr;
};

// A compartment of one stand "A 1" with one stand group "1" of the area
// and one storey "1" of the age on the whole group area.
struct JednaEtaz {
    explicit JednaEtaz(int vek = 50, double plocha = 1.0)
    {
        por = m.porost("A", "1");
        psk = m.skupina(*por, "1", plocha);
        etaz = m.etaz(*psk, "1", vek, plocha);
    }
    MaleOddeleni m;
    TPorost *por = nullptr;
    TPorostniSkupina *psk = nullptr;
    TEtaz *etaz = nullptr;
};

// Every stored value, colour, edit mark and set size of the subtree, keyed
// by the element's designation, class and property.
using Snimek = QMap<QString, QString>;
Snimek Vyfot(TElement &root);
// "key: old → new" for every key that differs.
QStringList Rozdil(const Snimek &before, const Snimek &after);
// The differences of the values, without edit marks and colours.
QStringList RozdilHodnot(const Snimek &before, const Snimek &after);
// The differences a filter leaves beside the elements it dropped, the set
// sizes and the edit marks of their owners: none when it kept what it kept
// as it was.
QStringList RozdilKromeVyrazenych(const Snimek &before, const Snimek &after);

} // namespace pluvo::test
