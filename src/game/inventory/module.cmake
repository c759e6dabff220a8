add_module(game_inventory DIR src/game/inventory
  DEPS game_scene game_play game_ui game_localisation game_audio game_persistence platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_journal)
