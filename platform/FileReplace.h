#pragma once
// Replacing a file's bytes as one step. Every writer of a file that other
// programs read (Control.ini, the train files) goes through here.
#include <QByteArray>

#include <functional>
#include <sys/types.h>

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
// target is replaced. After each successful replacement the temporary files
// of interrupted writes in that directory are removed (see
// removeLeftoverTemporaries). A file-size limit makes the write fail instead
// of ending the program. Throws PlatformError "Cannot create file "<native
// path>". <system's reason>" on failure; the file is then as it was.
//
// In place (InPlaceWhenDirectoryRefuses): the new bytes and the old length
// are first kept in a journal (platform/InPlaceJournal.h), then the file is
// grown to its new size, so that a full disk or a size limit fails before any
// byte changes, written, and cut to its new size. A kill at any moment leaves
// the journal, from which the next start or the next save completes the
// write; it is never left shorter than the new content or than the old one.
void replaceFileAtomically(const QByteArray &path, const QByteArray &content,
                           ReplaceMode mode = ReplaceMode::AtomicOnly);

// Removes the temporary files that writers killed before their rename left in
// the directory of the file at path: every file named as this program names
// its temporary files (isTemporaryName) that no running writer holds. A writer
// holds an exclusive flock(2) lock on its temporary file from its creation to
// its rename or removal; the system drops that lock when the process ends,
// killed or not, so a lock that can be taken marks a file nobody writes. For
// a save that found nothing to change; replaceFileAtomically does it itself.
void removeLeftoverTemporaries(const QByteArray &path);

// The same for a directory given as the file system's bytes.
void removeLeftoverTemporariesIn(const QByteArray &nativeDir);

// The names of the temporary files: "." followed by this prefix and
// kTemporarySuffixLength random letters and digits. The length does not
// depend on the target's name, so every name a directory accepts can be
// written.
inline constexpr char kTemporaryPrefix[] = ".kivo-tmp-";
inline constexpr int kTemporarySuffixLength = 12;
bool isTemporaryName(const QByteArray &fileName);

// Creates the file name in the directory nativeDir through a temporary file:
// write(fd) writes its content (giving 0 or an error number), then the file
// is synced, renamed to name and the directory synced. Gives 0 or the error
// number; on failure nothing is left. When keepLocked is given, it receives
// the open descriptor of the new file, which still holds its lock until it is
// closed; otherwise the descriptor is closed.
int createFileThroughTemporary(const QByteArray &nativeDir, const QByteArray &name, mode_t mode,
                               const std::function<int(int fd)> &write, int *keepLocked = nullptr);

// Writes all of data at offset to fd; 0 or the error number.
int writeAllAt(int fd, const char *data, qsizetype size, off_t offset);

// Syncs a directory's entries to the disk.
void syncDirectory(const QByteArray &nativeDir);

} // namespace kivo
