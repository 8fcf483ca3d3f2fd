#pragma once
// TForm13, the item information dialog: the description, file names, picture
// facts and kind flags of one vehicle. The caller fills ItemInfo, ItemName
// and KommMemo1's text, places the dialog (move()) and runs exec().
//
// The public members below are what the editor and the preview window use;
// keep their names and types.
#include "catalogue/WagonInfo.h"

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

namespace kivo {

class TForm13 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm13(QWidget *parent = nullptr);
    ~TForm13() override;

    WagonInfo ItemInfo;
    QByteArray ItemName;
    QPlainTextEdit *KommMemo1 = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *ChangeBtn = nullptr;

    // Fills the description memo with a CR LF text (Windows-1252).
    void SetDescription(const QByteArray &text);
};

} // namespace kivo
