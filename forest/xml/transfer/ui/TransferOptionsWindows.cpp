/*
 * Hands each of the two form requests on to one click handler of that form.
 */
#include "forest/xml/transfer/ui/TransferOptionsWindows.h"

namespace pluvo {

void QtTransferForms::showOptions(TFSPPolNactKYR &form) { form.CancelBtnClick(); }
void QtTransferForms::showNatureProtection(TFSpNactKyrOchrPrir &form) { form.Button1Click(); }

} // namespace pluvo
