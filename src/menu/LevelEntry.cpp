/*
 * Looks up level entries by scanning the scene each time, with no index to keep current.
 */
#include "menu/LevelEntry.h"

LevelEntry* LevelEntry::Find(const engine::Scene& scene, int number) {
  for (LevelEntry* e : scene.FindObjectsOfType<LevelEntry>(true))
    if (e->registeredAs == number) return e;
  return nullptr;
}

std::map<int, LevelEntry*> LevelEntry::All(const engine::Scene& scene) {
  std::map<int, LevelEntry*> out;
  for (LevelEntry* e : scene.FindObjectsOfType<LevelEntry>(true))
    if (e->registeredAs != 0) out.emplace(e->registeredAs, e);
  return out;
}

bool LevelEntry::Register(int number) {
  // The scan before the write keeps numbers unique, so All's emplace never meets a duplicate.
  if (registeredAs != 0 || Find(GetScene(), number)) return false;
  registeredAs = number;
  return true;
}
