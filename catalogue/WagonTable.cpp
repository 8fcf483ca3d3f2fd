#include "catalogue/WagonTable.h"

#include "platform/AsciiCase.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/WagonFile.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include <QFile>
#include <QSet>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>

#include <fcntl.h>
#include <unistd.h>

namespace kivo {
namespace {

// dir as it is spelled on disk, so that paths under it need no lookup of
// each component without regard to case.
QByteArray diskSpelling(const QByteArray &dir) { return nativePathBytes(dir); }

// Whether a picture name names a regular file of the wagon directory,
// without regard to case, answered from one listing of the directory.
class PictureIndex {
  public:
    PictureIndex(const QByteArray &wagonDir, const QList<QByteArray> &names) : wagonDir_(wagonDir) {
        folded_.reserve(names.size());
        for (const QByteArray &name : names)
            if (!name.contains('?')) // a character the code page cannot hold
                folded_.insert(foldedKey(name));
    }
    bool exists(const QByteArray &bitmap) const {
        // A name that reaches into another directory, or holds a character
        // that stands for one the code page cannot hold, asks the system.
        if (bitmap.contains('\\') || bitmap.contains('/') || bitmap.contains('?'))
            return fileExists(wagonDir_ + "\\" + bitmap);
        return folded_.contains(foldedKey(bitmap));
    }

  private:
    // The name folded without regard to case, as UTF-8; plain ASCII, the
    // usual case, needs no trip through QString.
    static QByteArray foldedKey(const QByteArray &name) {
        for (char c : name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return fromAnsi(name).toCaseFolded().toUtf8();
        return asciiLower(name);
    }

    QByteArray wagonDir_;
    QSet<QByteArray> folded_;
};

} // namespace

namespace {
// Where ".WGN" first occurs in name, in any case; -1 when it does not.
qsizetype wgnExtension(const QByteArray &name) {
    for (qsizetype i = 0; i + 4 <= name.size(); ++i)
        if (name[i] == '.' && asciiUpper(name[i + 1]) == 'W' && asciiUpper(name[i + 2]) == 'G' &&
            asciiUpper(name[i + 3]) == 'N')
            return i;
    return -1;
}
} // namespace

QByteArray shortBaseName(const QByteArray &wagonDir, const QByteArray &listedName) {
    const QByteArray path = wagonDir + "\\" + listedName;
    const QByteArray shortPath = shortPathName(path);
    // A file's short name is its own name here: a listed name without a
    // separator is its own base.
    const bool ownName =
        shortPath.constData() == path.constData() && !listedName.contains('\\') && !listedName.contains('/');
    qsizetype slash = ownName ? -1 : std::max(shortPath.lastIndexOf('\\'), shortPath.lastIndexOf('/'));
    QByteArray base = ownName ? listedName : shortPath.mid(slash + 1);
    const qsizetype wgn = wgnExtension(base);
    if (wgn >= 0)
        base.truncate(wgn);
    return base;
}

QByteArray makeSortKey(const QByteArray &name, const QByteArray &shortBase) {
    // Built in one allocation: this runs for every wagon of a catalogue.
    const qsizetype size = std::min<qsizetype>(name.size() + 1 + shortBase.size(), WagonRecord::kSortKeyMax);
    QByteArray key(size, Qt::Uninitialized);
    char *out = key.data();
    for (qsizetype i = 0; i < size; ++i)
        out[i] = i < name.size() ? asciiUpper(name[i]) : i == name.size() ? '#' : shortBase[i - name.size() - 1];
    for (char &c : key) {
        switch (static_cast<unsigned char>(c)) {
        case 196:
            c = 'A';
            break;
        case 214:
            c = 'O';
            break;
        case 220:
            c = 'U';
            break;
        default:
            break;
        }
    }
    return key;
}

bool sortKeyLess(const QByteArray &a, const QByteArray &b) {
    const qsizetype n = std::min(a.size(), b.size());
    const int c = n ? std::memcmp(a.constData(), b.constData(), size_t(n)) : 0;
    return c != 0 ? c < 0 : a.size() < b.size();
}

void sortWagonRecords(std::vector<WagonRecord> &rows) {
    // The selection sort, step j: among rows j..n-1 take the smallest key
    // and, of the rows holding it, the first one. If that is row j itself
    // (row j's key is already the smallest), nothing moves; otherwise row j
    // and that row exchange places. A min-heap of (key rank, position) over
    // the rows not yet fixed gives that row at its top. After an exchange the
    // row from j is pushed again under its new position; its entry under
    // position j stays in the heap but is recognised as stale later, since
    // every position below the current step is fixed. Each position from the
    // current step on has exactly one live entry, so each step costs
    // O(log n).
    const std::size_t n = rows.size();
    if (n < 2)
        return;

    // Rank of each row's key: equal keys share a rank, a smaller key has a
    // smaller rank.
    std::vector<std::uint32_t> byKey(n);
    for (std::size_t i = 0; i < n; ++i)
        byKey[i] = std::uint32_t(i);
    std::sort(byKey.begin(), byKey.end(),
              [&rows](std::uint32_t a, std::uint32_t b) { return sortKeyLess(rows[a].SortKey, rows[b].SortKey); });
    std::vector<std::uint64_t> rank(n);
    std::uint64_t r = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (i > 0 && sortKeyLess(rows[byKey[i - 1]].SortKey, rows[byKey[i]].SortKey))
            ++r;
        rank[byKey[i]] = r;
    }

