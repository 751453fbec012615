/*
 * Keeps one bit per WMF object slot in FFree and one summary bit per 64-slot word in FNonEmpty.
 * Finding the lowest free slot therefore scans at most 16 summary words and then reads one FFree
 * word. MarkFree sets both levels, and Take clears the slot bit and then the summary bit once that
 * word empties.
 */
#include "TObjectSlots.h"

#include <algorithm>

namespace {
// Called only with a nonzero word; returns the index of its lowest set bit.
int LowestBit(uint64_t word) {
    return __builtin_ctzll(word);
}
} // namespace

TObjectSlots::TObjectSlots(int count)
    : FCount(std::clamp(count, 0, MaxSlots)), FFree(size_t((FCount + WordBits - 1) / WordBits), 0) {
    for (int slot = 0; slot < FCount; ++slot)
        MarkFree(slot);
}

void TObjectSlots::MarkFree(int slot) {
    const int word = slot / WordBits;
    FFree[size_t(word)] |= uint64_t(1) << (slot % WordBits);
    FNonEmpty[size_t(word / WordBits)] |= uint64_t(1) << (word % WordBits);
}

int TObjectSlots::Take() {
    for (size_t group = 0; group < FNonEmpty.size(); ++group) {
        if (!FNonEmpty[group])
            continue;
        const int word = int(group) * WordBits + LowestBit(FNonEmpty[group]);
        uint64_t& bits = FFree[size_t(word)];
        const int slot = word * WordBits + LowestBit(bits);
        // word & (word - 1) clears just the lowest set bit, which is the slot being taken.
        bits &= bits - 1;
        if (!bits)
            FNonEmpty[group] &= ~(uint64_t(1) << (word % WordBits));
        return slot;
    }
    return -1;
}

void TObjectSlots::Release(int slot) {
    if (slot >= 0 && slot < FCount)
        MarkFree(slot);
}

bool TObjectSlots::IsFree(int slot) const {
    return slot >= 0 && slot < FCount && (FFree[size_t(slot / WordBits)] >> (slot % WordBits)) & 1;
}
