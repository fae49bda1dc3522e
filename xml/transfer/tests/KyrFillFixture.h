#pragma once

// A small forest map and a plan compartment that matches part of it, for
// the tests of the fill from the map: the map's units built by
// designation, stand groups with area geometry, attached properties and
// felling areas, and overlays of the groups with a forest-type layer.

#include "forest/model/levels/e_HierarchieMnoziny.h"
#include "forest/model/levels/e_NeporostniPrvky.h"
#include "forest/model/levels/e_Oddeleni.h"
#include "forest/model/levels/e_PorostniSkupina.h"
#include "gis/models/forest/e_ForestModel.h"

#include <QStringList>

#include <memory>
#include <ostream>

// Texts shown readably in test failures.
inline void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

namespace pluvo {

class TOwnerEntity;
class TPropertyGeometryElement;
class TOznaceniPorSkupinyHlaskaChybyMN;

namespace kyrtest {

// The classes of both models registered once.
void RegisterClasses();

class MapFixture {
public:
    MapFixture();
    ~MapFixture();

    Tgis_ForestModel &model() { return *m_model; }
    // A stand group (made when missing) of unit 1.
    Tgis_PorostniSkupina *group(int district, int odd, const char *dil, const char *por, const char *psk);
    Tgis_Porost *stand(int district, int odd, const char *dil, const char *por);
    // Area geometry of the group: one rectangle per part, side by side, each
    // `hectares` large (a multi-area for more than one part).
    void setArea(Tgis_PorostniSkupina *group, int parts, double hectares);
    // A value in the group's attached property list.
    void setProperty(Tgis_PorostniSkupina *group, const char *name, const char *value);
    void addFellingAreas(Tgis_PorostniSkupina *group, int count);
    // An overlay piece of `squareMetres` between the group and an element
    // of the forest-type layer with the values "NAME=value;NAME=value", in
    // the collection of that name ("OVERLAY", "OverlayPAR" or another).
    void overlay(Tgis_PorostniSkupina *group, const char *values, double squareMetres,
                 const char *collection = "OVERLAY");

private:
    std::unique_ptr<Tgis_ForestModel> m_model;
    std::unique_ptr<TOwnerEntity> m_layer;
    // Freed first: the overlays hold the groups they cover.
    std::unique_ptr<TOwnerEntity> m_overlays;
    std::unique_ptr<TOwnerEntity> m_parcelOverlays;
    std::unique_ptr<TOwnerEntity> m_otherOverlays;
};

// A plan compartment with one sub-compartment per letter and stands by
// designation, rows added on request.
class PlanFixture {
public:
    explicit PlanFixture(int odd);
    ~PlanFixture();
    TOddeleni &compartment() { return *m_odd; }
    TPorost *stand(const char *dil, const char *por);
    TPorostniSkupina *group(const char *dil, const char *por, const char *psk);
    TBezlesi *bezlesi(const char *dil, const char *por, int number);
    TJinyPozemek *jinyPozemek(const char *dil, const char *por, int number);
    TOstatni *ostatni(const char *dil, const char *por, int number);

private:
    std::unique_ptr<TOddeleni> m_odd;
};

// An error row as one text: "odd|dil|por|psk|code|text".
QStringList ErrorRows(const TOznaceniPorSkupinyHlaskaChybyMN &errors);

} // namespace kyrtest
} // namespace pluvo
