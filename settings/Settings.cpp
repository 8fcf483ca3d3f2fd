/*
 * Reads and writes the settings section of a profile file and converts between its text and flags,
 * integers and colours. Overloads taking a file name read the file and pass it to the overload
 * that does the work. Flags, integers and the ErrColor values all go through parseProfileInt(),
 * while custom colours have a comma-separated format of their own, made by customColorsValue() and
 * taken apart by readCustomColors(). Key names must agree between loading and saving.
 */
#include "settings/Settings.h"

#include "platform/ProfileFile.h"

#include <cstdint>
#include <limits>

namespace kivo {
namespace {

// Gives -1 for a character that is no hexadecimal digit; callers test for that before using the
// value.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool readFlag(const ProfileFile &file, const char *key, bool def) {
    // Any non-zero integer counts as true, so "2" and "-1" do as well; text such as "yes" gives
    // def.
    return parseProfileInt(file.readString(kSettingsSection, key, def ? "1" : "0"), def ? 1 : 0) != 0;
}

int readInt(const ProfileFile &file, const char *key, int def) {
    return parseProfileInt(file.readString(kSettingsSection, key, QByteArray::number(def)), def);
}

QByteArray flag(bool b) { return b ? "1" : "0"; }

// Colours are stored as the signed 32-bit number they are in memory.
QByteArray colourText(Colour c) { return QByteArray::number(static_cast<std::int32_t>(c)); }

} // namespace

int parseProfileInt(const QByteArray &text, int def) {
    qsizetype i = 0;
    if (text.startsWith("0x") || text.startsWith("0X"))
        i = 2;
    else if (text.startsWith('$'))
        i = 1;
    // i is the position of the first digit, and only a hexadecimal prefix has moved it from 0.
    if (i > 0) {
        if (i == text.size())
            return def;
        std::uint64_t v = 0;
        for (; i < text.size(); ++i) {
            const int d = hexDigit(text[i]);
            if (d < 0)
                return def;
            v = v * 16 + std::uint64_t(d);
            // Testing after each digit keeps v far from overflowing 64 bits however long the text
            // is, and lets leading zeros through.
            if (v > 0xFFFFFFFFull)
                return def;
        }
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(v));
    }
    const bool negative = text.startsWith('-');
    i = negative ? 1 : 0;
    // Both empty text and a lone "-" end here.
    if (i == text.size())
        return def;
    std::int64_t v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9')
            return def;
        v = v * 10 + (c - '0');
        // The limit is one above the largest int, so the digits of -2147483648 get through; the
        // same digits without the minus are turned down after the loop.
        if (v > std::int64_t(std::numeric_limits<std::int32_t>::max()) + 1)
            return def;
    }
    if (negative)
        v = -v;
    if (v > std::numeric_limits<std::int32_t>::max())
        return def;
    return static_cast<int>(v);
}

void loadSettings(const QByteArray &settingsFile, ScreensaverOptions &options, ProgramSettings &s) {
    loadSettings(ProfileFile(settingsFile), options, s);
}

void loadSettings(const ProfileFile &file, ScreensaverOptions &options, ProgramSettings &s) {
    options.TwoDaySeason = readFlag(file, "TwoDaySeason", false);
    options.Catenary = readFlag(file, "Catenary", true);
    options.Fast = readFlag(file, "Fast", false);
    s.Kiv2Priority = readFlag(file, "KIV2Prty", true);
    // The cast keeps the low 16 bits: a stored -1 becomes 65535.
    s.PreviewZoom = static_cast<std::uint16_t>(readInt(file, "TrainCompPreviewZoom", 2));
    s.CompositionPreviewOn = readFlag(file, "TrainCompositionPreview", true);
    s.StretchPictures = readFlag(file, "Stretch", false);
    s.ShowAllWagons = readFlag(file, "ShowAll", false);
    s.CurrentLanguage = file.readString(kSettingsSection, "Language", "English");
    for (size_t i = 0; i < s.ErrorColors.size(); ++i) {
        const QByteArray key = "ErrColor" + QByteArray::number(qulonglong(i));
        // The colour already in s is the fallback for a missing key and for a malformed value, so
        // s must hold sensible colours before the call.
        s.ErrorColors[i] =
            static_cast<Colour>(parseProfileInt(file.readString(kSettingsSection, key, colourText(s.ErrorColors[i])),
                                                static_cast<std::int32_t>(s.ErrorColors[i])));
    }
}

