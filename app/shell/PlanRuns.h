#pragma once

// The plan's work the desktop starts from the menu "LHP" (through the
// scripts the start script lists there): the statistics run with its
// summary tables, the reports (the summary workbooks and the care plans),
// and the plan written as the exchange XML. Each works on the plan of the
// unit open in the object model, else on the sample plan beside the
// program, else on the folder the person chooses; what it wrote is listed
// in the protocol and said in one message, a failure in a Czech message.
//
//   TVypoctyLHP()                  the statistics and their tables
//   TVypoctyLHP('', 'TRUE')        the same, then the reports
//   TExportLHPdoXML()              the plan as the exchange XML

#include "platform/core/tools/t_Tool.h"

#include <QString>

namespace vorem::shell {

// The plan folder a run works on: `given` when not empty, else the source
// of the unit open in the object model, else the sample plan beside the
// program, else the folder the person chooses; empty when the person
// cancelled.
QString PlanFolderForRuns(const QString &given);

// Registers the tools.
void InitPlanRunsModule();

} // namespace vorem::shell

namespace pluvo {

class TVypoctyLHP : public TTool {
    PLUVO_CLASS(TVypoctyLHP, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    // The reports after the statistics: the summary workbooks and the
    // care plans.
    bool Sestavy() const { return m_sestavy; }
    void SetSestavy(bool on) { m_sestavy = on; }
    // The files the last run wrote, one per line.
    QString Soubory() const { return m_soubory; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    bool m_sestavy = false;
    QString m_soubory;
};

class TExportLHPdoXML : public TTool {
    PLUVO_CLASS(TExportLHPdoXML, TTool)
public:
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &folder) { m_directory = folder; }
    // The document written; empty: asked for, proposed as the unit's code
    // with ".xml" in the plan folder.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &file) { m_fileName = file; }

    void DoIt() override;
    QString NumberToPropertyName(int number) override;

private:
    QString m_directory;
    QString m_fileName;
};

} // namespace pluvo
