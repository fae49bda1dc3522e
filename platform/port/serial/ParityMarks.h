#pragma once

// The tty marks a received byte it found a parity or framing error in (and
// a break) with the two bytes 0xFF 0x00 before it, and doubles a real 0xFF
// byte, while the line's settings ask for marks. The decoder turns that
// stream back into what the port delivers: a marked byte becomes the
// replacement character, a doubled 0xFF one 0xFF byte. A sequence cut by
// the end of one read is finished by the next; anything the tty would
// never send (0xFF followed by another byte) passes as it came.

#include <QByteArray>

namespace pluvo::serial {

class ParityMarkDecoder {
public:
    explicit ParityMarkDecoder(char replacement = 0) : m_replacement(replacement) {}

    void SetReplacement(char c) { m_replacement = c; }
    char Replacement() const { return m_replacement; }

    // The bytes of one read as the port delivers them; the start of a cut
    // sequence is kept back for the next call.
    QByteArray Decode(QByteArray data);
    // The kept-back bytes as they were received, the decoder starting
    // afresh; for a line that stops being marked.
    QByteArray TakePending();
    bool HasPending() const { return m_state != State::Plain; }

private:
    enum class State { Plain, AfterMark, AfterMarkZero };
    State m_state = State::Plain;
    char m_replacement;
};

} // namespace pluvo::serial
