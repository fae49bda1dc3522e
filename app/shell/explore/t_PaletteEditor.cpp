/*
 * Edits a palette in a modal dialog and hands the rows back to the program-wide palette when the
 * dialog is accepted. The colours live in m_colours and the names only in the grid's third column,
 * so both must keep the same row order. Choosing a row copies its colour into the three channel
 * boxes, and a change in a box goes back through SetChannels to the row, its swatch and the
 * modified marker. Loading, saving and the built-in palette each set the rows, file name or marker
 * through the same setters. DoIt fills the dialog before running it and reads it only after
 * acceptance.
 */
#include "app/shell/explore/t_PaletteEditor.h"

#include "app/shell/explore/DialogButtons.h"
#include "platform/core/elements/MessageCodes.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/text/TextFile.h"
#include "platform/port/ui/Host.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace pluvo {

namespace {
const QString kPaletteFilter = QStringLiteral("PALETA.TXT|PALETA.TXT|Texty (*.TXT)|*.TXT");
// The count box cannot go lower, so a palette of 10 rows still shows 15 there.
constexpr int kMinColours = 15;
} // namespace

TFormColorDialog::TFormColorDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormColor"));
    resize(360, 460);
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *original = new QPushButton(QStringLiteral("Orig."), this);
    original->setToolTip(QStringLiteral("Načtení základní čisté palety"));
    auto *load = new QPushButton(QStringLiteral("Načti"), this);
    load->setToolTip(QStringLiteral("Načtení palety ze souboru"));
    auto *save = new QPushButton(QStringLiteral("Ulož"), this);
    save->setToolTip(QStringLiteral("Uložení palety do souboru"));
    m_marker = new QLabel(QStringLiteral("  !  "), this);
    m_marker->setStyleSheet(QStringLiteral("background: yellow; color: red; font-weight: bold"));
    m_marker->hide();
    // The list type is spelled out because the buttons and the label have different pointer types,
    // from which a bare braced list could not be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{original, load, save, m_marker})
        top->addWidget(w);
    outer->addLayout(top);
    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("Grid"));
    m_grid->horizontalHeader()->hide();
    m_grid->verticalHeader()->hide();
    m_grid->setColumnWidth(0, 40);
    m_grid->setColumnWidth(1, 60);
    m_grid->horizontalHeader()->setStretchLastSection(true);
    outer->addWidget(m_grid, 1);
    auto *channels = new QHBoxLayout;
    const char *names[] = {"R", "G", "B"};
    for (int i = 0; i < 3; ++i) {
        channels->addWidget(new QLabel(QString::fromLatin1(names[i]), this));
        m_channels[i] = new QSpinBox(this);
        m_channels[i]->setRange(0, 255);
        channels->addWidget(m_channels[i]);
        // m_filling mutes this while SelectRow loads the boxes one by one. Otherwise the first
        // setValue would write the new red with the previous row's green and blue into the row,
        // and merely selecting a row would mark the palette as modified.
        connect(m_channels[i], &QSpinBox::valueChanged, this, [this] {
            if (!m_filling)
                SetChannels(m_channels[0]->value(), m_channels[1]->value(), m_channels[2]->value());
        });
    }
    outer->addLayout(channels);
    auto *count = new QHBoxLayout;
    count->addWidget(new QLabel(QStringLiteral("Počet barev:"), this));
    m_count = new QSpinBox(this);
    m_count->setRange(kMinColours, 32000);
    count->addWidget(m_count);
    m_confirmCount = new QPushButton(QStringLiteral("Potvrdit"), this);
    m_confirmCount->hide();
    count->addWidget(m_confirmCount);
    auto *old = new QCheckBox(QStringLiteral("Stará paleta [63]"), this);
    old->setChecked(true);
    old->setEnabled(false);
    count->addWidget(old);
    outer->addLayout(count);
    auto [ok, cancel] = AddOkCancelBar(this, outer);

    connect(original, &QPushButton::clicked, this, [this] { Original(); });
    connect(load, &QPushButton::clicked, this, [this] { Load(); });
    connect(save, &QPushButton::clicked, this, [this] { Save(); });
    connect(ok, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(cancel, &QPushButton::clicked, this, [this] { reject(); });
    // The button shows only while the number differs from the grid: with 16 rows, 20 brings it up
    // and going back to 16 hides it.
    connect(m_count, &QSpinBox::valueChanged, this,
            [this](int value) { m_confirmCount->setVisible(value != m_grid->rowCount()); });
    connect(m_grid, &QTableWidget::currentCellChanged, this, [this](int row, int, int, int) { SelectRow(row); });
    connect(m_grid, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // Only the swatch column opens the colour chooser; the row is checked because it indexes
        // m_colours directly.
        if (column != 1 || row < 0 || row >= int(m_colours.size()))
            return;
        const QColor chosen = QColorDialog::getColor(RGBToQColor(m_colours[size_t(row)]), this);
        // A cancelled chooser returns an invalid colour, which must not reach the row or set the
        // marker.
        if (!chosen.isValid())
            return;
        m_colours[size_t(row)] = QColorToRGB(chosen);
        paintRow(row);
        SetModified(true);
    });
    SetPaletteFileName(QString());
}

