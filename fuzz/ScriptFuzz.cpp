// libFuzzer target for the script reader: ./dev fuzz [SECONDS].
#include "fuzz/InputMemoryLimit.h"
#include "fuzz/ScriptFuzzEntry.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::InputMemoryLimit limit;
    fuzz::FuzzScriptReader(data, size);
    return 0;
}
