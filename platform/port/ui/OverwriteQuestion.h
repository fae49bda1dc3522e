#pragma once

// Questions whose "Ano" overwrites data someone else made: another
// planner's map in the central database, a file already there. A person's
// Enter must keep that data, so such a question has "Ne" (else "Storno")
// as its default button where the host can say so; a host without a
// person answers it as any destructive question (the button that keeps
// the data).

#include "platform/port/ui/Host.h"

namespace port {

// A host that asks an overwrite question in a way of its own (the
// desktop's box with the keeping button as its default).
class OverwriteAsking {
public:
    virtual ~OverwriteAsking() = default;
    virtual MsgButton askOverwrite(const QString &text, const QString &caption, int buttons, MsgIcon icon) = 0;
};

// Asks the current host: its own way when it has one, else askDestructive.
MsgButton askOverwrite(const QString &text, const QString &caption, int buttons,
                       MsgIcon icon = MsgIcon::Question);

} // namespace port