// Joins each row's colour from m_colours with the name as it now stands in the grid, so names
// typed there are included. A row without a name item gives an empty name.
std::vector<PaletteEntry> TFormColorDialog::Palette() const
{
    std::vector<PaletteEntry> entries;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        QTableWidgetItem *name = m_grid->item(row, 2);
        entries.push_back({m_colours[size_t(row)], name ? name->text() : QString()});
    }
    return entries;
}

// Replaces all rows. Number and swatch are made read-only, which leaves the name as the one cell
// that can be typed in; the grid owns the items given to it.
void TFormColorDialog::SetPalette(const std::vector<PaletteEntry> &entries)
{
    m_filling = true;
    m_grid->setRowCount(int(entries.size()));
    m_colours.clear();
    for (int row = 0; row < int(entries.size()); ++row) {
        m_colours.push_back(entries[size_t(row)].rgb);
        auto *number = new QTableWidgetItem(QString::number(row));
        number->setFlags(number->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, 0, number);
        auto *swatch = new QTableWidgetItem;
        swatch->setFlags(swatch->flags() & ~Qt::ItemIsEditable);
        m_grid->setItem(row, 1, swatch);
        m_grid->setItem(row, 2, new QTableWidgetItem(entries[size_t(row)].name));
        // The colour has to be in m_colours and the swatch item in the grid by now, since paintRow
        // reads both.
        paintRow(row);
    }
    m_count->setValue(std::max(kMinColours, int(entries.size())));
    // Set by hand because the count box signals only a real change: for 10 entries while it
    // already shows 15 no signal comes, yet 15 differs from 10 and the button must show.
    m_confirmCount->setVisible(m_count->value() != m_grid->rowCount());
    m_filling = false;
}

void TFormColorDialog::paintRow(int row)
{
    if (QTableWidgetItem *swatch = m_grid->item(row, 1))
        swatch->setBackground(RGBToQColor(m_colours[size_t(row)]));
}

// An empty name stands for a palette without a file and brings back the general window title.
void TFormColorDialog::SetPaletteFileName(const QString &name)
{
    m_fileName = name;
    setWindowTitle(name.isEmpty() ? QStringLiteral("Color palette") : name);
}

void TFormColorDialog::SetModified(bool on)
{
    m_modified = on;
    m_marker->setVisible(on);
}

// Remembers the row even when it is out of range, such as -1 for no current cell; SetChannels then
// finds no row to change and does nothing.
void TFormColorDialog::SelectRow(int row)
{
    m_selected = row;
    if (row < 0 || row >= int(m_colours.size()))
        return;
    const QColor c = RGBToQColor(m_colours[size_t(row)]);
    m_filling = true;
    m_channels[0]->setValue(c.red());
    m_channels[1]->setValue(c.green());
    m_channels[2]->setValue(c.blue());
    m_filling = false;
}

