# Cycling pieces: objects that show their next child image on every tap, the flower close-up and
# the lion statue with its sweeping clocks.
add_module(game_puzzles_cycling DIR src/game/puzzles/cycling
  DEPS game_puzzles game_scene game_scene_interaction game_scene_ambient game_play game_ui
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
