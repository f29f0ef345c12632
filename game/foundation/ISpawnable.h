#pragma once

// A component of a pooled copy that wants to hear when the copy is taken from its pool.
class ISpawnable {
public:
    virtual ~ISpawnable() = default;
    virtual void OnSpawn() = 0;
};
