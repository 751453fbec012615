#pragma once

class TScreen730;

// The gauge's own welcome picture, which a setup holds when its welcome
// screen is disabled (128x64; rows below it are off). Sets every pixel of
// the width x height area of screen.
void SetStandardScreen(TScreen730& screen, int width, int height);
