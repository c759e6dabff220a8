add_module(game_ui_alert DIR src/game/ui/alert DEPS game_localisation game_ui platform_ui platform_core)
