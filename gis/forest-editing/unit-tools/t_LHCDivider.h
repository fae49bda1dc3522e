#pragma once

// TLHCDivider: the forest map of a management unit cut by district. For
// every district area a work model is filled, layer by layer, with the map
// elements that lie in the district (shared, not copied), and the export
// script is run to its end through the main tool while the work model
// holds the district; the script reads the divider's properties through
// the main tool's ScriptSender. A script that fails stops the run with the
// district named.

#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TGeometry;

class TLHCDivider : public TTool {
    PLUVO_CLASS(TLHCDivider, TTool)
public:
    // Error of a run whose export script failed.
    static constexpr int kExportFailed = 1;

    void DoIt() override;
    // Empties WorkEntity and gives it one empty layer of each source
    // layer's class and name.
    void CreateWorkModel();
    // Fills the work layers with the source elements of the district area.
    void SelectByArea(TGeometry *district);
    // Runs the export script to its end with the divider as ScriptSender;
    // false when it cannot be run or reports an error (the first error's
    // text in the argument).
    bool RunExportScript(QString *failure = nullptr);
    void FreeWorkModel();

    QString SourceDirectory() const { return m_sourceDirectory; }
    void SetSourceDirectory(const QString &v) { m_sourceDirectory = v; }
    QString DestinationDirectory() const { return m_destinationDirectory; }
    void SetDestinationDirectory(const QString &v) { m_destinationDirectory = v; }
    TEntity *FrameAreas() const { return m_frameAreas; }
    void SetFrameAreas(TEntity *e) { m_frameAreas = e; }
    TEntity *SourceEntity() const { return m_sourceEntity; }
    void SetSourceEntity(TEntity *e) { m_sourceEntity = e; }
    TEntity *WorkEntity() const { return m_workEntity; }
    void SetWorkEntity(TEntity *e) { m_workEntity = e; }
    QString ExportScript() const { return m_exportScript; }
    void SetExportScript(const QString &v) { m_exportScript = v; }
    QString BlockName() const { return m_blockName; }
    void SetBlockName(const QString &v) { m_blockName = v; }
    QString FullBlockName() const;
    int Brzda() const { return m_brzda; }
    void SetBrzda(int v) { m_brzda = v; }
    bool ARE_DET_By_LS_KOD() const { return m_byLsKod; }
    void SetARE_DET_By_LS_KOD(bool v) { m_byLsKod = v; }
    QString ActualName() const { return m_actualName; }
    void SetActualName(const QString &v) { m_actualName = v; }

private:
    QString m_sourceDirectory;
    QString m_destinationDirectory;
    WeakRef<TEntity> m_frameAreas;
    WeakRef<TEntity> m_sourceEntity;
    WeakRef<TEntity> m_workEntity;
    QString m_exportScript;
    QString m_blockName;
    int m_brzda = 0;
    bool m_byLsKod = false;
    QString m_actualName;
};

} // namespace pluvo
