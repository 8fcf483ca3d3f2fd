#pragma once
// Interface texts from the language file. Each pass (a window's activation,
// a language change) opens the file once, reads the keys it needs from the
// section of the current language and lets the file go again.
#include "catalogue/Kivo_List.h"
#include "platform/ProfileFile.h"

#include <QByteArray>
#include <QList>

namespace kivo {

class LanguagePass {
  public:
    LanguagePass(const QByteArray &languageFile, const QByteArray &language);
    // A pass over a file already read in this pass (the main window's start
    // reads the language list and the texts from one read).
    LanguagePass(const ProfileFile &file, const QByteArray &language);

    // The text of key in this language; englishDefault when the file, the
    // language's section or the key is missing. An empty value is empty text.
    QByteArray text(const QByteArray &key, const QByteArray &englishDefault) const;
    // A layout number; def when missing or not an integer.
    int number(const QByteArray &key, int def) const;

  private:
    ProfileFile file_;
    QByteArray language_;
};

// The names in section "Languages" (keys "1" to Count), empty names left out;
// just "English" when none is listed.
QList<QByteArray> languageList(const QByteArray &languageFile);
QList<QByteArray> languageList(const ProfileFile &file);

// The position of the entry equal to current without regard to case, else 0.
int findLanguage(const QList<QByteArray> &list, const QByteArray &current);

// Looks up the program-wide texts of the language: the wagon-file report's
// lines, the main window's installation messages and the help file name.
void refreshProgramTexts(KivoList &k, const LanguagePass &pass);

} // namespace kivo
