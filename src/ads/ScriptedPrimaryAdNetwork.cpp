/*
 * Records what the game asks of a scripted network; a show clears Loaded, so IsLoaded answers
 * false until a test sets it again.
 */
#include "ads/ScriptedPrimaryAdNetwork.h"

void ScriptedPrimaryAdNetwork::Interstitial::Show() {
  ++Shows;
  Loaded = false;
}

bool ScriptedPrimaryAdNetwork::Video::IsLoaded() const {
  ++LoadedQueries;
  return Loaded;
}

void ScriptedPrimaryAdNetwork::Video::Show() {
  ++Shows;
  Loaded = false;
}

std::shared_ptr<PrimaryInterstitial> ScriptedPrimaryAdNetwork::MakeInterstitial(const std::string& adUnitId) {
  Interstitials.push_back(std::make_shared<Interstitial>(adUnitId));
  return Interstitials.back();
}
