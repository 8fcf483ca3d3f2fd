#pragma once
// The section "Screensaver.KIVO" of Control.ini: this program's settings and
// the screensaver's own options, read at the main window's creation and
// written back by its OK; the launcher's and the colour dialog's own reads.
#include "catalogue/Kivo_List.h"

#include <QByteArray>

#include <optional>
#include <vector>

namespace kivo {

class ProfileFile;

inline constexpr const char *kSettingsSection = "Screensaver.KIVO";

// An integer as the settings and the language file hold it: decimal with an
// optional leading minus, or hexadecimal after "0x", "0X" or "$". Anything
// else, and a number outside the 32-bit range, gives def. Hexadecimal takes
// up to 32 bits and is read as their signed value ("$FFFFFFFF" is -1), so a
// colour written as a negative number reads back the same.
int parseProfileInt(const QByteArray &text, int def);

// The screensaver's own options; this program only shows and stores them.
struct ScreensaverOptions {
    bool TwoDaySeason = false;
    bool Catenary = true;
    bool Fast = false;
};

// Reads the whole section (one read of the file). A missing file or section
// gives the defaults; each ErrColor key defaults to the colour s holds.
void loadSettings(const QByteArray &settingsFile, ScreensaverOptions &options, ProgramSettings &s);
// The same from a file already read (the main window reads Control.ini once
// at its creation, for the settings and the colour list).
void loadSettings(const ProfileFile &file, ScreensaverOptions &options, ProgramSettings &s);

// Writes every key in its fixed order, then CustomColors (removed when no
// colour other than white and black remains): the writes are applied to the
// file's bytes in that order and the file is replaced once. Throws
// PlatformError "Unable to write to <file>" when it cannot be written; the
// file is then as it was.
void saveSettings(const QByteArray &settingsFile, const ScreensaverOptions &options, const ProgramSettings &s,
                  const std::vector<std::optional<Colour>> &customColors);

// The colour dialog's 16 custom-colour slots from CustomColors; slots beyond
// the accepted colours are empty.
std::vector<std::optional<Colour>> readCustomColors(const QByteArray &settingsFile);
std::vector<std::optional<Colour>> readCustomColors(const ProfileFile &file);

// The CustomColors value for the given slots, or std::nullopt when no colour
// remains to be written.
std::optional<QByteArray> customColorsValue(const std::vector<std::optional<Colour>> &customColors);

// The launcher's read at each of its activations.
struct LauncherSettings {
    QByteArray Language;
    bool Kiv2Priority;
};
LauncherSettings readLauncherSettings(const QByteArray &settingsFile);

} // namespace kivo
