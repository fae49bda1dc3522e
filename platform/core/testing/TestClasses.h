#pragma once

// Small element classes with one published property of every kind the
// object model handles, shared by the core tests.

#include "platform/core/elements/e_Entity.h"

namespace pluvo::test {

PLUVO_ENUM_NAMED(Colour, "TColour", clRed, clGreen, clBlue)

class TTestElement : public TOwnerElement {
    PLUVO_CLASS(TTestElement, TOwnerElement)
public:
    int Count() const { return m_count; }
    void SetCount(int v) { m_count = v; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    double Ratio() const { return m_ratio; }
    void SetRatio(double v) { m_ratio = v; }
    QString Label() const { return m_label; }
    void SetLabel(const QString &v) { m_label = v; }
    TElement *Link() const { return m_link; }
    void SetLink(TElement *v) { m_link = v; }
    Colour Tint() const { return m_tint; }
    void SetTint(Colour v) { m_tint = v; }
    qint64 Big() const { return m_big; }
    void SetBig(qint64 v) { m_big = v; }
    QChar Letter() const { return m_letter; }
    void SetLetter(QChar v) { m_letter = v; }
    MethodRef OnChange() const { return m_onChange; }
    void SetOnChange(MethodRef v) { m_onChange = v; }
    QString Computed() const { return QStringLiteral("computed"); }
    QString Optional() const { return m_optional; }
    void SetOptional(const QString &v) { m_optional = v; }
    bool StoreOptional() const { return !m_optional.isEmpty(); }
    QString Wide() const { return m_wide; }
    void SetWide(const QString &v) { m_wide = v; }

private:
    int m_count = 0;
    bool m_flag = false;
    double m_ratio = 0;
    QString m_label;
    WeakRef<TElement> m_link;
    Colour m_tint = clRed;
    qint64 m_big = 0;
    QChar m_letter;
    MethodRef m_onChange;
    QString m_optional;
    QString m_wide;
};

// A subclass adding one property, to check ancestor-first ordering.
class TTestChild : public TTestElement {
    PLUVO_CLASS(TTestChild, TTestElement)
public:
    int Extra() const { return m_extra; }
    void SetExtra(int v) { m_extra = v; }

private:
    int m_extra = 0;
};

// An entity that agrees to free shared children.
class TGenerousEntity : public TOwnerEntity {
    PLUVO_CLASS(TGenerousEntity, TOwnerEntity)
public:
    bool CanFreeElement(TElement *) override { return true; }
};

// An element of the base class that counts its own destructions, to tell
// freeing from detaching.
template <typename Base> class TCounting : public Base {
public:
    explicit TCounting(int *deaths) : m_deaths(deaths) {}
    ~TCounting() override { ++*m_deaths; }

private:
    int *m_deaths;
};

// Registers the core and the test classes (again: harmless).
void registerTestClasses();

// Makes the owner, which holds the child, a child of the child in turn (its
// first): the cycle of owners that adding refuses, as a raw slot write with
// its owner written in can still make it.
void makeOwnerCycle(TEntity *child, TElement *owner);

} // namespace pluvo::test
