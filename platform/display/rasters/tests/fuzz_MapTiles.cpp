// Fuzz entry of the "MapTiles.xml" reader: a description read has only
// matrices whose tiles and steps are positive; a refused one says why and
// names the file.

#include "fuzz_MapTiles.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/display/rasters/e_TilesLayer.h"

int FuzzMapTiles(const std::uint8_t *data, std::size_t size)
{
    pluvo::MapTilesDefinition definition;
    QString error;
    const QByteArray xml(reinterpret_cast<const char *>(data), qsizetype(size));
    if (pluvo::ParseMapTiles(xml, QStringLiteral("MapTiles.xml"), definition, error)) {
        for (const pluvo::TileMatrixDefinition &m : definition.matrices) {
            pluvo::test::FuzzCheck(m.tileWidth - m.overX > 0 && m.tileHeight - m.overY > 0,
                                   "a matrix without a forward step");
            pluvo::test::FuzzCheck(m.matrixWidth >= 0 && m.matrixHeight >= 0, "a negative tile count");
        }
    } else {
        pluvo::test::FuzzCheck(error.contains(QStringLiteral("MapTiles.xml")), "a refusal not naming the file");
    }
    return 0;
}
