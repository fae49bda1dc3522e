#pragma once

// The number of an areal element of the forest map tells what land it is: a
// stand (stand group), non-stocked forest land, other land, or another area.
// The bounds between these number ranges are plan settings in "TERTOPOL.INI"
// of the plan's PHS folder, section [Global].

#include <QString>

namespace pluvo::forest {

// The folder of "TERTOPOL.INI"; the transfer sets it before reading.
QString TertopolFolder();
void SetTertopolFolder(const QString &folder);

// Reads SpodniMezBezlesi (default 100), SpodniMezJine (500) and
// SpodniMezOstatni (900); a missing file or key gives the default. Until
// then all three bounds are 0.
void ReadTertopolLimits();
int SpodniMezBezlesi();
int SpodniMezJine();
int SpodniMezOstatni();

// A number text is plain when, trimmed, it is all digits and fits an
// integer. A text that is not plain is a stand and nothing else.
bool IsStandNumber(const QString &text);
bool IsNonStockedNumber(const QString &text);
bool IsOtherLandNumber(const QString &text);
bool IsOtherAreaNumber(const QString &text);

} // namespace pluvo::forest
