// Lantern Rescue: aim, pop bubbles, light the lanterns and rescue the kids.
#include "app/Cli.h"

int main(int argc, char** argv) {
    return RunCommandLine(argc, argv);
}
