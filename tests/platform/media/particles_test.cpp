// Particle emitters: lifetime of bursts, stopping, emission by rate and bursts, shapes, spaces,
// repeatable randomness and the quads they draw.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/core/json_tree.h"
#include "platform/core/resources.h"
#include "platform/media/particles.h"
#include "platform/ui/renderer.h"
#include "platform/ui/ui_fixture.h"
#include "support/test_support.h"

using namespace platform;

namespace {

class ParticlesTest : public testing_support::EngineTest {
 protected:
  // An emitter that shows nothing until the test sets it up and plays it.
  ParticleSystem* MakeEmitter(const char* name = "Emitter") {
    auto* go = GameObject::Create(name);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->Stop();
    ps->rateOverTime = 0;
    return ps;
  }
  static Vec2 Center(const DrawQuad& q) { return (q.corners[0] + q.corners[2]) * 0.5f; }
};

TEST_F(ParticlesTest, BurstIsAliveThenNotAlive) {
  auto* ps = MakeEmitter();
  ps->looping = false;
  ps->duration = 0.1f;
  ps->bursts = {{0, 20}};
  ps->startLifetime = {0.5f, 0.5f};
  ps->Play();
  EXPECT_TRUE(ps->IsAlive());
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 20);
  Frames(25);  // ~0.43 s: the pass is over, the particles still live
  EXPECT_FALSE(ps->isEmitting());
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 20);
  Frames(8);  // ~0.57 s
  EXPECT_EQ(ps->particleCount(), 0);
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_FALSE(ps->isPlaying());
  Frames(60);
  EXPECT_EQ(ps->particleCount(), 0);  // the burst does not fire again

  ps->Play();  // a finished one-shot plays again
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 20);
}

TEST_F(ParticlesTest, StopClearsAtOnceAndStopEmittingLetsParticlesDie) {
  auto* ps = MakeEmitter();
  ps->rateOverTime = 120;
  ps->startLifetime = {1, 1};
  ps->Play();
  Frames(30);
  ASSERT_GT(ps->particleCount(), 50);
  ps->Stop();
  EXPECT_FALSE(ps->IsAlive());
  EXPECT_EQ(ps->particleCount(), 0);
  std::vector<DrawQuad> quads;
  ps->CollectQuads(quads);
  EXPECT_TRUE(quads.empty());
  Frames(10);
  EXPECT_EQ(ps->particleCount(), 0);

  ps->Play();
  Frames(30);
  int live = ps->particleCount();
  ps->StopEmitting();
  Frames(1);
  EXPECT_TRUE(ps->IsAlive());
  EXPECT_LE(ps->particleCount(), live);
  EXPECT_GT(ps->particleCount(), 0);
  Frames(61);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, DeactivatingClearsAndActivatingReplaysOnAwake) {
  auto* ps = MakeEmitter();
  ps->playOnAwake = true;
  ps->rateOverTime = 60;
  ps->startLifetime = {5, 5};
  ps->Play();
  Frames(30);
  ASSERT_GT(ps->particleCount(), 0);
  ps->gameObject()->SetActive(false);
  EXPECT_FALSE(ps->IsAlive());
  Frames(5);
  EXPECT_EQ(ps->particleCount(), 0);  // not stepped while inactive
  ps->gameObject()->SetActive(true);
  EXPECT_TRUE(ps->isPlaying());
  Frames(30);
  EXPECT_NEAR(ps->particleCount(), 30, 1);

  ps->playOnAwake = false;
  ps->gameObject()->SetActive(false);
  ps->gameObject()->SetActive(true);
  EXPECT_FALSE(ps->IsAlive());
}

