# Puzzles whose pieces are touched in one fixed order: harp, wind chime, lever bookcase, telephone.
add_module(game_puzzles_ordered DIR src/game/puzzles/ordered
  DEPS game_puzzles game_scene game_scene_interaction game_play game_ui game_persistence
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
