#pragma once

// The rings of an area as texts, for comparing an area written to an
// exchange document with the one read back: parts of a multi-area in
// order, each outer ring followed by its holes, each ring as its vertices
// with six decimals, a closing vertex that repeats the first left out.

#include "platform/geometry/shapes/e_AreaElement.h"

#include <QStringList>

namespace pluvo::maptest {

inline QStringList AreaRingTexts(TAreaElement *area)
{
    QStringList out;
    const auto addRing = [&out](const TPolyElement *ring) {
        int n = ring->GetCoordsCount();
        if (n > 1 && ring->GetX(0) == ring->GetX(n - 1) && ring->GetY(0) == ring->GetY(n - 1))
            --n;
        QStringList vertices;
        for (int i = 0; i < n; ++i)
            vertices << QString::number(ring->GetX(i), 'f', 6) + QLatin1Char(' ') +
                            QString::number(ring->GetY(i), 'f', 6);
        out << vertices.join(QStringLiteral("; "));
    };
    if (auto *multi = dynamic_cast<TMultiAreaElement *>(area)) {
        for (int i = 0; i < multi->GetCount(); ++i)
            if (auto *part = dynamic_cast<TAreaElement *>(multi->GetAreaElement(i)))
                out << AreaRingTexts(part);
        return out;
    }
    addRing(area);
    area->ForEachHole([&](const TAreaElement *hole) { addRing(hole); });
    return out;
}

} // namespace pluvo::maptest
