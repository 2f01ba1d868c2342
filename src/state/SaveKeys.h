// Every key of the saved state and the rules for building the numbered ones.
// Game code names keys only through these constants and builders.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace SaveKeys {

// Progress, settings and game state.
inline constexpr std::string_view STATE = "state";                          ///< int: the GameState number
inline constexpr std::string_view CONTINUE_ENDLESS = "continueEndless";     ///< bool: an endless game can be resumed
inline constexpr std::string_view CONTINUE_PUZZLE = "continuePuzzle";       ///< bool: the level being loaded resumes
inline constexpr std::string_view PUZZLE_SCORE = "PuzzleScore";             ///< int: score of the level in progress
inline constexpr std::string_view ENDLESS_SCORE = "EndlessScore";           ///< int: score of the endless game
inline constexpr std::string_view ENDLESS_BEST_SCORE = "EndlessBestScore";  ///< int: best endless score ever
inline constexpr std::string_view CURRENT_LEVEL = "currentLevel";           ///< int: level in progress, 0 for none
inline constexpr std::string_view PLAYER_NAME = "playerName";               ///< string: leaderboard name
inline constexpr std::string_view POSTED_NAMES = "postedNames";             ///< string: names posted under, '|' between
inline constexpr std::string_view MAX_LEVEL = "MaxLevel";                   ///< int: highest unlocked level
inline constexpr std::string_view SOUND = "sound";                          ///< bool: effects muted
inline constexpr std::string_view ORTHOGRAPHIC_CAMERA = "OrthographicCamera";   ///< bool: orthographic projection
inline constexpr std::string_view BALLS_COUNT = "BallsCount";                   ///< int: balls left in the level
inline constexpr std::string_view CURR_POS_Y = "currPosY";                      ///< float: the field's height
inline constexpr std::string_view SOUND_VOLUME = "SoundVolume";                 ///< float: effects volume 0..1
inline constexpr std::string_view MUSIC_VOLUME = "MusicVolume";                 ///< float: music volume 0..1
inline constexpr std::string_view REDUCE_MOTION = "ReduceMotion";               ///< bool: no shake, short big effects
inline constexpr std::string_view AIM_GUIDE = "AimGuide";                       ///< bool: the aim guide shows
inline constexpr std::string_view COLOR_SYMBOLS = "ColorSymbols";               ///< bool: symbols on bricks and balls
inline constexpr std::string_view WAITING_BALL_PUZZLE = "waitingBallPuzzle";    ///< int: waiting ball's colour, -1 none
inline constexpr std::string_view WAITING_BALL_ENDLESS = "waitingBallEndless";  ///< int: the same in the endless game
inline constexpr std::string_view GUIDE_BASICS = "GuideBasics";  ///< bool: the first-level hints were shown
inline constexpr std::string_view ENDLESS_BEST_AT_START =
    "EndlessBestAtStart";  ///< int: the endless best when the game began

// Key forms filled with numbers ({0}, {1}) by Format.
inline constexpr std::string_view STARS_PREFIX = "stars";            ///< int per level: "stars" + level
inline constexpr std::string_view BEST_SCORE_FORM = "BestScore{0}";  ///< int per level: best score
inline constexpr std::string_view BRICK_KEY_PUZZLE = "P{0},{1}";     ///< string per cell: column, row
inline constexpr std::string_view BRICK_KEY_ENDLESS = "E{0},{1}";    ///< string per cell: column, row
inline constexpr std::string_view GUIDE_KIND_FORM = "GuideKind{0}";  ///< bool per brick kind: its hint was shown

// Defaults that are not zero, false or empty.
inline constexpr int MAX_LEVEL_DEFAULT = 1;
inline constexpr float VOLUME_DEFAULT = 1.0f;
inline constexpr bool AIM_GUIDE_DEFAULT = true;
/// The name made when "playerName" is absent: this prefix and a random 0..PLAYER_NAME_RANDOM_MAX.
inline constexpr std::string_view PLAYER_NAME_PREFIX = "Player";
inline constexpr int PLAYER_NAME_RANDOM_MAX = 99998;

/// Replaces each "{n}" in `form` with the n-th number in decimal; other text,
/// and placeholders without a number, stay as they are.
std::string Format(std::string_view form, std::initializer_list<int> numbers);
/// "stars" + level, e.g. stars12.
std::string Stars(int level);
/// "BestScore" + level, e.g. BestScore12.
std::string BestScore(int level);
/// "GuideKind" + kind number, e.g. GuideKind3.
std::string GuideKind(int kind);
/// The puzzle cell key, e.g. P3,0 for column 3, row 0.
std::string PuzzleBrick(int column, int row);
/// The endless cell key, e.g. E3,0 for column 3, row 0.
std::string EndlessBrick(int column, int row);
/// The cell key of the mode being played.
std::string BrickKey(bool endless, int column, int row);

}  // namespace SaveKeys
