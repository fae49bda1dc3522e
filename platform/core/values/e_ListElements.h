#pragma once

// Lists of typed values: a list of integers, a list of named texts that also
// serves as a property bag, and a property list filled from an element.

#include "platform/core/values/e_TypeElements.h"

namespace pluvo {

class TIntegerListElement : public TOwnerEntity {
    PLUVO_CLASS(TIntegerListElement, TOwnerEntity)
public:
    bool Sorted = false;
    bool Duplicates = false;
    bool NoValue() const { return GetCount() == 0; }

    qint32 GetInteger(int index) const;
    void PutInteger(int index, qint32 value);
    // Appended, or with Sorted inserted before the first greater value
    // (an existing value is not added again unless Duplicates).
    void AddInteger(qint32 value);
    bool ValueExists(qint32 value) const;
    // Every comma-separated part that is an integer is added.
    void SetValuesString(const QString &text);

private:
    // Index of the first item whose value is greater than the value (the
    // list must be sorted).
    int upperBound(qint32 value) const;
};

class TStringListElement : public TOwnerEntity {
    PLUVO_CLASS(TStringListElement, TOwnerEntity)
public:
    TStringListElement() = default;
    // A list holding the lines (AddStringList).
    static TStringListElement *CreateFromStringList(const QStringList &lines);

    bool Simple() const { return m_simple; }
    void SetSimple(bool v) { m_simple = v; }
    QChar Separator() const { return m_separator; }
    void SetSeparator(QChar c) { m_separator = c; }

    // Index operations work on any typed value element at the index; an
    // index out of range raises std::out_of_range.
    QString GetString(int index) const;
    void PutString(int index, const QString &value);
    QString GetNameAtIndex(int index) const;
    void PutName(int index, const QString &name);
    QString GetUpperName(int index) const;
    TTypeElement *GetSElems(int index) const;
    void PutSElems(int index, TTypeElement *item);

    TStringElement *GetStringElementByName(const QString &name) const;
    QString GetStringByName(const QString &name) const;
    qint32 GetIntegerByName(const QString &name) const;
    bool GetBooleanByName(const QString &name) const;
    double GetDoubleByName(const QString &name) const;
    void SetStringByName(const QString &name, const QString &value);
    void SetIntegerByName(const QString &name, qint32 value);
    void SetDoubleByName(const QString &name, double value);

    void AddString(const QString &value);
    TStringElement *AddNameString(const QString &name, const QString &value);
    void SetNextName(const QString &name) { AddNameString(name, QString()); }
    void AddNameIsValue(const QString &text);
    void AddStringList(const QStringList &lines);
    // The lines of a text (one per line) through AddStringList.
    void SetNextStringList(const QString &text);
    void LoadFromFile(const QString &fileName);
    // One line per item; the file is replaced safely. False when writing
    // failed (the old file is then kept), with the reason in `reason` when
    // given.
    bool SaveToFile(const QString &fileName, QString *reason = nullptr) const;
    // The published form: a failed write raises EPropertyActionFailed with
    // the file and the reason, so that a script does not go on as if saved.
    void SetSaveToFile(const QString &fileName);
    QStringList CreateStringList() const;

    QString ValuesString() const;
    void SetValuesString(const QString &text);
    QString NamesString() const;
    void SetNamesString(const QString &text);
    QString NameIsValueString() const;
    void SetNameIsValueString(const QString &text);
    void ParamToNames();
    void SetParamToNames(bool) { ParamToNames(); }

    // Property bag: names the class does not publish are items.
    QString GetPropertyStringByName(const QString &name) const override;
    void SetPropertyStringByName(const QString &name, const QString &value) override;

protected:
    // "," when no separator was ever set.
    QChar separatorInUse() const;
    // The typed items, each turned into a text, joined by the separator.
    QString join(const QString &separator, QString (*part)(const TTypeElement *)) const;
    void splitBySeparator(const QString &text, void (TStringListElement::*handle)(const QString &));

private:
    void setValueAt(const QString &part);
    bool m_simple = false;
    QChar m_separator;
    int m_valueCursor = 0;
};

class TPropertyList : public TStringListElement {
    PLUVO_CLASS(TPropertyList, TStringListElement)
public:
    QString Delimiter() const { return m_delimiter; }
    void SetDelimiter(const QString &v) { m_delimiter = v; }
    // Fills every item's value with the element's property named by the item.
    void SetElement(TElement *element);
    QString Catenation() const;

private:
    QString m_delimiter;
};

// Splits a text at every occurrence of the separator: each part trimmed; an
// empty text gives no part.
QStringList SplitBySeparator(const QString &text, QChar separator);

} // namespace pluvo
