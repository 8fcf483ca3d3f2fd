// Fuzzes the wagon file line rules: splitting, the key table and the "#9"
// replacement, which is checked against its step-by-step definition.
#include "catalogue/WagonFile.h"

#include <cstdint>
#include <cstdlib>

namespace {

// "#9" handled one at a time from the left, as the rule states it.
QByteArray replaceTabMarksStepByStep(QByteArray text) {
    for (qsizetype p = text.indexOf("#9"); p >= 0; p = text.indexOf("#9")) {
        if (p == 0)
            text.replace(0, 2, "\t");
        else if (p == text.size() - 2)
            text.remove(p, 2);
        else
            text.replace(p, 2, "\t");
    }
    return text;
}

void check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const QList<QByteArray> lines = kivo::splitTextLines(text);
    for (const QByteArray &line : lines)
        check(!line.contains('\r') && !line.contains('\n') && !line.contains('\0'));

    const kivo::WagonFileFacts facts = kivo::parseWagonLines(lines, true);
    check(facts.Name.size() <= 50 && facts.Bitmap.size() <= 12);
    check(!facts.Bitmap.isEmpty() || !facts.PictureNameTooLong);
    for (const QByteArray &d : facts.Description)
        check(!d.contains("#9"));
    // Without descriptions the facts are the same.
    const kivo::WagonFileFacts plain = kivo::parseWagonLines(lines, false);
    check(plain.Name == facts.Name && plain.Bitmap == facts.Bitmap && plain.Description.isEmpty());

    // Parsing the text in place gives what parsing its lines gives.
    qsizetype count = -1;
    const kivo::WagonFileFacts inPlace = kivo::parseWagonText(text, true, &count);
    check(count == lines.size() && inPlace.Name == facts.Name && inPlace.Bitmap == facts.Bitmap &&
          inPlace.Description == facts.Description && inPlace.PictureNameTooLong == facts.PictureNameTooLong &&
          inPlace.Locomotief == facts.Locomotief && inPlace.Passagier == facts.Passagier &&
          inPlace.Goederen == facts.Goederen && inPlace.DontShow == facts.DontShow);

    if (size <= 2048)
        check(kivo::replaceTabMarks(text) == replaceTabMarksStepByStep(text));
    return 0;
}
