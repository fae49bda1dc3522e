#pragma once

// The row of forestry buttons under the main window's progress bar: the
// transfers from the map into the plan data, the overlays of the stand map
// listed in the listing field, the nature-protection code tables, the
// owner and parcel reports and the exchange XML. The row only sequences
// the work; the transfers, forms and stores belong to the forest
// libraries, reached through ForestryTransfer so that the row can be
// driven without them in tests.

#include "app/shell/ForestryWork.h"

#include "platform/core/elements/WeakRef.h"

#include <QWidget>

#include <functional>
#include <memory>

class QPushButton;

namespace pluvo {
class TLesniCelek;
class TOznaceniPorSkupinyHlaskaChybyMN;
} // namespace pluvo

namespace vorem::shell {

class MainWindow;

// The forest-side work the buttons call. An unset entry makes its button
// say in one protocol line that the work is not available.
struct ForestryTransfer {
    // The test of loaded map data: false with the reason.
    std::function<bool(QString &reason)> checkForestData;
    // Reads the options from the options file, shows the options form
    // modally and stores them back; true when the person confirmed the
    // transfer. `options` and `orgUroven` are what the form closed with.
    std::function<bool(const QString &optionsFile, pluvo::TPozadovaneNacteniZKyru1 &options, int &orgUroven)>
        showOptions;
    // The nature-protection choice form: the kind of its selected radio
    // button, None without one.
    std::function<ProtectionKind()> chooseProtection;

    enum class Load { Full, Lite, OrgLevels };
    // Runs a transfer; the error list is handed over through `errors`. The
    // answer is the source folder the unit read (its "chyby" folder takes
    // the error table), empty when the run read none.
    std::function<QString(Load, pluvo::TLesniCelek &unit, std::unique_ptr<pluvo::TOznaceniPorSkupinyHlaskaChybyMN> &errors,
                       const pluvo::TPozadovaneNacteniZKyru1 &options, int orgUroven, ForestryWork &work)>
        load;
    // Opens the plan source for the EVL overlay of stands; false when it
    // could not be opened (the person left the chooser).
    std::function<bool(pluvo::TLesniCelek &unit, ForestryWork &work)> openEvlSource;
    // The owner and parcel reports over the parcel overlay.
    std::function<void(pluvo::TLesniCelek &unit, ForestryWork &work)> ownerParcelNumbers;
    std::function<void(pluvo::TLesniCelek &unit, ForestryWork &work)> ownersWithParcelsReport;
    std::function<void(pluvo::TLesniCelek &unit, ForestryWork &work)> parcelSeparatesReport;
    std::function<void(pluvo::TLesniCelek &unit, ForestryWork &work)> areaByParcelReport;
};

// The file of the transfer options: joq.ini's DATABASE key
// Soubor_Nastaveni_nacteni_z_KYRU in the program's folder, by default the
// program folder's NactKYR.NCL.
QString TransferOptionsFile(const QString &programFolder);

class ForestryButtons : public QWidget {
public:
    ForestryButtons(QWidget *parent, ForestryPanel panel, ForestryTransfer transfer);
    ~ForestryButtons() override;

    QPushButton *Button(const QString &caption) const;
    ForestryWork &Work() { return m_work; }
    ForestryTransfer &Transfer() { return m_transfer; }
    // The unit the last button made, or none.
    pluvo::TLesniCelek *Unit() const;
    // The program folder the options file and joq.ini are looked for in
    // (the program's own unless set).
    void SetProgramFolder(const QString &folder) { m_programFolder = folder; }
    // What the error window is handed before it would be shown modally.
    void SetErrorWindowHook(std::function<void(QWidget &)> hook) { m_errorWindowHook = std::move(hook); }

    // The buttons' work.
    void NacteZKyruDoQobu(bool lite);
    void JenZobraziAUloziFormNact();
    void NacteOrganizacniUrovne();
    void NacteOchranuPrirody(bool intoCodeTables);
    void PrekryvZakuSEvl();
    void PrekryvSLt();
    void PrekryvSLtOdMivoa();
    void PrekryvSPar();
    void ZkouskaPrekryvuOdMivoa();
    void ParcelReport(int which);
    void ExportXml();
    void ImportXml();
    void ImportXmlMivo();

    // Reads the options, shows them and stores them again; true when the
    // person confirmed a transfer.
    bool nactiZobrazAUlozPozadovaneNacteniZKyru(pluvo::TPozadovaneNacteniZKyru1 &options, int &orgUroven);

private:
    QPushButton *addButton(const QString &caption, std::function<void()> work);
    bool dataTest();
    pluvo::TLesniCelek &newUnit();
    void notAvailable(const QString &what);
    QString programFolder() const;

    ForestryPanel m_panel;
    ForestryWork m_work;
    ForestryTransfer m_transfer;
    pluvo::WeakRef<pluvo::TLesniCelek> m_unit;
    QString m_programFolder;
    std::function<void(QWidget &)> m_errorWindowHook;
};

// Puts the row into the main window, with the forest-side work given.
ForestryButtons *InstallForestryButtons(MainWindow &window, ForestryTransfer transfer);

// The forest-side work of the program: the map test, the transfer forms
// and the transfers of the map-to-plan library.
ForestryTransfer ProgramForestryTransfer();

} // namespace vorem::shell
