// The command line: the game itself, headless runs, replays and the level and save tools.
#pragma once

int RunCommandLine(int argc, char** argv);
