add_module(game_flow FLAT DIR src/game/flow
  DEPS game_play game_scene game_scene_interaction game_journal_hints game_journal_map game_ui game_ui_alert game_localisation game_journal game_inventory game_audio game_persistence
       game_extensions framework_extensions platform_ui platform_motion platform_media platform_core)
