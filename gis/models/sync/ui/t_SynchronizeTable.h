#pragma once

// The tools that bring a dBASE or Paradox table into the map models under
// "DATA" (the parcel model, the forest map model, the owners list) and
// their windows. A tool finds its model and shows its form modally; in the
// form the person picks the table and says which columns carry the address
// of a model element and which its values, and "Hobluj!" checks the choice
// and runs the table walk (ParcelTableSync, ForestTableSync,
// OwnersTableSync) with the protocol lines posted in the tool's name.
//
// The form is made on first use and freed with its tool. Without a widget
// application (scripts run without the desktop) no form can be shown and
// the tool does nothing once it has found its model.

#include "platform/core/elements/ChildField.h"
#include "platform/core/elements/WeakRef.h"
#include "platform/core/tools/t_Tool.h"
#include "platform/forms/ui/t_ControlTool.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>

#include <memory>
#include <vector>

namespace bde {
class Table;
}

class QGridLayout;
class QGroupBox;

namespace pluvo {

class Tgis_ForestModel;
class Tgis_Katastr;
class Tgis_Majitele;
class Tgis_ParcelModel;

// Font and panel colours of the forms as RGB values, red in the lowest
// byte.
inline constexpr int kSyncRed = 255;
inline constexpr int kSyncGreen = 65280;
inline constexpr int kSyncBlack = 0;

// What the three forms share: the table field with its chooser and status
// light, a drop-down list per configurable column, the progress gauge and
// the error label, "Protokol", "Hobluj!" and "Zavřít".
class TSynchronize_Table_Form : public vorem::shell::TQtForm {
    PLUVO_CLASS(TSynchronize_Table_Form, vorem::shell::TQtForm)
public:
    TSynchronize_Table_Form();
    ~TSynchronize_Table_Form() override;

    // The column names of the open table in table order.
    const QStringList &FieldList() const { return m_fieldList; }
    bool Protocol() const { return m_protocol; }
    void SetProtocol(bool on);
    // The open table; none while the field names no table that opens.
    bde::Table *Table() const { return m_table.get(); }
    // The status light's colour: red without a table, green with one.
    int LightColor() const { return m_lightColor; }
    // A label's font colour (kSyncRed or kSyncBlack).
    static int LabelColor(const QLabel *label);

    // The table field changed: the light turns red and the table closes; a
    // text naming an existing file is opened (dBASE or Paradox by the
    // file); opened, the light turns green and the lists are filled.
    void TableFileChanged();
    // Every column list offers the open table's column names, and an empty
    // choice; a choice the new table also has is kept.
    void FillFieldLists();
    // "...": the file chooser with the filter "DB tabulky|*.DBF;*.DB".
    void ChooseTable();
    // "Hobluj!": Check and, when it passes, DoIt.
    void Hobluj();
    // The table test every form's check begins with; shows the message and
    // puts the focus on the table field when no table is open.
    bool CheckTable();
    // The form's own check and run; the frame has neither.
    virtual bool Check() { return CheckTable(); }
    virtual void DoIt() {}

    QLineEdit *ed_Tabulka = nullptr;
    QPushButton *b_Tabulka = nullptr;
    QLabel *p_Svetlo = nullptr;
    QProgressBar *Gauge = nullptr;
    QLabel *l_Chyba = nullptr;
    QCheckBox *cb_Protokol = nullptr;
    QPushButton *b_Hobluj = nullptr;
    QPushButton *b_Zavrit = nullptr;

protected:
    // The grid the subclass places its controls on, between the table
    // field and the run controls.
    QGridLayout *Body() const { return m_body; }
    // A label and a column list on a row of the grid; red labels mark the
    // address columns.
    QComboBox *addColumn(QGridLayout *grid, int row, int column, const QString &name, const QString &caption,
                         bool red, QLabel **label = nullptr);
    QLabel *addLabel(QGridLayout *grid, int row, int column, const QString &name, const QString &caption,
                     bool red);
    QCheckBox *addCheck(QGridLayout *grid, int row, int column, const QString &name, const QString &caption,
                        bool checked);
    static void SetLabelColor(QLabel *label, int rgb);
    // The chosen column of a list; empty when none.
    static QString Column(const QComboBox *list);
    // A failed check: the message, then the focus on the control.
    void Refuse(const QString &message, QWidget *focus);
    // Posts a protocol line in the tool's name to the main tool.
    void ProtocolLine(const QString &text);
    // The walk ends: the gauge full, the error label's text.
    void Finished(const QString &errorLabel);

private:
    void setLight(int rgb);

