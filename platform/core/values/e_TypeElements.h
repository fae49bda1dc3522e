#pragma once

// Typed value elements: elements that hold one plain value (a Boolean, a
// character, a byte, a double, a text, an integer or a reference to another
// element) and hand it out and take it in as any of the other types.
//
// Every accessor is virtual in TTypeElement, where getters answer 0, false,
// an empty text or no reference and setters do nothing; a value class
// overrides only the accessors its conversion table defines. The tables are
// deliberately not symmetric (a Boolean reads as "true" but is set from
// "TRUE"; a character is set from an integer only in 1 to 255), because
// scripts and stored models rely on exactly these answers.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

// The value type codes (enumeration TType).
PLUVO_ENUM(TType, _Boolean, _Char, _Byte, _Float, _String, _Integer, _Pointer, _Other)

class TIntegerListElement;

class TTypeElement : public TOwnerElement {
    PLUVO_CLASS(TTypeElement, TOwnerElement)
public:
    TTypeElement() = default;

    virtual int GetTyp() const { return _Other; }
    virtual QString GetTypeAsString() const { return QString(); }
    virtual quint8 GetAsByte() const { return 0; }
    virtual void SetAsByte(quint8) {}
    virtual qint32 GetAsInteger() const { return 0; }
    virtual void SetAsInteger(qint32) {}
    virtual qint64 GetAsNativeInt() const { return 0; }
    virtual void SetAsNativeInt(qint64) {}
    virtual QChar GetAsChar() const { return QChar(); }
    virtual void SetAsChar(QChar) {}
    virtual QString GetAsString() const { return QString(); }
    virtual void SetAsString(const QString &) {}
    virtual double GetAsFloat() const { return 0.0; }
    virtual void SetAsFloat(double) {}
    virtual bool GetAsBoolean() const { return false; }
    virtual void SetAsBoolean(bool) {}
    virtual TElement *GetAsPointer() const { return nullptr; }
    virtual void SetAsPointer(TElement *) {}
    // The name in upper case, letters a to z only.
    virtual QString GetUpperName() const;
    // A new element of the same class with the same value and name; none in
    // the base class.
    virtual TTypeElement *SelfCopy() const { return nullptr; }
};

// The constructors CreateValue and CreateAll of a value class.
template <typename C, typename V> struct ValueConstructors {
    static C *CreateValue(const V &value)
    {
        auto *e = new C;
        e->SetValue(value);
        return e;
    }
    static C *CreateAll(const QString &name, const V &value)
    {
        C *e = CreateValue(value);
        e->SetName(name);
        return e;
    }
};

class TBooleanElement : public TTypeElement, public ValueConstructors<TBooleanElement, bool> {
    PLUVO_CLASS(TBooleanElement, TTypeElement)
public:
    bool Value() const { return m_value; }
    void SetValue(bool v) { m_value = v; }

    int GetTyp() const override { return _Boolean; }
    QString GetTypeAsString() const override { return QStringLiteral("boolean"); }
    bool GetAsBoolean() const override { return m_value; }
    void SetAsBoolean(bool v) override { m_value = v; }
    quint8 GetAsByte() const override { return m_value ? 1 : 0; }
    void SetAsByte(quint8 v) override { m_value = v != 0; }
    QString GetAsString() const override;
    void SetAsString(const QString &text) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

private:
    bool m_value = false;
};

class TCharElement : public TTypeElement, public ValueConstructors<TCharElement, QChar> {
    PLUVO_CLASS(TCharElement, TTypeElement)
public:
    QChar Value() const { return m_value; }
    void SetValue(QChar v) { m_value = v; }

    int GetTyp() const override { return _Char; }
    QString GetTypeAsString() const override { return QStringLiteral("char"); }
    quint8 GetAsByte() const override { return quint8(m_value.unicode() & 0xFF); }
    void SetAsByte(quint8 v) override { m_value = QChar(char16_t(v)); }
    QChar GetAsChar() const override { return m_value; }
    void SetAsChar(QChar v) override { m_value = v; }
    qint32 GetAsInteger() const override { return m_value.unicode(); }
    void SetAsInteger(qint32 v) override { SetAsNativeInt(v); }
    qint64 GetAsNativeInt() const override { return m_value.unicode(); }
    void SetAsNativeInt(qint64 v) override;
    QString GetAsString() const override { return QString(m_value); }
    void SetAsString(const QString &text) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

private:
    QChar m_value;
};

