#include "platform/port/serial/ParityMarks.h"

#include <cstring>
#include <utility>

namespace pluvo::serial {

namespace {
constexpr char kParityMark = char(0xFF);
}

QByteArray ParityMarkDecoder::Decode(QByteArray data)
{
    // Most reads hold no mark at all: they pass untouched.
    if (m_state == State::Plain && !std::memchr(data.constData(), kParityMark, size_t(data.size())))
        return data;
    QByteArray out;
    // Never longer than the input and the two kept-back bytes.
    out.reserve(data.size() + 2);
    for (const char c : std::as_const(data)) {
        switch (m_state) {
        case State::Plain:
            if (c == kParityMark)
                m_state = State::AfterMark;
            else
                out.append(c);
            break;
        case State::AfterMark:
            if (c == '\0') {
                m_state = State::AfterMarkZero;
            } else {
                // A doubled 0xFF is one real byte; anything else was not a
                // mark and goes on as received.
                out.append(kParityMark);
                if (c != kParityMark)
                    out.append(c);
                m_state = State::Plain;
            }
            break;
        case State::AfterMarkZero:
            out.append(m_replacement);
            m_state = State::Plain;
            break;
        }
    }
    return out;
}

QByteArray ParityMarkDecoder::TakePending()
{
    QByteArray pending;
    if (m_state == State::AfterMark)
        pending = QByteArray(1, kParityMark);
    else if (m_state == State::AfterMarkZero)
        pending = QByteArray("\xFF\0", 2);
    m_state = State::Plain;
    return pending;
}

} // namespace pluvo::serial
