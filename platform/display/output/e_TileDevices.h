#pragma once

// Tile devices: a large target page drawn in pieces that fit in memory.
// Each piece is drawn on a 24-bit memory picture with a projection of its
// own and then copied to the target device. The strip device cuts the page
// into horizontal strips of full width; the transparent tile device cuts it
// (or the part a frame element covers) into a grid of tiles and blends
// layers drawn with a transparency into the tile.
//
// The renderer drives them: SetDevice plans the pieces and positions the
// device on the first; for each piece Reset, draw, Close (copy to the
// target), NextTile, until LastTile.

#include "platform/display/e_Device.h"

#include <memory>
#include <vector>

namespace pluvo {

class TTileDevice : public TBitmapDevice {
    PLUVO_CLASS(TTileDevice, TBitmapDevice)
public:
    ~TTileDevice() override;

    TDevice *Device() const { return m_target.get(); }
    // Plans the strips over the target's page and moves to the first.
    virtual void SetDevice(TDevice *target);
    // Shows the piece drawn so far on a target other than a printer.
    virtual void ReFreshDevice();
    // Moves to the next piece; on the last the picture is released.
    virtual void NextTile();

    bool LastTile() const { return m_lastTile; }
    int TilesCount() const { return m_tilesCount; }
    int TileIndex() const { return m_tileIndex; }
    int DeviceX() const { return m_deviceX; }
    int DeviceY() const { return m_deviceY; }

    void Reset() override { Clear(); }
    void Close() override;
    void TransparencyBegin(int) override {}
    void TransparencyEnd() override {}

protected:
    // A 24-bit picture of the size, nil when it cannot be had.
    static QImage *newTilePicture(int width, int height);
    // Whether the target prints (copies are stretched, nothing refreshed).
    bool targetPrints() const;
    void takePicture(QImage *picture);
    // Takes the target's resolution, page colour and reference scale.
    void followTarget();

    WeakRef<TDevice> m_target;
    bool m_lastTile = true;
    int m_tilesCount = 0;
    int m_tileIndex = 0;
    int m_deviceY = 0;
    int m_deviceX = 0;
    int m_stripHeight = 0;
};

// One tile of the transparent tile device.
struct TileRecord {
    qint32 TileX = 0; // width, shortened at the right edge
    qint32 TileY = 0; // height, shortened at the bottom edge
    qint32 DeviceX = 0;
    qint32 DeviceY = 0;
    double X = 0; // model point at the centre of a full tile there
    double Y = 0;
};

class TTransparentTileDevice : public TTileDevice {
    PLUVO_CLASS(TTransparentTileDevice, TTileDevice)
public:
    ~TTransparentTileDevice() override;

    // A rect entity's rectangle becomes the frame the tiles cover; any
    // other element (or none) makes them cover the whole target page.
    void SetFrameELement(TElement *element);
    bool ByFrame() const { return m_byFrame; }
    const TDoubleRect &Frame() const { return m_frame; }

    void SetDevice(TDevice *target) override;
    void ReFreshDevice() override;
    void NextTile() override;
    void Close() override;
    // Between these, drawing goes into a copy of the tile, which is then
    // blended into the tile: every colour byte the layer changed becomes
    // (100 − p) % of the layer's byte and p % of the tile's.
    void TransparencyBegin(int percent) override;
    void TransparencyEnd() override;

    const std::vector<TileRecord> &Tiles() const { return m_tiles; }
    int TileX() const { return m_tileX; }
    int TileY() const { return m_tileY; }
    bool TransparencyMode() const { return m_transparencyMode; }

private:
    void switchCanvas(TCanvas *canvas);

    std::unique_ptr<QImage> m_bitmapT;
    std::unique_ptr<TCanvas> m_canvasT;
    TCanvas *m_tileCanvas = nullptr;
    bool m_transparencyMode = false;
    int m_transparency = 0;
    std::vector<TileRecord> m_tiles;
    int m_tileY = 0;
    int m_tileX = 0;
    TDoubleRect m_frame;
    bool m_byFrame = false;
    int m_startY = 0;
    int m_startX = 0;
};

// Blends a layer picture into a tile picture of the same size and 24-bit
// format: bytes the layer left as they were stay; the others become
// (100 − p) × layer / 100 + tile × p / 100, each term rounded down.
void BlendLayerIntoTile(QImage &tile, const QImage &layer, int percent);

} // namespace pluvo
