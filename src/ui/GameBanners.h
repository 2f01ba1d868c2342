// GameBanners: a cross-promotion banner. Each time it is shown it picks one of its
// banners at random; a click opens that app's store page.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "ui/Banner.h"

class GameBanners : public engine::Component {
 public:
  /// The apps to promote: one, drawn at random, each time the strip is shown.
  std::vector<Banner> Banners;

  /// The id of the banner on show (empty when none).
  const std::string& CurrentAppId() const { return AppId; }

  /// Opens the store page of the banner on show.
  void OnClick();
  /// Picks a banner at random and shows its picture.
  void OnEnable() override;

  GameBanners() = default;
  GameBanners(const GameBanners&) = default;

 private:
  std::string AppId;
};
