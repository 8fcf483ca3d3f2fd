#pragma once
// TForm2, the main configuration window: the screensaver's options, the
// language, and the doors to the train editor, the information window, the
// about boxes and the help. OK saves every setting and ends the program; the
// close box ends it without saving.
#include "settings/Settings.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace kivo {

class ProfileFile;

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm2(QWidget *parent = nullptr);

    QLabel *Image1;
    QCheckBox *NewSeasonChkBx;
    QCheckBox *CatenaryChkBx;
    QCheckBox *FastComputerChkBx;
    QCheckBox *PriorityChkBx;
    QPushButton *CompTrnsBtn;
    QPushButton *AbouttrnsBtn;
    QPushButton *AboutTalvekBtn;
    QPushButton *AboutKIVOBtn;
    QPushButton *OKBtn;
    QLabel *Label1;
    QComboBox *LanguageCmbBx;
    QPushButton *AboutBtn;
    QPushButton *HelpBtn;

    // Handlers.
    void FormActivate();
    void LanguageCmbBxSelect();
    void CompTrnsBtnClick();
    void AbouttrnsBtnClick();
    void AboutKIVOBtnClick();
    void AboutTalvekBtnClick();
    void AboutBtnClick();
    void HelpBtnClick();
    void PriorityChkBxClick();
    void OKBtnClick();

    // The screensaver's own options as the three check boxes hold them.
    ScreensaverOptions options() const;

  signals:
    // The window has closed (by OK or by its close box): the program ends.
    void closed();

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

  private:
    void buildLanguageList();
    // Looks up the texts of CurrentLanguage; from file when the caller has
    // just read the language file, else from a read of its own.
    void languageChange(const ProfileFile *file = nullptr);
    void installationCheck();
    // Keeps every caption whole in the current language.
    void fitTexts(int label1Left);

    // Set at each showing: the installation message is due at the next
    // activation, so the activations that follow the window's own message
    // box or an about box do not repeat it.
    bool installCheckPending_ = false;
};

// Rounds toward zero as the placement rules of the windows do.
inline int centredLeft(int screenWidth, int width) { return (screenWidth - width) / 2; }

} // namespace kivo
