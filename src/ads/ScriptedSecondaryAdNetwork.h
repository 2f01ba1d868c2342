// A secondary network driven by hand (tests, tools): set what is ready, count the
// shows, and deliver a show's result on demand with Finish. Single-threaded.
#pragma once

#include <set>
#include <vector>

#include "ads/SecondaryAdNetwork.h"

class ScriptedSecondaryAdNetwork : public SecondaryAdNetwork {
 public:
  bool IsReady() const override { return DefaultReady; }
  bool IsReady(const std::string& placementId) const override { return ReadyPlacements.count(placementId) > 0; }
  bool IsShowing() const override { return Showing; }
  void Show() override { ++DefaultShows; }
  /// Records the placement and keeps the options for Finish.
  void Show(const std::string& placementId, const SecondaryShowOptions& options) override;

  /// Delivers `result` to the last show's callback, if it had one.
  void Finish(SecondaryShowResult result);

  bool DefaultReady = false;
  std::set<std::string> ReadyPlacements;
  bool Showing = false;
  int DefaultShows = 0;
  /// Placements shown, oldest first.
  std::vector<std::string> PlacementShows;
  SecondaryShowOptions LastOptions;
};
