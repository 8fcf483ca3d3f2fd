#pragma once
// TForm8, the train-name dialog of New and Save as. It refuses names that
// cannot be train files, asks before a name already taken in one of the
// train directories is used, and for New creates the empty train file in the
// directory it chooses.
#include <QByteArray>
#include <QDialog>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace kivo {

class TForm8 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm8(QWidget *parent = nullptr);
    ~TForm8() override;

    QLabel *Label1 = nullptr;
    QLineEdit *NameEdit = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QListWidget *EmptyListBox = nullptr;

    // True: opened by New, which creates the train's empty file.
    bool NewTrainMode = false;
    // The name with which the dialog last closed by OK.
    QByteArray EnteredTrainName;

    void FormActivate();
    void OKBtnClick();
    void CancelBtnClick();
    // Whether the dialog may close with result r; does New's file creation.
    bool FormCloseQuery(int r);

    void done(int r) override;

  protected:
    void showEvent(QShowEvent *e) override;

  private:
    QByteArray msgLine1_, msgLine2_, msgLine3_, msgLine4_, msg2_, msg3_;
};

} // namespace kivo
