#pragma once
// A colour with alpha, each channel from 0 to 1. Plain value type.

struct Colour {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;
};
