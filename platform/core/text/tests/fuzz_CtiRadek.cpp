// Fuzz entry of the text-line reader. Input: one byte n, then n bytes of
// reading steps, then the line (UTF-16 when the first step byte is odd, else
// UTF-8). Each step byte picks a read and its argument, so the fuzzer drives
// the cursor over the line in any order. The reader must never read outside
// the line, and after an error every read answers an empty or zero result.

#include "fuzz_Text.h"

#include "platform/core/testing/Fuzzing.h"
#include "platform/core/text/CtiRadek.h"

#include <QString>

#include <algorithm>
#include <cstring>

using pluvo::test::FuzzCheck;

// Plays a fuzz input as a script of operations on one TCtiRadekClass. The count byte splits the
// input into steps and line, then the loop runs one operation per step on the same reader, so
// cursor and error flag carry over from step to step. Each checked read is judged against the
// error state taken just before it: a reader that has already failed must give an empty or zero
// result. Some string reads must also return a piece of the reader's current text. Broken rules
// are reported through FuzzCheck; the return value is 0 on every path.
int FuzzCtiRadek(const std::uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    // The count is capped by the bytes that follow it: the input {200, a, b} gives 2 steps and an
    // empty line.
    const std::size_t stepCount = std::min<std::size_t>(data[0], size - 1);
    const std::uint8_t *steps = data + 1;
    const char *rest = reinterpret_cast<const char *>(data + 1 + stepCount);
    const qsizetype restSize = qsizetype(size - 1 - stepCount);
    // The byte that picks the encoding is also the first step. As 24 is even, a UTF-16 line starts
    // with an odd case: byte 27 gives step 3.
    const bool wide = stepCount > 0 && (steps[0] & 1);
    QString line;
    if (wide) {
        // An odd last byte is dropped: 5 bytes give 2 code units and 4 copied bytes. memcpy is
        // used because rest may not be aligned for 16-bit access.
        line = QString(restSize / 2, Qt::Uninitialized);
        std::memcpy(line.data(), rest, std::size_t(restSize / 2) * 2);
    } else {
        line = QString::fromUtf8(rest, restSize);
    }

    static const pluvo::TSysCharSet digits("0123456789");
    static const pluvo::TSysCharSet separators(" ,;=");
    pluvo::TCtiRadekClass r(line);
    auto inLine = [&](const QString &s) { return s.isEmpty() || r.Obsah.contains(s); };
    for (std::size_t i = 0; i < stepCount; ++i) {
        const int step = steps[i] % 24;
        const int arg = steps[i] / 24; // 0 .. 10
        // Taken before the read, because one call may return a valid character and set the error
        // at the same time.
        const bool failed = r.DosloKChybe();
        switch (step) {
        case 0:
            // Multiples of 24 lead here, so the targets are 0, 24 and so on up to 240.
            r.JdiNa(quint8(steps[i]));
            break;
        case 1:
            r.StepVl();
            break;
        case 2:
            r.StepVp();
            break;
        case 3:
            r.AktualniZnak();
            break;
        case 4: {
            const QChar c = r.DejChar();
            FuzzCheck(!failed || c.isNull(), "DejChar after an error");
            break;
        }
        case 5:
            r.PreskocMezery();
            break;
        case 6:
            r.PreskocMnozinu(arg % 2 ? digits : separators);
            break;
        case 7:
            r.JdiNaMnozinu(arg % 2 ? digits : separators);
            break;
        case 8:
            r.JdiZaZnak(arg % 2 ? QLatin1Char(';') : QLatin1Char('\''));
            break;
        case 9: {
            // Lengths run from -14 to 56, which covers negative, zero and overlong requests.
            const QString s = r.DejString(arg * 7 - 14);
            FuzzCheck(inLine(s) && (!failed || s.isEmpty()), "DejString");
            break;
        }
        case 10: {
            const QString s = r.DejStringPoZnak(QLatin1Char(' '));
            FuzzCheck(inLine(s) && (!failed || s.isEmpty()), "DejStringPoZnak");
            break;
        }
        case 11: {
            const QString s = r.DejStringPoMnozinu(separators);
            FuzzCheck(inLine(s) && (!failed || s.isEmpty()), "DejStringPoMnozinu");
            break;
        }
        case 12: {
            const QString s = r.DejStringPoApostrof();
            FuzzCheck(!failed || s.isEmpty(), "DejStringPoApostrof");
            break;
        }
        case 13: {
            const QString s = r.DejStringMeziApostrofy();
            // There is no substring check here: a doubled apostrophe comes back as one, so the
            // result need not occur in the line.
            FuzzCheck(!failed || s.isEmpty(), "DejStringMeziApostrofy");
            break;
        }
        case 14: {
            bool quoted = false;
            const QString s = r.DejParametrStr(quoted);
            FuzzCheck(!failed || s.isEmpty(), "DejParametrStr");
            break;
        }
        case 15: {
            const qint32 n = r.DejInteger();
            FuzzCheck(!failed || n == 0, "DejInteger");
            break;
        }
        case 16: {
            const double v = r.DejExtended();
            FuzzCheck(!failed || v == 0.0, "DejExtended");
            break;
        }
        case 17: {
            const double v = r.DejReal();
            FuzzCheck(!failed || v == 0.0, "DejReal");
            break;
        }
        case 18: {
            const double v = r.DejDekodovanyReal();
            FuzzCheck(!failed || v == 0.0, "DejDekodovanyReal");
            break;
        }
        case 19: {
            const bool b = r.DejBoolean();
            FuzzCheck(!failed || !b, "DejBoolean");
            break;
        }
        case 20:
            r.ZnovuOdZacatkuRadku();
            break;
        case 21:
            r.KonecRadku();
            break;
        case 22:
            r.DejLongInt();
            break;
        default:
            // Step 23 loads a new text and so clears the error, which lets later steps exercise a
            // working reader again. An arg beyond the line's length gives an empty text.
            r.NovyString(line.mid(arg));
            break;
        }
    }
    return 0;
}
