// How well the built-in bot plays.
#pragma once

namespace brickfall {

/// Expert: the full shot planner, every bank it finds, a tap a few pixels off.
/// Casual: a person's play (direct shots and one bank at most, a hand's aim spread,
/// a pause to think before each shot).
enum class BotSkill { Expert, Casual };

}  // namespace brickfall
