/*
 * Text sent to a device ends up either in a disk file or in the line list of a text window model.
 * The file device turns each piece into 8-bit bytes and flushes it at once, so it keeps no
 * unfinished line of its own. The window model does keep one, and rewrites its last line from it
 * on each write. Reset on the memo device marks the model busy and Close ends that; in between,
 * the close query is refused. Saving, code page repair and the user's break work on the model from
 * outside the writing path.
 */
#include "platform/display/output/e_TextDevices.h"

#include "platform/port/codepage/CzechLetters.h"

#include "platform/display/Colors.h"
#include "platform/display/t_Interpret.h"

#include "platform/core/elements/MessagePump.h"
#include "platform/core/elements/PluvoErrors.h"
#include "platform/port/ui/Host.h"

#include <QFileInfo>
#include <QTextStream>

namespace pluvo {

PLUVO_DEFINE_CLASS(TTextFileDevice, TDevice, "e_TextDevices")
PLUVO_DEFINE_CLASS(TMemoFormDevice, TDevice, "e_TextDevices")

void TTextFileDevice::declareProperties(PropertyTable<TTextFileDevice> &t)
{
    t.add("FileName", &Self::FileName, &Self::SetFileName).stored(false);
    // DoReset, Tx and LnTx are commands in the form of properties: assigning a value runs the
    // method and nothing can be read back.
    t.writeOnly("DoReset", &Self::SetDoReset);
    t.writeOnly("Tx", &Self::SetTx);
    t.writeOnly("LnTx", &Self::SetLnTx);
}

void TMemoFormDevice::declareProperties(PropertyTable<TMemoFormDevice> &t)
{
    t.add("Caption", &Self::Caption, &Self::SetCaption).stored(false);
}

// ------------------------------------------------------- text file

TTextFileDevice::~TTextFileDevice()
{
    Close();
}

QString TTextFileDevice::FileName() const
{
    return m_file && m_file->isOpen() ? m_name : QString();
}

void TTextFileDevice::SetFileName(const QString &name)
{
    // The old file is closed before the new one is tried. If opening fails, the device is left
    // with no file, FileName answers empty and a write raises an error.
    Close();
    m_name = name;
    auto file = std::make_unique<QFile>(name);
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EPluvoError(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(name, file->errorString()));
    // The device takes the file only once it is open, so m_file never holds one that failed to
    // open here.
    m_file = std::move(file);
}

void TTextFileDevice::write(const QByteArray &bytes)
{
    if (!m_file || !m_file->isOpen())
        throw EPluvoError(QStringLiteral("Textový soubor není otevřen pro zápis"));
    // A short write counts as a failure, and the flush after each piece makes an error surface at
    // the call that caused it.
    if (m_file->write(bytes) != bytes.size() || !m_file->flush())
        throw EPluvoError(QStringLiteral("Chyba zápisu do souboru %1: %2").arg(m_name, m_file->errorString()));
}

void TTextFileDevice::WriteText(const QString &text)
{
    write(ToAnsi(text));
}

void TTextFileDevice::WriteLnText(const QString &text)
{
    // The file is opened without Qt's text mode, so the line end has to be written out as CR LF
    // here.
    write(ToAnsi(text) + "\r\n");
}

void TTextFileDevice::Close()
{
    // May be called repeatedly: SetFileName and the destructor both call it whether or not a file
    // is open.
    if (m_file)
        m_file->close();
    m_file.reset();
}

// ------------------------------------------------------- text window

void TTextWindowModel::WriteText(const QString &text)
{
    // m_s holds the whole unfinished line and replaces the text of the last entry. m_lines must
    // therefore never be empty; its initial value and Clear both leave one line in it.
    m_s += text;
    m_lines.back().Text = m_s;
    m_modified = true;
}

void TTextWindowModel::WriteLnText(const QString &text)
{
    WriteText(text);
    m_s.clear();
    // The single space only fills the new line until something is written. As m_s is empty by
    // then, the first WriteText replaces the space instead of adding to it.
    m_lines.push_back(TextWindowLine{QStringLiteral(" "), m_textColor});
}

void TTextWindowModel::SetTextColor(QColor color)
{
    if (color == m_textColor)
        return;
    m_textColor = color;
    // A line has one colour, so text already written on the current line changes colour too;
    // finished lines keep theirs.
    m_lines.back().Color = color;
}

void TTextWindowModel::Clear()
{
    m_lines.assign(1, TextWindowLine{QString(), m_textColor});
    m_s.clear();
}

QString TTextWindowModel::PlainText() const
{
    QStringList all;
    for (const TextWindowLine &l : m_lines)
        all << l.Text;
    return all.join(QLatin1Char('\n'));
}

bool TTextWindowModel::CloseQuery(const std::function<void()> &save)
{
    // Pending messages run first, so a writer that finishes in them can clear the busy flag before
    // it is tested.
    ProcessPendingMessages();
    if (m_busy)
        return false;
    if (m_modified &&
        port::host().ask(QStringLiteral("Obsah souboru byl změněn ... uložit?"), QStringLiteral("Dialog"),
                   int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes &&
        save)
        save();
    // Reached after a "No" as well, and with no save callback given. If save throws, the window
    // does not count as closed.
    m_closed = true;
    ProcessPendingMessages();
    return true;
}

void TTextWindowModel::SaveToFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EPluvoError(QStringLiteral("Soubor %1 nelze vytvořit: %2").arg(fileName, file.errorString()));
    QByteArray out;
    // The extension is compared without regard to case, so "p.txt" and "P.TXT" both give plain
    // text.
    if (QFileInfo(fileName).suffix().toUpper() == QLatin1String("TXT")) {
        out = ToAnsi(PlainText());
    } else {
        // Rich text: a colour table of the lines' colours, each line in its
        // colour; non-ASCII characters as Unicode escapes.
        QList<QColor> colors;
        for (const TextWindowLine &l : m_lines)
            if (!colors.contains(l.Color))
                colors << l.Color;
        out = "{\\rtf1\\ansi\\ansicpg1250\\deff0{\\colortbl;";
        for (const QColor &c : colors)
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue()).toLatin1();
        out += "}\n";
        for (const TextWindowLine &l : m_lines) {
            // Entry 0 of the colour table is the empty one before the first semicolon, hence the +
            // 1: with black and red lines, black is \cf1 and red \cf2.
            out += "\\cf" + QByteArray::number(colors.indexOf(l.Color) + 1) + ' ';
            for (QChar ch : l.Text) {
                if (ch == QLatin1Char('\\') || ch == QLatin1Char('{') || ch == QLatin1Char('}'))
                    out += '\\' + QByteArray(1, char(ch.unicode()));
                else if (ch.unicode() < 128)
                    out += char(ch.unicode());
                else
                    out += "\\u" + QByteArray::number(qint16(ch.unicode())) + '?';
            }
            out += "\\par\n";
        }
        out += "}\n";
    }
    if (file.write(out) != out.size())
        throw EPluvoError(QStringLiteral("Chyba zápisu do souboru %1: %2").arg(fileName, file.errorString()));
    // Reached only after a complete write, so after a failed save the text still counts as
    // changed.
    m_modified = false;
}

