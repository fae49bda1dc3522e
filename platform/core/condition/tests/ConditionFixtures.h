#pragma once

// Element classes with forest-stand properties for the condition tests.

#include "platform/core/elements/e_Entity.h"

namespace pluvo::test {

// A stand: its tree species code, age, stocking, a flag, a letter and a
// link to another element.
class TStandElement : public TOwnerElement {
    PLUVO_CLASS(TStandElement, TOwnerElement)
public:
    QString DR_ZKR() const { return m_drZkr; }
    void SetDR_ZKR(const QString &v) { m_drZkr = v; }
    int VEK() const { return m_vek; }
    void SetVEK(int v) { m_vek = v; }
    double ZAKM() const { return m_zakm; }
    void SetZAKM(double v) { m_zakm = v; }
    bool Flag() const { return m_flag; }
    void SetFlag(bool v) { m_flag = v; }
    QChar Letter() const { return m_letter; }
    void SetLetter(QChar v) { m_letter = v; }
    TElement *Link() const { return m_link; }
    void SetLink(TElement *v) { m_link = v; }
    qint64 Big() const { return m_big; }
    void SetBig(qint64 v) { m_big = v; }
    int ODD() const { return m_odd; }
    void SetODD(int v) { m_odd = v; }

private:
    int m_odd = 0;
    QString m_drZkr;
    int m_vek = 0;
    double m_zakm = 0;
    bool m_flag = false;
    QChar m_letter;
    TElement *m_link = nullptr;
    qint64 m_big = 0;
};

// A named group of stands that keeps its owners.
class TStandGroup : public TOwnerEntity {
    PLUVO_CLASS(TStandGroup, TOwnerEntity)
};

// A stand that keeps no owners list.
class TPlainStand : public TNameElement {
    PLUVO_CLASS(TPlainStand, TNameElement)
public:
    int VEK() const { return m_vek; }
    void SetVEK(int v) { m_vek = v; }

private:
    int m_vek = 0;
};

TStandElement *NewStand(const QString &name, const QString &drZkr, int vek);

// Registers the core classes, the typed values, the condition classes and
// the fixtures once.
void registerConditionTestClasses();

} // namespace pluvo::test
