// Colours in RGB, HSV and HLS: the 32-bit colour-space word of a prepared
// image, packed RGB, and the conversions between the spaces.
//
// Channel 0 is a signed 16-bit value (red, or hue in 1536ths of a turn),
// channels 1 and 2 are bytes. A word holds channel 0 in bits 31-16,
// channel 1 in bits 15-8 and channel 2 in bits 7-0. Packed RGB is 0x00RRGGBB.
#pragma once

#include <cstdint>

const int HUE_STEPS = 1536;

// Per-pixel conversions to packed RGB: integer only (no division, no float,
// no table), since they run for every pixel of every frame. Hue may be any
// 16-bit value; it is brought back into 0 ... 1535 here. Inline, in
// colour_space_to_rgb.h:
//   uint32_t rgb_to_rgb_packed(int16_t red, uint8_t green, uint8_t blue);
//   uint32_t hsv_to_rgb(int16_t hue, uint8_t saturation, uint8_t value);
//   uint32_t hls_to_rgb(int16_t hue, uint8_t lightness, uint8_t saturation);

// Conversions from RGB, run once per pixel while an image is prepared.
void rgb_to_rgb(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2);
void rgb_to_hsv(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2);
void rgb_to_hls(uint8_t red, uint8_t green, uint8_t blue, int16_t* c0, uint8_t* c1, uint8_t* c2);

// Hue in degrees, lightness and saturation 0 ... 1; used by the colour wheel.
void hls_to_rgb_float(float hue, float lightness, float saturation, int* red, int* green, int* blue);

#include "colour/colour_space_to_rgb.h"