class TByteElement : public TTypeElement, public ValueConstructors<TByteElement, quint8> {
    PLUVO_CLASS(TByteElement, TTypeElement)
public:
    quint8 Value() const { return m_value; }
    void SetValue(quint8 v) { m_value = v; }

    int GetTyp() const override { return _Byte; }
    QString GetTypeAsString() const override { return QStringLiteral("byte"); }
    bool GetAsBoolean() const override { return m_value != 0; }
    void SetAsBoolean(bool v) override { m_value = v ? 1 : 0; }
    quint8 GetAsByte() const override { return m_value; }
    void SetAsByte(quint8 v) override { m_value = v; }
    QChar GetAsChar() const override { return QChar(char16_t(m_value)); }
    void SetAsChar(QChar v) override { m_value = quint8(v.unicode() & 0xFF); }
    qint32 GetAsInteger() const override { return m_value; }
    void SetAsInteger(qint32 v) override { m_value = quint8(quint32(v) & 0xFF); }
    qint64 GetAsNativeInt() const override { return m_value; }
    void SetAsNativeInt(qint64 v) override { m_value = quint8(quint64(v) & 0xFF); }
    double GetAsFloat() const override { return m_value; }
    void SetAsFloat(double v) override;
    QString GetAsString() const override { return QString::number(m_value); }
    void SetAsString(const QString &text) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

private:
    quint8 m_value = 0;
};

class TFloatElement : public TTypeElement, public ValueConstructors<TFloatElement, double> {
    PLUVO_CLASS(TFloatElement, TTypeElement)
public:
    double Value() const { return m_value; }
    void SetValue(double v) { m_value = v; }

    int GetTyp() const override { return _Float; }
    QString GetTypeAsString() const override { return QStringLiteral("float"); }
    // Truncated toward zero to 64 bits, of which the low 32; a value beyond
    // the 64-bit range raises EPluvoError.
    qint32 GetAsInteger() const override;
    void SetAsInteger(qint32 v) override { m_value = v; }
    qint64 GetAsNativeInt() const override { return GetAsInteger(); }
    void SetAsNativeInt(qint64 v) override { m_value = double(v); }
    double GetAsFloat() const override { return m_value; }
    void SetAsFloat(double v) override { m_value = v; }
    // Scientific form of width 23: " 1.50000000000000E+0000".
    QString GetAsString() const override;
    void SetAsString(const QString &text) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

private:
    double m_value = 0.0;
};

class TStringElement : public TTypeElement, public ValueConstructors<TStringElement, QString> {
    PLUVO_CLASS(TStringElement, TTypeElement)
public:
    using ValueConstructors<TStringElement, QString>::CreateValue;
    using ValueConstructors<TStringElement, QString>::CreateAll;

    QString Value() const { return m_value; }
    void SetValue(const QString &v) { m_value = v; }
    // The value where it stands, for readers that only compare it.
    const QString &ValueRef() const { return m_value; }

    int GetTyp() const override { return _String; }
    QString GetTypeAsString() const override { return QStringLiteral("string"); }
    bool GetAsBoolean() const override;
    void SetAsBoolean(bool v) override;
    qint32 GetAsInteger() const override;
    void SetAsInteger(qint32 v) override { m_value = QString::number(v); }
    qint64 GetAsNativeInt() const override;
    void SetAsNativeInt(qint64 v) override { m_value = QString::number(v); }
    double GetAsFloat() const override;
    void SetAsFloat(double v) override { SetDouble(v); }
    QString GetAsString() const override { return m_value; }
    void SetAsString(const QString &text) override { m_value = text; }
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

    // name + "=" + value; written, the text is split at the first "=".
    QString NameIsValue() const;
    void SetNameIsValue(const QString &text);
    static TStringElement *CreateAllFromString(const QString &text);

