#pragma once
// The about box of the screensaver's maker.
#include "settings/BlackAboutBoxWidget.h"

class QLabel;

namespace kivo {

class TForm4 : public BlackAboutBoxWidget {
    Q_OBJECT
  public:
    explicit TForm4(QWidget *parent = nullptr);
    ~TForm4() override;

    QLabel *Image1 = nullptr; // the maker's logo
    QLabel *Image2 = nullptr; // the emblem of its animation toolkit

  protected:
    void loadPictures() override;
};

} // namespace kivo
