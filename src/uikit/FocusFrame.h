#pragma once

class QAbstractScrollArea;

// A text view that takes the keyboard focus shows that it has it: a frame
// in the highlight colour, two pixels wide, in place of its one-pixel frame.
// The contents do not move (the thinner frame keeps a pixel of padding).
void ShowFocusFrame(QAbstractScrollArea& view);
