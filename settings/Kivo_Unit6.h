#pragma once
// The about box of this program: a borderless window with a raised panel
// holding the program's name, version and lines on the program. Its texts
// come from the language file at each activation.
#include <QDialog>
#include <QPoint>
#include <QSize>

class QFrame;
class QLabel;
class QPushButton;

namespace kivo {

class LanguagePass;

class TForm6 : public QDialog {
    Q_OBJECT
  public:
    explicit TForm6(QWidget *parent = nullptr);
    ~TForm6() override;

    // left := (screen width - width) * 5 / 8, top := (screen height - height)
    // * 4 / 7, on integers, truncating toward zero.
    static QPoint Placement(const QSize &screen, const QSize &window);

    void FormActivate();
    void OKBtnClick();

    QFrame *Panel1 = nullptr;
    QLabel *Image1 = nullptr; // the small locomotive
    QLabel *ProductName = nullptr;
    QLabel *Version = nullptr;
    QLabel *Label1 = nullptr; // description
    QLabel *Label3 = nullptr; // author
    QLabel *Label4 = nullptr; // e-mail
    QLabel *Label5 = nullptr; // how the program was made
    QLabel *Label7 = nullptr; // credit for the screen-saver component
    QLabel *Label8 = nullptr; // thanks
    QPushButton *OKBtn = nullptr;

  protected:
    bool event(QEvent *e) override;
    void showEvent(QShowEvent *e) override;

  private:
    // Sets the looked-up texts; without a pass, the English ones.
    void applyTexts(const LanguagePass *pass);
};

} // namespace kivo
