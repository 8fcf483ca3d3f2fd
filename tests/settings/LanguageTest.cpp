/*
 * Checks how the language file becomes texts, layout numbers, a list of languages and the
 * program-wide messages. Each test writes exact bytes into a temporary folder through tmp.native
 * and hands the reading code the path from tmp.win. LanguagePass is tied to one file and one
 * language when it is built, and its lookups take the default to return when the file gives no
 * usable value. languageList and findLanguage cover the choice of language, and
 * refreshProgramTexts copies a pass's texts into KivoList.
 */
#include "settings/Language.h"
#include "SettingsFiles.h"
#include "tests/support/FreshKivo.h"

#include <gtest/gtest.h>

using namespace kivo;
using kivo::test::putBytes;
using kivo::test::TempDir;

namespace {

const QByteArray kFile = "[Languages]\r\n"
                         "Count=2\r\n"
                         "1=English\r\n"
                         "2=Deutsch\r\n"
                         "[Deutsch]\r\n"
                         "Form2.Caption=Info\r\n"
                         "Form2.Label1.Left=300\r\n"
                         "Form2.Label1.Width=abc\r\n"
                         "Form2.Label1.Top=0x10\r\n"
                         "Form7.SaveAsBtn.Caption=\r\n"
                         "Form7.HelpBtn.Caption=  &Hilfe  \r\n"
                         "[Nederlands]\r\n"
                         "Form2.Caption=Informatie\r\n"
                         "Form7.NewBtn.Caption=&Nieuw\r\n";

} // namespace

TEST(LanguagePass, TextsOfTheLanguage) {
    TempDir tmp;
    // The name on disk is in capitals while the cases ask for Kivo_Vovo.lng, so on a
    // case-sensitive file system they pass only if the file is found without regard to case.
    putBytes(tmp.native("KIVO_VOVO.LNG"), kFile);
    const struct {
        const char *what;
        QByteArray file;
        QByteArray language;
        QByteArray key;
        QByteArray expected;
    } cases[] = {
        {"found", "Kivo_Vovo.lng", "Deutsch", "Form2.Caption", "Info"},
        {"language matched without regard to case", "Kivo_Vovo.lng", "DEUTSCH", "form2.caption", "Info"},
        {"blanks around the value go", "Kivo_Vovo.lng", "Deutsch", "Form7.HelpBtn.Caption", "&Hilfe"},
        {"present but empty is empty", "Kivo_Vovo.lng", "Deutsch", "Form7.SaveAsBtn.Caption", ""},
        {"missing key: English, no other language's text", "Kivo_Vovo.lng", "Deutsch", "Form7.NewBtn.Caption",
         "English default"},
        {"listed language without section", "Kivo_Vovo.lng", "English", "Form2.Caption", "English default"},
        {"unknown language", "Kivo_Vovo.lng", "Klingon", "Form2.Caption", "English default"},
        {"no language file", "missing.lng", "Deutsch", "Form2.Caption", "English default"},
    };
    // The language is fixed when a pass is built, so each row needs a pass of its own.
    for (const auto &c : cases) {
        const LanguagePass pass(tmp.win(c.file), c.language);
        EXPECT_EQ(pass.text(c.key, "English default"), c.expected) << c.what;
    }
}

TEST(LanguagePass, LayoutNumbers) {
    TempDir tmp;
    putBytes(tmp.native("Kivo_Vovo.lng"), kFile);
    const LanguagePass pass(tmp.win("Kivo_Vovo.lng"), "Deutsch");
    EXPECT_EQ(pass.number("Form2.Label1.Left", 318), 300);
    EXPECT_EQ(pass.number("Form2.Label1.Width", 318), 318); // abc keeps the default
    // A 0x prefix is read as hexadecimal, so 0x10 gives 16 and not 0 or the default 5.
    EXPECT_EQ(pass.number("Form2.Label1.Top", 5), 16);
    // The section has no Height key, and the default comes back unchanged even when it is
    // negative.
    EXPECT_EQ(pass.number("Form2.Label1.Height", -3), -3);
    EXPECT_EQ(pass.number("Form7.SaveAsBtn.Caption", 7), 7); // empty is not a number
    EXPECT_EQ(LanguagePass(tmp.win("none.lng"), "Deutsch").number("Form2.Label1.Left", 318), 318);
}

