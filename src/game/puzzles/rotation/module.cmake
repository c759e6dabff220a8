# Rotation puzzles: pieces that turn a fixed step per tap (the rotate-on-tap group and its three
# close-ups) and the two-ring stained glass window.
add_module(game_puzzles_rotation DIR src/game/puzzles/rotation
  DEPS game_puzzles game_scene game_scene_interaction game_scene_ambient game_play game_ui
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
