// GameLink: the game manager as the field, the balls and the effects reach it: what
// they report (points, the ends of a game) and the parts of the scene it was given
// (the launcher, the brick field, the particle factory, the two mesh blasts, the level
// being played). The manager implements it and links itself into its scene's context
// when it wakes, so the parts below the game flow call it without including it.
#pragma once

namespace engine {
class Component;
class MeshExplosion;
class Scene;
}  // namespace engine

class Balls;
class Bricks;
class LevelProfile;
class Particles;

class GameLink {
 public:
  /// The scene's linked game manager, or nullptr (none woke, or it was destroyed).
  static GameLink* Find(const engine::Scene& scene);
  /// The same for steps that cannot go on without it: throws MissingReference when
  /// there is none (the scene is ending).
  static GameLink& Required(const engine::Scene& scene);

  // Reports.
  /// Points scored in the game under way; ignored unless the state is Playing.
  virtual void AddPoints(int points) = 0;
  /// The wall reached the bottom.
  virtual void GameOver() = 0;
  /// The counted balls ran out while bricks remain.
  virtual void NoBalls() = 0;
  /// The puzzle level's last brick is gone.
  virtual void OnLevelComplete() = 0;

  // The scene's parts; each may be none.
  virtual ::Balls* BallLauncher() const = 0;
  virtual ::Bricks* BrickField() const = 0;
  virtual ::Particles* ParticleFactory() const = 0;
  virtual engine::MeshExplosion* SimpleMeshBlast() const = 0;
  virtual engine::MeshExplosion* BombMeshBlast() const = 0;
  /// The level being played; none until the first level is loaded.
  virtual LevelProfile* PlayedLevel() const = 0;

 protected:
  GameLink() = default;
  GameLink(const GameLink&) = default;
  GameLink& operator=(const GameLink&) = default;
  ~GameLink() = default;

  /// Links `self` (the component that implements this) into its scene's context,
  /// unless a live one is linked already: the first manager to wake is the scene's.
  void LinkInto(engine::Scene& scene, engine::Component& self);
};
