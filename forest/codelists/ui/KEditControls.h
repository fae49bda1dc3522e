#pragma once

// The forestry edit controls: an edit box, a masked edit, a combo box and
// their data-aware kinds bound to a field of a data set. In all five Enter
// works as Tab: the focus moves on to the next control, so a form is filled
// from the keyboard top to bottom. The edit box reads its text as a number
// the way every forestry form does (KEditNumbers.h).

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>

namespace sql {
class DataSet;
}

namespace pluvo {

// Enter and Return move the focus to the next control; true when the key
// was taken.
bool KEnterMovesOn(QWidget *control, QKeyEvent *event);

class TKEdit : public QLineEdit {
public:
    explicit TKEdit(QWidget *parent = nullptr);

    // The text as a number; 0 for an empty text; a text that is no number
    // shows "Chyba převodu." and reads 0.
    double AsFloat() const;
    // The number written in the fixed format with that precision and
    // decimals, read back; the written text (empty for an empty text).
    double AsFloatRound(int precision, int decimals) const;
    QString AsStringRound(int precision, int decimals) const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TKMaskEdit : public QLineEdit {
public:
    explicit TKMaskEdit(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

class TKComboBox : public QComboBox {
public:
    explicit TKComboBox(QWidget *parent = nullptr);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// The binding of a data-aware control: a data set and the name of one of
// its fields. The data set is the form's; the control only refers to it and
// must be unbound (or gone with the form) before the data set is freed.
class KFieldLink {
public:
    void Bind(sql::DataSet *dataSet, const QString &fieldName);
    sql::DataSet *DataSet() const { return m_dataSet; }
    QString FieldName() const { return m_fieldName; }
    // The current row's text of the field; empty without a data set, an
    // open data set, a current row or the field.
    QString Text() const;
    // Writes the text into the current row's field, putting the data set
    // into edit mode when it browses; the caller posts. False (nothing
    // written) without a data set, a current row or the field.
    bool Write(const QString &text) const;

private:
    int fieldIndex() const;

    sql::DataSet *m_dataSet = nullptr;
    QString m_fieldName;
};

// Shows the bound field of the current row (Refresh after the data set
// moves) and writes a changed text back when editing ends.
class TKDBEdit : public TKEdit {
public:
    explicit TKDBEdit(QWidget *parent = nullptr);
    void SetDataField(sql::DataSet *dataSet, const QString &fieldName);
    const KFieldLink &Link() const { return m_link; }
    void Refresh();

private:
    void writeBack();

    KFieldLink m_link;
    QString m_shown;
};

class TKDBComboBox : public TKComboBox {
public:
    explicit TKDBComboBox(QWidget *parent = nullptr);
    void SetDataField(sql::DataSet *dataSet, const QString &fieldName);
    const KFieldLink &Link() const { return m_link; }
    void Refresh();

protected:
    // An editable box writes what was typed when the focus leaves it.
    void focusOutEvent(QFocusEvent *event) override;

private:
    void writeBack();

    KFieldLink m_link;
    QString m_shown;
    bool m_refreshing = false;
};

} // namespace pluvo
