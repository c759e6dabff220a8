# Cross-promotion: the feed of the maker's other games, its cache and the main menu's views.
add_module(game_crosspromo DIR src/game/crosspromo
           DEPS platform_net framework_core framework_serialization framework_tween framework_ui game_persistence
                game_localisation game_ui platform_ui platform_motion platform_core)
