#pragma once
#include <functional>
#include <nlohmann/json.hpp>
#include <string_view>

namespace engine {

// A tap on what happens in the game (a level built, a drop, an HP change, a panel opened, an ad
// shown, a save), for the headless runner's --trace file and for tests. Costs one branch when
// nobody listens.
class Trace {
public:
    using Sink = std::function<void(std::string_view type, const nlohmann::json& fields)>;
    static bool Enabled();
    static void Emit(std::string_view type, nlohmann::json fields = nlohmann::json::object());
    // Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

}  // namespace engine
