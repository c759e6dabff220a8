add_module(game_menu DIR src/game/menu
  DEPS game_crosspromo game_flow game_flow_scripted game_ui game_ui_alert game_localisation game_audio game_persistence game_inventory
       framework_core platform_ui platform_motion platform_core)
