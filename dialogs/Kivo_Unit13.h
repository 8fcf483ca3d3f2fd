#pragma once
// TForm13, the item information dialog: the description, file names, picture
// facts and kind flags of one vehicle of a train. The caller fills ItemInfo,
// ItemName and KommMemo1's text (SetDescription), places the dialog (move())
// and runs exec(). The dialog only shows; it changes nothing.
//
// The public members below are what the editor and the preview window use;
// keep their names and types.
#include "catalogue/WagonInfo.h"

#include "dialogs/OpeningStepsGui.h"

#include <QDialog>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace kivo {

class TForm13 : public OpeningDialog {
    Q_OBJECT
  public:
    // The client area of the designed window, and its minimum.
    static constexpr int kClientWidth = 378;
    static constexpr int kClientHeight = 174;

    explicit TForm13(QWidget *parent = nullptr);
    ~TForm13() override;

    WagonInfo ItemInfo;
    QByteArray ItemName;
    QFrame *KommPnl = nullptr;
    QFrame *Kommpnl2 = nullptr;
    QPlainTextEdit *KommMemo1 = nullptr;
    QFrame *PropertyPnl = nullptr;
    QLabel *DescrFNameLbl = nullptr;
    QLabel *PictFNameLbl = nullptr;
    QFrame *HorLine1Pnl = nullptr;
    QLabel *LocomotiefLbl = nullptr;
    QLabel *PassagierLbl = nullptr;
    QLabel *GoederenLbl = nullptr;
    QLabel *DontShowLbl = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *ChangeBtn = nullptr;

    // Fills the description memo with a CR LF text (Windows-1252).
    void SetDescription(const QByteArray &text);

    // Handlers.
    void FormActivate();
    void FormResize();

  protected:
    void resizeEvent(QResizeEvent *e) override;
    void done(int r) override;

  private:
    void fitLabels();
};

} // namespace kivo
