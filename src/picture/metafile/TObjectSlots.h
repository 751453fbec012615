#pragma once

#include <array>
#include <cstdint>
#include <vector>

// The free entries of a WMF object table (at most 65,535): a new object
// takes the lowest free one. Two levels of bit masks find it in a bounded
// number of word operations, whatever the table size or how full it is.
class TObjectSlots {
  public:
    explicit TObjectSlots(int count);

    // The lowest free slot, now taken; -1 when every slot is in use.
    int Take();
    void Release(int slot);
    bool IsFree(int slot) const;

  private:
    static constexpr int WordBits = 64;
    static constexpr int MaxSlots = 65536;
    void MarkFree(int slot);

    int FCount;
    std::vector<uint64_t> FFree; // bit set: slot free
    std::array<uint64_t, MaxSlots / WordBits / WordBits>
        FNonEmpty{}; // bit set: word has a free slot
};
