#include "game/persistence/game_data.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include <filesystem>
#include <optional>

#include "game/persistence/game_constant.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/sequence.h"
#include "platform/core/single_instance.h"
#include "platform/ui/graphics.h"

PLATFORM_REGISTER_TYPE(GameData, "GameData");

using platform::Files;
using platform::Log;

// ---- XMLDataSerializer ----------------------------------------------------------------------

std::string XMLDataSerializer::Write(const AbstractDataPersister& dataPersister) {
  return platform::xml::WriteDocument(dataPersister, ROOT, ROOT);
}

platform::xml::ReadResult XMLDataSerializer::Read(std::string_view text, const platform::xml::ReadOptions& options) {
  return platform::xml::ReadDocumentAs<AbstractDataPersister>(text, ROOT, ROOT, options);
}

bool XMLDataSerializer::Save(const AbstractDataPersister& dataPersister, const std::string& path) {
  return Files::WriteAllText(path, Write(dataPersister));
}

std::unique_ptr<AbstractDataPersister> XMLDataSerializer::Load(std::unique_ptr<AbstractDataPersister> dp,
                                                               const std::string& path, std::string* error) {
  if (!Exists(path)) {
    dp->Reset();
    Save(*dp, path);
    return dp;
  }
  return ReadFile(path, error);
}

std::unique_ptr<AbstractDataPersister> XMLDataSerializer::ReadFile(const std::string& path, std::string* error) {
  auto fail = [&](std::string why) -> std::unique_ptr<AbstractDataPersister> {
    if (error) *error = std::move(why);
    return nullptr;
  };
  std::error_code ec;
  auto size = std::filesystem::file_size(path, ec);
  if (ec) return fail("it cannot be read");
  if (size > MAX_FILE_BYTES) return fail("it is larger than " + std::to_string(MAX_FILE_BYTES >> 20) + " MB");
  auto text = Files::ReadAllText(path, MAX_FILE_BYTES);
  if (!text) return fail("it cannot be read");
  auto r = Read(*text);
  if (!r) return fail(r.error);
  return platform::OwnedAs<AbstractDataPersister>(std::move(r.record));
}

namespace {
std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}
}  // namespace

std::unique_ptr<AbstractDataPersister> XMLDataSerializer::LoadOrRecoverAny(
    const std::function<std::unique_ptr<AbstractDataPersister>()>& makeDefault, const std::string& path,
    const std::function<std::string(const AbstractDataPersister&)>& accept) {
  if (!Exists(path)) {
    auto dp = makeDefault();
    return dp ? Load(std::move(dp), path) : nullptr;
  }
  std::string error;
  auto loaded = ReadFile(path, &error);
  if (loaded) {
    error = accept(*loaded);
    if (error.empty()) return loaded;
  }
  auto dp = makeDefault();
  if (!dp) return nullptr;
  std::string aside = path + ".corrupt-" + UtcStamp();
  for (int n = 1; Exists(aside); ++n) aside = path + ".corrupt-" + UtcStamp() + "-" + std::to_string(n);
  bool moved = Files::Move(path, aside);
  Log::Error("Save file " + path + " could not be used (" + error + "); " +
             (moved ? "kept as " + aside : std::string("it could not be moved aside")) + " and rebuilt from its default");
  if (!moved) Delete(path);
  dp->Reset();
  Save(*dp, path);
  return dp;
}

bool XMLDataSerializer::Exists(const std::string& path) const { return Files::Exists(path); }

void XMLDataSerializer::Delete(const std::string& path) {
  if (Exists(path)) Files::Delete(path);
}

// ---- GameData -------------------------------------------------------------------------------

namespace {
struct Hook {
  int id;
  GameData::StartHook fn;
};
std::vector<Hook>& Hooks() {
  static std::vector<Hook> h;
  return h;
}
int nextHookId = 1;
}  // namespace

int GameData::AddStartHook(StartHook hook) {
  Hooks().push_back({nextHookId, std::move(hook)});
  return nextHookId++;
}

void GameData::RemoveStartHook(int id) {
  std::erase_if(Hooks(), [&](const Hook& h) { return h.id == id; });
}

GameData::GameData()
    : _playerData(std::make_unique<PlayerDataPersister>()),
      _hintPersister(std::make_unique<HintsPersister>()),
      _settingsData(std::make_unique<SettingsData>()),
      _optionsData(std::make_unique<OptionsData>()) {}

