# Save-file records, the game data store and the game-wide constants.
add_module(game_persistence DIR src/game/persistence DEPS platform_xml platform_core platform_motion platform_ui)
