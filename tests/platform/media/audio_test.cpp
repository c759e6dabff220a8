// Clip loading and lengths, audio sources on the null backend, and the SDL_mixer backend's
// channel pool, Ogg decoding and gapless loops.
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "media_test_support.h"
#include "platform/core/files.h"
#include "platform/core/json_tree.h"
#include "platform/core/log.h"
#include "platform/media/audio.h"
#include "support/test_support.h"

using namespace platform;
using media_test::Wav;

namespace {

class AudioTest : public testing_support::EngineTest {
 protected:
  AudioTest() { AudioSystem::SetPreferredBackend(AudioBackendKind::Null); }
  ~AudioTest() override { AudioSystem::SetPreferredBackend(AudioBackendKind::Auto); }

  AudioSource* MakeSource(const std::string& clipPath, const char* name = "Player") {
    auto* go = GameObject::Create(name);
    auto* src = go->AddComponent<AudioSource>();
    if (!clipPath.empty()) src->SetClip(AudioClip::Load(clipPath));
    return src;
  }
  // Frames stepped until the source stops reporting playing.
  int FramesPlaying(AudioSource* src, int limit = 100000) {
    int n = 0;
    for (; n < limit && src->isPlaying(); ++n) Frames(1);
    return n;
  }
};

TEST_F(AudioTest, ClipLengthsComeFromTheFileHeader) {
  struct Case {
    const char* name;
    std::string bytes;
    float length;
    int frequency;
    int channels;
  };
  media_test::WavOptions stereo{.rate = 44100, .channels = 2};
  media_test::WavOptions eightBit{.rate = 11025, .bits = 8};
  media_test::WavOptions listChunk{.extraChunkBeforeData = true};
  media_test::WavOptions truncated{.truncateDataBy = 4000};  // 0.25 s of 16-bit mono at 8 kHz
  Case cases[] = {
      {"mono.wav", Wav(0.5), 0.5f, 8000, 1},
      {"stereo.wav", Wav(0.25, stereo), 0.25f, 44100, 2},
      {"eight.wav", Wav(1.0, eightBit), 1.0f, 11025, 1},
      {"list.wav", Wav(0.75, listChunk), 0.75f, 8000, 1},
      {"cut.wav", Wav(1.0, truncated), 0.75f, 8000, 1},
      {"vorbis.ogg", media_test::OggVorbis(44100, 2, 44100 * 3), 3.0f, 44100, 2},
      {"opus.ogg", media_test::OggOpus(312, 48000 * 2 + 312), 2.0f, 48000, 2},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteResource(std::string("Sounds/FX/") + c.name, c.bytes);
    std::string path = std::string("Sounds/FX/") + std::string(c.name).substr(0, std::string(c.name).find('.'));
    auto clip = AudioClip::Load(path);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(clip->length(), c.length, 1e-4);
    EXPECT_EQ(clip->frequency(), c.frequency);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_EQ(clip->path(), path);
    EXPECT_EQ(clip->name(), path.substr(path.rfind('/') + 1));
  }
}

TEST_F(AudioTest, BadSoundFilesLogOneLineAndLoadNothing) {
  std::string noFmt = Wav(0.5);
  noFmt.replace(12, 4, "junk");  // the format chunk is gone
  struct Case {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"text.wav", "hello, not a sound"},
      {"empty.ogg", ""},
      {"nofmt.wav", noFmt},
      {"header.wav", Wav(0.5).substr(0, 20)},
      {"oggnoend.ogg", media_test::OggVorbis(8000, 1, 800).substr(0, 60)},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.file);
    WriteResource(std::string("Sounds/Bad/") + c.file, c.bytes);
    LogCapture log;
    std::string stem(c.file);
    EXPECT_FALSE(AudioClip::Load("Sounds/Bad/" + stem.substr(0, stem.find('.'))));
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  LogCapture log;
  EXPECT_FALSE(AudioClip::Load("Sounds/Bad/missing"));
  EXPECT_FALSE(AudioClip::Load("../outside"));
  EXPECT_EQ(log.Count(LogLevel::Error), 2);
}

