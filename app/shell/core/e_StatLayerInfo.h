#pragma once

// How the map layers of a project changed while it was open: the element
// "STAT" of the object model, made when a project is created, holds per
// layer its count of elements and, for area layers, their hectares, as
// they were then and as they were at the last update. The daily log
// writes the differences.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TStatLayerInfo : public TOwnerElement {
    PLUVO_CLASS(TStatLayerInfo, TOwnerElement)
public:
    bool IsNew = false;
    int Count = 0;
    int NewCount = 0;
    bool IsArea = false;
    double Area = 0;
    double NewArea = 0;

    // The layer as it is now: into Count and Area.
    void CreateFor(TEntity *layer);
    // The layer as it is now: into NewCount and NewArea.
    void UpdateFor(TEntity *layer);
};

class TStatLayerInfos : public TOwnerEntity {
    PLUVO_CLASS(TStatLayerInfos, TOwnerEntity)
public:
    // One info per layer entity among the children, in order.
    void CreateFor(TEntity *layers);
    // Each layer's info updated; a layer without one gets a new one
    // marked IsNew. Infos of layers gone stay as they were.
    void UpdateFor(TEntity *layers);
    // The daily log's lines of the changed layers, in order.
    QStringList ChangeLines() const;
};

} // namespace pluvo
