#include "effects/MeshBlast.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "state/GameLink.h"

void MeshBlast::At(engine::MeshExplosion* blast, engine::Vector3 pos) {
  if (!blast) throw engine::MissingReference("no mesh explosion set for a brick burst");
  engine::GameObject& o = blast->Owner();
  o.SetPosition({pos.x, pos.y, o.Position().z});
  blast->ExplodeInRadius();
}

void MeshBlast::SimpleExplode(engine::Vector3 pos, float /*speed*/) {
  GameLink* game = GameLink::Find(*engine::Scene::Current());
  At(game ? game->SimpleMeshBlast() : nullptr, pos);
}

void MeshBlast::BombExplode(engine::Vector3 pos) {
  GameLink* game = GameLink::Find(*engine::Scene::Current());
  At(game ? game->BombMeshBlast() : nullptr, pos);
}
