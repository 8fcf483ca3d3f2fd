#pragma once
// The wagon catalogue: every usable wagon file of WagonDir, read, checked and
// sorted by SortKey into kivo().WagonTable, mirrored by the hidden lists
// WagonListBox (names) and DescrListBox (file names).
#include "catalogue/WagonInfo.h"

#include <QByteArray>
#include <vector>

namespace kivo {

// The short base name of a listed wagon file: the last component of the
// short form of its path, cut before the first ".WGN" (any case).
QByteArray shortBaseName(const QByteArray &wagonDir, const QByteArray &listedName);

// name with a-z upper-cased, "#", the short base name, cut to 255 bytes, with
// the capital umlauts (bytes 196, 214, 220) folded to A, O and U.
QByteArray makeSortKey(const QByteArray &name, const QByteArray &shortBase);

// Byte-wise unsigned order; a key that begins another is the smaller.
bool sortKeyLess(const QByteArray &a, const QByteArray &b);

// Puts the rows in ascending SortKey order, leaving them exactly as the
// catalogue's selection sort does (for j from the first row: exchange row j
// with the first row after it that holds the smallest key strictly below row
// j's key), ties included, in O(n log n).
void sortWagonRecords(std::vector<WagonRecord> &rows);

// Rebuilds the catalogue from kivo().FileListBox2 (directory and mask are
// set by the main window) and shows the report of the last faulty file in
// an information box. A wagon file that exists but cannot be read throws
// PlatformError; the catalogue then stays as it was before the build.
void BuildWagonTable();

} // namespace kivo
