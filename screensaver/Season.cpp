/*
 * Picks a season from a date, by a two-day rotation or by the calendar, and gives its name as
 * text.
 */
#include "screensaver/Season.h"

namespace kivo::saver {

Season seasonFor(const QDate &date, bool twoDaySeason) {
    if (twoDaySeason) {
        const qint64 day = date.toJulianDay();
        // The added 4 keeps the step within 0 to 3 for negative days too; day 2460003 gives
        // 1230001, then 1, Summer.
        const qint64 step = ((day / 2) % 4 + 4) % 4;
        return Season(int(step));
    }
    const int md = date.month() * 100 + date.day();
    if (md >= 1221 || md < 321)
        return Season::Winter;
    if (md < 621)
        return Season::Spring;
    if (md < 923)
        return Season::Summer;
    return Season::Autumn;
}

const char *seasonName(Season s) {
    switch (s) {
    case Season::Spring:
        return "spring";
    case Season::Summer:
        return "summer";
    case Season::Autumn:
        return "autumn";
    case Season::Winter:
        return "winter";
    }
    return "";
}

} // namespace kivo::saver
