// The text of a level file for a level in memory, in the layout of the shipped files: the level
// generator writes what the loader reads back unchanged.
#pragma once

#include <string>

class MapData;

namespace LevelWriter {

// One JSON object "Level" with every member as a string, one bubble a line, in
// `map.bubbleData`'s order. The cannon and random strings and the gift table are written as
// `map` holds them; fill steps use the shortest decimal text that reads back as the same float.
std::string Text(const MapData& map);

}  // namespace LevelWriter
