#pragma once

// The fuzz entry point of the source detection: the input is a folder's
// JP.FST, KATALOG.FST, LHC.DB and ETAZ.DB joined by kDetectionSeparator
// (missing parts: missing files); PP.FST and OST_POZ.DB are put beside them
// so that both the exchange-file and the Paradox tests read them.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline const QByteArray kDetectionSeparator = QByteArrayLiteral("\n\0--soubor--\0\n");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