    QGridLayout *m_body = nullptr;
    std::vector<QComboBox *> m_columnLists;
    QStringList m_fieldList;
    std::unique_ptr<bde::Table> m_table;
    int m_lightColor = kSyncRed;
    bool m_protocol = false;
};

// The parcel model's form: four modes (parcels, parcels by aID, cadastral
// areas, parcel groups with owners), compare-only, the selection layer.
class TSynchronize_Table_ParcelModel_Form : public TSynchronize_Table_Form {
    PLUVO_CLASS(TSynchronize_Table_ParcelModel_Form, TSynchronize_Table_Form)
public:
    TSynchronize_Table_ParcelModel_Form();

    Tgis_ParcelModel *ParcelModel() const { return m_model.get(); }
    // Fills the list beside "Jen pro katastr:": name, blank, Nazev of every
    // cadastral area of the model.
    void SetParcelModel(Tgis_ParcelModel *model);
    TEntity *LayerForSelect() const { return m_layer.get(); }
    void SetLayerForSelect(TEntity *layer) { m_layer = layer; }
    Tgis_Katastr *OneKU() const { return m_oneKU.get(); }
    void SetOneKU(Tgis_Katastr *area) { m_oneKU = area; }

    bool Check() override;
    void DoIt() override;
    // The mode switches change the labels, colours and what shows.
    void KatastryChanged();
    void SkupinyChanged();
    void AidChanged();
    // Compare-only switches the protocol on.
    void PorovnatChanged();

    QComboBox *c_Katastr = nullptr, *c_Parcis = nullptr, *c_Parpod = nullptr, *c_Druh = nullptr,
              *c_PuvKU = nullptr, *c_Aid = nullptr, *c_JenKU = nullptr, *c_PKCis = nullptr,
              *c_PKPod = nullptr, *c_PKDil = nullptr, *c_Vymera = nullptr, *c_LVC = nullptr, *c_LV = nullptr,
              *c_KatparKod = nullptr, *c_Kultura = nullptr, *c_PUPFL = nullptr, *c_Vlastnik = nullptr;
    QLabel *l_Katastr = nullptr, *l_Parcis = nullptr, *l_Parpod = nullptr, *l_Druh = nullptr,
           *l_PuvKU = nullptr, *l_Aid = nullptr, *l_PKCis = nullptr, *l_PKPod = nullptr, *l_PKDil = nullptr;
    QCheckBox *cb_JenKU = nullptr, *cb_PKCis0 = nullptr, *cb_SectiVymery = nullptr, *cb_PUPFLc = nullptr,
              *cb_LogickeText = nullptr, *cb_Nevypisovat = nullptr, *cb_DoVyberu = nullptr,
              *cb_Porovnat = nullptr, *cb_Katastry = nullptr, *cb_Skupiny = nullptr, *cb_Aid = nullptr;
    QLineEdit *ed_Vlastnost[3] = {};
    QComboBox *c_Vlastnost[3] = {};
    QGroupBox *p_Hodnoty = nullptr; // the value panel
    QGroupBox *p_PK = nullptr;      // the land-register panel

private:
    void restoreParcelLabels();

    WeakRef<Tgis_ParcelModel> m_model;
    WeakRef<TEntity> m_layer;
    WeakRef<Tgis_Katastr> m_oneKU;
};

// The forest model's form: up to five free properties into stand groups.
class TSynchronize_TABLE_ForestModel_Form : public TSynchronize_Table_Form {
    PLUVO_CLASS(TSynchronize_TABLE_ForestModel_Form, TSynchronize_Table_Form)
public:
    TSynchronize_TABLE_ForestModel_Form();

    Tgis_ForestModel *ForestModel() const { return m_model.get(); }
    void SetForestModel(Tgis_ForestModel *model) { m_model = model; }
    bool Check() override;
    void DoIt() override;

    QCheckBox *cb_JenKontrolovat = nullptr, *cb_Vynechat = nullptr;
    QSpinBox *ed_Vynechat = nullptr;
    QComboBox *c_LHC = nullptr, *c_Oddeleni = nullptr, *c_Dilec = nullptr, *c_Porost = nullptr,
              *c_Skupina = nullptr;
    QLabel *l_LHC = nullptr, *l_Oddeleni = nullptr, *l_Dilec = nullptr, *l_Porost = nullptr,
           *l_Skupina = nullptr;
    QLineEdit *ed_Vlastnost[5] = {};
    QComboBox *c_Vlastnost[5] = {};

private:
    WeakRef<Tgis_ForestModel> m_model;
};

// The owners list's form: owners by number, created when asked.
class TSynchronize_TABLE_Majitele_Form : public TSynchronize_Table_Form {
    PLUVO_CLASS(TSynchronize_TABLE_Majitele_Form, TSynchronize_Table_Form)
public:
    TSynchronize_TABLE_Majitele_Form();

