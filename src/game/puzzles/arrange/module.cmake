# The arrange, toggle and item puzzles: swap and toggle close-ups, the lamp switches, and the
# close-ups that play an animation once their items are used (with the mirror wiped by a rag).
add_module(game_puzzles_arrange DIR src/game/puzzles/arrange
  DEPS game_puzzles game_scene game_scene_interaction game_scene_presentation game_scene_ambient game_play game_ui
       game_persistence platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal game_content_check)
