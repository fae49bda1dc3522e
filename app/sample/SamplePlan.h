#pragma once

// The plan of the sample unit: the descriptive data of the same twelve
// compartments whose stand areas the sample map draws, kept in a
// generation-98 Paradox store inside the sample folder ("LHP/DATA", with
// its plan-level folder "LHP/PHS") and written by the store's own writer.
// Every stand area "7B2" of the map is the stand 2 of the sub-compartment B
// of compartment 7, with one stand group "1" (a second, "2", in a few old
// stands); its storeys, species, damage, afforestation and non-stocked rows
// follow what covers it on the map: forest of its age class, a clearing to
// be afforested, a young plantation or non-forest land. The area of each
// stand group (and of the non-stocked row of non-forest land) is the area
// the map draws of it, rounded to 0.01 ha as the plan rounds the areas it
// keeps; the stands', sub-compartments' and compartments' areas are their
// sums.
//
// Beside the store, the script "Vzor.qex" opens it as a unit, walks its
// compartments and writes a line of each (its number, how many
// sub-compartments it has and its stands' designations) into "Vzor.txt".

#include "app/sample/SampleProject.h"

#include <QString>

#include <memory>
#include <vector>

namespace pluvo {
class TLHC;
class TOddeleni;
} // namespace pluvo

namespace vorem::sample {

// The unit's name in the store's header (its code, kSampleLhcKod, is the
// map's too).
inline constexpr const char *kSampleLhcNazev = "Vzor";

// The store's data folder and the script inside the sample folder.
QString SamplePlanFolder(const QString &sampleFolder);
QString SamplePlanScript(const QString &sampleFolder);

// The unit header and the twelve compartments, built in memory.
std::unique_ptr<pluvo::TLHC> BuildSamplePlanHeader();
std::vector<std::unique_ptr<pluvo::TOddeleni>> BuildSamplePlan();

// Writes the store (anew: an earlier one is removed) and the script into
// the sample folder. The store's code lists are read from the folder
// "CISELNIK" of the program folder; when there is none, empty code lists
// are written there first. False, with the reason, on failure.
bool WriteSamplePlan(const QString &sampleFolder, const QString &programFolder, QString *reason = nullptr);

// The cursor rules of the sample's data-entry window (the examples of
// PravidlaZPrikladu) as a model file in the sample folder: what an
// installation supplies as its own rule tree.
QString SampleCursorRulesFile(const QString &sampleFolder);
bool WriteSampleCursorRules(const QString &sampleFolder, QString *reason = nullptr);

// The text of the script, which finds the store by a path relative to the
// program's folder.
QString SamplePlanScriptText();

} // namespace vorem::sample
