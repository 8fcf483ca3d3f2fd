#pragma once
// Qt's own texts (the colour chooser, the buttons of message boxes, the
// context menus of edit fields) in the language the program shows, from Qt's
// translations (qtbase_<lang>.qm in Qt's translations directory).
#include <QLocale>
#include <QString>

namespace kivo {

// The locale of a language named as a language file names it: in its own
// language ("Deutsch", "Nederlands") or in English ("German"), without
// regard to case. QLocale::c() when no language has that name.
QLocale localeOfLanguageName(const QString &name);

// Makes Qt's own texts follow the language named so: loads Qt's translation
// for it, or none for English and for a language that Qt does not translate
// (Qt's texts are English then). The windows that exist take the texts at
// once, so that a caller that then sets the language file's texts has the
// last word. Returns the name of the locale whose translation is in use
// ("de"), or empty.
QString useQtTranslations(const QString &languageName);

} // namespace kivo
