/*
 * Fills a widget with push buttons that move forest data between the map source and a TLesniCelek
 * unit, and that run the overlays the transfers need. A typical command tests the data, puts a
 * fresh unit into the world's object model, runs its overlays through m_work, hands the unit to a
 * function of ForestryTransfer and then clears the overlays away. Those functions may be unset; a
 * command that needs one then writes a line to the protocol instead. The object model owns the
 * unit, m_unit only remembers it, and each new unit replaces the one before.
 * InstallForestryButtons ties the buttons to the main window's memo, edit, gauge and script
 * runner.
 */
#include "app/shell/ForestryButtons.h"

#include "app/shell/MainWindow.h"
#include "forest/model/sets/ForestText.h"
#include "forest/unit/NacteniZKyru.h"
#include "forest/unit/e_LesniCelek.h"
#include "gis/models/forest/e_ForestModel.h"
#include "platform/core/text/IniFile.h"
#include "platform/core/text/ProgramPaths.h"
#include "platform/core/world/RunScope.h"
#include "platform/core/world/e_World.h"
#include "platform/port/ui/Host.h"
#include "xml/import/t_LHC_XMLLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

namespace vorem::shell {

namespace {

// The place in joq.ini where the path of the options file is read and, once the form was shown,
// written back.
const QString kJoqSection = QStringLiteral("DATABASE");
const QString kOptionsKey = QStringLiteral("Soubor_Nastaveni_nacteni_z_KYRU");

QString joqIni(const QString &programFolder)
{
    return pluvo::ResolveCaseInsensitive(QDir(programFolder).filePath(QStringLiteral("joq.ini")));
}

} // namespace

// The path comes from joq.ini, else it is NactKYR.NCL in the program folder. The last test covers
// an entry that is there but empty. Only a path from the ini goes through NativePath; the fallback
// is already built with QDir.
QString TransferOptionsFile(const QString &programFolder)
{
    const QString fallback = QDir(programFolder).filePath(QStringLiteral("NactKYR.NCL"));
    const pluvo::IniFile ini(joqIni(programFolder));
    const QString file = ini.ReadString(kJoqSection, kOptionsKey, fallback);
    return file.isEmpty() ? fallback : pluvo::NativePath(file);
}

// m_panel copies the panel and m_work then takes it by move. Members are initialised in the order
// the class declares them, not in the order written here, so m_panel must be declared before
// m_work or it would copy an emptied panel.
ForestryButtons::ForestryButtons(QWidget *parent, ForestryPanel panel, ForestryTransfer transfer)
    : QWidget(parent), m_panel(panel), m_work(std::move(panel)), m_transfer(std::move(transfer))
{
    setObjectName(QStringLiteral("ForestryButtons"));
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(2);
    int index = 0;
    auto add = [&](const QString &caption, std::function<void()> work) {
        QPushButton *button = addButton(caption, std::move(work));
        // Four buttons to a row: the sixth button has index 5 and lands in row 1, column 1, both
        // counted from 0.
        grid->addWidget(button, index / 4, index % 4);
        ++index;
        return button;
    };
    add(QStringLiteral("Nacte z kyru do qobu"), [this] { NacteZKyruDoQobu(false); });
    add(QStringLiteral("Nacte z kyru do qobu LITE"), [this] { NacteZKyruDoQobu(true); });
    add(QStringLiteral("Jen zobrazi a uloží FormNact"), [this] { JenZobraziAUloziFormNact(); });
    add(QStringLiteral("Načte z kyru do qobu organizační úrovně "), [this] { NacteOrganizacniUrovne(); });
    add(QStringLiteral("Načte z kyru do qobu ochranu přírody"), [this] { NacteOchranuPrirody(false); });
    add(QStringLiteral("Načte z kyru do číselníků ochranu přírody"), [this] { NacteOchranuPrirody(true); });
    add(QStringLiteral("Překryv ZAKu s EVL do číselníku  PorEVL"), [this] { PrekryvZakuSEvl(); });
    add(QStringLiteral("Překryv s LT a vypis můj"), [this] { PrekryvSLt(); });
    // Kept for the installation's scripts, not shown.
    addButton(QStringLiteral("Překryv s LT a vypis od Mivoa"), [this] { PrekryvSLtOdMivoa(); })->setVisible(false);
    // The hidden button above went through addButton alone and took no grid cell, so this one has
    // index 8 and starts row 2.
    add(QStringLiteral("Překryv s PAR"), [this] { PrekryvSPar(); });
    add(QStringLiteral("Zkouška překryvu od Mivoa"), [this] { ZkouskaPrekryvuOdMivoa(); });
    // The number passed to ParcelReport is the position in its two tables; 0 to 3 are valid.
    add(QStringLiteral("LV, PARCIS,PARPOD,PARDIL do majit. v Dunovaru"), [this] { ParcelReport(0); });
    add(QStringLiteral("Vytvor majit. v Dunovaru doplň LV, PARCIS,PARPOD,PARDIL  a vypis do sestavy"),
        [this] { ParcelReport(1); });
    add(QStringLiteral("Separáty dle parcel pro Zidir"), [this] { ParcelReport(2); });
    add(QStringLiteral("Sestavy"), [this] { ParcelReport(3); });
    add(QStringLiteral("Export  XML"), [this] { ExportXml(); });
    add(QStringLiteral("Import XML"), [this] { ImportXml(); });
    add(QStringLiteral("Import XML Mivo"), [this] { ImportXmlMivo(); });
}

// Frees the unit only while the world exists and its object model still lists it, as the model may
// have let go of it earlier.
ForestryButtons::~ForestryButtons()
{
    if (pluvo::TLesniCelek *unit = m_unit.get())
        if (pluvo::TWorld *world = pluvo::World(); world && world->ObjectModel()->IndexOf(unit) >= 0)
            world->ObjectModel()->FreeElement(unit);
}

// Makes the button as a child of this widget, which therefore deletes it, and leaves its place in
// the layout to the caller. The caption doubles as the object name.
QPushButton *ForestryButtons::addButton(const QString &caption, std::function<void()> work)
{
    auto *button = new QPushButton(caption, this);
    button->setObjectName(caption);
    // Each button's work is one command: answers given for all hold for it.
    connect(button, &QPushButton::clicked, this, [work = std::move(work)] {
        const pluvo::RunScope command;
        work();
    });
    return button;
}

// Compares the whole caption, so the spaces count: "Export  XML" has two in the middle and the
// button for the organisational levels ends with one. Hidden buttons are found too.
QPushButton *ForestryButtons::Button(const QString &caption) const
{
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->text() == caption)
            return button;
    return nullptr;
}

