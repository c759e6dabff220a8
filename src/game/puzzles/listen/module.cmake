# Puzzles that play a sequence for the player to repeat: the piano and the bell door.
add_module(game_puzzles_listen DIR src/game/puzzles/listen
  DEPS game_puzzles game_scene game_scene_interaction game_scene_ambient game_play game_ui game_persistence
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
