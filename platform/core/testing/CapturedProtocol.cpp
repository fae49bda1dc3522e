#include "platform/core/testing/CapturedProtocol.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"

namespace pluvo::testing {

namespace {

CapturedProtocol *g_capturedProtocol = nullptr;

void captureProtocolLine(TPluvoMessage *message)
{
    if (auto *text = dynamic_cast<TPluvoTextMessage *>(message);
        text && text->Message() == tm_AddToProtocol && g_capturedProtocol)
        g_capturedProtocol->lines << text->Text();
    delete message;
}

} // namespace

CapturedProtocol::CapturedProtocol()
{
    g_capturedProtocol = this;
    SetMessageRoutes(&captureProtocolLine, nullptr);
}

CapturedProtocol::~CapturedProtocol()
{
    SetMessageRoutes(nullptr, nullptr);
    g_capturedProtocol = nullptr;
}

} // namespace pluvo::testing
