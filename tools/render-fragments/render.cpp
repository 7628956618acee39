// render-fragments: renders one fragment score to raw PCM (s16le, stereo, 48 kHz) with
// FluidSynth, offline and deterministically.
//
//   render-fragments [--soundfont FILE] [--verbose] <score> <out.pcm>
//
// Exit status: 0 done, 2 bad score or bad arguments, 1 anything else (soundfont, files, clipping).

#include "score.hpp"

#include <fluidsynth.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace trivelo::music;
namespace sound = trivelo::sound;

constexpr const char* defaultSoundfont = "/usr/share/sounds/sf2/FluidR3_GM.sf2";

// At 48 kHz the fade-in is 48 frames and the fade-out 240.
constexpr std::int64_t fadeInFrames = sound::sampleRate / 1000;    // 1 ms
constexpr std::int64_t fadeOutFrames = sound::sampleRate / 200;    // 5 ms, ending on exact zero

// One edge of a note, at a frame counted from the clip's start. An off carries velocity 0, which
// the note-off call does not take.
struct Event {
    std::int64_t frame;
    bool on;
    int channel;
    int key;
    int velocity;
};

// Owns both FluidSynth handles, so each return from main after they are made frees them. The synth
// uses its settings as long as it lives and must be deleted before them.
struct Synth {
    fluid_settings_t* settings = nullptr;
    fluid_synth_t* synth = nullptr;
    ~Synth()
    {
        if (synth) delete_fluid_synth(synth);
        if (settings) delete_fluid_settings(settings);
    }
};

