/*
 * Holds one process-wide renderer pointer in an atomic; Install stores only the pointer and never
 * takes ownership.
 */
#include "TSvgRenderer.h"

#include <atomic>

namespace {
std::atomic<const TSvgRenderer*> GInstalled{nullptr};
} // namespace

const TSvgRenderer* TSvgRenderer::Installed() { return GInstalled.load(); }
void TSvgRenderer::Install(const TSvgRenderer* renderer) { GInstalled.store(renderer); }
