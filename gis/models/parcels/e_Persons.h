#pragma once

// A person record: first name, surname, the full name made of them, a
// comment and a personal number. The forest model's surveyors are persons
// that hold the units assigned to them as children; the owners and forest
// managers of the parcel model build on the same record.

#include "platform/core/elements/e_Entity.h"

namespace pluvo {

class TPersonElement : public TOwnerEntity {
    PLUVO_CLASS(TPersonElement, TOwnerEntity)
public:
    QString FirstName() const { return m_firstName; }
    void SetFirstName(const QString &v);
    QString SecondName() const { return m_secondName; }
    void SetSecondName(const QString &v);
    // The leading name (the surname with SwapName, else the first name),
    // then the other after one blank when it is not empty. Writing splits
    // the text at its first blank into the two names in the same order.
    QString FullName() const;
    void SetFullName(const QString &text);
    bool SwapName() const { return m_swapName; }
    void SetSwapName(bool v) { m_swapName = v; }
    QString Comment() const { return m_comment; }
    void SetComment(const QString &v) { m_comment = v; }
    int PIN() const { return m_pin; }
    void SetPIN(int v) { m_pin = v; }

    // The name is the full name.
    QString GetName() const override { return FullName(); }
    void SetName(const QString &name) override { SetFullName(name); }
    bool StoreName() const override { return false; }

private:
    QString m_firstName;
    QString m_secondName;
    QString m_comment;
    int m_pin = 0;
    bool m_swapName = false;
};

// A named list of persons.
class TPerson_Collection : public TOwnerEntity {
    PLUVO_CLASS(TPerson_Collection, TOwnerEntity)
};

} // namespace pluvo
