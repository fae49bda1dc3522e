#pragma once

// Devices that write text. The text-file device writes lines into a file
// (Windows-1250, the program's 8-bit code page); the memory-form device
// writes them into a text window. The window itself belongs to the shell:
// here it is the model the window shows (lines with their colours, the
// unfinished line, busy and changed flags), and the shell's window draws
// it and offers its actions.

#include "platform/display/e_Device.h"

#include <QColor>
#include <QFile>

#include <memory>

namespace pluvo {

class TTextFileDevice : public TDevice {
    PLUVO_CLASS(TTextFileDevice, TDevice)
public:
    ~TTextFileDevice() override;

    // The name while the file is open for writing, else empty.
    QString FileName() const;
    // Closes an open file and creates the named one anew, empty; raises
    // EPluvoError when it cannot be created.
    void SetFileName(const QString &name);
    void SetTx(const QString &text) { WriteText(text); }
    void SetLnTx(const QString &text) { WriteLnText(text); }
    void SetDoReset(bool on)
    {
        if (on)
            Reset();
    }

    void WriteText(const QString &text) override;
    void WriteLnText(const QString &text) override;
    // A review starts with Reset: the file stays open and takes the lines
    // that follow after those written before.
    void Reset() override {}
    void Close() override;

private:
    void write(const QByteArray &bytes);
    std::unique_ptr<QFile> m_file;
    QString m_name;
};

// One line of the text window and its colour.
struct TextWindowLine {
    QString Text;
    QColor Color;
};

// What the text window shows and does apart from drawing itself.
class TTextWindowModel {
public:
    // The current line continues with the text.
    void WriteText(const QString &text);
    // The current line ends with the text; a new one begins.
    void WriteLnText(const QString &text);
    void StartWriting() { m_busy = true; }
    void EndOfWriting() { m_busy = false; }
    // The current line continues in the new colour.
    void SetTextColor(QColor color);
    QColor TextColor() const { return m_textColor; }
    void Clear();

    const std::vector<TextWindowLine> &Lines() const { return m_lines; }
    QString PlainText() const;
    const QString &S() const { return m_s; }
    bool Busy() const { return m_busy; }
    bool Modified() const { return m_modified; }
    void SetModified(bool on) { m_modified = on; }
    bool Closed() const { return m_closed; }

    // The close query: refused while busy; a changed text is offered for
    // saving first ("Obsah souboru byl změněn ... uložit?"), through the
    // save callback. Answers whether the window may close.
    bool CloseQuery(const std::function<void()> &save);
    // Saves the lines as plain text (Windows-1250) or, for other
    // extensions than ".TXT", as rich text with their colours.
    void SaveToFile(const QString &fileName);
    // "česky": 8-bit text of code page 852 (or of several code pages that
    // all fit 852) turned into Windows-1250; other text unchanged.
    static QString RepairCzech(const QString &selection);
    // The caption of the detected code page of the text ("CP").
    static QString DetectCaption(const QString &text);

private:
    std::vector<TextWindowLine> m_lines{TextWindowLine{QString(), QColor(Qt::black)}};
    QString m_s;
    QColor m_textColor{Qt::black};
    bool m_busy = false;
    bool m_modified = false;
    bool m_closed = false;
};

// Writes into a text window (the protocol window is one). Without a window
// of the shell it keeps the model alone.
class TMemoFormDevice : public TDevice {
    PLUVO_CLASS(TMemoFormDevice, TDevice)
public:
    TTextWindowModel &Form() { return m_form; }

    void WriteText(const QString &text) override { m_form.WriteText(text); }
    void WriteLnText(const QString &text) override { m_form.WriteLnText(text); }
    quint32 GetTextColor() override;
    void SetTextColor(quint32 rgb) override;
    void Reset() override;
    void Close() override { m_form.EndOfWriting(); }
    void Clear() override { m_form.Clear(); }
    void SetCaption(const QString &c) override { m_caption = c; }
    QString Caption() const { return m_caption; }
    // "Přerušit": the renderers writing into the window get their break
    // flag; answers whether one was found (the window then shows the
    // line "***** Přerušeno uživatelem !!!!!! *****").
    bool BreakWriting();

private:
    TTextWindowModel m_form;
    QString m_caption;
};

} // namespace pluvo
