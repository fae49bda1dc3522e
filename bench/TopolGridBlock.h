#pragma once

// A TopoL block of a grid of square areas for the benchmarks: cellsY rows
// by cellsX columns of areas, each bordered by four lines shared with its
// neighbours, every line of verticesPerLine vertices, the lines connected
// at the grid's nodes as the block format wants them. Lines and areas get
// the colour codes given (areas cycle through six codes from areaColour;
// 0 leaves every code 0).

#include "platform/exchange/topol/testing/TopolBlockBuilder.h"

#include <vector>

namespace bench {

struct TopolGrid {
    int cellsY = 0;
    int cellsX = 0;
    int verticesPerLine = 2;
    double cell = 1;   // metres
    double y0 = 0;     // the grid's corner in the block's coordinates
    double x0 = 0;
    qint16 lineColour = 0;
    qint16 areaColour = 0;

    int horizontalLine(int i, int j) const { return 1 + j * cellsY + i; }
    int verticalLine(int i, int j) const { return 1 + (cellsX + 1) * cellsY + j * (cellsY + 1) + i; }
    int cellNumber(int i, int j) const { return 1 + j * cellsY + i; }

    QList<pluvo::topol::TSour> lineVertices(double ya, double xa, double yb, double xb) const
    {
        QList<pluvo::topol::TSour> vertices;
        for (int k = 0; k < verticesPerLine; ++k) {
            const double t = double(k) / (verticesPerLine - 1);
            vertices << pluvo::topol::TSour{ya + (yb - ya) * t, xa + (xb - xa) * t};
        }
        return vertices;
    }

    // Adds the grid's lines and areas; answers the lines' vertices in the
    // order the lines were added.
    std::vector<QList<pluvo::topol::TSour>> AddTo(pluvo::topol::test::TopolBlockBuilder &builder) const
    {
        using namespace pluvo::topol;
        std::vector<QList<TSour>> shapes;
        auto connect = [](TKohoZaco &k, int line, bool left) {
            k.Koho = line;
            k.Zaruku = left;
        };
        auto unconnected = [](TLin &r) {
            r.DrziSe.Levou.Rukou.Koho = r.DrziSe.Levou.Nohou.Koho = -1;
            r.DrziSe.Pravou.Rukou.Koho = r.DrziSe.Pravou.Nohou.Koho = -1;
        };
        for (int j = 0; j <= cellsX; ++j)
            for (int i = 0; i < cellsY; ++i) {
                TLin r;
                r.Cislo = horizontalLine(i, j);
                r.Barva = lineColour;
                unconnected(r);
                if (j < cellsX) {
                    r.LevaPlocha = cellNumber(i, j);
                    connect(r.DrziSe.Levou.Nohou, verticalLine(i + 1, j), true);
                }
                if (j > 0) {
                    r.PravaPlocha = cellNumber(i, j - 1);
                    connect(r.DrziSe.Pravou.Rukou, verticalLine(i, j - 1), false);
                }
                const auto v = lineVertices(y0 + i * cell, x0 + j * cell, y0 + (i + 1) * cell, x0 + j * cell);
                builder.AddLine(r, v);
                shapes.push_back(v);
            }
        for (int j = 0; j < cellsX; ++j)
            for (int i = 0; i <= cellsY; ++i) {
                TLin r;
                r.Cislo = verticalLine(i, j);
                r.Barva = lineColour;
                unconnected(r);
                if (i > 0) {
                    r.LevaPlocha = cellNumber(i - 1, j);
                    connect(r.DrziSe.Levou.Nohou, horizontalLine(i - 1, j + 1), false);
                }
                if (i < cellsY) {
                    r.PravaPlocha = cellNumber(i, j);
                    connect(r.DrziSe.Pravou.Rukou, horizontalLine(i, j), true);
                }
                const auto v = lineVertices(y0 + i * cell, x0 + j * cell, y0 + i * cell, x0 + (j + 1) * cell);
                builder.AddLine(r, v);
                shapes.push_back(v);
            }
        for (int j = 0; j < cellsX; ++j)
            for (int i = 0; i < cellsY; ++i) {
                TPlocha a;
                a.Cislo = cellNumber(i, j);
                if (areaColour != 0) {
                    a.Barva = qint16(areaColour + (i + j) % 6);
                    a.Znacka = 1;
                }
                a.PrvniLinie = horizontalLine(i, j);
                a.Sour = {y0 + (i + 0.5) * cell, x0 + (j + 0.5) * cell};
                a.OpsanyObdelnik = {{y0 + i * cell, x0 + j * cell}, {y0 + (i + 1) * cell, x0 + (j + 1) * cell}};
                a.Vymera = cell * cell;
                builder.AddArea(a);
            }
        return shapes;
    }
};

} // namespace bench
