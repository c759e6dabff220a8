# Close-ups solved by one action or a short scripted scene: the burning manor, the globe head,
# the truck, the scraped wall and the telescope.
add_module(game_puzzles_single DIR src/game/puzzles/single
  DEPS game_puzzles game_scene game_scene_interaction game_play game_ui game_localisation game_persistence
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
