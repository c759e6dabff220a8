#pragma once
// The sound side of the demo's generated content: effects synthesised from layered recipes
// (oscillators, noise, plucked strings, struck partials and random events, each with its own
// envelope and filter), and music written as note lists and turned into a MIDI file.
// Everything here is pure: the same recipe always gives the same samples.
#include <cstdint>
#include <string>
#include <vector>
#include <nlohmann/json.hpp>

namespace soundgen {

using Json = nlohmann::ordered_json;

// Renders one effect recipe to mono samples in [-1, 1] at `rate`. Throws std::runtime_error
// with a readable message for a malformed recipe.
std::vector<float> RenderEffect(const Json& recipe, int rate);

// Makes `samples` loop without a seam: the last `fade` frames are blended into the first ones
// and cut off, so the end runs into the start. Equal power suits uncorrelated noise beds; a
// linear blend suits a steady tone, whose two ends are alike. `channels` interleaved channels.
// No change when the sound is shorter than two fades.
void BlendLoopEnds(std::vector<float>& samples, int channels, size_t fadeFrames, bool equalPower = true);

// 16-bit PCM WAV bytes of interleaved float samples (clipped, rounded, no dither).
std::string WavBytes(const std::vector<float>& samples, int channels, int rate);

// A MIDI note number of a name such as "C4" (60), "F#3", "Bb2"; -1 when it is not one.
int NoteNumber(const std::string& name);

// One note (or chord, or rest when `keys` is empty) of a track, in beats.
struct Step {
  std::vector<int> keys;
  double beats = 0;
  int velocity = 0;  // 0: the track's velocity
};

// Parses "A3+C4+E4:2 r:1 E5:0.5@70 | ..." (pitches joined by '+', 'r' for a rest, ':' beats,
// '@' velocity; '|' marks a bar and must fall on a whole bar of `beatsPerBar`). Throws on a fault.
std::vector<Step> ParseNotes(const std::string& text, int beatsPerBar);

// Beats of a song's bars, checked alike for every track; throws when the tracks differ.
double SongBeats(const Json& song);

// A type-1 MIDI file of `songs` played one after the other (each at its own tempo and
// instruments), `repeat[i]` times each, then `tailBeats` of silence so the last notes ring out.
std::string MidiBytes(const std::vector<const Json*>& songs, const std::vector<int>& repeat, double tailBeats);

// Frames of `beats` at the song's tempo ("tempo_us": microseconds per beat) and `rate`.
size_t FramesOf(const Json& song, double beats, int rate);

}  // namespace soundgen
