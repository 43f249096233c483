// What the level-select map keeps across scenes: the level it should animate its marker to after
// a win. The map scene itself reads these when it is built.
#pragma once

class LevelSelectController {
  public:
    static inline int NewUnlockedLevel = -1;
    static inline bool needUpdateMoveSquirrelIcon = false;
    static inline bool NeedUpdateTouchInput = false;
};