TEST_F(ParticlesTest, EmissionByRateBurstsAndLimits) {
  struct Case {
    const char* name;
    float rate;
    std::vector<ParticleBurst> bursts;
    float duration;
    bool looping;
    bool emission;
    int maxParticles;
    int frames;
    int expected;
  } cases[] = {
      {"rate 60/s for 1 s", 60, {}, 5, true, true, 1000, 60, 60},
      {"rate across pass ends", 30, {}, 0.25f, true, true, 1000, 120, 60},
      {"looping bursts each pass", 0, {{0, 5}}, 0.5f, true, true, 1000, 65, 15},
      {"bursts within one pass", 0, {{0, 2}, {0.2f, 3}, {0.9f, 7}}, 1, false, true, 1000, 30, 5},
      {"burst at the end of a one-shot", 0, {{1, 4}}, 1, false, true, 1000, 90, 4},
      {"non-looping rate ends with the pass", 60, {}, 0.5f, false, true, 1000, 120, 30},
      {"emission off", 60, {{0, 5}}, 1, true, false, 1000, 60, 0},
      {"capped", 600, {}, 5, true, true, 100, 60, 100},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* ps = MakeEmitter();
    ps->rateOverTime = c.rate;
    ps->bursts = c.bursts;
    ps->duration = c.duration;
    ps->looping = c.looping;
    ps->SetEmissionEnabled(c.emission);
    ps->maxParticles = c.maxParticles;
    ps->startLifetime = {100, 100};
    ps->Play();
    Frames(c.frames);
    EXPECT_NEAR(ps->particleCount(), c.expected, 1);
    Destroy(ps->gameObject());
    Frames(1);
  }
}

TEST_F(ParticlesTest, PrewarmedLoopStartsFull) {
  auto* ps = MakeEmitter();
  ps->rateOverTime = 50;
  ps->duration = 2;
  ps->startLifetime = {1, 1};
  ps->prewarm = true;
  ps->Play();
  EXPECT_NEAR(ps->particleCount(), 50, 2);  // a second's worth: as many as live at once
  float oldest = 0;
  for (auto& p : ps->particles()) oldest = std::max(oldest, p.age);
  EXPECT_GT(oldest, 0.9f);

  ps->Stop();
  ps->looping = false;  // a one-shot is never prewarmed: it would be over before it is seen
  ps->Play();
  EXPECT_EQ(ps->particleCount(), 0);
}

TEST_F(ParticlesTest, ShapesPlaceParticlesInsideThem) {
  struct Case {
    ParticleShape shape;
    float maxX, maxY, maxR;
  } cases[] = {{ParticleShape::Point, 0, 0, 0}, {ParticleShape::Circle, 10, 10, 10}, {ParticleShape::Box, 20, 5, 99}};
  for (auto& c : cases) {
    SCOPED_TRACE(EnumName(c.shape));
    auto* ps = MakeEmitter();
    ps->shape = c.shape;
    ps->radius = 10;
    ps->boxSize = {40, 10};
    ps->startSpeed = {0, 0};
    ps->Emit(300);
    float mx = 0, my = 0, mr = 0;
    for (auto& p : ps->particles()) {
      mx = std::max(mx, std::fabs(p.position.x));
      my = std::max(my, std::fabs(p.position.y));
      mr = std::max(mr, p.position.Length());
    }
    EXPECT_LE(mx, c.maxX + 1e-4f);
    EXPECT_LE(my, c.maxY + 1e-4f);
    EXPECT_LE(mr, c.maxR + 1e-4f);
    if (c.shape != ParticleShape::Point) {
      EXPECT_GT(mx, c.maxX * 0.8f);  // it fills the shape
    }
    Destroy(ps->gameObject());
  }
}

TEST_F(ParticlesTest, DirectionSpreadSpeedAndGravity) {
  auto* ps = MakeEmitter();
  ps->direction = 0;
  ps->spread = 90;
  ps->startSpeed = {10, 20};
  ps->Emit(200);
  for (auto& p : ps->particles()) {
    float angle = std::atan2(p.velocity.y, p.velocity.x) * 180 / 3.14159265f;
    EXPECT_LE(std::fabs(angle), 45.001f);
    EXPECT_GE(p.velocity.Length(), 10 - 1e-3f);
    EXPECT_LE(p.velocity.Length(), 20 + 1e-3f);
  }
  ps->Clear();
  ps->startSpeed = {0, 0};
  ps->gravity = {0, -10};
  ps->startLifetime = {5, 5};
  ps->Emit(1);
  Frames(60);
  ASSERT_EQ(ps->particleCount(), 1);
  EXPECT_NEAR(ps->particles()[0].position.y, -5, 0.2f);  // y = g t^2 / 2
  EXPECT_NEAR(ps->particles()[0].velocity.y, -10, 0.01f);
}

