#include "platform/port/ui/Host.h"

namespace port {

namespace {

// Answers everything without a person: messages vanish, a question gets the
// first button it offers, choosers are cancelled.
class SilentHost final : public Host {
public:
    void showMessage(const QString &, const QString &, MsgIcon) override {}
    MsgButton ask(const QString &, const QString &, int buttons, MsgIcon) override
    {
        for (int b = 1; b <= kLastMsgButton; b <<= 1)
            if (buttons & b)
                return static_cast<MsgButton>(b);
        return MsgButton::Cancel;
    }
    void progressText(const QString &) override {}
    bool chooseFile(const QString &, const QString &, const QString &, bool, QString &) override
    {
        return false;
    }
    bool chooseFolder(const QString &, QString &) override { return false; }
    void setBusy(bool) override {}
    void beep() override {}
};

SilentHost g_silent;
Host *g_host = nullptr;

} // namespace

Host &host()
{
    return g_host ? *g_host : g_silent;
}

void setHost(Host *h)
{
    g_host = h;
}

} // namespace port
