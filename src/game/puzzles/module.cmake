# The puzzle framework: the contract between close-ups and the game, and the reusable logic
# (swap arrangements, toggles, item slots, animations after items) the puzzles are built from.
add_module(game_puzzles FLAT DIR src/game/puzzles
  DEPS game_scene game_scene_interaction game_scene_ambient game_play game_ui game_localisation game_audio game_persistence
       platform_ui platform_motion platform_core
  TEST_DEPS game_flow game_flow_scripted game_inventory game_journal
            game_puzzles_arrange game_puzzles_birds game_puzzles_cycling game_puzzles_drag game_puzzles_listen
            game_puzzles_ordered game_puzzles_rotation game_puzzles_single game_puzzles_swipe)
