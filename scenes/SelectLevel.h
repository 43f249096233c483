// One level button of the map: a paper lantern on the path, lit by the stars the level has won,
// with its number and its stars. Choosing it opens the play dialog of its level.
#pragma once

#include <array>
#include <string>

#include "engine/SceneObject.h"

namespace engine {
class Text;
class SpriteRenderer;
class Button;
}  // namespace engine

class SelectLevel : public engine::Component {
  public:
    int ID = 1;
    engine::Text* MapName = nullptr;
    engine::SpriteRenderer* StarContainer = nullptr;
    // The lantern, lit brighter with each star won.
    engine::SpriteRenderer* Lantern = nullptr;
    // The ring that tells the current level (entry 0 of the map's CurrentIcon) from the others.
    engine::SpriteRenderer* Ring = nullptr;
    engine::Button* button = nullptr;
    static inline const std::array<std::string, 4> starOn = {"map_stars_0", "map_stars_1",
                                                             "map_stars_2", "map_stars_3"};
    static inline const std::array<std::string, 4> lanternLit = {"map_lantern_0", "map_lantern_1",
                                                                 "map_lantern_2", "map_lantern_3"};

    // Shows level `id`: its number, its stars and its lantern's light.
    void SetLevel(int id);
    // The button was tapped: acts only once the map is set up and when the tap was no drag.
    void Select();
    // Marks the button as the current level's (true) or as any other.
    void SetCurrent(bool current);

  private:
    engine::Sequence SelectedLater();
};
