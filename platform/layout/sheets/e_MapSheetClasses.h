#pragma once

// The sheets of the derived state map series, one class per scale. A sheet
// is a named rectangle of the map; a coarser sheet class descends from the
// finer one it is divided into (1:10000 and 1:25000 from 1:5000, 1:50000
// from 1:10000), so a renderer asking for a class meets its coarser sheets
// too.

#include "platform/geometry/plane/e_RectEntity.h"

namespace pluvo {

// 1:2000 sheet.
class TSMO_2 : public TRectEntity {
    PLUVO_CLASS(TSMO_2, TRectEntity)
};

// 1:5000 sheet.
class TSMO_5 : public TSMO_2 {
    PLUVO_CLASS(TSMO_5, TSMO_2)
};

// 1:10000 sheet.
class TSMO_10 : public TSMO_5 {
    PLUVO_CLASS(TSMO_10, TSMO_5)
};

// 1:25000 sheet: a quarter of a 1:50000 sheet, made of 1:5000 sheets.
class TSMO_25 : public TSMO_5 {
    PLUVO_CLASS(TSMO_25, TSMO_5)
};

// 1:50000 sheet.
class TSMO_50 : public TSMO_10 {
    PLUVO_CLASS(TSMO_50, TSMO_10)
};

void RegisterLayoutSheetClasses();

} // namespace pluvo
