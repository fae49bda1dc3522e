#pragma once

// The map models of the sample that the forestry transfer reads, added to
// the sample project's data file ("Vzor.zuk", root "DATA"):
//  - "LHC": the forest map model, built by the forest model builder from the
//    sample's stand blocks (MAPA/POROSTY.BLK, written before);
//  - "SkupinyPlochy" and "SkupinyLinie": the stand groups of that model as
//    areas, and their border lines, the first layer of the overlays;
//  - "TypyLesa" and "TypyLesaLinie": a small forest-type layer of three
//    strips across the unit (LT, SLT, LES_OBL, LO_CAST) and its borders;
//  - "Parcely", "ParcelyCasti" and "ParcelyCastiLinie": two parcels, a northern
//    and a southern half of the unit, each of one part (LVC, OLH, OLH_ID,
//    OLH_PR_TIT; the parcel's land use), the parts as a layer, and their
//    borders; "ModelParcel", the parcel model over those parcels (cadastral
//    area 600001 "Vzorová", parcel group 1), which the parcel dialog of the
//    editor "Části parcel" writes into;
//  - "OrgUrovne" and "OrgUrovneLinie": the organisation levels (N_KOD the
//    district, N_KOD1 the ranger district, N_KOD2 empty), two halves;
//  - "EVL" and "EVLLinie": one site of European importance (N_KOD, N_KAT
//    "EVL", N_NAZEV) in the north-east of the unit;
//  - "Rastry": an empty raster layer, where the raster editor places the
//    scanned sheets dropped on the map window.
// None of these layers is drawn into the sample picture; the map window
// draws the parcel parts as their numbers and their borders as lines.
//
// Beside the program, in "KYR/VOREM", the overlay scripts the main window's
// forestry buttons run: the start scripts build the object model's
// collection "OVERLAY" (stand groups over forest types, organisation
// levels or sites of European importance) or "OverlayPAR" (stand groups
// over parcel parts) with the two-layer overlay tool, each
// piece one of its stand group's owners (the transfer's tallies walk
// them); the finish scripts free it again.

#include <QString>
#include <QStringList>

namespace vorem::sample {

inline constexpr const char *kForestTypeLayer = "TypyLesa";
inline constexpr const char *kParcelPartLayer = "ParcelyCasti";
inline constexpr const char *kOrgLevelLayer = "OrgUrovne";
inline constexpr const char *kProtectedSiteLayer = "EVL";
inline constexpr const char *kRasterLayer = "Rastry";

// The forest types of the three strips, west to east.
QStringList SampleForestTypes();

// Adds the models above to the data file of the sample folder, whose
// stand blocks are written already.
bool WriteSampleMapModels(const QString &sampleFolder, QString *reason = nullptr);

// The layers above that the sample's map leaves out: its maps file lists
// them switched off (the parcel parts and their borders are drawn, as
// numbers and lines).
QStringList SampleLayersNotDrawn();
// The sample's maps file: one thematic map "Porostní mapa" of every layer
// of the sample's data file, in its order, those of SampleLayersNotDrawn
// switched off.
bool WriteSampleMaps(const QString &sampleFolder, const QString &mapsFile, QString *reason = nullptr);

// The overlay scripts, written into programFolder/KYR/VOREM.
bool WriteSampleOverlayScripts(const QString &programFolder, QString *reason = nullptr);
// The names of those scripts.
QStringList SampleOverlayScriptNames();

// Registers the classes the models are made of (forest model and its
// builder, parcels, overlays).
void RegisterSampleMapModelClasses();

} // namespace vorem::sample
