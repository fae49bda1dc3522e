#pragma once

// The fixture of the parcel dialogs' tests: the shell's tools, the parcel model's classes and dialogs,
// a project DATA with a parcel model, an owners list and a forest-manager
// list, and square areas of a hectare.

#include "app/shell/tools/tests/ToolsTestSupport.h"
#include "gis/models/parcels/ParcelsRegistration.h"
#include "gis/models/parcels/e_ParcelModel.h"
#include "gis/models/parcels/ui/ParcelsUiRegistration.h"
#include "platform/core/world/e_World.h"
#include "platform/forms/ui/t_ControlTool.h"
#include "platform/geometry/GeometryRegistration.h"
#include "platform/geometry/shapes/e_AreaElement.h"

#include <QApplication>
#include <QPixmap>

#include <memory>

namespace pluvo::test {

class ParcelDialogTest : public ToolWindowsTest {
protected:
    void SetUp() override
    {
        ToolWindowsTest::SetUp();
        InitGeometryModule();
        InitGisParcelsModule();
        vorem::shell::RegisterParcelsUiClasses();
    }

    // The project's DATA with a parcel model, owner 105 and manager L1.
    Tgis_ParcelModel *addModel()
    {
        auto *data = new TOwnerEntity;
        data->SetName(QStringLiteral("DATA"));
        World()->ObjectModel()->AddElement(data);
        model = new Tgis_ParcelModel;
        owners = new Tgis_Majitele;
        managers = new TGis_OLHs;
        data->AddElement(model);
        data->AddElement(owners);
        data->AddElement(managers);
        Tgis_Majitel *m = owners->CreateMajitelCislo(QStringLiteral("105"));
        m->SetJmeno(QStringLiteral("Obec"));
        m->SetPrijmeni(QStringLiteral("Lhota"));
        managers->CreateOLH_ID(QStringLiteral("L1"))->SetOLH_PR_TIT(QStringLiteral("Ing."));
        return model;
    }

    // With VOREM_DIALOG_PICTURE set, the shown window saved as that PNG.
    static void picture(TPLUVOForm &f)
    {
        const QString file = qEnvironmentVariable("VOREM_DIALOG_PICTURE");
        if (auto *qt = dynamic_cast<vorem::shell::TQtForm *>(&f); qt && !file.isEmpty())
            qt->Window()->grab().save(file);
    }

    Tgis_ParcelModel *model = nullptr;
    Tgis_Majitele *owners = nullptr;
    TGis_OLHs *managers = nullptr;
};

// A square area of a hectare with its corner at x, y.
inline TAreaElement *hectare(double x, double y = 0)
{
    auto *area = new TAreaElement;
    for (const auto &[px, py] : {std::pair{x, y}, {x + 100, y}, {x + 100, y + 100}, {x, y + 100}, {x, y}})
        area->AddXY(px, py);
    area->RecalculateRect();
    return area;
}

} // namespace pluvo::test