TEST_F(AudioTest, FolderLoadsEveryClipByExactName) {
  WriteResource("Sounds/FX/page_turn.wav", Wav(0.1));
  WriteResource("Sounds/FX/book_open.ogg", media_test::OggVorbis(8000, 1, 1600));
  WriteResource("Sounds/FX/Click.wav", Wav(0.2));
  WriteResource("Sounds/FX/readme.txt", "not a clip");
  WriteResource("Sounds/FX/broken.wav", "RIFF....");
  WriteResource("Sounds/FX/Sub/deep.wav", Wav(0.2));
  LogCapture log;
  auto clips = AudioClip::LoadFolder("Sounds/FX");
  std::vector<std::string> names;
  for (auto& c : clips) names.push_back(c->name());
  EXPECT_EQ(names, (std::vector<std::string>{"Click", "book_open", "page_turn"}));
  EXPECT_EQ(log.Count(LogLevel::Error), 1);  // broken.wav

  auto byName = AudioClip::LoadFolderByName("Sounds/FX");
  EXPECT_EQ(byName.size(), 3u);
  EXPECT_TRUE(byName.count("book_open"));
  EXPECT_FALSE(byName.count("click"));  // case-sensitive
  EXPECT_NEAR(byName["book_open"]->length(), 0.2f, 1e-5);
  EXPECT_TRUE(AudioClip::LoadFolder("Sounds/None").empty());
}

// The game's managers and the framework's both list the sound folders: while one holds a clip,
// the other gets the same clip without reading the file again; a file that changed is read anew.
TEST_F(AudioTest, LayersThatLoadTheSameFolderShareOneReadOfEachFile) {
  WriteResource("Sounds/FX/bell.wav", Wav(0.1));
  WriteResource("Sounds/FX/door.ogg", media_test::OggVorbis(8000, 1, 1600));
  const int before = AudioClip::fileReads();
  auto game = AudioClip::LoadFolderByName("Sounds/FX");
  EXPECT_EQ(AudioClip::fileReads() - before, 2);
  auto framework = AudioClip::LoadFolderByName("Sounds/FX");
  auto single = AudioClip::Load("Sounds/FX/bell");
  EXPECT_EQ(AudioClip::fileReads() - before, 2) << "each file is read once";
  ASSERT_EQ(framework.size(), 2u);
  EXPECT_EQ(framework["bell"], game["bell"]);
  EXPECT_EQ(single, game["bell"]);

  // Rewritten longer (another size): read again, with its new length.
  WriteResource("Sounds/FX/bell.wav", Wav(0.3));
  auto changed = AudioClip::Load("Sounds/FX/bell");
  ASSERT_TRUE(changed);
  EXPECT_NEAR(changed->length(), 0.3f, 1e-4);
  EXPECT_EQ(AudioClip::fileReads() - before, 3);
  EXPECT_NEAR(game["bell"]->length(), 0.1f, 1e-4) << "a clip already handed out keeps what it was";
}

TEST_F(AudioTest, NullBackendPlaysForExactlyTheClipsLengthOfGameTime) {
  struct Case {
    double seconds;
    float timeScale;
    int frames;  // at 1/60 s per frame
  } cases[] = {{0.5, 1, 30}, {1.0, 1, 60}, {0.5, 0.5f, 60}, {0.25, 2, 8}, {0.01, 1, 1}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    engine->SetTimeScale(c.timeScale);
    WriteResource("Sounds/FX/tone.wav", Wav(c.seconds));
    auto* src = MakeSource("Sounds/FX/tone");
    ASSERT_EQ(AudioSystem::Get().backendKind(), AudioBackendKind::Null);
    src->Play();
    EXPECT_TRUE(src->isPlaying());  // at once, in the frame it started
    EXPECT_EQ(FramesPlaying(src), c.frames);
    EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
    Destroy(src->gameObject());
  }
}

TEST_F(AudioTest, PlayFromAPerFrameHookCountsFromThatFrame) {
  // A player restarts its clip from its per-frame step, before the audio step of that frame.
  struct Restarter : Component {
    AudioSource* src = nullptr;
    int starts = 0;
    void Update(float) override {
      if (!src->isPlaying() && starts < 3) {
        src->Play();
        ++starts;
      }
    }
  };
  WriteResource("Sounds/FX/tone.wav", Wav(0.5));
  auto* src = MakeSource("Sounds/FX/tone");
  auto* r = src->gameObject()->AddComponent<Restarter>();
  r->src = src;
  Frames(1);  // first start, in frame 1
  EXPECT_EQ(r->starts, 1);
  Frames(30);  // the clip ends in the audio step of frame 31, 0.5 s after frame 1
  EXPECT_EQ(r->starts, 1);
  EXPECT_FALSE(src->isPlaying());
  Frames(1);  // the hook of the next frame sees it ended
  EXPECT_EQ(r->starts, 2);
  Frames(30);
  EXPECT_EQ(r->starts, 2);
  Frames(1);
  EXPECT_EQ(r->starts, 3);
}

