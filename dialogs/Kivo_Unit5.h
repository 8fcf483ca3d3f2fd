#pragma once
// TForm5, the train and wagon information window: the list of all vehicles
// of the catalogue by name, and for the chosen one its picture (stretched or
// not), its description, its file names, its picture facts and its four kind
// flags. Equal names are marked in the list. The main window opens it
// modally (Prepare(), then exec()) and is hidden while it is open.
#include "catalogue/WagonInfo.h"

#include "dialogs/OpeningStepsGui.h"
#include <QByteArray>

#include <QDialog>

class QAction;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollBar;

namespace kivo {

class PictureAreaWidget;
class ScrollBoxWidget;
class WagonImageWidget;

class TForm5 : public OpeningDialog {
    Q_OBJECT
  public:
    // The client area of the designed window, and its minimum.
    static constexpr int kClientWidth = 521;
    static constexpr int kClientHeight = 328;

    explicit TForm5(QWidget *parent = nullptr);
    ~TForm5() override;

    QLabel *Label1 = nullptr;
    QListWidget *ListBox1 = nullptr;
    QListWidget *ListBox1DF = nullptr; // hidden: the wagon file of each entry of ListBox1
    PictureAreaWidget *PictPnl = nullptr;
    ScrollBoxWidget *PictScrlBx = nullptr;
    WagonImageWidget *Image1 = nullptr;
    QLabel *ErrorLbl = nullptr;
    QScrollBar *PictScrlBar = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *ClrSetMnuItem1 = nullptr;
    QFrame *KommPnl = nullptr;
    QFrame *Kommpnl2 = nullptr;
    QPlainTextEdit *KommMemo1 = nullptr;
    QFrame *PropertyPnl = nullptr;
    QLabel *WagonNameLbl = nullptr;
    QLabel *DescrFNameLbl = nullptr;
    QLabel *PictFNameLbl = nullptr;
    QFrame *HorLine1Pnl = nullptr;
    QLabel *LocomotiefLbl = nullptr;
    QLabel *PassagierLbl = nullptr;
    QLabel *GoederenLbl = nullptr;
    QLabel *DontShowLbl = nullptr;
    QCheckBox *StretchChkBx = nullptr;
    QCheckBox *ShowAllChkBx = nullptr;
    QPushButton *OKBtn = nullptr;

    // The facts of the vehicle shown.
    WagonInfo Info;
    // The language text of the stretch box, without the percentage.
    QByteArray StretchCaption = "&Stretch";

    // What the main window does before it shows the window: fills the lists
    // from the catalogue with ShowAllWagons, sets both check boxes from the
    // settings (running their handlers when they change) and clears
    // DuplicateNamesSeen.
    void Prepare();

    // Handlers.
    void FormActivate();
    void FormClose();
    void FormResize();
    void MinimizeForm5();
    void RestoreForm5();
    void ListBox1Click();
    void StretchChkBxClick();
    void UpdateStretchCaption();
    void ShowAllChkBxClick();
    void ClrSetMnuItem1Click();
    void OKBtnClick();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void done(int r) override;

  private:
    void placeControls();
    void selectRow(int row);
    void showFacts();
    void clearShownVehicle();
    void fitLabel(QWidget *label, int maxRight);
    void reportDuplicates();
    QMetaObject::Connection appStateConnection_;
};

} // namespace kivo