    std::vector<std::size_t> at(n); // at[position] = index of the original row there
    std::vector<std::uint64_t> heap(n);
    for (std::size_t i = 0; i < n; ++i) {
        at[i] = i;
        heap[i] = rank[i] << 32 | i;
    }
    const auto greater = std::greater<std::uint64_t>();
    std::make_heap(heap.begin(), heap.end(), greater);
    auto pop = [&heap, &greater] {
        std::pop_heap(heap.begin(), heap.end(), greater);
        const std::uint64_t top = heap.back();
        heap.pop_back();
        return top;
    };
    for (std::size_t j = 0; j + 1 < n; ++j) {
        std::uint64_t top = pop();
        while ((top & 0xFFFFFFFFu) < j)
            top = pop();
        const std::size_t p = std::size_t(top & 0xFFFFFFFFu);
        if (p == j)
            continue;
        heap.push_back(rank[at[j]] << 32 | p);
        std::push_heap(heap.begin(), heap.end(), greater);
        std::swap(at[j], at[p]);
    }

    std::vector<WagonRecord> sorted;
    sorted.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted.push_back(std::move(rows[at[i]]));
    rows = std::move(sorted);
}

namespace {

// A listed wagon file: its Windows-1252 name, or (foreign) its name as the
// file system spells it when it has no Windows-1252 form.
struct ListedWagon {
    QByteArray name;
    bool foreign = false;
};

// The wagon files in list order: the names without a Windows-1252 form take
// the place their "?" forms give them among the others.
std::vector<ListedWagon> mergedListing(const QList<QByteArray> &files, const QList<QByteArray> &foreign) {
    std::vector<ListedWagon> out;
    out.reserve(std::size_t(files.size() + foreign.size()));
    qsizetype i = 0, j = 0;
    while (i < files.size() || j < foreign.size()) {
        if (j < foreign.size() && (i == files.size() || fileNameLess(toAnsi(QFile::decodeName(foreign[j])), files[i])))
            out.push_back({foreign[j++], true});
        else
            out.push_back({files[i++], false});
    }
    return out;
}

} // namespace

void BuildWagonTable() {
    KivoList &k = kivo();
    k.ErrorReport.clear();
    const QByteArray dir = k.WagonDir();
    // One listing of the wagon directory serves both the wagon file list
    // (its "*.wgn" names, in the same sorted order as a refresh gives) and
    // the picture test.
    QList<QByteArray> foreignAll;
    const QList<QByteArray> all = listFiles(dir, "*", &foreignAll);
    QList<QByteArray> foreign;
    if (k.FileListBox2.Directory == dir) {
        QList<QByteArray> matching;
        for (const QByteArray &name : all)
            if (matchesMask(name, k.FileListBox2.Mask))
                matching.append(name);
        k.FileListBox2.Items = std::move(matching);
        for (const QByteArray &name : foreignAll)
            if (matchesMask(toAnsi(QFile::decodeName(name)), k.FileListBox2.Mask))
                foreign.append(name);
    } else {
        k.FileListBox2.refresh();
    }
    const QList<QByteArray> &files = k.FileListBox2.Items;
    const PictureIndex pictures(dir, all);
    // The directory is opened once; each wagon file is then opened in it by
    // its name.
    const QByteArray onDisk = diskSpelling(dir);
    struct Directory {
        int fd;
        ~Directory() {
            if (fd >= 0)
                ::close(fd);
        }
    } wagonDir{::open(onDisk.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC)};
    const WagonScan scan{onDisk, [&pictures](const QByteArray &bitmap) { return pictures.exists(bitmap); },
                         wagonDir.fd};

    // Built aside and put in place whole, so that a read that fails half-way
    // leaves the previous catalogue as it was.
    std::vector<WagonRecord> table(std::size_t(files.size()));
    std::size_t slot = 0;
    // A wagon file whose name has no Windows-1252 form cannot be opened by
    // the screensaver, so it is a fault of its own. The report is kept in
    // Windows-1252 (the name with "?" for what the code page lacks, as a
    // Windows program sees it); the box shows the name as it is on disk.
    QString shownForeignName;
    QByteArray foreignReport;
    for (const ListedWagon &listed : mergedListing(files, foreign)) {
        if (listed.foreign) {
            const QString onDisk = QFile::decodeName(listed.name);
            k.ErrorReport = k.errmsg(1) + "\r\n" + toAnsi(onDisk) + ": " + k.errmsgForeignName;
            foreignReport = k.ErrorReport;
            shownForeignName = onDisk;
            continue;
        }
        const QByteArray &name = listed.name;
        WagonRecord &row = table[slot];
        row.Info.FileName = name.left(WagonInfo::kFileNameMax);
        const QByteArray shortBase = shortBaseName(dir, name);
        if (ReadWagonFile(row.Info, scan)) {
            row.SortKey = makeSortKey(row.Info.Name, shortBase);
            ++slot;
        }
    }
    const std::size_t count = slot;

    std::vector<WagonRecord> valid(std::make_move_iterator(table.begin()),
                                   std::make_move_iterator(table.begin() + std::ptrdiff_t(count)));
    sortWagonRecords(valid);
    std::move(valid.begin(), valid.end(), table.begin());

    QList<QByteArray> names;
    QList<QByteArray> fileNames;
    names.reserve(qsizetype(count));
    fileNames.reserve(qsizetype(count));
    for (std::size_t i = 0; i < count; ++i) {
        names.append(table[i].Info.Name);
        fileNames.append(table[i].Info.FileName);
    }
    k.WagonTable = std::move(table);
    k.WagonCount = std::uint16_t(count);
    k.WagonListBox = std::move(names);
    k.DescrListBox = std::move(fileNames);
    ++k.CatalogueGeneration;

    if (k.ErrorReport.isEmpty())
        return;
    // The same report object still in place means no later fault replaced it.
    if (!shownForeignName.isNull() && k.ErrorReport.constData() == foreignReport.constData())
        messages().information(fromAnsi(k.errmsg(1) + "\r\n") + shownForeignName +
                               fromAnsi(": " + k.errmsgForeignName));
    else
        messages().information(fromAnsi(k.ErrorReport));
}

} // namespace kivo