    Tgis_Majitele *Majitele() const { return m_owners.get(); }
    void SetMajitele(Tgis_Majitele *owners) { m_owners = owners; }
    bool Check() override;
    void DoIt() override;

    QComboBox *c_Cislo = nullptr, *c_MajDruh = nullptr, *c_MajKod = nullptr, *c_Jmeno = nullptr,
              *c_Prijmeni = nullptr, *c_Adresa = nullptr, *c_Komentar = nullptr;
    QLabel *l_Cislo = nullptr;
    QCheckBox *cb_FixMaj = nullptr, *cb_Vytvaret = nullptr;

private:
    WeakRef<Tgis_Majitele> m_owners;
};

// The tools. TableName and the address column names are kept for the
// scripts that set them; the form takes the table and the columns from
// the person.
class TSynchronize_Table_Model : public TTool {
    PLUVO_CLASS(TSynchronize_Table_Model, TTool)
public:
    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &name) { m_tableName = name; }
    bool ErrorsToProtocol() const { return m_errorsToProtocol; }
    void SetErrorsToProtocol(bool on) { m_errorsToProtocol = on; }

    // The form, made on first use (none without a widget application).
    TSynchronize_Table_Form *Form();

protected:
    virtual TSynchronize_Table_Form *CreateForm() { return nullptr; }
    // Gives the form its model and switches and shows it modally.
    void ShowForm(TSynchronize_Table_Form &form);

private:
    TSynchronize_Table_Form *FormProp() { return Form(); }

    ChildField<TSynchronize_Table_Form> m_form;
    QString m_tableName;
    bool m_errorsToProtocol = false;
};

class TSynchronize_Table_ParcelModel : public TSynchronize_Table_Model {
    PLUVO_CLASS(TSynchronize_Table_ParcelModel, TSynchronize_Table_Model)
public:
    Tgis_ParcelModel *ParcelModel() const { return m_model.get(); }
    void SetParcelModel(Tgis_ParcelModel *model) { m_model = model; }
    QString db_KatastrPropertyName() const { return m_katastr; }
    void Setdb_KatastrPropertyName(const QString &v) { m_katastr = v; }
    QString db_ParpodPropertyName() const { return m_parpod; }
    void Setdb_ParpodPropertyName(const QString &v) { m_parpod = v; }
    QString db_ParcisPropertyName() const { return m_parcis; }
    void Setdb_ParcisPropertyName(const QString &v) { m_parcis = v; }
    QString db_DruhParcelyPropertyName() const { return m_druh; }
    void Setdb_DruhParcelyPropertyName(const QString &v) { m_druh = v; }
    TEntity *LayerForSelect() const { return m_layer.get(); }
    void SetLayerForSelect(TEntity *layer) { m_layer = layer; }
    TSynchronize_Table_ParcelModel_Form *ParcelForm();

    // Takes the parcel model under "DATA" and shows the form; nothing
    // without a model.
    void DoIt() override;

protected:
    TSynchronize_Table_Form *CreateForm() override;

private:
    WeakRef<Tgis_ParcelModel> m_model;
    WeakRef<TEntity> m_layer;
    QString m_katastr, m_parpod, m_parcis, m_druh;
};

class TSynchronize_Table_ForestModel : public TSynchronize_Table_Model {
    PLUVO_CLASS(TSynchronize_Table_ForestModel, TSynchronize_Table_Model)
public:
    Tgis_ForestModel *ForestModel() const { return m_model.get(); }
    void SetForestModel(Tgis_ForestModel *model) { m_model = model; }
    TSynchronize_TABLE_ForestModel_Form *ForestForm();
    void DoIt() override;

protected:
    TSynchronize_Table_Form *CreateForm() override;

private:
    WeakRef<Tgis_ForestModel> m_model;
};

class TSynchronize_Table_Majitele : public TSynchronize_Table_Model {
    PLUVO_CLASS(TSynchronize_Table_Majitele, TSynchronize_Table_Model)
public:
    Tgis_Majitele *Majitele() const { return m_owners.get(); }
    void SetMajitele(Tgis_Majitele *owners) { m_owners = owners; }
    TSynchronize_TABLE_Majitele_Form *OwnersForm();
    // A preset owners list is kept; otherwise the one under "DATA".
    void DoIt() override;

protected:
    TSynchronize_Table_Form *CreateForm() override;

private:
    WeakRef<Tgis_Majitele> m_owners;
};

} // namespace pluvo
