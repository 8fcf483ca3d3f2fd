// Fuzzes the train file reader, and the round trip: what a file says, once
// written and read again, reads the same, apart from what the format cannot
// hold (wagon items with an empty name, a last empty comment line).
#include "editor/TrainFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

void check(bool ok) {
    if (!ok)
        std::abort();
}

bool isNormalSpeed(const QByteArray &s) {
    if (s.isEmpty())
        return true;
    if (s.size() > 1 && s[0] == '0')
        return false;
    return kivo::IsValidSpeed(s);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const kivo::TrainFileContent c = kivo::parseTrainFile(bytes);
    check(isNormalSpeed(c.Speed));
    for (const QByteArray &item : c.Composition)
        check(!item.contains('=') && !item.contains('\r') && !item.contains('\n') && !item.startsWith('*') &&
              !item.endsWith(' '));
    for (const QByteArray &line : c.Comment)
        check(!line.contains('\r') && !line.contains('\n'));

    kivo::TrainFlags flags{c.InFront, size % 2 == 0, c.AtRear, c.ToLeft, c.ToRight};
    const QByteArray written = kivo::trainFileText(flags, c.Speed, c.Composition, c.Comment);
    check(written.endsWith("\r\n"));
    const kivo::TrainFileContent again = kivo::parseTrainFile(written);

    kivo::TrainFileContent expected = c;
    expected.Composition.removeAll(QByteArray());
    if (!expected.Comment.isEmpty() && expected.Comment.last().isEmpty())
        expected.Comment.removeLast();
    check(again == expected);
    // Writing what was read back gives the same bytes.
    check(kivo::trainFileText(flags, again.Speed, again.Composition, again.Comment) ==
          kivo::trainFileText(flags, expected.Speed, expected.Composition, expected.Comment));
    return 0;
}
