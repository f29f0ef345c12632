#pragma once
#include <exception>
#include <functional>
#include <utility>
#include <vector>

// A notification with any number of parameterless listeners, called in the order they were
// added. A listener added while the notification runs is first called the next time.
class ActionList {
public:
    using Action = std::function<void()>;

    ActionList& operator+=(Action a) {
        Add(std::move(a));
        return *this;
    }
    // Returns an id for Remove.
    int Add(Action a) {
        listeners_.push_back({nextId_, std::move(a)});
        return nextId_++;
    }
    void Remove(int id) {
        for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
            if (it->first == id) {
                listeners_.erase(it);
                return;
            }
    }
    bool HasListeners() const { return !listeners_.empty(); }
    size_t size() const { return listeners_.size(); }
    void Clear() { listeners_.clear(); }

    void Invoke() const {
        auto copy = listeners_;  // a listener may add or remove listeners
        for (auto& [id, a] : copy)
            if (a) a();
    }
    void operator()() const { Invoke(); }

    // Like Invoke, but a listener that throws is reported to onError and the others still run.
    template <class OnError>
    void InvokeGuarded(OnError onError) const {
        auto copy = listeners_;
        for (auto& [id, a] : copy) {
            if (!a) continue;
            try {
                a();
            } catch (const std::exception& e) {
                onError(e.what());
            }
        }
    }

private:
    std::vector<std::pair<int, Action>> listeners_;
    int nextId_ = 1;
};
