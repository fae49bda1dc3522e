/*
 * Puts a yes/no question to the person through the Host and turns the chosen button into two
 * flags, answer and for-all, which TRememberedAnswer reads to decide whether later items are asked
 * about at all.
 */
#include "forest/codelists/DotazF1.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/port/ui/Host.h"

#include <QStringList>

namespace pluvo {

void TdotazF1::ShowModal()
{
    // Cleared first, since a plain No and a closed question set nothing below.
    odpoved = false;
    vsem = false;
    QStringList lines;
    for (const QString *l : {&Label1, &Label2, &Label3})
        if (!l->isEmpty())
            lines.append(*l);
    int buttons = int(port::MsgButton::Yes) | int(port::MsgButton::No);
    if (ShowForAllButtons)
        buttons |= int(port::MsgButton::YesToAll) | int(port::MsgButton::NoToAll);
    switch (port::host().ask(lines.join(QLatin1Char('\n')), Caption, buttons)) {
    case port::MsgButton::Yes:
        odpoved = true;
        break;
    case port::MsgButton::YesToAll:
        odpoved = true;
        vsem = true;
        break;
    case port::MsgButton::NoToAll:
        vsem = true;
        break;
    default:
        break;
    }
    ProcessPendingMessages();
}

bool TRememberedAnswer::Ask(const QString &caption, const QString &line1, const QString &line2,
                            const QString &line3)
{
    if (m_kept)
        return m_answer;
    TdotazF1 dialog;
    dialog.Caption = caption;
    dialog.Label1 = line1;
    dialog.Label2 = line2;
    dialog.Label3 = line3;
    dialog.ShowModal();
    // A plain Yes or No serves this item only; the next call asks again.
    if (dialog.vsem) {
        m_kept = true;
        m_answer = dialog.odpoved;
    }
    return dialog.odpoved;
}

} // namespace pluvo