GameData::~GameData() {
  if (Instance == this) Instance = nullptr;
}

void GameData::Awake() {
  if (!platform::BecomeSingleInstance(Instance, this)) return;
  if (auto* e = platform::Engine::TryGet()) e->SetTargetFrameRate(60);
  _isPrimary = true;
  platform::DontDestroyOnLoad(gameObject());
  LoadAll();
}

void GameData::Start() {
  if (!_isPrimary) return;
  auto hooks = Hooks();  // a hook may add or remove hooks
  for (auto& h : hooks) h.fn(*this);
}

void GameData::OnDestroy() {
  if (Instance != this) return;
  Instance = nullptr;
  // The next store (a new run in the same process) starts from the platform's own defaults.
  platform::Text::textScale = 1;
  if (auto* e = platform::Engine::TryGet()) {
    e->SetSuspendOnFocusLoss(false);
    e->SetCalmMotion(false);
  }
}

namespace {
bool IsPlainName(const std::string& s) { return !s.empty() && s.find('/') == std::string::npos && Files::IsSafeRelativePath(s); }
}  // namespace

namespace {
// The scene name of a fixed scene file as the writer writes it: the document's opening, then the
// name as the first element, in plain text. Any other form gives nothing, and the file is read
// whole to find it.
std::optional<std::string> WrittenSceneName(std::string_view text) {
  static const std::string opening = [] {
    SceneDataPersister probe;
    probe.SceneName = "x";
    std::string t = XMLDataSerializer::Write(probe);
    return t.substr(0, t.find("<SceneName>") + std::string_view("<SceneName>").size());
  }();
  constexpr std::string_view close = "</SceneName>";
  if (!text.starts_with(opening)) return std::nullopt;
  text.remove_prefix(opening.size());
  size_t end = text.find('<');
  if (end == std::string_view::npos || !text.substr(end).starts_with(close)) return std::nullopt;
  std::string_view name = text.substr(0, end);
  if (name.find_first_of(std::string_view("&\r\0", 3)) != std::string_view::npos) return std::nullopt;
  return std::string(name);
}
}  // namespace

std::unique_ptr<SceneDataPersister> GameData::ReadFixedScene(const std::string& res, const std::string& text) const {
  ++_sceneFilesRead;
  auto r = XMLDataSerializer::Read(text);
  const bool read = static_cast<bool>(r);
  auto fixed = platform::OwnedAs<SceneDataPersister>(std::move(r.record));
  if (!fixed) Log::Error("Fixed scene file " + res + ": " + (read ? "it does not hold a SceneDataPersister" : r.error));
  return fixed;
}

void GameData::LoadScenes(bool overwriteEditable) {
  for (const std::string& res : platform::Resources::ListFolder(GameConstant::SAVED_DATA_FOLDER, {".xml"})) {
    auto text = platform::Resources::LoadText(res);
    if (!text) {
      Log::Error("Fixed scene file " + res + " cannot be read");
      continue;
    }
    // The name alone says where the scene's editable file is; its records wait until needed.
    std::unique_ptr<SceneDataPersister> fixed;
    std::string name;
    if (auto written = WrittenSceneName(*text); written && !overwriteEditable) {
      name = *written;
    } else {
      fixed = ReadFixedScene(res, *text);
      if (!fixed) continue;
      name = fixed->SceneName;
    }
    // The scene name becomes a file name in the data folder.
    if (!IsPlainName(name)) {
      Log::Error("Fixed scene file " + res + ": scene name '" + name + "' cannot name a file");
      continue;
    }
    if (_editableSceneDatas.count(name) || _unreadScenes.count(name)) {
      Log::Error("Fixed scene file " + res + ": scene '" + name + "' is already defined by another file");
      continue;
    }
    std::string path = GetEditablePath(name);
    if (overwriteEditable) {
      WriteRecord(*fixed, path);
      _editableSceneDatas[name] = std::move(fixed);
      continue;
    }
    if (_dataSerializer.Exists(path)) {
      _unreadScenes[name] = UnreadScene{res, std::move(fixed)};
      continue;
    }
    // A first start writes every scene's file now, from its fixed record.
    if (!fixed && !(fixed = ReadFixedScene(res, *text))) continue;
    _editableSceneDatas[name] = _dataSerializer.LoadOrRecover<SceneDataPersister>(std::move(fixed), path);
  }
}

