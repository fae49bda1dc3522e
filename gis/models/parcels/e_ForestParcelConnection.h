#pragma once

// The two containers through which a parcel group holds the forest units
// lying on it: "SKP_Porosty" holds stands, "SKP_Skupiny" stand groups. A
// unit keeps its own collection as its first holder; the container is one
// more, so a stand or stand group finds its parcel group by going up
// through it. Both names are fixed: writing a name changes nothing.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TForest_ParcelConnectionEntity : public TOwnerEntity {
    PLUVO_CLASS(TForest_ParcelConnectionEntity, TOwnerEntity)
public:
    QString GetName() const override;
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
};

class TForest_ParcelDetailConnectionEntity : public TOwnerEntity {
    PLUVO_CLASS(TForest_ParcelDetailConnectionEntity, TOwnerEntity)
public:
    QString GetName() const override;
    void SetName(const QString &) override {}
    bool StoreName() const override { return false; }
};

} // namespace pluvo
