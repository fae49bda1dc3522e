/*
 * Catches posted messages while a CapturedProtocol lives: the constructor routes them to a
 * function that sorts texts into the object's two lists.
 */
#include "platform/core/testing/CapturedProtocol.h"

#include "platform/core/elements/MessageCodes.h"
#include "platform/core/elements/e_PluvoMessage.h"

namespace pluvo::testing {

namespace {

// Holds one object at a time; the destructor of any clears it.
CapturedProtocol *g_capturedProtocol = nullptr;

void captureProtocolLine(TPluvoMessage *message)
{
    if (auto *text = dynamic_cast<TPluvoTextMessage *>(message); text && g_capturedProtocol) {
        if (text->Message() == tm_AddToProtocol)
            g_capturedProtocol->lines << text->Text();
        else if (text->Message() == tm_ShowText)
            g_capturedProtocol->shown << text->Text();
    }
    // The route owns the message, so it is deleted even when nothing was kept.
    delete message;
}

} // namespace

CapturedProtocol::CapturedProtocol()
{
    // Set before the route opens, and cleared after it closes, so no line finds it null.
    g_capturedProtocol = this;
    SetMessageRoutes(&captureProtocolLine, nullptr);
}

CapturedProtocol::~CapturedProtocol()
{
    SetMessageRoutes(nullptr, nullptr);
    g_capturedProtocol = nullptr;
}

} // namespace pluvo::testing
