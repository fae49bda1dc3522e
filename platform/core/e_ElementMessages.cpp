// Sending platform messages; delivery comes with the world's queue.
#include "platform/core/e_Entity.h"

namespace pluvo {

// Sending, posting and the entity's own handler have empty bodies here, so a message given to them
// goes nowhere; the step through the owners only sets handled to true, leaving the message pointer
// untouched.
void TElement::OwnersHandleMessage(TPluvoMessage *&, bool &handled) { handled = true; }
void TElement::SendMsg(int, TElement *, TElement *, bool) {}
void TElement::PostMsg(int, TElement *, TElement *, bool) {}
void TElement::SendMsgToOwners(int, TElement *, bool) {}
void TElement::PostMsgToOwners(int, TElement *, bool) {}
void TElement::PostTextMsg(int, const QString &, TElement *) {}
void TElement::PostTextMsgToOwners(int, const QString &) {}
void TEnvelopeEntity::HandleMessage(TPluvoMessage *&, bool &) {}

} // namespace pluvo
