#pragma once
#include <algorithm>
#include <map>
#include <typeindex>
#include <vector>

namespace Corvane::Tools {

// Marker of every listener of the bus.
class KVEventListenerBase {
public:
    virtual ~KVEventListenerBase() = default;
};

template <class T>
class KVEventListener : public KVEventListenerBase {
public:
    virtual void OnKVEvent(const T& event) = 0;
};

// A typed event bus: an event value reaches every listener registered for exactly its type, in
// registration order. A listener already registered for a type is not added twice.
class KVEventManager {
public:
    template <class T>
    static void AddListener(KVEventListener<T>* listener) {
        if (!listener || SubscriptionExists(typeid(T), listener)) return;
        List()[typeid(T)].push_back(listener);
    }
    template <class T>
    static void RemoveListener(KVEventListener<T>* listener) {
        auto it = List().find(typeid(T));
        if (it == List().end()) return;
        auto& v = it->second;
        v.erase(std::remove(v.begin(), v.end(), static_cast<KVEventListenerBase*>(listener)), v.end());
    }
    template <class T>
    static void TriggerEvent(const T& event) {
        auto it = List().find(typeid(T));
        if (it == List().end()) return;
        for (KVEventListenerBase* l : it->second) static_cast<KVEventListener<T>*>(l)->OnKVEvent(event);
    }
    static bool SubscriptionExists(std::type_index type, const KVEventListenerBase* receiver) {
        auto it = List().find(type);
        if (it == List().end()) return false;
        return std::find(it->second.begin(), it->second.end(), receiver) != it->second.end();
    }

private:
    static std::map<std::type_index, std::vector<KVEventListenerBase*>>& List() {
        static std::map<std::type_index, std::vector<KVEventListenerBase*>> subscribersList;
        return subscribersList;
    }
};

// The same registration, called on the listener.
template <class T>
void KVEventStartListening(KVEventListener<T>* listener) { KVEventManager::AddListener<T>(listener); }
template <class T>
void KVEventStopListening(KVEventListener<T>* listener) { KVEventManager::RemoveListener<T>(listener); }

}  // namespace Corvane::Tools
