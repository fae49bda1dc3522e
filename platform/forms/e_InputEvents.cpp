/*
 * Builds the event messages that carry mouse, key, cursor and pointing-device input, and publishes
 * their fields as named properties. The Create functions follow one path: allocate the event, fill
 * the common message part through InitAll, then set the payload through the setters, some of which
 * narrow the value. Nothing here posts an event, so the caller gets it back unposted. A separate
 * test tells input codes from those of other messages.
 */
#include "platform/forms/e_InputEvents.h"

namespace pluvo {

PLUVO_DEFINE_CLASS(TPluvoShiftEvent, TPluvoMessage, "e_InputEvents")
PLUVO_DEFINE_CLASS(TPluvoMouseEvent, TPluvoShiftEvent, "e_InputEvents")
PLUVO_DEFINE_CLASS(TPluvoKeyEvent, TPluvoShiftEvent, "e_InputEvents")
PLUVO_DEFINE_CLASS(TPluvoCursorEvent, TPluvoMessage, "e_InputEvents")
PLUVO_DEFINE_CLASS(TPluvoExternalDeviceEvent, TPluvoMessage, "e_InputEvents")

void TPluvoShiftEvent::declareProperties(PropertyTable<TPluvoShiftEvent> &t)
{
    t.add("Shift", &Self::Shift, &Self::SetShift);
}

void TPluvoMouseEvent::declareProperties(PropertyTable<TPluvoMouseEvent> &t)
{
    t.add("Button", &Self::Button, &Self::SetButton);
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
    t.add("ActiveDevice", &Self::ActiveDevice, &Self::SetActiveDevice);
}

void TPluvoKeyEvent::declareProperties(PropertyTable<TPluvoKeyEvent> &t)
{
    t.add("Key", &Self::Key, &Self::SetKey);
}

void TPluvoCursorEvent::declareProperties(PropertyTable<TPluvoCursorEvent> &t)
{
    t.add("Cursor", &Self::Cursor, &Self::SetCursor);
}

void TPluvoExternalDeviceEvent::declareProperties(PropertyTable<TPluvoExternalDeviceEvent> &t)
{
    t.add("Button", &Self::Button, &Self::SetButton);
    t.add("X", &Self::X, &Self::SetX);
    t.add("Y", &Self::Y, &Self::SetY);
}

TPluvoMouseEvent *TPluvoMouseEvent::Create(int code, TElement *sender, TElement *receiver, int button, int shift,
                                           int x, int y, bool activeDevice)
{
    auto *event = new TPluvoMouseEvent;
    event->InitAll(code, sender, receiver, nullptr);
    // SetButton keeps the low 8 bits and SetShift the low 16. The highest shift flag is 1 << 10,
    // so a combined state fits: Ctrl with the left button is 4 + 8 = 12.
    event->SetButton(button);
    event->SetShift(shift);
    event->SetX(x);
    event->SetY(y);
    event->SetActiveDevice(activeDevice);
    return event;
}

TPluvoKeyEvent *TPluvoKeyEvent::Create(int code, TElement *sender, TElement *receiver, int key, int shift)
{
    auto *event = new TPluvoKeyEvent;
    event->InitAll(code, sender, receiver, nullptr);
    // Only the low 16 bits are kept, so 65549 would be stored as 13, the same as vkReturn.
    event->SetKey(key);
    event->SetShift(shift);
    return event;
}

TPluvoCursorEvent *TPluvoCursorEvent::Create(TElement *sender, TElement *receiver, int cursor)
{
    auto *event = new TPluvoCursorEvent;
    event->InitAll(tm_Cursor, sender, receiver, nullptr);
    event->SetCursor(cursor);
    return event;
}

TPluvoExternalDeviceEvent *TPluvoExternalDeviceEvent::Create(int code, TElement *sender, TElement *receiver,
                                                             int button, double x, double y)
{
    auto *event = new TPluvoExternalDeviceEvent;
    event->InitAll(code, sender, receiver, nullptr);
    event->SetButton(button);
    // The point stays in doubles, unlike the whole pixels of a mouse event, so fractions of a
    // metre survive.
    event->SetX(x);
    event->SetY(y);
    return event;
}

bool IsInputMessageCode(int code)
{
    // The range test relies on the codes from tm_Keydown to tm_DragEnd (66 to 75) being
    // consecutive input codes. The others are tested singly, so 76, 77, 79 and 81 answer false.
    return (code >= tm_Keydown && code <= tm_DragEnd) || code == tm_Cursor || code == tm_ExternalDeviceDown ||
           code == tm_ExternalDeviceMove;
}

} // namespace pluvo
