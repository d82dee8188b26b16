#pragma once
// The pseudo-random generator, as one seam: tests fix the sequence.
namespace ui::RandomSource {
void seedFromClock();              // ignored while a fixed seed is set
void setFixedSeed(unsigned seed);  // tests
void useClock();
int between(int low, int high);  // uniform, both ends included
}  // namespace ui::RandomSource
