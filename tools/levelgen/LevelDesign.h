// Builds one level from its plan row: a patterned, mirror-symmetric board hanging from the
// ceiling (rings, hearts, lanterns, stripes, pyramids, towers...), coloured in bands or clusters
// of the level's palette, kids set where reaching them is the puzzle, and the special kinds set
// where they matter (metal shells under kids, spikes and bumpers at the front, locks across a
// row, islands held up by clouds...). The same row always gives the same level.
#pragma once

#include <string>
#include <vector>

#include "data/MapData.h"
#include "tools/levelgen/LevelPlan.h"

namespace LevelDesign {

// The board patterns a plan row may name.
const std::vector<std::string>& PatternNames();

// The level of `row`, as the loader would hold it after reading the written file. A row the
// generator cannot build (an unknown pattern, more kids than cells) gives the reason in `error`
// and an empty level.
MapData Build(const PlanRow& row, std::string& error);

}  // namespace LevelDesign
