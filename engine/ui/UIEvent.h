#pragma once
#include <functional>
#include <vector>

namespace engine {

// An event of the interface with a list of listeners (a button's click, a switch's change).
// Listeners run in the order they were added. Listeners added or removed while the event is
// being raised take effect from the next raise, so a listener may close its own panel safely.
template <class... Args>
class UIEvent {
public:
    using Listener = std::function<void(Args...)>;

    // Returns an id for RemoveListener. Empty functions are ignored (id 0).
    int AddListener(Listener f) {
        if (!f) return 0;
        entries_.push_back({++nextId_, std::move(f)});
        return nextId_;
    }
    bool RemoveListener(int id) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->id == id) {
                entries_.erase(it);
                return true;
            }
        return false;
    }
    void RemoveAllListeners() { entries_.clear(); }
    bool HasListeners() const { return !entries_.empty(); }
    int ListenerCount() const { return static_cast<int>(entries_.size()); }

    void Invoke(Args... args) const {
        auto snapshot = entries_;
        for (auto& e : snapshot) e.fn(args...);
    }

private:
    struct Entry {
        int id;
        Listener fn;
    };
    std::vector<Entry> entries_;
    int nextId_ = 0;
};

}  // namespace engine