    qint32 GetLongInt(bool *ok) const;
    bool GetBoolean(bool *ok) const;
    double GetDouble(bool *ok) const;
    void SetLongInt(qint32 v) { m_value = QString::number(v); }
    // General format, up to 15 significant digits, program decimal separator.
    void SetDouble(double v);
    // Every integer the text-line reader finds in the text; none when none.
    TIntegerListElement *CreateIntegerList() const;

private:
    QString m_value;
};

// A text that is a file path.
class TPathElement : public TStringElement {
    PLUVO_CLASS(TPathElement, TStringElement)
public:
    static TPathElement *CreateValue(const QString &value)
    {
        auto *e = new TPathElement;
        e->SetValue(value);
        return e;
    }
    static TPathElement *CreateAll(const QString &name, const QString &value)
    {
        TPathElement *e = CreateValue(value);
        e->SetName(name);
        return e;
    }
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), Value()); }
};

class TIntegerElement : public TTypeElement, public ValueConstructors<TIntegerElement, qint32> {
    PLUVO_CLASS(TIntegerElement, TTypeElement)
public:
    qint32 Value() const { return m_value; }
    void SetValue(qint32 v) { m_value = v; }

    int GetTyp() const override { return _Integer; }
    QString GetTypeAsString() const override { return QStringLiteral("integer"); }
    bool GetAsBoolean() const override { return m_value != 0; }
    void SetAsBoolean(bool v) override { m_value = v ? 1 : 0; }
    quint8 GetAsByte() const override { return quint8(quint32(m_value) & 0xFF); }
    void SetAsByte(quint8 v) override { m_value = v; }
    qint32 GetAsInteger() const override { return m_value; }
    void SetAsInteger(qint32 v) override { m_value = v; }
    qint64 GetAsNativeInt() const override { return m_value; }
    void SetAsNativeInt(qint64 v) override { m_value = qint32(quint32(quint64(v))); }
    double GetAsFloat() const override { return m_value; }
    void SetAsFloat(double v) override;
    QString GetAsString() const override { return QString::number(m_value); }
    void SetAsString(const QString &text) override;
    TElement *GetAsPointer() const override;
    void SetAsPointer(TElement *e) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), m_value); }

private:
    qint32 m_value = 0;
};

// A reference to another element, kept as a weak reference: an element
// destroyed meanwhile reads as none rather than as a dangling address. The
// pointer element does not own its target.
class TPointerElement : public TTypeElement, public ValueConstructors<TPointerElement, TElement *> {
    PLUVO_CLASS(TPointerElement, TTypeElement)
public:
    TElement *Value() const { return GetAsPointer(); }
    void SetValue(TElement *e) { SetAsPointer(e); }
    QString aClassName() const { return m_className; }
    void SetaClassName(const QString &v) { m_className = v; }

    int GetTyp() const override { return _Pointer; }
    QString GetTypeAsString() const override { return QStringLiteral("pointer"); }
    qint32 GetAsInteger() const override;
    void SetAsInteger(qint32 v) override;
    qint64 GetAsNativeInt() const override { return GetAsInteger(); }
    void SetAsNativeInt(qint64 v) override;
    QString GetAsString() const override { return QString::number(GetAsInteger()); }
    void SetAsString(const QString &text) override;
    TElement *GetAsPointer() const override;
    void SetAsPointer(TElement *e) override;
    TTypeElement *SelfCopy() const override { return CreateAll(StoredName(), GetAsPointer()); }

private:
    WeakRef<TElement> m_ref;
    QString m_className;
};

// A number in the general format: up to 15 significant digits, plain
// notation where that is short, else "1.5E20"; the program's decimal
// separator. The form numbers take where a value is shown as text.
QString GeneralFloatText(double v);

// A text read as a whole decimal (or "$"/"x"/"0x" hexadecimal) 32-bit
// integer; *ok false when it is not one.
qint32 DecimalIntegerOf(const QString &text, bool *ok);

// Enters the twelve classes of typed values and their lists into the
// registry, in the program's order. Harmless when run again.
void RegisterTypeElementClasses();

} // namespace pluvo
