/*
 * Plays sounds through AudioSource components and checks them on a RecordingAudioOutput, which
 * notes starts, stops and volumes for the tests to read. The fixture gives its engine that
 * recorder as the AudioOutput service, registers clips with fixed lengths, and puts a looping
 * music source and an effect source on one object. A test starts sounds, moves time on with
 * RunFor, then compares the recorder's lists with what the sources report about themselves. The
 * folder test works on a clip library of its own instead.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "backends/headless/HeadlessDevice.h"
#include "backends/headless/RecordingAudioOutput.h"
#include "engine/Engine.h"
#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Trace.h"

using namespace engine;

namespace {

class AudioTest : public ::testing::Test {
protected:
    Engine engine{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    std::shared_ptr<headless::RecordingAudioOutput> out = std::make_shared<headless::RecordingAudioOutput>();
    AudioSource* music = nullptr;
    AudioSource* sfx = nullptr;

    // The tests lean on these lengths, in seconds: the 0.2 tap must end well before the 1.5 win
    // jingle, and both music clips must be shorter than the 60 seconds a looping test runs. The
    // second source keeps its default kind, which the recorder is expected to report as Effect.
    void SetUp() override {
        engine.SetService<AudioOutput>(out);
        auto& lib = AudioClipLibrary::Current();
        lib.Register("bgm_main", "", 30);
        lib.Register("bgm_bossfight", "", 20);
        lib.Register("sfx_tap", "", 0.2f);
        lib.Register("sfx_win", "", 1.5f);
        GameObject* go = GameObject::Create("Sound");
        music = go->AddComponent<AudioSource>();
        music->kind = AudioKind::Music;
        music->loop = true;
        sfx = go->AddComponent<AudioSource>();
    }
    static AudioClipRef Clip(const std::string& n) { return AudioClipLibrary::Current().Get(n); }
};

}  // namespace

TEST_F(AudioTest, RecorderKeepsWhatPlayedInOrder) {
    music->clip = Clip("bgm_main");
    music->Play();
    engine.RunFor(0.5f);
    sfx->PlayOneShot(Clip("sfx_tap"), 0.5f);
    sfx->PlayOneShot(Clip("sfx_win"));
    // Asserted, not just expected, because the lines below index the list and would read past its
    // end if a start were missing.
    ASSERT_EQ(out->played.size(), 3u);
    EXPECT_EQ(out->played[0].clip, "bgm_main");
    EXPECT_EQ(out->played[0].kind, AudioKind::Music);
    EXPECT_TRUE(out->played[0].loop);
    EXPECT_EQ(out->played[1].clip, "sfx_tap");
    EXPECT_EQ(out->played[1].kind, AudioKind::Effect);
    EXPECT_FLOAT_EQ(out->played[1].volume, 0.5f);
    EXPECT_FALSE(out->played[1].loop);
    // The recorder stamps a start with engine time, so the half second run before the tap shows up
    // here.
    EXPECT_NEAR(out->played[1].time, 0.5, 1e-3);
    EXPECT_EQ(out->Names(AudioKind::Effect), (std::vector<std::string>{"sfx_tap", "sfx_win"}));
    EXPECT_EQ(out->CurrentMusic(), "bgm_main");
}

TEST_F(AudioTest, OneShotsOverlapAndEndByThemselves) {
    sfx->PlayOneShot(Clip("sfx_win"));
    engine.RunFor(0.1f);
    sfx->PlayOneShot(Clip("sfx_tap"));
    // At 0.1 s the 1.5 s jingle is still sounding when the tap joins it on the same source.
    EXPECT_EQ(sfx->playingOneShots(), 2);
    engine.RunFor(0.3f);  // the tap is over, the win jingle goes on
    EXPECT_EQ(sfx->playingOneShots(), 1);
    // This makes 0.1 + 0.3 + 1.5 = 1.9 s since the jingle began, past its 1.5 s.
    engine.RunFor(1.5f);
    EXPECT_EQ(sfx->playingOneShots(), 0);
    sfx->PlayOneShot(nullptr);  // a missing clip is silence, not an error
    EXPECT_EQ(out->played.size(), 2u);
}

TEST_F(AudioTest, NewTrackReplacesTheOldOne) {
    music->clip = Clip("bgm_main");
    music->Play();
    int first = out->played.back().voice;
    music->clip = Clip("bgm_bossfight");
    music->Play();
    EXPECT_FALSE(out->IsPlaying(first));
    EXPECT_EQ(out->CurrentMusic(), "bgm_bossfight");
    // Sixty seconds is three times the 20 s clip, so a source that forgot its loop flag would have
    // stopped by now.
    engine.RunFor(60);  // a loop outlives its clip
    EXPECT_TRUE(music->isPlaying());
    music->Stop();
    EXPECT_FALSE(music->isPlaying());
    EXPECT_EQ(out->CurrentMusic(), "");
}

TEST_F(AudioTest, SilencedMusicKeepsRunningAndComesBackMidTrack) {
    music->clip = Clip("bgm_main");
    music->Play();
    // The voice number identifies one started sound; holding it shows that later volume changes
    // reach that same sound and not a replacement.
    int voice = out->played.back().voice;
    engine.RunFor(2);
    music->SetVolume(0);
    EXPECT_TRUE(music->isPlaying());
    EXPECT_EQ(out->VolumeOf(voice), 0.0f);
    engine.RunFor(3);
    music->SetVolume(1);
    // Same voice, never restarted.
    EXPECT_EQ(out->played.size(), 1u);
    EXPECT_TRUE(out->stopped.empty());
    EXPECT_EQ(out->VolumeOf(voice), 1.0f);

    music->SetMute(true);
    EXPECT_EQ(out->VolumeOf(voice), 0.0f);
    music->SetMute(false);
    EXPECT_EQ(out->VolumeOf(voice), 1.0f);
}

TEST_F(AudioTest, EffectVolumeAppliesToOneShotsInFlightAndLater) {
    // A voice's volume is its own one-shot scale times the source's volume. The 0.5 has to be
    // remembered per voice: the source at 0 gives 0, and back at 1 it gives 0.5 again.
    sfx->PlayOneShot(Clip("sfx_win"), 0.5f);
    int voice = out->played.back().voice;
    sfx->SetVolume(0);
    EXPECT_EQ(out->VolumeOf(voice), 0.0f);
    sfx->PlayOneShot(Clip("sfx_tap"));
    // A one-shot started while the source is at zero is still started and recorded, only silently.
    EXPECT_EQ(out->played.back().volume, 0.0f);
    sfx->SetVolume(1);
    EXPECT_FLOAT_EQ(out->VolumeOf(voice), 0.5f);
    sfx->SetVolume(7);  // out of range is clamped
    EXPECT_FLOAT_EQ(sfx->volume(), 1.0f);
}

TEST_F(AudioTest, DisablingTheSourceStopsItsVoices) {
    music->clip = Clip("bgm_main");
    music->Play();
    sfx->PlayOneShot(Clip("sfx_win"));
    // Both sources sit on this one object, so switching it off must stop two voices, the music and
    // the jingle.
    music->gameObject()->SetActive(false);
    EXPECT_EQ(out->stopped.size(), 2u);
    EXPECT_EQ(out->CurrentMusic(), "");
}

TEST_F(AudioTest, WithoutADeviceSourcesStaySilentAndSafe) {
    Engine other{EngineOptions{"", std::make_shared<headless::HeadlessDevice>()}};
    GameObject* go = GameObject::Create("Sound");
    auto* s = go->AddComponent<AudioSource>();
    s->loop = true;
    s->clip = AudioClipLibrary::Current().Register("bgm_main");
    s->Play();
    s->PlayOneShot(s->clip);
    s->SetVolume(0.5f);
    // The source keeps its own playing state for the looping clip even with nothing to play it on,
    // while one-shots are not counted at all.
    EXPECT_TRUE(s->isPlaying());
    EXPECT_EQ(s->playingOneShots(), 0);
}

TEST_F(AudioTest, ClipLibraryLoadsAFolderOfSounds) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("qm-audio-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    {
        // 0.5 s of 8 kHz mono 16-bit silence.
        std::ofstream f(dir / "sfx_tap.wav", std::ios::binary);
        // Writes the bytes as they lie in memory, which fits the little-endian WAV fields on a
        // little-endian machine.
        auto u32 = [&](uint32_t v) { f.write(reinterpret_cast<const char*>(&v), 4); };
        auto u16 = [&](uint16_t v) { f.write(reinterpret_cast<const char*>(&v), 2); };
        // 8000 bytes at 2 bytes a sample are 4000 samples, which at 8000 samples a second last 0.5
        // s.
        uint32_t data = 8000;
        f.write("RIFF", 4);
        // The RIFF size leaves out the first 8 bytes of the file: 36 more bytes of headers plus
        // the data, here 8036.
        u32(36 + data);
        f.write("WAVEfmt ", 8);
        u32(16);
        u16(1);
        u16(1);
        u32(8000);
        u32(16000);
        u16(2);
        u16(16);
        f.write("data", 4);
        u32(data);
        std::string zeros(data, '\0');
        f.write(zeros.data(), data);
    }
    std::ofstream(dir / "broken.wav") << "not a wave";
    std::ofstream(dir / "notes.txt") << "ignored";
    AudioClipLibrary lib;
    // The broken wave counts too: it is registered with length 0, while the text file is passed
    // over.
    EXPECT_EQ(lib.LoadFolder(dir.string()), 2);
    ASSERT_NE(lib.Get("sfx_tap"), nullptr);
    EXPECT_NEAR(lib.Get("sfx_tap")->length, 0.5f, 1e-4f);
    EXPECT_EQ(lib.Get("broken")->length, 0.0f);
    EXPECT_EQ(lib.Get("notes"), nullptr);
    EXPECT_EQ(lib.Get("SFX_TAP"), nullptr);  // names are exact
    EXPECT_EQ(lib.LoadFolder((dir / "missing").string()), 0);
    fs::remove_all(dir);
}

TEST_F(AudioTest, EveryStartIsTraced) {
    std::vector<nlohmann::json> lines;
    int sink = Trace::AddSink([&](std::string_view type, const nlohmann::json& f) {
        if (type == "sound") lines.push_back(f);
    });
    music->clip = Clip("bgm_main");
    music->Play();
    sfx->PlayOneShot(Clip("sfx_tap"), 0.5f);
    // Removed before the assertions, since the sink refers to a local list and a failed ASSERT
    // leaves the function at once.
    Trace::RemoveSink(sink);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["clip"], "bgm_main");
    EXPECT_EQ(lines[0]["kind"], "music");
    EXPECT_EQ(lines[1]["kind"], "effect");
    EXPECT_FLOAT_EQ(lines[1]["volume"].get<float>(), 0.5f);
}
