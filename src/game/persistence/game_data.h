#pragma once
// The game's store of persistent state: every scene record, the player's progress, the hints and
// the settings, loaded when the store is created and written at fixed moments.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/persistence/persisters.h"
#include "platform/core/files.h"
#include "platform/xml/xml_records.h"

// Reads and writes save files. Every write is atomic; a file that cannot be read is never lost.
class XMLDataSerializer {
 public:
  static constexpr size_t MAX_FILE_BYTES = 32u << 20;
  static constexpr std::string_view ROOT = "AbstractDataPersister";

  // The document text of a record, and a record from document text.
  static std::string Write(const AbstractDataPersister& dataPersister);
  static platform::xml::ReadResult Read(std::string_view text, const platform::xml::ReadOptions& options = {});

  // Creates or overwrites the file atomically; false (and an error line) when it failed.
  bool Save(const AbstractDataPersister& dataPersister, const std::string& path);
  // A missing file: `dp` is Reset(), written and returned. Otherwise the record in the file, or
  // null with `error` set when the file cannot be read (too large, malformed, unknown type).
  std::unique_ptr<AbstractDataPersister> Load(std::unique_ptr<AbstractDataPersister> dp, const std::string& path,
                                              std::string* error = nullptr);
  // Load, insisting on a T (and on `accept` when given). A file that cannot be read or holds
  // the wrong record is moved aside as "<path>.corrupt-<UTC time>", logged, and rebuilt from
  // `dp` as if it were missing.
  template <class T>
  std::unique_ptr<T> LoadOrRecover(std::unique_ptr<T> dp, const std::string& path,
                                   const std::function<std::string(const T&)>& accept = {});
  // The same with the default made only when it is needed; when `makeDefault` gives none, the
  // result is null and the file is left as it is.
  template <class T>
  std::unique_ptr<T> LoadOrRecoverWith(const std::function<std::unique_ptr<T>()>& makeDefault, const std::string& path,
                                       const std::function<std::string(const T&)>& accept = {});

  bool Exists(const std::string& path) const;
  void Delete(const std::string& path);

 private:
  std::unique_ptr<AbstractDataPersister> ReadFile(const std::string& path, std::string* error);
  std::unique_ptr<AbstractDataPersister> LoadOrRecoverAny(
      const std::function<std::unique_ptr<AbstractDataPersister>()>& makeDefault, const std::string& path,
      const std::function<std::string(const AbstractDataPersister&)>& accept);
};

template <class T>
std::unique_ptr<T> XMLDataSerializer::LoadOrRecover(std::unique_ptr<T> dp, const std::string& path,
                                                    const std::function<std::string(const T&)>& accept) {
  return LoadOrRecoverWith<T>([&] { return std::move(dp); }, path, accept);
}

template <class T>
std::unique_ptr<T> XMLDataSerializer::LoadOrRecoverWith(const std::function<std::unique_ptr<T>()>& makeDefault,
                                                        const std::string& path,
                                                        const std::function<std::string(const T&)>& accept) {
  auto check = [&](const AbstractDataPersister& r) -> std::string {
    auto* t = dynamic_cast<const T*>(&r);
    if (!t) return "it holds a " + std::string(r.TypeName()) + ", not a " + platform::TypeNameOf<T>();
    return accept ? accept(*t) : std::string();
  };
  auto r = LoadOrRecoverAny([&]() -> std::unique_ptr<AbstractDataPersister> { return makeDefault(); }, path, check);
  return platform::OwnedAs<T>(std::move(r));
}

// Callers keep and change the very records the store writes: the pointers and references it
// hands out stay valid until ResetGameData() or LoadAll() replaces the records. A scene's records
// are read from its file when they are first asked for (the title needs none); a first start, which
// writes every scene's file, keeps the records it wrote.
class GameData : public platform::Component {
 public:
  static inline GameData* Instance = nullptr;

  // Steps run once before the store's first frame, after the start-up load (the music and effect
  // managers take the saved volumes here).
  using StartHook = std::function<void(GameData&)>;
  static int AddStartHook(StartHook hook);
  static void RemoveStartHook(int id);

  GameData();
  ~GameData() override;

  SceneDataPersister* GetSceneData() const;
  // The record of that scene, or null.
  SceneDataPersister* GetEditableSceneData(const std::string& sceneName) const;
  // Whether the scene is known, without reading its records.
  bool HasScene(const std::string& sceneName) const;
  // How many scene files (fixed or editable) have been parsed since the store was loaded.
  size_t SceneFilesRead() const { return _sceneFilesRead; }
  // Makes a known scene's record current; false (and no change) for an unknown scene.
  bool SetCurrentSceneData(const std::string& curScene);

