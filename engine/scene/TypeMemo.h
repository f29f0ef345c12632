#pragma once
// Internal to the engine: the game does not include this header; it only speeds up the
// component and interface lookups of engine/scene/GameObject.h.
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

// Remembers a small answer per concrete class (is it a T? which interface kinds is it?). Lookups
// run in the hottest loops of the frame (component searches up and down the hierarchy, the
// interface walks), so this is a small open-addressed table keyed by the type_info's address: a
// multiply and a mask instead of the division and node walk of a general hash map, or a scan.
// Classes are few and never go away, so the table only grows.
class TypeMemo {
public:
    // The remembered answer, or null when the class was not seen yet.
    const uint32_t* Find(const std::type_info* type) const {
        if (slots_.empty()) return nullptr;
        for (size_t i = SlotOf(type);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.type == type) return &s.value;
            if (!s.type) return nullptr;
        }
    }
    void Add(const std::type_info* type, uint32_t value) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Insert(type, value);
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        uint32_t value = 0;
    };
    size_t SlotOf(const std::type_info* type) const {
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    void Insert(const std::type_info* type, uint32_t value) {
        size_t i = SlotOf(type);
        while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask_;
        if (!slots_[i].type) ++used_;
        slots_[i] = {type, value};
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (const Slot& s : old)
            if (s.type) Insert(s.type, s.value);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

}  // namespace engine