void saveSettings(const QByteArray &settingsFile, const ScreensaverOptions &options, const ProgramSettings &s,
                  const std::vector<std::optional<Colour>> &customColors) {
    ProfileWriter file(settingsFile);
    const auto write = [&file](const QByteArray &key, const std::optional<QByteArray> &value) {
        file.write(kSettingsSection, key, value);
    };
    write("TwoDaySeason", flag(options.TwoDaySeason));
    write("Catenary", flag(options.Catenary));
    write("Fast", flag(options.Fast));
    write("KIV2Prty", flag(s.Kiv2Priority));
    write("TrainCompPreviewZoom", QByteArray::number(s.PreviewZoom));
    write("TrainCompositionPreview", flag(s.CompositionPreviewOn));
    write("Stretch", flag(s.StretchPictures));
    write("ShowAll", flag(s.ShowAllWagons));
    write("Language", s.CurrentLanguage);
    for (size_t i = 0; i < s.ErrorColors.size(); ++i)
        write("ErrColor" + QByteArray::number(qulonglong(i)), colourText(s.ErrorColors[i]));
    write("CustomColors", customColorsValue(customColors));
    file.commit();
}

std::optional<QByteArray> customColorsValue(const std::vector<std::optional<Colour>> &customColors) {
    QByteArray joined;
    for (const std::optional<Colour> &slot : customColors) {
        if (!slot)
            continue;
        // The mask drops the top byte, and the padding gives the six digits the reader insists on:
        // 0xD0FF becomes "00D0FF".
        const QByteArray hex = QByteArray::number(*slot & 0xFFFFFFu, 16).toUpper().rightJustified(6, '0');
        // Empty, white and black slots leave no gap in the list, so the remaining colours move to
        // the front slots when read back.
        if (hex == "FFFFFF" || hex == "000000")
            continue;
        if (!joined.isEmpty())
            joined += ',';
        joined += hex;
    }
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

std::vector<std::optional<Colour>> readCustomColors(const QByteArray &settingsFile) {
    return readCustomColors(ProfileFile(settingsFile));
}

std::vector<std::optional<Colour>> readCustomColors(const ProfileFile &file) {
    constexpr int kSlots = 16;
    std::vector<std::optional<Colour>> colours(kSlots);
    QByteArray rest = file.readString(kSettingsSection, "CustomColors", "D0D0FF,E6FFD7").toUpper();
    int taken = 0;
    // Each pass takes one item off the front of rest; items after the sixteenth accepted colour
    // are ignored.
    while (!rest.isEmpty() && taken < kSlots) {
        QByteArray item;
        const qsizetype comma = rest.indexOf(',');
        if (comma < 0) {
            item = rest;
            rest.clear();
        } else {
            // An item of any other length stays empty and is skipped below. Spaces are not
            // trimmed, so " E6FFD7" has seven characters and is dropped.
            if (comma == 6)
                item = rest.left(6);
            rest = rest.mid(comma + 1);
        }
        if (item.size() != 6)
            continue;
        Colour c = 0;
        bool valid = true;
        for (char ch : item) {
            const int d = hexDigit(ch);
            if (d < 0) {
                valid = false;
                break;
            }
            c = c * 16 + Colour(d);
        }
        if (valid)
            colours[taken++] = c;
    }
    return colours;
}

LauncherSettings readLauncherSettings(const QByteArray &settingsFile) {
    const ProfileFile file(settingsFile);
    // These keys and defaults match those in loadSettings(), so the launcher and the main window
    // agree when a key is missing.
    return LauncherSettings{file.readString(kSettingsSection, "Language", "English"), readFlag(file, "KIV2Prty", true)};
}

} // namespace kivo
