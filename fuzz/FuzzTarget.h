// Interface of one fuzz target. Each fuzz_<name>.cpp defines both functions:
// LLVMFuzzerTestOneInput feeds one input to a reader, FuzzSeeds makes valid
// inputs with the project's own writers so that fuzzing starts from real files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzInput = std::vector<std::uint8_t>;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<FuzzInput> FuzzSeeds();
