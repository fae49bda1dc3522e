#pragma once

// The parcel attribute dialog: gives a map area its cadastral meaning. In
// parcel mode (PAR) the area becomes, or is, one part of a parcel with the
// parcel's numbers, title deed, land use, flags, owner and forest manager;
// in parcel-group mode it becomes, or is, geometry of a parcel group. The
// editor hands the area geometry as Input and an edited part or group as
// Output; without Output a new element is made. "&OK" writes back,
// "&Storno" and "Z&rušit plochu" (result 3) change nothing.

#include "gis/models/parcels/t_ParcelModelSelector.h"
#include "gis/models/parcels/ui/t_KUPDialog.h"

#include <QTableWidget>

namespace vorem::shell {

class TKatastrPDialog_Form : public TPluvoDialog_Form {
    PLUVO_CLASS(TKatastrPDialog_Form, TPluvoDialog_Form)
public:
    TKatastrPDialog_Form();

    pluvo::Tgis_ParcelModel *PModel() const { return m_model.get(); }
    void SetPModel(pluvo::Tgis_ParcelModel *model) { m_model = model; }
    pluvo::Tgis_Majitele *Majitele() const { return m_owners.get(); }
    // The combo lists every owner number; the typed text survives.
    void SetMajitele(pluvo::Tgis_Majitele *owners);
    pluvo::TGis_OLHs *OLHs() const { return m_managers.get(); }
    void SetOLHs(pluvo::TGis_OLHs *managers);
    bool NewObject = false;
    bool OnlyPSKManipulate = false;
    QStringList DynamicProps;

    void FormShow();
    // The computed kind of the typed number.
    void RefreshCode();
    QString GetDynamicProp(const QString &name) const;
    void SetDynamicProp(const QString &name, const QString &value);
    void ed_KUClick();
    void ed_SkParcClick();
    void ed_ParcelaClick();
    void ed_CisloChange();
    void cb_StavebniClick();
    void ed_VlastnikChange();
    void ed_OLHChange();
    // Every number field is checked before "&OK" is taken.
    void SetModalResult(int result) override;

    QLabel *l_Plocha = nullptr, *l_PocetCaption = nullptr, *l_Pocet = nullptr, *l_PlochaCasti = nullptr,
           *l_CisloCasti = nullptr, *l_KUNazev = nullptr, *l_Majitel = nullptr, *l_ParSkuKn = nullptr;
    QLabel *l_PlochaCastiCaption = nullptr, *l_VymeraCastiCaption = nullptr, *l_CisloCastiCaption = nullptr;
    QLineEdit *ed_Vymera = nullptr, *ed_VymeraCasti = nullptr;
    QComboBox *c_KU = nullptr, *c_SkParc = nullptr, *c_KatparKod = nullptr, *c_Vlastnik = nullptr, *c_OLH = nullptr;
    QCheckBox *cb_CeleKU = nullptr;
    QLineEdit *ed_OLH_PR_TIT = nullptr;
    QWidget *ParcelPanel = nullptr;
    QComboBox *c_Parcely = nullptr;
    QLineEdit *ed_Cislo = nullptr, *ed_Podlomeni = nullptr;
    QCheckBox *cb_Stavebni = nullptr, *cb_PUPFL = nullptr, *cb_PARZAR = nullptr, *cb_PUPFLc = nullptr, *cb_GP = nullptr,
              *cb_NEP = nullptr;
    QLineEdit *ed_LV = nullptr, *ed_LVc = nullptr, *ed_PKCislo = nullptr, *ed_PKPodlomeni = nullptr, *ed_PKDil = nullptr,
              *ed_Kultura = nullptr, *ed_SuperID = nullptr, *ed_Poznamka = nullptr, *ed_KATUZE_KOD_PUV = nullptr,
              *ed_ATR_PUV = nullptr;
    QCheckBox *cb_AreaOnly = nullptr;
    QTableWidget *DynamicGrid = nullptr;
    QPushButton *b_ZrusitPlochu = nullptr;

private:
    // The parcel list: the area's parcels in the cadastre's order, written
    // as the cadastre writes them ("st. 45"); empty without an area or
    // while the parcel panel is hidden.
    void fillParcelList(pluvo::Tgis_Katastr *area);

    pluvo::WeakRef<pluvo::Tgis_ParcelModel> m_model;
    pluvo::WeakRef<pluvo::Tgis_Majitele> m_owners;
    pluvo::WeakRef<pluvo::TGis_OLHs> m_managers;
};

class TKatastrPDialog : public TParcelAreaDialog {
    PLUVO_CLASS(TKatastrPDialog, TParcelAreaDialog)
public:
    void CreateForm() override
    {
        createDialogForm<TKatastrPDialog_Form>();
        SetupFromIni();
    }
    TKatastrPDialog_Form *KatastrPForm();
    void SetupFromIni() {}
    // The owners list under "DATA", sorted by number, given to the form.
    void SetMajitele();
    void SetOLHs();
    void DoIt() override;

    bool PAR() const { return m_par; }
    void SetPAR(bool v) { m_par = v; }
    bool OnlyPSKManipulate() const { return m_onlyPsk; }
    void SetOnlyPSKManipulate(bool v) { m_onlyPsk = v; }
    QString DynamicProps() const { return m_dynamicProps; }
    void SetDynamicProps(const QString &v) { m_dynamicProps = v; }
    QString IniFile() const { return m_iniFile; }
    void SetIniFile(const QString &v) { m_iniFile = v; }
    pluvo::TParcelModelSelector *PMSelector();
    bool ChangeAreaOnly() const;

private:
    TKatastrPDialog_Form *formProp() const { return const_cast<TKatastrPDialog *>(this)->KatastrPForm(); }
    pluvo::TParcelModelSelector *selectorProp() const { return const_cast<TKatastrPDialog *>(this)->PMSelector(); }
    void prepare(TKatastrPDialog_Form &form, pluvo::Tgis_ParcelModel &model);
    void writeParcel(TKatastrPDialog_Form &form, pluvo::Tgis_ParcelModel &model);
    void writeGroup(TKatastrPDialog_Form &form, pluvo::Tgis_ParcelModel &model);
    void writeDynamicProps(TKatastrPDialog_Form &form);

    pluvo::ChildField<pluvo::TParcelModelSelector> m_selector;
    QString m_dynamicProps, m_iniFile;
    bool m_par = false;
    bool m_onlyPsk = false;
};

} // namespace vorem::shell
