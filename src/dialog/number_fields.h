// The settings dialog's number fields: shown with "%f" (or "%d"), read back
// as atof and atol read them, from the first characters only, unclamped.
#pragma once

#include <cstdint>
#include <string>

// Typing stops at this many characters, and only this many are read back.
const int NUMBER_FIELD_LIMIT = 12;

std::string float_field_text(float value);
float read_float_field(const char* text);
// The low 8 bits of the number.
uint8_t read_intensity_field(const char* text);
