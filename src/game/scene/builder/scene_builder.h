#pragma once
// Authoring: turns a hand-built scene (its background and the containers on its panels) into
// the scene file that ships with the game, plus the player's working copy of it.
//
// An authored layout is a platform scene file. Template instances in it may carry a "set"
// object that sets fields of the instance's components after it is made:
//
//   { "template": "Templates/Bell", "name": "Bell",
//     "set": { "SaveableContainerObject": { "_uniqueName": "bell" },
//              "SoundComposite": { "_soundName": "chime" },
//              "Glow:ParticleTrigger#1": { "_delay": 0.5 } } }
//
// A key is "[path below the instance:]ComponentType[#n]" (the n-th component of that type,
// from 0); values are plain values (no references).
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "game/scene/containers.h"
#include "platform/core/object.h"

class SceneBuilderScript : public platform::Component {
 public:
  platform::Ref<Composite> BG;  // the scene's background drawable
  std::vector<platform::Ref<platform::GameObject>> ObjectPanels;
  std::string SceneName;
  std::unique_ptr<SceneDataPersister> ScenePersister;

  void reflect(platform::Reflector& r) override;

  // Collects the scene record from the live containers; an error text when the scene cannot be
  // built as it stands (no name, two containers of one type with one unique name).
  std::string CollectScene();
  // CollectScene, then writes the fixed file and the editable copy and logs
  // "<scene> successfully saved". False (after one error line) when anything failed.
  bool BuildScene();

  static std::string FixedScenePath(const std::string& sceneName);
  static std::string EditableScenePath(const std::string& sceneName);
};

// Loads an authored layout into detached roots; on failure returns false with every fault in
// `error`, one a line ("FILE:LINE: place: what" where the place's line is known).
bool LoadSceneLayout(const std::string& text, const std::string& fileName,
                     std::vector<std::unique_ptr<platform::GameObject>>& roots, std::string* error);

// escape-scenebuild LAYOUT.json --content DIR [--data-dir DIR]; returns the exit code. The
// editable copy is written only into a data folder given with --data-dir. Every fault is listed,
// one line each, located at the layout's file and line where it can be.
int RunSceneBuildTool(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
