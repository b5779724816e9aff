// The group box as the Windows form draws it: an etched frame whose top
// line runs through the vertical middle of the caption, broken where the
// caption stands. Qt's styles draw the frame below the caption instead,
// through controls placed just under it. Only the painting changes: the
// children keep their places.
#pragma once

class QGroupBox;

// From now on the box paints itself this way; the painter lives as long
// as the box.
void DrawFrameThroughCaption(QGroupBox& box);
