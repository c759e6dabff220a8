/*
 * Defines the enumerations shared by the save records, the scene objects and the gameplay hub.
 * Both halves of a member are stored data: names are written as text, while PlayerDataPersister
 * keeps notes and diary pages as plain EntryName and DiaryName numbers. Renaming a member or
 * renumbering one therefore changes what existing saves mean. Gaps, as in FXType between 4 and 7,
 * are part of the numbering and must stay.
 */
#pragma once
// Enumerations the save files write by member name. The numbers are fixed: other code relies on
// them (journal indexes, particle collection slots).
#include "platform/core/reflect.h"

// Decides which list of SceneDataPersister holds a record. A new member needs an entry in
// SaveablesDicts as well, because AddNewSaveables drops a record whose type has no list. PICKABLE
// is the type a fresh record starts with.
PLATFORM_ENUM(ContainerType,
              PICKABLE = 0, TO_GAME_SCENE = 1, TO_PUZZLE_SCENE = 2, STORY_TEXT = 3, ENTRY = 4, PUZZLE = 5,
              EMPTY = 6, ANIMATION = 7, FX = 8, TWEEN = 9, OVERLAY_IMAGE = 10, BACK_TO_GAME_SCENE = 11,
              REQUIRE_INVENTORY = 12, OVERLAY_PUZZLE = 13, ADDON_IMAGE = 14, BG_ANIMATION = 15,
              COUNTER_PUZZLE_SOLVED = 16, SOUND = 17, PARTICLE_TRIGGER = 18, BEHIND_ANIM_IMAGE = 19,
              SWITCHABLE_TO_GAME_SCENE = 20, MAP_UPDATER = 21, BGM_STOPPER = 22, SFX_STOPPER = 23,
              MULTI_SPRITE_ADD_ON = 24, REQUIRE_INVENTORY_WITH_TEXT = 25)

PLATFORM_ENUM(EntryType, DIARY = 0, NOTE = 1)

// Solution notes.
PLATFORM_ENUM(EntryName,
              WIND_CHIME_BELL = 0, HARP = 1, LAMPS = 2, NIXIE_CLOCK = 3, BROOCHES = 4, FLOWER_PETALS = 5,
              FIREPLACE = 6, CRANK_LIBRARY = 7, MORSE_CODE = 8, FATE = 9, ASYLUM_DOOR = 10,
              LIBRARY_BOOKCASE = 11, PICTURE_CANDLE = 12, BAMBOO_STRETCH_PORTRAITS = 13,
              THEATER_COMPASS = 14, EMPTY = 15)

// Diary pages.
PLATFORM_ENUM(DiaryName,
              DIARY_1 = 0, DIARY_17a = 1, DIARY_30b = 2, DIARY_35 = 3, DIARY_MANOR_GHOST = 4,
              DIARY_ANTIQUES = 5, DIARY_CINEMA = 6, DIARY_ASYLUM_GHOST = 7, DIARY_LIBRARY_GHOST = 8,
              DIARY_INTERIOR_CHURCH = 9, DIARY_WATERFALL = 10, DIARY_FINALE = 11, EMPTY = 12)

// Weather presets.
PLATFORM_ENUM(FXType,
              FOGGY = 1, LIGHT_RAIN = 2, THUNDER_STORM = 3, PARTLY_CLOUDY = 4, MOSTLY_CLEAR = 7,
              MOSTLY_CLOUDY = 11, HEAVY_RAIN_NO_THUNDER = 12, NONE = 13)

// Index into a scene's particle collection.
PLATFORM_ENUM(ParticleType,
              FIREPLACE = 0, FILL_BUCKET_WELL = 1, WATER_SEED = 2, DEW_DROPS = 3, ENDING_RAIN = 4,
              ENDING_SPARKLE = 5, SPLASH_SCREEN = 6, RAIN_LOOP = 7, CIGAR_SMOKE = 8, CANDLES_PUZZLE = 9,
              CANDLES_DISTANT = 10, FIREPLACE_DISTANT_VIEW = 11, FIRE_MANOR = 12, SPLASH_FIRE_MANOR = 13,
              DIARY_GLOW = 14, UNSOLVED_BUCKET = 15, THANKS = 16, NONE = 17)

PLATFORM_ENUM(TweenType, FLASH = 0, NONE = 1)
