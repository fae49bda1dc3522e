#pragma once

// TProtocolTool: the base of the line-joining tools that may write a
// protocol file, one line of text per event, appended.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TLinesAbscEntity;

class TProtocolTool : public TTool {
    PLUVO_CLASS(TProtocolTool, TTool)
public:
    QString Protocol() const { return m_protocol; }
    virtual void SetProtocol(const QString &fileName) { m_protocol = fileName; }
    bool UseProtocol() const { return m_useProtocol; }
    void SetUseProtocol(bool v) { m_useProtocol = v; }
    // Carried for callers; not consulted.
    int ProtocoledLine() const { return m_protocoledLine; }
    void SetProtocoledLine(int v) { m_protocoledLine = v; }

    // With UseProtocol: appends the text as one line to the file Protocol,
    // creating the file when it is missing. A file that cannot be opened
    // shows "Protocol " + text + " open error" and raises the error.
    void WriteProtocolLine(const QString &text);
    // Takes the protocol settings of another tool.
    void TakeProtocolFrom(const TProtocolTool &other);

protected:
    // The Input as a segment list; none otherwise.
    TLinesAbscEntity *InputList() const;
    // Progress of one joiner: started for lists of more than 1000 segments;
    // the text and the message loop every 10 segments.
    void BeginSteps(const TLinesAbscEntity &list, const QString &processName);
    void Step(TLinesAbscEntity &list, int position, const QString &text);
    void EndSteps();

    QString m_protocol;
    bool m_useProtocol = false;
    int m_protocoledLine = 0;
};

} // namespace pluvo