pluvo::TLesniCelek *ForestryButtons::Unit() const
{
    return m_unit.get();
}

QString ForestryButtons::programFolder() const
{
    return m_programFolder.isEmpty() ? pluvo::ProgramFolder() : m_programFolder;
}

void ForestryButtons::notAvailable(const QString &what)
{
    pluvo::ProtokolRadek(what + QStringLiteral(": tato funkce zatím není k dispozici."));
}

// Gate for the commands that need loaded map data. A missing check counts as a failure and is told
// in the protocol; a failed check replaces the text of m_work with its reason.
bool ForestryButtons::dataTest()
{
    QString reason;
    if (!m_transfer.checkForestData) {
        notAvailable(QStringLiteral("Test načtených dat mapy"));
        return false;
    }
    if (m_transfer.checkForestData(reason))
        return true;
    m_work.Clear();
    m_work.Add(reason + QStringLiteral(" Pravděpodobně není načten projekt KYRu. Otvírá se na liště - "
                                       "Soubor/Otevřít pojekt KYRu"));
    return false;
}

// The returned reference holds until the next call, which frees this unit.
pluvo::TLesniCelek &ForestryButtons::newUnit()
{
    pluvo::TWorld *world = pluvo::World();
    // The unit of the previous button goes: only one is the current one.
    if (pluvo::TLesniCelek *old = m_unit.get(); old && world->ObjectModel()->IndexOf(old) >= 0)
        world->ObjectModel()->FreeElement(old);
    auto *unit = new pluvo::TLesniCelek;
    unit->SetName(QStringLiteral("TLesniCelek"));
    unit->SetProgramovyAdresar(programFolder());
    world->ObjectModel()->AddElement(unit);
    m_unit = unit;
    return *unit;
}

// Shows the options form and returns whether the person wants to go on; options and orgUroven
// carry the choices back to the caller.
bool ForestryButtons::nactiZobrazAUlozPozadovaneNacteniZKyru(pluvo::TPozadovaneNacteniZKyru1 &options, int &orgUroven)
{
    const QString folder = programFolder();
    const QString file = TransferOptionsFile(folder);
    if (!m_transfer.showOptions) {
        notAvailable(QStringLiteral("Formulář voleb načtení z kyru"));
        return false;
    }
    const bool go = m_transfer.showOptions(file, options, orgUroven);
    pluvo::IniFile ini(joqIni(folder));
    // Written whatever the person answered, so even a cancelled form leaves the path in joq.ini,
    // the fallback path included.
    ini.WriteString(kJoqSection, kOptionsKey, file);
    ini.save();
    return go;
}

