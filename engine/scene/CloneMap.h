#pragma once
#include <unordered_map>
#include <vector>

#include "engine/scene/Object.h"

namespace engine {

// While a template is copied: which original object or component became which copy.
// Components remap their handles through it so references into the template point into the copy.
class CloneMap {
public:
    void Add(const Object* original, Object* copy) { map_[original] = copy; }
    Object* Find(const Object* original) const {
        auto it = map_.find(original);
        return it == map_.end() ? nullptr : it->second;
    }
    template <class T>
    void Remap(Handle<T>& h) const {
        if (T* p = h.Get())
            if (Object* c = Find(static_cast<const Object*>(p))) h = Handle<T>(static_cast<T*>(c));
    }
    template <class T>
    void Remap(std::vector<Handle<T>>& v) const {
        for (auto& h : v) Remap(h);
    }

private:
    std::unordered_map<const Object*, Object*> map_;
};

}  // namespace engine
