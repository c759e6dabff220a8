# The author's tools that play the game: starting anywhere, and exploring the game to prove it can
# be finished. Last in the stack: it links every module whose components the content may name.
add_module(game_author DIR src/game/author
  DEPS game_content_check game_menu game_flow game_flow_scripted game_persistence game_inventory game_journal
       game_journal_map game_journal_hints game_scene game_scene_interaction game_scene_presentation game_scene_ambient game_puzzles
       game_play platform_ui platform_motion platform_core)
