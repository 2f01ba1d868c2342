/*
 * Keeps the latest show's options so that Finish can deliver a result later, at a moment the test
 * chooses.
 */
#include "ads/ScriptedSecondaryAdNetwork.h"

void ScriptedSecondaryAdNetwork::Show(const std::string& placementId, const SecondaryShowOptions& options) {
  PlacementShows.push_back(placementId);
  LastOptions = options;
}

void ScriptedSecondaryAdNetwork::Finish(SecondaryShowResult result) {
  if (LastOptions.ResultCallback) LastOptions.ResultCallback(result);
}
