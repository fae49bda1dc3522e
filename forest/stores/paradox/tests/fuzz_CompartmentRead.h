#pragma once

// The fuzz entry point of the compartment reader: the input replaces the
// species table DREVINA.DB of a store holding one compartment written by our
// writer; the store is opened and every compartment read.

#include <QByteArray>

#include <cstddef>
#include <cstdint>

namespace pluvo::gen98::testing {

int fuzzCompartmentRead(const uint8_t *data, size_t size);
// The species table of the store the entry point starts from.
QByteArray compartmentReadSeed();

} // namespace pluvo::gen98::testing
