#pragma once

namespace Corvane::Tools {

// The one lookup of a port: an interface a lower folder declares for a controller above it,
// which installs the lookup (T derives from Port<T>). The lookup may create the controller, so
// asking can be what brings it up; with none installed, Find() gives null.
template <class T>
class Port {
public:
    using Lookup = T* (*)();
    static void Install(Lookup lookup) { lookup_ = lookup; }
    static Lookup Installed() { return lookup_; }
    // Null when no lookup is installed or it finds nothing.
    static T* Find() { return lookup_ ? lookup_() : nullptr; }

protected:
    ~Port() = default;

private:
    inline static Lookup lookup_ = nullptr;
};

}  // namespace Corvane::Tools
