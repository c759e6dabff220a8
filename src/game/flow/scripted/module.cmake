# Animations that start by themselves: the intro, menu titles, automatic close-ups and the ending.
add_module(game_flow_scripted DIR src/game/flow/scripted
  DEPS game_flow game_scene game_scene_interaction game_ui game_localisation game_audio game_persistence platform_ui platform_motion platform_core)
