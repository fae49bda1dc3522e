#pragma once

// The sample project that comes with VOREM: the map of a small forest unit
// made by a program of our own when VOREM is built. The unit has twelve
// compartments in a grid of four by three, each of nine stand areas (three
// sub-compartments "A" to "C", each of three stands), 108 stand areas in
// all, designated by compartment number, sub-compartment letter and stand
// number ("7B2"). The compartment lines, a forest road, a stream, point symbols
// (survey points and remarkable trees) and the compartment numbers as texts
// complete it. The symbology it needs (Srafy.txt, linzn.txt, Fonty.txt with
// its symbol font, PALETA.TXT) is written beside the data: small files in
// the grammars the symbology readers take.
//
// Files of the sample folder: "Vzor.zuk" (the project's map data, a model
// file whose root is the owner entity "DATA") and the symbology files; the
// plan of the same unit and its script are written by SamplePlan.h.

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QImage;

namespace pluvo {
class TElement;
class TPolyLineCollection;
class TAreaCollection;
class TOwnerEntity;
class TDevice;
class TInterpretScript;
} // namespace pluvo

namespace vorem::sample {

// One stand area of the map, as the map and the sample plan both see it:
// compartment 1 to 12, sub-compartment "A" to "C", stand 1 to 3, what
// covers it and its age class (0 to 5, young to old).
struct SampleStandArea {
    enum class Cover { Forest, Clearing, Plantation, NonForest };
    int compartment = 0;
    QChar subCompartment;
    int stand = 0;
    Cover cover = Cover::Forest;
    int ageClass = 0;
    // A steady number in [0, 1) of the area, for values that vary.
    double variation = 0;
    // The cell (i, j) of the grid the map draws the stand in.
    int column = 0;
    int row = 0;
    // "7B2": compartment, sub-compartment and stand.
    QString designation() const;
    // Old forest stands with a regenerated gap: the plan gives them a
    // second stand group "2", and the map draws the gap as an area of its
    // own (a corner of the stand's cell, hatched as a young plantation).
    bool hasSecondGroup() const;
    // The area in hectares the map draws of the stand group (1, or 2 for
    // the gap; for non-forest land 1 is the whole cell): the sum of the
    // areas of its pieces, unrounded; 0 for a group the stand has not.
    double drawnArea(int group) const;
};
// The area of the cell (i, j) of the 12 × 9 grid, (0, 0) the south-west one.
SampleStandArea SampleStandAt(int i, int j);
// Every stand area, ordered by compartment, sub-compartment and stand.
std::vector<SampleStandArea> SampleStandAreas();

// The unit's number, in the plan's header and on every stand area.
inline constexpr int kSampleLhcKod = 901001;

// The parcel groups of the sample (cadastral area kSampleKatastr): group 1
// in the west, group 2 in the east. Their common border cuts through the
// stands of the sixth column of the three southern rows, whose stand group
// "1" is drawn as two areas, one on either side; compartment 12 lies on no
// parcel group. Both lists hold stand groups as "2A3/1" (stand
// designation, "/", stand group), sorted.
inline constexpr int kSampleKatastr = 600001;
QStringList SampleGroupsOnTwoParcelGroups();
QStringList SampleGroupsWithoutParcelGroup();

// The parcel-group areas (TopoL area objects of kind kParcelGroupAreaKind
// with the attributes KU_KOD and SKP) and the lines bordering them, each
// border once.
inline constexpr int kParcelGroupAreaKind = 2;
pluvo::TAreaCollection *BuildSampleParcelGroups();
pluvo::TPolyLineCollection *BuildSampleParcelGroupBorders();

// The parcel block's parts (TopoL area objects of kind kParcelAreaKind): 12
// squares of 100 m south of the forest in two cadastral areas (the western
// three columns in kSampleKatastr, the eastern three in kSampleKatastr2),
// with the attributes KU_KOD, SKP (parcel group), PARCELA (the parcel
// number in one text, "*57" a building parcel; parcels 102 and 203 of two
// parts, 203 in two groups), VLASTNIK (owner number, "0" or empty for
// none), OLH_ID and OLH_PR_TIT (forest manager) and VYMERA (official area
// in hectares), and the lines bordering them, each border once.
inline constexpr int kSampleKatastr2 = 600002;
inline constexpr int kParcelAreaKind = 4;
pluvo::TAreaCollection *BuildSampleParcels();
pluvo::TPolyLineCollection *BuildSampleParcelBorders();

// The sample project's name and the file names in its folder.
inline constexpr const char *kProjectName = "Vzor";
QString DataFileName(const QString &folder);
// The layers of the sample the roles of the installed tools name (role →
// path from the world, "ObjectModel.DATA.SkupinyLinie"): the generator
// keeps them beside the project file, so that the sample opens ready.
QMap<QString, QString> SampleLayerRoles();

// The element "DATA": the layers "Porosty" (stand areas, TopoL area objects
// named by their designation, colour and symbol codes, of kind
// kStandAreaKind (kNonForestAreaKind for non-forest land), their stand
// group in the property "PSK" (empty for non-forest land); a stand with two stand groups, or one cut by the
// parcel groups' border, has an area per piece), "Linie"
// (compartment lines, road, stream), "Body" (point symbols) and "Popisy"
// (compartment numbers as point objects named by the number). The same
// seed-free arithmetic gives the same map on every build.
pluvo::TOwnerEntity *BuildSampleData();

// Every stand border: the edges of the 12 × 9 grid, each a line object
// from one grid node to the next, shared by the two stands beside it.
pluvo::TPolyLineCollection *BuildSampleStandBorders();

// The sample map as TopoL blocks in the folder "MAPA" of the sample folder
// (POROSTY.BLK: the stand borders and the stand areas; LINIE.BLK: the
// compartment lines, the road and the stream; BODY.BLK: the point
// symbols; POPISY.BLK: the compartment numbers as texts in code page
// 1250; SKUPINY.BLK: the parcel groups with their borders, kept out of the
// layer script), the layer script "Vzor.lay" naming the others, and the stroke font of
// the texts' digits ("Simp.LVF") in the program folder given. The stand
// areas are objects of kind 1 with their attribute table "P0001.DBF"
// (unit LHC, designation OZNACENI, compartment ODD, sub-compartment DIL,
// stand POR, stand group PSK, age class VEKTR, cover POKRYV, area PLOCHA in
// square metres, measured area VYMERA in hectares),
// the parcel groups objects of kind 2 with "P0002.DBF" (cadastral area
// KU_KOD, parcel group SKP), made from the definitions the generator
// writes into the folder "Atributy" of the sample.
inline constexpr const char *kLayerScriptName = "Vzor.lay";
inline constexpr const char *kAttributeDefinitionsFolder = "Atributy";
inline constexpr int kStandAreaKind = 1;
// Non-forest land: a stand of the plan without a stand group, its area of
// its own kind (its table "P0003.DBF" has the columns of "P0001.DBF").
inline constexpr int kNonForestAreaKind = 3;
bool WriteSampleBlocks(const QString &folder, const QString &programFolder, QString *reason = nullptr);

// The symbology files in the folder, with the TopoL kinds table
// "znacky.dbf" of the sample's line, point and area kinds; false when one
// could not be written.
bool WriteSampleSymbology(const QString &folder, QString *reason = nullptr);

// The whole sample folder: symbology and the data file.
bool WriteSampleProject(const QString &folder, QString *reason = nullptr);

// Draws the data's layers on the device, pass by pass: areas, lines,
// points, then labels (stand designations and compartment numbers). The
// symbology is read from the service directory, which the caller sets.
void DrawSampleData(pluvo::TElement *data, pluvo::TDevice *device);

// The renderers of DrawSampleData as an interpret script for the
// universal renderer of a map window, in the same passes: stand areas,
// the rasters of a raster layer, lines, point symbols, then the stand
// designations and compartment numbers (texts sized for a reference scale
// of 1 : 10 000).
pluvo::TInterpretScript *BuildSampleInterpretScript();

// The reference scale the sample's texts and symbols are sized for.
inline constexpr double kSampleVirtualScale = 10000.0;

// Makes the sample folder's palette and symbology the program's (the
// palette loaded, the folder the service directory), for a program that
// shows the sample project.
void UseSampleSymbology(const QString &folder);

// Opens the sample folder (its palette, its symbology as the service
// directory, its data file), draws the whole map fitted into a picture of
// the size and returns it; a null picture, with the reason, when the data
// file could not be read. The program's palette and service directory are
// as before afterwards.
QImage RenderSampleMap(const QString &folder, int width, int height, QString *reason = nullptr);

// RenderSampleMap with the view `zoom` times closer around the unit's
// centre and `underlay` drawing on the device first (under the map).
QImage RenderSampleMapOver(const QString &folder, int width, int height, double zoom,
                           const std::function<void(pluvo::TDevice *)> &underlay, QString *reason = nullptr);

// The unit's extent in model coordinates (the outer border of its grid).
void SampleUnitBox(double &minX, double &minY, double &maxX, double &maxY);

// RenderSampleMap written to a PNG file; false with the reason on failure.
bool RenderSampleMapToPng(const QString &folder, const QString &pngFile, int width, int height,
                          QString *reason = nullptr);

// Registers the classes the sample's data and drawing need, once, for a
// program that does not run the whole start-up (the generator, tests).
void RegisterSampleClasses();

// Where the program finds its sample: the folder "vzor" beside it. Its
// symbology is the installation's: a project without symbology of its own
// is drawn with it.
inline constexpr const char *kSampleFolderName = "vzor";
QString SampleFolderBesideProgram();

} // namespace vorem::sample
