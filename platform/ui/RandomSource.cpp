/*
 * One process-wide generator serves every call; a fixed seed from a test stops clock reseeding
 * until useClock clears it.
 */
#include "platform/ui/RandomSource.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <chrono>

namespace ui {

namespace {
QRandomGenerator g_generator;
bool g_fixed = false;
}  // namespace

void RandomSource::seedFromClock()
{
    if (g_fixed) return;
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    // Folds the 64-bit tick count into 32 bits by XOR of its two halves.
    g_generator.seed(static_cast<quint32>(ticks ^ (ticks >> 32)));
}

void RandomSource::setFixedSeed(unsigned seed)
{
    g_fixed = true;
    g_generator.seed(seed);
}

void RandomSource::useClock()
{
    g_fixed = false;
    seedFromClock();
}

// bounded(n) gives 0 to n−1, so between(1, 6) draws from bounded(6) and adds 1.
int RandomSource::between(int low, int high) { return low + int(g_generator.bounded(quint32(high - low + 1))); }

}  // namespace ui
