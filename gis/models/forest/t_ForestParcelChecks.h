#pragma once

// The checks that tie the forest map to the parcel map by position: for
// every stand group of a layer (or every stand) they find the parcel group
// under each part of its area, store it as the unit's parcel link, and list
// the units no parcel group lies under and those lying on several. The
// lists are the children of a new output entity of the tool; Error is the
// number of findings, and the closing message is left out in SilentMode.

#include "gis/models/parcels/e_ParcelModel.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TParcelModelSelector;
class Tgis_ForestUnit;

class TCheckForestParcelDetailConnection : public TTool {
    PLUVO_CLASS(TCheckForestParcelDetailConnection, TTool)
public:
    void DoIt() override;

    TEntity *DetLayer() const { return m_detLayer; }
    void SetDetLayer(TEntity *layer) { m_detLayer = layer; }
    Tgis_ParcelModel *ParcelModel() const { return m_parcelModel; }
    void SetParcelModel(Tgis_ParcelModel *m) { m_parcelModel = m; }
    bool SilentMode() const { return m_silentMode; }
    void SetSilentMode(bool v) { m_silentMode = v; }

protected:
    // What differs between the stand-group and the stand check.
    struct Texts {
        const char *noLayer;
        const char *output;
        const char *missing;
        const char *several;
        const char *progressTail;
        const char *messageTail;
    };
    virtual TEntity *CheckedLayer() const { return DetLayer(); }
    virtual const ClassInfo &CheckedClass() const;
    virtual const Texts &CheckTexts() const;

private:
    WeakRef<TEntity> m_detLayer;
    WeakRef<Tgis_ParcelModel> m_parcelModel;
    bool m_silentMode = false;
};

// The same check over the stands of ZAKLayer.
class TCHeckForestParcelZAKConnection : public TCheckForestParcelDetailConnection {
    PLUVO_CLASS(TCHeckForestParcelZAKConnection, TCheckForestParcelDetailConnection)
public:
    TEntity *ZAKLayer() const { return m_zakLayer; }
    void SetZAKLayer(TEntity *layer) { m_zakLayer = layer; }

protected:
    TEntity *CheckedLayer() const override { return ZAKLayer(); }
    const ClassInfo &CheckedClass() const override;
    const Texts &CheckTexts() const override;

private:
    WeakRef<TEntity> m_zakLayer;
};

} // namespace pluvo
