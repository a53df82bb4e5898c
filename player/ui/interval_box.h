#pragma once
// A field placed over the run of blanks in a check box's caption, so that the caption reads around
// it ("Enabled auto refresh ( 30 second )") whatever the width of the font.

class QCheckBox;
class QWidget;

namespace zentavo {

// Moves the box (a sibling of the check box) over the first run of two or more blanks of the
// caption, centred on it, and raises it; nothing when the caption has no such run.
void PlaceOverBlanks(QCheckBox& checkBox, QWidget& box);

} // namespace zentavo
