#pragma once

// The sample's page layout wider than one A4 sheet: a model file beside
// the sample map that a script shows in a map window and prints over two
// sheets.

#include <QString>

namespace vorem::sample {

// The layout's model file in the sample folder.
inline constexpr char kLayoutFileName[] = "Rozvrzeni.zuk";
// The script beside it that shows the layout in a map window; the
// window's "Tisk" prints it into kLayoutPdfName there.
inline constexpr char kLayoutScriptName[] = "Rozvrzeni.qex";
inline constexpr char kLayoutPdfName[] = "Rozvrzeni.pdf";
// The layout's size in metres of paper and where its vertical mark line
// lies (its centre, from the left edge).
inline constexpr double kLayoutWidth = 0.38;
inline constexpr double kLayoutHeight = 0.25;
inline constexpr double kLayoutMarkX = 0.188;

// Writes the layout "Rozvrzeni" into the sample folder (a frame, a title,
// a legend of swatches and texts, and a red vertical mark line) and the
// script that shows it; the script names the sample folder as "vzor"
// below the program's folder. False with the reason when a file could not
// be written.
bool WriteSampleLayout(const QString &sampleFolder, QString *reason = nullptr);

} // namespace vorem::sample
