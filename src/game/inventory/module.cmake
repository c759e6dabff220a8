add_module(game_inventory DIR src/game/inventory
  DEPS game_flow game_ui game_journal game_localisation game_audio game_persistence platform_ui platform_motion platform_core)
