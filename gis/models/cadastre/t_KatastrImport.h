#pragma once

// TKatastrImport brings a cadastral file into the open project from the
// desktop: the land register's exchange file (.vfk), a map text file of the
// digital cadastral map or its VGI variant, or a DGN parcel drawing. The
// file is chosen in the file dialog (opened at the project's data folder)
// unless FileName names it. The parcels go into the project's parcel model
// under "DATA" (made when the project has none), their parts into the
// layer that holds the model's parts already (else the layer the project
// chose for the role "CastiParcel", else "ARE_PAR"), the boundary lines
// into the layer chosen for "CastiParcelLinie" (else "<parts layer>Linie",
// else "LIN_PAR"); the map windows are told the data changed and draw
// them.

#include "platform/core/tools/t_Tool.h"

namespace pluvo {

class TEntity;
class Tgis_ParcelModel;

class TKatastrImport : public TTool {
    PLUVO_CLASS(TKatastrImport, TTool)
public:
    // "VFK", "DKM", "VGI" or "DGN" (any case).
    QString Format() const { return m_format; }
    void SetFormat(const QString &v) { m_format = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }

    // Runs the import; Error is 1 after a failure (one Czech message shown)
    // or when the file dialog was cancelled (nothing shown).
    void DoIt() override;

    // The layer of the project's data that holds the model's parts: the
    // first part's owner among the data's layers; none when the model has
    // no part in a layer of the data.
    static TEntity *PartsLayerOf(Tgis_ParcelModel *model, TEntity *data);

private:
    QString m_format = QStringLiteral("VFK");
    QString m_fileName;
};

} // namespace pluvo
