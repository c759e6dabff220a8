# Drag machinery (follow the finger, rectangle collision, swept slides) and the puzzles built on
# it: the falling-gem block slider and its trunk, shape fitting and the one-move chess problem.
add_module(game_puzzles_drag DIR src/game/puzzles/drag
  DEPS game_puzzles game_scene game_scene_interaction game_scene_ambient game_play game_ui game_extensions
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
