#pragma once

// Helpers the parcel model's levels share (e_ParcelModel*.cpp): freeing a
// held element from a container, whole numbers and pieces of designation
// texts, and whether the parts of a parcel share a holder.

#include "gis/models/parcels/e_ParcelModel.h"

#include <optional>
#include <utility>

namespace pluvo::parcel_model {

inline void removeFromHeld(TEntity *container, TElement *element)
{
    if (container && element && container->IndexOf(element) >= 0)
        container->RemoveElement(element);
}

// A whole number from a trimmed text; none when it is not one.
inline std::optional<int> pmWholeNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// The pieces of a text before and after its first separator.
inline std::pair<QString, QString> pmSplitAt(const QString &text, QChar separator)
{
    const qsizetype at = text.indexOf(separator);
    return at < 0 ? std::pair{text, QString()} : std::pair{text.left(at), text.mid(at + 1)};
}

template <typename T> using PmHolderOf = T *(Tgis_KatastralElement::*)() const;

// Every part that has a holder has the first held part's; parts before
// the first held one are passed over.
template <typename T> bool pmPartsShareHolder(const Tgis_Parcela &parcel, PmHolderOf<T> holderOf)
{
    const T *reference = nullptr;
    bool seen = false;
    for (TElement *e : parcel.Children()) {
        auto *part = ElementAs<Tgis_ParcelaCast>(e);
        if (!part)
            continue;
        const T *holder = (part->*holderOf)();
        if (!seen) {
            reference = holder;
            seen = holder != nullptr;
        } else if (holder != reference) {
            return false;
        }
    }
    return true;
}

} // namespace pluvo::parcel_model
