#pragma once

// The fuzz entry point of the plan store's readers of outside files: the
// input is a plan-level folder's phs.ini and its MelDRVyhl.DB, separated by
// kFuzzSeparator; both are read as a store's opening reads them.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

inline const QByteArray kFuzzSeparator = QByteArrayLiteral("\n\0--MelDRVyhl--\0\n");

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size);
