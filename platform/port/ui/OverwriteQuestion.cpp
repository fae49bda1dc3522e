/*
 * Finds the current host's OverwriteAsking side by a run-time cast across to it, as Host itself
 * doesn't declare askOverwrite.
 */
#include "platform/port/ui/OverwriteQuestion.h"

namespace port {

MsgButton askOverwrite(const QString &text, const QString &caption, int buttons, MsgIcon icon)
{
    if (auto *own = dynamic_cast<OverwriteAsking *>(&host()))
        return own->askOverwrite(text, caption, buttons, icon);
    return host().askDestructive(text, caption, buttons, icon);
}

} // namespace port