int usage()
{
    std::cerr << "usage: render-fragments [--soundfont FILE] [--verbose] <score> <out.pcm>\n";
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    std::string soundfont = defaultSoundfont;
    bool verbose = false;
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // As the last argument, --soundfont has no value to take; it then falls through to the
        // "--" branch and ends in the usage message.
        if (a == "--soundfont" && i + 1 < argc) {
            soundfont = argv[++i];
        } else if (a == "--verbose") {
            verbose = true;
        } else if (a.starts_with("--")) {
            return usage();
        } else {
            args.push_back(a);
        }
    }
    if (args.size() != 2) return usage();

    Score score;
    try {
        // Parsed before FluidSynth is started, so a bad score ends with status 2 before the
        // soundfont is touched.
        score = loadScore(args[0]);
    } catch (const ScoreError& e) {
        std::cerr << e.what() << '\n';
        return 2;
    }

    // Quiet: FluidSynth's own messages would only repeat what the exit status says.
    for (int level : {FLUID_WARN, FLUID_INFO, FLUID_DBG}) fluid_set_log_function(level, nullptr, nullptr);

    Synth fs;
    fs.settings = new_fluid_settings();
    // The settings are read when the synth is created, so they all have to be in place before
    // new_fluid_synth. The rate must be the one that score frames are counted in, or notes would
    // drift from their frames.
    fluid_settings_setnum(fs.settings, "synth.sample-rate", sound::sampleRate);
    fluid_settings_setnum(fs.settings, "synth.gain", 0.5);
    fluid_settings_setint(fs.settings, "synth.polyphony", 256);
    fluid_settings_setint(fs.settings, "synth.cpu-cores", 1);
    fluid_settings_setint(fs.settings, "synth.reverb.active", 1);
    fluid_settings_setnum(fs.settings, "synth.reverb.room-size", 0.35);
    fluid_settings_setnum(fs.settings, "synth.reverb.damp", 0.5);
    fluid_settings_setnum(fs.settings, "synth.reverb.width", 0.8);
    fluid_settings_setnum(fs.settings, "synth.reverb.level", 0.6);
    fluid_settings_setint(fs.settings, "synth.chorus.active", 1);
    fluid_settings_setint(fs.settings, "synth.chorus.nr", 3);
    fluid_settings_setnum(fs.settings, "synth.chorus.level", 1.0);
    fluid_settings_setnum(fs.settings, "synth.chorus.speed", 0.4);
    fluid_settings_setnum(fs.settings, "synth.chorus.depth", 6.0);
    fs.synth = new_fluid_synth(fs.settings);
    if (!fs.synth) {
        std::cerr << "render-fragments: cannot start FluidSynth\n";
        return 1;
    }
    // The last argument makes FluidSynth assign presets to the channels anew, so the load has to
    // come before the program changes below.
    if (fluid_synth_sfload(fs.synth, soundfont.c_str(), 1) == FLUID_FAILED) {
        std::cerr << "render-fragments: cannot load soundfont " << soundfont << '\n';
        return 1;
    }

    // Channels are zero-based here, as the parser stored them. Controllers 7, 10, 91 and 93 are
    // MIDI's volume, pan, reverb send and chorus send.
    for (const Part& p : score.parts) {
        fluid_synth_program_change(fs.synth, p.channel, p.program);
        fluid_synth_cc(fs.synth, p.channel, 7, p.volume);
        fluid_synth_cc(fs.synth, p.channel, 10, p.pan);
        fluid_synth_cc(fs.synth, p.channel, 91, p.reverb);
        fluid_synth_cc(fs.synth, p.channel, 93, p.chorus);
    }

    std::vector<Event> events;
    for (const Note& n : score.notes) {
        const int ch = score.parts[static_cast<std::size_t>(n.part)].channel;
        events.push_back({scheduledFrame(score.frameOf(n.beat)), true, ch, n.key, n.velocity});
        events.push_back({scheduledFrame(score.frameOf(endOf(n))), false, ch, n.key, 0});
    }
    // Offs before ons at the same frame, so a note struck again right after itself sounds.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
        // True at equal frames only for an off against an on; other ties keep the score's order
        // through the stable sort, so a chord is struck in the same order on each run.
        return a.frame != b.frame ? a.frame < b.frame : (!a.on && b.on);
    });

    const std::int64_t length = score.lengthFrames();
    std::vector<float> left(static_cast<std::size_t>(length)), right(static_cast<std::size_t>(length));
    std::int64_t cur = 0;
    // Renders from cur up to the given frame. FluidSynth applies a note event to the audio
    // rendered after it, so the sound before an event must be written out first. With events at
    // frames 0, 0 and 4800, the first two calls render nothing and the third writes 4800 frames.
    auto renderTo = [&](std::int64_t frame) {
        // Keeps an event beyond the clip from writing past the ends of the two buffers.
        frame = std::min(frame, length);
        if (frame > cur) {
            fluid_synth_write_float(fs.synth, static_cast<int>(frame - cur), left.data(), static_cast<int>(cur), 1,
                                    right.data(), static_cast<int>(cur), 1);
            cur = frame;
        }
    };
    for (const Event& e : events) {
        renderTo(e.frame);
        if (e.on)
            fluid_synth_noteon(fs.synth, e.channel, e.key, e.velocity);
        else
            fluid_synth_noteoff(fs.synth, e.channel, e.key);
    }
    // The stretch after the last event still holds releases and reverb.
    renderTo(length);

    // Gain, fades, and the conversion to 16 bits.
    const double gain = std::pow(10.0, score.gainDb / 20.0);
    std::vector<unsigned char> out(static_cast<std::size_t>(length) * 4);
    double peak = 0, sumSquares = 0;
    for (std::int64_t i = 0; i < length; ++i) {
        double fade = 1.0;
        // Frame 0 is multiplied by 0 and frame 24 by 0.5.
        if (i < fadeInFrames) fade = static_cast<double>(i) / fadeInFrames;
        const std::int64_t framesLeft = length - 1 - i;
        // The last frame has 0 frames left and becomes exact zero; with 120 left the factor is
        // 0.5. Where both fades cover a frame, the smaller factor counts.
        if (framesLeft < fadeOutFrames) fade = std::min(fade, static_cast<double>(framesLeft) / fadeOutFrames);
        const double g = gain * fade;
        const double l = left[static_cast<std::size_t>(i)] * g;
        const double r = right[static_cast<std::size_t>(i)] * g;
        // Taken after gain and fade but before the clamp below, which would otherwise hide the
        // clipping that is tested for later.
        peak = std::max({peak, std::abs(l), std::abs(r)});
        sumSquares += l * l + r * r;
        const auto s16 = [](double v) {
            // The clamp keeps the rounded value within -32767..32767, so the cast cannot overflow.
            // 0.5 becomes 16384.
            return static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767.0));
        };
        const std::int16_t ls = s16(l), rs = s16(r);
        unsigned char* p = &out[static_cast<std::size_t>(i) * 4];
        // Low byte first, written by hand, so the file is little-endian on any host.
        p[0] = static_cast<unsigned char>(ls & 0xff);
        p[1] = static_cast<unsigned char>((ls >> 8) & 0xff);
        p[2] = static_cast<unsigned char>(rs & 0xff);
        p[3] = static_cast<unsigned char>((rs >> 8) & 0xff);
    }
    // The floors avoid the logarithm of zero: a silent render reports -240 dB for both peak and
    // rms.
    const double peakDb = 20 * std::log10(std::max(peak, 1e-12));
    const double rmsDb = 10 * std::log10(std::max(sumSquares / (2.0 * static_cast<double>(length)), 1e-24));
    if (verbose)
        std::cerr << score.file << ": peak " << peakDb << " dBFS, rms " << rmsDb << " dBFS, " << length
                  << " frames\n";
    // Full scale itself already counts as clipping. Returning before the output is opened leaves
    // an earlier file at that path as it was.
    if (peak >= 1.0) {
        std::cerr << score.file << ": clips (peak " << peakDb << " dBFS): lower its 'gain'\n";
        return 1;
    }

    std::ofstream f(args[1], std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    // A failed open shows up here too, since writing to a failed stream does nothing and leaves it
    // failed.
    if (!f) {
        std::cerr << "render-fragments: cannot write " << args[1] << '\n';
        return 1;
    }
    return 0;
}
