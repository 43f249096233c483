// The looks of the endless board: its colours (seven puzzle colours' art and two of its own),
// the squirrel and changing marks over a colour, iron, thunder, plasma, anchor, the shots it
// accepts, and the danger line ("EndlessDangerLine": a line with a glow the board brightens as
// bubbles come near, and a countdown shown while bubbles are below it).
#pragma once

namespace EndlessTemplates {

// Registers the templates once per run; later calls do nothing.
void Register();

}  // namespace EndlessTemplates
