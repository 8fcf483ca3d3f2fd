#pragma once
// The texts of the help's reports (no viewer, no help file, a viewer that
// cannot start or ends with an error) in the current language.
#include "platform/Help.h"
#include "settings/Language.h"

namespace kivo {

HelpTexts helpTexts(const LanguagePass &pass);

// Looks the texts up in the current language and shows the help at the
// topic (one of guideTopics()).
void showHelpInCurrentLanguage(const QString &topic);

} // namespace kivo
