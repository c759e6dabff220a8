# What scene objects, close-ups, the inventory bar and the journal need of the hub of play, as
# interfaces: the gameplay controller implements them, so the modules below it never include it.
add_module(game_play DIR src/game/play DEPS game_persistence platform_core)
