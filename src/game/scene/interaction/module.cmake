add_module(game_scene_interaction DIR src/game/scene/interaction
  DEPS game_scene game_play game_localisation game_audio game_persistence
       game_ui platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_inventory game_journal)
