#pragma once

// Connecting a control's signals to its tool without keeping the tool's
// address: a slot made by WithTool finds the tool by its reference number
// at the time of the signal, and does nothing once the tool is gone (or is
// being freed, when its own class part has already ended). The body takes
// the tool, and the signal's arguments when it asks for them.

#include "platform/core/elements/ElementHandles.h"

#include <type_traits>

namespace pluvo {

template <typename T, typename F> auto WithTool(T *tool, F body)
{
    const qint32 ref = ElementHandles::refOf(tool);
    return [ref, body](auto &&...args) {
        if (auto *self = dynamic_cast<T *>(ElementHandles::elementOf(ref))) {
            if constexpr (std::is_invocable_v<F, T &, decltype(args)...>)
                body(*self, args...);
            else
                body(*self);
        }
    };
}

} // namespace pluvo
