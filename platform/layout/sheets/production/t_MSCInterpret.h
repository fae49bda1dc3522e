#pragma once

// The map-sheet command file interpreter: finishes a built sheet line by
// line ("target=value": a property of the sheet or of a named part, or a
// tool run on an element; "QUERYTEXTDLG": the texts marked "?:" offered to
// the user). Value prefixes: "?:" query, "!:" evaluate in the object model,
// "LIST:" with "!:" an element-valued result; other words before ":" are
// dropped, but a drive letter with ":\" stays part of the value.

#include "platform/core/tools/t_Tool.h"

#include <QStringList>

namespace pluvo {

class TMSCInterpret : public TTool {
    PLUVO_CLASS(TMSCInterpret, TTool)
public:
    QStringList Lines() const { return m_lines; }
    void SetLines(const QStringList &lines) { m_lines = lines; }
    // The lines as one text, a line a row.
    QString LinesText() const { return m_lines.join(QLatin1Char('\n')); }
    void SetLinesText(const QString &text) { m_lines = text.split(QLatin1Char('\n')); }
    TElement *Entity() const { return Input(); }

    // Reads the command file named by the tool's name and interprets it
    // against the input; the output is the input.
    void DoIt() override;
    // Interprets the lines held (numbered from 1).
    void Interpret();

    // A value's prefixes read off: the marks and the value after them.
    struct Value {
        bool query = false;
        bool evaluate = false;
        bool list = false;
        QString rest;
    };
    static Value ReadPrefixes(const QString &value);

private:
    // Carries out one line; a failure is the detail of the message.
    void line(const QString &text);
    void queryTexts();

    QStringList m_lines;
};

} // namespace pluvo
