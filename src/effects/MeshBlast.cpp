/*
 * Repositions one existing blast object instead of copying a template, so the move must come
 * before the explosion.
 */
#include "effects/MeshBlast.h"

#include "engine/core/GameObject.h"

void MeshBlast::At(engine::MeshExplosion* blast, engine::Vector3 pos) {
  if (!blast) throw engine::MissingReference("no mesh explosion set for a brick burst");
  engine::GameObject& o = blast->Owner();
  o.SetPosition({pos.x, pos.y, o.Position().z});
  blast->ExplodeInRadius();
}
