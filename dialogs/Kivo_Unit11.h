#pragma once
// TForm11, the colour settings: the five colours of ErrorColors shown as
// seven sample entries, two of them the fixed colours of a sound entry for
// comparison. A caller selects the entry to start with (SelectEntry), runs
// exec(), and on QDialog::Accepted applies the colours of
// kivo().settings.ErrorColors that concern it.
//
// The colours are changed in a working copy, loaded at each showing and
// copied back only by OK. The colour chooser is Qt's own colour dialog (a
// native one would not offer our custom colours); its 16 custom colours are
// set from kivo().CustomColors before each opening and read back after it.
#include "catalogue/Kivo_List.h"

#include "dialogs/OpeningStepsGui.h"

#include <QDialog>

#include <array>

class QColorDialog;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;

namespace kivo {

class MarkerShapeWidget;

class TForm11 : public OpeningDialog {
    Q_OBJECT
  public:
    static constexpr int kClientWidth = 178;
    static constexpr int kClientHeight = 224;
    static constexpr int kEntries = 7;

    explicit TForm11(QWidget *parent = nullptr);
    ~TForm11() override;

    QFrame *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    std::array<MarkerShapeWidget *, kEntries> Shape{}; // Shape0 ... Shape6
    QPushButton *ChangeBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QPushButton *ListBox1BitBtn = nullptr; // behind Panel1: carries Label1's hot key
    QColorDialog *ColorDialog1 = nullptr;

    // The working copy of ErrorColors, and the entry of it that the selected
    // list position changes (position - 2).
    std::array<Colour, 5> ColourWork{};
    int SelectedColour = 0;

    // Selects entry row (0..6) of the list for the next showing.
    void SelectEntry(int row);

    // The colours with which list position row is drawn: background, text.
    std::pair<QColor, QColor> EntryColours(int row) const;

    // Handlers.
    void FormActivate();
    void ListBox1Click();
    void ListBox1Exit();
    void ListBox1DblClick();
    void ChangeBtnClick();
    void ListBox1BitBtnClick();

  protected:
    bool eventFilter(QObject *watched, QEvent *e) override;
    void done(int r) override;

  private:
    void setMarkerRings(bool solid);
    void fitToTexts();
};

// A Qt colour in the settings' form (red in the low byte).
Colour fromQColor(const QColor &colour);

} // namespace kivo
