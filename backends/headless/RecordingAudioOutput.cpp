/*
 * Keeps sound calls as data and works out what is playing from the engine's real time. Play
 * numbers a voice and stores it twice: in voices_, whose state later calls change, and in played,
 * which keeps the values of the start.
 */
#include "backends/headless/RecordingAudioOutput.h"

#include "engine/Engine.h"
#include "engine/core/Trace.h"

namespace headless {

double RecordingAudioOutput::Now() {
    engine::Engine* eng = engine::Engine::CurrentOrNull();
    return eng ? eng->clocks().realtime : 0.0;
}

namespace {
// A long run plays many thousands of sounds: the record keeps the newest ones.
template <class V>
void KeepNewest(std::vector<V>& v) {
    // Cutting only above 8192 entries, back to 4096, spares an erase at the front on each
    // addition.
    if (v.size() > 2 * RecordingAudioOutput::kHistory) v.erase(v.begin(), v.end() - RecordingAudioOutput::kHistory);
}
}  // namespace

int RecordingAudioOutput::Play(const engine::AudioClip& clip, engine::AudioKind kind, float volume, bool loop) {
    int id = ++nextId_;
    double now = Now();
    // A clip of unknown length is an effect of about a second, as the synthesised ones are.
    float length = clip.length > 0 ? clip.length : kUnknownLength;
    // Voices that have ended are forgotten here, and their numbers then count as unknown; loops
    // not yet stopped stay, however many there are.
    if (voices_.size() > 2 * kHistory)
        for (auto it = voices_.begin(); it != voices_.end();)
            it = !IsPlaying(it->first) ? voices_.erase(it) : std::next(it);
    voices_[id] = Voice{clip.name, kind, volume, loop, now, length};
    played.push_back({id, clip.name, kind, volume, loop, now});
    KeepNewest(played);
    if (engine::Trace::Enabled())
        engine::Trace::Emit("sound", {{"clip", clip.name},
                                      {"kind", kind == engine::AudioKind::Music ? "music" : "effect"},
                                      {"volume", volume}});
    return id;
}

void RecordingAudioOutput::Stop(int voice) {
    auto it = voices_.find(voice);
    // A second Stop adds no second record, but stopping a voice that ran out by itself is still
    // recorded while voices_ holds it.
    if (it == voices_.end() || it->second.stopped) return;
    it->second.stopped = true;
    stopped.push_back(voice);
    KeepNewest(stopped);
}

void RecordingAudioOutput::SetVolume(int voice, float volume) {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return;
    it->second.volume = volume;
    volumeChanges.push_back({voice, volume, Now()});
    KeepNewest(volumeChanges);
}

void RecordingAudioOutput::SetPaused(int voice, bool paused) {
    auto it = voices_.find(voice);
    if (it != voices_.end()) it->second.paused = paused;
}

bool RecordingAudioOutput::IsPlaying(int voice) const {
    auto it = voices_.find(voice);
    if (it == voices_.end()) return false;
    const Voice& v = it->second;
    if (v.stopped) return false;
    if (v.loop || v.length <= 0) return true;
    // A one-second voice started at 10.0 plays at 10.9 and has ended at 11.0.
    return Now() < v.start + v.length;
}

float RecordingAudioOutput::VolumeOf(int voice) const {
    auto it = voices_.find(voice);
    return it != voices_.end() && IsPlaying(voice) ? it->second.volume : 0.0f;
}

std::vector<std::string> RecordingAudioOutput::Names() const {
    std::vector<std::string> out;
    for (auto& p : played) out.push_back(p.clip);
    return out;
}

std::vector<std::string> RecordingAudioOutput::Names(engine::AudioKind kind) const {
    std::vector<std::string> out;
    for (auto& p : played)
        if (p.kind == kind) out.push_back(p.clip);
    return out;
}

std::string RecordingAudioOutput::CurrentMusic() const {
    // Searching from the newest start means that, once the latest music has stopped, an earlier
    // one still playing is reported.
    for (auto it = played.rbegin(); it != played.rend(); ++it)
        if (it->kind == engine::AudioKind::Music && IsPlaying(it->voice)) return it->clip;
    return {};
}

void RecordingAudioOutput::Clear() {
    // nextId_ is left as it is, so a number from before Clear cannot match a voice started later.
    played.clear();
    volumeChanges.clear();
    stopped.clear();
    voices_.clear();
}

}  // namespace headless
