#pragma once

class QWidget;

// Translates a window's caption and its controls' captions and tool-tips
// through the dictionary (common/Preloz.h); nothing without a dictionary.
void PrelozFormular(QWidget* window);
