#pragma once
// Replacing a file's bytes as one step. Every writer of a file that other
// programs read (Control.ini, the train files) goes through here.
#include <QByteArray>

namespace kivo {

enum class ReplaceMode {
    AtomicOnly,
    // Where the directory refuses a new file but the file itself may be
    // written (as the Windows profile functions do then), rewrite it in place.
    InPlaceWhenDirectoryRefuses,
};

// Replaces the whole content of the file at path (a Windows-style path, see
// nativePath) with content, or creates it. The bytes go into a temporary file
// beside it, which is then renamed over it: a failure or a kill at any moment
// leaves the old file or the new one, never a mix. The file keeps its
// permissions (and owner, where allowed); a symbolic link stays a link and its
// target is replaced. Temporary files that an earlier, interrupted write left
// behind are removed after each successful replacement. A file-size limit
// makes the write fail instead of ending the program. Throws PlatformError
// "Cannot create file "<native path>". <system's reason>" on failure; the file
// is then as it was.
//
// In place (InPlaceWhenDirectoryRefuses): the file is first grown to its new
// size, so that a full disk or a size limit fails before any byte changes,
// then written, then cut to its new size; it is never left shorter than the
// new content or than the old one.
void replaceFileAtomically(const QByteArray &path, const QByteArray &content,
                           ReplaceMode mode = ReplaceMode::AtomicOnly);

// Removes what replaceFileAtomically would remove after a replacement of the
// file at path: temporary files of interrupted writes. For a save that found
// nothing to change.
void removeLeftoverTemporaries(const QByteArray &path);

// The prefix of the names of the temporary files used for target's file name.
QByteArray temporaryNamePrefix(const QByteArray &fileName);

} // namespace kivo
