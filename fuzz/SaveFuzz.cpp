// libFuzzer target for the save file reader: ./dev fuzz [SECONDS].
#include "fuzz/InputMemoryLimit.h"
#include "fuzz/SaveFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputMemoryLimit limit;
    fuzz::FuzzSaveReader(data, size);
    return 0;
}
