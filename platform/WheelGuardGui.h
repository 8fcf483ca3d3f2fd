#pragma once
// A drop-down list under a resting mouse pointer takes no wheel turns unless
// it has the focus, as on Windows: Qt would change the entry, and run the
// list's handler, for a wheel turned on its way over the window.
class QComboBox;

namespace kivo {

void ignoreWheelUnlessFocused(QComboBox *list);

} // namespace kivo
