#include "catalogue/PictureFacts.h"

#include "catalogue/WagonInfo.h"

#include <algorithm>

namespace kivo {

namespace {
// Appends value in decimal, as QByteArray::number writes it.
char *appendNumber(char *out, int value) {
    char digits[12];
    int n = 0;
    unsigned magnitude = value < 0 ? 0u - unsigned(value) : unsigned(value);
    do {
        digits[n++] = char('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0)
        *out++ = '-';
    while (n > 0)
        *out++ = digits[--n];
    return out;
}

char *appendText(char *out, const char *text) {
    while (*text)
        *out++ = *text++;
    return out;
}
} // namespace

QByteArray makePictureFacts(int width, int height, int depth) {
    // Put together in one go: the size part cut to the longest facts is a
    // beginning of the whole text, so cutting the whole text once gives the
    // same bytes. The preview strip asks this for every picture it shows.
    char text[64];
    char *end = appendNumber(appendText(appendNumber(text, width), " x "), height);
    if (depth != 0)
        end = appendText(appendNumber(appendText(end, " x "), depth), " bpp");
    return QByteArray(text, std::min(int(end - text), int(WagonInfo::kPictureFactsMax)));
}

} // namespace kivo
