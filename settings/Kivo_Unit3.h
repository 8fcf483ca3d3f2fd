#pragma once
// The about box of the screensaver's sponsor.
#include "settings/BlackAboutBoxWidget.h"

class QLabel;

namespace kivo {

class TForm3 : public BlackAboutBoxWidget {
    Q_OBJECT
  public:
    explicit TForm3(QWidget *parent = nullptr);
    ~TForm3() override;

    QLabel *Image1 = nullptr; // the sponsor's logo

  protected:
    void loadPictures() override;
};

} // namespace kivo
