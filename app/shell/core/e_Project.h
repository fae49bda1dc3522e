#pragma once

// The project: the map data of one forest management unit tied to a
// folder. The project file (".ZPR", a model file holding the project
// element) names the project; its data file "<name>.zuk" in DataDirectory
// holds the map data (the element "DATA"), with its backup ".ZU_" beside it;
// the maps (".ZMP") and the named views (".ZPP") sit beside the project
// file. Paths may be written with either separator.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TPluvoProject : public TOwnerEntity {
    PLUVO_CLASS(TPluvoProject, TOwnerEntity)
public:
    QString Author;
    QString Comment;
};

class TVOZIRUVEProject : public TPluvoProject {
    PLUVO_CLASS(TVOZIRUVEProject, TPluvoProject)
public:
    int Year = 0;
    QString ExternalParcelDirectory;
    QString ExternalDataDirectory;
    QString ExportParcelDirectory;
    QString ExportDataDirectory;
    QString DataDirectory;
    QString SymbolsDirectory;
    bool LastChangesExported = false;

    // The folder ExternalDataDirectory holds the TopoL block "DET.BLK".
    bool ExternalDataExists() const;
    // DataDirectory with a separator (none added to an empty folder), the
    // name and ".zuk", made absolute against the program's folder.
    QString DataFileName() const;
    bool DataFileExists() const;
    bool Modified() const { return m_modified; }
    // Setting it, to either value, also clears LastChangesExported.
    void SetModified(bool on);

private:
    bool m_modified = false;
};

// A file name with its extension replaced (".ZPR" → ".ZMP").
QString WithExtension(const QString &file, const QString &extension);

} // namespace pluvo
