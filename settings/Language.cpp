/*
 * Looks up texts and layout numbers in the section of the language file that bears the language's
 * name. A LanguagePass keeps the file's contents and the section name together, and number()
 * parses what the same lookup returns. languageList() and findLanguage() turn the file's list and
 * a stored name into a position, while refreshProgramTexts() copies the program-wide texts into
 * the KivoList.
 */
#include "settings/Language.h"

#include "platform/Ansi.h"
#include "settings/Settings.h"

#include <cstdint>

namespace kivo {

LanguagePass::LanguagePass(const QByteArray &languageFile, const QByteArray &language)
    : file_(languageFile), language_(language) {}

LanguagePass::LanguagePass(const ProfileFile &file, const QByteArray &language) : file_(file), language_(language) {}

QByteArray LanguagePass::text(const QByteArray &key, const QByteArray &englishDefault) const {
    return file_.readString(language_, key, englishDefault);
}

int LanguagePass::number(const QByteArray &key, int def) const {
    // def serves twice: as the text for a missing key and as the parser's result for a malformed
    // one.
    return parseProfileInt(file_.readString(language_, key, QByteArray::number(def)), def);
}

QList<QByteArray> languageList(const QByteArray &languageFile) { return languageList(ProfileFile(languageFile)); }

QList<QByteArray> languageList(const ProfileFile &file) {
    // The cast keeps the low 16 bits, so a Count of -1 becomes 65535 and the loop stays bounded.
    const auto count = static_cast<std::uint16_t>(parseProfileInt(file.readString("Languages", "Count", "1"), 1));
    QList<QByteArray> names;
    for (int i = 1; i <= count; ++i) {
        QByteArray name = file.readString("Languages", QByteArray::number(i), "");
        if (!name.isEmpty())
            names.append(std::move(name));
    }
    if (names.isEmpty())
        names.append("English");
    return names;
}

int findLanguage(const QList<QByteArray> &list, const QByteArray &current) {
    // Both names are decoded first, so that case folding also covers letters outside ASCII.
    const QString wanted = fromAnsi(current);
    for (int i = 0; i < list.size(); ++i)
        if (fromAnsi(list[i]).compare(wanted, Qt::CaseInsensitive) == 0)
            return i;
    return 0;
}

void refreshProgramTexts(KivoList &k, const LanguagePass &pass) {
    // Fallbacks are the built-in English texts, not the current ones, so a missing key never
    // leaves the previous language's text standing.
    const auto &defaults = KivoList::defaultErrmsgLines();
    for (size_t i = 0; i < defaults.size(); ++i)
        k.errmsgLines[i] = pass.text("Kivo_List.errmsg1_line" + QByteArray::number(qulonglong(i + 1)), defaults[i]);
    k.errmsgForeignName = pass.text("Kivo_List.errmsg1_line14", KivoList::defaultErrmsgForeignName());
    const auto &faults = KivoList::defaultErrmsgPictureFaults();
    for (size_t i = 0; i < faults.size(); ++i)
        k.errmsgPictureFaults[i] =
            pass.text("Kivo_List.errmsg1_line" + QByteArray::number(qulonglong(i + 15)), faults[i]);

    const InstallMessages english;
    k.installMessages.Form2_msg1 = pass.text("Form2.msg1", english.Form2_msg1);
    k.installMessages.Form1_msg2 = pass.text("Form1.msg2", english.Form1_msg2);
    k.installMessages.Form2_msg2_line2 = pass.text("Form2.msg2_line2", english.Form2_msg2_line2);
    k.installMessages.Form2_msg2_line3 = pass.text("Form2.msg2_line3", english.Form2_msg2_line3);
    k.installMessages.Form7_inDirLbl = pass.text("Form7.inDirLbl.Caption", english.Form7_inDirLbl);
    k.HelpFile = "KIVO\\" + pass.text("Helpfile", "Kivo_Vovo.hlp");
}

} // namespace kivo
