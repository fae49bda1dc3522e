#pragma once

// The palette editor: the program-wide palette as a grid of rows (number,
// colour swatch, name) with red, green and blue edits of the selected
// row, loading and saving palette files and going back to the built-in
// colours. Confirmed, its rows become the program-wide palette and its
// file the palette file; cancelled, nothing changes.

#include "platform/core/tools/t_Tool.h"
#include "platform/display/Colors.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace pluvo {

class TFormColorDialog : public QDialog {
public:
    explicit TFormColorDialog(QWidget *parent = nullptr);

    std::vector<PaletteEntry> Palette() const;
    void SetPalette(const std::vector<PaletteEntry> &entries);
    QString PaletteFileName() const { return m_fileName; }
    void SetPaletteFileName(const QString &name);
    bool Modified() const { return m_modified; }
    void SetModified(bool on);
    int Selecti() const { return m_selected; }
    void SelectRow(int row);
    // The selected row's colour from the three channel edits.
    void SetChannels(int red, int green, int blue);

    // The buttons' work.
    void Original();
    bool LoadFile(const QString &fileName);
    bool SaveFile(const QString &fileName);
    void Load();
    void Save();
    void Confirm();

    QTableWidget *Grid() const { return m_grid; }
    QSpinBox *Channel(int index) const { return m_channels[index]; }
    QSpinBox *ColourCount() const { return m_count; }
    QPushButton *ConfirmCount() const { return m_confirmCount; }
    QLabel *Marker() const { return m_marker; }

private:
    void paintRow(int row);

    QTableWidget *m_grid = nullptr;
    QSpinBox *m_channels[3] = {};
    QSpinBox *m_count = nullptr;
    QPushButton *m_confirmCount = nullptr;
    QLabel *m_marker = nullptr;
    std::vector<quint32> m_colours;
    QString m_fileName;
    bool m_modified = false;
    int m_selected = -1;
    bool m_filling = false;
};

// The tool the main tool makes on tm_SetPalette: the editor over the
// program-wide palette.
class TFormColor : public TTool {
    PLUVO_CLASS(TFormColor, TTool)
public:
    void DoIt() override;
};

} // namespace pluvo
