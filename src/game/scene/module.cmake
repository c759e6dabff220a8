add_module(game_scene FLAT DIR src/game/scene DEPS game_play game_persistence platform_ui platform_core
  TEST_DEPS game_flow)
