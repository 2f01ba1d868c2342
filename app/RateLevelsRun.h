// The --rate-levels command: rates every level of a folder with both bot skills,
// prints the table, and draws the set's curve when asked.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LevelRating.h"
#include "Options.h"
#include "PlotImage.h"

namespace brickfall {

/// The table's text: one line per level, warnings under it.
std::string RatingTable(const std::vector<std::shared_ptr<LevelProfile>>& levels,
                        const std::vector<LevelRating>& ratings);

/// The set's curve: per level, the casual skill's completion and three-star share and
/// the expert's three-star share, over the bands the set aims for.
PlotImage RatingPlot(const std::vector<std::shared_ptr<LevelProfile>>& levels, const std::vector<LevelRating>& ratings);

/// Runs --rate-levels DIR [--seeds N] [--plot FILE]; returns the exit code.
int RunRateLevels(const Options& options);

}  // namespace brickfall
