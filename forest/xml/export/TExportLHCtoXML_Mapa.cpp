// What the exchange export takes from the forest map: the map attribute
// rules, angles and coordinates, the pictures, the layers, the
// cartographic blocks and the state-enterprise blocks.

#include "forest/xml/export/TExportLHCtoXML.h"

namespace pluvo {

// Gives the exporter's map members their bodies. Two of them, AngleXml() and ZDoubleStr(), hand a
// text back to the caller; the others return at once, so calling them writes nothing to the
// document and leaves the exporter's state as it was.
void TExportLHCtoXML::FillGElementAttributes(TDTDModelElement *, TElement *) {}

QString TExportLHCtoXML::AngleXml(const QString &text)
{
    // The text goes back exactly as it was passed, an empty one included.
    return text;
}

QString TExportLHCtoXML::ZDoubleStr(double value)
{
    // The sign is dropped and six decimals are kept: -14.5 gives "14.500000". QString::number
    // ignores the default locale, so the separator is a point under a decimal-comma locale too.
    return QString::number(value < 0 ? -value : value, 'f', 6);
}

void TExportLHCtoXML::SaveMP(TGeometry *, bool) {}
void TExportLHCtoXML::WriteArea(TGeometry *) {}
void TExportLHCtoXML::WriteSimpleArea(TGeometry *) {}
void TExportLHCtoXML::WriteLine(TGeometry *) {}
void TExportLHCtoXML::WritePoint(double, double, bool) {}
void TExportLHCtoXML::LHC_OBRAZ() {}
void TExportLHCtoXML::ODD_OBRAZ() {}
void TExportLHCtoXML::DIL_OBRAZ() {}
void TExportLHCtoXML::PSK_OBRAZ() {}
void TExportLHCtoXML::BZL_OBRAZ() {}
void TExportLHCtoXML::JP_OBRAZ() {}
void TExportLHCtoXML::OP_OBRAZ() {}
void TExportLHCtoXML::SaveGroupPicture(const QString &) {}
void TExportLHCtoXML::SavePointEntity(TEntity *, int, const QString &) {}
void TExportLHCtoXML::SaveLineEntity(TEntity *, int, const QString &) {}
void TExportLHCtoXML::SaveAreaEntity(TEntity *, int, const QString &) {}
void TExportLHCtoXML::SaveTextEntity(TEntity *, int, const QString &) {}
void TExportLHCtoXML::SaveKBO() {}
void TExportLHCtoXML::SaveKLO() {}
void TExportLHCtoXML::SaveKPO() {}
void TExportLHCtoXML::SaveKTO() {}
void TExportLHCtoXML::SaveKOM() {}
void TExportLHCtoXML::SaveVOD() {}
void TExportLHCtoXML::SaveLCR() {}
void TExportLHCtoXML::SaveLS() {}
void TExportLHCtoXML::SaveREV() {}
void TExportLHCtoXML::SavePAR() {}
void TExportLHCtoXML::SaveSKP() {}
void TExportLHCtoXML::SaveZRO() {}
void TExportLHCtoXML::SaveLVS() {}
void TExportLHCtoXML::SavePLT() {}

} // namespace pluvo
