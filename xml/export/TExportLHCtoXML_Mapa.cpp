// What the exchange export takes from the forest map: the map attribute
// rules, angles and coordinates, the pictures, the layers, the
// cartographic blocks and the state-enterprise blocks. The writing itself
// is done by the map writers of ExportGeometrie.h and ExportKarto.h; here
// they are given the tool's options, its error text and its scripts.

#include "xml/export/TExportLHCtoXML.h"

#include "gis/models/forest/e_ForestModel.h"
#include "gis/models/forest/e_ForestUnits.h"
#include "platform/geometry/shapes/e_AreaElement.h"
#include "platform/geometry/shapes/e_PolyElement.h"
#include "xml/core/e_DTDModel.h"
#include "xml/export/ExportKarto.h"

namespace pluvo {

namespace {

// A map writer over the tool: error texts go to ErrorText, vertices in
// the tool's coordinate form, KLO lines with the tool's defaults.
xml::MapLayerWriter mapWriterOf(TExportLHCtoXML &tool)
{
    // Each call builds a fresh writer from the tool's options as they stand now, so a changed
    // WGS84 or KLO default counts from the next call on. The writer and its error callback refer
    // to the tool, which must outlive them.
    xml::MapLayerWriter writer(tool, [&tool](const QString &text) { tool.SetErrorText(text); }, tool.WGS84());
    writer.SetKloDefaults({xml::ParseGroupList(tool.KLO_ChangeGroup()), tool.KLO_DefaultDruh(),
                           tool.KLO_DefaultBarva(), tool.KLO_DefaultZnacka()});
    return writer;
}

// Runs a block's script with the work entity emptied first and gives what
// the script left there.
xml::EnterpriseScriptRunner scriptRunnerOf(TExportLHCtoXML &tool)
{
    // The runner holds the tool by reference and works later, when a block asks for its script, so
    // it must not be kept longer than the tool.
    return [&tool](const QString &scriptProperty) -> TEntity * {
        // Without this, a script that sets nothing would hand the layer of the previous block to
        // this one.
        tool.SetWorkEntity(nullptr);
        // The argument is the name of a property of the tool; the property's value is the script
        // file. RunScript returns only after the message loop has handled the request, which is
        // why the work entity can be read on the next line. With an empty file name nothing runs
        // and the result is null.
        tool.RunScript(tool.GetPropertyStringByName(scriptProperty));
        return tool.WorkEntity();
    };
}

// One state-enterprise block at the tool's stage.
void saveEnterpriseBlock(TExportLHCtoXML &tool, xml::EnterpriseBlock block)
{
    mapWriterOf(tool).SaveEnterpriseBlock(block, tool.LCR_ETAPA(), scriptRunnerOf(tool));
}

} // namespace

void TExportLHCtoXML::FillGElementAttributes(TDTDModelElement *element, TElement *source)
{
    xml::FillGElementAttributes(element, source, m_lastEntityName);
}

QString TExportLHCtoXML::AngleXml(const QString &text)
{
    return xml::AngleXml(text);
}

QString TExportLHCtoXML::ZDoubleStr(double value)
{
    return xml::ZDoubleStr(value);
}

void TExportLHCtoXML::SaveMP(TGeometry *geometry, bool withMP)
{
    mapWriterOf(*this).SaveMP(geometry, withMP);
}

void TExportLHCtoXML::WriteArea(TGeometry *area)
{
    // A null pointer or a geometry of another class fails the cast and sets error code 1.
    // WriteSimpleArea and WriteLine leave out such input without an error.
    if (auto *a = dynamic_cast<TAreaElement *>(area))
        mapWriterOf(*this).WriteArea(*a);
    else
        SetError(1);
}

void TExportLHCtoXML::WriteSimpleArea(TGeometry *ring)
{
    if (auto *r = dynamic_cast<TPolyElement *>(ring))
        mapWriterOf(*this).WriteSimpleArea(*r);
}

void TExportLHCtoXML::WriteLine(TGeometry *line)
{
    // Rings and open lines share the class TPolyElement, so the cast cannot tell them apart: the
    // caller decides by choosing this method or WriteSimpleArea.
    if (auto *l = dynamic_cast<TPolyElement *>(line))
        mapWriterOf(*this).WriteLine(*l);
}

void TExportLHCtoXML::WritePoint(double x, double y, bool withMB)
{
    mapWriterOf(*this).WritePoint(x, y, withMB);
}

// ---------------------------------------------------------------- pictures

namespace {

// The picture of a map unit: the schema lacking the picture sets the error
// code 1; a unit without geometry is the error text; else the area.
void saveUnitPicture(TExportLHCtoXML &tool, const QString &pictureName, const Tgis_ForestUnit *unit,
                     const QString &noGeometry)
{
    // The schema is asked first, so a schema without the picture gives only the error code and
    // never the text about geometry.
    TDTDModelElement *picture = tool.DTD()->FindDTDElement(pictureName);
    if (!picture) {
        tool.SetError(1);
        return;
    }
    // A missing unit is treated like a unit without geometry: both end in the caller's error text.
    TGeometry *geometry = unit ? unit->Geometry() : nullptr;
    if (!geometry) {
        tool.SetErrorText(noGeometry);
        return;
    }
    mapWriterOf(tool).SaveUnitPicture(picture, geometry);
}

} // namespace

void TExportLHCtoXML::LHC_OBRAZ()
{
    auto *model = static_cast<Tgis_ForestModel *>(m_forestModel);
    // Pictures belong to runs with KYR set; otherwise the method ends without a message, and so do
    // the other picture methods.
    if (!m_kyr || !model)
        return;
    saveUnitPicture(*this, QStringLiteral("LHC_OBRAZ"), model->ActualLHC(), QStringLiteral("No LHC geometry"));
}

void TExportLHCtoXML::ODD_OBRAZ()
{
    auto *model = static_cast<Tgis_ForestModel *>(m_forestModel);
    // A missing compartment is left out quietly here, because SaveODD has already put its "G ODD
    // Error" text out.
    if (!m_kyr || !model || !model->ActualOddeleni())
        return;
    // The text is built from the designation the walk has set: for compartment 12 it reads "ODD 12
    // No geometry".
    saveUnitPicture(*this, QStringLiteral("ODD_OBRAZ"), model->ActualOddeleni(),
                    QStringLiteral("ODD ") + m_prl + QStringLiteral(" No geometry"));
}

void TExportLHCtoXML::DIL_OBRAZ()
{
    auto *model = static_cast<Tgis_ForestModel *>(m_forestModel);
    // The current DIL is not tested here, so a missing one reaches saveUnitPicture as null and is
    // reported as having no geometry.
    if (!m_kyr || !model)
        return;
    saveUnitPicture(*this, QStringLiteral("DIL_OBRAZ"), model->ActualDilec(),
                    QStringLiteral("DIL: ") + m_prl + QStringLiteral(" No geometry"));
}

void TExportLHCtoXML::SaveGroupPicture(const QString &name)
{
    auto *model = static_cast<Tgis_ForestModel *>(m_forestModel);
    if (!m_kyr)
        return;
    TDTDModelElement *picture = DTD()->FindDTDElement(name);
    // A schema that lacks the group picture is no error here, unlike in saveUnitPicture, so
    // callers need not ask declares first.
    if (!picture)
        return;
    // A missing model or group goes on as null for the writer to deal with. The walk must have set
    // m_prl to the group's designation before this call.
    mapWriterOf(*this).SaveGroupPicture(picture, model ? model->ActualSkupina() : nullptr, m_prl);
}

void TExportLHCtoXML::PSK_OBRAZ()
{
    SaveGroupPicture(QStringLiteral("PSK_OBRAZ"));
}

// SaveLandRow receives this method, JP_OBRAZ and OP_OBRAZ as member pointers, so the three must
// keep the same signature without parameters.
void TExportLHCtoXML::BZL_OBRAZ()
{
    SaveGroupPicture(QStringLiteral("BZL_OBRAZ"));
}

void TExportLHCtoXML::JP_OBRAZ()
{
    SaveGroupPicture(QStringLiteral("JP_OBRAZ"));
}

void TExportLHCtoXML::OP_OBRAZ()
{
    SaveGroupPicture(QStringLiteral("OP_OBRAZ"));
}

// ---------------------------------------------------------------- layers

void TExportLHCtoXML::SavePointEntity(TEntity *layer, int group, const QString &elementName)
{
    mapWriterOf(*this).SaveLayer(xml::MapLayerKind::Points, layer, group, elementName);
}

void TExportLHCtoXML::SaveLineEntity(TEntity *layer, int group, const QString &elementName)
{
    mapWriterOf(*this).SaveLayer(xml::MapLayerKind::Lines, layer, group, elementName);
}

void TExportLHCtoXML::SaveAreaEntity(TEntity *layer, int group, const QString &elementName)
{
    mapWriterOf(*this).SaveLayer(xml::MapLayerKind::Areas, layer, group, elementName);
}

void TExportLHCtoXML::SaveTextEntity(TEntity *layer, int group, const QString &elementName)
{
    mapWriterOf(*this).SaveLayer(xml::MapLayerKind::Texts, layer, group, elementName);
}

namespace {

void saveCartographicBlock(TExportLHCtoXML &tool, const QString &names, const QString &elementName,
                           xml::MapLayerKind kind)
{
    if (!tool.Layers())
        return;
    // Cartographic layers belong to no plan row. Were the designation kept, error texts such as
    // those of CheckDTDElement would name the last group written.
    tool.SetPRLString(QString());
    // The writer needs a name here, as it is asked after the block for the layer it handled last.
    xml::MapLayerWriter writer = mapWriterOf(tool);
    writer.SaveCartographicBlock(tool.Layers(), names, elementName, kind);
    // A block that handled no layer leaves the tool's last entity as it was.
    if (writer.LastEntity())
        tool.SetLastEntity(writer.LastEntity());
}

} // namespace

void TExportLHCtoXML::SaveKBO()
{
    saveCartographicBlock(*this, m_kboNames, QStringLiteral("KBO"), xml::MapLayerKind::Points);
}

void TExportLHCtoXML::SaveKLO()
{
    saveCartographicBlock(*this, m_kloNames, QStringLiteral("KLO"), xml::MapLayerKind::Lines);
}

void TExportLHCtoXML::SaveKPO()
{
    saveCartographicBlock(*this, m_kpoNames, QStringLiteral("KPO"), xml::MapLayerKind::Areas);
}

void TExportLHCtoXML::SaveKTO()
{
    saveCartographicBlock(*this, m_ktoNames, QStringLiteral("KTO"), xml::MapLayerKind::Texts);
}

// ---------------------------------------------------------------- state enterprise

void TExportLHCtoXML::SaveKOM()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::Roads);
}

void TExportLHCtoXML::SaveVOD()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::Waters);
}

void TExportLHCtoXML::SaveLCR()
{
    // One call covers the LCR element with its blocks; the methods below hand over a single block
    // each, with the same stage and script runner.
    mapWriterOf(*this).SaveEnterpriseLayers(m_lcrEtapa, scriptRunnerOf(*this));
}

void TExportLHCtoXML::SaveLS()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::LS);
}

void TExportLHCtoXML::SaveREV()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::REV);
}

void TExportLHCtoXML::SavePAR()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::PAR);
}

void TExportLHCtoXML::SaveSKP()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::SKP);
}

void TExportLHCtoXML::SaveZRO()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::ZRO);
}

void TExportLHCtoXML::SaveLVS()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::LVS);
}

void TExportLHCtoXML::SavePLT()
{
    saveEnterpriseBlock(*this, xml::EnterpriseBlock::PLT);
}

} // namespace pluvo