SceneDataPersister* GameData::ReadScene(const std::string& sceneName) const {
  const std::string name = sceneName;  // may be the key about to be erased
  auto it = _unreadScenes.find(name);
  if (it == _unreadScenes.end()) return nullptr;
  UnreadScene unread = std::move(it->second);
  _unreadScenes.erase(it);
  std::string path = GetEditablePath(name);
  // The fixed record is needed only when the editable file is missing or cannot be used; a fixed
  // file that cannot be read makes the scene unknown, its editable file left as it is.
  auto makeDefault = [&]() -> std::unique_ptr<SceneDataPersister> {
    if (unread.fixed) return std::move(unread.fixed);
    auto text = platform::Resources::LoadText(unread.resource);
    if (!text) {
      Log::Error("Fixed scene file " + unread.resource + " cannot be read");
      return nullptr;
    }
    auto fixed = ReadFixedScene(unread.resource, *text);
    if (fixed && fixed->SceneName != name) {
      Log::Error("Fixed scene file " + unread.resource + ": it holds scene '" + fixed->SceneName + "', not '" + name + "'");
      return nullptr;
    }
    return fixed;
  };
  if (_dataSerializer.Exists(path)) ++_sceneFilesRead;
  auto rec = _dataSerializer.LoadOrRecoverWith<SceneDataPersister>(makeDefault, path, [&](const SceneDataPersister& s) -> std::string {
    return s.SceneName == name ? "" : "it holds scene '" + s.SceneName + "', not '" + name + "'";
  });
  if (!rec) return nullptr;
  return (_editableSceneDatas[name] = std::move(rec)).get();
}

void GameData::LoadAll() {
  // A save moment cut short by a crash is completed or dropped before anything is read.
  Files::RecoverWriteSets(Files::PersistentDataPath());
  _editableSceneDatas.clear();
  _unreadScenes.clear();
  _sceneFilesRead = 0;
  _currentSceneData = nullptr;
  _unreadCurrentScene.clear();
  LoadScenes(false);
  _settingsData = _dataSerializer.LoadOrRecover(std::make_unique<SettingsData>(), GetSettingsDataPath());
  _optionsData = _dataSerializer.LoadOrRecover<OptionsData>(std::make_unique<OptionsData>(), GetOptionsDataPath(),
                                                            [](const OptionsData& o) { return o.Problem(); });
  ApplyOptions();
  _playerData = _dataSerializer.LoadOrRecover(std::make_unique<PlayerDataPersister>(), GetPlayerDataPath());
  StartInAKnownScene();
  _hintPersister = _dataSerializer.LoadOrRecover(std::make_unique<HintsPersister>(), GetHintDataPath());
  TakeSnapshot();
}

constexpr std::string_view kFirstScene = "Scene1";

// A player file from another content version (or edited) may name a room that is not there; the
// player would stand in an empty room with no way out. The previous room, or the first one, is
// where the game can go on; the next save moment writes it.
void GameData::StartInAKnownScene() {
  std::string& cur = _playerData->_currentScene;
  // The current scene's records are read when play asks for them, not for the title.
  auto choose = [&](const std::string& scene) {
    if (!HasScene(scene)) return false;
    _currentSceneData = nullptr;
    _unreadCurrentScene.clear();
    if (auto it = _editableSceneDatas.find(scene); it != _editableSceneDatas.end()) _currentSceneData = it->second.get();
    else _unreadCurrentScene = scene;
    return true;
  };
  if (choose(cur) || (_editableSceneDatas.empty() && _unreadScenes.empty())) return;  // no rooms at all: nothing to choose
  const std::string& prev = _playerData->_previousScene;
  std::string to = HasScene(prev) ? prev : std::string(kFirstScene);
  Log::Warning("Player file names the unknown scene '" + cur + "'; starting in '" + to + "'");
  cur = to;
  choose(cur);
}

bool GameData::HasScene(const std::string& sceneName) const {
  return _editableSceneDatas.count(sceneName) || _unreadScenes.count(sceneName);
}

SceneDataPersister* GameData::GetEditableSceneData(const std::string& sceneName) const {
  auto it = _editableSceneDatas.find(sceneName);
  return it != _editableSceneDatas.end() ? it->second.get() : ReadScene(sceneName);
}

