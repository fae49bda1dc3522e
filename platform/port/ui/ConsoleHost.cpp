/*
 * Turns messages, questions and chooser calls into text lines and returns at once, without waiting
 * for input. Messages and questions get their heading from headed, both kinds of question are
 * decided in answerWith, and the lines leave through write to the sink set at construction.
 */
#include "platform/port/ui/ConsoleHost.h"
#include "platform/port/ui/ButtonCaptions.h"

#include <QStringList>

#include <cstdio>
#include <iterator>
#include <mutex>

namespace port {

namespace {

// The words of the icons in the order of MsgIcon.
const char *const kIconWords[] = {"Zpráva", "Informace", "Varování", "Chyba", "Dotaz"};
QString iconWord(MsgIcon icon)
{
    // The enum value is the index, unchecked, so a new MsgIcon needs its word at the same
    // position.
    return QString::fromUtf8(kIconWords[int(icon)]);
}

// "Chyba: text" or "Chyba (caption): text"; Windows line ends become plain.
QString headed(const QString &text, const QString &caption, MsgIcon icon)
{
    QString head = iconWord(icon);
    if (!caption.isEmpty())
        head += QStringLiteral(" (") + caption + QLatin1Char(')');
    QString body = text;
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return head + QStringLiteral(": ") + body;
}

void writeToStandardError(const QString &line)
{
    // Whole lines, also when several threads report at once.
    static std::mutex mutex;
    // Converted before the lock is taken, so threads wait for each other only during the output.
    const QByteArray bytes = line.toUtf8() + '\n';
    std::lock_guard<std::mutex> lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

ConsoleHost::ConsoleHost() : m_sink(&writeToStandardError) {}

void ConsoleHost::write(const QString &line)
{
    // Calling an empty std::function would throw, so without a sink the line is dropped.
    if (m_sink)
        m_sink(line);
}

void ConsoleHost::showMessage(const QString &text, const QString &caption, MsgIcon icon)
{
    write(headed(text, caption, icon));
}

MsgButton ConsoleHost::ask(const QString &text, const QString &caption, int buttons, MsgIcon icon)
{
    return answerWith(text, caption, buttons, icon, false);
}

MsgButton ConsoleHost::askDestructive(const QString &text, const QString &caption, int buttons, MsgIcon icon)
{
    return answerWith(text, caption, buttons, icon, true);
}

MsgButton ConsoleHost::answerWith(const QString &text, const QString &caption, int buttons, MsgIcon icon,
                                  bool keepData)
{
    QStringList offered;
    MsgButton answer = MsgButton::Cancel;
    bool answered = false;
    // Walks the bits from the lowest, so "first" means the smallest value, not the caller's order:
    // Yes|No|Cancel (14) gives Cancel (2). With no known bit set, the answer stays Cancel.
    for (int b = int(MsgButton::Ok); b <= kLastMsgButton; b <<= 1) {
        if (!(buttons & b))
            continue;
        offered.append(ButtonCaption(MsgButton(b)));
        if (!answered) {
            answer = MsgButton(b);
            answered = true;
        }
    }
    // Yes|No (12) gave Yes above and becomes No here; with neither No nor Cancel offered, the
    // first button stands.
    if (keepData) {
        if (buttons & int(MsgButton::No))
            answer = MsgButton::No;
        else if (buttons & int(MsgButton::Cancel))
            answer = MsgButton::Cancel;
    }
    write(headed(text, caption, icon) + QStringLiteral(" [") + offered.join(QLatin1Char('/')) +
          QStringLiteral("] -> ") + ButtonCaption(answer));
    return answer;
}

bool ConsoleHost::chooseFile(const QString &caption, const QString &, const QString &, bool, QString &)
{
    write(caption + QStringLiteral(": výběr souboru bez uživatele - zrušeno"));
    // The caller's fileName is left unchanged.
    return false;
}

bool ConsoleHost::chooseFolder(const QString &caption, QString &)
{
    write(caption + QStringLiteral(": výběr složky bez uživatele - zrušeno"));
    return false;
}

} // namespace port
