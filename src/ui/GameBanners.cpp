/*
 * Puts a randomly drawn banner's sprite on an image under its object and keeps that banner's id,
 * which OnClick appends to the store page prefix.
 */
#include "ui/GameBanners.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Application.h"
#include "engine/ui/Image.h"
#include "game/GameManager.h"

void GameBanners::OnEnable() {
  if (Banners.empty()) return;
  int index = GetScene().GetRandom().Range(0, static_cast<int>(Banners.size()));
  const Banner& banner = Banners[static_cast<std::size_t>(index)];
  auto* image = Owner().GetComponentInChildren<engine::Image>();
  if (!image) throw engine::MissingReference("GameBanners: no image on '" + Owner().Name() + "'");
  image->Sprite = banner.Image;
  // Must follow the sprite, whose size it takes.
  image->SetNativeSize();
  AppId = banner.AppId;
}

void GameBanners::OnClick() { GetScene().App().OpenURL(GameManager::Required().StorePagePrefix + AppId); }
