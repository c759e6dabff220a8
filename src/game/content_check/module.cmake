# The content linter's rules (the escape-check tool's work). It links every game module so that
# every component and record type a content folder may name is registered.
add_module(game_content_check DIR src/game/content_check
  DEPS game_scene game_scene_ambient game_scene_interaction game_scene_presentation game_scene_builder
       game_flow game_flow_scripted game_persistence game_inventory game_localisation game_journal
       game_journal_hints game_journal_map game_audio game_menu game_puzzles game_puzzles_rotation game_puzzles_cycling
       game_puzzles_swipe game_puzzles_birds game_puzzles_single game_puzzles_drag game_puzzles_arrange game_puzzles_ordered game_puzzles_listen game_ui game_ui_alert
       game_crosspromo game_extensions framework_serialization platform_motion platform_xml
       platform_ui platform_media platform_core)
