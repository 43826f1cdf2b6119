#pragma once

namespace game {

// Build indices the level code moves between.
inline constexpr int kMenuScene = 0;
inline constexpr int kIntroScene = 1;
inline constexpr int kFirstTimedScene = 5;

// The scene after a level: the introductory level leads to the first timed
// level (the scenes between are not levels), any other scene n to n + 1.
int NextSceneIndex(int current);

// True when the build list names a scene at buildIndex and its file exists:
// a scene change to anything else would leave the player waiting.
bool SceneInBuild(int buildIndex);

// Requests a reload of the active scene (by build index, or by name when
// it was loaded from outside the build list).
void ReloadActiveScene();

} // namespace game
