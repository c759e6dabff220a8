add_module(game_journal FLAT DIR src/game/journal DEPS game_localisation game_flow game_inventory game_audio game_persistence game_ui platform_ui platform_motion platform_core)
