/*
 * Synthesizes the game's music and effects from oscillators and noise, so a name without a clip in
 * the library still gets a sound. RegisterAll walks SoundController's list of names and has Make
 * build each missing one: MakeMusic or MakeEffect adds notes and noise into a Mix, and ToPcm
 * scales the sum to 16-bit samples. Times are in seconds until Tone and NoiseBurst turn them into
 * sample indexes. The noise seeds are fixed, so a name gives the same sound each time. A name
 * without a branch comes back empty and is not registered.
 */
#include "game/presentation/SoundSynth.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <map>
#include <sstream>

#include "engine/audio/AudioClipLibrary.h"
#include "game/presentation/SoundController.h"

namespace {
constexpr double kRate = SoundSynth::kSampleRate;
constexpr double kTau = 6.283185307179586;

enum class Wave { Square, Triangle, Saw, Sine };

// Loudness shape of a note, with times in seconds. EnvAt multiplies the three parts, so they can
// overlap when a note is short.
struct Env {
    double attack = 0.005;
    double decay = 0;      // time constant of the exponential fall after the attack; 0: none
    double release = 0.02; // fade to silence at the end of the note
};

// A mono mix in floating point, turned into 16-bit at the end.
struct Mix {
    std::vector<float> s;
    bool wrap = false;  // music: what runs past the end is folded onto the start

    explicit Mix(double seconds = 0) : s(static_cast<size_t>(seconds * kRate), 0.0f) {}

    void Add(size_t i, float v) {
        if (i < s.size()) {
            s[i] += v;
        } else if (wrap && !s.empty()) {
            // The modulo brings even a tail longer than the whole loop back inside it; in a loop
            // of 1000 samples, index 1003 adds to sample 3.
            s[i % s.size()] += v;
        } else {
            // Without wrap the buffer grows to the last sample written, so an effect is as long as
            // its latest-ending part, and gaps stay at zero.
            s.resize(i + 1, 0.0f);
            s[i] += v;
        }
    }
};

double Osc(Wave w, double phase, double duty) {
    // Phase counts cycles, not radians, and only its fraction matters: 2.25 gives 0.25, where the
    // triangle is at 0 and the sine at 1. Only the square uses duty, as the part of the cycle
    // spent high.
    double p = phase - std::floor(phase);
    switch (w) {
        case Wave::Square: return p < duty ? 1.0 : -1.0;
        case Wave::Triangle: return p < 0.5 ? 4 * p - 1 : 3 - 4 * p;
        case Wave::Saw: return 2 * p - 1;
        case Wave::Sine: return std::sin(kTau * p);
    }
    return 0;
}

double EnvAt(const Env& e, double t, double dur) {
    double a = e.attack > 0 ? std::min(1.0, t / e.attack) : 1.0;
    double d = e.decay > 0 && t > e.attack ? std::exp(-(t - e.attack) / e.decay) : 1.0;
    double r = 1.0;
    if (e.release > 0 && t > dur - e.release) r = std::max(0.0, (dur - t) / e.release);
    return a * d * r;
}

// A tone from f0 to f1 (an exponential sweep), with optional vibrato (depth in semitones).
void Tone(Mix& m, double start, double dur, double f0, double f1, Wave w, double vol, Env env = {},
          double duty = 0.5, double vibratoHz = 0, double vibratoDepth = 0) {
    if (dur <= 0 || f0 <= 0) return;
    // An end pitch of 0 means a steady tone. The sweep below divides by f0 and raises the ratio to
    // a power, so both pitches must be positive.
    if (f1 <= 0) f1 = f0;
    size_t first = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    double phase = 0;
    // Square and saw waves pass a one-pole low-pass a few harmonics above the note: their
    // edges rounded, they sound soft rather than buzzing.
    const bool filtered = w == Wave::Square || w == Wave::Saw;
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        // Equal times cover equal musical intervals: a sweep from 150 to 45 Hz passes 82 Hz
        // halfway, not 97.5.
        double f = f0 * std::pow(f1 / f0, t / dur);
        if (vibratoDepth > 0) f *= std::pow(2.0, vibratoDepth * std::sin(kTau * vibratoHz * t) / 12.0);
        // Adding up the phase keeps the wave continuous while f changes. Computing it as f * t
        // would apply the current pitch to all the time already played and bend the sweep.
        phase += f / kRate;
        double x = Osc(w, phase, duty);
        if (filtered) {
            // A 440 Hz note is cut at 2200 Hz; from 1200 Hz up the 6000 Hz limit applies. The
            // weight made from a positive cutoff stays between 0 and 1, which keeps the filter
            // stable.
            const double cutoff = std::min(6000.0, f * 5);
            lp += (1 - std::exp(-kTau * cutoff / kRate)) * (x - lp);
            x = lp;
        }
        m.Add(first + i, static_cast<float>(vol * EnvAt(env, t, dur) * x));
    }
}

