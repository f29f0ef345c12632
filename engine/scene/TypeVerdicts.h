#pragma once
#include <cstdint>
#include <typeinfo>
#include <vector>

namespace engine {

// Remembers, per concrete class, a yes/no answer about that class (is it a T?). Lookups run in
// the hottest loops of the frame (component searches up and down the hierarchy), so this is a
// small open-addressed table keyed by the type_info's address: a multiply and a mask instead of
// the division and node walk of a general hash map. Classes are few and never go away, so the
// table only grows.
class TypeVerdicts {
public:
    // 1 or 0 when the class was seen, -1 when not yet.
    int Find(const std::type_info* type) const {
        if (slots_.empty()) return -1;
        for (size_t i = SlotOf(type);; i = (i + 1) & mask_) {
            const Slot& s = slots_[i];
            if (s.type == type) return s.verdict ? 1 : 0;
            if (!s.type) return -1;
        }
    }
    void Add(const std::type_info* type, bool verdict) {
        if ((used_ + 1) * 2 > slots_.size()) Grow();
        Insert(type, verdict);
    }

private:
    struct Slot {
        const std::type_info* type = nullptr;
        bool verdict = false;
    };
    size_t SlotOf(const std::type_info* type) const {
        auto bits = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(type));
        return static_cast<size_t>((bits * 0x9E3779B97F4A7C15ull) >> 32) & mask_;
    }
    void Insert(const std::type_info* type, bool verdict) {
        size_t i = SlotOf(type);
        while (slots_[i].type && slots_[i].type != type) i = (i + 1) & mask_;
        if (!slots_[i].type) ++used_;
        slots_[i] = {type, verdict};
    }
    void Grow() {
        std::vector<Slot> old = std::move(slots_);
        slots_.assign(old.empty() ? 16 : old.size() * 2, Slot{});
        mask_ = slots_.size() - 1;
        used_ = 0;
        for (const Slot& s : old)
            if (s.type) Insert(s.type, s.verdict);
    }

    std::vector<Slot> slots_;
    size_t mask_ = 0;
    size_t used_ = 0;
};

}  // namespace engine
