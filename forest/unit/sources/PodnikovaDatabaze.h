#pragma once

// The unit's link to the state forest enterprise's database: the
// connection made with the login of the settings file (section [LCR]) or
// of the login form, and the data form whose name look-ups the plan's code
// lists use. Freeing the element disconnects the database first.

#include "forest/codelists/LoginForms.h"
#include "forest/stores/central/CentralUnits.h"
#include "platform/core/elements/e_Element.h"

#include <memory>

namespace pluvo {

class TPodnikovaDatabaze : public TElement, public OraLCRHolder {
    PLUVO_CLASS(TPodnikovaDatabaze, TElement)
public:
    TPodnikovaDatabaze() = default;
    ~TPodnikovaDatabaze() override;

    // Logs in through the settings file's login, asking the person again
    // after a refusal. False when the person gave up.
    bool pripoj(const QString &settingsFile);
    bool pripojeno() const { return m_connection && m_connection->Connected(); }
    void odpoj();
    sql::Connection &db() { return m_connection->db(); }

    TFOraLCR &OraLCR() override { return m_form; }

private:
    std::unique_ptr<central::CentralConnection> m_connection;
    TFOraLCR m_form;
};

} // namespace pluvo