TEST_F(AudioTest, StopFreesTheSourceAndPlayRestartsFromTheBeginning) {
  WriteResource("Sounds/FX/tone.wav", Wav(0.5));
  auto* src = MakeSource("Sounds/FX/tone");
  src->Play();
  Frames(20);
  ASSERT_TRUE(src->isPlaying());
  src->Stop();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
  src->Play();
  EXPECT_EQ(FramesPlaying(src), 30);  // the whole clip again, not its remainder

  src->Play();
  Frames(10);
  src->Play();  // playing again restarts
  EXPECT_EQ(FramesPlaying(src), 30);
}

TEST_F(AudioTest, UnknownOrMissingClipPlaysNothing) {
  {
    LogCapture log;
    auto* src = MakeSource("Sounds/FX/no_such_clip");
    src->Play();
    Frames(1);
    EXPECT_FALSE(src->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 1);
  }
  auto* bare = MakeSource("");
  bare->Play();
  EXPECT_FALSE(bare->isPlaying());
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);

  // A clip path set by content that names nothing: one line, at creation, then silence.
  LogCapture log;
  auto tree = LoadTreeJson(R"({"name":"P","components":[{"type":"AudioSource","clip":"Sounds/FX/gone"}]})", "p.json");
  ASSERT_TRUE(tree);
  auto* live = engine->AddRoot(std::move(tree));
  auto* src = live->GetComponent<AudioSource>();
  src->Play();
  src->Play();
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
}

TEST_F(AudioTest, DeactivatingDisablingDestroyingOrReassigningStopsTheSound) {
  WriteResource("Sounds/FX/long.wav", Wav(2.0));
  WriteResource("Sounds/FX/other.wav", Wav(2.0));
  auto* src = MakeSource("Sounds/FX/long");

  src->Play();
  src->gameObject()->SetActive(false);
  EXPECT_FALSE(src->isPlaying());
  src->Play();  // an inactive source does not start
  EXPECT_FALSE(src->isPlaying());
  src->gameObject()->SetActive(true);

  src->Play();
  src->SetEnabled(false);
  EXPECT_FALSE(src->isPlaying());
  src->SetEnabled(true);

  src->Play();
  src->SetClip(AudioClip::Load("Sounds/FX/other"));
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(src->clip()->name(), "other");

  src->Play();
  EXPECT_EQ(AudioSystem::Get().playingCount(), 1);
  Destroy(src->gameObject());
  Frames(1);
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
}

TEST_F(AudioTest, ContentFieldsAndPlayOnAwake) {
  WriteResource("Sounds/BGM/menu_music.wav", Wav(1.0));
  auto tree = LoadTreeJson(
      R"({"name":"Music","components":[{"type":"AudioSource","clip":"Sounds/BGM/menu_music","volume":1.7,"playOnAwake":true}]})",
      "music.json");
  ASSERT_TRUE(tree);
  auto* live = engine->AddRoot(std::move(tree));
  auto* src = live->GetComponent<AudioSource>();
  ASSERT_TRUE(src->clip());
  EXPECT_EQ(src->clip()->name(), "menu_music");
  EXPECT_FLOAT_EQ(src->volume(), 1.f);  // clamped
  EXPECT_TRUE(src->isPlaying());
  src->SetVolume(-3);
  EXPECT_FLOAT_EQ(src->volume(), 0.f);

  // A copy keeps the clip path and plays on its own.
  auto* copy = Instantiate(live);
  auto* src2 = copy->GetComponent<AudioSource>();
  ASSERT_TRUE(src2->clip());
  EXPECT_TRUE(src2->isPlaying());
  EXPECT_EQ(AudioSystem::Get().playingCount(), 2);
}

TEST_F(AudioTest, SixteenEffectsAndMusicPlayTogether) {
  WriteResource("Sounds/FX/fx.wav", Wav(1.0));
  WriteResource("Sounds/BGM/music.wav", Wav(3.0));
  std::vector<AudioSource*> pool;
  for (int i = 0; i < 16; ++i) pool.push_back(MakeSource("Sounds/FX/fx", "FX"));
  auto* music = MakeSource("Sounds/BGM/music", "BGM");
  music->Play();
  for (auto* s : pool) s->Play();
  Frames(30);
  for (auto* s : pool) EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(AudioSystem::Get().playingCount(), 17);
  Frames(31);
  for (auto* s : pool) EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(music->isPlaying());
}

