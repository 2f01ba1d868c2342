/*
 * Looks up the scene's leaderboard client, null after a logged error, and lets the offline client
 * drop posted scores.
 */
#include "menu/LeaderboardClient.h"

#include "engine/core/Log.h"
#include "engine/core/Scene.h"

LeaderboardClient* LeaderboardClient::Find(engine::Scene& scene) {
  auto* client = scene.FindObjectOfType<LeaderboardClient>();
  if (!client) engine::Log::Error("LeaderboardClient: no leaderboard client in the scene");
  return client;
}

void OfflineLeaderboardClient::AddScore(const std::string&, int) {}
