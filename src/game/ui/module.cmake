add_module(game_ui FLAT DIR src/game/ui DEPS platform_ui platform_motion platform_core)
