add_module(game_scene FLAT DIR src/game/scene DEPS game_persistence game_flow platform_ui platform_core)