QString TTextWindowModel::RepairCzech(const QString &selection)
{
    // Garbled text is code page 852 bytes that were read as Windows-1250; encoding it back
    // recovers those bytes for the detection.
    const QByteArray bytes = ToAnsi(selection);
    const int detected = DetectCodePage(bytes);
    if (detected == kDetect852 || (detected == kDetectSeveral && IsCodePage852Text(bytes)))
        return FromAnsi(Convert852To1250(bytes));
    // The original string is returned, not the re-encoded bytes, so characters outside the code
    // page are not lost.
    return selection;
}

QString TTextWindowModel::DetectCaption(const QString &text)
{
    return CodePageCaption(DetectCodePage(ToAnsi(text)));
}

// ------------------------------------------------------- memo device

quint32 TMemoFormDevice::GetTextColor()
{
    return QColorToRGB(m_form.TextColor());
}

void TMemoFormDevice::SetTextColor(quint32 rgb)
{
    m_form.SetTextColor(RGBToQColor(rgb));
}

void TMemoFormDevice::Reset()
{
    // From here CloseQuery refuses until Close ends the writing. Lines already in the window stay.
    m_form.StartWriting();
    ProcessPendingMessages();
}

bool TMemoFormDevice::BreakWriting()
{
    bool found = false;
    try {
        // The universal renderer is a renderer too: the nearest one owning
        // the device gets the flag, and passes it on to its sub-renderers.
        if (auto *renderer = dynamic_cast<TInterpret *>(FindOwnerClass(TInterpret::staticClass()))) {
            renderer->SetBreakWork(true);
            found = true;
        }
    } catch (const std::exception &) {
        // An exception while finding or flagging the renderer counts as none found, and then no
        // line is written to the window.
        found = false;
    }
    if (found) {
        m_form.WriteLnText(QStringLiteral("***** Přerušeno uživatelem !!!!!! *****"));
        m_form.WriteLnText(QString());
        m_form.WriteLnText(QString());
    }
    return found;
}

} // namespace pluvo
