#pragma once

// The kind of a forest-data source, and the program-wide switch that says
// which database engine the code lists use: only DBlite selects the SQLite
// code-list database, every other kind the Paradox tables.

#include "platform/core/elements/Reflection.h"

namespace pluvo {

enum TTypDatLHP : quint8 {
    LHP160 = 0,
    qob97 = 1,
    qob98 = 2,
    IsHul98 = 3,
    IsHul99a = 4,
    OraIDC = 5,
    qob99 = 6,
    NeniLHP = 7, // no data loaded: the value at program start
    isHul2000 = 8,
    OraLCR = 9,
    DBlite = 10,
};

// The value names, for published properties of this type.
const EnumInfo &TypDatLHPEnum();

// The program-wide switch; NeniLHP from start-up. Only the map-to-database
// transfer and the exchange-XML import write it.
TTypDatLHP GlobalTypDatLHP();
void SetGlobalTypDatLHP(TTypDatLHP value);
// True while the switch selects SQLite.
inline bool CodeListsUseSqlite()
{
    return GlobalTypDatLHP() == DBlite;
}

} // namespace pluvo