void TFormColorDialog::SetChannels(int red, int green, int blue)
{
    if (m_selected < 0 || m_selected >= int(m_colours.size()))
        return;
    // Red takes the lowest byte, then green, then blue: 255, 128, 0 gives 255 + 128 * 256 = 33023.
    // The arguments are not clamped here; the boxes keep them within 0 to 255.
    m_colours[size_t(m_selected)] = quint32(red) | (quint32(green) << 8) | (quint32(blue) << 16);
    paintRow(m_selected);
    SetModified(true);
}

void TFormColorDialog::Original()
{
    SetPaletteFileName(QString());
    SetPalette(BuiltInPalette());
    SetModified(false);
}

bool TFormColorDialog::LoadFile(const QString &fileName)
{
    // A file that cannot be opened returns false before anything is touched, so the rows, name and
    // marker stay as they were.
    QFile file(DiskPath(fileName));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    SetPalette(ReadPaletteText(QString::fromLocal8Bit(file.readAll()), PaletteDefaultName::ByValue));
    SetPaletteFileName(fileName);
    SetModified(false);
    return true;
}

bool TFormColorDialog::SaveFile(const QString &fileName)
{
    // The text is built whole in the local 8-bit encoding that LoadFile reads, each line ending in
    // CR LF. The name and the marker change only once the write has succeeded, so after a failure
    // the palette still counts as modified.
    const QStringList lines = WritePaletteLines(Palette());
    QByteArray text;
    for (const QString &line : lines)
        text += line.toLocal8Bit() + "\r\n";
    if (!WriteFileSafely(DiskPath(fileName), text))
        return false;
    SetPaletteFileName(fileName);
    SetModified(false);
    return true;
}

void TFormColorDialog::Load()
{
    QString file;
    if (port::host().chooseFile(QStringLiteral("Načtení palety"), QFileInfo(m_fileName).absolutePath(), kPaletteFilter,
                                false, file))
        LoadFile(file);
}

void TFormColorDialog::Save()
{
    // The same variable offers the current name and receives the chosen one; a palette without a
    // file is offered as Paleta.txt.
    QString file = m_fileName.isEmpty() ? ExpandProgramPath(QString()) + QStringLiteral("Paleta.txt") : m_fileName;
    if (port::host().chooseFile(QStringLiteral("Uložení palety"), QFileInfo(file).absolutePath(), kPaletteFilter, true,
                                file))
        if (!SaveFile(file))
            port::showMessage(QStringLiteral("Paletu nelze uložit do souboru ") + file);
}

void TFormColorDialog::Confirm()
{
    // An unmodified palette skips the question. Either answer leads on to accept, so declining to
    // save still hands the rows to DoIt.
    if (m_modified &&
        port::host().ask(QStringLiteral("Paleta byla změněna - uložit?"), QStringLiteral("Paleta"),
                         int(port::MsgButton::Yes) | int(port::MsgButton::No)) == port::MsgButton::Yes)
        Save();
    accept();
}

PLUVO_DEFINE_CLASS_NOPROPS(TFormColor, TTool, "t_PaletteEditor")

void TFormColor::DoIt()
{
    TFormColorDialog dialog;
    dialog.SetPalette(GlobalPaletteEntries());
    dialog.SetPaletteFileName(GlobalPaletteFileName());
    dialog.SetModified(false);
    if (dialog.exec() == QDialog::Accepted) {
        // Read from the closed dialog, which lives until DoIt returns. After a cancel this is
        // skipped and the program-wide palette stays as it was.
        SetGlobalPaletteEntries(dialog.Palette());
        SetGlobalPaletteFileName(dialog.PaletteFileName());
    }
    // The editor is done: its owner frees it.
    PostMsgToOwners(tm_EndTask, nullptr, false);
}

} // namespace pluvo
