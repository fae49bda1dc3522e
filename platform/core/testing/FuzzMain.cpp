// The libFuzzer entry of one fuzz target of the object model: the build
// names the reader's entry function in VOREM_FUZZ_ENTRY.

#include <cstddef>
#include <cstdint>

int VOREM_FUZZ_ENTRY(const std::uint8_t *data, std::size_t size);

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    return VOREM_FUZZ_ENTRY(data, size);
}
