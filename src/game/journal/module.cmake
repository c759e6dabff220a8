add_module(game_journal FLAT DIR src/game/journal DEPS game_play game_localisation game_audio game_persistence game_ui platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_inventory)
