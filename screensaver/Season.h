#pragma once
// The season of the scenery.
#include <QDate>

namespace kivo::saver {

enum class Season { Spring, Summer, Autumn, Winter };

// With twoDaySeason the seasons follow each other every two days, whatever
// the month (days counted from the start of the Julian day count, so that
// every computer shows the same season on the same date); otherwise the
// calendar's: spring from 21 March, summer from 21 June, autumn from
// 23 September, winter from 21 December.
Season seasonFor(const QDate &date, bool twoDaySeason);

const char *seasonName(Season s);

} // namespace kivo::saver