TEST_F(ParticlesTest, QuadsSitWhereTheObjectIsInLocalSpaceAndStayBehindInWorldSpace) {
  auto* local = MakeEmitter("Local");
  auto* world = MakeEmitter("World");
  world->space = ParticleSpace::World;
  for (auto* ps : {local, world}) {
    ps->startSpeed = {0, 0};
    ps->startSize = {10, 10};
    ps->startLifetime = {10, 10};
    ps->gameObject()->rect().SetPosition({100, 50});
    ps->Emit(1);
  }
  std::vector<DrawQuad> q;
  local->CollectQuads(q);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].corners[0], Vec2(95, 45));   // bottom-left
  EXPECT_EQ(q[0].corners[1], Vec2(95, 55));   // top-left
  EXPECT_EQ(q[0].corners[2], Vec2(105, 55));  // top-right
  EXPECT_EQ(q[0].corners[3], Vec2(105, 45));  // bottom-right

  for (auto* ps : {local, world}) ps->gameObject()->rect().SetPosition({-20, 0});
  Frames(1);
  q.clear();
  local->CollectQuads(q);
  world->CollectQuads(q);
  ASSERT_EQ(q.size(), 2u);
  EXPECT_NEAR(Center(q[0]).x, -20, 1e-4);  // moved with its emitter
  EXPECT_NEAR(Center(q[1]).x, 100, 1e-4);  // left where it was emitted
  EXPECT_NEAR(Center(q[1]).y, 50, 1e-4);

  // A scaled emitter draws larger particles in both spaces.
  local->gameObject()->rect().localScale = {2, 2, 1};
  world->gameObject()->rect().localScale = {2, 2, 1};
  world->Emit(1);
  q.clear();
  local->CollectQuads(q);
  world->CollectQuads(q);
  EXPECT_NEAR(q[0].corners[2].x - q[0].corners[0].x, 20, 1e-3);
  EXPECT_NEAR(q[2].corners[2].x - q[2].corners[0].x, 20, 1e-3);
}

TEST_F(ParticlesTest, QuadColourSizeSpriteAndStretchFollowTheSettings) {
  auto* ps = MakeEmitter();
  ps->startSpeed = {30, 30};
  ps->direction = 0;  // moving right
  ps->startSize = {4, 4};
  ps->startLifetime = {1, 1};
  ps->startColor = {Color(1, 0, 0, 1), Color(1, 0, 0, 1)};
  ps->endColor = Color(1, 1, 1, 0);
  ps->endSize = 3;
  ps->stretch = 5;
  ps->alignToVelocity = true;
  ps->sprite = std::make_shared<Sprite>();
  ps->Emit(1);
  Frames(30);  // half its life
  std::vector<DrawQuad> q;
  ps->CollectQuads(q);
  ASSERT_EQ(q.size(), 1u);
  EXPECT_NEAR(q[0].color.r, 1, 1e-5);
  EXPECT_NEAR(q[0].color.a, 0.5f, 0.02f);
  EXPECT_EQ(q[0].sprite, ps->sprite);
  float width = Vec2::Distance(q[0].corners[0], q[0].corners[3]);   // across the motion
  float length = Vec2::Distance(q[0].corners[0], q[0].corners[1]);  // along it
  EXPECT_NEAR(width, 8, 0.2f);   // size 4 grown halfway to 12
  EXPECT_NEAR(length, 40, 1.f);  // stretched 5 times
  EXPECT_NEAR(std::fabs(q[0].corners[1].x - q[0].corners[0].x), length, 1e-3);  // long side along x
}

TEST_F(ParticlesTest, RunsRepeatWithTheRunsSeed) {
  auto run = [&](uint64_t runSeed, int fixedSeed) {
    Random::InitState(runSeed);
    auto* ps = MakeEmitter();
    ps->seed = fixedSeed;
    ps->shape = ParticleShape::Circle;
    ps->spread = 360;
    ps->startSpeed = {1, 50};
    ps->startLifetime = {0.5f, 2};
    ps->rateOverTime = 100;
    ps->Play();
    Frames(45);
    std::vector<float> xs;
    for (auto& p : ps->particles()) xs.push_back(p.position.x);
    Destroy(ps->gameObject());
    Frames(1);
    return xs;
  };
  auto a = run(7, 0), b = run(7, 0), c = run(8, 0);
  EXPECT_FALSE(a.empty());
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
  EXPECT_EQ(run(7, 42), run(8, 42));  // a fixed seed ignores the run's seed
}

