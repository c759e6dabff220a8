add_module(game_journal_map DIR src/game/journal/map DEPS platform_ui platform_motion platform_core)
