#pragma once

#include <QStringList>

namespace pluvo {

// Start-up of the mensuration: the ULT volume tables of "ObjULT" and the
// site-curve coefficient file beside the program, each read once. A program
// folder without them starts without them; what could not be read is kept
// in MensurationLoadProblems().
void InitMensurationModule();
const QStringList &MensurationLoadProblems();

} // namespace pluvo
