#pragma once
// The custom colour that Qt's own settings file of the test run holds in
// slot (0..15), as a QRgb.
namespace kivo::test {
unsigned qtFileCustomColour(int slot);
}
