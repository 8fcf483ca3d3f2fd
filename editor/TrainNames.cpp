#include "editor/TrainNames.h"

#include "platform/Ansi.h"
#include "platform/AsciiCase.h"

#include <QFile>

namespace kivo {
namespace {

// The longest file name (bytes of its native spelling) that Linux file
// systems and NTFS both take; NTFS counts 255 UTF-16 units, which a name of
// at most 255 UTF-8 bytes never exceeds.
constexpr qsizetype kMaxFileNameBytes = 255;

bool isDeviceName(const QString &name) {
    // The part before the first dot, without trailing blanks, as Windows
    // compares it.
    QString base = name.section(QLatin1Char('.'), 0, 0);
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    base = base.toUpper();
    static const char *const fixed[] = {"CON", "PRN", "AUX", "NUL"};
    for (const char *f : fixed)
        if (base == QLatin1String(f))
            return true;
    if (base.size() == 4 && (base.startsWith(QLatin1String("COM")) || base.startsWith(QLatin1String("LPT"))))
        return base[3] >= QLatin1Char('1') && base[3] <= QLatin1Char('9');
    return false;
}

} // namespace

TrainNameFault checkTrainName(const QString &name) {
    if (name.count(QLatin1Char(' ')) == name.size())
        return TrainNameFault::Empty;
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        if (u < 32 || u == 127 || QStringLiteral("\\/:*?\"<>|").contains(c))
            return TrainNameFault::BadCharacter;
    }
    if (name == QLatin1String(".") || name == QLatin1String(".."))
        return TrainNameFault::DotName;
    if (name.contains(QLatin1String(".trn"), Qt::CaseInsensitive))
        return TrainNameFault::HoldsExtension;
    if (isDeviceName(name))
        return TrainNameFault::DeviceName;
    if (fromAnsi(toAnsi(name)) != name)
        return TrainNameFault::NotAnsi;
    if (QFile::encodeName(name + QLatin1String(".trn")).size() > kMaxFileNameBytes)
        return TrainNameFault::TooLong;
    return TrainNameFault::None;
}

bool staysInTrainDirectory(const QByteArray &name) {
    return !name.isEmpty() && name != "." && name != ".." && !name.contains('\\') && !name.contains('/') &&
           !name.contains('\0');
}

bool wagonNameFitsTrainFile(const QByteArray &name) { return !name.contains('=') && !name.startsWith('*'); }

} // namespace kivo
