/*
 * Passes each libFuzzer input unchanged to fuzzDbfInput and returns its result.
 */
#include "platform/port/bde/dbf/DbfFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return bde::dbf::fuzzDbfInput(data, size);
}