void ForestryButtons::NacteZKyruDoQobu(bool lite)
{
    if (!dataTest())
        return;
    pluvo::TLesniCelek &unit = newUnit();
    pluvo::TPozadovaneNacteniZKyru1 options;
    int orgUroven = 2;
    if (!nactiZobrazAUlozPozadovaneNacteniZKyru(options, orgUroven))
        return;
    // Depends on the choices made in the form, so no overlay can run before it was answered.
    const TransferOverlays overlays = OverlaysForTransfer(options, !lite);
    if (overlays.felling)
        m_work.ProvedPrekryvTezbydoSkupin();
    if (overlays.forestType)
        m_work.ProvedPrekryvDet_TYPOvelay();
    if (overlays.parcel)
        m_work.ProvedPrekryvDet_PAROvelayPAR();
    if (!m_transfer.load) {
        notAvailable(QStringLiteral("Načtení z kyru do qobu"));
        return;
    }
    std::unique_ptr<pluvo::TOznaceniPorSkupinyHlaskaChybyMN> errors;
    const QString source = m_transfer.load(lite ? ForestryTransfer::Load::Lite : ForestryTransfer::Load::Full, unit,
                                           errors, options, orgUroven, m_work);
    // The error list goes beside the source that was read; without one
    // there is no folder to put it in.
    const bool withErrorTable = errors && !source.isEmpty() && QFileInfo(source).isDir();
    // With an empty source this path means nothing; it is used only under withErrorTable.
    const QString errorTable = TransferErrorTablePath(source);
    if (withErrorTable)
        errors->ulozSeDoTabulky(errorTable);
    // The clean-up waits until load has returned, so the overlays stay in place while it runs.
    if (overlays.forestType)
        m_work.UklidPrekryvDet_TYPOvelay();
    if (overlays.parcel)
        m_work.UklidPrekryvDet_PAROvelayPAR();
    if (m_panel.edit)
        m_panel.edit->setText(QStringLiteral("Export proveden"));
    // Opens from the saved table, not from the list in memory, so it must come after
    // ulozSeDoTabulky.
    if (withErrorTable)
        ShowTransferErrors(errorTable, window(), m_errorWindowHook);
}

// The answer and the choices are dropped here: no unit is made and nothing is loaded.
void ForestryButtons::JenZobraziAUloziFormNact()
{
    pluvo::TPozadovaneNacteniZKyru1 options;
    int orgUroven = 2;
    nactiZobrazAUlozPozadovaneNacteniZKyru(options, orgUroven);
}

void ForestryButtons::NacteOrganizacniUrovne()
{
    if (!dataTest())
        return;
    pluvo::TLesniCelek &unit = newUnit();
    m_work.ProvedPrekryvDet_ORG_UROVENOverlay();
    if (!m_transfer.load) {
        notAvailable(QStringLiteral("Načtení organizačních úrovní z kyru do qobu"));
        return;
    }
    std::unique_ptr<pluvo::TOznaceniPorSkupinyHlaskaChybyMN> errors;
    // No form is shown for this command: the options come from PozadovaneNacteniZKyru() and the
    // level is 2, the value the form starts from elsewhere.
    m_transfer.load(ForestryTransfer::Load::OrgLevels, unit, errors, pluvo::PozadovaneNacteniZKyru(), 2, m_work);
}

void ForestryButtons::NacteOchranuPrirody(bool intoCodeTables)
{
    if (!dataTest())
        return;
    pluvo::TLesniCelek &unit = newUnit();
    if (!m_transfer.chooseProtection) {
        notAvailable(QStringLiteral("Volba načtení ochrany přírody"));
        return;
    }
    const ProtectionKind kind = m_transfer.chooseProtection();
    if (kind == ProtectionKind::None)
        return;
    // A unit without an LHC gives an empty code to the overlay.
    const QString unitCode = unit.LHCKdyzJe() ? unit.GetPropertyStringByName(QStringLiteral("LHC_KOD")) : QString();
    // The overlay runs for both buttons. The one for the qobu passes false and ends here; the one
    // for the code tables goes on only when the overlay succeeded.
    if (!m_work.ProvedPrekryvDet_OchrPrirOverlay(kind, unitCode) || !intoCodeTables)
        return;
    m_work.ProtectionCodeListing();
    // The tables are those of the plan source the person works with.
    QString folder;
    if (!port::host().chooseFolder(QStringLiteral("Adresář dat, do kterých budeš načítat"), folder))
        return;
    m_work.FillProtectionCodeTables(kind, folder);
}

// Does without dataTest, because openEvlSource supplies the source; ZdrojNazev is read only after
// it has succeeded.
void ForestryButtons::PrekryvZakuSEvl()
{
    pluvo::TLesniCelek &unit = newUnit();
    if (!m_transfer.openEvlSource) {
        notAvailable(QStringLiteral("Překryv ZAKu s EVL"));
        return;
    }
    if (!m_transfer.openEvlSource(unit, m_work))
        return;
    m_work.RefillEvlFromStandOverlay(unit.ZdrojNazev());
}

