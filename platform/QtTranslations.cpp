#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

namespace kivo {
namespace {

// Owned by the application object, so it goes with it.
QPointer<QTranslator> gQtTranslator;
QString gLoadedLocale;

bool sameName(const QString &a, const QString &b) { return QString::compare(a, b, Qt::CaseInsensitive) == 0; }

} // namespace

QLocale localeOfLanguageName(const QString &name) {
    const QString wanted = name.trimmed();
    if (wanted.isEmpty())
        return QLocale::c();
    for (int l = QLocale::AnyLanguage + 1; l <= QLocale::LastLanguage; ++l) {
        const auto language = QLocale::Language(l);
        const QLocale locale(language); // the language's main territory
        if (locale.language() != language)
            continue; // no locale data for it
        if (sameName(locale.nativeLanguageName(), wanted) || sameName(QLocale::languageToString(language), wanted))
            return locale;
    }
    return QLocale::c();
}

QString useQtTranslations(const QString &languageName) {
    const QLocale locale = localeOfLanguageName(languageName);
    const bool english = locale.language() == QLocale::English || locale.language() == QLocale::C;
    const QString wanted = english ? QString() : locale.name();
    if (gQtTranslator && wanted == gLoadedLocale)
        return gLoadedLocale;
    if (!gQtTranslator && wanted.isEmpty())
        return {};
    if (gQtTranslator) {
        QCoreApplication::removeTranslator(gQtTranslator);
        delete gQtTranslator;
    }
    gLoadedLocale.clear();
    if (!wanted.isEmpty()) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator);
            gQtTranslator = translator;
            gLoadedLocale = wanted;
        } else {
            delete translator;
        }
    }
    // Installing and removing a translator posts a language change to every
    // window; delivered now, Qt's widgets take their new texts before the
    // caller sets its own.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    return gLoadedLocale;
}

} // namespace kivo
