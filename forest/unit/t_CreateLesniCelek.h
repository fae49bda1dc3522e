#pragma once

// The script tool that opens a forest management unit on a folder: the
// unit is detected, added to the world's object model, positioned on its
// first compartment and handed to the script as the tool's Output.
//
//   celek:TLesniCelek = TCreateLesniCelek('/data/zdroj', 'FALSE')

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

// Program-wide: on once a script opened a unit; the next exchange-XML
// export takes it (PripravaExportuXml) and refills the MZD management-set
// list from each compartment it writes.
extern bool RozvinoutMZDPriExportu;

class TCreateLesniCelek : public TTool {
    PLUVO_CLASS(TCreateLesniCelek, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    bool RW() const { return m_rw; }
    void SetRW(bool on) { m_rw = on; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    bool m_rw = false;
};

} // namespace pluvo
