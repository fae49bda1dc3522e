#pragma once

// The connections of a TopoL line to the next lines of the boundaries of
// the areas on its two sides, as the block's line record holds them and a
// line object carries them.

#include <QtGlobal>

namespace pluvo::topol {

// One connection: the number of the next line and whether the area lies on
// that line's left side (it is then walked from its first vertex).
struct TKohoZaco {
    static constexpr int kSize = 5;
    qint32 Koho = 0;
    bool Zaruku = false;
    bool operator==(const TKohoZaco &) const = default;
};

// The connections at a line's first vertex (Rukou) and last vertex (Nohou).
struct TRukouNohou {
    static constexpr int kSize = 10;
    TKohoZaco Rukou;
    TKohoZaco Nohou;
    bool operator==(const TRukouNohou &) const = default;
};

// Connections for the area on the left (Levou) and on the right (Pravou).
struct TDrziSe {
    static constexpr int kSize = 20;
    TRukouNohou Levou;
    TRukouNohou Pravou;
    bool operator==(const TDrziSe &) const = default;
};

} // namespace pluvo::topol