TEST_F(AudioTest, ServiceBelongsToItsEngine) {
  WriteResource("Sounds/FX/tone.wav", Wav(1.0));
  auto* src = MakeSource("Sounds/FX/tone");
  src->Play();
  AudioSystem* first = &AudioSystem::Get();
  EXPECT_EQ(AudioSystem::TryGet(), first);
  engine.reset();  // the old engine takes its audio system with it
  EXPECT_EQ(AudioSystem::TryGet(), nullptr);
  engine = std::make_unique<Engine>();
  engine->SetFixedDeltaTime(1.f / 60.f);
  EXPECT_EQ(AudioSystem::TryGet(), nullptr);
  EXPECT_EQ(AudioSystem::Get().playingCount(), 0);
}

// The real mixer, on whatever driver SDL finds (the test runner picks the dummy driver).
TEST_F(AudioTest, SdlBackendGivesEverySourceItsOwnChannel) {
  AudioSystem::SetPreferredBackend(AudioBackendKind::Sdl);
  WriteResource("Sounds/FX/fx.wav", Wav(5.0, {.rate = 22050}));
  if (AudioSystem::Get().backendKind() != AudioBackendKind::Sdl) GTEST_SKIP() << "no audio device";
  std::vector<AudioSource*> sources;
  for (int i = 0; i < 40; ++i) sources.push_back(MakeSource("Sounds/FX/fx", "FX"));
  for (auto* s : sources) s->Play();
  for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
  EXPECT_EQ(AudioSystem::Get().playingCount(), 40);
  sources[3]->Stop();
  EXPECT_FALSE(sources[3]->isPlaying());
  EXPECT_TRUE(sources[4]->isPlaying());
  sources[3]->Play();  // takes a free channel without cutting another source
  int playing = 0;
  for (auto* s : sources) playing += s->isPlaying();
  EXPECT_EQ(playing, 40);
  AudioSystem::Get().StopAll();
  for (auto* s : sources) EXPECT_FALSE(s->isPlaying());
}

// Ogg Vorbis through the real mixer: the shipped files (a mono effect at 22050 Hz, stereo music
// at 44100 Hz) decode to the length their headers give and play; a stream that has headers but
// no audio is refused once, with its name, and plays nothing.
TEST_F(AudioTest, SdlBackendDecodesAndPlaysOggVorbis) {
  AudioSystem::SetPreferredBackend(AudioBackendKind::Sdl);
  for (const char* shipped : {"Sounds/FX/lock_click.ogg", "Sounds/BGM/intro_gameplay.ogg"}) {
    auto bytes = Files::ReadAllText(testing_support::SourceDir() + "/content/Resources/" + shipped);
    ASSERT_TRUE(bytes) << shipped;
    WriteResource(shipped, *bytes);
  }
  WriteResource("Sounds/FX/hollow.ogg", media_test::OggVorbis(22050, 1, 22050));
  if (AudioSystem::Get().backendKind() != AudioBackendKind::Sdl) GTEST_SKIP() << "no audio device";
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  int frameBytes = channels * static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8);

  struct Case {
    const char* clip;
    int channels;
    float seconds;
  } cases[] = {{"Sounds/FX/lock_click", 1, 0.32f}, {"Sounds/BGM/intro_gameplay", 2, 19.2f}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.clip);
    auto clip = AudioClip::Load(c.clip);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.channels);
    EXPECT_NEAR(clip->length(), c.seconds, 0.001f);
    // What the mixer decodes, at the device's rate, is the whole sound.
    Mix_Chunk* chunk = Mix_LoadWAV(clip->file().c_str());
    ASSERT_NE(chunk, nullptr) << Mix_GetError();
    EXPECT_NEAR(static_cast<double>(chunk->alen) / frameBytes / rate, c.seconds, 0.005);
    Mix_FreeChunk(chunk);
    LogCapture log;
    auto* src = MakeSource(c.clip, "Ogg");
    src->Play();
    EXPECT_TRUE(src->isPlaying());
    EXPECT_EQ(log.Count(LogLevel::Error), 0);
  }
  EXPECT_EQ(AudioSystem::Get().playingCount(), 2);

  LogCapture log;
  auto* hollow = MakeSource("Sounds/FX/hollow", "Hollow");
  ASSERT_TRUE(hollow->clip());  // its header pages read, so the clip loads ...
  hollow->Play();
  EXPECT_FALSE(hollow->isPlaying());  // ... but there is nothing to decode
  hollow->Play();
  EXPECT_EQ(log.Count(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("hollow.ogg"));
  AudioSystem::Get().StopAll();
}


