#pragma once

// The sheets of the national base map: 1:200000 sheets from a fixed table
// of corners in the national grid, each quartered into 1:100000 sheets,
// those into 1:50000 and those into 1:25000 sheets, and each 1:50000 sheet
// cut into 5 x 5 sheets of 1:10000. TMapsZM selects one sheet a level,
// answers its corners, centre, orientation and name ("12-34-05"), and
// finds the sheet at a point. Corners are numbered 1 north-west, 2
// north-east, 3 south-west, 4 south-east, in internal coordinates.
//
// Sheet 16 of 1:200000 lacks its north-east corner in the table and is
// left out: the valid numbers are 1 to 4, 11 to 15, 21 to 26 and 32 to 35.

#include "platform/geometry/plane/e_RectEntity.h"

#include <algorithm>
#include <array>

namespace pluvo {

class TMapsZM : public TRectEntity {
    PLUVO_CLASS(TMapsZM, TRectEntity)
public:
    using Corners = std::array<TDoubleCoord, 4>;

    TMapsZM();

    // Corner 1..4 of the sheet of the current Scale; 0 for another index.
    double GetXCorn(int index) const;
    double GetYCorn(int index) const;
    // The name of the sheet of the current Scale holding the point, empty
    // when none does. The search leaves the levels set to the sheet found
    // (or to the last ones tried).
    QString GetNameByCoords(double x, double y);

    int Scale() const { return m_scale; }
    void SetScale(int scale) { m_scale = scale; }
    int Map200() const { return m_map[0]; }
    void SetMap200(int v);
    int Map100() const { return m_map[1]; }
    void SetMap100(int v);
    int Map50() const { return m_map[2]; }
    void SetMap50(int v);
    int Map25() const { return m_map[3]; }
    void SetMap25(int v);
    int Map10() const { return m_map[4]; }
    void SetMap10(int v);
    double ZMCenterX() const;
    double ZMCenterY() const;
    // The direction of the bottom edge (corner 3 to 4) in (0, 2π].
    double Angle() const;
    QString MapName() const;
    // Selects a 1:10000 sheet by its name; a name that cannot be read is
    // reported in a message box, with the levels read so far kept.
    void SetMapName(const QString &name);

    quint32 Color = 0;
    double PenWidth = 0;
    int PenStyle = 0;

    static bool ValidMap200(int number);
    // The corners of the sheet of the current Scale, and of the selected
    // sheet of a level (0 for 1:200000 to 4 for 1:10000).
    const Corners &CurrentCorners() const;
    const Corners &LevelCorners(int level) const { return m_corners[size_t(std::clamp(level, 0, 4))]; }

private:
    int levelOfScale() const;
    std::array<int, 5> m_map{};
    std::array<Corners, 5> m_corners{};
    int m_scale = 200000;
};

void RegisterBaseMapSheetClasses();

// The valid 1:200000 sheet numbers in ascending order.
const std::array<int, 19> &BaseMapSheetNumbers();

} // namespace pluvo
