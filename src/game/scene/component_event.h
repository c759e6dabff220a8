#pragma once
// The event vocabulary of composites. The values are fixed; events nobody sends keep their place.
#include <optional>

#include "game/persistence/stored_enums.h"
#include "platform/core/reflect.h"

PLATFORM_ENUM(ComponentEvent,
              ON_CLICK = 0, ON_CLICK_STORY_TEXT = 1, ON_CLICK_PICKABLE = 2, ON_CLICK_TO_GAME_SCENE = 3,
              ON_CLICK_TO_PUZZLE_SCENE = 4, ON_CLICK_ENTRY = 5, ON_CLICK_PUZZLE = 6, ON_CLICK_REQUIRE_INVENTORY = 7,
              HAS_PICKED = 8, PUZZLE_SOLVED = 9, PUZZLE_UNSOLVED = 10, PUZZLE_UNSOLVED_WRONG_INVENTORY = 11,
              TO_ACTIVATE = 12, TO_DEACTIVATE = 13, ACTIVATED = 14, DEACTIVATED = 15, CHANGE_SOLVE_SPRITE = 16,
              PLAY_ANIMATION = 17, STOP_ANIMATION = 18, PLAY_FX = 19, PLAY_FLASH = 20, CORRECT_REQUIRE_INVENTORY = 21,
              WRONG_REQUIRE_INVENTORY = 22, NO_REQUIRE_INVENTORY = 23, SET_ACCESSIBLE_TO_GAME_SCENE = 24,
              CHANGEABLE_ANIM_IMAGE = 25, SET_ACCESSIBLE_TO_PUZZLE_SCENE = 26, SET_ACTIVE = 27,
              ON_MULTIPLE_PUZZLES_SOLVED = 28, SET_INACTIVE = 29, PLAY_ANIMATION_ON_AWAKE = 30, PRE_CHANGE_SCENE = 31,
              PLAY_AWAKE_LOOP_SOUND = 32, SWITCH_TO_GAME_SCENE = 33, TRIGGER_PARTICLE = 34,
              SET_CURRENT_ITEM_REQUIRED_PICKABLE = 35, SET_CHANGE_MULTIPLE_NEXT_IMAGE = 36,
              SET_CHANGE_MULTIPLE_SAVE_SPRITE_ON_CHANGE_SCENE = 37, ALL_PUZZLE_SOLVED_SET_INVALID = 38,
              DEACTIVATE_PARTICLE = 39, SET_CLICKABLE = 40, SET_UNCLICKABLE = 41)

// The click event a tap on a container of this type sends; none for types that take no taps.
std::optional<ComponentEvent> TapEventFor(ContainerType type);