// A shift-and-xor generator. The state must not be 0, since 0 would only produce 0 again; equal
// starting states give equal noise.
struct Noise {
    uint32_t state = 0x12345678u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// Noise through a one-pole low-pass (cutoff 0..1, 1 = bright) or, with highpass, the rest of it.
void NoiseBurst(Mix& m, double start, double dur, double vol, double cutoff, Env env = {}, bool highpass = false,
                uint32_t seed = 1) {
    Noise rng;
    // The odd multiplier wraps to 0 only for seed 0xFFFFFFFF, so the small seeds used here give
    // distinct, nonzero states.
    rng.state = 0x9e3779b9u * (seed + 1);
    size_t first = static_cast<size_t>(start * kRate), n = static_cast<size_t>(dur * kRate);
    double lp = 0;
    for (size_t i = 0; i < n; ++i) {
        double t = static_cast<double>(i) / kRate;
        double x = rng.Next();
        // The cutoff is a weight per sample, not a frequency in hertz. At 1, lp equals x and the
        // highpass difference would be silence; the highpass sounds here use 0.15 to 0.9.
        lp += cutoff * (x - lp);
        double y = highpass ? x - lp : lp;
        m.Add(first + i, static_cast<float>(vol * EnvAt(env, t, dur) * y));
    }
}

// Twelve notes up double the pitch: 69 is 440 Hz, 81 is 880 Hz.
double Midi(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

// "C5", "F#4", "Bb3" -> MIDI note number; -1 for a rest ("-") or anything unreadable.
int ParseNote(const std::string& s) {
    if (s.empty() || s == "-") return -1;
    static const std::map<char, int> base = {{'C', 0}, {'D', 2}, {'E', 4}, {'F', 5}, {'G', 7}, {'A', 9}, {'B', 11}};
    auto it = base.find(s[0]);
    if (it == base.end()) return -1;
    int n = it->second;
    size_t i = 1;
    if (i < s.size() && s[i] == '#') { ++n; ++i; }
    else if (i < s.size() && s[i] == 'b') { --n; ++i; }
    if (i >= s.size()) return -1;
    int octave = s[i] - '0';
    // A4 gives 12 * 5 + 9 = 69, which Midi turns into 440 Hz; Bb3 gives 12 * 4 + 10 = 58. Only one
    // digit of octave is read.
    return 12 * (octave + 1) + n;
}

struct Voice {
    Wave wave;
    double vol;
    double duty = 0.5;
    Env env;
    double gate = 0.9;  // part of each step the note sounds
    double vibratoHz = 0, vibratoDepth = 0;
};

// Places "NOTE:steps" tokens one after another, steps of a sixteenth note.
void Sequence(Mix& m, const std::string& pattern, double stepSeconds, const Voice& v) {
    std::istringstream in(pattern);
    std::string tok;
    double t = 0;
    while (in >> tok) {
        size_t colon = tok.find(':');
        int steps = colon == std::string::npos ? 1 : std::max(1, std::atoi(tok.c_str() + colon + 1));
        int note = ParseNote(tok.substr(0, colon));
        double dur = steps * stepSeconds;
        if (note >= 0) Tone(m, t, dur * v.gate, Midi(note), 0, v.wave, v.vol, v.env, v.duty, v.vibratoHz, v.vibratoDepth);
        // Rests and notes read as -1 still take their time, so what follows stays on the beat.
        t += dur;
    }
}

void Kick(Mix& m, double t, double vol) {
    Tone(m, t, 0.16, 150, 45, Wave::Sine, vol, Env{0.002, 0.05, 0.02});
}
void Snare(Mix& m, double t, double vol) {
    NoiseBurst(m, t, 0.14, vol, 0.6, Env{0.001, 0.04, 0.02}, false, 7);
    Tone(m, t, 0.08, 220, 160, Wave::Triangle, vol * 0.5, Env{0.001, 0.03, 0.02});
}
void Hat(Mix& m, double t, double vol) {
    NoiseBurst(m, t, 0.04, vol, 0.3, Env{0.001, 0.012, 0.01}, true, 3);
}

// One character per sixteenth: k kick, s snare, h hat, anything else silence; repeated for bars.
void Drums(Mix& m, const std::string& bar, int bars, double stepSeconds, double vol) {
    for (int b = 0; b < bars; ++b)
        for (size_t i = 0; i < bar.size(); ++i) {
            double t = (static_cast<double>(b) * static_cast<double>(bar.size()) + static_cast<double>(i)) * stepSeconds;
            if (bar[i] == 'k') Kick(m, t, vol);
            if (bar[i] == 's') Snare(m, t, vol * 0.7);
            if (bar[i] == 'h') Hat(m, t, vol * 0.35);
        }
}

struct Tune {
    double bpm;
    std::string lead, bass, drums, harmony;
    Voice leadVoice, bassVoice, harmonyVoice;
};

// Mixes the parts of a tune into one loop of eight bars. At 160 bpm a step is 60 / 160 / 4 =
// 0.09375 s, and 128 steps last 12 s. The note parts below that are not empty each add up to 128
// steps; a shorter one would leave a gap and a longer one would sound over the start.
std::vector<float> MakeTune(const Tune& tune) {
    const double step = 60.0 / tune.bpm / 4.0;
    const int bars = 8;
    Mix m(bars * 16 * step);
    // The boss tune's last snare starts at 11.906 s and lasts 0.14 s, so 0.046 s of it is folded
    // onto the start and is not cut off at the seam.
    m.wrap = true;
    Sequence(m, tune.lead, step, tune.leadVoice);
    Sequence(m, tune.bass, step, tune.bassVoice);
    if (!tune.harmony.empty()) Sequence(m, tune.harmony, step, tune.harmonyVoice);
    Drums(m, tune.drums, bars, step, 0.5);
    return m.s;
}

std::vector<float> MakeMusic(const std::string& name) {
    // Lead, bass and pad are shared starting points; a tune that needs another tone copies the
    // lead and changes it, or builds its own voice.
    Voice lead{Wave::Square, 0.16, 0.25, Env{0.005, 0.25, 0.03}, 0.92};
    Voice bass{Wave::Triangle, 0.32, 0.5, Env{0.005, 0, 0.03}, 0.85};
    Voice pad{Wave::Square, 0.06, 0.5, Env{0.02, 0.6, 0.05}, 0.95};
    if (name == "bgm_main") {
        Tune t{118,
               "E5:2 G5:2 C6:4 B5:2 G5:2 E5:4 D5:2 G5:2 B5:4 A5:2 G5:2 D5:4 "
               "C5:2 E5:2 A5:4 G5:2 E5:2 C5:4 F5:2 A5:2 C6:2 A5:2 G5:8 "
               "E5:2 G5:2 C6:4 D6:2 C6:2 G5:4 B5:2 D6:2 G5:4 A5:2 B5:2 D6:4 "
               "C6:2 B5:2 A5:2 E5:2 F5:2 G5:2 A5:4 G5:4 F5:2 E5:2 D5:4 -:4",
               "C3:4 G3:4 C3:4 G3:4 G2:4 D3:4 G2:4 D3:4 A2:4 E3:4 A2:4 E3:4 F2:4 C3:4 F2:4 C3:4 "
               "C3:4 G3:4 C3:4 G3:4 G2:4 D3:4 G2:4 D3:4 A2:4 E3:4 A2:4 E3:4 F2:4 C3:4 G2:4 D3:4",
               "k.h.s.h.k.h.s.h.",
               "E4:16 D4:16 C4:16 A3:16 E4:16 D4:16 C4:16 B3:16",
               lead, bass, pad};
        return MakeTune(t);
    }
    if (name == "bgm_normalbattle") {
        Voice l = lead;
        l.duty = 0.5;
        l.vol = 0.13;
        Tune t{140,
               "A5:2 -:1 A5:1 C6:2 A5:2 E6:4 D6:2 C6:2 A5:2 -:1 A5:1 C6:2 A5:2 F5:4 G5:4 "
               "G5:2 -:1 G5:1 C6:2 G5:2 E6:4 D6:2 C6:2 B5:2 D6:2 B5:2 G5:2 D5:8 "
               "E6:2 D6:2 C6:2 B5:2 A5:4 E5:4 F5:2 A5:2 C6:2 F6:2 E6:4 C6:4 "
               "D6:2 C6:2 B5:2 G5:2 D6:4 B5:4 G#5:4 B5:4 E6:4 -:4",
               "A2:2 A3:2 A2:2 A3:2 A2:2 A3:2 A2:2 A3:2 F2:2 F3:2 F2:2 F3:2 F2:2 F3:2 F2:2 F3:2 "
               "C3:2 C4:2 C3:2 C4:2 C3:2 C4:2 C3:2 C4:2 G2:2 G3:2 G2:2 G3:2 G2:2 G3:2 G2:2 G3:2 "
               "A2:2 A3:2 A2:2 A3:2 A2:2 A3:2 A2:2 A3:2 F2:2 F3:2 F2:2 F3:2 F2:2 F3:2 F2:2 F3:2 "
               "G2:2 G3:2 G2:2 G3:2 G2:2 G3:2 G2:2 G3:2 E2:2 E3:2 E2:2 E3:2 E2:2 E3:2 E2:2 E3:2",
               "k.h.s.hkk.h.s.h.",
               "",
               l, bass, pad};
        return MakeTune(t);
    }
    if (name == "bgm_girlseduce") {
        Voice l{Wave::Triangle, 0.3, 0.5, Env{0.02, 0.5, 0.06}, 0.95, 5.5, 0.15};
        Tune t{96,
               "A5:6 G5:2 F5:4 C5:4 D5:4 F5:4 A5:6 G5:2 F5:4 D5:4 Bb5:6 A5:2 G5:8 E5:4 C5:4 "
               "C6:6 A5:2 F5:4 A5:4 D6:4 C6:4 A5:4 F5:4 G5:4 Bb5:4 D6:4 C6:4 A5:4 G5:4 F5:8",
               "F3:8 C3:8 D3:8 A2:8 Bb2:8 F3:8 C3:8 G3:8 F3:8 C3:8 D3:8 A2:8 Bb2:8 F3:8 C3:8 F3:8",
               "k.h...h.s.h...h.",
               "C5:8 A4:8 A4:8 F4:8 D5:8 Bb4:8 E5:8 C5:8 C5:8 A4:8 A4:8 F4:8 D5:8 Bb4:8 E5:8 A4:8",
               l, bass, Voice{Wave::Sine, 0.12, 0.5, Env{0.05, 0, 0.1}, 0.98}};
        return MakeTune(t);
    }
    if (name == "bgm_bossfight") {
        Voice l = lead;
        l.duty = 0.125;
        l.vol = 0.15;
        Voice b{Wave::Saw, 0.16, 0.5, Env{0.003, 0.12, 0.02}, 0.8};
        Tune t{160,
               "E5:1 E5:1 -:2 G5:2 E5:2 B5:4 A5:2 G5:2 E5:1 E5:1 -:2 G5:2 E5:2 C6:4 B5:2 G5:2 "
               "D5:1 D5:1 -:2 F#5:2 D5:2 A5:4 G5:2 F#5:2 B4:2 D#5:2 F#5:2 B5:2 A5:4 F#5:4 "
               "E6:2 D6:2 B5:2 G5:2 E6:2 D6:2 B5:4 C6:2 B5:2 G5:2 E5:2 C6:2 D6:2 E6:4 "
               "F#6:2 E6:2 D6:2 A5:2 F#5:2 A5:2 D6:4 D#6:4 B5:4 F#5:4 D#5:4",
               "E2:2 E2:2 E3:2 E2:2 E2:2 E3:2 E2:2 E3:2 C2:2 C2:2 C3:2 C2:2 C2:2 C3:2 C2:2 C3:2 "
               "D2:2 D2:2 D3:2 D2:2 D2:2 D3:2 D2:2 D3:2 B1:2 B1:2 B2:2 B1:2 B1:2 B2:2 B1:2 B2:2 "
               "E2:2 E2:2 E3:2 E2:2 E2:2 E3:2 E2:2 E3:2 C2:2 C2:2 C3:2 C2:2 C2:2 C3:2 C2:2 C3:2 "
               "D2:2 D2:2 D3:2 D2:2 D2:2 D3:2 D2:2 D3:2 B1:2 B1:2 B2:2 B1:2 B1:2 B2:2 B1:2 B2:2",
               "k.hsk.hsk.h.s.hs",
               "",
               l, b, pad};
        return MakeTune(t);
    }
    return {};
}

std::vector<float> MakeEffect(const std::string& name) {
    Mix m;
    const Env blip{0.002, 0.05, 0.01};
    if (name == "sfx_tap") {
        Tone(m, 0, 0.05, 1100, 900, Wave::Square, 0.35, blip, 0.25);
    } else if (name == "sfx_unarm") {
        Tone(m, 0, 0.14, 140, 55, Wave::Sine, 0.9, Env{0.001, 0.05, 0.02});
        NoiseBurst(m, 0, 0.09, 0.6, 0.35, Env{0.001, 0.025, 0.01}, false, 2);
    } else if (name == "sfx_axe") {
        NoiseBurst(m, 0, 0.12, 0.35, 0.15, Env{0.06, 0, 0.03}, true, 4);
        // The four pitches are not multiples of one base, so they ring like metal instead of
        // forming a note; each sinks by 2 percent.
        for (double f : {820.0, 1290.0, 1930.0, 2710.0})
            Tone(m, 0.1, 0.35, f, f * 0.98, Wave::Sine, 0.22, Env{0.001, 0.09, 0.03});
        Tone(m, 0.1, 0.12, 180, 70, Wave::Sine, 0.6, Env{0.001, 0.04, 0.02});
    } else if (name == "sfx_gunshot") {
        NoiseBurst(m, 0, 0.3, 0.9, 0.8, Env{0.0005, 0.05, 0.03}, false, 5);
        Tone(m, 0, 0.18, 120, 40, Wave::Sine, 0.8, Env{0.0005, 0.06, 0.02});
    } else if (name == "sfx_trap") {
        Tone(m, 0, 0.3, 620, 180, Wave::Square, 0.3, Env{0.002, 0.15, 0.03}, 0.5);
        NoiseBurst(m, 0, 0.15, 0.4, 0.5, Env{0.001, 0.04, 0.02}, false, 6);
    } else if (name == "sfx_dead") {
        const double notes[] = {392, 330, 262, 196};
        // The last note is held longer and gets vibrato; the others last 0.15 s at a spacing of
        // 0.16 s and so do not overlap.
        for (int i = 0; i < 4; ++i)
            Tone(m, i * 0.16, i == 3 ? 0.5 : 0.15, notes[i], 0, Wave::Square, 0.25, Env{0.003, 0.3, 0.04}, 0.5,
                 i == 3 ? 6 : 0, i == 3 ? 0.4 : 0);
    } else if (name == "sfx_getbig") {
        Tone(m, 0, 0.75, 180, 900, Wave::Triangle, 0.45, Env{0.01, 0, 0.08}, 0.5, 14, 0.5);
        Tone(m, 0, 0.75, 360, 1800, Wave::Square, 0.08, Env{0.01, 0, 0.08}, 0.25);
    } else if (name == "sfx_getitem") {
        const double notes[] = {523, 659, 784, 1047};
        for (int i = 0; i < 4; ++i) Tone(m, i * 0.06, i == 3 ? 0.25 : 0.07, notes[i], 0, Wave::Square, 0.28, blip, 0.25);
    } else if (name == "slap_girl_3") {
        NoiseBurst(m, 0, 0.06, 0.8, 0.9, Env{0.0005, 0.015, 0.01}, true, 8);
        Tone(m, 0.02, 0.16, 900, 1500, Wave::Sine, 0.35, Env{0.005, 0.06, 0.03});
        Tone(m, 0.18, 0.2, 1200, 1800, Wave::Sine, 0.25, Env{0.005, 0.07, 0.03});
    } else if (name == "sfx_openchest") {
        Tone(m, 0, 0.3, 140, 210, Wave::Saw, 0.2, Env{0.02, 0, 0.05}, 0.5, 18, 0.8);
        const double notes[] = {1047, 1319, 1568, 2093, 2637};
        for (int i = 0; i < 5; ++i) Tone(m, 0.28 + i * 0.05, 0.2, notes[i], 0, Wave::Triangle, 0.3, Env{0.002, 0.08, 0.03});
    } else if (name == "sfx_openfloor") {
        NoiseBurst(m, 0, 0.04, 0.6, 0.7, Env{0.0005, 0.01, 0.01}, true, 9);
        Tone(m, 0.05, 0.03, 2000, 1500, Wave::Square, 0.25, blip, 0.5);
        Tone(m, 0.12, 0.12, 587, 0, Wave::Square, 0.25, Env{0.002, 0.1, 0.02}, 0.25);
        Tone(m, 0.24, 0.3, 880, 0, Wave::Square, 0.25, Env{0.002, 0.15, 0.04}, 0.25);
    } else if (name == "sfx_towerbreak") {
        NoiseBurst(m, 0, 1.3, 0.9, 0.06, Env{0.005, 0.45, 0.2}, false, 10);
        NoiseBurst(m, 0, 0.25, 0.5, 0.6, Env{0.001, 0.08, 0.05}, false, 11);
        // Six thuds, starting 15 Hz lower each time, from 200 down to 125 Hz, under the 1.3 s
        // rumble that sets the clip's length.
        for (int i = 0; i < 6; ++i)
            Tone(m, 0.1 + i * 0.13, 0.12, 200 - i * 15, 80, Wave::Sine, 0.35, Env{0.001, 0.04, 0.02});
    } else if (name == "sfx_boss_die") {
        Tone(m, 0, 1.0, 420, 45, Wave::Square, 0.25, Env{0.005, 0.5, 0.1}, 0.5, 9, 0.6);
        NoiseBurst(m, 0, 0.6, 0.4, 0.2, Env{0.003, 0.2, 0.1}, false, 12);
    } else if (name == "sfx_down") {
        Tone(m, 0, 0.5, 90, 35, Wave::Sine, 1.0, Env{0.001, 0.18, 0.05});
        NoiseBurst(m, 0, 0.4, 0.6, 0.08, Env{0.001, 0.12, 0.05}, false, 13);
    } else if (name == "sfx_x2power") {
        const double notes[] = {392, 523, 659, 784, 1047, 1319, 1568};
        for (int i = 0; i < 7; ++i) Tone(m, i * 0.05, 0.09, notes[i], 0, Wave::Square, 0.24, blip, 0.5);
        Tone(m, 0.35, 0.35, 2093, 0, Wave::Square, 0.2, Env{0.002, 0.15, 0.05}, 0.25, 10, 0.3);
    } else if (name == "sfx_lose") {
        const double notes[] = {294, 277, 262, 247};
        for (int i = 0; i < 4; ++i)
            Tone(m, i * 0.3, i == 3 ? 0.8 : 0.28, notes[i], 0, Wave::Triangle, 0.45, Env{0.01, 0, 0.05}, 0.5,
                 i == 3 ? 5 : 0, i == 3 ? 0.5 : 0);
    } else if (name == "fail") {
        Tone(m, 0, 0.5, 110, 0, Wave::Square, 0.2, Env{0.005, 0, 0.05});
        // 110 and 117 Hz together beat 7 times a second, which makes the buzz rough.
        Tone(m, 0, 0.5, 117, 0, Wave::Square, 0.2, Env{0.005, 0, 0.05});
    } else if (name == "sfx_win") {
        const double notes[] = {523, 659, 784};
        for (int i = 0; i < 3; ++i) Tone(m, i * 0.11, 0.1, notes[i], 0, Wave::Square, 0.25, blip, 0.5);
        for (double f : {1047.0, 1319.0, 1568.0})
            Tone(m, 0.33, 0.6, f, 0, Wave::Square, 0.12, Env{0.003, 0.35, 0.08}, 0.25, 6, 0.15);
        Tone(m, 0.33, 0.6, 262, 0, Wave::Triangle, 0.35, Env{0.003, 0.4, 0.08});
    } else if (name == "sfx_spin") {
        // Ticks of the pegs passing the pointer, slowing down.
        double t = 0, gap = 0.04;
        // Each gap is 9 percent longer than the one before. The time limit ends the loop before
        // the count does: the 21st tick falls at about 2.05 s, and the next would be at 2.27 s.
        for (int i = 0; i < 24 && t < 2.2; ++i) {
            Tone(m, t, 0.02, 1800, 1200, Wave::Square, 0.22, Env{0.0005, 0.006, 0.005}, 0.5);
            t += gap;
            gap *= 1.09;
        }
    } else if (name == "Picked Coin") {
        Tone(m, 0, 0.06, 988, 0, Wave::Square, 0.25, Env{0.001, 0, 0.005}, 0.5);
        Tone(m, 0.06, 0.3, 1319, 0, Wave::Square, 0.25, Env{0.001, 0.1, 0.03}, 0.5);
    }
    return m.s;
}

std::vector<int16_t> ToPcm(const std::vector<float>& s, bool music) {
    float peak = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v));
    std::vector<int16_t> out(s.size());
    // A silent mix stays silent at its full length, and an empty one returns empty.
    if (peak <= 0) return out;
    // Headroom: the device sums every voice, so the music sits well under the effects and an
    // effect peaks at well under half of full scale; the tune and two effects at their peaks
    // together stay about at full scale, and rarely meet.
    const double target = music ? 0.26 : 0.38;
    // The divisor is at least 0.3, so a quiet mix is not blown up: an effect peaking at 0.15 gets
    // a gain of 0.38 / 0.3 = 1.27 and reaches only 0.19, while one peaking at 0.76 gets 0.5 and
    // reaches 0.38.
    const double gain = target / std::max(static_cast<double>(peak), 0.3);
    for (size_t i = 0; i < s.size(); ++i) {
        // tanh rounds the peaks slightly: 0.38 becomes 0.363, a sample value of about 11600.
        double v = std::tanh(s[i] * gain);
        out[i] = static_cast<int16_t>(std::clamp(v, -1.0, 1.0) * 32000.0);
    }
    return out;
}
}  // namespace

// Tests the prefix only. Make uses the answer to choose both the generator and the loudness, so a
// tune named otherwise would be looked for among the effects.
bool SoundSynth::IsMusic(const std::string& name) { return name.rfind("bgm_", 0) == 0; }

std::vector<int16_t> SoundSynth::Make(const std::string& name) {
    bool music = IsMusic(name);
    return ToPcm(music ? MakeMusic(name) : MakeEffect(name), music);
}

void SoundSynth::RegisterAll(engine::AudioClipLibrary& library) {
    for (const std::string& name : SoundController::SoundNames()) {
        // A clip already in the library under this name is kept, so clips meant to take the place
        // of synthesized ones have to be registered before this runs.
        if (library.Get(name)) continue;
        auto pcm = Make(name);
        if (!pcm.empty()) library.RegisterSamples(name, std::move(pcm), kSampleRate);
    }
}
