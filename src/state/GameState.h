// The states of the game; the current one lives in the persistent store only.
#pragma once

enum class GameState { MainMenu = 0, Playing = 1, Paused = 2, GameOver = 3, LevelList = 4, LevelComplete = 5 };
