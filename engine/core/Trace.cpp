/*
 * Passes each trace event to every registered sink in id order, from a copy of the sink map so
 * that a sink may add or remove sinks while it runs.
 */
#include "engine/core/Trace.h"

#include <map>

namespace engine {
namespace {
std::map<int, Trace::Sink>& Sinks() {
    static std::map<int, Trace::Sink> s;
    return s;
}
int g_next = 1;
}  // namespace

bool Trace::Enabled() { return !Sinks().empty(); }
void Trace::Emit(std::string_view type, nlohmann::json fields) {
    if (Sinks().empty()) return;
    auto copy = Sinks();
    for (auto& [id, s] : copy) s(type, fields);
}
int Trace::AddSink(Sink sink) {
    int id = g_next++;
    Sinks()[id] = std::move(sink);
    return id;
}
void Trace::RemoveSink(int id) { Sinks().erase(id); }

}  // namespace engine
