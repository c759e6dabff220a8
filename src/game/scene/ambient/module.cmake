# Sound, particle and weather composites.
add_module(game_scene_ambient DIR src/game/scene/ambient
  DEPS game_scene game_play game_audio game_persistence game_ui platform_ui platform_motion platform_media platform_core
  TEST_DEPS game_flow)
