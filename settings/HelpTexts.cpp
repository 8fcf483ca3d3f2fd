/*
 * Looks up four report texts under the keys Help.msg1 to Help.msg4, each with the text of a
 * default-constructed HelpTexts as its default, and passes them to showHelp with the current
 * language.
 */
#include "settings/HelpTexts.h"

namespace kivo {

HelpTexts helpTexts(const LanguagePass &pass) {
    const HelpTexts english;
    HelpTexts t;
    t.noViewer = pass.text("Help.msg1", english.noViewer);
    t.noFile = pass.text("Help.msg2", english.noFile);
    t.notStarted = pass.text("Help.msg3", english.notStarted);
    t.failed = pass.text("Help.msg4", english.failed);
    return t;
}

void showHelpInCurrentLanguage(const QString &topic) {
    const KivoList &k = kivo();
    const HelpTexts texts = helpTexts(LanguagePass(k.LanguageFile(), k.settings.CurrentLanguage));
    showHelp(k.start.SystemRootDir, k.HelpFile, topic, k.settings.CurrentLanguage, texts);
}

} // namespace kivo
