#pragma once

// Input events: what a window's mouse, keyboard, drag, wheel, cursor and
// pointing-device notices become. The window never calls a tool directly;
// it posts one of these messages to its window tool, whose HandleMessage
// later dispatches it by code to a handler (TInterfaceTool). Each event is
// an ordinary platform message: it names its sender and receiver weakly, so
// an event whose receiver was freed before delivery is dropped.

#include "platform/core/elements/e_PluvoMessage.h"

namespace pluvo {

// Members of the shift state, a 16-bit set.
enum TShiftStateFlag : int {
    ssShift = 1 << 0,
    ssAlt = 1 << 1,
    ssCtrl = 1 << 2,
    ssLeft = 1 << 3,
    ssRight = 1 << 4,
    ssMiddle = 1 << 5,
    ssDouble = 1 << 6,
    ssTouch = 1 << 7,
    ssPen = 1 << 8,
    ssCommand = 1 << 9,
    ssHorizontal = 1 << 10,
};

// Mouse buttons.
enum TMouseButtonCode : int { mbLeft = 0, mbRight = 1, mbMiddle = 2 };

// Virtual-key codes the shell posts itself.
enum : int { vkReturn = 13, vkEscape = 27, vkF5 = 116, vkF6 = 117 };

// An event with the shift state at the time it arose.
class TPluvoShiftEvent : public TPluvoMessage {
    PLUVO_CLASS(TPluvoShiftEvent, TPluvoMessage)
public:
    int Shift() const { return m_shift; }
    void SetShift(int shift) { m_shift = quint16(shift); }

private:
    quint16 m_shift = 0;
};

// Mouse down, up, move, wheel and drag (codes 67 to 75): the button, the
// pixel position in the client area of the window's image, and whether the
// window was the active one when the event arose.
class TPluvoMouseEvent : public TPluvoShiftEvent {
    PLUVO_CLASS(TPluvoMouseEvent, TPluvoShiftEvent)
public:
    int Button() const { return m_button; }
    void SetButton(int button) { m_button = quint8(button); }
    int X() const { return m_x; }
    void SetX(int x) { m_x = x; }
    int Y() const { return m_y; }
    void SetY(int y) { m_y = y; }
    bool ActiveDevice() const { return m_activeDevice; }
    void SetActiveDevice(bool on) { m_activeDevice = on; }

    static TPluvoMouseEvent *Create(int code, TElement *sender, TElement *receiver, int button, int shift,
                                    int x, int y, bool activeDevice);

private:
    quint8 m_button = 0;
    qint32 m_x = 0;
    qint32 m_y = 0;
    bool m_activeDevice = false;
};

// A key pressed (code 66): its virtual-key code.
class TPluvoKeyEvent : public TPluvoShiftEvent {
    PLUVO_CLASS(TPluvoKeyEvent, TPluvoShiftEvent)
public:
    int Key() const { return m_key; }
    void SetKey(int key) { m_key = quint16(key); }

    static TPluvoKeyEvent *Create(int code, TElement *sender, TElement *receiver, int key, int shift);

private:
    quint16 m_key = 0;
};

// A tool chose a screen cursor (code 78); 0 is the default arrow.
class TPluvoCursorEvent : public TPluvoMessage {
    PLUVO_CLASS(TPluvoCursorEvent, TPluvoMessage)
public:
    int Cursor() const { return m_cursor; }
    void SetCursor(int cursor) { m_cursor = cursor; }

    static TPluvoCursorEvent *Create(TElement *sender, TElement *receiver, int cursor);

private:
    qint32 m_cursor = 0;
};

// A pointing device such as a digitizer (codes 80 and 82): the button or
// action number and the point in model coordinates (metres).
class TPluvoExternalDeviceEvent : public TPluvoMessage {
    PLUVO_CLASS(TPluvoExternalDeviceEvent, TPluvoMessage)
public:
    int Button() const { return m_button; }
    void SetButton(int button) { m_button = button; }
    double X() const { return m_x; }
    void SetX(double x) { m_x = x; }
    double Y() const { return m_y; }
    void SetY(double y) { m_y = y; }

    static TPluvoExternalDeviceEvent *Create(int code, TElement *sender, TElement *receiver, int button,
                                             double x, double y);

private:
    qint32 m_button = 0;
    double m_x = 0;
    double m_y = 0;
};

// True for the codes of input messages a window routes to its monitors and
// active tool: 66 to 75, 78, 80 and 82.
bool IsInputMessageCode(int code);

// Hands a message to a tool's handler of its event kind when the message is
// that event (a tool's message switch dispatches its input through this).
template <typename Event, typename Tool, typename Handler>
void DispatchInputEvent(Tool *tool, TPluvoMessage *message, bool &handled, Handler handler)
{
    if (auto *event = dynamic_cast<Event *>(message))
        (tool->*handler)(event, handled);
}

} // namespace pluvo
