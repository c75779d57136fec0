// libFuzzer target for the word-pack loader: ./dev fuzz [SECONDS].
#include "fuzz/InputMemoryLimit.h"
#include "fuzz/PackFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputMemoryLimit limit;
    fuzz::FuzzPackLoader(data, size);
    return 0;
}
