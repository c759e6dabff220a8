# Builds fixed scene files from authored scene layouts (the escape-scenebuild tool's work).
add_module(game_scene_builder DIR src/game/scene/builder
  DEPS game_scene game_scene_ambient game_persistence platform_core
  TEST_DEPS game_flow)