const std::map<std::string, std::unique_ptr<SceneDataPersister>>& GameData::EditableSceneDatas() const {
  while (!_unreadScenes.empty()) ReadScene(_unreadScenes.begin()->first);
  return _editableSceneDatas;
}

SceneDataPersister* GameData::GetSceneData() const {
  if (!_currentSceneData && !_unreadCurrentScene.empty()) {
    std::string scene = std::move(_unreadCurrentScene);
    _unreadCurrentScene.clear();
    _currentSceneData = GetEditableSceneData(scene);
  }
  return _currentSceneData;
}

bool GameData::SetCurrentSceneData(const std::string& curScene) {
  SceneDataPersister* s = GetEditableSceneData(curScene);
  if (!s) return false;
  _currentSceneData = s;
  _unreadCurrentScene.clear();
  return true;
}

namespace {
const char* SnapshotRoot() {
  const char* root = std::getenv("ESCAPE_SAVE_SNAPSHOTS");
  return root && *root ? root : nullptr;
}
}  // namespace

bool GameData::WriteRecord(const AbstractDataPersister& record, const std::string& path) {
  SaveMoment moment(this);  // a lone write is a moment of one file
  std::string text = XMLDataSerializer::Write(record);
  for (auto& f : _staged)
    if (f.path == path) {
      f.text = std::move(text);  // the latest record of a file wins
      return moment.Close();
    }
  _staged.push_back({path, std::move(text)});
  return moment.Close();
}

GameData::SaveMoment::SaveMoment(GameData* gd) : _gd(gd), _open(gd != nullptr) {
  if (_gd) ++_gd->_momentDepth;
}

GameData::SaveMoment::~SaveMoment() { Close(); }

bool GameData::SaveMoment::Close() {
  if (!_open) return true;
  _open = false;
  if (--_gd->_momentDepth > 0) return true;
  return _gd->FlushSaveMoment();
}

bool GameData::FlushSaveMoment() {
  if (_staged.empty()) return true;
  if (_saveFailing) {
    // Memory has moved on since a failed save (perhaps a reset, or a scene left since): only every
    // record written together matches it again, so the disk never mixes the two.
    auto add = [&](const AbstractDataPersister& r, const std::string& path) {
      for (auto& f : _staged)
        if (f.path == path) return;
      _staged.push_back({path, XMLDataSerializer::Write(r)});
    };
    for (auto& [name, scene] : EditableSceneDatas()) add(*scene, GetEditablePath(name));
    add(*_playerData, GetPlayerDataPath());
    add(*_hintPersister, GetHintDataPath());
    add(*_settingsData, GetSettingsDataPath());
    add(*_optionsData, GetOptionsDataPath());
  }
  auto files = std::move(_staged);
  _staged.clear();
  bool ok = Files::WriteAllTextSet(files);
  NoteSaveResult(ok, files.size());
  return ok;
}

void GameData::NoteSaveResult(bool ok, size_t files) {
  if (ok) {
    if (_saveFailing) Log::Info("Progress is saved again");
    _saveFailing = false;
    // Snapshots are taken at the end of the frame, when the game is at rest: a moment that wrote
    // its files one by one would still show as one, and a crash between them as a mix.
    if (SnapshotRoot() && !_snapshotPending) {
      _snapshotPending = true;
      StartSequence(platform::AtEndOfFrame([this] {
        _snapshotPending = false;
        TakeSnapshot();
      }));
    }
    return;
  }
  // The cause is on the line before; memory keeps the progress and the next save moment tries again.
  Log::Error("Progress could not be saved (" + std::to_string(files) + " file(s)); the files on disk are as before");
  if (!_saveFailing) _failureNoticePending = true;
  _saveFailing = true;
}

bool GameData::TakeSaveFailureNotice() {
  bool pending = _failureNoticePending;
  _failureNoticePending = false;
  return pending;
}

// A testing aid: with ESCAPE_SAVE_SNAPSHOTS set to a folder, the save files as they stand after
// start-up and after each frame that saved are copied to a new numbered folder in it, so a crash
// test can tell the state of one moment from a mix of two.
void GameData::TakeSnapshot() const {
  const char* root = SnapshotRoot();
  if (!root) return;
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::create_directories(root, ec);
  int n = 0;
  for (auto it = fs::directory_iterator(root, ec); !ec && it != fs::directory_iterator(); it.increment(ec)) ++n;
  char name[16];
  std::snprintf(name, sizeof name, "%04d", n);
  fs::path dest = fs::path(root) / name;
  fs::create_directories(dest, ec);
  for (const std::string& f : Files::ListDirectory(Files::PersistentDataPath()))
    if (f.ends_with(GameConstant::SAVED_FILE_FORMAT))
      fs::copy_file(fs::path(Files::PersistentDataPath()) / f, dest / f, fs::copy_options::overwrite_existing, ec);
}