// Leaves the overlay's results in place, whereas PrekryvSLtOdMivoa starts from a named script and
// clears up afterwards.
void ForestryButtons::PrekryvSLt()
{
    m_work.ProvedPrekryvDet_TYPOvelay();
}

void ForestryButtons::PrekryvSLtOdMivoa()
{
    m_work.ProvedPrekryvDet_TYPOvelay(overlay_scripts::kForestTypeStart);
    m_work.UklidPrekryvDet_TYPOvelay();
}

void ForestryButtons::PrekryvSPar()
{
    m_work.ProvedPrekryvDet_PAROvelayPAR();
}

void ForestryButtons::ZkouskaPrekryvuOdMivoa()
{
    m_work.ProvedPrekryvDet_ORG_UROVENOverlay(overlay_scripts::kOrgLevelTrialStart);
    m_work.Add(QStringLiteral(" - Ukončování ... "));
    // Without a script runner the finishing script is skipped, yet the closing line is still
    // written.
    if (m_panel.runScript)
        m_panel.runScript(overlay_scripts::kForestTypeFinish);
    m_work.Add(QStringLiteral(" - KONEC"));
}

// Runs one of four reports between making and clearing the parcel overlay. Both tables share one
// order: 2 picks "Separáty dle parcel" and parcelSeparatesReport, so a new report needs an entry
// in each and a wider range test.
void ForestryButtons::ParcelReport(int which)
{
    static const char *const names[] = {
        "Doplnění čísel parcel do majitelů",
        "Sestava majitelů s parcelami",
        "Separáty dle parcel",
        "Sestava ploch dle parcel",
    };
    // Pointers to the members, so no function is copied; an unset one shows as empty when tested
    // below.
    const std::function<void(pluvo::TLesniCelek &, ForestryWork &)> *work[] = {
        &m_transfer.ownerParcelNumbers, &m_transfer.ownersWithParcelsReport, &m_transfer.parcelSeparatesReport,
        &m_transfer.areaByParcelReport};
    if (which < 0 || which > 3)
        return;
    if (!dataTest())
        return;
    pluvo::TLesniCelek &unit = newUnit();
    m_work.ProvedPrekryvDet_PAROvelayPAR();
    if (*work[which])
        (*work[which])(unit, m_work);
    else
        notAvailable(QString::fromUtf8(names[which]));
    // Reached also when the report is not available, since the overlay has been made by then.
    m_work.UklidPrekryvDet_PAROvelayPAR();
}

void ForestryButtons::ExportXml()
{
    if (m_panel.runScript)
        m_panel.runScript(QStringLiteral("KYR\\xml\\LCR to XML Preparing.qex"));
}

void ForestryButtons::ImportXmlMivo()
{
    if (m_panel.runScript)
        m_panel.runScript(QStringLiteral("KYR\\ImportXML.qex"));
}

// Works on the loader's own unit and leaves m_unit alone. The unit has to be prepared before
// LesniCelek() is asked for, and the file name set before DoIt().
void ForestryButtons::ImportXml()
{
    pluvo::TLHC_XMLLoader loader;
    loader.SetPripravLesniCelekZAdresare(QString());
    pluvo::TLesniCelek *unit = loader.LesniCelek();
    if (!unit)
        return;
    QString fileName;
    if (!port::host().chooseFile(QStringLiteral(" Najdi XML soubor ze kterého budeš načítat."),
                                 unit->FAdresarObecnychDatLHP.isEmpty() ? unit->ZdrojNazev()
                                                                        : unit->FAdresarObecnychDatLHP,
                                 QStringLiteral("*.xml"), false, fileName))
        return;
    // The test uses the native form of the path, as the loader does; the message shows the name as
    // it was chosen.
    if (!QFileInfo::exists(pluvo::NativePath(fileName))) {
        port::showMessage(QStringLiteral("Soubor ") + QLatin1Char('"') + fileName + QLatin1Char('"') +
                          QStringLiteral(" neexistuje!"));
        return;
    }
    loader.SetFileName(pluvo::NativePath(fileName));
    loader.DoIt();
    loader.SetUkonciLesniCelek(true);
}

// The row owns the returned buttons.
ForestryButtons *InstallForestryButtons(MainWindow &window, ForestryTransfer transfer)
{
    ForestryPanel panel;
    panel.memo = window.Memo1();
    panel.edit = window.Edit1();
    panel.gauge = window.Gauge1();
    // Holds the window by reference, so the window must outlive every use of the panel.
    panel.runScript = [&window](const QString &script) { window.ScriptExec(script); };
    QWidget *row = window.ButtonRow();
    // Qt allows a widget one layout, so the row must not have one yet and this may run only once
    // per window.
    auto *layout = new QGridLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *buttons = new ForestryButtons(row, std::move(panel), std::move(transfer));
    layout->addWidget(buttons);
    return buttons;
}

} // namespace vorem::shell
