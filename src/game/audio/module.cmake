# The game's music and sound-effect managers and their sound players.
add_module(game_audio DIR src/game/audio DEPS game_persistence platform_media platform_motion platform_core)
