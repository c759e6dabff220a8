# Birds and seeds: seeds put in feeding places call their birds, which fly in, land and eat.
add_module(game_puzzles_birds DIR src/game/puzzles/birds
  DEPS game_puzzles game_scene game_scene_interaction game_play game_ui platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal)
