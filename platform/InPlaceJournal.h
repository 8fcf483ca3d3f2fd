#pragma once
// Rewriting a file in place so that a kill at any moment can be undone
// forward. Where the Windows directory refuses new files, Control.ini can only
// be rewritten where it stands, and a kill half-way would leave a mix of the
// old and the new bytes. Before the first byte changes, the new bytes, the
// file's identity, its old length and a hash of each 4 KiB block of its old
// content are kept in a journal file in the user's state directory, synced to
// the disk. The next start of the program, or the next save of a profile
// file, finds the journal and writes the new bytes again; the journal goes
// once the file holds them.
//
// A journal is only applied to the file it was made for (same device and
// inode) while the file still holds what an interrupted write can leave: its
// length is the old or the new one, and every block holds the old bytes or
// the new ones, but for one block at most (where the write stopped). A file
// that another program has written since is left alone, and the journal goes.
//
// Writers of this program take an exclusive flock(2) lock on the file for the
// whole rewrite, and on the journal from its creation to its removal, so that
// a journal is completed only when its writer is gone.
#include <QByteArray>
#include <QString>

namespace kivo {

// Rewrites the existing regular file at target (the file system's bytes) with
// content, journalled as above. Gives an empty text on success, else the
// reason of the failure. When the failure comes after bytes have changed, the
// journal stays and the next start or save completes the write.
QString rewriteInPlace(const QByteArray &target, const QByteArray &content);

// Completes the in-place rewrites that were interrupted, from every journal in
// journalDirectory() and fallbackJournalDirectory(). Only journals that
// belong to the user are taken; the temporary files of journals whose writers
// were killed before the journal was whole are removed. Failures are silent: a journal that cannot be completed
// now stays for the next time, one that no longer fits its file goes.
void completeInterruptedWrites();

// The journals' directory: "$XDG_STATE_HOME/Kivo_Vovo" when XDG_STATE_HOME
// is an absolute path, else "$HOME/.local/state/Kivo_Vovo". Empty when
// neither variable gives an absolute path.
QByteArray journalDirectory();
// Where a user who cannot write journalDirectory() keeps the journals:
// "/tmp/Kivo_Vovo-state-<user id>", used only while it is the user's own
// directory that nobody else may enter. It outlives a kill, not a restart of
// the system.
QByteArray fallbackJournalDirectory();

// The steps of a rewrite, for tests that stand for a kill by ending a child
// process at one of them.
enum class InPlaceStep {
    JournalKept,  // the journal is on the disk, the file unchanged
    Grown,        // the file has its new length (when it grows), bytes unchanged
    ChunkWritten, // one more piece of up to kInPlaceChunk bytes written
    Written,      // all new bytes written, the file not yet cut
    Done,         // the file is whole and synced, the journal still there
};
inline constexpr qsizetype kInPlaceChunk = 1 << 20;
using InPlaceStepHook = void (*)(InPlaceStep);
void setInPlaceStepHook(InPlaceStepHook hook);

} // namespace kivo
