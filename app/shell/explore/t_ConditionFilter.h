#pragma once

// The condition filter: a grid whose columns are properties and whose rows
// are alternatives (the cells of a row must all hold, any one complete row
// will do) becomes a condition "@CONDITION=((P=1)AND(Q='x'))OR(...)" on a
// one-layer layer script; the layer's model, built from that script, goes
// into the input entity. The last accepted grid, the window's place and the
// column widths are kept in "ConditionFilter.zuk" in the user's
// configuration folder.

#include "platform/core/elements/ChildField.h"
#include "platform/core/tools/t_Tool.h"

#include <QDialog>

class QTableWidget;

namespace pluvo {

class TStringListElement;

namespace conditionfilter {

// The name of the list of the window's place and column widths.
inline const QString kSizeList = QStringLiteral("@_SIZE");

// One value of the condition: a whole 32-bit number bare, any other text
// as a string of the condition language.
QString ValueTerm(const QString &property, const QString &value);
// The condition of the rows (each as many cells as there are headers).
QString ConditionText(const QStringList &headers, const QList<QStringList> &rows);
// The names of a filter text: split at "," and trimmed, empty ones left
// out.
QStringList PropertyNames(const QString &filterProperties);
// A fresh filter model: the owner entity named with the text, one empty
// list per property and the "@_SIZE" list.
TOwnerEntity *NewFilterModel(const QString &filterProperties);
// The file of the filter model in the user's configuration folder.
QString FilterModelFile();

} // namespace conditionfilter

class TConditionFilterForm : public QDialog {
public:
    explicit TConditionFilterForm(QWidget *parent = nullptr);

    QTableWidget *Grid() const { return m_grid; }
    // The grid's data rows (below the header), each with one text per
    // column.
    QList<QStringList> Rows() const;
    QStringList Headers() const;
    // Enter or Down in the last row adds a row.
    void KeyInGrid(int key);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QTableWidget *m_grid = nullptr;
};

class TConditionFilterDialog : public TTool {
    PLUVO_CLASS(TConditionFilterDialog, TTool)
public:
    ~TConditionFilterDialog() override;

    QString FilterProperties() const { return m_filterProperties; }
    void SetFilterProperties(const QString &v) { m_filterProperties = v; }
    QString LayerDescription() const { return m_layerDescription; }
    void SetLayerDescription(const QString &v) { m_layerDescription = v; }
    QString DataDirectory() const { return m_dataDirectory; }
    void SetDataDirectory(const QString &v) { m_dataDirectory = v; }
    QString Condition() const { return m_condition; }
    void SetCondition(const QString &v) { m_condition = v; }
    TElement *Data() const { return m_data.get(); }
    void SetData(TElement *data) { m_data.replace(*this, data); }
    int DataIndex() const { return m_dataIndex; }
    void SetDataIndex(int v) { m_dataIndex = v; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &v) { m_fileName = v; }

    TOwnerEntity *Model() const { return m_model.get(); }
    void SetModel(TOwnerEntity *model) { m_model.replace(*this, model); }
    TConditionFilterForm *Form() const { return m_form; }

    void DoIt() override;

    // The steps of DoIt, public for the tests.
    void PrepareModel();
    void FillGrid(TConditionFilterForm &form);
    void AcceptGrid(TConditionFilterForm &form);
    bool SaveModel();
    void BuildData();
    void InsertData();

private:
    QString m_filterProperties;
    QString m_layerDescription;
    QString m_dataDirectory;
    QString m_condition;
    ChildField<TElement> m_data;
    int m_dataIndex = 0;
    QString m_fileName;
    ChildField<TOwnerEntity> m_model;
    TConditionFilterForm *m_form = nullptr;
};

} // namespace pluvo