TEST(LanguagePass, ReadsTheFileOnceAtItsStart) {
    TempDir tmp;
    putBytes(tmp.native("Kivo_Vovo.lng"), kFile);
    const LanguagePass pass(tmp.win("Kivo_Vovo.lng"), "Deutsch");
    // With the file gone, text() can answer only from what the constructor read. A pass therefore
    // does not notice later changes to the file; a new one must be built to see them.
    QFile::remove(tmp.native("Kivo_Vovo.lng"));
    EXPECT_EQ(pass.text("Form2.Caption", "About"), "Info");
}

TEST(LanguagePass, LongTextIsCutTo2047) {
    TempDir tmp;
    // Of the 5000 bytes the first 2047 are kept and the rest is dropped without an error.
    const QByteArray longText(5000, 'y');
    putBytes(tmp.native("Kivo_Vovo.lng"), "[Deutsch]\r\nk=" + longText + "\r\n");
    EXPECT_EQ(LanguagePass(tmp.win("Kivo_Vovo.lng"), "Deutsch").text("k", ""), longText.left(2047));
}

TEST(LanguageList, NamesFromTheLanguagesSection) {
    // 70000 does not fit in 16 bits and wraps to 70000 - 65536 = 4464. The file holds 4470 names,
    // six more than that, so a reader that did not wrap the count would return 4470 and fail.
    QByteArray many = "[Languages]\r\nCount=70000\r\n";
    for (int i = 1; i <= 4470; ++i)
        many += QByteArray::number(i) + "=L" + QByteArray::number(i) + "\r\n";
    // The keys run from 1 up to and including Count: with Count=40000 the name at 40000 is taken
    // and the one at 40001 is not. Gaps and blank names are passed over without ending the walk,
    // and a file that yields no name at all still gives English, so the list is not empty in these
    // cases.
    const struct {
        const char *what;
        std::optional<QByteArray> file; // nullopt: no file
        QList<QByteArray> expected;
    } cases[] = {
        {"no file", std::nullopt, {"English"}},
        {"no Languages section", "[Deutsch]\r\n1=Deutsch\r\n", {"English"}},
        {"Count=0", "[Languages]\r\nCount=0\r\n1=Deutsch\r\n", {"English"}},
        {"Count missing means one", "[Languages]\r\n1=Deutsch\r\n2=Nederlands\r\n", {"Deutsch"}},
        {"Count not a number means one", "[Languages]\r\nCount=two\r\n1=Deutsch\r\n2=Nederlands\r\n", {"Deutsch"}},
        {"gap skipped", "[Languages]\r\nCount=3\r\n1=English\r\n3=Deutsch\r\n", {"English", "Deutsch"}},
        {"empty name skipped", "[Languages]\r\nCount=3\r\n1=\r\n2=Deutsch\r\n3=  \r\n", {"Deutsch"}},
        {"Count larger than the keys", "[languages]\r\ncount=9\r\n1=English\r\n2=Deutsch\r\n", {"English", "Deutsch"}},
        // Above 32767 the count is still positive: it is an unsigned 16-bit number.
        {"Count over 32767", "[Languages]\r\nCount=40000\r\n1=A\r\n2=B\r\n40000=Z\r\n40001=Y\r\n", {"A", "B", "Z"}},
        {"Count 65535", "[Languages]\r\nCount=65535\r\n65535=Last\r\n", {"Last"}},
        {"hexadecimal Count", "[Languages]\r\nCount=$2\r\n1=A\r\n2=B\r\n3=C\r\n", {"A", "B"}},
        {"keys have no leading zeros", "[Languages]\r\nCount=2\r\n01=A\r\n2=B\r\n", {"B"}},
        {"names as listed",
         "[Languages]\r\nCount=2\r\n1= \"Fran\xE7"
         "ais\" \r\n2=Deutsch\r\n",
         {"Fran\xE7"
          "ais",
          "Deutsch"}},
    };
    for (const auto &c : cases) {
        // A folder for each row keeps one row's file from being read by the next; a row with
        // nullopt leaves its folder empty.
        TempDir tmp;
        if (c.file)
            putBytes(tmp.native("Kivo_Vovo.lng"), *c.file);
        EXPECT_EQ(languageList(tmp.win("Kivo_Vovo.lng")), c.expected) << c.what;
    }

    TempDir tmp;
    putBytes(tmp.native("Kivo_Vovo.lng"), many);
    const QList<QByteArray> names = languageList(tmp.win("Kivo_Vovo.lng"));
    ASSERT_EQ(names.size(), 70000 - 65536); // Count is taken as 16 bits
    EXPECT_EQ(names.back(), "L4464");
}

