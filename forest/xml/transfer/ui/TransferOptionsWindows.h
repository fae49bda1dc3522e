#pragma once

// The Qt windows of the transfer options, installed by the desktop as the
// transfer's forms.

#include "forest/xml/transfer/TransferOptionsForm.h"

namespace pluvo {

class QtTransferForms : public TransferForms {
public:
    void showOptions(TFSPPolNactKYR &form) override;
    void showNatureProtection(TFSpNactKyrOchrPrir &form) override;
};

} // namespace pluvo
