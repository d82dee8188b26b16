#pragma once
// One flag per result slot, numbered 1..12 as the slots are. A set flag
// leaves the slot's category out of the new test (passed in the course).
#include <array>

class SlotFlags {
public:
    static constexpr int Slots = 12;

    // A slot outside 1..12 is a fault of the caller: it throws rather than
    // reads or writes a flag of no slot.
    bool& operator[](int slot) { return m_flags.at(std::size_t(slot - 1)); }
    bool operator[](int slot) const { return m_flags.at(std::size_t(slot - 1)); }
    void fill(bool value) { m_flags.fill(value); }
    bool operator==(const SlotFlags&) const = default;

private:
    std::array<bool, Slots> m_flags{};
};
