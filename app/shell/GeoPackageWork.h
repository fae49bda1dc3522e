#pragma once

// The desktop's GeoPackage work: the layers of the open project written
// into a GeoPackage ("Soubor" › "Export vrstev do GeoPackage…"), the
// layers of a GeoPackage read into the project ("Soubor" › "Import z
// GeoPackage…") and the forest map of the open unit with its plan's stand
// data ("LHP" › "Lesní mapa do GeoPackage…"). Layers are chosen from a
// list (all of them when nobody sits at the desktop), files in the file
// chooser at the project's data folder; long work shows progress; a
// failure is one Czech message.
//
//   TExportVrstevGPKG()            the project's layers into a GeoPackage
//   TImportVrstevGPKG()            a GeoPackage's layers into the project
//   TLesniMapaDoGPKG()             the forest map of the open unit

#include "platform/core/tools/t_Tool.h"

#include <QDialog>
#include <QStringList>

class QListWidget;

namespace vorem::shell {

// The list of layers with a box each (all ticked), "OK" and "Storno".
class LayerChoiceDialog : public QDialog {
public:
    LayerChoiceDialog(const QString &caption, const QStringList &layers, QWidget *parent = nullptr);
    QStringList Chosen() const;
    QListWidget *List() const { return m_list; }

private:
    QListWidget *m_list = nullptr;
};

// The layers chosen: the dialog for a person at the desktop, all layers
// otherwise; false when the person cancelled or chose none.
bool ChooseLayers(const QString &caption, const QStringList &layers, QStringList &chosen);

// Registers the tools.
void InitGeoPackageWorkModule();

} // namespace vorem::shell

namespace pluvo {

class TExportVrstevGPKG : public TTool {
    PLUVO_CLASS(TExportVrstevGPKG, TTool)
public:
    // The file written; empty: asked for.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    void DoIt() override;

private:
    QString m_fileName;
};

class TImportVrstevGPKG : public TTool {
    PLUVO_CLASS(TImportVrstevGPKG, TTool)
public:
    // The file read; empty: asked for.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    // The names the layers read were given in the project, one per line.
    QString Vrstvy() const { return m_vrstvy; }
    void DoIt() override;

private:
    QString m_fileName;
    QString m_vrstvy;
};

class TLesniMapaDoGPKG : public TTool {
    PLUVO_CLASS(TLesniMapaDoGPKG, TTool)
public:
    // The plan's folder; empty: the open unit's (PlanFolderForRuns).
    QString Directory() const { return m_directory; }
    void SetDirectory(const QString &v) { m_directory = v; }
    // The file written; empty: asked for.
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }
    void DoIt() override;

private:
    QString m_directory;
    QString m_fileName;
};

} // namespace pluvo