// A looped source, recorded through the mixer by SDL's disk driver: sound from the first pass to
// the stop, with no silent stretch at any of its seams, and held while the window is away; the
// same clip unlooped plays once.
TEST_F(AudioTest, SdlBackendLoopsAClipWithoutAGapAtItsSeams) {
  media_test::DiskAudio disk(content.path() + "/mixed.raw");
  AudioSystem::SetPreferredBackend(AudioBackendKind::Sdl);
  WriteResource("Sounds/FX/tone.wav", Wav(0.2));
  if (AudioSystem::Get().backendKind() != AudioBackendKind::Sdl) GTEST_SKIP() << "no disk audio driver";
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  ASSERT_EQ(format, AUDIO_S16SYS);
  ASSERT_EQ(channels, 2);

  AudioSource* once = MakeSource("Sounds/FX/tone", "Once");
  AudioSource* looped = MakeSource("Sounds/FX/tone", "Looped");
  once->Play();
  std::this_thread::sleep_for(std::chrono::milliseconds(400));
  looped->SetLoop(true);
  looped->Play();
  for (int i = 0; i < 60; ++i) {  // a second: five passes
    Frames(1);
    std::this_thread::sleep_for(std::chrono::milliseconds(1000 / 60));
  }
  EXPECT_TRUE(looped->isPlaying());
  EXPECT_FALSE(once->isPlaying());
  // The window left: the loop is held, not ended (the silence from here on is after the last
  // sound, outside what is measured).
  engine->SetSuspendOnFocusLoss(true);
  engine->SetFocused(false);
  Frames(1);
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(AudioSystem::Get().paused());
  EXPECT_TRUE(looped->isPlaying());
  looped->Stop();
  engine.reset();  // closes the device, which flushes the recording

  std::vector<int> levels = disk.Levels();
  ASSERT_GT(levels.size(), static_cast<size_t>(rate));
  // The single play (0.2 s of tone) ends in the silence before the loop starts; where that falls
  // in the recording depends on how the mixer's thread was scheduled, so it is found, not assumed.
  auto heard = [](int v) { return v > 64; };
  auto start = std::find_if(levels.begin(), levels.end(), heard);
  ASSERT_NE(start, levels.end());
  auto pause = start;
  for (auto it = start; it != levels.end(); ++it) {
    if (heard(*it)) pause = it + 1;
    else if (it - pause > rate / 100) break;  // ten silent milliseconds: the single play is over
  }
  media_test::Recording first = media_test::Measure({start, pause});
  EXPECT_NEAR(static_cast<double>(first.heardFrames) / rate, 0.2, 0.01);
  auto loopStart = std::find_if(pause, levels.end(), heard);
  ASSERT_NE(loopStart, levels.end()) << "the loop was heard";
  media_test::Recording loop = media_test::Measure({loopStart, levels.end()});
  EXPECT_GT(static_cast<double>(loop.heardFrames) / rate, 0.5);  // past two seams at least
  EXPECT_LT(loop.longestGap, static_cast<size_t>(rate) / 1000);  // under a millisecond anywhere
}

}  // namespace

// The window left the front: with suspending on, game time and every sound stand still until it
// is back; without it, nothing stops. Listeners hear each change once.
TEST_F(AudioTest, LosingFocusSuspendsGameTimeAndSoundOnlyWhenAsked) {
  WriteResource("Sounds/FX/tone.wav", Wav(0.5));
  std::vector<bool> heard;
  auto* owner = GameObject::Create("Listener");
  engine->AddFocusListener([&](bool focused) { heard.push_back(focused); }, owner);
  engine->SetFixedDeltaTime(0.1f);

  struct Case {
    bool suspend;
    float timeAfter;  // game seconds passed over 10 frames, 5 of them away
    bool paused;
  } cases[] = {{true, 0.5f, true}, {false, 1.0f, false}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.suspend ? "suspending" : "not suspending");
    engine->SetSuspendOnFocusLoss(c.suspend);
    AudioSource* src = MakeSource("Sounds/FX/tone");
    src->Play();
    Frames(1);
    float start = engine->time();
    Frames(2);
    engine->SetFocused(false);
    EXPECT_EQ(engine->suspended(), c.suspend);
    Frames(5);
    EXPECT_EQ(AudioSystem::Get().paused(), c.paused);
    // Half a second of clip: away for five frames of 0.1 s it is still playing only when held.
    EXPECT_EQ(src->isPlaying(), c.suspend);
    engine->SetFocused(true);
    Frames(3);
    EXPECT_FALSE(AudioSystem::Get().paused());
    EXPECT_NEAR(engine->time() - start, c.timeAfter, 1e-4f);
    src->Stop();
    Destroy(src->gameObject());
  }
  EXPECT_EQ(heard, (std::vector<bool>{false, true, false, true}));
  engine->SetFocused(true);  // no change: not heard again
  EXPECT_EQ(heard.size(), 4u);
}
