/*
 * Keeps the built-in KivoList and the pointer to the one in force, supplies the English report
 * lines a new KivoList starts with, and answers file-name lookups from a hash index. The index
 * checks at each question whether it still fits the list it is given and rebuilds itself first if
 * not, so callers need not announce a change.
 */
#include "catalogue/Kivo_List.h"

#include "catalogue/WagonPicture.h"

#include "platform/AsciiCase.h"
#include "platform/Files.h"

namespace kivo {
namespace {
KivoList gDefault;
KivoList *gCurrent = &gDefault;
} // namespace

int FileNameIndex::find(const QList<QByteArray> &list, std::uint64_t generation, const QByteArray &text) {
    // The share held keeps the indexed items alive, so their address is
    // never that of another list's items; a list changed in any way holds
    // items of its own.
    if (!built_ || generation != generation_ || list.constData() != indexed_.constData() ||
        list.size() != indexed_.size())
        rebuild(list, generation);
    // An exact match wins over an earlier row that differs in case. With a.wgn in row 0 and A.wgn
    // in row 1, asking for A.wgn gives 1, while A.WGN has no exact match and gives 0.
    const auto exact = exact_.constFind(text);
    if (exact != exact_.constEnd())
        return *exact;
    return folded_.value(asciiUpper(text), -1);
}

void FileNameIndex::rebuild(const QList<QByteArray> &list, std::uint64_t generation) {
    indexed_ = list;
    generation_ = generation;
    built_ = true;
    exact_.clear();
    folded_.clear();
    exact_.reserve(list.size());
    folded_.reserve(list.size());
    // From the last row to the first, so that the first row of a name is the
    // one that stays.
    for (qsizetype i = list.size() - 1; i >= 0; --i) {
        exact_.insert(list[i], int(i));
        folded_.insert(asciiUpper(list[i]), int(i));
    }
}

// If the listing throws, the assignment does not happen and Items keeps the earlier names.
void FileList::refresh() { Items = listFiles(Directory, Mask); }

KivoList::KivoList() : errmsgLines(defaultErrmsgLines()) {}

const std::array<QByteArray, 3> &KivoList::TrainDirs() {
    static const std::array<QByteArray, 3> dirs{"Trains", "Person", "Special"};
    return dirs;
}

const std::array<QByteArray, 13> &KivoList::defaultErrmsgLines() {
    // Being local to the function, the array is made on first use, and so is ready when the
    // constructor of gDefault asks for it during start-up.
    static const std::array<QByteArray, 13> lines{
        "KIVO screensaver will fail because of at least one error in .wgn-files.",
        "incorrect or missing bitmap name!",
        "is too long for KIVO screensaver!",
        "Picture file",
        "not found!",
        "filename",
        "Missing or invalid wagon description!",
        "Wagon description",
        "Wagon name",
        "Empty or invalid wagon description!",
        "There are duplicate wagon names!",
        "The appearance of trains with such wagons in",
        "the screensaver is not predictable for sure.",
    };
    return lines;
}

const QByteArray &KivoList::defaultErrmsgForeignName() {
    static const QByteArray line = "has a name with characters outside the Windows character set; "
                                   "KIVO screensaver cannot read it!";
    return line;
}

const std::array<QByteArray, 4> &KivoList::defaultErrmsgPictureFaults() {
    static const std::array<QByteArray, 4> lines = {
        "is too large!",
        "is not a Windows bitmap!",
        "is cut short!",
        "cannot be read!",
    };
    return lines;
}

const QByteArray &KivoList::pictureFaultText(PictureFault fault) const {
    switch (fault) {
    case PictureFault::TooLarge:
        return errmsgPictureFaults[0];
    case PictureFault::NotABitmap:
        return errmsgPictureFaults[1];
    case PictureFault::CutShort:
        return errmsgPictureFaults[2];
    case PictureFault::Unreadable:
        return errmsgPictureFaults[3];
    case PictureFault::None:
    case PictureFault::Missing:
        break;
    }
    // None and Missing both end here, with the line "not found!" unless the language has replaced
    // it; errmsg() counts from 1.
    return errmsg(5);
}

KivoList &kivo() { return *gCurrent; }

KivoList *setKivo(KivoList *list) {
    KivoList *old = gCurrent;
    // A null list puts the built-in one back. Passing the returned pointer to a later call
    // restores the earlier list, which must still exist then.
    gCurrent = list ? list : &gDefault;
    return old;
}

} // namespace kivo
