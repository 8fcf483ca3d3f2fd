#pragma once
// TForm12, the copy window: lays the composition out at natural size on
// PictPanel3 (pictures "WagonPictC" followed by the position counted from 1,
// standing on the bottom edge, on pure green) and puts that picture on the
// clipboard. It is never shown: the picture is composed with a painter from
// the laid-out controls, so the user never sees a window flash.
#include <QImage>
#include <QWidget>

#include <cstdint>

class QFrame;

namespace kivo {

class ScrollBoxWidget;

class TForm12 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm12(QWidget *parent = nullptr);
    ~TForm12() override;

    ScrollBoxWidget *PictScrlBx = nullptr;
    QFrame *PictPanel3 = nullptr;

    // Lays the composition of the editor out on PictPanel3 at natural size;
    // the window takes the panel's size, at least 95 high.
    void BuildCopyStrip();
    // The laid-out pictures as one opaque image (pure green behind them). A
    // null image when no picture contributes; throws PlatformError ("Out of
    // system resources") when the image cannot be allocated.
    QImage RenderCopyStrip() const;
    // Destroys the copy pictures.
    void FreeCopyStrip();
    // The whole copy: build, render, onto the clipboard, free. The clipboard
    // keeps what it held when no picture contributes or the picture cannot
    // be made.
    void CopyComposition();

    // The largest picture, in bytes, that a copy may allocate.
    static std::int64_t maxCopyBytes;

  private:
    int contributing_ = 0; // pictures that loaded with a width
    int copyHeight_ = 95;  // the height of the picture: the tallest, at least 95
};

} // namespace kivo