TEST_F(ParticlesTest, ContentFieldsLoadFromJson) {
  auto tree = LoadTreeJson(R"({"name":"Fire","components":[{"type":"ParticleSystem",
      "looping":false,"duration":0.5,"rateOverTime":0,"bursts":[{"time":0,"count":12}],
      "startLifetime":{"min":2,"max":2},"startSize":{"min":3,"max":6},"shape":"Box","boxSize":[8,2],
      "space":"World","gravity":[0,-9],"startColor":{"min":"FF8000FF","max":"FFFF00FF"},"seed":5}]})",
                           "fire.json");
  ASSERT_TRUE(tree);
  auto* live = engine->AddRoot(std::move(tree));
  auto* ps = live->GetComponent<ParticleSystem>();
  ASSERT_TRUE(ps);
  EXPECT_EQ(ps->shape, ParticleShape::Box);
  EXPECT_EQ(ps->space, ParticleSpace::World);
  EXPECT_TRUE(ps->isPlaying());  // plays on awake by default
  Frames(1);
  EXPECT_EQ(ps->particleCount(), 12);
  for (auto& p : ps->particles()) {
    EXPECT_GE(p.size, 3);
    EXPECT_LE(p.size, 6);
    EXPECT_LE(std::fabs(p.position.x), 4.001f);
    EXPECT_GE(p.color.g, 0.5f - 1e-3f);
  }
  EXPECT_EQ(ParticleWorld::Get().particleCount(), 12);
  ASSERT_TRUE(TypeRegistry::Get().Find("ParticleSystem"));
}

// Calm motion: a particle of light rises from nothing over the first quarter of its life and then
// fades as usual, so a flame's flicker is a shimmer, not a pop; other particles are untouched.
TEST_F(ParticlesTest, CalmMotionSwellsLightInInsteadOfPoppingIt) {
  struct Case {
    BlendMode blend;
    bool calm;
    float atBirth, peak;  // alpha a frame after birth, highest alpha over the life
  } cases[] = {
      {BlendMode::Additive, false, 1, 1},
      {BlendMode::Additive, true, 0.01f, 0.75f},
      {BlendMode::Normal, true, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.blend == BlendMode::Additive ? "light" : "plain") + (c.calm ? ", calm" : ""));
    engine->SetCalmMotion(c.calm);
    auto* ps = MakeEmitter();
    ps->blend = c.blend;
    ps->startLifetime = {1, 1};
    ps->startColor = {Color(1, 1, 1, 1), Color(1, 1, 1, 1)};
    ps->endColor = Color(1, 1, 1, 0);
    ps->Emit(1);
    float first = -1, peak = 0;
    float previous = 0, steepest = 0;
    for (int i = 0; i < 58; ++i) {
      std::vector<DrawQuad> q;
      ps->CollectQuads(q);
      ASSERT_EQ(q.size(), 1u);
      if (first < 0) first = q[0].color.a;
      if (i > 0) steepest = std::max(steepest, std::fabs(q[0].color.a - previous));
      previous = q[0].color.a;
      peak = std::max(peak, q[0].color.a);
      Frames(1);
    }
    EXPECT_NEAR(first, c.atBirth, 0.02f);
    EXPECT_NEAR(peak, c.peak, 0.03f);
    EXPECT_LT(steepest, 0.1f) << "no jump between two frames";
    Destroy(ps->gameObject());
    Frames(1);
  }
  engine->SetCalmMotion(false);
}

