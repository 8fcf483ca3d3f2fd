#include "catalogue/WagonTable.h"

#include "catalogue/Kivo_List.h"
#include "catalogue/WagonFile.h"
#include "platform/Ansi.h"
#include "platform/Files.h"
#include "platform/Messages.h"

#include <algorithm>
#include <cstring>
#include <set>

namespace kivo {
namespace {

char asciiUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }

QByteArray asciiUpper(const QByteArray &s) {
    QByteArray out = s;
    for (char &c : out)
        c = asciiUpper(c);
    return out;
}

} // namespace

QByteArray shortBaseName(const QByteArray &wagonDir, const QByteArray &listedName) {
    const QByteArray shortPath = shortPathName(wagonDir + "\\" + listedName);
    qsizetype slash = std::max(shortPath.lastIndexOf('\\'), shortPath.lastIndexOf('/'));
    QByteArray base = shortPath.mid(slash + 1);
    const qsizetype wgn = asciiUpper(base).indexOf(".WGN");
    if (wgn >= 0)
        base.truncate(wgn);
    return base;
}

QByteArray makeSortKey(const QByteArray &name, const QByteArray &shortBase) {
    QByteArray key = asciiUpper(name) + '#' + shortBase;
    key.truncate(WagonRecord::kSortKeyMax);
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
    // and that row exchange places. An ordered set of (key, position) over
    // the rows not yet fixed gives that row as its first element, and an
    // exchange is one erase and one re-insert, so each step costs O(log n).
    const std::size_t n = rows.size();
    if (n < 2)
        return;
    std::vector<std::size_t> at(n); // at[position] = index of the original row there
    for (std::size_t i = 0; i < n; ++i)
        at[i] = i;
    struct Entry {
        const QByteArray *key;
        std::size_t pos;
    };
    struct Less {
        bool operator()(const Entry &a, const Entry &b) const {
            if (sortKeyLess(*a.key, *b.key))
                return true;
            if (sortKeyLess(*b.key, *a.key))
                return false;
            return a.pos < b.pos;
        }
    };
    std::set<Entry, Less> open;
    for (std::size_t i = 0; i < n; ++i)
        open.insert({&rows[i].SortKey, i});
    for (std::size_t j = 0; j + 1 < n; ++j) {
        const Entry first = *open.begin();
        open.erase(open.begin());
        if (first.pos == j)
            continue;
        // Row j moves to first.pos; the smallest row comes to j.
        const QByteArray *keyJ = &rows[at[j]].SortKey;
        open.erase({keyJ, j});
        open.insert({keyJ, first.pos});
        std::swap(at[j], at[first.pos]);
    }
    std::vector<WagonRecord> sorted;
    sorted.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        sorted.push_back(std::move(rows[at[i]]));
    rows = std::move(sorted);
}

void BuildWagonTable() {
    KivoList &k = kivo();
    k.ErrorReport.clear();
    k.FileListBox2.refresh();
    const QList<QByteArray> &files = k.FileListBox2.Items;
    const QByteArray dir = k.WagonDir();

    // Built aside and put in place whole, so that a read that fails half-way
    // leaves the previous catalogue as it was.
    std::vector<WagonRecord> table(std::size_t(files.size()));
    std::size_t slot = 0;
    for (const QByteArray &name : files) {
        WagonRecord &row = table[slot];
        row.Info.FileName = name.left(WagonInfo::kFileNameMax);
        const QByteArray shortBase = shortBaseName(dir, name);
        if (ReadWagonFile(row.Info)) {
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

    if (!k.ErrorReport.isEmpty())
        messages().information(fromAnsi(k.ErrorReport));
}

} // namespace kivo