  // Each returns false (after an error line) when the file could not be written; the records in
  // memory are kept either way. Inside a save moment they only stage the file (and return true).
  bool SaveCurrentScene();
  bool SaveAllScene();
  bool SaveScene(const SceneDataPersister& scene);
  bool SavePlayerData();
  bool SavePlayerData(const std::string& curScene, const std::string& nextScene);
  bool SaveHintData();
  bool SaveSettingsData();
  bool SaveOptionsData();
  // Hands the options to the platform: the text scale every text is drawn at, and whether the
  // game stops while its window is not in front.
  void ApplyOptions() const;

  // A save moment: every file saved while one is open (nested ones join the outermost) is written
  // when it closes, as one set that lands whole or not at all.
  class SaveMoment {
   public:
    explicit SaveMoment(GameData* gd);
    ~SaveMoment();
    SaveMoment(const SaveMoment&) = delete;
    SaveMoment& operator=(const SaveMoment&) = delete;
    // Writes the set now (the outermost moment only); false when it could not be written.
    bool Close();

   private:
    GameData* _gd;
    bool _open;
  };

  // True once after a save failed (until a later save succeeds the failures are not told again):
  // the screen on view tells the player their progress could not be saved.
  bool TakeSaveFailureNotice();
  bool SaveIsFailing() const { return _saveFailing; }
  // The line told to the player.
  static constexpr std::string_view SAVE_FAILED_TEXT_ID = "save_failed";

  PlayerDataPersister& GetPlayerData() { return *_playerData; }
  HintsPersister& GetHintData() { return *_hintPersister; }
  SettingsData& GetSettingsData() { return *_settingsData; }
  OptionsData& GetOptionsData() { return *_optionsData; }
  // Every scene's record (those not read yet are read now).
  const std::map<std::string, std::unique_ptr<SceneDataPersister>>& EditableSceneDatas() const;

  void SaveNote(uint32_t noteIndex);
  bool DoesNoteExist(EntryName noteSolution) const;
  void SaveInventory(InventoryXmlData inventory);

  // Every editable scene file is overwritten from its fixed resource, and the hints and the
  // player go back to their defaults. Settings are kept.
  void ResetGameData();

  std::string GetEditablePath(const std::string& curScene) const;
  std::string GetPlayerDataPath() const;
  std::string GetHintDataPath() const;
  std::string GetSettingsDataPath() const;
  std::string GetOptionsDataPath() const;
  // Where the scene builder writes a fixed scene file among the game's source assets.
  std::string GetFixedDataPath(const std::string& curScene) const;

  // Runs the start-up load again from the files (tests and tools; the live store loads on creation).
  void LoadAll();

 protected:
  void Awake() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void LoadScenes(bool overwriteEditable);
  // A fixed scene file's record; null (after an error line) when it cannot be read.
  std::unique_ptr<SceneDataPersister> ReadFixedScene(const std::string& res, const std::string& text) const;
  // Reads a known scene's records from its files; null when the scene turns out unusable.
  SceneDataPersister* ReadScene(const std::string& sceneName) const;
  void StartInAKnownScene();
  // Writes or, inside a save moment, stages one record's file.
  bool WriteRecord(const AbstractDataPersister& record, const std::string& path);
  bool FlushSaveMoment();
  void NoteSaveResult(bool ok, size_t files);
  void TakeSnapshot() const;

  int _momentDepth = 0;
  std::vector<platform::Files::FileWrite> _staged;
  bool _saveFailing = false;
  bool _failureNoticePending = false;
  bool _snapshotPending = false;

  // A scene whose editable file exists and has not been read: its fixed resource, and the fixed
  // record when it was read already.
  struct UnreadScene {
    std::string resource;
    std::unique_ptr<SceneDataPersister> fixed;
  };

  mutable XMLDataSerializer _dataSerializer;
  mutable std::map<std::string, std::unique_ptr<SceneDataPersister>> _editableSceneDatas;
  mutable std::map<std::string, UnreadScene> _unreadScenes;
  mutable size_t _sceneFilesRead = 0;
  mutable SceneDataPersister* _currentSceneData = nullptr;
  // The current scene when its records have not been read yet.
  mutable std::string _unreadCurrentScene;
  std::unique_ptr<PlayerDataPersister> _playerData;
  std::unique_ptr<HintsPersister> _hintPersister;
  std::unique_ptr<SettingsData> _settingsData;
  std::unique_ptr<OptionsData> _optionsData;
  bool _isPrimary = false;
};
