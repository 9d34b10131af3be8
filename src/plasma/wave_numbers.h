// The constants the wave tables are built from, kept apart for checking.
#pragma once

// (half_height / 100) x multiplier, as a float: the pattern follows the height only.
float wave_table_scale(int half_height, float multiplier);
// 1 / (scale x seed), as a float: table units per pixel of radius.
float wave_number(float scale, float seed);
// 2 pi x frequency / 60, as a float: radians per time unit.
float angular_speed(float cycles_per_second);
// Degrees to radians with the float constant 0.017453292.
float degrees_to_radians(float degrees);
