// The settings dialog's number fields.
#include "dialog/number_fields.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

std::string float_field_text(float value)
{
    char text[64];
    snprintf(text, sizeof text, "%f", value);
    return text;
}

// A text longer than the limit (a "%f" text of a large value) is read through its first characters.
static std::string first_characters(const char* text) { return std::string(text, strnlen(text, NUMBER_FIELD_LIMIT)); }

float read_float_field(const char* text) { return (float)atof(first_characters(text).c_str()); }

uint8_t read_intensity_field(const char* text)
{
    // strtol reads what atol reads, without its undefined overflow.
    return (uint8_t)(strtol(first_characters(text).c_str(), nullptr, 10) & 0xFF);
}