bool GameData::SaveScene(const SceneDataPersister& scene) { return WriteRecord(scene, GetEditablePath(scene.SceneName)); }

bool GameData::SaveCurrentScene() {
  SceneDataPersister* current = GetSceneData();
  if (!current) return false;
  return SaveScene(*current);
}

bool GameData::SaveAllScene() {
  SaveMoment moment(this);
  for (auto& [name, scene] : EditableSceneDatas()) SaveScene(*scene);
  return moment.Close();
}

bool GameData::SavePlayerData() { return WriteRecord(*_playerData, GetPlayerDataPath()); }

bool GameData::SavePlayerData(const std::string& curScene, const std::string& nextScene) {
  _playerData->_previousScene = curScene;
  _playerData->_currentScene = nextScene;
  return SavePlayerData();
}

bool GameData::SaveHintData() { return WriteRecord(*_hintPersister, GetHintDataPath()); }

bool GameData::SaveSettingsData() { return WriteRecord(*_settingsData, GetSettingsDataPath()); }

bool GameData::SaveOptionsData() { return WriteRecord(*_optionsData, GetOptionsDataPath()); }

void GameData::ApplyOptions() const {
  platform::Text::textScale = _optionsData->TextScale();
  if (auto* e = platform::Engine::TryGet()) {
    e->SetSuspendOnFocusLoss(_optionsData->_pauseOnFocusLoss);
    e->SetCalmMotion(_optionsData->_reducedMotion);
  }
}

const OptionsData& OptionsData::Current() {
  static const OptionsData defaults;
  auto* gd = GameData::Instance;
  return gd ? gd->GetOptionsData() : defaults;
}

void GameData::SaveNote(uint32_t noteIndex) { _playerData->_notes.push_back(noteIndex); }

bool GameData::DoesNoteExist(EntryName noteSolution) const {
  for (uint32_t n : _playerData->_notes)
    if (n == static_cast<uint32_t>(noteSolution)) return true;
  return false;
}

void GameData::SaveInventory(InventoryXmlData inventory) { _playerData->_inventories.push_back(std::move(inventory)); }

void GameData::ResetGameData() {
  // Every scene, the hints and the player go back together, or not at all.
  SaveMoment moment(this);
  _currentSceneData = nullptr;
  _unreadCurrentScene.clear();
  _editableSceneDatas.clear();
  _unreadScenes.clear();
  Log::Info("Editable scene data count: " + std::to_string(_editableSceneDatas.size()));
  LoadScenes(true);
  _hintPersister->Reset();
  SaveHintData();
  _playerData->Reset();
  SavePlayerData();
  moment.Close();
}

namespace {
std::string DataFile(std::string_view name) {
  return Files::Combine(Files::PersistentDataPath(), std::string(name) + std::string(GameConstant::SAVED_FILE_FORMAT));
}
}  // namespace

std::string GameData::GetEditablePath(const std::string& curScene) const {
  return DataFile(curScene + std::string(GameConstant::EDITABLE_SAVED_DATA_SUFFIX));
}
std::string GameData::GetPlayerDataPath() const { return DataFile(GameConstant::SAVED_PLAYER_DATA_NAME); }
std::string GameData::GetHintDataPath() const { return DataFile(GameConstant::SAVED_HINT_DATA_NAME); }
std::string GameData::GetSettingsDataPath() const { return DataFile(GameConstant::SAVED_SETTINGS_DATA_NAME); }
std::string GameData::GetOptionsDataPath() const { return DataFile(GameConstant::SAVED_OPTIONS_DATA_NAME); }

std::string GameData::GetFixedDataPath(const std::string& curScene) const {
  return Files::Combine(platform::Resources::ContentRoot() + "/Resources/" + std::string(GameConstant::SAVED_DATA_FOLDER) + "/",
                        curScene + std::string(GameConstant::SAVED_FILE_FORMAT));
}
