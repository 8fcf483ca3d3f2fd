#pragma once
// The values that live for the whole run: the start-up state, the settings
// held in memory, the current language's program-wide texts, the wagon
// catalogue and the shown positions. The program makes one KivoList; a test
// makes a fresh one. kivo() is the one in force.
#include "catalogue/WagonInfo.h"

#include <QByteArray>
#include <QHash>
#include <QList>

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace kivo {

enum class PictureFault; // catalogue/WagonPicture.h

struct StartupState {
    char ModeLetter = ' ';
    bool IsWinNT = false;
    std::uint32_t OsMajorVersion = 0;
    QByteArray SystemRootDir; // the Windows directory; empty when unknown
    QByteArray DataDir;       // SystemRootDir + "\Kivo"
    bool ScreensaverInstalled = false;
    bool BothScreensaversInstalled = false;
    bool DataDirExists = false;
    bool AllWindowsCreated = false;
};

// Colour: red in the low byte, green in the middle byte, blue in the high byte.
using Colour = std::uint32_t;

struct ProgramSettings {
    QByteArray CurrentLanguage = "English";
    bool Kiv2Priority = true;
    std::uint16_t PreviewZoom = 2;
    bool CompositionPreviewOn = true;
    bool StretchPictures = false;
    bool ShowAllWagons = false;
    std::array<Colour, 5> ErrorColors{255, 13684991, 255, 15138775, 255};
};

// The main window's installation messages, looked up at each language change.
struct InstallMessages {
    QByteArray Form2_msg1 = "No installation of KIVO screensaver found.";
    QByteArray Form1_msg2 = "KIVO screensaver is not properly installed:";
    QByteArray Form2_msg2_line2 = "KIVO subdirectory not found";
    QByteArray Form2_msg2_line3 = "KIVO.scr not found";
    QByteArray Form7_inDirLbl = "in directory";
};

// A hidden list of the file names of one directory by mask, sorted by name.
struct FileList {
    QByteArray Directory;
    QByteArray Mask = "*.*";
    QList<QByteArray> Items;
    // Lists Directory anew. Throws PlatformError when it is not a directory.
    void refresh();
};

// The position of each wagon file name of a list, for lookups that must not
// walk the list: find() answers as FindFileItem does (the item equal to the
// text, case counted, else the first one equal without regard to the case of
// a-z, else -1). The index is built at the first question about a list and
// kept while the list is the same: it holds a share of the list's items, so
// that any change to the list (which then makes its own copy) is seen, and
// the generation the caller gives must be the one it was built for.
class FileNameIndex {
  public:
    int find(const QList<QByteArray> &list, std::uint64_t generation, const QByteArray &text);

  private:
    void rebuild(const QList<QByteArray> &list, std::uint64_t generation);

    QList<QByteArray> indexed_;
    std::uint64_t generation_ = 0;
    bool built_ = false;
    QHash<QByteArray, int> exact_;  // the first row of each name
    QHash<QByteArray, int> folded_; // the first row of each name with a-z upper-cased
};

class KivoList {
  public:
    KivoList();

    // The paths of the installation, built from the start-up state.
    QByteArray SettingsFile() const { return start.SystemRootDir + "\\Control.ini"; }
    QByteArray LanguageFile() const { return start.DataDir + "\\Kivo_Vovo.lng"; }
    QByteArray WagonDir() const { return start.DataDir + "\\Trains"; }
    QByteArray TrainDirPath(const QByteArray &trainDir) const { return start.DataDir + "\\" + trainDir; }
    QByteArray ScreensaverFile() const { return start.SystemRootDir + "\\Kivo.scr"; }
    QByteArray Screensaver2File() const { return start.SystemRootDir + "\\KIVO Screensaver.scr"; }
    // The three train directories in their fixed order.
    static const std::array<QByteArray, 3> &TrainDirs();

    StartupState start;
    ProgramSettings settings;
    InstallMessages installMessages;
    QByteArray HelpFile = "KIVO\\Kivo_Vovo.hlp"; // "KIVO\" + the language's Helpfile
    // The 16 custom-colour slots of the colour dialog, read from CustomColors
    // at start-up and written back by the main window's OK.
    std::vector<std::optional<Colour>> CustomColors;

    // The 13 lines of the wagon-file report, index 0 is errmsg1_line1.
    std::array<QByteArray, 13> errmsgLines;
    static const std::array<QByteArray, 13> &defaultErrmsgLines();
    const QByteArray &errmsg(int line) const { return errmsgLines.at(line - 1); }
    // The report's reason for a wagon file whose own name has no Windows-1252
    // form (the screensaver cannot open it), key Kivo_List.errmsg1_line14.
    QByteArray errmsgForeignName = defaultErrmsgForeignName();
    static const QByteArray &defaultErrmsgForeignName();
    // Why a picture file that is there does not load, said after
    // errmsg(4) and its name as errmsg(5) ("not found!") is for a missing
    // one: too large, not a Windows bitmap, cut short, unreadable; keys
    // Kivo_List.errmsg1_line15 to _line18.
    std::array<QByteArray, 4> errmsgPictureFaults = defaultErrmsgPictureFaults();
    static const std::array<QByteArray, 4> &defaultErrmsgPictureFaults();
    // The words after "Picture file NAME" for a picture with this fault.
    const QByteArray &pictureFaultText(PictureFault fault) const;

    // The wagon catalogue.
    std::vector<WagonRecord> WagonTable;
    std::uint16_t WagonCount = 0;
    QByteArray ErrorReport;
    QList<QByteArray> WagonListBox; // names in catalogue order
    QList<QByteArray> DescrListBox; // wagon file names in catalogue order
    // Counts the builds of the catalogue: each one makes a new generation.
    std::uint64_t CatalogueGeneration = 0;
    // The catalogue position of a wagon file name, as FindFileItem on
    // DescrListBox finds it, from an index of that list.
    int catalogueRowOfFile(const QByteArray &fileName) const {
        return fileIndex_.find(DescrListBox, CatalogueGeneration, fileName);
    }
    FileList FileListBox1; // train files of CurrentTrainDir
    FileList FileListBox2; // "*.wgn" in WagonDir

    // Shown positions of the picture areas.
    int LastShownWagon = -1;
    int ShownCompositionIndex = -2;
    std::uint16_t ZoomPercent = 100;

    QByteArray CurrentTrainDir = "Trains";
    bool DuplicateNamesSeen = false;
    bool PreviewWindowPlaced = false;
    bool PreviewBuilt = false;
    int ColourItemToSelect = 0;

  private:
    mutable FileNameIndex fileIndex_;
};

KivoList &kivo();
// Makes list the one in force (not owned); returns the previous one.
KivoList *setKivo(KivoList *list);

} // namespace kivo