TEST(LanguageList, FindTheSavedLanguage) {
    // The literal is split after \xE7 because a hexadecimal escape takes in every hex digit that
    // follows, and the a of "ais" is one.
    const QList<QByteArray> list{"English", "Deutsch",
                                 "Fran\xE7"
                                 "ais"};
    EXPECT_EQ(findLanguage(list, "deutsch"), 1);
    EXPECT_EQ(findLanguage(list, "Deutsch"), 1);
    // Case is ignored beyond ASCII too: \xC7 is the Windows-1252 capital of \xE7.
    EXPECT_EQ(findLanguage(list, "FRAN\xC7"
                                 "AIS"),
              2);
    // An unknown name, an empty one and a mere prefix all give 0, the first entry. The result can
    // thus index any list that is not empty, but a caller cannot tell a miss from a match on the
    // first language.
    EXPECT_EQ(findLanguage(list, "Klingon"), 0);
    EXPECT_EQ(findLanguage(list, ""), 0);
    EXPECT_EQ(findLanguage(list, "Deutsc"), 0);
}

TEST(ProgramTexts, LookedUpInTheLanguage) {
    kivo::test::FreshKivo fresh;
    TempDir tmp;
    // Only some of the keys are present, so the same refresh must take these texts and fill in
    // English for the others.
    putBytes(tmp.native("Kivo_Vovo.lng"), "[Deutsch]\r\n"
                                          "Kivo_List.errmsg1_line1=Fehler\r\n"
                                          "Kivo_List.errmsg1_line13=Ende\r\n"
                                          "Form1.msg2=Nicht richtig installiert:\r\n"
                                          "Form7.inDirLbl.Caption=im Verzeichnis\r\n"
                                          "Helpfile=Kivo_Deutsch.hlp\r\n");
    KivoList &k = fresh.list;
    refreshProgramTexts(k, LanguagePass(tmp.win("Kivo_Vovo.lng"), "Deutsch"));
    // The key names count lines from 1 and the array from 0, so errmsg1_line1 lands in element 0
    // and errmsg1_line13 in element 12.
    std::array<QByteArray, 13> expected = KivoList::defaultErrmsgLines();
    expected[0] = "Fehler";
    expected[12] = "Ende";
    EXPECT_EQ(k.errmsgLines, expected);
    // A default-constructed InstallMessages holds the English texts and serves as the reference
    // for the keys left out above.
    const InstallMessages english;
    EXPECT_EQ(k.installMessages.Form2_msg1, english.Form2_msg1);
    EXPECT_EQ(k.installMessages.Form1_msg2, "Nicht richtig installiert:");
    EXPECT_EQ(k.installMessages.Form2_msg2_line2, english.Form2_msg2_line2);
    EXPECT_EQ(k.installMessages.Form2_msg2_line3, english.Form2_msg2_line3);
    EXPECT_EQ(k.installMessages.Form7_inDirLbl, "im Verzeichnis");
    // The file names only the help file itself; the KIVO directory is put in front of it.
    EXPECT_EQ(k.HelpFile, "KIVO\\Kivo_Deutsch.hlp");

    // Back to a language the file does not hold: every English text again.
    refreshProgramTexts(k, LanguagePass(tmp.win("Kivo_Vovo.lng"), "English"));
    // A refresh that stored only the texts it found would leave Fehler and Ende standing here, so
    // every entry has to be written on each call.
    EXPECT_EQ(k.errmsgLines, KivoList::defaultErrmsgLines());
    EXPECT_EQ(k.installMessages.Form1_msg2, "KIVO screensaver is not properly installed:");
    EXPECT_EQ(k.installMessages.Form7_inDirLbl, english.Form7_inDirLbl);
    EXPECT_EQ(k.HelpFile, "KIVO\\Kivo_Vovo.hlp");
}
