#pragma once

// What screen readers read of the hand-painted controls, through Qt's accessibility bridge
// (AT-SPI on Linux): the polish mode switch is a named group of two choices, the toast is a
// notification that is announced as it appears, the code entry's four boxes are elements of
// their own, named in order, and a checkable plain button's toggle action is a click.
namespace ViewAccessibility {

// Installs the interfaces; the widgets concerned call it as they are made. Idempotent.
void install();

} // namespace ViewAccessibility
