#pragma once

// The cases of the batch tools that run through their parameter dialog
// (TToolWithDialog, groups "Jednotky" and "Popisy"): the entry's button
// opens the dialog under the tool's caption, with a row per parameter and
// the layer a role names chosen first, here by this project's name of the
// sample layer; "Storno" runs nothing.

#include "app/shell/map/t_ToolDialogs.h"
#include "app/shell/tests/entries/EntryCases.h"

#include <QComboBox>
#include <QFormLayout>

#include <memory>

namespace vorem::shell::entries {

// What the dialog showed: its caption, its rows, and the layer chosen in
// each layer row named.
struct ShownToolDialog {
    bool shown = false;
    QString caption;
    int rows = 0;
    std::vector<std::pair<QString, QString>> chosen;
};

// The case of a dialog entry: `layers` pairs a layer row's property with
// the sample layer the row must propose ("LIN_DET" → "SkupinyLinie").
inline EntryCase ToolDialogCase(const QString &entry, std::vector<std::pair<QString, QString>> layers = {})
{
    auto seen = std::make_shared<ShownToolDialog>();
    auto before = [seen, layers](EntryRun &) {
        *seen = ShownToolDialog();
        pluvo::TPLUVOForm::SetModalAnswerer([seen, layers](pluvo::TPLUVOForm &form) {
            auto *dialog = dynamic_cast<pluvo::TToolParametersDialog_Form *>(&form);
            if (!dialog)
                return int(pluvo::mrCancel);
            seen->shown = true;
            seen->caption = dialog->Caption();
            seen->rows = dialog->Rows()->rowCount();
            for (const auto &[property, sampleLayer] : layers) {
                auto *box = qobject_cast<QComboBox *>(dialog->Editor(property));
                seen->chosen.emplace_back(property, box ? box->currentText() : QString());
            }
            return int(pluvo::mrCancel);
        });
    };
    auto opened = [seen, layers](EntryRun &run) {
        auto *tool = dynamic_cast<pluvo::TToolWithDialog *>(run.tool);
        EXPECT_TRUE(tool);
        EXPECT_TRUE(seen->shown);
        if (!tool || !seen->shown)
            return false;
        EXPECT_EQ(seen->caption, tool->Caption());
        EXPECT_GT(seen->rows, 0);
        for (size_t i = 0; i < layers.size() && i < seen->chosen.size(); ++i)
            EXPECT_EQ(seen->chosen[i].second, run.layer(layers[i].second)) << layers[i].first.toStdString();
        return true;
    };
    return {entry, before, opened};
}

} // namespace vorem::shell::entries