// Emitters drawn by the offscreen renderer: how their blend mode and their room's light show.
class ParticleDrawTest : public ui_testing::UiTest {
 protected:
  ParticleDrawTest() : renderer(Renderer::CreateOffscreen(1136, 768)) {
    canvas = MakeCanvas();
    room = MakeImage(canvas->gameObject(), "Room", {0, 0}, {4000, 4000}, Color{100 / 255.f, 100 / 255.f, 100 / 255.f, 1})
               ->GetComponent<Image>();
    auto* go = GameObject::Create("Fire", canvas->gameObject());
    ps = go->AddComponent<ParticleSystem>();
    ps->Stop();
    ps->rateOverTime = 0;
    ps->startSpeed = {0, 0};
    ps->startSize = {300, 300};
    ps->startLifetime = {100, 100};
    ps->endColor = Color::White();
    ps->startColor = {Color{200 / 255.f, 100 / 255.f, 40 / 255.f, 0.5f}, Color{200 / 255.f, 100 / 255.f, 40 / 255.f, 0.5f}};
    ps->Play();
    ps->Emit(1);
  }
  // The picture's pixel at the particle's centre.
  std::array<int, 3> Centre() {
    Frames(1);
    renderer->RenderFrame(*engine);
    uint32_t v = renderer->PixelAt(568, 384);
    return {int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF)};
  }
  static SpriteRef WhiteSprite() {
    auto s = std::make_shared<Sprite>();
    s->texture = Texture::FromPixels(4, 4, std::vector<uint8_t>(4 * 4 * 4, 255), "test/white");
    s->rect = {0, 0, 4, 4};
    return s;
  }
  std::unique_ptr<Renderer> renderer;
  Canvas* canvas = nullptr;
  Image* room = nullptr;
  ParticleSystem* ps = nullptr;
};

void ExpectRgb(std::array<int, 3> got, std::array<int, 3> want, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], 3) << what << " channel " << i;
}

TEST_F(ParticleDrawTest, AdditiveParticlesBrightenWhatIsUnderThemOnEveryDrawingPath) {
  ASSERT_TRUE(renderer);
  // Half-transparent (200, 100, 40) over grey 100: covering mixes to (150, 100, 70); adding
  // gives 100 + half the colour, (200, 150, 120), brighter in every channel.
  struct Case {
    const char* what;
    bool sprite;
    float rotation;  // a turned quad takes the triangle path, an upright one the blitter
  };
  const Case cases[] = {{"plain quad", false, 0}, {"sprite", true, 0}, {"turned plain quad", false, 30}, {"turned sprite", true, 30}};
  for (const Case& c : cases) {
    ps->sprite = c.sprite ? WhiteSprite() : nullptr;
    ps->Clear();
    ps->startRotation = {c.rotation, c.rotation};
    ps->Emit(1);
    ps->blend = BlendMode::Normal;
    ExpectRgb(Centre(), {150, 100, 70}, std::string(c.what) + ", normal");
    ps->blend = BlendMode::Additive;
    ExpectRgb(Centre(), {200, 150, 120}, std::string(c.what) + ", additive");
  }
  // Light adds up to white and no further.
  ps->Emit(3);
  ExpectRgb(Centre(), {255, 255, 180}, "four layers");
}

TEST_F(ParticleDrawTest, AFireDimsWithTheRoomItTakesItsLightFrom) {
  ASSERT_TRUE(renderer);
  ps->blend = BlendMode::Additive;
  // The room is drawn by two cross-fading pictures; the one that is off lends no light.
  auto* other = MakeImage(canvas->gameObject(), "RoomB", {0, 0}, {10, 10}, Color::Black());
  other->SetActive(false);
  ps->lightFrom = {room, other->GetComponent<Image>()};
  room->color = Color::Black();  // lights out: only the fire shows, in the room's light
  ExpectRgb(Centre(), {0, 0, 0}, "a black room blacks the fire out");
  room->color = {0.5f, 0.5f, 0.5f, 1};
  ExpectRgb(Centre(), {128 + 50, 128 + 25, 128 + 10}, "half light: the fire at half over the room at half");
  // A state tint dims the room and so the fire; without a light source the fire keeps its colour.
  room->color = {100 / 255.f, 100 / 255.f, 100 / 255.f, 1};
  room->stateTint = {0.5f, 0.5f, 0.5f, 1};
  ExpectRgb(Centre(), {50 + 20, 50 + 10, 50 + 4}, "state tint");
  ps->lightFrom.clear();
  ExpectRgb(Centre(), {50 + 100, 50 + 50, 50 + 20}, "no light source: full colour");
}

}  // namespace
