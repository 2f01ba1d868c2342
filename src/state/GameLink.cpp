#include "state/GameLink.h"

#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Scene.h"

namespace {

// The context's entry: the link is good while its component lives, so a destroyed
// manager is never called through it.
struct LinkSlot {
  engine::Handle<engine::Component> owner;
  GameLink* link = nullptr;
};

}  // namespace

GameLink* GameLink::Find(const engine::Scene& scene) {
  const LinkSlot* slot = scene.Context().Find<LinkSlot>();
  return slot && slot->owner ? slot->link : nullptr;
}

GameLink& GameLink::Required(const engine::Scene& scene) {
  GameLink* link = Find(scene);
  if (!link) throw engine::MissingReference("no game manager in the scene");
  return *link;
}

void GameLink::LinkInto(engine::Scene& scene, engine::Component& self) {
  LinkSlot& slot = scene.Context().GetOrEmplace<LinkSlot>();
  if (slot.owner) return;
  slot.owner = &self;
  slot.link = this;
}
