// The hash the record tests keep for a long run: 64-bit words mixed in one
// after another, so that any changed value, or the same values in another
// order, gives another record.
#pragma once
#include <cstdint>
#include <cstring>

namespace testing_support {

struct RecordHash {
  uint64_t h = 0xCBF29CE484222325ull;
  void Add(uint64_t w) {
    h ^= w;
    h *= 0x100000001B3ull;
    h ^= h >> 29;
  }
  // A double by its bits.
  void Add(double v) {
    uint64_t w;
    std::memcpy(&w, &v, 8);
    Add(w);
  }
};

}  // namespace testing_support
