// How a held turn key (an arrow key, a pad's d-pad or stick) turns the aim. A tap turns it one
// step of STEP degrees; held past DELAY_TICKS it turns on its own at START_RATE degrees a
// second, speeding up evenly to TOP_RATE over RAMP_TICKS more. Counted in ticks, so the same
// hold turns the aim the same way on every machine.
#pragma once

class KeyAim {
  public:
    static constexpr float STEP = 1.f;
    static constexpr int DELAY_TICKS = 12;     // 0.2 s: a tap stays one step
    static constexpr float START_RATE = 30.f;  // degrees a second
    static constexpr float TOP_RATE = 120.f;
    static constexpr int RAMP_TICKS = 48;  // 0.8 s from START_RATE to TOP_RATE

    // One tick with the keys as they are now: +1 turns the aim left (anticlockwise), -1 right,
    // 0 neither. Returns the degrees to turn by on this tick, signed like `direction`.
    float Tick(int direction);

  private:
    int _direction = 0;
    int _held = 0;  // ticks since the key went down
};
